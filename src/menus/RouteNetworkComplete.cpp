#include "menus/RouteNetworkComplete.h"

#include "menus/LevelsLockManager.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "shell/PrefKeys.h"
#include "shell/RouteKeys.h"
#include "shell/StarKeys.h"

namespace bw {

namespace {

LevelsLockManager* lockManager(const ObjectRef& map, const Component& self) {
    Object* o = map ? map.get() : self.gameObject();
    return o ? o->getComponent<LevelsLockManager>() : nullptr;
}

void show(const std::vector<ObjectRef>& list, size_t i, bool on) {
    Object* o = i < list.size() ? list[i].get() : nullptr;
    if (o && o->activeSelf() != on) o->setActive(on);
}

}  // namespace

void RouteNetworkComplete::start() {
    if (Object* b = banner.get()) b->setActive(false);
}

void RouteNetworkComplete::read() {
    LevelsLockManager* m = lockManager(map, *this);
    const int buttons = m ? int(m->LevelButton.size()) : 0;
    if (buttons == 0) return;  // the map makes its buttons from the catalogue first
    read_ = true;
    Store& s = store();
    // Only a last level that is open can have been completed: "levels" reaches it first.
    const bool open = s.getInt(PrefKeys::Levels) >= buttons;
    done_ = open &&
            (s.getInt(PrefKeys::RouteComplete) == 1 || s.getInt(PrefKeys::levelStars(buttons)) > 0);
    complete_ = done_;
}

void RouteNetworkComplete::apply() {
    LevelsLockManager* m = lockManager(map, *this);
    if (!m || !done_) return;
    const size_t last = m->LevelButton.size() - 1;
    show(m->Selected, last, false);
    show(m->Completed, last, true);
    if (Object* b = banner.get(); b && b->activeSelf() != complete_) b->setActive(complete_);
}

// After the lock manager's start, whatever order the two started in: it sets the marks
// from "levels" alone, which leaves the last level as the next one.
void RouteNetworkComplete::lateUpdate() {
    if (!read_) read();
    apply();
}

void RouteNetworkComplete::reflect(ClassBuilder<RouteNetworkComplete>& c) {
    c.field("map", &RouteNetworkComplete::map).field("banner", &RouteNetworkComplete::banner);
}

}  // namespace bw
