#pragma once
// The cockpit's buttons on the level's heads-up interface: the engine start with its camera
// shake, three pop-out menus (horn, main controls, music) that slide open and closed with
// tweens, rain and thunderstorm (each press paid by a rewarded ad), the wiper, the headlights
// and the seat belt. EnableWeather switches the weather on when the level's intro ends.
//
// These are the level controller's cockpit operations; they live on the Cockpit root, beside
// the interface they drive, under the level controller's operation and field names.
#include <array>
#include <memory>
#include <string>

#include "platform/anim/Tween.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

class CockpitControls : public Component {
  public:
    static inline std::shared_ptr<CockpitControls> Instance;

    // engine start
    ObjectRef EngineGreenBtn;
    ObjectRef Controls;  // the cockpit's buttons; the level's driving controls show with them
    ObjectRef rccCamera;
    float shakeDuration = 0.5f;
    float shakeMagnitude = 0.1f;
    Ref<AudioSource> ClickSound;
    // pop-out menus
    std::string Spritecross = "close";
    std::string DotedSprite = "plus";
    ObjectRef HornObj;
    Ref<Image> HornBtn;
    Ref<TweenAnimation> _tweenAnim1, _tweenAnim2, _tweenAnim3;
    ObjectRef MainControlObj;
    Ref<Image> MainControlbtn;
    Ref<TweenAnimation> _MtweenAnim1, _MtweenAnim2, _MtweenAnim3;
    ObjectRef MusicObj;
    Ref<Image> MusicBtn;
    Ref<TweenAnimation> _MCtweenAnim1, _MCtweenAnim2, _MCtweenAnim3;
    // weather
    ObjectRef Rain, ThunderStorm, CameraRigh;
    Ref<Image> RainBtn, StormBtn;
    std::string RainOn = "circle", Rainoff = "ring", StormOn = "circle", StormOff = "ring";
    // The rain button's label reads what a press will do: bring the rain or stop it.
    Ref<Text> RainLabel;
    std::string RainOnLabel = "Rain", RainOffLabel = "Rain off";
    // wiper, headlights
    Ref<Image> WrapBtn;
    std::string WrapOn = "circle", Wrapoff = "ring";
    Ref<Image> HeadBtn;
    std::string HeadOn = "circle", HeadOff = "ring";
    // seat belt
    int Seat = 0;
    ObjectRef ButtonUI, ButtonArrow;
    // notices
    ObjectRef noInternetAvailablePanel, noAdAvailablePanel;
    float timeTonoAdAvailablePanel = 1.2f;
    // what the menu items play
    Ref<AudioSource> HornSound;
    std::string hornClip = "horn";
    std::vector<std::string> musicTracks{"music1", "music2"};

    // --- button operations --------------------------------------------------------------
    void EngineStart();
    void CamSet();
    void HornMainOpen();
    void MainControlOpen();
    void MainMusic();
    void RainEnable();
    void EnableThurnder();
    void WraperControl();
    void headLight();
    void SeatBalt();
    // The cutscenes call it when the intro ends; the rain switch then starts from the rain
    // shown, so the first press in a level that starts in the rain stops it.
    void EnableWeather();
    // --- what the menu items do --------------------------------------------------------
    void Horn(int kind);        // 0 short, 1 long, 2 two-tone (pitch and length differ)
    void Indicators(int side);  // 0 off, 1 left, 2 right: that side on, or off when on
    void PlayMusic(int track);  // index into musicTracks; shows the gameplay music
    void StopMusic();
    Object* music() const;  // the gameplay music the items play

    // What tests and the docs read.
    bool menuOpen(int menu) const;  // 0 horn, 1 main controls, 2 music
    bool raining() const { return isRaining; }
    bool stormSwitchedOff() const { return isStorm; }
    bool wiperRunning() const { return EnableWrap; }
    bool headlightsOn() const { return Show; }
    void setHeadlights(bool on);  // the switch, to on or off (headLight toggles it)
    bool weatherShown() const;    // rain or the storm falling now

    void onEnable() override;
    // Until the player presses the start button, while it shows, the bus waits for its start
    // (BusVehicle::awaitingStart): the player's keys do not drive, the engine is silent and
    // the read-out says "ENGINE OFF".
    void update() override;
    static void reflect(ClassBuilder<CockpitControls>& c);

  private:
    struct Menu {
        ObjectRef CockpitControls::*object;
        Ref<Image> CockpitControls::*button;
        std::array<Ref<TweenAnimation> CockpitControls::*, 3> tweens;
        bool CockpitControls::*flag;
        bool closeBeforeTweens;
    };
    void press(const Menu& m);
    Routine closeMenu(const Menu& m);
    void showItems(Object* menu, bool show);
    void pay(void (CockpitControls::*toggle)());
    void toggleRain();
    void showRainSwitch();  // the button's sprite and label for isRaining
    void toggleStorm();
    void playClick();
    Routine SoundsSett();
    Routine OffNoAddPanel();

    bool cros = false, control = false, CrosMusic = false;
    bool isRaining = false, isStorm = false;
    bool EnableWrap = false, Show = false;
    bool published_ = false;
    bool engineStarted_ = false;

    static const Menu kHorn, kMainControl, kMusic;
};

}  // namespace bw
