#pragma once
// A scene object: name, tag, shown or hidden, a transform, ordered children and components.
// Objects are owned by their parent (or their scene, for roots); everything else holds an
// ObjectRef. Create objects through World (createObject, instantiate) so that their
// components get the lifecycle calls.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace bw {

class Component;
class Scene;
class World;

namespace detail {
class NodeReader;
}

class Object : public std::enable_shared_from_this<Object> {
  public:
    Object(World& world, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);  // runs enabled / disabled calls of the subtree as it changes

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    Object* parent() const { return parent_; }
    // Moves this object under a new parent (nullptr: a root of its scene). keepWorldPose keeps
    // its world position and rotation.
    void setParent(Object* parent, bool keepWorldPose = true);
    size_t childCount() const { return children_.size(); }
    Object* child(size_t index) const;  // nullptr when out of range
    const std::vector<std::shared_ptr<Object>>& children() const { return children_; }
    Object* findChild(std::string_view name) const;  // direct child by name
    // A child path such as "Panel/Button 2" below this object; "" is this object.
    Object* find(std::string_view path) const;
    std::string path() const;  // "Root/Child/Grandchild"
    size_t siblingIndex() const;
    bool isDescendantOf(const Object* ancestor) const;

    // Components.
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeHidden = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeHidden = false) const;
    Component* getComponent(std::string_view className) const;
    template <class T, class... Args>
    T* addComponent(Args&&... args);
    Component* addComponentByName(std::string_view className);  // nullptr when unknown

    World& world() const { return world_; }
    Scene* scene() const;  // the scene of its root
    bool destroyed() const { return destroyed_; }
    bool pendingDestroy() const { return pendingDestroy_; }

  private:
    friend class World;
    friend class Component;
    friend class detail::NodeReader;
    friend class SceneBuilder;
    void attachComponent(std::shared_ptr<Component> c);
    void refreshActiveInHierarchy(bool parentActive);
    void collectComponents(std::vector<Component*>& out, bool includeHidden) const;

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // becomes true once attached to a live scene
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
    bool attached_ = false;  // in a scene that the world runs
    Object* parent_ = nullptr;
    Scene* rootScene_ = nullptr;  // set for roots only
    Transform transform_;
    std::vector<std::shared_ptr<Object>> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace bw

// Template members are in Object.inl, included by Component.h.
