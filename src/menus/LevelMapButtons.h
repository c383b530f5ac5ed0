#pragma once
// The level map's buttons, made from the level catalogue: one copy of `buttonTemplate` per
// level (Canvas/LevelMap/Levels/LevelN, with its Number, Title, Lock, Completed, Selected and
// an empty Marks row that other parts may add a mark to), laid out `slots.size()` to a page
// at the slots, with previous/next page buttons once there are more levels than slots. It
// hands the buttons and their marks to the map's LevelsLockManager before that one starts.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

class LevelsLockManager;

class LevelMapButtons : public Component {
  public:
    ObjectRef buttonTemplate;      // a hidden button with the children above
    std::vector<Vec2> slots;       // anchored positions of the buttons of one page
    std::vector<ObjectRef> paths;  // the street drawn from slot i to slot i+1
    ObjectRef previousPage, nextPage;
    Ref<Text> pageText;  // "1 / 3"

    void awake() override;
    void start() override;
    void NextPage();
    void PreviousPage();
    void ShowPage(int page);  // from 0
    int page() const { return page_; }
    int pageCount() const;
    // Level n's button (Canvas/LevelMap/Levels/LevelN), nullptr past the catalogue.
    Object* button(int level) const;
    // Where a mark of level n goes (its button's Marks row).
    Object* marks(int level) const;

    static void reflect(ClassBuilder<LevelMapButtons>& c);

  private:
    void makeButtons();
    void handToLockManager(LevelsLockManager& locks) const;
    std::vector<ObjectRef> buttons_;
    int page_ = 0;
};

}  // namespace bw
