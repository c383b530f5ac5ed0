#include "platform/core/Routine.h"

#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace bw {

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        logError(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        logError("routine stopped by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

static Ticks nowScaled() {
    World* w = World::current();
    return w ? w->clock().scaledNow : 0;
}
static Ticks nowReal() {
    World* w = World::current();
    return w ? w->clock().realNow : 0;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {WaitState::Kind::Scaled, nowScaled() + secondsToTicks(seconds), {}};
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {WaitState::Kind::Real, nowReal() + secondsToTicks(seconds), {}};
}

}  // namespace bw
