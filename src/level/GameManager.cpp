/*
 * Runs the course of one level: prepares it, ends it as complete or failed, and answers the panel
 * buttons. awake() publishes the instance and shows the level number; the first onEnable() then
 * resets the stored and visible state. LevelComplete() and LevelFail() each take effect once,
 * guarded by their own flag, and a routine moves the complete panel from its first view to its
 * second. Next() changes the played level before loading a scene, since awake() reads it there.
 * Coins go both to the stored balance and to coinsPaid_, which CoinsPaidText displays.
 */
#include "level/GameManager.h"

#include <algorithm>
#include <string>

#include "ads/AdsController.h"
#include "level/DoorController.h"
#include "level/LevelSelection.h"
#include "level/PlayerScript.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Store.h"
#include "platform/vehicle/VehicleControls.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "shell/LevelCatalogue.h"
#include "shell/PrefKeys.h"
#include "shell/RouteKeys.h"

namespace bw {

namespace {

constexpr int kLastLevelOfTheNextChain = 5;  // the next button of level 5 and later goes home
// Paid by LevelComplete() and again by CallAdd(), so a run with the rewarded ad brings 2000.
constexpr int kLevelReward = 1000;

void hideBanner(int slot) {
    if (auto& ads = AdsController::Instance) ads->HideBannerAd_Admob(slot);
}

// Forces do not move a kinematic body, so a pause holds the bus this way and leaves the time scale
// alone.
void setBusKinematic(bool kinematic) {
    if (auto& bus = PlayerScript::Instance) {
        if (Rigidbody* rb = bus->getComponent<Rigidbody>()) rb->setIsKinematic(kinematic);
    }
}

// Without a bus this is an empty reference, which setShown() ignores.
ObjectRef busAudio() {
    return PlayerScript::Instance ? PlayerScript::Instance->Audio : ObjectRef();
}

}  // namespace

// Null is accepted, so callers can pass references that were not filled in without checking them
// first.
void setShown(Object* object, bool shown) {
    if (object) object->setActive(shown);
}

void setShown(const ObjectRef& object, bool shown) {
    setShown(object.get(), shown);
}

bool networkReachable() {
    return Device::networkReachability() != NetworkReachability::NotReachable;
}

void logAnalytics(const std::string& event) {
    if (auto& a = FirebaseAnalyticsHandler::Instance) a->LogFirebaseEvent(event);
}

void logAnalytics(const std::string& event, const std::string& name, const std::string& value) {
    if (auto& a = FirebaseAnalyticsHandler::Instance) a->LogFirebaseEvent(event, name, value);
}

GameManager::GameManager() = default;

void GameManager::awake() {
    Instance = self<GameManager>();
    // Must come before playedLevel() is read for the label.
    ensureLevelSelection();
    if (Text* t = LevelNumber.get()) t->setText(std::to_string(playedLevel()));
}

void GameManager::onEnable() {
    // Enabling the object again in mid-level must not reset Check, the control scheme or the rain.
    if (firstEnableDone_) return;
    firstEnableDone_ = true;
    hideBanner(1);
    hideBanner(2);
    // While this is 0, opening the doors does not start a boarding.
    store().setInt(PrefKeys::Check, 0);
    Touch();
    setShown(Rain, false);
}

void GameManager::onDestroy() {
    // The record stays readable through Instance; its routines are stopped by the engine.
}

// The panel itself is the pause state; there is no separate flag to keep in step with it.
bool GameManager::paused() const {
    Object* p = PausePanel.get();
    return p && p->activeInHierarchy();
}

void GameManager::playClick() {
    if (AudioSource* a = ClickSound.get()) a->play();
}

// Shared by pause, failure and the second complete view. Of these only a pause is undone, by
// RESUMEbutton().
void GameManager::hideWeatherAndBusAudio() {
    setShown(Rain, false);
    setShown(ThunderStorm, false);
    setShown(busAudio(), false);
}

// Picks a view by its child index in CompletePanel: 0 is shown at once on completion, 1 replaces
// it four seconds later.
void GameManager::setCompleteView(int child, bool shown) {
    if (Object* panel = CompletePanel.get()) setShown(panel->child(size_t(child)), shown);
}

// --- level ends ------------------------------------------------------------------------------

void GameManager::LevelComplete() {
    if (!gameObject()) return;  // the scene has gone; the record pays nothing
    const int level = playedLevel();
    logAnalytics("Level Complete: ", std::to_string(level), std::to_string(playedMode()));
    // Later calls stop here, so the reward, the unlock and the panel happen once per run.
    if (finishes) return;
    setShown(SkipBtn, false);
    setShown(SkipBtn1, false);
    // The final stop's skip too: left up, it would stand over the complete panel.
    setShown(DropSkipBtn, false);
    Time::setTimeScale(1.0f);
    Store& s = store();
    s.setInt(PrefKeys::Coin, s.getInt(PrefKeys::Coin) + kLevelReward);
    coinsPaid_ += kLevelReward;
    finishes = true;
    // "levels" counts the unlocked levels, at most the catalogue's count, so a completed last
    // level (reachable from the command line whatever is unlocked) never opens one more. A
    // maker's --level-file level is played, not counted.
    const LevelCatalogue& catalogue = levelCatalogue(gameObject()->world().assetsDir());
    const CatalogueEntry* entry = catalogue.level(level);
    const int lastLevel = catalogue.shippedCount();
    const int unlocked = s.getInt(PrefKeys::Levels);
    // With 10 shipped levels, finishing level 3 with 3 unlocked stores 4. Replaying level 2 with 5
    // unlocked changes nothing, as 5 < 3 is false. Finishing level 10 with 10 unlocked fails the
    // second test, 10 <= 9.
    if ((!entry || !entry->fromCommandLine) && unlocked < level + 1 && unlocked <= lastLevel - 1) {
        s.setInt(PrefKeys::Levels, std::min(level + 1, lastLevel));
    }
    // "levels" cannot go past the last level, so the map learns of its completion here.
    if ((!entry || !entry->fromCommandLine) && level == lastLevel)
        s.setInt(PrefKeys::RouteComplete, 1);
    setShown(CompletePanel, true);
    setCompleteView(0, true);
    startRoutine(waitComplete());
}

Routine GameManager::waitComplete() {
    co_await WaitForSeconds(4);
    setCompleteView(0, false);
    setCompleteView(1, true);
    hideWeatherAndBusAudio();
}

void GameManager::LevelFail() {
    if (!gameObject()) return;
    logAnalytics("Level Failed: ", std::to_string(playedLevel()), std::to_string(playedMode()));
    Time::setTimeScale(1.0f);
    // A repeated call still restores the time scale but does not show the panel again.
    if (fail) return;
    fail = true;
    setShown(failPanel, true);
    hideWeatherAndBusAudio();
}

// --- buttons -------------------------------------------------------------------------------

void GameManager::PAUSEbutton() {
    playClick();
    // Read before the panel is shown, because paused() is true from then on.
    const bool alreadyPaused = paused();
    setShown(PausePanel, true);
    // The weather is recorded only on the first press. On a second one it is already hidden, so
    // recording it again would store false twice and resuming would leave rain and storm off.
    if (!alreadyPaused) {
        rainBeforePause_ = Rain.get() && Rain.get()->activeSelf();
        stormBeforePause_ = ThunderStorm.get() && ThunderStorm.get()->activeSelf();
    }
    // Must follow the recording above, since it switches off the very objects whose state was
    // read.
    hideWeatherAndBusAudio();
    setBusKinematic(true);
    if (networkReachable()) logAnalytics("Pause");
}

void GameManager::RESUMEbutton() {
    playClick();
    setShown(PausePanel, false);
    // Only weather that was on before the pause comes back, while the bus audio is switched on
    // regardless.
    setShown(Rain, rainBeforePause_);
    setShown(ThunderStorm, stormBeforePause_);
    setShown(busAudio(), true);
    setBusKinematic(false);
    hideBanner(1);
    hideBanner(2);
    setCompleteView(0, false);
    if (networkReachable()) logAnalytics("Resume");
}

void GameManager::RESTARTbutton() {
    playClick();
    // The played level is left as it is, so the same number is played again.
    gameObject()->world().loadScene(2);
    hideBanner(2);
    hideBanner(1);
    setCompleteView(0, false);
}

void GameManager::HOMEbutton() {
    playClick();
    // Only opens this object; no scene is loaded here.
    setShown(BackToMainMenu, true);
    hideBanner(2);
    setCompleteView(0, false);
    if (networkReachable()) logAnalytics("HOME");
}

void GameManager::Next() {
    playClick();
    Time::setTimeScale(1.0f);
    World& w = gameObject()->world();
    const int level = playedLevel();
    // From level 4 the button goes on to level 5; from level 5 it loads scene 1 and the played
    // level stays 5.
    if (level < kLastLevelOfTheNextChain) {
        setPlayedLevel(level + 1);
        Scene* scene = w.activeScene();
        // Reloads the current scene for the next level, or scene 2 when there is no active scene
        // or its build index is negative.
        w.loadScene(scene && scene->buildIndex() >= 0 ? scene->buildIndex() : 2);
        hideBanner(2);
        hideBanner(1);
    } else {
        w.loadScene(1);
        hideBanner(2);
    }
    setCompleteView(0, false);
}

void GameManager::Touch() {
    playClick();
    VehicleControls::setScheme(ControlScheme::TouchButtons);
}

void GameManager::Tilt() {
    playClick();
    VehicleControls::setScheme(ControlScheme::Tilt);
}

void GameManager::ChangeControl() {
    playClick();
    VehicleControls::setScheme(ControlScheme::SteeringWheel);
}

void GameManager::WatchAddComplete2XReward() {
    // The ad answers later, perhaps after this manager has gone, so the callbacks hold it weakly
    // and then do nothing.
    std::weak_ptr<GameManager> weak = self<GameManager>();
    auto reward = [weak] {
        if (auto gm = weak.lock()) gm->CallAdd();
    };
    auto notAvailable = [weak] {
        if (auto gm = weak.lock()) gm->popUpNotAdsAvailble();
    };
    if (auto& ads = AdsController::Instance) {
        ads->ShowRewardedAd_Admob(reward, notAvailable);
    } else {
        // Having no ads controller is handled like having no ad: the player sees the same pop-up.
        notAvailable();
    }
}

void GameManager::CallAdd() {
    // The record can outlive its scene through Instance, so a live pointer alone is not enough to
    // pay the reward.
    if (!gameObject()) return;
    logDebug("Add Called");
    Store& s = store();
    s.setInt(PrefKeys::Coin, s.getInt(PrefKeys::Coin) + kLevelReward);
    // After a completed level this goes from 1000 to 2000, and CoinsPaidText picks up the new
    // total on its next update.
    coinsPaid_ += kLevelReward;
    setShown(Controls, true);
}

void GameManager::popUpNotAdsAvailble() {
    startRoutine(AddsNotWait());
}

void GameManager::oofpanel() {
    startRoutine(OffNoAddPanel());
}

Routine GameManager::AddsNotWait() {
    setShown(AdsNotPopUp, true);
    co_await WaitForSeconds(3);
    setShown(AdsNotPopUp, false);
}

// Only hides its panel after the configured delay; unlike AddsNotWait() it does not show it first.
Routine GameManager::OffNoAddPanel() {
    co_await WaitForSeconds(timeTonoAdAvailablePanel);
    setShown(noAdAvailablePanel, false);
}

// --- the stops' skip buttons -------------------------------------------------------------

void GameManager::SkipPick() {
    if (auto& bus = PlayerScript::Instance) bus->PickSkip();
    // Closing goes through the door button's own handler, so the door brake is released along with
    // the animation. SkipDrop() leaves the doors to the bus script.
    if (auto& doors = DoorController::Instance) doors->TabToCloseDoor();
}

void GameManager::SkipDrop() {
    if (auto& bus = PlayerScript::Instance) bus->DropSkip();
}

// Registers members under fixed strings, so renaming a member in C++ does not change the name it
// is registered by.
void GameManager::reflect(ClassBuilder<GameManager>& c) {
    c.field("CompletePanel", &GameManager::CompletePanel)
        .field("PausePanel", &GameManager::PausePanel)
        .field("failPanel", &GameManager::failPanel)
        .field("BackToMainMenu", &GameManager::BackToMainMenu)
        .field("LevelNumber", &GameManager::LevelNumber)
        .field("SkipBtn", &GameManager::SkipBtn)
        .field("SkipBtn1", &GameManager::SkipBtn1)
        .link("Controls", &GameManager::Controls)
        .field("Rain", &GameManager::Rain)
        .field("ThunderStorm", &GameManager::ThunderStorm)
        .field("ClickSound", &GameManager::ClickSound)
        .field("noInternetAvailablePanel", &GameManager::noInternetAvailablePanel)
        .field("noAdAvailablePanel", &GameManager::noAdAvailablePanel)
        .field("AdsNotPopUp", &GameManager::AdsNotPopUp)
        .field("timeTonoAdAvailablePanel", &GameManager::timeTonoAdAvailablePanel)
        .field("Fillbar", &GameManager::Fillbar)
        .field("Fade", &GameManager::Fade)
        .field("DropSkipBtn", &GameManager::DropSkipBtn)
        .link("GPMusic", &GameManager::GPMusic)
        .field("FinishMusic", &GameManager::FinishMusic)
        .link("TypingSOund", &GameManager::TypingSOund)
        .link("LevelInstrution", &GameManager::LevelInstrution)
        .field("NoThanks1", &GameManager::NoThanks1)
        .field("NoThanks2", &GameManager::NoThanks2)
        .op("LevelComplete", &GameManager::LevelComplete)
        .op("LevelFail", &GameManager::LevelFail)
        .op("Next", &GameManager::Next)
        .op("HOMEbutton", &GameManager::HOMEbutton)
        .op("RESUMEbutton", &GameManager::RESUMEbutton)
        .op("RESTARTbutton", &GameManager::RESTARTbutton)
        .op("PAUSEbutton", &GameManager::PAUSEbutton)
        .op("Touch", &GameManager::Touch)
        .op("Tilt", &GameManager::Tilt)
        .op("ChangeControl", &GameManager::ChangeControl)
        .op("WatchAddComplete2XReward", &GameManager::WatchAddComplete2XReward)
        .op("CallAdd", &GameManager::CallAdd)
        .op("popUpNotAdsAvailble", &GameManager::popUpNotAdsAvailble)
        .op("oofpanel", &GameManager::oofpanel)
        .op("SkipPick", &GameManager::SkipPick)
        .op("SkipDrop", &GameManager::SkipDrop)
        .op("UseCoinsToRefuel", &GameManager::UseCoinsToRefuel)
        .op("WatchAddToRefuel", &GameManager::WatchAddToRefuel)
        .op("Refilfree", &GameManager::Refilfree)
        .op("Callme", &GameManager::Callme);
}

}  // namespace bw
