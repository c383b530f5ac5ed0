/*
 * Drives routines and scheduled calls one fixed-length frame at a time and counts how often their
 * bodies run. Waiter's routines raise steps around their waits, so the count tells how far each
 * one got. A test starts them on a component in the fixture's world, advances with frames and
 * compares counts. The first step runs inside startRoutine, so a count is already 1 before any
 * frame.
 */
#include <gtest/gtest.h>

#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "support/TempAssets.h"

namespace bw::test {
namespace {

class Waiter : public Component {
  public:
    int steps = 0;
    int64_t resumedAtFrame = -1;
    // StopsItself reads this from inside the coroutine, so the test must store the handle before
    // the next frame resumes the routine.
    RoutineHandle handle;

    Routine Scaled(double s) {
        ++steps;
        co_await WaitForSeconds(s);
        ++steps;
        resumedAtFrame = Time::frameCount();
    }
    Routine Realtime(double s) {
        ++steps;
        co_await WaitForSecondsRealtime(s);
        ++steps;
    }
    Routine Forever() {
        for (;;) {
            ++steps;
            co_await NextFrame();
        }
    }
    Routine StopsItself() {
        ++steps;
        co_await NextFrame();
        stopRoutine(handle);
        ++steps;  // the rest of this step still runs; it is never resumed again
        co_await NextFrame();
        // The large step makes a wrong resume plain: steps would be 102 instead of 2.
        steps += 100;
    }
};

class Routines : public ::testing::Test {
  protected:
    void SetUp() override { registerCoreComponents(registry); }
    Waiter* waiter() { return world.createObject("w")->addComponent<Waiter>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.frame(kFixedStep);
    }
    ComponentRegistry registry;
    TempAssets assets;
    // Declared last because it is built from the registry and the asset folder; members are
    // destroyed in reverse order, so the world also goes first.
    World world{registry, assets.dir()};
};

TEST_F(Routines, FirstStepRunsInsideStart) {
    Waiter* w = waiter();
    w->startRoutine(w->Forever());
    EXPECT_EQ(w->steps, 1);
    frames(3);
    EXPECT_EQ(w->steps, 4);
}

TEST_F(Routines, TwoSecondWaitEndsOnFrame120Exactly) {
    Waiter* w = waiter();
    // frameCount is static and need not be zero here, so the test compares a difference. A wait of
    // 2.0 s that ends after 120 frames means 60 frames to the second.
    int64_t startFrame = Time::frameCount();
    w->startRoutine(w->Scaled(2.0));
    frames(130);
    EXPECT_EQ(w->resumedAtFrame - startFrame, 120) << "integer ticks must not drift";
}

TEST_F(Routines, TimeScaleZeroFreezesScaledWaitsButNotRealtimeWaits) {
    Waiter* scaled = waiter();
    Waiter* real = waiter();
    scaled->startRoutine(scaled->Scaled(0.5));
    real->startRoutine(real->Realtime(0.5));
    // Both routines have taken their first step by now. The 0.5 s waits last 30 frames, so 60
    // frames are ample for the realtime one, while the scaled one gains no time until the scale is
    // 1 again.
    Time::setTimeScale(0);
    frames(60);
    EXPECT_EQ(scaled->steps, 1);
    EXPECT_EQ(real->steps, 2);
    Time::setTimeScale(1);
    frames(31);
    EXPECT_EQ(scaled->steps, 2);
}

TEST_F(Routines, StopOneAndStopAll) {
    Waiter* w = waiter();
    auto a = w->startRoutine(w->Forever());
    w->startRoutine(w->Forever());
    EXPECT_EQ(w->steps, 2);
    // Two routines of the same component run here. After one is stopped, a single frame adds one
    // step, from 2 to 3, which shows that the other was left alone.
    w->stopRoutine(a);
    EXPECT_FALSE(a.running());
    frames(1);
    EXPECT_EQ(w->steps, 3);
    w->stopAllRoutines();
    frames(5);
    EXPECT_EQ(w->steps, 3);
    EXPECT_EQ(world.liveRoutineCount(), 0u);
}

TEST_F(Routines, ARoutineThatStopsItselfIsNeverResumed) {
    Waiter* w = waiter();
    w->handle = w->startRoutine(w->StopsItself());
    frames(5);
    EXPECT_EQ(w->steps, 2);
}

TEST_F(Routines, HidingTheObjectStopsRoutinesButDisablingTheComponentDoesNot) {
    Waiter* hidden = waiter();
    Waiter* disabled = waiter();
    auto h = hidden->startRoutine(hidden->Forever());
    disabled->startRoutine(disabled->Forever());
    hidden->gameObject()->setActive(false);
    disabled->setEnabled(false);
    // The disabled component's routine goes on: one step at the start and three in these frames
    // give 4.
    frames(3);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(hidden->steps, 1);
    EXPECT_EQ(disabled->steps, 4);
    hidden->gameObject()->setActive(true);
    frames(2);
    EXPECT_EQ(hidden->steps, 1) << "showing the object again does not restart a stopped routine";
    EXPECT_FALSE(hidden->startRoutine(Routine()).running());
}

TEST_F(Routines, DestroyedComponentsRoutinesStopAndNewOnesAreRefused) {
    Waiter* w = waiter();
    // This shared pointer keeps the component's memory valid after the world has destroyed it, so
    // its fields can still be read below.
    auto keep = w->self<Waiter>();
    auto h = w->startRoutine(w->Forever());
    world.destroy(w->gameObject());
    frames(3);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(keep->steps, 2) << "it ran in the frame of the destroy request, then stopped";
    // Calling Forever only creates the coroutine. Its body has not begun when the start is
    // refused, so steps stays at 2.
    EXPECT_FALSE(keep->startRoutine(keep->Forever()).running());
    EXPECT_EQ(keep->steps, 2);
}

TEST_F(Routines, ScheduledCallWithDelayZeroRunsInTheFirstScheduledPass) {
    struct Invoker : Component {
        std::vector<std::string>* log = nullptr;
        void awake() override {}
        void start() override {
            log->push_back("start");
            invoke("now", 0, [this] { log->push_back("invoked"); });
        }
        void update() override { log->push_back("update"); }
    };
    std::vector<std::string> log;
    Object* o = world.createObject("i");
    // The object is hidden while the component is added, so log is set before start or update can
    // use the pointer.
    o->setActive(false);
    o->addComponent<Invoker>()->log = &log;
    o->setActive(true);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "invoked"}));
}

TEST_F(Routines, ScheduledCallsFollowScaledTimeAndCanBeCancelled) {
    Waiter* w = waiter();
    int calls = 0;
    w->invoke("a", 0.5, [&] { ++calls; });
    // Adding 10 tells the two calls apart: if the cancel failed, calls would end at 11, not 1.
    w->invoke("b", 0.5, [&] { calls += 10; });
    w->cancelInvoke("b");
    EXPECT_TRUE(w->isInvoking("a"));
    EXPECT_FALSE(w->isInvoking("b"));
    // Half a second is 30 frames, so the call must still be pending after 29 and run on the next.
    frames(29);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
    int repeats = 0;
    w->invokeRepeating("r", 0, 0.25, [&] { ++repeats; });
    frames(60);
    // The due times 0, 0.25, 0.5, 0.75 and 1.0 s all fall within 60 frames. Counting the interval
    // from the frame in which the first call ran would give only four.
    EXPECT_EQ(repeats, 5);
    world.destroy(w->gameObject());
    frames(60);
    EXPECT_EQ(repeats, 5) << "a destroyed component's calls never run";
}

}  // namespace
}  // namespace bw::test
