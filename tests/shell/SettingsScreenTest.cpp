/*
 * Works the settings screen through its own methods and through queued keys, then checks that a
 * change reaches the label on the page, the live setting and the place where it is kept. Each test
 * gets a new world with the screen already open, an in-memory store and a map that catches what
 * would go to the settings file. Labels are read after a frame where the change needs one to show.
 * Key bindings, volume and on-screen controls belong to the whole process, so they are put back
 * after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio/AudioOutput.h"
#include "platform/core/UserSettings.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/KeyBindings.h"
#include "platform/store/Store.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/VehicleControls.h"
#include "shell/SettingsScreen.h"
#include "shell/ShellComponents.h"
#include "support/TempAssets.h"

namespace bw::test {
namespace {

// The shipped settings screen in a scene of its own, with the settings file kept in memory.
class SettingsScreenTest : public ::testing::Test {
  protected:
    // The prefab and the scene have to be in the temporary assets before the scene loads, and the
    // store and settings are replaced before the world exists, so the screen starts from known
    // values.
    void SetUp() override {
        registerCoreComponents(registry);
        registerUiComponents(registry);
        registerShellComponents(registry);
        std::ifstream prefab(std::string(BUSWAY_SOURCE_DIR) +
                             "/assets/prefabs/settings_screen.json");
        assets.write("prefabs/settings_screen.json",
                     std::string(std::istreambuf_iterator<char>(prefab), {}));
        assets.buildList(R"(["menu"])");
        assets.scene("menu", R"({"objects": [{"prefab": "settings_screen", "name": "Settings"}]})");
        setStore(Store::inMemory());
        written.clear();
        // The callback holds `this`, so it must not outlive the fixture; TearDown removes it.
        // Values arrive as they would be spelled in the file: text keeps its quotes, as in
        // "\"j\"", and numbers stand bare, as in 1366.
        UserSettings::install(
            [this](const std::string& key, const std::string& literal) -> Status {
                written[key] = literal;
                return {};
            },
            {{"window.width", "1280"}, {"window.height", "720"}});
        world = std::make_unique<World>(registry, assets.dir());
        ASSERT_TRUE(world->loadSceneNow("menu"));
        step();
        screen().Open();
        step();
    }
    // The world goes first, while the settings its objects may use are still installed. The store
    // needs no reset here because SetUp replaces it each time.
    void TearDown() override {
        world.reset();
        UserSettings::reset();
        KeyBindings::resetToDefaults();
        VehicleControls::setOnScreenControls(true);
        Audio::setMusicVolume(1);
    }
    // Input is handled before the frame, so a key queued just before a step is seen within that
    // step.
    void step() {
        runInputStep(*world, 1.0 / 60);
        world->frameSeconds(1.0 / 60);
    }
    // Press and release get a step each; queued together, both would fall into the same one.
    void key(KeyCode k) {
        Input::queueKey(k, true);
        step();
        Input::queueKey(k, false);
        step();
    }
    SettingsScreen& screen() {
        return *world->findPath("Settings")->getComponent<SettingsScreen>();
    }
    std::string text(const std::string& path) {
        return world->findPath("Settings/Screen/Panel/Pages/" + path)->getComponent<Text>()->text;
    }
    bool shown() { return world->findPath("Settings/Screen")->activeInHierarchy(); }

    ComponentRegistry registry;
    TempAssets assets;
    std::unique_ptr<World> world;
    std::map<std::string, std::string> written;
};

// Rebind takes an action's index and starts a wait; the next key pressed ends it, and waitingFor()
// is then -1.
TEST_F(SettingsScreenTest, ANewKeyIsTakenOnTheNextKeyAndWrittenForEveryAction) {
    screen().ShowTab(2);
    screen().Rebind(8);  // the horn
    step();
    EXPECT_EQ(text("Controls/Keys/Horn/Label"), "press a key");
    key(KeyCode::J);
    EXPECT_EQ(screen().waitingFor(), -1);
    EXPECT_EQ(text("Controls/Keys/Horn/Label"), "j");
    EXPECT_EQ(KeyBindings::text(Action::Horn), "j");
    EXPECT_EQ(written["controls.horn"], "\"j\"");
    EXPECT_EQ(written["controls.accelerate"], "\"up, w\"") << "every action is written";

    // A key taken from another action leaves that one showing what it has left.
    screen().Rebind(0);
    step();
    // A was one of the keys for steering left. It replaces the first of accelerate's two keys,
    // turning "up, w" into "a, w", and steering left keeps only "left".
    key(KeyCode::A);
    EXPECT_EQ(text("Controls/Keys/Accelerate/Label"), "a, w");
    EXPECT_EQ(text("Controls/Keys/SteerLeft/Label"), "left");
}

// During a wait Escape cancels and is not taken as the new key, so the horn stays on h. The same
// press must not also close the screen; that takes a second one.
TEST_F(SettingsScreenTest, EscEndsTheWaitFirstAndClosesTheScreenAfter) {
    screen().Rebind(8);
    step();
    key(KeyCode::Escape);
    EXPECT_EQ(screen().waitingFor(), -1);
    EXPECT_TRUE(shown());
    EXPECT_EQ(KeyBindings::text(Action::Horn), "h");
    key(KeyCode::Escape);
    EXPECT_FALSE(shown());
}

// One call has to reach the audio output, the store and the label, with no step in between.
TEST_F(SettingsScreenTest, VolumesAreStoredAndHeardAtOnce) {
    screen().SetMusic(0.3f);
    EXPECT_FLOAT_EQ(Audio::musicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(store().getFloat("musicSlider"), 0.3f);
    EXPECT_EQ(text("Sound/MusicValue"), "30%");
    // A plain std::clamp would hand NaN back, since its comparisons are all false, so it needs a
    // check of its own; 1 is what ends up stored.
    screen().SetEffects(std::nanf(""));
    EXPECT_FLOAT_EQ(store().getFloat("sfx"), 1.0f) << "a value that is not a number is not kept";
}

TEST_F(SettingsScreenTest, DisplayAndSchemeChangesAreAppliedAndWritten) {
    // Takes away any request left from before, so the one examined below can only come from
    // NextWindowSize.
    Screen::takeModeRequest();
    // The settings start at 1280 x 720, and the next size in the list is 1366 x 768.
    screen().NextWindowSize();
    EXPECT_EQ(text("Display/Size"), "1366 x 768");
    EXPECT_EQ(written["window.width"], "1366");
    auto mode = Screen::takeModeRequest();
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->width, 1366);
    screen().ToggleFullscreen();
    EXPECT_EQ(written["window.fullscreen"], "true");
    EXPECT_TRUE(Screen::takeModeRequest()->fullscreen);

    screen().NextScheme();  // automatic -> keyboard
    EXPECT_EQ(text("Controls/Scheme"), "Keyboard");
    EXPECT_EQ(written["controls.scheme"], "\"keyboard\"");
    // The keyboard scheme hides the on-screen controls, and stepping back to automatic brings them
    // back.
    EXPECT_FALSE(VehicleControls::onScreenControls());
    screen().PreviousScheme();
    EXPECT_TRUE(VehicleControls::onScreenControls());
}

}  // namespace
}  // namespace bw::test
