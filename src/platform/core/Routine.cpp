/*
 * Handles frame ownership, escaped exceptions and timed waits for routines. A timed wait stores
 * its end time, not its length, in the promise, using the clock that World::startRoutine sets
 * there.
 */
#include "platform/core/Routine.h"

#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace bw {

void Routine::promise_type::unhandled_exception() noexcept {
    // Rethrowing gives the handlers the exception's type and text. Nothing leaves this function,
    // so the coroutine goes on to its final suspend point and counts as done.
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
        // Emptying the source keeps two Routines from destroying the same frame.
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// A wait counts from the clock of the world that runs the routine, whichever world the
// frame belongs to.
static Ticks nowScaled(Routine::Handle h) {
    const Clock* c = h.promise().clock;
    return c ? c->scaledNow : 0;
}
static Ticks nowReal(Routine::Handle h) {
    const Clock* c = h.promise().clock;
    return c ? c->realNow : 0;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {WaitState::Kind::Scaled, nowScaled(h) + secondsToTicks(seconds), {}};
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {WaitState::Kind::Real, nowReal(h) + secondsToTicks(seconds), {}};
}

}  // namespace bw
