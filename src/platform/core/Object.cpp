/*
 * Keeps the object tree: parent links, child lists, components and the shown state. Children and
 * scene roots are held by shared pointers, while the links upward are plain pointers. Changes to
 * an attached object are passed on to the World, whereas an unattached one only stores them.
 * Destroyed objects and components can still sit in the lists, so lookups by name skip them.
 */
#include "platform/core/Object.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"

namespace bw {

bool isObjectAlive(const Object* o) {
    return o && !o->destroyed();
}

ObjectRef::ObjectRef(Object* o) {
    // Needs an object already owned by a shared_ptr; otherwise shared_from_this throws.
    if (o) ptr_ = o->shared_from_this();
}

Object::Object(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {}

Object::~Object() = default;

void Object::setActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    if (attached_) world_.activeChanged(*this);
}

// Updates this object alone, so a caller walking a subtree must go from parents to children. A
// parent that is hidden gives false here even when activeSelf_ is true.
void Object::refreshActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
}

Scene* Object::scene() const {
    const Object* o = this;
    while (o->parent_)
        o = o->parent_;
    return o->rootScene_;
}

void Object::setParent(Object* newParent, bool keepWorldPose) {
    if (newParent == parent_ || newParent == this || destroyed_) return;
    if (newParent && newParent->isDescendantOf(this)) return;  // would make a cycle
    // Read before the links change, because the same local values would give another world pose
    // under the new parent.
    Vec3 worldPos = transform_.position();
    Quat worldRot = transform_.rotation();
    // Keeps the object alive between leaving the old list and joining the new one, as the erased
    // pointer may be its only owner.
    std::shared_ptr<Object> self = shared_from_this();
    // Found while the old parent link still stands; with a null newParent the object becomes the
    // last root of this scene.
    Scene* scene = this->scene();
    if (parent_) {
        std::erase(parent_->children_, self);
    } else if (rootScene_) {
        std::erase(rootScene_->roots_, self);
        rootScene_ = nullptr;
    }
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(self);
    } else if (scene) {
        rootScene_ = scene;
        scene->roots_.push_back(self);
    }
    if (keepWorldPose) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
    }
    if (attached_) world_.activeChanged(*this);
}

Object* Object::child(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

Object* Object::findChild(std::string_view name) const {
    for (const auto& c : children_) {
        if (!c->destroyed_ && c->name_ == name) return c.get();
    }
    return nullptr;
}

Object* Object::find(std::string_view path) const {
    const Object* o = this;
    while (!path.empty() && o) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so doubled or trailing slashes do no harm: "Bar/" finds Bar.
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Going above a root gives null, which ends the loop and is returned as not found.
            o = o->parent_;
            continue;
        }
        o = o->findChild(part);
    }
    return const_cast<Object*>(o);
}

std::string Object::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

size_t Object::siblingIndex() const {
    // A root reports 0 whatever its place among the scene's roots.
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i) {
        if (sib[i].get() == this) return i;
    }
    return 0;
}

bool Object::isDescendantOf(const Object* ancestor) const {
    // Starts at the object itself, so an object counts as its own descendant; a null ancestor
    // gives false.
    for (const Object* o = this; o; o = o->parent_) {
        if (o == ancestor) return true;
    }
    return false;
}

Component* Object::getComponent(std::string_view className) const {
    for (const auto& c : components_) {
        if (!c->destroyed() && c->className() == className) return c.get();
    }
    return nullptr;
}

Component* Object::addComponentByName(std::string_view className) {
    auto c = world_.registry().create(className);
    if (!c) return nullptr;
    // Taken before the move, which leaves c empty.
    Component* raw = c.get();
    attachComponent(std::move(c));
    return raw;
}

void Object::attachComponent(std::shared_ptr<Component> c) {
    // The owner and class info are set before the World hears of the component, so both are in
    // place during that call.
    c->owner_ = this;
    const Component& component = *c;
    if (!c->classInfo_) c->classInfo_ = world_.registry().find(typeid(component));
    components_.push_back(c);
    if (attached_) world_.componentAttached(*c);
}

void Object::collectComponents(std::vector<Component*>& out, bool includeHidden) const {
    // A hidden object cuts off its whole subtree. Unattached objects are let through because their
    // activeInHierarchy_ starts out false and says nothing about them yet.
    if (!includeHidden && attached_ && !activeInHierarchy_) return;
    for (const auto& c : components_) {
        if (!c->destroyed()) out.push_back(c.get());
    }
    for (const auto& child : children_)
        child->collectComponents(out, includeHidden);
}

// Names need not be unique: the first living root in list order wins.
Object* Scene::findRoot(std::string_view name) const {
    for (const auto& r : roots_) {
        if (!r->destroyed() && r->name() == name) return r.get();
    }
    return nullptr;
}

}  // namespace bw
