/*
 * Plays a parsed script against a live world. beforeFrame starts commands one after another until
 * one needs frames to pass, and afterFrame polls that one until it is done or fails. The commands
 * are lambdas put into a registry by registerBuiltins, which must run before a script does. Each
 * returns an Error to fail the script, an empty step when it finished on the spot, or a step to be
 * polled after each frame. The steps hold the world by reference, so it must outlive the runner.
 */
#include "app/ScriptRunner.h"

#include <charconv>
#include <cmath>

#include "platform/core/FrameLog.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"
#include "platform/store/StoreValueText.h"

namespace bw {

namespace {

// Longer waits are typing slips; bounding them keeps the frame counts below in range.
constexpr double kMaxWaitSeconds = 1e6;

// The length check refuses trailing text: "2.5s" uses 3 of its 4 characters and fails. stod also
// accepts "inf" and "nan", which isfinite turns away, and it throws on text with no number or one
// out of range, which counts as a plain no. On false, out may already have been written, so
// callers use it only on true.
bool parseSeconds(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out) && out >= 0 && out <= kMaxWaitSeconds;
    } catch (...) {
        return false;
    }
}

// Accepts only a whole number with nothing before or after it. from_chars skips no white space and
// reports overflow through ec; "3a" stops short of the end, and "-1" parses but is then refused.
// The scene commands also use the answer to tell a build index from a name.
bool parseCount(const std::string& s, long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

// The step is polled once after each frame, starting with the frame it was started before, so 3
// counts down to 2, 1, 0 and ends after the third frame. The count sits behind a shared pointer
// because a std::function may be copied and the copies must share one count; it also lets the
// lambda change it without being mutable.
ScriptStep waitFrames(long frames) {
    auto left = std::make_shared<long>(frames);
    if (frames <= 0) return {};
    return [left]() { return --*left <= 0 ? StepResult::done() : StepResult::running(); };
}

// Waits count the world's unscaled time: the fixed step per frame in a headless or --fast run
// (so a wait of a given length always spans the same frames), the real time that passed in a
// window. It runs on while the ads countdown freezes scaled time. A wait ends on the frame
// nearest its length: within half a frame counts as there.
bool reached(const Clock& c, Ticks when) {
    // Doubling the gap compares it with half a frame without dividing. With frames of 40 ticks and
    // a wait of 100, the gap after two frames is 20, and 2 * 20 <= 40 ends the wait there; after
    // one frame it is 60, and 120 is too much.
    return 2 * (when - c.realNow) <= c.realDelta;
}

// The end is fixed from the clock as it stands before the coming frame, so rounding does not pile
// up from frame to frame. A wait of zero gives an empty step, and the next command then starts in
// the same frame.
ScriptStep waitSeconds(World& w, double seconds) {
    if (seconds <= 0) return {};
    Ticks end = w.clock().realNow + secondsToTicks(seconds);
    return [&w, end]() {
        return reached(w.clock(), end) ? StepResult::done() : StepResult::running();
    };
}

// Tells an object switched off itself from one whose own switch is on but which sits under a
// hidden parent. Null is allowed, so callers can pass a failed lookup straight in.
std::string describeObjectState(Object* o) {
    if (!o) return "no such object";
    return o->activeInHierarchy() ? "shown" : (o->activeSelf() ? "hidden by a parent" : "hidden");
}

// This text is what expect-pref compares with, so a script must write values in this form. %g
// keeps six significant digits and drops trailing zeros: 0.5 gives "0.5", 3.0 gives "3", and
// 1234567.0 gives "1.23457e+06".
std::string storedAsText(const StoreValue& v) {
    if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", double(*f));
        return buf;
    }
    return std::get<std::string>(v);
}

// Waits up to a time-out for a condition, looked at after each frame; fails with the message
// of the last look once more than the time-out has passed.
ScriptStep waitFor(World& w, double timeout, std::function<bool(std::string& found)> check) {
    Ticks deadline = w.clock().realNow + secondsToTicks(timeout);
    return [&w, deadline, check]() {
        std::string found;
        // The condition is looked at before the deadline, so one that comes true on the very last
        // look still passes.
        if (check(found)) return StepResult::done();
        const Clock& c = w.clock();
        // Gives up only when the deadline lies more than half a frame back. With frames of 40
        // ticks and a time-out of 100, the clock at 120 gives 2 * 20 > 40, which is false, so
        // there is one more look; at 160 it fails.
        if (2 * (c.realNow - deadline) > c.realDelta) return StepResult::failed(found);
        return StepResult::running();
    };
}

// The argument bounds given here are what parseScript holds each line to, and the handlers rely on
// them: they index a[0] and a[1] without checking the size. Lower a minimum only together with its
// handler.
void add(std::string name, std::string usage, int minArgs, int maxArgs,
         std::function<Result<ScriptStep>(World&, const std::vector<std::string>&)> start) {
    registerScriptCommand({std::move(name), std::move(usage), minArgs, maxArgs, std::move(start)});
}

void registerTimeCommands() {
    add("wait", "wait SECONDS", 1, 1, [](World& w, const auto& a) -> Result<ScriptStep> {
        double s = 0;
        if (!parseSeconds(a[0], s)) {
            return Error{"wait: expected seconds, found '" + a[0] + "'"};
        }
        return waitSeconds(w, s);
    });
    add("frames", "frames N", 1, 1, [](World&, const auto& a) -> Result<ScriptStep> {
        long n = 0;
        if (!parseCount(a[0], n)) {
            return Error{"frames: expected a whole number, found '" + a[0] + "'"};
        }
        return waitFrames(n);
    });
    // The runner ends the run itself on `quit` (beforeFrame); the entry gives it its usage.
    add("quit", "quit", 0, 0,
        [](World&, const auto&) -> Result<ScriptStep> { return ScriptStep{}; });
    // Names what the lines after it do ("level 3, leg 2: to the stop Check"): a failure further
    // on says so, so a long script tells where it was. The runner keeps the text (beforeFrame).
    add("section", "section TEXT...", 1, 64,
        [](World&, const auto&) -> Result<ScriptStep> { return ScriptStep{}; });
    add("network", "network on|off", 1, 1, [](World&, const auto& a) -> Result<ScriptStep> {
        if (a[0] != "on" && a[0] != "off") {
            return Error{"network: expected on or off, found '" + a[0] + "'"};
        }
        // Switches the mode for the whole process at once and does not put it back when the script
        // ends.
        Device::setNetworkMode(a[0] == "on" ? NetworkMode::On : NetworkMode::Off);
        return ScriptStep{};
    });
}

void registerInterfaceCommands() {
    // The button is pressed only if it is active in the hierarchy, interactable and enabled. The
    // checks run from the missing object down to the disabled button, so the message names the
    // first thing that stands in the way.
    add("press", "press PATH", 1, 1, [](World& w, const auto& a) -> Result<ScriptStep> {
        Object* o = w.findPath(a[0]);
        Button* b = o ? o->getComponent<Button>() : nullptr;
        if (!o) return Error{"press: no object at '" + a[0] + "'"};
        if (!b) return Error{"press: '" + a[0] + "' has no Button"};
        if (!o->activeInHierarchy())
            return Error{"press: '" + a[0] + "' is " + describeObjectState(o)};
        if (!b->interactable || !b->enabled())
            return Error{"press: the button '" + a[0] + "' is not pressable"};
        b->press();
        return ScriptStep{};
    });
    add("call", "call PATH CLASS.OPERATION [ARG]", 2, 3,
        [](World& w, const auto& a) -> Result<ScriptStep> {
            Object* o = w.findPath(a[0]);
            // The first dot splits the class from the operation, so "Shop.Open" gives "Shop" and
            // "Open", and further dots stay in the operation's name.
            size_t dot = a[1].find('.');
            if (!o) return Error{"call: no object at '" + a[0] + "'"};
            if (dot == std::string::npos)
                return Error{"call: expected CLASS.OPERATION, found '" + a[1] + "'"};
            std::string cls = a[1].substr(0, dot), opName = a[1].substr(dot + 1);
            Component* c = o->getComponent(cls);
            // op is null both when the component is missing and when it has no such operation.
            // That is why c is tested first below; the other order would blame the operation for a
            // missing component.
            const OperationInfo* op =
                c && c->classInfo() ? c->classInfo()->operation(opName) : nullptr;
            if (!c) return Error{"call: '" + a[0] + "' has no " + cls};
            if (!op) return Error{"call: " + cls + " has no operation '" + opName + "'"};
            // An omitted ARG is passed on as empty text, and the kind the operation declares
            // decides whether that converts. The operation runs only after the conversion has
            // succeeded.
            auto arg = convertArg(a.size() > 2 ? a[2] : "", op->arg);
            if (!arg) return Error{"call: " + a[1] + " " + arg.error()};
            op->call(*c, *arg);
            return ScriptStep{};
        });
    add("set-pref", "set-pref KEY VALUE", 2, 2, [](World& w, const auto& a) -> Result<ScriptStep> {
        // The same rule as `busway prefs set`: a value that does not fit its kind is an
        // error, not a different value.
        auto value = storeValueFromText(a[1], "");
        if (!value) return value.failure();
        storeOf(w).set(a[0], *value);
        return ScriptStep{};
    });
}

void registerExpectations() {
    add("expect-scene", "expect-scene N|NAME", 1, 1,
        [](World& w, const auto& a) -> Result<ScriptStep> {
            Scene* s = w.activeScene();
            std::string found =
                s ? s->name() + " (build index " + std::to_string(s->buildIndex()) + ")" : "none";
            long n = 0;
            // An argument that reads as a whole number is compared with the build index alone,
            // anything else with the name. "3" therefore never matches a scene that is merely
            // called "3".
            bool match =
                parseCount(a[0], n) ? (s && s->buildIndex() == n) : (s && s->name() == a[0]);
            if (!match) return Error{"expected scene " + a[0] + ", found " + found};
            return ScriptStep{};
        });
    // Registers both commands from one body. shown is captured by value because the loop variable
    // is gone by the time a script runs. A path with no object fails either way: expect-hidden
    // wants an object that exists and is not active.
    for (bool shown : {true, false}) {
        add(shown ? "expect-shown" : "expect-hidden",
            shown ? "expect-shown PATH" : "expect-hidden PATH", 1, 1,
            [shown](World& w, const auto& a) -> Result<ScriptStep> {
                Object* o = w.findPath(a[0]);
                if (!o || o->activeInHierarchy() != shown) {
                    return Error{"expected '" + a[0] + "' " + (shown ? "shown" : "hidden") +
                                 ", found " + describeObjectState(o)};
                }
                return ScriptStep{};
            });
    }
    add("expect-text", "expect-text PATH TEXT", 2, 2,
        [](World& w, const auto& a) -> Result<ScriptStep> {
            Object* o = w.findPath(a[0]);
            Text* t = o ? o->getComponent<Text>() : nullptr;
            InputField* f = o ? o->getComponent<InputField>() : nullptr;
            if (!t && !f) {
                return Error{"expected text \"" + a[1] + "\" at '" + a[0] + "', found " +
                             (o ? "no Text on it" : "no such object")};
            }
            // The whole text must be equal, case and spaces included. When an object has both a
            // Text and an InputField, the Text is the one compared.
            if ((t ? t->text : f->text) != a[1]) {
                return Error{"expected text \"" + a[1] + "\" at '" + a[0] + "', found \"" +
                             (t ? t->text : f->text) + "\""};
            }
            return ScriptStep{};
        });
    // Compares text, not kinds: "1" matches a stored integer 1, a float 1.0 and the string "1"
    // alike.
    add("expect-pref", "expect-pref KEY VALUE", 2, 2,
        [](World& w, const auto& a) -> Result<ScriptStep> {
            auto v = storeOf(w).get(a[0]);
            if (!v) return Error{"expected stored " + a[0] + " = " + a[1] + ", found no value"};
            if (storedAsText(*v) != a[1]) {
                return Error{"expected stored " + a[0] + " = " + a[1] + ", found " +
                             storedAsText(*v)};
            }
            return ScriptStep{};
        });
    add("expect-no-pref", "expect-no-pref KEY", 1, 1,
        [](World& w, const auto& a) -> Result<ScriptStep> {
            if (auto v = storeOf(w).get(a[0]))
                return Error{"expected no stored " + a[0] + ", found " + storedAsText(*v)};
            return ScriptStep{};
        });
    // Looks once, at the moment the line is reached; wait-log is the one that keeps looking over
    // the following frames.
    add("expect-log", "expect-log TEXT", 1, 1, [](World&, const auto& a) -> Result<ScriptStep> {
        if (!logContains(a[0]))
            return Error{"expected a log line containing \"" + a[0] + "\", found none"};
        return ScriptStep{};
    });
    add("wait-scene", "wait-scene N|NAME TIMEOUT", 2, 2,
        [](World& w, const auto& a) -> Result<ScriptStep> {
            double t = 0;
            if (!parseSeconds(a[1], t)) {
                return Error{"wait-scene: expected a time-out in seconds, found '" + a[1] + "'"};
            }
            return waitFor(w, t, [&w, want = a[0]](std::string& found) {
                Scene* s = w.activeScene();
                long n = 0;
                bool ok = parseCount(want, n) ? s->buildIndex() == n : s->name() == want;
                found = "scene " + want + " did not come; found " + s->name();
                return ok;
            });
        });
    add("wait-shown", "wait-shown PATH TIMEOUT", 2, 2,
        [](World& w, const auto& a) -> Result<ScriptStep> {
            double t = 0;
            if (!parseSeconds(a[1], t)) {
                return Error{"wait-shown: expected a time-out in seconds, found '" + a[1] + "'"};
            }
            // The path is looked up afresh on each look, so an object that is created or replaced
            // during the wait is still found, and no pointer is kept from frame to frame.
            return waitFor(w, t, [&w, path = a[0]](std::string& found) {
                Object* o = w.findPath(path);
                found = "'" + path + "' was not shown in time; found " + describeObjectState(o);
                return o && o->activeInHierarchy();
            });
        });
    add("wait-log", "wait-log TEXT TIMEOUT", 2, 2,
        [](World& w, const auto& a) -> Result<ScriptStep> {
            double t = 0;
            if (!parseSeconds(a[1], t)) {
                return Error{"wait-log: expected a time-out in seconds, found '" + a[1] + "'"};
            }
            return waitFor(w, t, [text = a[0]](std::string& found) {
                found = "no log line containing \"" + text + "\" in time";
                return logContains(text);
            });
        });
}

}  // namespace

void ScriptRunner::registerBuiltins() {
    // Later calls return at once, so the commands are registered a single time even if several
    // runners are set up in one process.
    static bool done = false;
    if (done) return;
    done = true;
    registerTimeCommands();
    registerInterfaceCommands();
    registerExpectations();
    registerFrameLogScriptCommands();
}

ScriptRunner::ScriptRunner(World& world, Script script)
    : world_(world), script_(std::move(script)) {}

// Builds the one message the caller sees and ends the run. With the section "level 3" set, a
// failure reads "run.txt:12: level 3: expect-scene: expected scene 4, found Menu (build index 1)";
// with no section, that part drops out.
ScriptRunner::Status ScriptRunner::fail(const ScriptLine& line, const std::string& message) {
    failure_ = script_.file + ":" + std::to_string(line.line) + ": " +
               (section_.empty() ? "" : section_ + ": ") + line.command + ": " + message;
    status_ = Status::Failed;
    return status_;
}

ScriptRunner::Status ScriptRunner::beforeFrame() {
    // A scripted run (the demo above all) is watched as it plays: it keeps the full rate.
    if (status_ == Status::Running) Input::noteAutomation();
    // Commands that finish on the spot run back to back within one frame. The loop stops at the
    // first that returns a step, at quit, at a failure or at the end of the script. While a step
    // is pending the loop is not entered, so no later command overtakes it.
    while (status_ == Status::Running && !waiting_ && !quit_) {
        // The script passes only here, once no step is pending. A wait on the last line must
        // therefore finish in afterFrame first, and the next beforeFrame then reports the pass.
        if (next_ >= script_.lines.size()) {
            status_ = Status::Passed;
            break;
        }
        const ScriptLine& line = script_.lines[next_++];
        if (line.command == "quit") {
            quit_ = true;
            break;
        }
        if (line.command == "section") {
            // A new section replaces the old one, and its words are joined with single spaces. A
            // section line without quotes thus loses any wider spacing.
            section_.clear();
            for (const auto& w : line.args)
                section_ += (section_.empty() ? "" : " ") + w;
            continue;
        }
        // Used without a null check because parseScript lets through only known commands. A Script
        // put together by other means must keep to that.
        const ScriptCommand* cmd = findScriptCommand(line.command);
        Result<ScriptStep> step = cmd->start(world_, line.args);
        if (!step) return fail(line, step.error());
        if (*step) {
            waiting_ = std::move(step).value();
            // Points into script_.lines, which is not changed after construction, so the pointer
            // stays good until the step ends. It lets a failure frames later name the line that
            // began the wait.
            waitingLine_ = &line;
        }
    }
    // quit counts as a pass, and the lines after it are not run. The status test keeps it from
    // overwriting an earlier result.
    if (quit_ && status_ == Status::Running) status_ = Status::Passed;
    return status_;
}

ScriptRunner::Status ScriptRunner::afterFrame() {
    if (status_ != Status::Running || !waiting_) return status_;
    StepResult r = waiting_();
    if (r.state == StepResult::State::Running) return status_;
    // Cleared on success and failure alike; a step left here would keep beforeFrame from going on
    // to the next line.
    waiting_ = nullptr;
    if (r.state == StepResult::State::Failed) return fail(*waitingLine_, r.message);
    return status_;
}

}  // namespace bw
