#pragma once
// The components of one class that are currently active and enabled, in the order they were
// enabled. Cameras, renderers and lights add themselves in onEnable and leave in onDisable,
// which the engine calls on every way out (hiding, disabling, destroying, unloading), so the
// renderer never scans every component of the world.
#include <algorithm>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace bw {

template <class T>
class EnabledList {
  public:
    static void add(T* c) { items().push_back(c); }
    static void remove(T* c) { std::erase(items(), c); }
    // Those of a world (tests run several worlds one after another).
    static std::vector<T*> of(const World& world) {
        std::vector<T*> out;
        for (T* c : items()) {
            if (c->gameObject() && &c->gameObject()->world() == &world) out.push_back(c);
        }
        return out;
    }
    static const std::vector<T*>& all() { return items(); }

  private:
    static std::vector<T*>& items() {
        static std::vector<T*> list;
        return list;
    }
};

}  // namespace bw
