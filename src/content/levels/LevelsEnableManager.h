#pragma once
// The level set-up of the level scene: shows the selected level's content root (level from
// MainMenuManager::Instance->leveslNo, 1 when there is none), hides the other nine and puts
// the active bus at the level's start pose. A level whose file was refused takes the game
// back to the main menu with the file's message waiting for the menu's alert dialog.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace bw {

struct StartPose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    static void reflect(RecordBuilder<StartPose>& r) {
        r.field("position", &StartPose::position).field("rotation", &StartPose::rotation);
    }
};

class LevelsEnableManager : public Component {
  public:
    static inline std::shared_ptr<LevelsEnableManager> Instance;

    std::vector<ObjectRef> levels;     // content root of level i+1 in entry i
    std::vector<StartPose> PlayerPos;  // start pose of level i+1; empty: each root's Start
    int menuBuildIndex = 1;            // where a refused level file sends the game
    // Makes `levels` from the level catalogue: a root Levels/LevelN per entry, of which only
    // the level to be played is built (from its own file).
    bool catalogue = false;

    void awake() override;
    void selectLevel();
    int selectedLevel() const { return selected_; }  // 0 before selectLevel
    // Builds the played level again from its file (saved by a level maker) and puts the bus
    // back at its start; a failure, and the level left as it was, when the file is refused.
    [[nodiscard]] Status rebuildLevel();

    static void reflect(ClassBuilder<LevelsEnableManager>& c);

  private:
    bool levelFailed(Object& root);
    void makeRoots();
    Object* makeRoot(int number, bool build);
    void placeBus(Object& root, int level);
    int selected_ = 0;
};

}  // namespace bw
