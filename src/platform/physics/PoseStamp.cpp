/*
 * Copies the local pose of an object and its ancestors level by level, then walks the same chain
 * again to find a difference. Both walks need the same stopAt for the levels to line up.
 */
#include "platform/physics/PoseStamp.h"

#include "platform/core/Object.h"

namespace bw {

void PoseStamp::capture(const Object& object, const Object* stopAt) {
    clear();
    for (const Object* o = &object; o && o != stopAt; o = o->parent()) {
        const Transform& t = o->transform();
        Level l{o->parent(), t.localPosition(), t.localRotation(), t.localScale()};
        if (count_ < kInline) {
            inline_[count_] = l;
        } else {
            deeper_.push_back(l);
        }
        ++count_;
    }
}

bool PoseStamp::matches(const Object& object, const Object* stopAt) const {
    size_t i = 0;
    for (const Object* o = &object; o && o != stopAt; o = o->parent(), ++i) {
        if (i >= count_) return false;
        const Level& l = level(i);
        const Transform& t = o->transform();
        if (l.parent != o->parent() || l.position != t.localPosition() ||
            l.rotation != t.localRotation() || l.scale != t.localScale()) {
            return false;
        }
    }
    // Catches a chain that got shorter: with three levels captured and two walked, 2 differs from
    // 3.
    return i == count_;
}

}  // namespace bw
