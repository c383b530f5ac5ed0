/*
 * Runs the main menu: it decides what to open on entry, records the level picked, keeps the coin
 * display current and passes button presses on to ads, sounds, steering and links. start opens the
 * first panel and then deals with a pending launch request and a pending alert. The picked level
 * is held in leveslNo, while the coins live in the store: addCoins writes them and update reads
 * them back each time, so a purchase in the garage shows up here without any call between the two
 * classes.
 */
#include "menus/MainMenuManager.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "ads/AdsController.h"
#include "content/orbit/SmoothOrbitCam.h"
#include "menus/AlertMessage.h"
#include "menus/BusSelection.h"
#include "menus/MenuLinks.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/store/Store.h"
#include "platform/vehicle/VehicleControls.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "shell/LaunchRequest.h"
#include "shell/LevelCatalogue.h"
#include "shell/MenuAlert.h"
#include "shell/PrefKeys.h"

namespace bw {

namespace {

bool networkReachable() {
    return Device::networkReachability() != NetworkReachability::NotReachable;
}

void logEvent(const std::string& name) {
    if (auto& logger = FirebaseAnalyticsHandler::Instance) logger->LogFirebaseEvent(name);
}

void show(const ObjectRef& o, bool on) {
    if (Object* obj = o.get()) obj->setActive(on);
}

}  // namespace

void MainMenuManager::onEnable() {
    // Instance moves to whichever menu object was enabled last, so it does not keep pointing at
    // one from an earlier visit.
    if (!Instance || Instance.get() != this) Instance = self<MainMenuManager>();
}

void MainMenuManager::start() {
    // A ProfilePref of 0 opens the profile panel instead of the main menu. The flag is written at
    // once, so the next start goes straight to the menu even if the player leaves the panel
    // unfinished.
    if (store().getInt(PrefKeys::ProfilePref) == 0) {
        store().setInt(PrefKeys::ProfilePref, 1);
        show(profile, true);
    } else {
        show(mainMenu, true);
    }
    show(PlayerBusArea, true);
    Instance = self<MainMenuManager>();
    if (networkReachable()) logEvent("MainMenu");
    if (auto& ads = AdsController::Instance) {
        // Banner 2 is the one ShowRec and HideRec switch later; it starts hidden.
        ads->ShowBannerAd_Admob(0);
        ads->ShowBannerAd_Admob(1);
        ads->HideBannerAd_Admob(2);
        ads->HideBannerAd_Admob(3);
    }
    consumeLaunchRequest();
    showMenuAlert();
}

// A level that could not be played comes back here with its reason.
void MainMenuManager::showMenuAlert() {
    auto alert = takeMenuAlert();
    if (!alert) return;
    // Instance can still point to a dialog that has been destroyed, hence the second test. Without
    // a usable dialog the reason at least reaches the log.
    if (auto& dialog = AlertMessage::Instance; dialog && !dialog->destroyed()) {
        dialog->ShowAlert_Ok(alert->title, alert->message);
    } else {
        logError("menu: " + alert->title + ": " + alert->message);
    }
}

void MainMenuManager::consumeLaunchRequest() {
    LaunchRequest& request = launchRequest();
    if (!request.level) return;
    // Both values are copied out before the reset below, because request refers to the shared
    // object and would be empty afterwards.
    int level = *request.level;
    std::optional<int> bus = request.bus;
    // Once: coming back to the menu later is an ordinary visit (a --level-file stays the
    // level it was given as).
    request.level.reset();
    request.bus.reset();
    // A bus outside 0..3 cancels only the bus part of the request; the level is still started.
    if (bus && (*bus < 0 || *bus > 3)) {
        logError("menu: launch request: no bus " + std::to_string(*bus) +
                 "; the garage's bus stays");
        bus.reset();
    }
    if (bus) {
        auto garage = BusSelection::instance;
        // BusSelection::instance is never cleared, so it may belong to a scene that is gone, or be
        // null if no garage has woken yet. In either case the current world is searched for one.
        if (!garage || garage->destroyed()) {
            if (auto* found = gameObject()->world().findComponent<BusSelection>())
                garage = found->self<BusSelection>();
        }
        if (garage) {
            // SelectCar redraws the label and buttons for the new index. Nothing is written to
            // PrefKeys::Car, so the player's stored choice remains for later visits.
            garage->currentCar = *bus;
            garage->SelectCar();
        }
    }
    // A level the catalogue does not have leaves leveslNo unchanged, so the log line below reports
    // the level actually selected, which may differ from the one requested.
    BusLevelsSelection("level" + std::to_string(level));
    logInfo("menu: launch request: level " + std::to_string(leveslNo) + ", bus " +
            (bus ? std::to_string(*bus) : std::string("as shown")));
    if (Object* loading = levelLoading.get()) {
        loading->setActive(true);
    } else {
        logError(
            "menu: MainMenuManager.levelLoading is not set; the level scene is loaded at once");
        gameObject()->world().loadScene(2);
    }
}

// A negative stored balance counts as 0, and addCoins builds on that: -50 in the store plus 1000
// gives 1000.
int MainMenuManager::displayedCoins() {
    return std::max(0, store().getInt(PrefKeys::Coin));
}

void MainMenuManager::addCoins(int amount) {
    // The sum is made in 64 bits so that it cannot overflow before the clamp: 2147483000 + 2000 is
    // stored as 2147483647. A negative amount larger than the balance ends at 0.
    int64_t total = int64_t(displayedCoins()) + amount;
    total = std::clamp<int64_t>(total, 0, std::numeric_limits<int32_t>::max());
    store().setInt(PrefKeys::Coin, int32_t(total));
}

void MainMenuManager::update() {
    std::string text = std::to_string(displayedCoins()) + "$";
    // Only the first two entries of totalCoins are filled; further ones set in the scene keep
    // their own text.
    for (size_t i = 0; i < totalCoins.size() && i < 2; ++i) {
        if (Text* t = totalCoins[i].get()) t->setText(text);
    }
}

void MainMenuManager::BusLevelsSelection(const std::string& level) {
    size_t first = level.find_first_not_of(" \t\r\n\f\v");
    // Text that is empty or all white space ends here, so first and last are valid positions
    // below. " Level3 " is trimmed and lowercased to "level3".
    if (first == std::string::npos) return;
    size_t last = level.find_last_not_of(" \t\r\n\f\v");
    std::string s = level.substr(first, last - first + 1);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // The level texts are the catalogue's: "level1" to "levelN".
    if (!gameObject()) return;
    const int count = levelCatalogue(gameObject()->world().assetsDir()).count();
    // The whole text has to match, so "level1" is not taken for "level10", and "level03" matches
    // nothing. Without a match the earlier selection stays.
    for (int n = 1; n <= count; ++n) {
        if (s == "level" + std::to_string(n)) {
            leveslNo = n;
            return;
        }
    }
}

void MainMenuManager::Mode1FireBase() {
    // The mode is set even when there is no logger, so it does not depend on analytics being
    // available.
    mode = 1;
    if (auto& logger = FirebaseAnalyticsHandler::Instance)
        logger->LogFirebaseEvent("Mode: ", std::to_string(mode), "");
}

void MainMenuManager::PlayFireBase() {
    if (networkReachable()) logEvent("Garage");
}

void MainMenuManager::Play() {
    if (auto& cam = SmoothOrbitCam::Instance) cam->EnableOrbiting = false;
}

void MainMenuManager::OnCoinsRewardedADButton() {
    rewardedCoins(kCoinsReward);
}

void MainMenuManager::OnCoinsRewardedADButtonDouble() {
    rewardedCoins(kCoinsRewardDouble);
}

// Offline, the player sees the no-internet panel and no ad is requested. Online, the ad controller
// gets two callbacks: one adds the coins, the other shows the no-ad panel. Both panels are closed
// again through oofpanel.
void MainMenuManager::rewardedCoins(int amount) {
    if (!networkReachable()) {
        show(noInternetAvailablePanel, true);
        oofpanel();
        return;
    }
    auto& ads = AdsController::Instance;
    if (!ads) return;
    // The callbacks may run after the menu is gone; they hold the controller, not the scene.
    std::weak_ptr<MainMenuManager> self = this->self<MainMenuManager>();
    // addCoins is static and works on the store alone, so the reward is paid even if this menu no
    // longer exists.
    ads->ShowRewardedAd_Admob([amount] { addCoins(amount); },
                              [self] {
                                  // The weak pointer does not keep the menu alive. lock covers a
                                  // freed object, and destroyed() covers one that is still
                                  // referenced but already removed from its scene.
                                  auto menu = self.lock();
                                  if (!menu || menu->destroyed()) return;
                                  show(menu->noAdAvailablePanel, true);
                                  menu->oofpanel();
                              });
}

void MainMenuManager::oofpanel() {
    startRoutine(OffNoAddPanel());
}

// Hides both panels whichever was opened, so rewardedCoins can use the same routine for the
// offline and the no-ad case.
Routine MainMenuManager::OffNoAddPanel() {
    co_await WaitForSeconds(1.5);
    show(noAdAvailablePanel, false);
    show(noInternetAvailablePanel, false);
}

// Calling this directly only yields a Routine, so reflect registers it through a lambda that hands
// it to startRoutine.
Routine MainMenuManager::popUpAds() {
    show(PopUpAds, true);
    co_await WaitForSeconds(3.0);
    show(PopUpAds, false);
}

void MainMenuManager::K1() {
    addCoins(1000);
}

void MainMenuManager::ShowInterstitialAd() {
    if (auto& ads = AdsController::Instance) ads->ShowInterstitialAd_Loading_Admob();
}

void MainMenuManager::ShowRec() {
    if (auto& ads = AdsController::Instance) ads->ShowBannerAd_Admob(2);
}

void MainMenuManager::HideRec() {
    if (auto& ads = AdsController::Instance) ads->HideBannerAd_Admob(2);
}

void MainMenuManager::SteeringWheel() {
    VehicleControls::setScheme(ControlScheme::SteeringWheel);
}

void MainMenuManager::TouchScreen() {
    VehicleControls::setScheme(ControlScheme::TouchButtons);
}

void MainMenuManager::playPannelSound() {
    if (AudioSource* s = shortPannl.get()) s->play();
}

void MainMenuManager::PlayTrain() {
    if (AudioSource* s = TrainSound.get()) s->play();
}

void MainMenuManager::MoreGame() {
    openMenuLink(menuLinks().moreGames, "MoreGame");
}

void MainMenuManager::RateUS() {
    openMenuLink(menuLinks().rateUs, "RateUS");
}

void MainMenuManager::GameLink() {
    openMenuLink(menuLinks().gameLink, "GameLink");
}

void MainMenuManager::Privacy() {
    openMenuLink(menuLinks().privacy, "Privacy");
}

// The strings are the names under which fields and operations are looked up. LevelMapButtons
// compares bindings with "BusLevelsSelection", for one, so a renamed method should keep its string
// unless those users change with it.
void MainMenuManager::reflect(ClassBuilder<MainMenuManager>& c) {
    c.field("leveslNo", &MainMenuManager::leveslNo)
        .field("profile", &MainMenuManager::profile)
        .field("mainMenu", &MainMenuManager::mainMenu)
        .field("PlayerBusArea", &MainMenuManager::PlayerBusArea)
        .field("totalCoins", &MainMenuManager::totalCoins)
        .field("shortPannl", &MainMenuManager::shortPannl)
        .field("TrainSound", &MainMenuManager::TrainSound)
        .field("noInternetAvailablePanel", &MainMenuManager::noInternetAvailablePanel)
        .field("noAdAvailablePanel", &MainMenuManager::noAdAvailablePanel)
        .field("PopUpAds", &MainMenuManager::PopUpAds)
        .field("levelLoading", &MainMenuManager::levelLoading)
        .op("BusLevelsSelection", &MainMenuManager::BusLevelsSelection)
        .op("Mode1FireBase", &MainMenuManager::Mode1FireBase)
        .op("PlayFireBase", &MainMenuManager::PlayFireBase)
        .op("Play", &MainMenuManager::Play)
        .op("OnCoinsRewardedADButton", &MainMenuManager::OnCoinsRewardedADButton)
        .op("OnCoinsRewardedADButtonDouble", &MainMenuManager::OnCoinsRewardedADButtonDouble)
        .op("oofpanel", &MainMenuManager::oofpanel)
        .op("ShowInterstitialAd", &MainMenuManager::ShowInterstitialAd)
        .op("ShowRec", &MainMenuManager::ShowRec)
        .op("HideRec", &MainMenuManager::HideRec)
        .op("SteeringWheel", &MainMenuManager::SteeringWheel)
        .op("TouchScreen", &MainMenuManager::TouchScreen)
        .op("playPannelSound", &MainMenuManager::playPannelSound)
        .op("PlayTrain", &MainMenuManager::PlayTrain)
        .op("MoreGame", &MainMenuManager::MoreGame)
        .op("RateUS", &MainMenuManager::RateUS)
        .op("GameLink", &MainMenuManager::GameLink)
        .op("Privacy", &MainMenuManager::Privacy)
        .op("ShowRectangle", &MainMenuManager::ShowRectangle)
        .op("HideRectangle", &MainMenuManager::HideRectangle)
        // Private in the game's description; reachable by name for testers' scripts.
        .op("K1", &MainMenuManager::K1)
        .op("popUpAds", ArgKind::None,
            [](MainMenuManager& m, const OpArg&) { m.startRoutine(m.popUpAds()); });
}

}  // namespace bw
