// A level maker's loop: `--level-file PATH --watch` builds the level again when the file is
// saved, with the bus back at the start; a save with a fault keeps the level as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "LevelsFixture.h"
#include "content/levels/LevelFileWatch.h"
#include "platform/core/Log.h"
#include "platform/core/SceneBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/BusVehicle.h"
#include "shell/LaunchRequest.h"

namespace bw::test {
namespace {

// The watched file and the road are looked up afresh after each save, while the watch component
// sits on the Levels object above the built level, so one pointer to it serves before and after a
// rebuild.
class LevelWatch : public LevelsFixture {
  protected:
    // The launch request is shared by the whole program, so it is emptied here or the next test
    // would still carry this one's file and watch flag.
    void TearDown() override { launchRequest() = LaunchRequest{}; }
    void save(const nlohmann::json& doc) { std::ofstream(file) << doc.dump(1); }
    // Gives an empty string when the road or its renderer is absent, which is why the test checks
    // for empty before comparing names.
    std::string roadMesh() {
        Object* road = find("Levels/Level11/Road");
        auto* r = road ? road->getComponent<MeshRenderer>() : nullptr;
        return r ? r->mesh : "";
    }
    Vec3 busAt() { return BusVehicle::active()->gameObject()->transform().position(); }
    Vec3 startAt() { return find("Levels/Level11/Start")->transform().position(); }
    static float groundDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

    std::filesystem::path file;
};

TEST_F(LevelWatch, ASavedFileIsBuiltAgainWithTheBusBackAtTheStart) {
    file = assets.dir() / "mine.json";
    nlohmann::json doc;
    ASSERT_TRUE(SceneBuilder::readJson(BUSWAY_SOURCE_DIR "/assets/levels/level7.json", doc));
    save(doc);
    launchRequest().levelFile = file;
    launchRequest().watch = true;
    loadLevel(11);
    auto* watch = find("Levels")->getComponent<LevelFileWatch>();
    ASSERT_NE(watch, nullptr);
    const std::string before = roadMesh();
    ASSERT_FALSE(before.empty());
    // Put 40 m off the start, so the distance check below can pass only if the rebuild moves the
    // bus.
    BusVehicle::active()->resetTo(startAt() + Vec3(0, 0, 40), Quat(1, 0, 0, 0));

    doc["road"]["pavement"] = 4.5;
    save(doc);
    // 15 frames of 1/60 s make 0.25 s, enough for one look.
    frames(15);  // a look every 0.2 s
    EXPECT_EQ(watch->rebuilds(), 1);
    const std::string after = roadMesh();
    EXPECT_FALSE(after.empty());
    EXPECT_NE(after, before) << "a wider pavement is a new road mesh";
    EXPECT_LT(groundDistance(busAt(), startAt()), 0.3f);
    EXPECT_EQ(find("Levels")->childCount(), 11u) << "the old level went";

    LogCapture log;
    // The pavement of 4.5 is still in the document, so the stop is the only new fault.
    doc["stops"][0]["at"] = 99999;
    save(doc);
    frames(15);
    EXPECT_EQ(watch->rebuilds(), 1);
    EXPECT_EQ(roadMesh(), after) << "a faulty save keeps the level";
    EXPECT_TRUE(log.contains("lies beyond the route's end")) << watch->lastError();
}

}  // namespace
}  // namespace bw::test
