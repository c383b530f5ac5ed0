/*
 * Keeps a row of star glyphs beside the level buttons in step with the lock manager's state.
 * readStars caches the stored counts in stars_, and lateUpdate checks them against the Completed
 * marks, creating a mark through markFor only when one is first needed and then changing only what
 * differs. No button pointers are kept here, so the marks follow the manager's lists when those
 * are refilled.
 */
#include "menus/LevelStarMarks.h"

#include <algorithm>

#include "menus/LevelsLockManager.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "shell/StarKeys.h"

namespace bw {

namespace {

LevelsLockManager* lockManager(const ObjectRef& map, const Component& self) {
    Object* o = map ? map.get() : self.gameObject();
    return o ? o->getComponent<LevelsLockManager>() : nullptr;
}

// A count of 2 gives two filled stars and one hollow; the line has three glyphs whatever the
// count.
std::string starsLine(int stars) {
    std::string s;
    for (int i = 0; i < 3; ++i)
        s += i < stars ? "\u2605" : "\u2606";
    return s;
}

}  // namespace

void LevelStarMarks::start() {
    readStars();
}

// Entry i belongs to level i + 1, in the order of LevelButton. The store is read at start and when
// the number of buttons changes, not on every frame.
void LevelStarMarks::readStars() {
    LevelsLockManager* m = lockManager(map, *this);
    stars_.clear();
    if (!m) return;
    for (size_t i = 0; i < m->LevelButton.size(); ++i)
        stars_.push_back(std::clamp(store().getInt(PrefKeys::levelStars(int(i) + 1)), 0, 3));
}

Object* LevelStarMarks::markFor(Object* button) {
    // Beside the button, not in its Marks row under it: on the map's bottom row that row lies
    // under the bottom banner.
    if (Object* o = button->findChild("Stars")) return o;
    Object* o = gameObject()->world().createObject("Stars", button);
    auto* rt = o->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = Vec2(1, 0.5f);
    rt->anchoredPosition = offset;
    rt->sizeDelta = Vec2(110, fontSize + 6);
    auto* t = o->addComponent<Text>();
    t->fontSize = fontSize;
    t->color = color;
    t->bold = true;
    t->outlineColor = Color{0, 0, 0, 0.6f};
    // The mark starts hidden; lateUpdate fills in its text first and then switches it on.
    o->setActive(false);
    return o;
}

void LevelStarMarks::lateUpdate() {
    LevelsLockManager* m = lockManager(map, *this);
    if (!m) return;
    // The map may make its buttons after this started (from the level catalogue).
    if (stars_.size() != m->LevelButton.size()) readStars();
    for (size_t i = 0; i < m->LevelButton.size() && i < stars_.size(); ++i) {
        Object* button = m->LevelButton[i].get();
        if (!button) continue;
        Object* done = i < m->Completed.size() ? m->Completed[i].get() : nullptr;
        bool on = done && done->activeSelf() && stars_[i] > 0;
        Object* mark = button->findChild("Stars");
        // A button that has not yet needed stars gets no child object; one whose mark exists goes
        // on, so that the mark can be hidden again.
        if (!on && !mark) continue;
        if (!mark) mark = markFor(button);
        if (auto* t = mark->getComponent<Text>(); t && on) {
            std::string line = starsLine(stars_[i]);
            if (t->text != line) t->setText(line);
        }
        if (mark->activeSelf() != on) mark->setActive(on);
    }
}

void LevelStarMarks::reflect(ClassBuilder<LevelStarMarks>& c) {
    c.field("map", &LevelStarMarks::map)
        .field("fontSize", &LevelStarMarks::fontSize)
        .field("color", &LevelStarMarks::color)
        .field("offset", &LevelStarMarks::offset);
}

}  // namespace bw
