#pragma once
// The level map: which levels are locked, completed and next, from the stored count of
// unlocked levels "levels" (0 and 1: only level 1 open; n: levels 1..n open, 1..n-1 completed,
// n next). Only open level buttons can be pressed; the buttons select their level through
// MainMenuManager.BusLevelsSelection and show the loading screen (scene bindings).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class LevelsLockManager : public Component {
  public:
    std::vector<ObjectRef> LevelButton;
    std::vector<ObjectRef> Lock;
    std::vector<ObjectRef> Completed;
    std::vector<ObjectRef> Selected;
    int a = 0;

    void start() override;
    // Sets the marks from the count a. A count above the number of buttons opens them all
    // (the last one as next); a negative count is taken as 0.
    void unlock(int a);

    static void reflect(ClassBuilder<LevelsLockManager>& c);
};

}  // namespace bw
