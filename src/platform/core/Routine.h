#pragma once
// Resumable routines on C++20 coroutines.
//
//   Routine Fade() { while (a < 1) { a += Time::deltaTime(); co_await NextFrame(); } }
//   startRoutine(Fade());
//
// The first step runs inside startRoutine. Each later step runs in the routine pass of the
// first frame after the one in which it suspended whose wait has ended: NextFrame() ends
// next frame, WaitForSeconds on scaled time (frozen at time scale 0), WaitForSecondsRealtime
// on real time, WaitUntil when its condition holds. A routine belongs to a component; it
// stops with StopRoutine / StopAllRoutines, when its object is hidden and when the component
// is destroyed, and a stopped routine is never resumed.
#include <coroutine>
#include <functional>
#include <memory>

#include "platform/core/Time.h"

namespace bw {

class Component;

struct WaitState {
    enum class Kind { None, Frame, Scaled, Real, Until };
    Kind kind = Kind::None;
    Ticks until = 0;
    std::function<bool()> condition;
};

class Routine {
  public:
    struct promise_type {
        WaitState wait;
        const Clock* clock = nullptr;  // of the world that runs it (set by World::startRoutine)
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

  private:
    Handle handle_;
};

// Awaitables. Each records in the routine's promise what it waits for.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {WaitState::Kind::Frame};
    }
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    double seconds;
    explicit WaitForSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    double seconds;
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = {WaitState::Kind::Until, 0, std::move(condition)};
    }
    void await_resume() const noexcept {}
};

// The scheduler's record of one started routine.
struct RoutineState {
    Routine::Handle handle;
    Component* owner = nullptr;
    int64_t suspendFrame = 0;
    bool running = false;
    bool stopped = false;
    bool finished = false;
    bool alive() const { return !stopped && !finished; }
};

// What startRoutine returns: a handle that can stop the routine or ask whether it runs.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool running() const {
        auto s = state_.lock();
        return s && s->alive();
    }
    explicit operator bool() const { return running(); }
    std::shared_ptr<RoutineState> state() const { return state_.lock(); }
    void reset() { state_.reset(); }

  private:
    std::weak_ptr<RoutineState> state_;
};

// Waits until another routine has ended.
inline WaitUntil WaitFor(RoutineHandle h) {
    return WaitUntil([h] { return !h.running(); });
}

}  // namespace bw
