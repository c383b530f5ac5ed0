#pragma once
// The settings screen a desktop player reaches from the main menu and the pause panel: display
// (window size, full screen, vsync), sound (master, music and effects volume, heard at once)
// and controls (the driving scheme, steering sensitivity, the keys of every driving action).
// Display and controls are kept in settings.toml; the volumes are the stored slider values
// the menu's own settings panel shows ("soundSlider", "musicSlider", "sfx"), so both agree.
//
// Rebinding: `Rebind(i)` waits for the next key and gives it to action i; Esc cancels the
// wait, otherwise Esc closes the screen. Gamepad controls are fixed and listed by F1.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

class SettingsScreen : public Component {
  public:
    ObjectRef root;                   // shown by Open, hidden by Close; empty: this object
    std::vector<ObjectRef> pages;     // Display, Sound, Controls
    std::vector<ObjectRef> tabMarks;  // the highlight of each page's tab
    Ref<Text> windowSizeText, fullscreenText, vsyncText;
    Ref<Text> trafficText;  // the levels' traffic: Off, Light, Normal, Busy ("traffic.density")
    Ref<Slider> masterSlider, musicSlider, effectsSlider;
    Ref<Text> masterText, musicText, effectsText;
    Ref<Text> schemeText;
    Ref<Slider> sensitivitySlider;
    Ref<Text> sensitivityText;
    std::vector<Ref<Text>> keyTexts;  // one per driving action, in the help overlay's order
    Ref<Text> promptText;             // says which action waits for a key

    void awake() override;
    void update() override;

    void Open();
    void Close();
    void ShowTab(int page);
    void NextWindowSize();
    void PreviousWindowSize();
    void ToggleFullscreen();
    void ToggleVsync();
    void NextTraffic();  // off, light, normal, busy, and round again; the next level plays it
    void SetMaster(float v);
    void SetMusic(float v);
    void SetEffects(float v);
    void NextScheme();
    void PreviousScheme();
    void SetSensitivity(float v);
    void Rebind(int action);
    void ResetKeys();

    int waitingFor() const { return waiting_; }  // the action waiting for a key, -1 for none
    // Whether a settings screen is up: the panels under it leave Esc and Enter to it.
    static bool anyOpen() { return openScreens_ > 0; }
    void onDestroy() override;

    // The volumes from the store into the mixer (the game's start does this too).
    static void applyStoredVolumes();

    static void reflect(ClassBuilder<SettingsScreen>& c);

  private:
    void show();
    void showDisplay();
    void showSound();
    void showControls();
    void applyDisplay();
    void stepWindowSize(int by);
    void stepScheme(int by);
    void saveKeys();

    void setOpen(bool open);
    static inline int openScreens_ = 0;
    bool open_ = false;
    int width_ = 1280, height_ = 720;
    bool fullscreen_ = false, vsync_ = true;
    std::string traffic_ = "normal";
    std::string scheme_ = "auto";
    float sensitivity_ = 1;
    int waiting_ = -1;
    long waitingSince_ = -1;
    long frame_ = 0;
};

}  // namespace bw
