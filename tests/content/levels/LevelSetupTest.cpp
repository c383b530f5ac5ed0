// The level set-up and what the builder puts in a level: the shown root, the bus at its
// start, zones by name and tag with their markers, legs that end at the stops, and a refused
// level file sending the game back to the menu.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "LevelsFixture.h"
#include "content/levels/LevelBuilder.h"
#include "content/levels/LevelFile.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/vehicle/BusVehicle.h"
#include "shell/MenuAlert.h"

namespace bw::test {
namespace {

using LevelSetup = LevelsFixture;

// Measures in the x-z plane only, so a difference in height between two poses does not count.
float groundDistance(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

TEST_F(LevelSetup, ShowsTheSelectedLevelOnlyAndPutsTheBusAtItsStart) {
    // Level 0 builds a scene with no menu controller at all, which must show level 1. The other
    // three cover both ends of the range and one level in between.
    for (int n : {0, 1, 6, 10}) {
        loadLevel(n);
        // Turns the requested level into the one expected on screen: 0 becomes 1, and 1, 6 and 10
        // stay as they are.
        int shown = n == 0 ? 1 : n;
        for (int i = 1; i <= 10; ++i) {
            Object* root = find("Levels/Level" + std::to_string(i));
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(root->activeInHierarchy(), i == shown) << "level " << n << ", root " << i;
        }
        // A path lookup finds inactive roots too, as the loop above shows, so the start is taken
        // from the shown level by its number.
        Object* start = find("Levels/Level" + std::to_string(shown) + "/Start");
        ASSERT_NE(start, nullptr);
        BusVehicle* bus = BusVehicle::active();
        ASSERT_NE(bus, nullptr);
        // loadLevel has already run two frames, so the bus may have moved a little on its wheels;
        // 0.3 m on the ground plane allows for that.
        EXPECT_LT(groundDistance(bus->gameObject()->transform().position(),
                                 start->transform().position()),
                  0.3f)
            << "level " << n;
        // A dot product of two unit vectors above 0.99 means the headings differ by less than
        // about 8 degrees.
        EXPECT_GT(glm::dot(bus->gameObject()->transform().forward(), start->transform().forward()),
                  0.99f);
        EXPECT_EQ(LevelsEnableManager::Instance->selectedLevel(), shown);
    }
}

TEST_F(LevelSetup, ALevelOutsideTheTenShowsLevelOne) {
    // 12 lies above the range 1 to 10. The second check shows that the fallback is level 1 and not
    // the nearest valid level, 10.
    loadLevel(12);
    EXPECT_TRUE(find("Levels/Level1")->activeInHierarchy());
    EXPECT_FALSE(find("Levels/Level10")->activeInHierarchy());
}

TEST_F(LevelSetup, ZonesCarryTheirTagsMarkersAndTheLegsEndAtTheStops) {
    loadLevel(2);
    struct Want {
        const char* name;
        const char* tag;
    };
    for (Want w : {Want{"Pick1", "Pick"}, Want{"Fueling", "Fueling"}, Want{"Pick2", "Pick"},
                   Want{"Drop", "Drop"}, Want{"CheckFuel", "CheckFuel"}}) {
        Object* z = find(std::string("Levels/Level2/Zones/") + w.name);
        ASSERT_NE(z, nullptr) << w.name;
        EXPECT_EQ(z->tag(), w.tag);
        ASSERT_NE(z->child(0), nullptr);
        EXPECT_LT(glm::length(z->child(0)->transform().position() - z->transform().position()),
                  0.01f);
    }
    // Leg k ends at the marker of the k-th stop: Pick1, Fueling, Pick2, Drop.
    const char* stops[] = {"Pick1", "Fueling", "Pick2", "Drop"};
    for (int k = 0; k < 4; ++k) {
        Object* leg = find("Levels/Level2/Route/Leg" + std::to_string(k + 1));
        ASSERT_NE(leg, nullptr);
        ASSERT_GT(leg->childCount(), 3u);
        Object* last = leg->child(leg->childCount() - 1);
        Object* marker = find(std::string("Levels/Level2/Zones/") + stops[k])->child(0);
        EXPECT_LT(glm::length(last->transform().position() - marker->transform().position()), 0.01f)
            << stops[k];
        // Waypoints are close enough together for the autopilot's look-ahead.
        for (size_t i = 1; i < leg->childCount(); ++i)
            EXPECT_LT(groundDistance(leg->child(i)->transform().position(),
                                     leg->child(i - 1)->transform().position()),
                      10.0f);
    }
    // Only the level being played is built: the others are empty roots.
    EXPECT_EQ(find("Levels/Level3")->childCount(), 0u);
    loadLevel(3);
    EXPECT_EQ(find("Levels/Level3")->findChild("Zones")->findChild("Check")->tag(), "Check");
    loadLevel(10);
    EXPECT_EQ(find("Levels/Level10/Zones/Light1")->tag(), "Light");
    loadLevel(1);
    EXPECT_EQ(find("Levels/Level1/Pickups/Letter5")->tag(), "LastAlfaParticle");
    EXPECT_EQ(find("Levels/Level1/Pickups/Letter1")->tag(), "AlfaTextUI");
}

TEST_F(LevelSetup, TheRoadAndSceneryAreMeshesTheRendererKnowsAndTheBusCanHit) {
    loadLevel(1);
    Object* road = find("Levels/Level1/Road");
    ASSERT_NE(road, nullptr);
    auto* r = road->getComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    const MeshData* mesh = proceduralMesh(*world, r->mesh);
    ASSERT_NE(mesh, nullptr) << r->mesh;
    EXPECT_GT(mesh->indices.size(), 3000u);
    EXPECT_NE(road->getComponent<MeshCollider>(), nullptr);
    Object* scenery = find("Levels/Level1/Scenery");
    ASSERT_NE(scenery, nullptr);
    EXPECT_GT(scenery->childCount(), 3u);
    EXPECT_NE(scenery->findChild("Solids"), nullptr);
}

// The meshes named by the shown level's renderers that game code defined (road, scenery).
std::set<std::string> levelMeshes(World& world, int level) {
    std::set<std::string> names;
    Object* root = world.findPath("Levels/Level" + std::to_string(level));
    for (auto* r : root->getComponentsInChildren<MeshRenderer>(true)) {
        if (r->mesh.rfind("level:", 0) == 0) names.insert(r->mesh);
    }
    return names;
}

// The level scene holds only the level being played: a closed level's road and scenery
// meshes go with its scene (they used to stay for the rest of the run, 4 MB a level and more
// on the graphics card), a reloaded level keeps one set, and the menu holds none.
// The meshes defined now that a level's builder made (buses and cars bring meshes of their own,
// which stay from scene to scene as the prefabs' do).
size_t definedLevelMeshes(const World* world) {
    size_t n = 0;
    if (!world) return n;  // a world not made yet has defined none
    for (const auto& name : definedMeshNames(*world))
        n += name.rfind("level:", 0) == 0;
    return n;
}

TEST_F(LevelSetup, AClosedLevelsMeshesGoWithItsScene) {
    const size_t before = definedLevelMeshes(world.get());
    std::set<std::string> previous;
    for (int level : {1, 2, 6, 6, 10, 3}) {
        SCOPED_TRACE("level " + std::to_string(level));
        if (!world) {
            loadLevel(level);
        } else {
            // The scene replaced in the same world, as the game's next level or restart does.
            const std::string name = "drive" + std::to_string(level);
            assets.scene(name, R"({"objects": [{"name": "Menu", "components": [{"type":
                "MainMenuManager", "leveslNo": )" +
                                   std::to_string(level) + R"(}]},
                {"prefab": "level_content", "name": "Levels"}, {"prefab": "bus_0", "name": "Bus"}]})");
            auto loaded = world->loadSceneNow(name);
            ASSERT_TRUE(loaded) << loaded.error();
            frames(2);
        }
        const std::set<std::string> shown = levelMeshes(*world, level);
        ASSERT_GT(shown.size(), 1u) << "a road and its scenery";
        EXPECT_EQ(definedLevelMeshes(world.get()), before + shown.size())
            << "the shown level's meshes only";
        for (const auto& mesh : shown)
            EXPECT_NE(proceduralMesh(*world, mesh), nullptr) << mesh;
        if (shown != previous) {
            for (const auto& mesh : previous)
                EXPECT_EQ(proceduralMesh(*world, mesh), nullptr) << mesh << " outlived its level";
        }
        previous = shown;
    }
    ASSERT_TRUE(world->loadSceneNow("menu"));
    frames(1);
    EXPECT_EQ(definedLevelMeshes(world.get()), before);
}

// Wherever the road offers another way (a turn, a junction's side streets), a set of arrows
// in the lane ahead of it says which way the route goes: along the turn, or straight on.
TEST_F(LevelSetup, ArrowsStandBeforeEveryTurnAndJunction) {
    for (int n = 1; n <= 10; ++n) {
        std::string file = BUSWAY_SOURCE_DIR "/assets/levels/level" + std::to_string(n) + ".json";
        auto spec = levels::readLevelFile(file, BUSWAY_SOURCE_DIR "/assets/prefabs");
        ASSERT_TRUE(spec) << spec.error();
        loadLevel(n);
        Object* arrows = find("Levels/Level" + std::to_string(n) + "/Arrows");
        ASSERT_NE(arrows, nullptr);
        // Where the driver must know the way: every junction, and every turn after the start.
        std::vector<float> choices;
        for (const auto& j : spec->junctions)
            choices.push_back(j.at);
        float along = 0;
        for (const auto& piece : spec->pieces) {
            if (piece.turn != 0 && along > 30) choices.push_back(along);
            along += piece.length();
        }
        for (float at : choices) {
            bool found = false;
            for (float before = 15; before <= 30 && !found; before += 0.5f) {
                levels::RoutePose pose = spec->route.at(at - before);
                Vec3 lane = pose.offset(spec->road.lane);
                for (const auto& a : arrows->children()) {
                    const Transform& t = a->transform();
                    if (groundDistance(t.position(), lane) < 0.6f &&
                        glm::dot(t.forward(), pose.forward()) > std::cos(glm::radians(15.0f)))
                        found = true;
                }
            }
            EXPECT_TRUE(found) << "level " << n << ": no arrows in the lane before " << at << " m";
        }
    }
}

TEST_F(LevelSetup, ARefusedLevelFileSendsTheGameToTheMenuWithItsMessage) {
    namespace fs = std::filesystem;
    // The fixture made this folder a symbolic link to the source levels. Removing it deletes only
    // the link, and the real folder put in its place keeps the broken level4.json below from being
    // written into the source assets.
    fs::remove(assets.dir() / "levels");
    fs::create_directory(assets.dir() / "levels");
    for (int n = 1; n <= 10; ++n)
        fs::copy_file(BUSWAY_SOURCE_DIR "/assets/levels/level" + std::to_string(n) + ".json",
                      assets.dir() / "levels" / ("level" + std::to_string(n) + ".json"));
    // Replaces the copied file with one that has a route but no start. The stream is a temporary,
    // so it is closed and flushed at the end of this statement, before the level is loaded.
    std::ofstream(assets.dir() / "levels/level4.json")
        << R"({"route": {"path": [{"straight": 100}]}, "stops": []})";
    // The scene itself still loads, which loadLevel asserts; the refusal shows afterwards as a
    // change of scene.
    loadLevel(4);
    frames(2);
    EXPECT_EQ(world->activeScene()->name(), "menu");
    // The fixture's constructor takes and drops an alert left by an earlier test, so the one found
    // here comes from this load.
    const auto alert = takeMenuAlert();
    ASSERT_TRUE(alert);
    EXPECT_NE(alert->message.find("level4.json: start: the start pose is missing"),
              std::string::npos)
        << alert->message;
}

TEST_F(LevelSetup, ARefusedFileOfAnotherLevelLeavesThisOnePlayable) {
    namespace fs = std::filesystem;
    // Drops the link and starts from an empty folder, so that level 1 is the only level with a
    // file.
    fs::remove(assets.dir() / "levels");
    fs::create_directory(assets.dir() / "levels");
    fs::copy_file(BUSWAY_SOURCE_DIR "/assets/levels/level1.json",
                  assets.dir() / "levels/level1.json");
    loadLevel(1);  // levels 2 to 10 have no file
    EXPECT_EQ(world->activeScene()->name(), "drive");
    EXPECT_TRUE(find("Levels/Level1/Route/Leg1"));
    // The nine absent files must not raise an alert while a level that could be built is selected.
    EXPECT_FALSE(takeMenuAlert());
}

// The level file's name comes from a scene: one that climbs out of assets/levels is refused,
// even where a level file lies at the place it points to.
TEST_F(LevelSetup, ALevelFileNameStaysInsideTheLevelsFolder) {
    // An absolute path is the second way out: joined to a base folder with the filesystem
    // library's / operator, it replaces the base altogether. Both names point at a level file that
    // exists, so a refusal cannot be put down to an absent file.
    const std::string outside = (assets.dir() / "levels" / "level1").string();
    for (const std::string& name : {std::string("../levels/level1"), outside}) {
        assets.scene("drive", R"({"objects": [{"name": "L", "components": [{"type": "LevelBuilder",
            "file": ")" + name + R"(", "deferGeometry": true}]}]})");
        // Sets up the world by hand instead of through loadLevel, which would write its own drive
        // scene over the one with the bad name.
        world = std::make_unique<World>(ComponentRegistry::global(), assets.dir());
        installWorldModules(*world);
        ASSERT_TRUE(world->loadSceneNow("drive"));
        auto* builder = find("L")->getComponent<LevelBuilder>();
        ASSERT_NE(builder, nullptr);
        EXPECT_FALSE(builder->build()) << name;
        EXPECT_EQ(builder->error(),
                  "LevelBuilder on 'L': \"" + name + "\" does not name a file of assets/levels");
        // A refused build leaves nothing half made: the object has no Start child.
        EXPECT_FALSE(find("L/Start")) << name;
    }
}

}  // namespace
}  // namespace bw::test
