#pragma once
// The level scene's opening sequencer. A level whose file has an intro (levels 1 to 5) plays
// it for its fixed length (one scene object per level in StartScene, made from the level
// files when the scene sets none) and the player may skip it; every other level of the
// catalogue (6 to 10 and later) gets a short hand-over. Both end with the player's bus shown,
// the driving camera on, the instruction panel for eight seconds and then the start button.
#include <memory>
#include <vector>

#include "content/levels/LevelFile.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace bw {

class CutScenesController : public Component {
  public:
    static inline std::shared_ptr<CutScenesController> Instance;

    std::vector<ObjectRef> StartScene;  // the intro of level L in entry L-1
    std::vector<ObjectRef> Players;     // the bus models, by garage bus number 0..3
    ObjectRef RccCamera;                // the object that carries the driving camera
    ObjectRef Instruction1;
    ObjectRef Instruction2;  // shown and hidden only by the passenger stops
    ObjectRef skip;

    // Intro lengths of levels 1 to 5, seconds, as their level files give them.
    static constexpr float kIntroLength[5] = {34.0f, 28.0f, 34.8f, 29.0f, 31.0f};
    static int level();  // the level being played (the menu's, else the command line's, else 1)
    static int currentCar();  // the bus in use (the garage's, else the command line's, else 0)

    void CutsceneCall();
    void XcallMe();
    void SkipButton();
    void SkipCutScene();
    void PlayersActive();
    void PlayersDeActive();
    void CallCutsce();
    void Callme();
    void CallSkip();

    void onEnable() override;
    static void reflect(ClassBuilder<CutScenesController>& c);

  private:
    Routine CutsceneRoutine();
    Routine LateLevelRoutine();
    Routine SkipRoutine();
    void switchToDriving(int level);
    void closing();
    void hideLevelInstruction();
    Object* intro(int level) const;
    void makeIntros();
    std::shared_ptr<const levels::LevelSpec> levelSpec(int level) const;
    const levels::IntroSpec* introSpec(int level) const;
    bool isIntroLevel(int level) const;
    bool isLateLevel(int level) const;

    RoutineHandle cutscene_;
    // Level 3's instruction as the intro showed it: the intro ends by hiding that same panel,
    // even if the level controller that names it was published while the intro played.
    ObjectRef levelInstruction_;
    bool published_ = false;
};

}  // namespace bw
