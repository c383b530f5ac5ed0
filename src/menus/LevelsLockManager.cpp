/*
 * Turns the stored count of unlocked levels into the look of the level map. start() reads the
 * count and unlock() first closes every level, then opens the leading ones. The four lists run in
 * parallel by index, with level 1 at index 0.
 */
#include "menus/LevelsLockManager.h"

#include <algorithm>

#include "platform/core/Widgets.h"
#include "platform/store/Store.h"
#include "shell/PrefKeys.h"

namespace bw {

namespace {

void show(const std::vector<ObjectRef>& list, int i, bool on) {
    // The lists may differ in length; an index beyond one of them is skipped there and still
    // applied to the others.
    if (i < 0 || size_t(i) >= list.size()) return;
    if (Object* o = list[size_t(i)].get()) o->setActive(on);
}

void pressable(const std::vector<ObjectRef>& buttons, int i, bool on) {
    if (i < 0 || size_t(i) >= buttons.size()) return;
    Object* o = buttons[size_t(i)].get();
    if (Button* b = o ? o->getComponent<Button>() : nullptr) b->interactable = on;
}

}  // namespace

void LevelsLockManager::start() {
    a = store().getInt(PrefKeys::Levels);
    unlock(a);
}

void LevelsLockManager::unlock(int count) {
    int buttons = int(LevelButton.size());
    // Locking everything first lets unlock() be called again with a smaller count.
    for (int i = 0; i < buttons; ++i) {
        pressable(LevelButton, i, false);
        show(Lock, i, true);
        show(Selected, i, false);
        show(Completed, i, false);
    }
    // A damaged store must not open more buttons than there are, or fewer than the first.
    int open = std::clamp(count, 0, buttons);
    // Has the same result as a count of 1. It needs its own branch because the loop below would
    // not run at all.
    if (open == 0) {
        pressable(LevelButton, 0, true);
        show(Lock, 0, false);
        show(Selected, 0, true);
        show(Completed, 0, false);
        return;
    }
    for (int i = 0; i < open; ++i) {
        pressable(LevelButton, i, true);
        show(Lock, i, false);
        // With three open, indexes 0 and 1 are marked completed and index 2 is the next level.
        show(Selected, i, i == open - 1);
        show(Completed, i, i < open - 1);
    }
}

void LevelsLockManager::reflect(ClassBuilder<LevelsLockManager>& c) {
    c.field("LevelButton", &LevelsLockManager::LevelButton)
        .field("Lock", &LevelsLockManager::Lock)
        .field("Completed", &LevelsLockManager::Completed)
        .field("Selected", &LevelsLockManager::Selected)
        .field("a", &LevelsLockManager::a)
        .op("unlock", &LevelsLockManager::unlock);
}

}  // namespace bw
