/*
 * Runs a World frame by frame and compares the lifecycle calls it makes with an exact expected
 * order. Recorder components and the physics and render hooks append to one shared journal, so
 * calls from different sources land in a single sequence. Tests clear the journal between phases
 * to look at one step at a time.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/core/Widgets.h"
#include "support/TempAssets.h"

namespace bw::test {
namespace {

class FrameOrder : public ::testing::Test {
  protected:
    // The journal outlives each test, so entries left by an earlier one must be dropped here.
    void SetUp() override {
        registerCoreComponents(registry);
        registry.add<Recorder>("Recorder");
        journal().clear();
    }
    ComponentRegistry registry;
    TempAssets assets;
};

class FrameProbe : public Recorder {
  public:
    void start() override {
        // Keeps the "start" entry, which has to come before the routine's first note.
        Recorder::start();
        // The routine runs at once up to its first co_await, so its first note lands before this
        // frame's update.
        startRoutine(Probe());
        // A delay of 0 still does not run inside this call; the note appears after update in the
        // same frame.
        invoke("later", 0, [this] { note("scheduled"); });
    }
    Routine Probe() {
        note("routine-first-step");
        co_await NextFrame();
        note("routine");
    }
};

TEST_F(FrameOrder, CallsRunInTheDocumentedOrder) {
    World world(registry, assets.dir());
    world.hooks().physicsStep = [](double) { journal().push_back("physics"); };
    world.hooks().render = [] { journal().push_back("render"); };
    auto* probe = world.createObject("probe")->addComponent<FrameProbe>();
    // Set too late for awake and onEnable, which ran inside addComponent and so carry the default
    // label "r".
    probe->label = "p";
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.awake", "r.onEnable"}));  // at creation
    journal().clear();

    // Physics steps before start has run, so this first frame has no fixedUpdate entry.
    world.frame(kFixedStep);
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"physics", "p.start", "p.routine-first-step", "p.update",
                                        "p.scheduled", "p.lateUpdate", "render"}));
    journal().clear();
    world.frame(kFixedStep);
    // The routine resumes one frame later, between update and lateUpdate.
    EXPECT_EQ(journal(), (std::vector<std::string>{"physics", "p.fixedUpdate", "p.update",
                                                   "p.routine", "p.lateUpdate", "render"}));
}

TEST_F(FrameOrder, PhysicsStepsFollowScaledTime) {
    World world(registry, assets.dir());
    int steps = 0;
    world.hooks().physicsStep = [&](double dt) {
        // The step length stays 1/60 at every time scale; scaling changes how many steps run.
        EXPECT_DOUBLE_EQ(dt, 1.0 / 60.0);
        ++steps;
    };
    world.frame(secondsToTicks(1.0 / 30.0));
    // 1/30 s holds two steps of 1/60 s.
    EXPECT_EQ(steps, 2);
    Time::setTimeScale(0);
    for (int i = 0; i < 10; ++i)
        world.frame(kFixedStep);
    EXPECT_EQ(steps, 2) << "time scale 0 freezes physics";
    Time::setTimeScale(0.5f);
    for (int i = 0; i < 4; ++i)
        world.frame(kFixedStep);
    // Four frames at half speed add two steps to the earlier two.
    EXPECT_EQ(steps, 4);
}

TEST_F(FrameOrder, ShowingAndHidingRunEnableAndDisable) {
    World world(registry, assets.dir());
    Object* parent = world.createObject("parent");
    parent->setActive(false);
    Object* child = world.createObject("child", parent);
    auto* rec = child->addComponent<Recorder>();
    EXPECT_TRUE(journal().empty()) << "no awake while the object is hidden";
    parent->setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.awake", "r.onEnable"}));
    journal().clear();
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // Hiding the parent leaves the child's own flag alone; only the hierarchy result changes.
    EXPECT_TRUE(child->activeSelf());
    parent->setActive(true);
    rec->setEnabled(false);
    // Hide, show, then disable the component. Awake does not repeat on the second showing.
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.onDisable", "r.onEnable", "r.onDisable"}));
    journal().clear();
    world.frame(kFixedStep);
    EXPECT_TRUE(journal().empty()) << "a disabled component gets no start or update";
    world.destroy(child);
    EXPECT_FALSE(journal().size()) << "destroy waits for the end of the frame";
    world.frame(kFixedStep);
    // The component was already disabled, so no second onDisable comes before onDestroy.
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.onDestroy"}));
    EXPECT_EQ(parent->childCount(), 0u);
}

}  // namespace
}  // namespace bw::test

namespace bw::test {
namespace {

// Shows a hidden object and destroys it in the same update, before its start could run.
class ShowAndDestroy : public Component {
  public:
    ObjectRef victim;
    void update() override {
        if (Object* v = victim.get()) {
            v->setActive(true);
            v->world().destroy(v);
            // Makes the later frames do nothing, so the victim is shown and destroyed once.
            victim.reset();
        }
    }
};

TEST_F(FrameOrder, AnObjectShownAndDestroyedInOneFrameNeverStarts) {
    World world(registry, assets.dir());
    Object* victim = world.createObject("victim");
    victim->setActive(false);
    // The victim is still hidden, so the label is in place before awake runs.
    victim->addComponent<Recorder>()->label = "v";
    world.createObject("killer")->addComponent<ShowAndDestroy>()->victim = victim;
    for (int i = 0; i < 3; ++i)
        world.frame(kFixedStep);
    // Being enabled when destroyed, the component gets onDisable before onDestroy.
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"v.awake", "v.onEnable", "v.onDisable", "v.onDestroy"}));
}

}  // namespace
}  // namespace bw::test
