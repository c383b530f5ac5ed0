/*
 * Runs the settings screen's display, sound and controls pages. Volumes live in the store and are
 * read again at each showSound; the other settings are loaded into fields by awake and written to
 * UserSettings at each change. A change handler updates its value, saves it, applies it where
 * needed and refreshes the texts. A failed save of a user setting is only logged, so the new value
 * still holds for this run. Rebinding a key spans frames: Rebind marks the action that waits, and
 * update takes the key.
 */
#include "shell/SettingsScreen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/audio/AudioOutput.h"
#include "platform/core/Log.h"
#include "platform/core/UserSettings.h"
#include "platform/input/Input.h"
#include "platform/input/KeyBindings.h"
#include "platform/store/Store.h"
#include "platform/vehicle/VehicleControls.h"
#include "shell/PrefKeys.h"

namespace bw {

namespace {

struct Size {
    int w, h;
};
// Keep these in order of width: stepWindowSize finds the neighbours of an unlisted size by
// comparing widths.
constexpr Size kSizes[] = {{1024, 768}, {1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}};

struct Scheme {
    const char* name;
    const char* label;
};
// The name is what the settings file stores, the label what the player sees. The first entry
// stands in for a stored name that is not listed here.
constexpr Scheme kSchemes[] = {{"auto", "Automatic"},  {"keyboard", "Keyboard"},
                               {"gamepad", "Gamepad"}, {"touch_buttons", "Touch buttons"},
                               {"tilt", "Tilt"},       {"steering_wheel", "Steering wheel"}};

// std::stoi reads leading digits, so "1280px" gives 1280. Text without a number, or a number too
// large for an int, throws and gives the fallback.
int settingInt(const char* key, int fallback) {
    auto v = UserSettings::get(key);
    if (!v) return fallback;
    try {
        return std::stoi(*v);
    } catch (...) {
        return fallback;
    }
}

// The fallback serves only an absent key; stored text other than exactly "true" counts as false.
bool settingBool(const char* key, bool fallback) {
    auto v = UserSettings::get(key);
    return v ? *v == "true" : fallback;
}

// A stored volume, or 1 when there is none or it is not a number in 0..1.
float storedVolume(const char* key) {
    auto v = store().get(key);
    if (!v || !std::holds_alternative<float>(*v)) return 1;
    float f = std::get<float>(*v);
    return std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 1.0f;
}

std::string percent(float v) {
    return std::to_string(int(std::lround(std::clamp(v, 0.0f, 1.0f) * 100))) + "%";
}

void setText(const Ref<Text>& t, const std::string& s) {
    if (Text* text = t.get()) text->setText(s);
}

// The automatic, keyboard and gamepad choices set no vehicle scheme, so the last one set stays;
// they differ only in whether the on-screen controls show.
void applyScheme(const std::string& name) {
    if (name == "touch_buttons") VehicleControls::setScheme(ControlScheme::TouchButtons);
    if (name == "tilt") VehicleControls::setScheme(ControlScheme::Tilt);
    if (name == "steering_wheel") VehicleControls::setScheme(ControlScheme::SteeringWheel);
    VehicleControls::setOnScreenControls(name != "keyboard" && name != "gamepad");
}

// Returns whether the value reached the file.
bool report(const Status& stored) {
    if (!stored) logError("settings: " + stored.error());
    return stored.ok();
}

}  // namespace

void SettingsScreen::applyStoredVolumes() {
    Audio::setVolume(storedVolume(PrefKeys::SoundSlider));
    Audio::setMusicVolume(storedVolume(PrefKeys::MusicSlider));
    Audio::setEffectsVolume(storedVolume(PrefKeys::Sfx));
}

// Only loads and shows the values; it does not request a window mode or set the vehicle controls.
void SettingsScreen::awake() {
    width_ = settingInt("window.width", 1280);
    height_ = settingInt("window.height", 720);
    fullscreen_ = settingBool("window.fullscreen", false);
    vsync_ = settingBool("window.vsync", true);
    traffic_ = UserSettings::get("traffic.density").value_or("normal");
    scheme_ = UserSettings::get("controls.scheme").value_or("auto");
    // std::stof throws on text that does not start with a number, and the sensitivity is then 1.
    try {
        sensitivity_ = std::stof(UserSettings::get("controls.steering_sensitivity").value_or("1"));
    } catch (...) {
        sensitivity_ = 1;
    }
    show();
}

void SettingsScreen::show() {
    showDisplay();
    showSound();
    showControls();
}

// The count moves only when the state really changes: opening twice adds one, and destroying a
// closed screen takes nothing off.
void SettingsScreen::setOpen(bool open) {
    if (open != open_) openScreens_ += open ? 1 : -1;
    open_ = open;
}

// A screen destroyed while still open gives its count back here; otherwise openScreens_ would stay
// too high.
void SettingsScreen::onDestroy() {
    setOpen(false);
}

void SettingsScreen::Open() {
    // Without a root, the component's own object is the one shown and hidden; Close must choose
    // the same way.
    Object* r = root ? root.get() : gameObject();
    if (r) r->setActive(true);
    setOpen(true);
    waiting_ = -1;
    show();
    ShowTab(0);
}

void SettingsScreen::Close() {
    waiting_ = -1;
    setOpen(false);
    Object* r = root ? root.get() : gameObject();
    if (r) r->setActive(false);
}

void SettingsScreen::ShowTab(int page) {
    // An index out of range shows the first page: with three pages, 3 becomes 0. The marks follow
    // the corrected index.
    if (page < 0 || size_t(page) >= std::max(pages.size(), size_t(1))) page = 0;
    for (size_t i = 0; i < pages.size(); ++i)
        if (Object* o = pages[i].get()) o->setActive(int(i) == page);
    for (size_t i = 0; i < tabMarks.size(); ++i)
        if (Object* o = tabMarks[i].get()) o->setActive(int(i) == page);
    // Changing page drops a pending rebind, so a key pressed on another page is not taken as a
    // binding.
    waiting_ = -1;
    setText(promptText, "");
}

// --- display ---------------------------------------------------------------------------

void SettingsScreen::showDisplay() {
    setText(windowSizeText, std::to_string(width_) + " x " + std::to_string(height_));
    setText(fullscreenText, fullscreen_ ? "On" : "Off");
    setText(vsyncText, vsync_ ? "On" : "Off");
    std::string label = traffic_;
    // "normal" is shown as "Normal". The cast is needed because std::toupper is undefined for
    // negative char values.
    if (!label.empty()) label[0] = char(std::toupper(static_cast<unsigned char>(label[0])));
    setText(trafficText, label);
}

void SettingsScreen::NextTraffic() {
    static const char* kDensities[] = {"off", "light", "normal", "busy"};
    // An unknown stored density counts as "normal", so the next step is "busy"; from "busy" the
    // remainder wraps to "off".
    int at = 2;
    for (int i = 0; i < 4; ++i)
        if (traffic_ == kDensities[i]) at = i;
    traffic_ = kDensities[(at + 1) % 4];
    report(UserSettings::setText("traffic.density", traffic_));
    showDisplay();
}

void SettingsScreen::applyDisplay() {
    // The request carries all four values, so changing one sends the others along as they stand.
    Screen::requestMode({width_, height_, fullscreen_, vsync_});
    showDisplay();
}

void SettingsScreen::stepWindowSize(int by) {
    constexpr int n = int(std::size(kSizes));
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (kSizes[i].w == width_ && kSizes[i].h == height_) at = i;
    // A size of the player's own (from the file) steps to its nearest neighbour.
    if (at < 0) {
        // Finds the last listed width not above the player's own. For 1500 that is 1366: a step
        // forward gives 1600. A step back first moves up to 1600, so that taking one off lands on
        // 1366 and not on 1280.
        at = 0;
        while (at + 1 < n && kSizes[at + 1].w <= width_)
            ++at;
        if (by < 0) ++at;
    }
    // The ends hold instead of wrapping: stepping on from 1920 x 1080 stays there.
    at = std::clamp(at + by, 0, n - 1);
    width_ = kSizes[at].w;
    height_ = kSizes[at].h;
    report(UserSettings::setNumber("window.width", width_));
    report(UserSettings::setNumber("window.height", height_));
    applyDisplay();
}

void SettingsScreen::NextWindowSize() {
    stepWindowSize(1);
}
void SettingsScreen::PreviousWindowSize() {
    stepWindowSize(-1);
}

void SettingsScreen::ToggleFullscreen() {
    fullscreen_ = !fullscreen_;
    report(UserSettings::setBool("window.fullscreen", fullscreen_));
    applyDisplay();
}

void SettingsScreen::ToggleVsync() {
    vsync_ = !vsync_;
    report(UserSettings::setBool("window.vsync", vsync_));
    applyDisplay();
}

// --- sound -----------------------------------------------------------------------------

void SettingsScreen::showSound() {
    float master = storedVolume(PrefKeys::SoundSlider), music = storedVolume(PrefKeys::MusicSlider),
          effects = storedVolume(PrefKeys::Sfx);
    // Set without notifying, so that showing a stored volume does not run the change handlers and
    // store it again.
    if (Slider* s = masterSlider.get()) s->setValueWithoutNotify(master);
    if (Slider* s = musicSlider.get()) s->setValueWithoutNotify(music);
    if (Slider* s = effectsSlider.get()) s->setValueWithoutNotify(effects);
    setText(masterText, percent(master));
    setText(musicText, percent(music));
    setText(effectsText, percent(effects));
}

void SettingsScreen::SetMaster(float v) {
    // The finite test comes first because std::clamp would let NaN through. The store, the output
    // and the label then share one value: 1.4 becomes 1 and shows as 100%.
    v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
    store().setFloat(PrefKeys::SoundSlider, v);
    Audio::setVolume(v);
    setText(masterText, percent(v));
}

void SettingsScreen::SetMusic(float v) {
    v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
    store().setFloat(PrefKeys::MusicSlider, v);
    Audio::setMusicVolume(v);
    setText(musicText, percent(v));
}

void SettingsScreen::SetEffects(float v) {
    v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
    store().setFloat(PrefKeys::Sfx, v);
    Audio::setEffectsVolume(v);
    setText(effectsText, percent(v));
}

// --- controls --------------------------------------------------------------------------

void SettingsScreen::showControls() {
    // Starts from "Automatic", which stays when the stored name matches no scheme.
    const char* label = kSchemes[0].label;
    for (const auto& s : kSchemes)
        if (scheme_ == s.name) label = s.label;
    setText(schemeText, label);
    if (Slider* s = sensitivitySlider.get()) s->setValueWithoutNotify(sensitivity_);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", double(sensitivity_));
    setText(sensitivityText, buf);
    const auto& actions = KeyBindings::actions();
    // Text i belongs to action i, so the list of texts must follow the order of
    // KeyBindings::actions(). If one list is longer, its surplus is left alone.
    for (size_t i = 0; i < keyTexts.size() && i < actions.size(); ++i) {
        std::string keys = KeyBindings::text(actions[i].action);
        setText(keyTexts[i], int(i) == waiting_ ? "press a key" : keys.empty() ? "-" : keys);
    }
}

void SettingsScreen::stepScheme(int by) {
    constexpr int n = int(std::size(kSchemes));
    int at = 0;
    for (int i = 0; i < n; ++i)
        if (scheme_ == kSchemes[i].name) at = i;
    // Adding n keeps the left side from going negative, since the remainder would be negative too:
    // from 0, a step of -1 gives (0 - 1 + 6) % 6 = 5, the steering wheel.
    scheme_ = kSchemes[(at + by + n) % n].name;
    applyScheme(scheme_);
    report(UserSettings::setText("controls.scheme", scheme_));
    showControls();
}

void SettingsScreen::NextScheme() {
    stepScheme(1);
}
void SettingsScreen::PreviousScheme() {
    stepScheme(-1);
}

void SettingsScreen::SetSensitivity(float v) {
    sensitivity_ = std::isfinite(v) ? std::clamp(v, 0.25f, 2.0f) : 1.0f;
    VehicleControls::setSteeringSensitivity(sensitivity_);
    // Only the saved number is rounded: 1.23456 is stored as 1.23, while the field and the vehicle
    // keep the full value until the next load.
    report(UserSettings::setNumber("controls.steering_sensitivity",
                                   std::round(double(sensitivity_) * 100) / 100));
    showControls();
}

// Only starts the wait; update ends it. The range check here is what lets update index the actions
// with waiting_. Another call during a wait moves it to the new action.
void SettingsScreen::Rebind(int action) {
    if (action < 0 || size_t(action) >= KeyBindings::actions().size()) return;
    waiting_ = action;
    waitingSince_ = frame_;
    setText(promptText, "Press a key for " +
                            std::string(KeyBindings::actions()[size_t(action)].label) +
                            " (Esc keeps the old one)");
    showControls();
}

void SettingsScreen::ResetKeys() {
    KeyBindings::resetToDefaults();
    waiting_ = -1;
    saveKeys();
    showControls();
}

// Writes the bindings of all actions, not just the changed one, so the file matches what is in
// force.
void SettingsScreen::saveKeys() {
    for (const auto& a : KeyBindings::actions()) {
        // One line says the file cannot be written.
        if (!report(UserSettings::setText("controls." + std::string(a.name),
                                          KeyBindings::text(a.action))))
            break;
    }
}

void SettingsScreen::update() {
    ++frame_;
    if (waiting_ < 0) {
        // Esc closes the screen here rather than through a cancel button, so that while a key
        // is awaited it only ends the wait.
        if (Input::getKeyDown(KeyCode::Escape) ||
            Input::getKeyDown(KeyCode(int(KeyCode::JoystickButton0) + 1)))
            Close();
        return;
    }
    // Skips the first update after Rebind, so the press that chose the action is not taken as its
    // new key. Rebind at frame 10 ignores frame 11 and listens from 12.
    if (frame_ <= waitingSince_ + 1) return;
    for (const InputEvent& e : Input::frameEvents()) {
        if (e.type != InputEvent::Type::KeyDown || e.repeat) continue;
        int code = int(e.key);
        // Only codes between 0 and Mouse0 count, so a mouse button neither binds nor ends the
        // wait.
        bool keyboard = code > 0 && code < int(KeyCode::Mouse0);
        if (!keyboard) continue;
        // Esc ends the wait with the old binding kept and nothing saved, which also means Esc
        // cannot be bound here.
        if (e.key == KeyCode::Escape) {
            waiting_ = -1;
        } else {
            KeyBindings::bind(KeyBindings::actions()[size_t(waiting_)].action, 0, e.key);
            waiting_ = -1;
            saveKeys();
        }
        setText(promptText, "");
        showControls();
        // Leaves after the first accepted key: waiting_ is now -1, and a second key in the same
        // frame would use it as an index.
        return;
    }
}

void SettingsScreen::reflect(ClassBuilder<SettingsScreen>& c) {
    using S = SettingsScreen;
    // The strings are registered separately from the members, so renaming a member leaves the name
    // that data refers to unchanged.
    c.field("root", &S::root)
        .field("pages", &S::pages)
        .field("tabMarks", &S::tabMarks)
        .field("windowSizeText", &S::windowSizeText)
        .field("fullscreenText", &S::fullscreenText)
        .field("vsyncText", &S::vsyncText)
        .field("trafficText", &S::trafficText)
        .field("masterSlider", &S::masterSlider)
        .field("musicSlider", &S::musicSlider)
        .field("effectsSlider", &S::effectsSlider)
        .field("masterText", &S::masterText)
        .field("musicText", &S::musicText)
        .field("effectsText", &S::effectsText)
        .field("schemeText", &S::schemeText)
        .field("sensitivitySlider", &S::sensitivitySlider)
        .field("sensitivityText", &S::sensitivityText)
        .field("keyTexts", &S::keyTexts)
        .field("promptText", &S::promptText)
        .op("Open", &S::Open)
        .op("Close", &S::Close)
        .op("ShowTab", &S::ShowTab)
        .op("NextWindowSize", &S::NextWindowSize)
        .op("PreviousWindowSize", &S::PreviousWindowSize)
        .op("ToggleFullscreen", &S::ToggleFullscreen)
        .op("ToggleVsync", &S::ToggleVsync)
        .op("NextTraffic", &S::NextTraffic)
        .op("SetMaster", &S::SetMaster)
        .op("SetMusic", &S::SetMusic)
        .op("SetEffects", &S::SetEffects)
        .op("NextScheme", &S::NextScheme)
        .op("PreviousScheme", &S::PreviousScheme)
        .op("SetSensitivity", &S::SetSensitivity)
        .op("Rebind", &S::Rebind)
        .op("ResetKeys", &S::ResetKeys);
}

}  // namespace bw
