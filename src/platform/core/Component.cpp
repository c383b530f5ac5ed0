/*
 * Connects a component to the world of its owning object: enabling, routines and scheduled calls
 * are checked here and then handed to the World reached through the owner. The owner pointer is
 * null once the component is destroyed, so nearly every path tests it before going further.
 * Routine states are shared with the handles given out, which is why stopping one also marks its
 * state.
 */
#include "platform/core/Component.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace bw {

bool isComponentAlive(const Component* c) {
    return c && !c->destroyed_;
}

Component::~Component() {
    // Destroying the handle frees the coroutine frame. Others may still share the state, so it is
    // left with an empty handle and marked stopped.
    for (auto& r : routines_) {
        if (r->handle) {
            r->handle.destroy();
            r->handle = {};
        }
        r->stopped = true;
    }
}

Transform& Component::transform() const {
    assert(owner_ && "transform() of a destroyed component");
    return owner_->transform();
}

std::string_view Component::className() const {
    return classInfo_ ? std::string_view(classInfo_->name) : std::string_view("Component");
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled || destroyed_) return;
    enabled_ = enabled;
    // The world receives only the object, not the new setting, so the flag has to be stored before
    // this call. On a detached or inactive object just the flag changes.
    if (owner_ && owner_->attached_ && owner_->activeInHierarchy()) {
        owner_->world().activeChanged(*owner_);
    }
}

RoutineHandle Component::startRoutine(Routine routine) {
    if (destroyed_ || !owner_ || !owner_->activeInHierarchy()) {
        logWarning(std::string("routine not started: ") + std::string(className()) +
                   (destroyed_ ? " is destroyed" : " is on a hidden object"));
        return {};
    }
    return owner_->world().startRoutine(*this, std::move(routine));
}

void Component::stopRoutine(const RoutineHandle& handle) {
    auto s = handle.state();
    // An empty handle, or one for another component's routine, is ignored.
    if (s && s->owner == this && owner_) owner_->world().stopRoutine(*s);
}

void Component::stopAllRoutines() {
    for (auto& r : routines_) {
        if (!r->alive()) continue;
        if (owner_) {
            owner_->world().stopRoutine(*r);
        } else {
            r->stopped = true;
        }
    }
    routines_.clear();
}

void Component::invoke(std::string name, double delaySeconds, std::function<void()> call) {
    invokeRepeating(std::move(name), delaySeconds, 0.0, std::move(call));
}

void Component::invokeRepeating(std::string name, double delaySeconds, double repeatSeconds,
                                std::function<void()> call) {
    if (destroyed_ || !owner_) return;
    World& w = owner_->world();
    // The weak pointer keeps a pending call from prolonging the component's life. A negative delay
    // counts as 0, and a repeat of 0 or less is stored as 0, which is how invoke asks for a single
    // call.
    w.schedule({weak_from_this(), std::move(name),
                w.clock().scaledNow + secondsToTicks(delaySeconds < 0 ? 0 : delaySeconds),
                repeatSeconds > 0 ? secondsToTicks(repeatSeconds) : 0, std::move(call), false});
}

void Component::cancelInvoke(std::string_view name) {
    if (owner_) owner_->world().cancelScheduled(this, name, false);
}

void Component::cancelInvoke() {
    if (owner_) owner_->world().cancelScheduled(this, {}, true);
}

bool Component::isInvoking(std::string_view name) const {
    return owner_ && owner_->world().isScheduled(this, name);
}

}  // namespace bw
