/*
 * Steps small JSON scenes frame by frame at a fixed step and checks how loading screens fill their
 * bars, show percentages and switch scene. A test writes its own boot scene, loads it at once with
 * loadSceneNow, then runs frames until the switch or a frame limit. The scene list is fixed, so
 * loads by index rely on its order. The pending load and the callback in Loader are static and
 * shared between tests, so SetUp clears them before a world is made.
 */
#include <gtest/gtest.h>

#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "shell/Loader.h"
#include "shell/LoaderCallback.h"
#include "shell/ShellComponents.h"
#include "support/TempAssets.h"

namespace bw::test {
namespace {

// world is declared last and so destroyed first, before the registry and the asset folder it was
// built from.
class LoadingScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        registerCoreComponents(registry);
        registerShellComponents(registry);
        // The position in this list is the scene's build index: boot 0, menu 1, level 2. The
        // sceneToLoadIndex 2 in timedScreen() and loadSceneAsync(1) below depend on this order.
        assets.buildList(R"(["boot", "menu", "level"])");
        assets.scene("menu", R"({"objects": [{"name": "Menu"}]})");
        assets.scene("level", R"({"objects": [{"name": "Level"}]})");
        Loader::loadingAsyncOperation.reset();
        // A callback left set by a test that ended early could still refer to that test's local
        // variables.
        Loader::onLoaderCallback = nullptr;
        world = std::make_unique<World>(registry, assets.dir());  // after build.json exists
    }
    // A lerp of 2.0 means "leave the field out", so the component's own default is what gets
    // tested. Other values are written into the JSON, 0.5 as 0.500000.
    std::string timedScreen(double lerp) const {
        std::string duration = lerp == 2.0 ? "" : ", \"lerpDuration\": " + std::to_string(lerp);
        return R"({"objects": [{"name": "Screen", "children": [
            {"name": "Fill", "components": [{"type": "Image", "fillAmount": 0}]},
            {"name": "Percent", "components": [{"type": "Text"}]},
            {"name": "Loader", "components": [{"type": "LoadingSplash", "sceneToLoadIndex": 2,
              "loadingProgressFillerImage": "Screen/Fill", "loadingProgressText": "Screen/Percent")" +
               duration + "}]}]}]}";
    }
    // Works while the boot scene is loaded; after the switch there is no Screen/Percent to
    // dereference.
    std::string text() { return world->findPath("Screen/Percent")->getComponent<Text>()->text; }
    float fill(const char* path) {
        return world->findPath(path)->getComponent<Image>()->fillAmount;
    }
    bool onLevel() { return world->activeScene()->name() == "level"; }
    // Frames until the level scene shows, recording every percentage text on the way.
    int framesUntilLevel(std::vector<std::string>& texts, int limit = 1000) {
        // The scene is checked before the label is read, because the label goes away with the boot
        // scene. A switch on frame f therefore leaves f - 1 texts, and -1 means the limit ran out
        // first.
        for (int f = 1; f <= limit; ++f) {
            world->frame(kFixedStep);
            if (onLevel()) return f;
            texts.push_back(text());
        }
        return -1;
    }
    ComponentRegistry registry;
    TempAssets assets;
    std::unique_ptr<World> world;
};

TEST_F(LoadingScreens, TimedScreenCountsToHundredAndSwitchesNoEarlierThanLerpPlusWait) {
    assets.scene("boot", timedScreen(2.0));  // the scene leaves lerpDuration at its default
    ASSERT_TRUE(world->loadSceneNow("boot"));
    std::vector<std::string> texts;
    int frames = framesUntilLevel(texts);
    ASSERT_GT(frames, 0);
    EXPECT_EQ(texts.front(), "0%");
    // Frame f is shown at time f/60: "100%" never before 2 s, the switch no earlier than 2.2 s.
    for (size_t i = 0; i < texts.size(); ++i) {
        // texts[i] was read after frame i + 1, so the first entry belongs to 1/60 s and entry 119
        // to 2 s.
        double shownAt = double(i + 1) / 60.0;
        if (shownAt < 2.0) {
            EXPECT_NE(texts[i], "100%") << "at " << shownAt << " s";
        }
        if (texts[i] != "100%") {
            // stoi stops at the percent sign, so "57%" reads as 57.
            EXPECT_LE(std::stoi(texts[i]), 99);
        }
    }
    EXPECT_EQ(texts.back(), "100%");
    // 2.2 s is 132 frames and the 2.3 s limit is 138, which leaves six frames of slack. The 1e-9
    // absorbs rounding in the division.
    EXPECT_GE(double(frames) / 60.0, 2.2 - 1e-9);
    EXPECT_LE(double(frames) / 60.0, 2.3);
}

TEST_F(LoadingScreens, ZeroOrNegativeDurationShowsHundredAtOnceAndSwitchesAfterTheWait) {
    // The second pass starts from the level scene the first one ended in, and loads the rewritten
    // boot scene over it.
    for (double lerp : {0.0, -1.0}) {
        assets.scene("boot", timedScreen(lerp));
        ASSERT_TRUE(world->loadSceneNow("boot"));
        world->frame(kFixedStep);
        EXPECT_EQ(text(), "100%") << lerp;
        EXPECT_FLOAT_EQ(fill("Screen/Fill"), 1.0f);
        std::vector<std::string> texts;
        // Adds the frame already run above. If the level never shows, -1 + 1 gives 0 and the lower
        // bound below fails.
        int frames = framesUntilLevel(texts) + 1;
        EXPECT_GE(frames, 12) << "0.2 s at 60 frames per second";
        EXPECT_LE(frames, 14);
    }
}

TEST_F(LoadingScreens, TimedScreenRunsEvenWhenTheGameWasFrozen) {
    // Has to come before the load, since creating the screen is what puts the scale back to 1.
    Time::setTimeScale(0);
    assets.scene("boot", timedScreen(0.5));
    ASSERT_TRUE(world->loadSceneNow("boot"));
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the screen sets the scale back on creation";
    std::vector<std::string> texts;
    // 120 frames are 2 s, ample for the 0.5 s count and the 0.2 s wait, about 42 frames.
    EXPECT_GT(framesUntilLevel(texts, 120), 0);
}

TEST_F(LoadingScreens, HidingTheScreenStopsItsLoad) {
    assets.scene("boot", timedScreen(0.2));
    ASSERT_TRUE(world->loadSceneNow("boot"));
    // One frame runs first, so the screen is hidden with its load under way and not before it
    // began.
    world->frame(kFixedStep);
    world->findPath("Screen")->setActive(false);
    // 2 s of frames, far past the 0.2 s count plus 0.2 s wait after which a visible screen would
    // have switched.
    for (int i = 0; i < 120; ++i)
        world->frame(kFixedStep);
    EXPECT_FALSE(onLevel()) << "the half-done load never gets activation";
}

// A load that reports a given progress, to see the splash bar follow it.
TEST_F(LoadingScreens, SplashBarFollowsProgressOverNinetyPercent) {
    assets.scene("boot",
                 R"({"objects": [{"name": "Bar", "components": [{"type": "Image", "fillAmount": 0},
        {"type": "Splash", "sceneToLoad": "menu", "loadingBar": "Bar"}]}]})");
    ASSERT_TRUE(world->loadSceneNow("boot"));
    // The bar's record stays readable after its scene is gone.
    auto bar = world->findPath("Bar")->getComponent<Image>()->self<Image>();
    std::vector<float> fills;
    // The fill is stored after the frame even when that frame switched the scene, so the last
    // entry is the value at the switch. The limit of 10 ends the loop if no switch comes.
    for (int i = 0; i < 10 && world->activeScene()->name() == "boot"; ++i) {
        world->frame(kFixedStep);
        fills.push_back(bar->fillAmount);
    }
    EXPECT_EQ(world->activeScene()->name(), "menu");
    EXPECT_EQ(fills.size(), 3u) << "the switch comes as soon as the bar is full";
    // The engine reports 0, then 0.45 once the file is read, then 0.9 when it is built.
    ASSERT_GE(fills.size(), 3u);
    EXPECT_FLOAT_EQ(fills[0], 0.0f);
    // The bar shows progress divided by 0.9: 0.45 / 0.9 is 0.5, and 0.9 / 0.9 fills it.
    EXPECT_FLOAT_EQ(fills[1], 0.5f);
    EXPECT_FLOAT_EQ(fills[2], 1.0f);
}

TEST_F(LoadingScreens, ProgressBarIsFullWithoutAPendingLoadAndFollowsOne) {
    assets.scene("boot",
                 R"({"objects": [{"name": "Bar", "components": [{"type": "Image", "fillAmount": 0},
        {"type": "LoadingProgressBar"}, {"type": "LoaderCallback"}]}]})");
    ASSERT_TRUE(world->loadSceneNow("boot"));
    world->frame(kFixedStep);
    EXPECT_FLOAT_EQ(fill("Bar"), 1.0f);
    EXPECT_FALSE(world->findPath("Bar")->getComponent<LoaderCallback>()->isFirstUpdate);
    Loader::loadingAsyncOperation = world->loadSceneAsync(1);
    // Without this the menu could replace the boot scene, and the bar could no longer be found by
    // its path.
    Loader::loadingAsyncOperation->setAllowSceneActivation(false);
    world->frame(kFixedStep);
    world->frame(kFixedStep);
    // This bar shows the raw progress, unlike the splash bar, which would stand at 0.5 here.
    EXPECT_FLOAT_EQ(fill("Bar"), 0.45f);
    // The handle is static and would otherwise outlive this test's world.
    Loader::loadingAsyncOperation.reset();
}

TEST_F(LoadingScreens, LoaderCallbackFiresOncePerSetting) {
    int calls = 0;
    Loader::LoaderCallback();  // nothing set: nothing happens
    Loader::onLoaderCallback = [&] { ++calls; };
    // Two components run for five frames, yet one call is expected: firing also empties the
    // setting, so the second component finds nothing to call.
    assets.scene("boot", R"({"objects": [{"name": "A", "components": [{"type": "LoaderCallback"}]},
        {"name": "B", "components": [{"type": "LoaderCallback"}]}]})");
    ASSERT_TRUE(world->loadSceneNow("boot"));
    for (int i = 0; i < 5; ++i)
        world->frame(kFixedStep);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(Loader::onLoaderCallback);
}

TEST_F(LoadingScreens, SceneLoadJumpsToTheMenuAndPluginManagerSurvives) {
    assets.scene("boot",
                 R"({"objects": [{"name": "Plugins", "components": [{"type": "PluginManager"}]},
        {"name": "Jump", "components": [{"type": "SceneLoad"}]}]})");
    ASSERT_TRUE(world->loadSceneNow("boot"));
    world->frame(kFixedStep);
    EXPECT_EQ(world->activeScene()->buildIndex(), 1);
    // The menu scene file holds just a Menu object, so Plugins must have been carried over from
    // boot, while Jump from the same scene is gone.
    EXPECT_NE(world->findPath("Plugins"), nullptr);
    EXPECT_EQ(world->findPath("Jump"), nullptr);
}

}  // namespace
}  // namespace bw::test
