/*
 * Handles the cockpit's buttons: starting the engine, three pop-out menus, rain and storm, wiper,
 * headlights, seat belt, horn, indicators and music. Each switch keeps its own flag and changes
 * its sprite or objects together with it, so the flag is what the next press goes by. The bus is
 * looked up when needed through BusVehicle::active(), and objects elsewhere in the scene through
 * LevelLinks; either may be absent. Steps that take time run as routines, and the player's rain
 * and storm presses pass through pay() before their toggle runs.
 */
#include "level/cockpit/CockpitControls.h"

#include "ads/AdsController.h"
#include "content/cameras/cameraShake.h"
#include "level/cockpit/LevelLinks.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/vehicle/BusVehicle.h"

namespace bw {

// Each Menu names members of the class, not objects, so one press() serves all three menus. In
// order: the item holder, the button's image, three tweens, the open flag, and whether the delayed
// close is started before the tweens.
const CockpitControls::Menu CockpitControls::kHorn{
    &CockpitControls::HornObj,
    &CockpitControls::HornBtn,
    {&CockpitControls::_tweenAnim1, &CockpitControls::_tweenAnim2, &CockpitControls::_tweenAnim3},
    &CockpitControls::cros,
    false};
const CockpitControls::Menu CockpitControls::kMainControl{
    &CockpitControls::MainControlObj,
    &CockpitControls::MainControlbtn,
    {&CockpitControls::_MtweenAnim1, &CockpitControls::_MtweenAnim2,
     &CockpitControls::_MtweenAnim3},
    &CockpitControls::control,
    true};
const CockpitControls::Menu CockpitControls::kMusic{
    &CockpitControls::MusicObj,
    &CockpitControls::MusicBtn,
    {&CockpitControls::_MCtweenAnim1, &CockpitControls::_MCtweenAnim2,
     &CockpitControls::_MCtweenAnim3},
    &CockpitControls::CrosMusic,
    true};

namespace {

void setShown(const ObjectRef& o, bool shown) {
    if (Object* obj = o.get()) obj->setActive(shown);
}
// For the raw pointers that LevelLinks and child() hand back, which may be null.
void setShown(Object* o, bool shown) {
    if (o) o->setActive(shown);
}
void setSprite(const Ref<Image>& image, const std::string& sprite) {
    if (Image* i = image.get()) i->sprite = sprite;
}

}  // namespace

void CockpitControls::onEnable() {
    // Published once only: enabling the component again does not take Instance back from another
    // cockpit.
    if (published_) return;
    published_ = true;
    Instance = self<CockpitControls>();
}

void CockpitControls::playClick() {
    if (AudioSource* click = ClickSound.get()) click->playOneShot("click");
}

// --- engine start -------------------------------------------------------------------------

void CockpitControls::update() {
    // Until the engine is started, the active bus is told every frame whether the start button is
    // on screen. Once EngineStart sets the flag this stops, so it cannot overwrite the false set
    // there.
    if (engineStarted_) return;
    Object* button = EngineGreenBtn.get();
    BusVehicle* bus = BusVehicle::active();
    if (bus) bus->setAwaitingStart(button && button->activeInHierarchy());
}

// Starts the bus's engine with a camera shake, then lets SoundsSett bring in the controls. Without
// an active bus the shake, the engine and the click are skipped, but SoundsSett still runs.
void CockpitControls::EngineStart() {
    engineStarted_ = true;
    if (BusVehicle* bus = BusVehicle::active()) {
        setShown(LevelLinks::drivingCamera(), false);
        // The shake component sits two levels down, on the first child of the rig's first child.
        // If any link is missing there is no shake and the start goes on.
        Object* rig = rccCamera.get();
        Object* pivot = rig ? rig->child(0) : nullptr;
        Object* cam = pivot ? pivot->child(0) : nullptr;
        if (cameraShake* shake = cam ? cam->getComponent<cameraShake>() : nullptr)
            startRoutine(shake->Shake(shakeDuration, shakeMagnitude));
        bus->setEngineRunning(true);
        bus->setAwaitingStart(false);
        CamSet();
    }
    startRoutine(SoundsSett());
}

// The start button stays up for 1.5 seconds after the press, then gives way to the cockpit
// controls, the driving controls and the level's music.
Routine CockpitControls::SoundsSett() {
    co_await WaitForSeconds(1.5);
    setShown(EngineGreenBtn, false);
    setShown(Controls, true);
    // Checked after the wait, because the component may have lost its object by then.
    if (gameObject()) {
        World& w = gameObject()->world();
        setShown(LevelLinks::drivingControls(w), true);
        setShown(LevelLinks::gameplayMusic(w), true);
    }
}

// Shows the driving camera again and clicks. It is registered as an op as well as being called by
// EngineStart.
void CockpitControls::CamSet() {
    setShown(LevelLinks::drivingCamera(), true);
    playClick();
}

// --- pop-out menus -------------------------------------------------------------------------

void CockpitControls::showItems(Object* menu, bool show) {
    // Exactly the first three children are the menu's items; further children are left alone and
    // missing ones skipped.
    if (!menu) return;
    for (size_t i = 0; i < 3; ++i)
        setShown(menu->child(i), show);
}

// Opens or closes a menu by its flag. Opening is immediate: cross sprite, items shown, flag set.
// Closing clears the flag at once but plays the tweens backwards first, and closeMenu hides the
// items a second later.
void CockpitControls::press(const Menu& m) {
    Object* menu = (this->*m.object).get();
    bool& open = this->*m.flag;
    if (!open) {
        setSprite(this->*m.button, Spritecross);
        showItems(menu, true);
        open = true;
        return;
    }
    // closeMenu begins with a wait, so in either order the tweens have their second before the
    // items vanish.
    if (m.closeBeforeTweens) startRoutine(closeMenu(m));
    for (auto tween : m.tweens) {
        if (TweenAnimation* t = (this->*tween).get()) t->playBackwards();
    }
    if (!m.closeBeforeTweens) startRoutine(closeMenu(m));
    if (menu) {
        for (size_t i = 0; i < 3; ++i) {
            if (Object* item = menu->child(i)) TweenAnimation::playBackwardsAll(*item);
        }
    }
    // Cleared now and not in closeMenu, so a press during the closing second opens the menu again.
    open = false;
}

// The pending close hides the items even when the menu was opened again in its second: the
// flag then stays set and the next press closes once more.
Routine CockpitControls::closeMenu(const Menu& m) {
    // Only the reference to the menu is kept across this wait, so the Menu must outlive it. The
    // three static ones do; a local one would not.
    co_await WaitForSeconds(1.0);
    setSprite(this->*m.button, DotedSprite);
    showItems((this->*m.object).get(), false);
}

void CockpitControls::HornMainOpen() {
    press(kHorn);
}
void CockpitControls::MainControlOpen() {
    press(kMainControl);
}
void CockpitControls::MainMusic() {
    press(kMusic);
}

// Menus are numbered 0 for horn, 1 for main control and 2 for music; any other number counts as
// closed.
bool CockpitControls::menuOpen(int menu) const {
    return menu == 0 ? cros : menu == 1 ? control : menu == 2 ? CrosMusic : false;
}

// --- weather -------------------------------------------------------------------------------

void CockpitControls::pay(void (CockpitControls::*toggle)()) {
    if (Device::networkReachability() == NetworkReachability::NotReachable) {
        setShown(noInternetAvailablePanel, true);
        startRoutine(OffNoAddPanel());
        return;
    }
    // The ad may answer long after the press, so the callbacks hold a Ref and do nothing if the
    // cockpit has gone by then.
    Ref<CockpitControls> self(this);
    auto notAvailable = [self] {
        CockpitControls* c = self.get();
        if (!c || !c->gameObject()) return;
        setShown(c->noAdAvailablePanel, true);
        c->startRoutine(c->OffNoAddPanel());
    };
    // The toggle runs only from here, so the weather and its flag stay as they are unless the
    // reward is granted.
    auto reward = [self, toggle] {
        if (CockpitControls* c = self.get(); c && c->gameObject()) (c->*toggle)();
    };
    // Without the ads service (a level scene loaded on its own) there is no ad to pay with.
    if (!AdsController::Instance || AdsController::Instance->destroyed()) {
        notAvailable();
        return;
    }
    AdsController::Instance->ShowRewardedAd_Admob(reward, notAvailable);
}

Routine CockpitControls::OffNoAddPanel() {
    co_await WaitForSeconds(timeTonoAdAvailablePanel);
    setShown(noAdAvailablePanel, false);
}

// The flag flips first, because both the rain object and the switch are set from it.
void CockpitControls::toggleRain() {
    isRaining = !isRaining;
    setShown(Rain, isRaining);
    showRainSwitch();
}

// Sprite and label go opposite ways: while it rains the sprite is RainOn and the label
// RainOffLabel, so the picture gives the state and the label the next change. EnableWeather calls
// this too, to bring the switch in line with the level.
void CockpitControls::showRainSwitch() {
    setSprite(RainBtn, isRaining ? RainOn : Rainoff);
    if (Text* label = RainLabel.get()) label->setText(isRaining ? RainOffLabel : RainOnLabel);
}

// The storm's flag counts the other way round: set means the player switched it off.
void CockpitControls::toggleStorm() {
    // With the flag clear the storm counts as on, so after EnableWeather has shown it, a press
    // with isStorm false takes the other branch and hides it.
    if (isStorm) {
        setSprite(StormBtn, StormOn);
        setShown(ThunderStorm, true);
        isStorm = false;
    } else {
        setSprite(StormBtn, StormOff);
        setShown(ThunderStorm, false);
        isStorm = true;
    }
}

void CockpitControls::RainEnable() {
    pay(&CockpitControls::toggleRain);
}

void CockpitControls::EnableThurnder() {
    pay(&CockpitControls::toggleStorm);
}

// Shows storm, rain and CameraRigh without going through pay().
void CockpitControls::EnableWeather() {
    setShown(ThunderStorm, true);
    setShown(Rain, true);
    setShown(CameraRigh, true);
    // The level starts in the rain: the player's switch is on, or its first paid press would
    // switch on what is already falling and change nothing.
    isRaining = Rain.get() && Rain.get()->activeSelf();
    showRainSwitch();
}

// --- wiper, headlights, seat belt ----------------------------------------------------------

void CockpitControls::WraperControl() {
    // The wiper is looked up at each press. Flag and sprite change even when there is none, so the
    // button still answers.
    Object* wiper = gameObject() ? LevelLinks::wiper(gameObject()->world()) : nullptr;
    Animator* sweep = wiper ? wiper->getComponent<Animator>() : nullptr;
    if (EnableWrap) {
        // Only the animator is switched, not the object, so the wiper stays in view when it stops
        // sweeping.
        if (sweep) sweep->setEnabled(false);
        EnableWrap = false;
        setSprite(WrapBtn, Wrapoff);
    } else {
        if (sweep) sweep->setEnabled(true);
        EnableWrap = true;
        setSprite(WrapBtn, WrapOn);
    }
}

// Flips the lights, the button's sprite and the flag together. The flag changes even if the scene
// has no headlights object, so it tells the switch's position, not that something is lit.
void CockpitControls::headLight() {
    Object* lights = gameObject() ? LevelLinks::headlights(gameObject()->world()) : nullptr;
    if (Show) {
        setSprite(HeadBtn, HeadOff);
        Show = false;
        setShown(lights, false);
    } else {
        setSprite(HeadBtn, HeadOn);
        Show = true;
        setShown(lights, true);
    }
}

// Goes through headLight() so that button, flag and lights stay in step; asking for the state
// already set does nothing. AutoLights relies on this when dark comes on with the lights already
// on.
void CockpitControls::setHeadlights(bool on) {
    if (on != Show) headLight();
}

// Uses activeInHierarchy, so rain under a hidden parent does not count. AutoLights polls this to
// notice weather coming on, whoever switched it.
bool CockpitControls::weatherShown() const {
    for (const ObjectRef* r : {&Rain, &ThunderStorm})
        if (Object* o = r->get(); o && o->activeInHierarchy()) return true;
    return false;
}

void CockpitControls::SeatBalt() {
    // 0 becomes 1 and anything else becomes 0, so just one of ButtonUI and ButtonArrow is shown
    // afterwards.
    Seat = Seat == 0 ? 1 : 0;
    setShown(ButtonUI, Seat == 1);
    setShown(ButtonArrow, Seat == 0);
    logDebug(Seat == 1 ? "Seat Bilt on" : "Seat Bilt off");
}

// --- menu items ----------------------------------------------------------------------------

void CockpitControls::Horn(int kind) {
    AudioSource* horn = HornSound.get();
    // One clip serves all three horns, told apart by pitch alone: kind 1 plays at 0.82, kind 2 at
    // 1.25. A kind outside 0 to 2, such as 7, falls back to 1.0 rather than reading past the
    // table.
    if (!horn) return;
    static constexpr float kPitch[] = {1.0f, 0.82f, 1.25f};
    horn->pitch = kPitch[kind >= 0 && kind < 3 ? kind : 0];
    horn->clip = hornClip;
    horn->play();
}

void CockpitControls::Indicators(int side) {
    BusVehicle* bus = BusVehicle::active();
    if (!bus) return;
    // Sides 1 and 2 go through the bus's toggle; any other value switches the indicators off
    // outright.
    if (side == 1 || side == 2)
        bus->toggleIndicators(side == 1 ? IndicatorState::Left : IndicatorState::Right);
    else
        bus->setIndicators(IndicatorState::Off);
}

Object* CockpitControls::music() const {
    return gameObject() ? LevelLinks::gameplayMusic(gameObject()->world()) : nullptr;
}

void CockpitControls::PlayMusic(int track) {
    Object* music = this->music();
    // With three tracks, 0 to 2 are accepted; a negative or larger number leaves the present music
    // playing.
    if (!music || track < 0 || track >= int(musicTracks.size())) return;
    // SoundsSett shows this object only after the engine start, so it may still be hidden when a
    // track is picked.
    music->setActive(true);
    if (AudioSource* source = music->getComponent<AudioSource>()) {
        source->clip = musicTracks[size_t(track)];
        source->loop = true;
        source->play();
    }
}

// Stops the source but leaves its object active; PlayMusic sets clip and loop again before it
// plays.
void CockpitControls::StopMusic() {
    Object* music = this->music();
    if (AudioSource* source = music ? music->getComponent<AudioSource>() : nullptr) source->stop();
}

// The strings are the names that members are found by, so they must keep matching whatever refers
// to them, odd spellings included. Running state such as isRaining, isStorm, Show and the menu
// flags is not registered; Seat is the one switch state that is. The ops are the methods that can
// be called by name.
void CockpitControls::reflect(ClassBuilder<CockpitControls>& c) {
    c.field("EngineGreenBtn", &CockpitControls::EngineGreenBtn)
        .field("Controls", &CockpitControls::Controls)
        .field("rccCamera", &CockpitControls::rccCamera)
        .field("shakeDuration", &CockpitControls::shakeDuration)
        .field("shakeMagnitude", &CockpitControls::shakeMagnitude)
        .field("ClickSound", &CockpitControls::ClickSound)
        .field("Spritecross", &CockpitControls::Spritecross)
        .field("DotedSprite", &CockpitControls::DotedSprite)
        .field("HornObj", &CockpitControls::HornObj)
        .field("HornBtn", &CockpitControls::HornBtn)
        .field("_tweenAnim1", &CockpitControls::_tweenAnim1)
        .field("_tweenAnim2", &CockpitControls::_tweenAnim2)
        .field("_tweenAnim3", &CockpitControls::_tweenAnim3)
        .field("MainControlObj", &CockpitControls::MainControlObj)
        .field("MainControlbtn", &CockpitControls::MainControlbtn)
        .field("_MtweenAnim1", &CockpitControls::_MtweenAnim1)
        .field("_MtweenAnim2", &CockpitControls::_MtweenAnim2)
        .field("_MtweenAnim3", &CockpitControls::_MtweenAnim3)
        .field("MusicObj", &CockpitControls::MusicObj)
        .field("MusicBtn", &CockpitControls::MusicBtn)
        .field("_MCtweenAnim1", &CockpitControls::_MCtweenAnim1)
        .field("_MCtweenAnim2", &CockpitControls::_MCtweenAnim2)
        .field("_MCtweenAnim3", &CockpitControls::_MCtweenAnim3)
        .field("Rain", &CockpitControls::Rain)
        .field("ThunderStorm", &CockpitControls::ThunderStorm)
        .field("CameraRigh", &CockpitControls::CameraRigh)
        .field("RainBtn", &CockpitControls::RainBtn)
        .field("StormBtn", &CockpitControls::StormBtn)
        .field("RainOn", &CockpitControls::RainOn)
        .field("Rainoff", &CockpitControls::Rainoff)
        .field("StormOn", &CockpitControls::StormOn)
        .field("StormOff", &CockpitControls::StormOff)
        .field("RainLabel", &CockpitControls::RainLabel)
        .field("RainOnLabel", &CockpitControls::RainOnLabel)
        .field("RainOffLabel", &CockpitControls::RainOffLabel)
        .field("WrapBtn", &CockpitControls::WrapBtn)
        .field("WrapOn", &CockpitControls::WrapOn)
        .field("Wrapoff", &CockpitControls::Wrapoff)
        .field("HeadBtn", &CockpitControls::HeadBtn)
        .field("HeadOn", &CockpitControls::HeadOn)
        .field("HeadOff", &CockpitControls::HeadOff)
        .field("Seat", &CockpitControls::Seat)
        .field("ButtonUI", &CockpitControls::ButtonUI)
        .field("ButtonArrow", &CockpitControls::ButtonArrow)
        .field("noInternetAvailablePanel", &CockpitControls::noInternetAvailablePanel)
        .field("noAdAvailablePanel", &CockpitControls::noAdAvailablePanel)
        .field("timeTonoAdAvailablePanel", &CockpitControls::timeTonoAdAvailablePanel)
        .field("HornSound", &CockpitControls::HornSound)
        .field("hornClip", &CockpitControls::hornClip)
        .field("musicTracks", &CockpitControls::musicTracks)
        .op("EngineStart", &CockpitControls::EngineStart)
        .op("CamSet", &CockpitControls::CamSet)
        .op("HornMainOpen", &CockpitControls::HornMainOpen)
        .op("MainControlOpen", &CockpitControls::MainControlOpen)
        .op("MainMusic", &CockpitControls::MainMusic)
        .op("RainEnable", &CockpitControls::RainEnable)
        .op("EnableThurnder", &CockpitControls::EnableThurnder)
        .op("WraperControl", &CockpitControls::WraperControl)
        .op("headLight", &CockpitControls::headLight)
        .op("SeatBalt", &CockpitControls::SeatBalt)
        .op("EnableWeather", &CockpitControls::EnableWeather)
        .op("Horn", &CockpitControls::Horn)
        .op("Indicators", &CockpitControls::Indicators)
        .op("PlayMusic", &CockpitControls::PlayMusic)
        .op("StopMusic", &CockpitControls::StopMusic);
}

}  // namespace bw
