#pragma once
// The level map's stars: beside each completed mark of the map (LevelsLockManager), the best
// stars of that level's ride report ("LevelStars<N>", shell/StarKeys.h), as a row of three
// at the button's right, below its tick. A completed level with no stars yet (finished
// before the grading came in) shows none. The marks are made at run time as the button's
// child "Stars".
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

class LevelStarMarks : public Component {
  public:
    ObjectRef map;  // the object with LevelsLockManager (empty: this one)
    float fontSize = 30;
    Color color{1, 0.82f, 0.25f, 1};
    Vec2 offset{48, -24};  // from the middle of the button's right edge: below the tick

    // The stars shown for level i+1 (0: none), as last read from the store.
    int starsOf(size_t i) const { return i < stars_.size() ? stars_[i] : 0; }

    void start() override;
    void lateUpdate() override;
    static void reflect(ClassBuilder<LevelStarMarks>& c);

  private:
    Object* markFor(Object* button);
    void readStars();
    std::vector<int> stars_;
};

}  // namespace bw
