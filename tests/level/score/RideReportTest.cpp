// The ride report in the real level scene: graded when the level completes, its best stars
// stored under their own key, the described rewards untouched, collisions reported by other
// parts counted while the level runs.
#include "level/LevelFixture.h"
#include "level/score/RideRecorder.h"
#include "level/score/RideReport.h"
#include "platform/vehicle/DriveHud.h"
#include "shell/StarKeys.h"

namespace bw::test {
namespace {

class RideReportTest : public LevelFixture {
  protected:
    // The real level, built from its file (the fixture's own assets leave the levels out).
    void loadRealLevel(int level) {
        loadLevelFrom(std::filesystem::path(BUSWAY_SOURCE_DIR) / "assets", level);
    }
    void TearDown() override {
        RideRecorder::Instance.reset();
        RideReport::Instance.reset();
        LevelFixture::TearDown();
    }
};

TEST_F(RideReportTest, CompletionGradesTheRideAndKeepsTheBestStars) {
    struct {
        int stored, kept;
    } cases[] = {{0, -1}, {3, 3}};  // -1: the ride's own stars
    for (const auto& c : cases) {
        SetUp();
        store().setInt(PrefKeys::levelStars(1), c.stored);
        loadRealLevel(1);
        ASSERT_TRUE(RideReport::Instance);
        EXPECT_EQ(RideReport::Instance->score(), nullptr) << "no report before the end";
        EXPECT_FALSE(shown("HUD/CompletePanel/Ride"));
        wait(1);
        RideRecorder::reportCollision("a car");
        gm().LevelComplete();
        frames(2);
        const score::RideScore* s = RideReport::Instance->score();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->of, 100);
        EXPECT_GE(s->stars, 1);
        EXPECT_LE(s->stars, 3);
        EXPECT_EQ(RideRecorder::Instance->ride().collisions.size(), 1u);
        EXPECT_EQ(pref(PrefKeys::levelStars(1).c_str()), c.kept < 0 ? s->stars : c.kept);
        // The described figures are as they were.
        EXPECT_EQ(pref(PrefKeys::Coin), 1000);
        EXPECT_EQ(pref(PrefKeys::Levels), 2);
        // The ride view is the panel's third child; the first two are its described views.
        Object* panel = at("HUD/CompletePanel");
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->child(0)->name(), "Reward");
        EXPECT_EQ(panel->child(1)->name(), "Menu");
        EXPECT_EQ(panel->child(2)->name(), "Ride");
        EXPECT_TRUE(shown("HUD/CompletePanel/Ride"));
        auto* stars = at("HUD/CompletePanel/Ride/Stars")->getComponent<Text>();
        EXPECT_EQ(stars->text, RideReport::starsLine(s->stars));
        auto* kerbs = at("HUD/CompletePanel/Ride/Rows/Row6/Points")->getComponent<Text>();
        EXPECT_EQ(kerbs->text, std::to_string(s->parts[5].points) + "/10");
        EXPECT_EQ(s->parts[5].points, 5) << "the reported collision cost 5";
        // After the end, reports change nothing.
        RideRecorder::reportCollision("late");
        EXPECT_EQ(RideRecorder::Instance->ride().collisions.size(), 1u);
        TearDown();
    }
}

TEST_F(RideReportTest, TheRecorderTakesTheLevelsPlanAndTellsTheDashboardItsLimit) {
    loadRealLevel(1);
    RideRecorder& r = *RideRecorder::Instance;
    ASSERT_TRUE(r.prepareCourse());
    const score::Course& c = r.ride().course;
    EXPECT_EQ(c.speedLimitKmh, 40);
    EXPECT_EQ(c.timetableMinutes, (std::vector<float>{1.5f, 2, 2}));
    ASSERT_EQ(c.stops.size(), 3u);
    EXPECT_TRUE(c.stops[0].pickUp);
    EXPECT_TRUE(c.stops[2].passenger && !c.stops[2].pickUp);
    EXPECT_EQ(c.turns.size(), 3u) << "level 1's three corners";
    auto* hud = at("DriveHud")->getComponent<DriveHud>();
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->speedLimitKmh, 40);
}

}  // namespace
}  // namespace bw::test
