#pragma once
// The level scene's controller: the level's end states (complete, fail), pause, resume,
// restart, home and next, the on-screen control mode, the complete panel's offer of 1000 more
// coins for a rewarded ad, the no-ad notices, the refuel buttons of the fuel episode and the
// skip buttons of the stops. Every other level component reaches it through `Instance`.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

class GameManager : public Component {
  public:
    static inline std::shared_ptr<GameManager> Instance;

    // Panels and texts (scene-set).
    ObjectRef CompletePanel;  // child 0: the first view; child 1: the view 4 s later
    ObjectRef PausePanel;
    ObjectRef failPanel;
    ObjectRef BackToMainMenu;  // carries the loading screen to the main menu
    Ref<Text> LevelNumber;
    ObjectRef SkipBtn, SkipBtn1;
    ObjectRef Controls;
    ObjectRef Rain, ThunderStorm;
    Ref<AudioSource> ClickSound;
    ObjectRef noInternetAvailablePanel, noAdAvailablePanel, AdsNotPopUp;
    // Switched by the stops and the fuel episode.
    ObjectRef Fillbar;  // child 0: the gauge image and its fill animator; child 1: the alert
    ObjectRef Fade;
    ObjectRef DropSkipBtn;
    ObjectRef GPMusic, FinishMusic, TypingSOund;
    ObjectRef LevelInstrution;
    ObjectRef NoThanks1, NoThanks2;

    GameManager();

    // Level ends.
    void LevelComplete();
    void LevelFail();
    // Buttons.
    void Next();
    void HOMEbutton();
    void RESUMEbutton();
    void RESTARTbutton();
    void PAUSEbutton();
    void Touch();
    void Tilt();
    void ChangeControl();
    void WatchAddComplete2XReward();
    void CallAdd();
    void popUpNotAdsAvailble();
    void oofpanel();
    // The stops' skip buttons.
    void SkipPick();
    void SkipDrop();
    // The fuel episode (GameManagerFuel.cpp).
    void UseCoinsToRefuel();
    void WatchAddToRefuel();
    void Refilfree();
    void Callme();
    // Starts the gauge's hide routine; `armWatch` false leaves the full-gauge watch off.
    void startFillbarOff(bool armWatch);

    bool failed() const { return fail; }
    bool finished() const { return finishes; }
    // The coins this run of the level has paid into "Coin": the completion's, and the complete
    // panel's rewarded ad's (the complete panel's coin label reads it).
    int coinsPaid() const { return coinsPaid_; }
    bool paused() const;

    void awake() override;
    void onEnable() override;
    void onDestroy() override;
    static void reflect(ClassBuilder<GameManager>& c);

  private:
    Routine waitComplete();
    Routine AddsNotWait();
    Routine OffNoAddPanel();
    Routine CallForFillbarOff(bool armWatch);
    void playClick();
    void hideWeatherAndBusAudio();
    void runRefuelSteps();
    void setCompleteView(int child, bool shown);

    float timeTonoAdAvailablePanel = 1.2f;
    bool fail = false;
    bool finishes = false;
    int coinsPaid_ = 0;
    bool firstEnableDone_ = false;
    // The weather the player had when pausing: resuming brings back that and no more (turning
    // both on would start a storm nobody paid for).
    bool rainBeforePause_ = false, stormBeforePause_ = false;
};

// Small helpers shared by the level components.
void setShown(const ObjectRef& object, bool shown);
void setShown(Object* object, bool shown);
bool networkReachable();
void logAnalytics(const std::string& event);
void logAnalytics(const std::string& event, const std::string& name, const std::string& value);

}  // namespace bw
