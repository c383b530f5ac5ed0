/*
 * Follows scenes through loading, activation and unloading, and checks what stays usable
 * afterwards. SetUp writes a build list and two scenes, and each test then creates its world and
 * advances it by frames. Service and SceneLocal publish themselves in a static pointer in awake;
 * the first also keeps its object alive across loads, while the second goes away with its scene.
 * The last tests give names and list entries that are not scenes and expect errors instead.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/core/Log.h"
#include "platform/core/Widgets.h"
#include "support/TempAssets.h"

namespace bw::test {
namespace {

// A service that publishes itself and keeps its object alive, as the long-lived ones do.
class Service : public Component {
  public:
    // Shared ownership keeps the component's memory valid for as long as it is published, even if
    // its object is destroyed.
    static inline std::shared_ptr<Service> Instance;
    // The scene file sets 3, so a test that reads 3 knows the value was loaded and is not this
    // default.
    int counter = 7;
    ObjectRef panel;
    void awake() override {
        Instance = self<Service>();
        // Only a root object is kept alive here; as a child, the service would share the fate of
        // its parent.
        if (!gameObject()->parent()) gameObject()->world().keepAlive(gameObject());
    }
    static void reflect(ClassBuilder<Service>& c) {
        c.field("counter", &Service::counter).field("panel", &Service::panel);
    }
};

// A published component that stays with its scene.
class SceneLocal : public Component {
  public:
    static inline std::shared_ptr<SceneLocal> Instance;
    int leveslNo = 0;
    ObjectRef panel;
    void awake() override { Instance = self<SceneLocal>(); }
    static void reflect(ClassBuilder<SceneLocal>& c) {
        c.field("leveslNo", &SceneLocal::leveslNo).field("panel", &SceneLocal::panel);
    }
};

class SceneLoading : public ::testing::Test {
  protected:
    void SetUp() override {
        registerCoreComponents(registry);
        registry.add<Recorder>("Recorder");
        registry.add<Service>("Service");
        registry.add<SceneLocal>("SceneLocal");
        assets.buildList(R"(["first", "second"])");
        assets.scene("first", R"({"objects": [
            {"name": "Services", "components": [{"type": "Service", "counter": 3}]},
            {"name": "Menu", "components": [{"type": "SceneLocal", "leveslNo": 4, "panel": "Menu/Panel"}],
             "children": [{"name": "Panel"}]}
        ]})");
        assets.scene("second", R"({"objects": [{"name": "Level",
            "components": [{"type": "Recorder", "label": "level"}]}]})");
        // Statics outlive a test. Without the resets, a test could see a component that belonged
        // to the world of the one before.
        Service::Instance.reset();
        SceneLocal::Instance.reset();
        journal().clear();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world->frame(kFixedStep);
    }
    ComponentRegistry registry;
    TempAssets assets;
    // Created by each test and not as a plain member: members are built before SetUp runs, when
    // the build list and scenes do not exist yet. It is declared last so that it is destroyed
    // before the folder and registry it was given.
    std::unique_ptr<World> world;
};

TEST_F(SceneLoading, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    world = std::make_unique<World>(registry, assets.dir());
    ASSERT_TRUE(world->loadSceneNow("first"));
    auto load = world->loadSceneAsync(1);
    // Must come before the first frame, because frames are what move the load forward. Once
    // everything is ready, progress waits at 0.9 however many frames pass.
    load->setAllowSceneActivation(false);
    frames(10);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(world->activeScene()->name(), "first");
    EXPECT_TRUE(journal().empty()) << "nothing of the new scene runs before activation";
    load->setAllowSceneActivation(true);
    frames(1);
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(world->activeScene()->buildIndex(), 1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"level.awake", "level.onEnable"}));
}

TEST_F(SceneLoading, ProgressRisesInStepsAndByNameToo) {
    world = std::make_unique<World>(registry, assets.dir());
    auto load = world->loadSceneAsync(std::string("second"));
    load->setAllowSceneActivation(false);
    EXPECT_FLOAT_EQ(load->progress(), 0.0f);
    // The load takes more than one frame: it is partly done after the first and reaches the 0.9
    // mark after the second.
    frames(1);
    EXPECT_GT(load->progress(), 0.0f);
    EXPECT_LT(load->progress(), 0.9f);
    frames(1);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
}

TEST_F(SceneLoading, LoadSceneReplacesAtTheEndOfTheFrameAndKeptObjectsSurvive) {
    world = std::make_unique<World>(registry, assets.dir());
    ASSERT_TRUE(world->loadSceneNow("first"));
    world->loadScene(1);
    EXPECT_EQ(world->activeScene()->name(), "first") << "not before the end of the frame";
    frames(1);
    EXPECT_EQ(world->activeScene()->name(), "second");
    // Service::awake asked the world to keep this object, while Menu belonged to the first scene
    // alone and is removed with it.
    EXPECT_NE(world->findPath("Services"), nullptr);
    EXPECT_EQ(world->findPath("Menu"), nullptr);
    EXPECT_EQ(Service::Instance->counter, 3);
    EXPECT_NE(Service::Instance->gameObject(), nullptr);
}

TEST_F(SceneLoading, PublishedInstanceReadAfterItsSceneUnloadedIsInert) {
    world = std::make_unique<World>(registry, assets.dir());
    ASSERT_TRUE(world->loadSceneNow("first"));
    ASSERT_TRUE(SceneLocal::Instance);
    // The reference has to be set before the unload, or finding it empty afterwards would prove
    // nothing.
    ASSERT_TRUE(SceneLocal::Instance->panel);
    world->loadScene(1);
    frames(1);
    // The static pointer still owns the component, so this reference stays valid although the
    // scene is gone.
    auto& gone = *SceneLocal::Instance;
    EXPECT_EQ(gone.leveslNo, 4) << "fields stay readable";
    EXPECT_TRUE(gone.destroyed());
    EXPECT_EQ(gone.gameObject(), nullptr);
    EXPECT_FALSE(gone.panel) << "object references read empty";
    EXPECT_FALSE(gone.startRoutine(Routine()).running());
    gone.invoke("x", 0, [] { FAIL() << "an inert component's call ran"; });
    // Gives the refused call two frames in which it would have run, with its delay of zero.
    frames(2);
}

TEST_F(SceneLoading, UnknownSceneIsAnErrorNotACrash) {
    world = std::make_unique<World>(registry, assets.dir());
    LogCapture log;
    // The list has two entries, so index 5 can be refused at once: the load is done and failed
    // before any frame. The load by name is checked after a frame, and its error names the file
    // that was looked for.
    auto load = world->loadSceneAsync(5);
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(load->failed());
    auto byName = world->loadSceneAsync(std::string("nowhere"));
    frames(1);
    EXPECT_TRUE(byName->failed());
    EXPECT_NE(byName->error().find("nowhere.json"), std::string::npos);
    EXPECT_TRUE(log.contains("no scene with build index 5"));
}

// Build indices are places in the list: an entry that is not a scene name would shift every
// later one, so the list is refused, naming the entry.
TEST_F(SceneLoading, ABuildListEntryThatIsNotASceneNameRefusesTheList) {
    const std::pair<const char*, const char*> cases[] = {
        {R"(["first", 5, "second"])",
         "scenes[1]: expected the name of a file of assets/scenes, "
         "found the number 5"},
        {R"(["first", "second", null])",
         "scenes[2]: expected the name of a file of "
         "assets/scenes, found null"},
        {R"(["../prefabs/first", "second"])",
         "scenes[0]: expected the name of a file of "
         "assets/scenes, found the string \"../prefabs/first\""},
        {R"(["/etc/first"])", "scenes[0]"},
    };
    for (const auto& [list, says] : cases) {
        assets.buildList(list);
        // Has to exist before the world, so that messages logged while the world is being built
        // are captured.
        LogCapture log;
        World w(registry, assets.dir());
        // One bad entry empties the whole list. In the first case "first" is valid and comes
        // before the bad entry, yet it is not kept.
        EXPECT_EQ(w.sceneCount(), 0) << list;
        EXPECT_EQ(w.sceneNameForIndex(1), "") << list;
        EXPECT_TRUE(log.contains("build.json: " + std::string(says))) << list;
    }
}

TEST_F(SceneLoading, SceneNamesStayInsideTheScenesFolder) {
    // A valid scene really exists at this place, so the loads below fail because of the name and
    // not because a file is missing.
    assets.write("prefabs/outside.json", R"({"objects": [{"name": "Outside"}]})");
    world = std::make_unique<World>(registry, assets.dir());
    const std::string outside = (assets.dir() / "prefabs" / "outside").string();
    // Two ways out of the folder are tried: stepping up with ".." and an absolute path. The direct
    // and the asynchronous load must both refuse them.
    for (const std::string& name : {std::string("../prefabs/outside"), outside}) {
        auto loaded = world->loadSceneNow(name);
        ASSERT_FALSE(loaded) << name;
        EXPECT_EQ(loaded.error(),
                  "scene \"" + name + "\": a scene name names a file of assets/scenes");
        auto load = world->loadSceneAsync(name);
        frames(1);
        EXPECT_TRUE(load->failed()) << name;
    }
    EXPECT_FALSE(world->findPath("Outside"));
}

}  // namespace
}  // namespace bw::test
