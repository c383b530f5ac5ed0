#pragma once
// The main menu's controller: first-run profile panel or main panel, the coin displays, the
// rewarded-coin buttons, the mode button, the control-scheme choice, the link buttons and the
// menu's ad placements; it records the level picked on the map in `leveslNo`.
//
// The level scene reads the level picked here through `Instance` after the menu scene is
// gone, so `Instance` is never cleared; `mode` is static and lives for the whole run.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

class MainMenuManager : public Component {
  public:
    static inline std::shared_ptr<MainMenuManager> Instance;
    static inline int mode = 0;

    int leveslNo = 1;
    ObjectRef profile;
    ObjectRef mainMenu;
    ObjectRef PlayerBusArea;
    std::vector<Ref<Text>> totalCoins;
    Ref<AudioSource> shortPannl;
    Ref<AudioSource> TrainSound;
    ObjectRef noInternetAvailablePanel;
    ObjectRef noAdAvailablePanel;
    ObjectRef PopUpAds;
    // The loading screen that takes the player to the level scene; shown when the command
    // line asked for a level (the level map's buttons show it themselves).
    ObjectRef levelLoading;

    static constexpr int kCoinsReward = 1200;
    static constexpr int kCoinsRewardDouble = 2400;

    void onEnable() override;
    void start() override;
    void update() override;  // the coin displays

    // Button operations.
    void BusLevelsSelection(const std::string& level);
    void Mode1FireBase();
    void PlayFireBase();
    void Play();
    void OnCoinsRewardedADButton();
    void OnCoinsRewardedADButtonDouble();
    void oofpanel();
    void ShowInterstitialAd();
    void ShowRec();
    void HideRec();
    void SteeringWheel();
    void TouchScreen();
    void playPannelSound();
    void PlayTrain();
    void MoreGame();
    void RateUS();
    void GameLink();
    void Privacy();

    // Hooks the stops call around the boarding; they do nothing.
    void ShowRectangle() {}
    void HideRectangle() {}

    // The stored coin balance as the displays show it: a damaged negative value reads 0.
    static int displayedCoins();
    // Adds to the stored balance, never past the largest balance the store can hold.
    static void addCoins(int amount);

    static void reflect(ClassBuilder<MainMenuManager>& c);

  private:
    void rewardedCoins(int amount);
    Routine OffNoAddPanel();
    Routine popUpAds();
    void K1();
    void consumeLaunchRequest();
};

}  // namespace bw
