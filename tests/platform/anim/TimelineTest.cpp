/*
 * Checks that a timeline runs its clips at their start times: showing, hiding and moving objects,
 * and playing animator states. Most of the tests share one boarding scene whose timeline is
 * switched off, so enabling the component is what starts its clock. They then run frames and look
 * at where the passengers stand and whether they are active.
 */
#include "AnimFixture.h"
#include "platform/anim/Animator.h"
#include "platform/anim/TimelinePlayer.h"

namespace bw::test {
namespace {

class TimelineTest : public AnimFixture {
  protected:
    // Two passengers walk to the door and get on; the timeline waits switched off.
    Object* boarding() {
        // Anna moves from 0 to 2 s in local space and is hidden at 2. Ben moves from 1 to 3 s in
        // world space and is hidden at 3.
        return load(R"({"objects": [
          {"name": "Boarding", "components": [
            {"type": "TimelinePlayer", "enabled": false, "clips": [
              {"start": 0, "target": "Boarding/Anna", "action": "show"},
              {"start": 0, "duration": 2, "target": "Boarding/Anna", "action": "move", "to": [4, 0, 0],
               "faceMovement": true},
              {"start": 1, "duration": 2, "target": "Boarding/Ben", "action": "move", "to": [4, 0, 1], "world": true},
              {"start": 2, "target": "Boarding/Anna", "action": "hide"},
              {"start": 3, "target": "Boarding/Ben", "action": "hide"}]}],
            "children": [{"name": "Anna", "active": false, "position": [0, 0, 0]},
                         {"name": "Ben", "position": [0, 0, 1]}]}]})");
    }
};

TEST_F(TimelineTest, PlaysWhenEnabledAndNotBefore) {
    Object* root = boarding();
    Object* anna = root->findChild("Anna");
    Object* ben = root->findChild("Ben");
    seconds(5);
    // Five seconds are longer than the whole timeline, so any clip that ran while it was off would
    // show here.
    EXPECT_FALSE(anna->activeSelf());
    EXPECT_EQ(ben->transform().position(), Vec3(0, 0, 1));
    auto* timeline = root->getComponent<TimelinePlayer>();
    EXPECT_FALSE(timeline->playing());

    timeline->setEnabled(true);
    EXPECT_TRUE(anna->activeSelf());  // clips at time 0 act at once
    seconds(1.0);
    // Half way through a 2 s move to x = 4, she should be near 2.
    EXPECT_GT(anna->transform().localPosition().x, 1.5f);
    EXPECT_LT(anna->transform().localPosition().x, 2.5f);
    EXPECT_NEAR(eulerDegrees(anna->transform().rotation()).y, 90.0f, 1e-3f);  // facing +x
    // Ben's move starts at 1 s, so he is still at its beginning.
    EXPECT_EQ(ben->transform().position(), Vec3(0, 0, 1));
    // At 2.1 s Anna's move and her hide clip are both done. She must stand exactly on the end
    // although no frame need fall on 2 s.
    seconds(1.1);
    EXPECT_FALSE(anna->activeSelf());
    EXPECT_EQ(anna->transform().localPosition(), Vec3(4, 0, 0));
    seconds(1.0);
    EXPECT_FALSE(ben->activeSelf());
    EXPECT_EQ(ben->transform().position(), Vec3(4, 0, 1));
    EXPECT_FALSE(timeline->playing());
}

TEST_F(TimelineTest, ShowingItsObjectStartsItAndSwitchingOffStopsIt) {
    Object* root = boarding();
    auto* timeline = root->getComponent<TimelinePlayer>();
    timeline->setEnabled(true);
    seconds(0.5);
    timeline->setEnabled(false);
    Object* anna = root->findChild("Anna");
    float x = anna->transform().localPosition().x;
    seconds(2);
    EXPECT_EQ(anna->transform().localPosition().x, x);
    // Still active because her hide clip at 2 s did not run while the timeline was off.
    EXPECT_TRUE(anna->activeSelf());
    // On again: from the start, from where everyone stands now.
    timeline->setEnabled(true);
    // A resumed timeline would read about 0.6 here; one that starts over reads about 0.1.
    seconds(0.1);
    EXPECT_GT(timeline->time(), 0.05f);
    EXPECT_LT(timeline->time(), 0.2f);
}

TEST_F(TimelineTest, LongFramesStillLandEveryClipOnItsEnd) {
    Object* root = boarding();
    root->getComponent<TimelinePlayer>()->setEnabled(true);
    // The first step jumps over Anna's hide and into Ben's move, the second past the end. Ben must
    // be set on his end point before he is hidden, not left where the first frame put him.
    world->frameSeconds(2.5);
    world->frameSeconds(2.5);
    EXPECT_EQ(root->findChild("Ben")->transform().position(), Vec3(4, 0, 1));
    EXPECT_FALSE(root->findChild("Ben")->activeSelf());
}

TEST_F(TimelineTest, PlaysAnimatorStates) {
    Object* root = load(R"({"objects": [{"name": "Stop", "components": [
      {"type": "TimelinePlayer", "clips": [{"start": 0.5, "target": "Stop/Door", "action": "play", "state": "DoorOpen"}]}],
      "children": [{"name": "Door", "components": [{"type": "Animator", "states": [
        {"name": "DoorOpen", "tracks": [{"property": "position", "keys": [{"t": 0, "v": [0,0,0]}, {"t": 1, "v": [1,0,0]}]}]}]}]}]}]})");
    auto* a = root->findChild("Door")->getComponent<Animator>();
    // The play clip is due at 0.5 s: the checks fall at 0.3 s and 0.7 s, one on each side.
    seconds(0.3);
    EXPECT_EQ(a->currentState(), "");
    seconds(0.4);
    EXPECT_EQ(a->currentState(), "DoorOpen");
}

}  // namespace
}  // namespace bw::test
