#pragma once
// The base of every component. A component lives on one object; the engine calls its
// lifecycle operations in the frame order documented in World.h:
//   awake       once, when created on an active object (or when its object first becomes active)
//   onEnable    every time it becomes active and enabled
//   start       once, before its first update
//   update, lateUpdate, fixedUpdate   per frame, after all updates, per physics step
//   onDisable   every time it stops being active and enabled
//   onDestroy   once, when it or its object is destroyed
// A destroyed component whose record is still held (a class-wide Instance, say) is inert:
// its fields stay readable, its routines are stopped, gameObject() reads empty and new
// routines or scheduled calls are refused.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace bw {

class Collider;  // physics module
class World;
struct ClassInfo;

namespace detail {
class NodeReader;
}

class Component : public std::enable_shared_from_this<Component> {
  public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object* gameObject() const { return owner_; }  // nullptr once destroyed
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return activeAndEnabled_; }
    bool destroyed() const { return destroyed_; }
    const ClassInfo* classInfo() const { return classInfo_; }
    std::string_view className() const;

    std::shared_ptr<Component> sharedFromThis() { return shared_from_this(); }
    template <class T>
    std::shared_ptr<T> self() {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    template <class T>
    T* getComponent() const {
        return owner_ ? owner_->getComponent<T>() : nullptr;
    }

    // Lifecycle.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    // Called for a copy made by instantiate, after its fields were copied from the original.
    virtual void copyFrom(const Component& /*original*/) {}

    // Routines. startRoutine refuses (returns an empty handle) on an inactive or destroyed
    // component, as an engine refuses to start a coroutine on a hidden object.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& handle);
    void stopAllRoutines();

    // Scheduled calls, on scaled time. A delay of 0 runs in the next scheduled-call pass.
    void invoke(std::string name, double delaySeconds, std::function<void()> call);
    void invokeRepeating(std::string name, double delaySeconds, double repeatSeconds,
                         std::function<void()> call);
    void cancelInvoke(std::string_view name);
    void cancelInvoke();  // all of this component's scheduled calls
    bool isInvoking(std::string_view name) const;

  private:
    friend class World;
    friend class detail::NodeReader;
    friend class Object;
    friend class ComponentRegistry;
    friend bool isComponentAlive(const Component* c);

    Object* owner_ = nullptr;
    const ClassInfo* classInfo_ = nullptr;
    bool enabled_ = true;
    bool activeAndEnabled_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    std::vector<std::shared_ptr<RoutineState>> routines_;
};

}  // namespace bw

#include "platform/core/Object.inl"
