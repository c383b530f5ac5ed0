/*
 * Checks that an animator plays keyed states on its own object and on named children. Each test
 * loads a small scene from JSON, switches the animator on or plays a state by name, runs frames,
 * and reads the animated values back from the object. End values are compared exactly, values on
 * the way by range. Tests that expect a report count matching log lines.
 */
#include "AnimFixture.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"

namespace bw::test {
namespace {

class AnimatorTest : public AnimFixture {};

// A fuel gauge: its fill animates from 0.2 to 1 once the animator is switched on.
const char* kGauge = R"({"objects": [{"name": "Gauge", "components": [
  {"type": "Image", "fillAmount": 0.2},
  {"type": "Animator", "enabled": false, "defaultState": "Fill", "states": [
    {"name": "Fill", "tracks": [
      {"property": "Image.fillAmount", "keys": [{"t": 0, "v": [0.2]}, {"t": 2.95, "v": [1]}]},
      {"property": "position", "interpolation": "smooth",
       "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1.3, "v": [0.1, 0.7, 0.3]}]}]}]}]}]})";

TEST_F(AnimatorTest, StateReachesItsLastKeyExactlyAndHoldsIt) {
    // The scene has the animator switched off, so the test decides when time 0 of the state is.
    Object* gauge = load(kGauge);
    gauge->getComponent<Animator>()->setEnabled(true);
    auto* image = gauge->getComponent<Image>();
    seconds(1.0);
    EXPECT_GT(image->fillAmount, 0.2f);
    EXPECT_LT(image->fillAmount, 1.0f);
    // Now 3 s in, just past the last fill key at 2.95 s; the position track ended at 1.3 s and has
    // held its last key since.
    seconds(2.0);
    EXPECT_EQ(image->fillAmount, 1.0f);  // exactly: the game waits for a fill of 1
    EXPECT_EQ(gauge->transform().localPosition(), Vec3(0.1f, 0.7f, 0.3f));
    EXPECT_TRUE(gauge->getComponent<Animator>()->finished());
    // Three more seconds at a frame length that does not divide the track evenly: a finished state
    // must neither drift nor wrap.
    seconds(3.0, 0.037);
    EXPECT_EQ(image->fillAmount, 1.0f);
}

TEST_F(AnimatorTest, DoesNothingUntilSwitchedOnAndFreezesWhenSwitchedOff) {
    Object* gauge = load(kGauge);
    auto* image = gauge->getComponent<Image>();
    auto* animator = gauge->getComponent<Animator>();
    seconds(1.0);
    EXPECT_EQ(image->fillAmount, 0.2f);
    animator->setEnabled(true);
    seconds(1.0);
    animator->setEnabled(false);
    // Taken after one second of play, so it lies well above the starting 0.2 and a restart can be
    // told from a resume.
    float held = image->fillAmount;
    seconds(1.0);
    EXPECT_EQ(image->fillAmount, held);
    animator->setEnabled(true);  // plays its default state again from the start
    seconds(0.1);
    EXPECT_LT(image->fillAmount, held);
}

// Tracks with a target move the child of that name. Neither state is a default, and closing begins
// on the keys where opening ends, so the leaf does not jump between them.
const char* kDoor = R"({"objects": [{"name": "Door", "components": [
  {"type": "Animator", "states": [
    {"name": "DoorOpen", "tracks": [
      {"target": "Leaf", "property": "position", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.8, "v": [0.2, 0, 0.9]}]},
      {"target": "Leaf", "property": "rotation", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.8, "v": [0, 80, 0]}]}]},
    {"name": "DoorCloseAnim", "tracks": [
      {"target": "Leaf", "property": "position", "keys": [{"t": 0, "v": [0.2, 0, 0.9]}, {"t": 0.8, "v": [0, 0, 0]}]},
      {"target": "Leaf", "property": "rotation", "keys": [{"t": 0, "v": [0, 80, 0]}, {"t": 0.8, "v": [0, 0, 0]}]}]}]}],
  "children": [{"name": "Leaf"}]}]})";

TEST_F(AnimatorTest, DoorOpensAndClosesByStateName) {
    Object* door = load(kDoor);
    Object* leaf = door->findChild("Leaf");
    auto* a = door->getComponent<Animator>();
    // Without a default state the enabled animator plays nothing until play() is called.
    EXPECT_EQ(a->currentState(), "");
    a->play("DoorOpen");
    seconds(1.0);
    EXPECT_EQ(leaf->transform().localPosition(), Vec3(0.2f, 0, 0.9f));
    EXPECT_NEAR(leaf->transform().localEulerAngles().y, 80.0f, 1e-3f);
    a->play("DoorCloseAnim");
    // Half way through the 0.8 s close: the leaf has to be on its way from z 0.9, not already
    // snapped to 0.
    seconds(0.4);
    EXPECT_GT(leaf->transform().localPosition().z, 0.1f);
    seconds(0.6);
    EXPECT_EQ(leaf->transform().localPosition(), Vec3(0));
    // A state that has run out stays the current one.
    EXPECT_EQ(a->currentState(), "DoorCloseAnim");
}

TEST_F(AnimatorTest, UnknownStateIsReportedOnceAndChangesNothing) {
    Object* door = load(kDoor);
    auto* a = door->getComponent<Animator>();
    a->play("DoorOpen");
    // Two calls with the same wrong name must give one log line, and the state already playing
    // must survive both.
    LogCapture log;
    a->play("DoorOpn");
    a->play("DoorOpn");
    EXPECT_EQ(log.count("no state \"DoorOpn\""), 1);
    EXPECT_EQ(a->currentState(), "DoorOpen");
}

TEST_F(AnimatorTest, LoopingWiperSweepsBackAndForthWithoutEnd) {
    // The first and last keys are both -40 and the length equals the last key's time, so the wrap
    // at 1.2 s causes no jump.
    Object* wiper = load(R"({"objects": [{"name": "Wiper", "components": [
      {"type": "Animator", "defaultState": "Wipe", "states": [
        {"name": "Wipe", "loop": true, "length": 1.2, "tracks": [
          {"property": "rotation", "keys": [{"t": 0, "v": [0, 0, -40]}, {"t": 0.6, "v": [0, 0, 40]},
                                             {"t": 1.2, "v": [0, 0, -40]}]}]}]}]}]})");
    float lo = 1e9f, hi = -1e9f;
    // 600 frames are 10 s, a little over eight sweeps of 1.2 s, enough to show that the loop does
    // not stop after its first pass.
    for (int i = 0; i < 600; ++i) {
        world->frameSeconds(1.0 / 60);
        float z = eulerDegrees(wiper->transform().localRotation()).z;
        lo = std::min(lo, z);
        hi = std::max(hi, z);
    }
    EXPECT_LT(lo, -38.0f);
    EXPECT_GT(hi, 38.0f);
    EXPECT_FALSE(wiper->getComponent<Animator>()->finished());
}

TEST_F(AnimatorTest, StateWithANextStatePlaysItWhenDone) {
    // Hold has a single key equal to the last key of the first state, so the position is the same
    // whichever moment of the loop is sampled.
    Object* o = load(R"({"objects": [{"name": "Cam", "components": [
      {"type": "Animator", "defaultState": "BusGateView-1", "states": [
        {"name": "BusGateView-1", "next": "Hold", "tracks": [
          {"property": "position", "keys": [{"t": 0, "v": [0, 5, -10]}, {"t": 2, "v": [4, 3, -6]}]}]},
        {"name": "Hold", "loop": true, "length": 1, "tracks": [
          {"property": "position", "keys": [{"t": 0, "v": [4, 3, -6]}]}]}]}]}]})");
    // The first state lasts 2 s, up to its last key; the other half second belongs to Hold.
    seconds(2.5);
    EXPECT_EQ(o->getComponent<Animator>()->currentState(), "Hold");
    EXPECT_EQ(o->transform().localPosition(), Vec3(4, 3, -6));
}

TEST_F(AnimatorTest, BadPropertyIsReportedWithTheObject) {
    // Capturing starts before the load, so a report made while loading counts too. The state then
    // runs for 12 frames and may still log just one line.
    LogCapture log;
    load(R"({"objects": [{"name": "Thing", "components": [
      {"type": "Animator", "defaultState": "S", "states": [
        {"name": "S", "tracks": [{"property": "Image.fillAmount", "keys": [{"t": 0, "v": [1]}]}]}]}]}]})");
    seconds(0.2);
    EXPECT_EQ(log.count("no Image on 'Thing'"), 1);
}

TEST_F(AnimatorTest, StoppedTimeStopsTheAnimation) {
    Object* gauge = load(kGauge);
    gauge->getComponent<Animator>()->setEnabled(true);
    seconds(0.5);
    float at = gauge->getComponent<Image>()->fillAmount;
    // Frames keep coming with their full length, but scaled time stands still, and the animator
    // has to follow scaled time.
    Time::setTimeScale(0);
    seconds(1.0);
    EXPECT_EQ(gauge->getComponent<Image>()->fillAmount, at);
    // The scale is set through a static call, not on this test's world, so it is put back. A
    // failed EXPECT does not return, so this line is still reached.
    Time::setTimeScale(1);
}

}  // namespace
}  // namespace bw::test
