/*
 * Turns raw key, mouse, wheel, text and touch events into the input state that game code reads
 * during one frame. The queue functions only append to the current world's State; beginFrame
 * clears the previous frame's edges and deltas, applies the queue in order through apply, then
 * derives the touch list, the eased axes and the tilt. Readers therefore see new events only after
 * the next beginFrame. Gamepad axes, the accelerometer and the flags skip the queue and take
 * effect at once. Screen size, dpi and the mode request at the end are shared by the whole
 * process.
 */
#include "platform/input/Input.h"

#include "platform/input/KeyBindings.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <set>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/KeyBindings.h"

namespace bw {

namespace {

// At 60 frames per second a step is 3/60 = 0.05, so a held key needs 20 frames, a third of a
// second, to go from 0 to 1.
constexpr float kAxisSensitivity = 3.0f;  // units per second towards a pressed direction
constexpr float kAxisGravity = 3.0f;      // units per second back to rest
constexpr float kMouseAxisScale = 0.1f;   // per pixel of movement, per wheel notch
constexpr float kTiltRange = 0.6f;        // radians of tilt from a full key press or stick
// From level to the full 0.6 radians takes 0.6 / 2.5 = 0.24 seconds.
constexpr float kTiltSpeed = 2.5f;        // radians per second
// The left mouse button is also tracked as a touch, under this reserved finger number.
constexpr int64_t kMouseFinger = -1;

// One queued event. Only the fields that its kind uses are filled; v is a position for moves and
// touches, but notches for the wheel.
struct Raw {
    enum class Kind { Key, MouseMove, MouseButton, Wheel, Text, Touch } kind;
    KeyCode key = KeyCode::None;
    bool down = false, repeat = false;
    int button = 0;
    Vec2 v{0, 0};
    std::string text;
    int64_t finger = 0;
    TouchPhase phase = TouchPhase::Began;
};

// A touch kept from frame to frame. After it ends it stays for the rest of that frame, so readers
// see its last phase, and the next beginFrame removes it.
struct TouchState {
    int id = 0;
    int64_t finger = 0;  // kMouseFinger for the mouse
    Vec2 position{0, 0};
    // Set once at the start of the frame, so several moves within one frame add up to a single
    // delta.
    Vec2 frameStart{0, 0};
    // Copied from State::now, so an exact comparison with now tells whether the change belongs to
    // this frame.
    double lastChange = 0;
    float deltaTime = 0;
    TouchPhase phase = TouchPhase::Began;
};

// One world's input (a World service): a new world starts with nothing held or queued.
struct State {
    // The first flag collects notes at any time; beginFrame moves it to the second, which then
    // holds for exactly one frame.
    bool automationQueued = false, automationThisFrame = false;
    // held lasts across frames; down and up mark changes within the current frame and are cleared
    // by beginFrame.
    std::bitset<kKeyCodeLimit> held, down, up;
    Vec2 mouse{0, 0}, mouseDelta{0, 0}, wheel{0, 0};
    bool mousePresent = false;
    bool touchSupported = false;
    std::string typed;
    std::vector<Raw> queue;
    std::vector<TouchState> touchStates;
    std::vector<Touch> touches;
    std::vector<InputEvent> events;
    // The sum of the frame deltas passed to beginFrame, not a wall clock.
    double now = 0;
    float horizontal = 0, vertical = 0, tilt = 0;
    float stick[2] = {0, 0};
    float pad[kGamepadAxes] = {0, 0, 0, 0, 0, 0};
    InputDevice lastDevice = InputDevice::None;
    bool keyboardFirst = false;
    int drivingClaims = 0;
    std::optional<Vec3> accelerometer;
    std::set<std::string, std::less<>> unknownAxes;
};

// The input of World::current(): the class-wide Input calls take no world. With no world
// there is nothing to feed and nothing to read: a fresh state each time reads as idle.
State& st() {
    if (World* world = World::current()) return world->service<State>();
    static State none;
    // Wiped on each call, so anything written without a world is gone by the next st().
    none = State{};
    return none;
}

// The interface's hit test is a function of the world it asks, not state: one for the
// process, installed when the interface's components are registered.
std::function<bool(Vec2)>& overUiQuery() {
    static std::function<bool(Vec2)> query;
    return query;
}

// Guards the bitset indexing, which does no range check of its own.
bool validCode(int c) {
    return c > 0 && c < kKeyCodeLimit;
}

bool heldAny(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) {
        if (st().held[size_t(k)]) return true;
    }
    return false;
}

// Modifiers are read when the event is applied, so they reflect the key events ahead of it in the
// queue, not those behind it.
InputEvent eventAt(InputEvent::Type type) {
    InputEvent e;
    e.type = type;
    e.shift = heldAny({KeyCode::LeftShift, KeyCode::RightShift});
    e.control = heldAny(
        {KeyCode::LeftControl, KeyCode::RightControl, KeyCode::LeftCommand, KeyCode::RightCommand});
    return e;
}

// Sets an edge only when the state really changes, so a second press of a held key adds none. A
// press and release within one frame leave both edges set and held false: a quick tap still shows
// in getKeyDown.
void setKey(KeyCode key, bool down) {
    State& s = st();
    size_t i = size_t(key);
    if (down && !s.held[i]) {
        s.held[i] = true;
        s.down[i] = true;
    } else if (!down && s.held[i]) {
        s.held[i] = false;
        s.up[i] = true;
    }
}

// Picks the lowest free id: with 0 and 2 taken it returns 1. An ended touch keeps its id until the
// next beginFrame, so no id stands for two touches in one frame.
int freeTouchId() {
    for (int id = 0;; ++id) {
        bool used = std::any_of(st().touchStates.begin(), st().touchStates.end(),
                                [id](const TouchState& t) { return t.id == id; });
        if (!used) return id;
    }
}

// Ended touches are skipped, so a finger that lifts and lands again within a frame gets a new
// entry. The pointer is valid only until touchStates grows or shrinks.
TouchState* findTouch(int64_t finger) {
    for (auto& t : st().touchStates) {
        if (t.finger == finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
            return &t;
        }
    }
    return nullptr;
}

void pushPointer(InputEvent::Type type, int pointer, Vec2 pos, int button = 0) {
    InputEvent e = eventAt(type);
    e.pointer = pointer;
    e.position = pos;
    e.button = button;
    st().events.push_back(std::move(e));
}

void beginTouch(int64_t finger, Vec2 pos) {
    State& s = st();
    TouchState t;
    t.id = freeTouchId();
    t.finger = finger;
    t.position = t.frameStart = pos;
    t.lastChange = s.now;
    t.phase = TouchPhase::Began;
    s.touchStates.push_back(t);
    // The mouse sends no pointer event here, because apply already pushes one with kMousePointer;
    // a second would double the click.
    if (finger != kMouseFinger) pushPointer(InputEvent::Type::PointerDown, t.id, pos);
}

// Returns false when the end has to wait for the next frame (the touch began in this one,
// and game code must see its Began before its Ended).
bool endTouch(int64_t finger, Vec2 pos, bool cancel) {
    TouchState* t = findTouch(finger);
    // An end for an unknown finger counts as handled; returning false would hold up the queue
    // behind it for good.
    if (!t) return true;
    if (t->phase == TouchPhase::Began && t->lastChange == st().now) return false;
    t->position = pos;
    t->deltaTime = float(st().now - t->lastChange);
    t->lastChange = st().now;
    t->phase = cancel ? TouchPhase::Canceled : TouchPhase::Ended;
    if (finger != kMouseFinger) {
        pushPointer(cancel ? InputEvent::Type::PointerCancel : InputEvent::Type::PointerUp, t->id,
                    pos);
    }
    return true;
}

// Leaves phase and lastChange alone: updateTouches settles those once the whole queue is applied,
// and endTouch needs them unchanged to recognise a touch begun in this frame.
void moveTouch(int64_t finger, Vec2 pos) {
    TouchState* t = findTouch(finger);
    if (!t) return;
    t->position = pos;
    if (finger != kMouseFinger) pushPointer(InputEvent::Type::PointerMove, t->id, pos);
}

// Applies one queued event; false when it must wait for the next frame.
bool apply(Raw& r) {
    State& s = st();
    switch (r.kind) {
        case Raw::Kind::Key: {
            if (r.down && !r.repeat)
                s.lastDevice = int(r.key) >= int(KeyCode::JoystickButton0) &&
                                       int(r.key) <= int(KeyCode::JoystickButton19)
                                   ? InputDevice::Gamepad
                                   : InputDevice::Keyboard;
            // Built before setKey, so the press of a Shift key itself does not yet carry shift,
            // while its release still does.
            InputEvent e = eventAt(r.down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp);
            e.key = r.key;
            e.repeat = r.repeat;
            if (!r.repeat) setKey(r.key, r.down);
            s.events.push_back(std::move(e));
            return true;
        }
        case Raw::Kind::MouseMove:
            // Must come before mouse is overwritten. Steps add up: from x 10 to 14 to 11 gives 4 -
            // 3 = 1.
            s.mouseDelta += r.v - s.mouse;
            s.mouse = r.v;
            s.mousePresent = true;
            pushPointer(InputEvent::Type::PointerMove, kMousePointer, r.v);
            moveTouch(kMouseFinger, r.v);
            return true;
        case Raw::Kind::MouseButton:
            // Tested before anything else changes, so a release that has to wait leaves no
            // half-applied state and can be applied whole in the next frame.
            if (r.button == 0 && !r.down && !endTouch(kMouseFinger, s.mouse, false)) return false;
            setKey(KeyCode(int(KeyCode::Mouse0) + r.button), r.down);
            // A click on a button is the interface's; a click on the scene asks for the
            // on-screen controls, as a touch does.
            if (r.down && !(overUiQuery() && overUiQuery()(s.mouse)))
                s.lastDevice = InputDevice::Mouse;
            pushPointer(r.down ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp,
                        kMousePointer, s.mouse, r.button);
            // A repeated press while the button's touch is live must not start a second touch.
            if (r.button == 0 && r.down && !findTouch(kMouseFinger))
                beginTouch(kMouseFinger, s.mouse);
            return true;
        case Raw::Kind::Wheel: {
            s.wheel += r.v;
            InputEvent e = eventAt(InputEvent::Type::Wheel);
            e.wheel = r.v;
            e.position = s.mouse;
            s.events.push_back(std::move(e));
            return true;
        }
        case Raw::Kind::Text: {
            s.typed += r.text;
            InputEvent e = eventAt(InputEvent::Type::Text);
            e.text = r.text;
            s.events.push_back(std::move(e));
            return true;
        }
        case Raw::Kind::Touch:
            if (r.phase == TouchPhase::Began) s.lastDevice = InputDevice::Touch;
            switch (r.phase) {
                case TouchPhase::Began:
                    if (!findTouch(r.finger)) beginTouch(r.finger, r.v);
                    return true;
                case TouchPhase::Moved:
                case TouchPhase::Stationary:
                    moveTouch(r.finger, r.v);
                    return true;
                case TouchPhase::Ended:
                case TouchPhase::Canceled:
                    return endTouch(r.finger, r.v, r.phase == TouchPhase::Canceled);
            }
    }
    return true;
}

float moveTowards(float value, float target, float step) {
    // Landing exactly on the target within one step prevents overshoot and jitter: 0.98 towards 1
    // with step 0.05 gives 1, not 1.03.
    if (std::abs(target - value) <= step) return target;
    return value + (target > value ? step : -step);
}

// Opposite actions held together cancel out to 0.
float rawAction(Action negative, Action positive) {
    return (KeyBindings::held(positive) ? 1.0f : 0.0f) -
           (KeyBindings::held(negative) ? 1.0f : 0.0f);
}

float rawHorizontalKeys() {
    return rawAction(Action::SteerLeft, Action::SteerRight);
}
float rawVerticalKeys() {
    return rawAction(Action::Brake, Action::Accelerate);
}

// Keys ease in and out; an analogue stick is read as it is.
float smoothAxis(float value, float keys, float stick, float dt) {
    // The stick wins only when strictly further out than the keys, so a full key press, at 1,
    // always beats it. Once the stick is let go, the value eases back from where the stick left
    // it.
    if (std::abs(stick) > std::abs(keys)) return stick;
    if (keys != 0) {
        // For example, 0.8 with the opposite key down becomes 0 and then -0.05 in the same 1/60 s
        // frame, instead of first easing down through 0.75.
        if (value != 0 && (keys > 0) != (value > 0)) value = 0;  // reversing snaps through rest
        return moveTowards(value, keys, kAxisSensitivity * dt);
    }
    return moveTowards(value, 0, kAxisGravity * dt);
}

void updateTouches() {
    State& s = st();
    s.touches.clear();
    for (auto& t : s.touchStates) {
        bool changedThisFrame = t.lastChange == s.now;
        // A touch begun in this frame keeps Began even if it also moved; from the next frame on it
        // becomes Moved or Stationary.
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled &&
            !(t.phase == TouchPhase::Began && changedThisFrame)) {
            // Compares the end points only: a finger that leaves and returns within the frame
            // counts as stationary.
            bool moved = t.position != t.frameStart;
            t.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
            if (moved) {
                // The time since the previous change, which may span several stationary frames; a
                // stationary touch keeps its old value.
                t.deltaTime = float(s.now - t.lastChange);
                t.lastChange = s.now;
            }
        }
        Touch out;
        out.fingerId = t.id;
        out.position = t.position;
        out.deltaPosition = t.phase == TouchPhase::Began ? Vec2(0, 0) : t.position - t.frameStart;
        out.deltaTime = t.deltaTime;
        out.phase = t.phase;
        s.touches.push_back(out);
    }
}

}  // namespace

namespace Input {

bool getKey(int code) {
    return validCode(code) && st().held[size_t(code)];
}
bool getKeyDown(int code) {
    return validCode(code) && st().down[size_t(code)];
}
bool getKeyUp(int code) {
    return validCode(code) && st().up[size_t(code)];
}
bool getKey(KeyCode code) {
    return getKey(int(code));
}
bool getKeyDown(KeyCode code) {
    return getKeyDown(int(code));
}
bool getKeyUp(KeyCode code) {
    return getKeyUp(int(code));
}
bool anyKey() {
    return st().held.any();
}
bool anyKeyDown() {
    return st().down.any();
}
bool getMouseButton(int b) {
    return b >= 0 && b < 7 && getKey(int(KeyCode::Mouse0) + b);
}
bool getMouseButtonDown(int b) {
    return b >= 0 && b < 7 && getKeyDown(int(KeyCode::Mouse0) + b);
}
bool getMouseButtonUp(int b) {
    return b >= 0 && b < 7 && getKeyUp(int(KeyCode::Mouse0) + b);
}
Vec2 mousePosition() {
    return st().mouse;
}
bool mousePresent() {
    return st().mousePresent;
}
Vec2 mouseScrollDelta() {
    return st().wheel;
}
std::string inputString() {
    return st().typed;
}

// A stick at rest seldom reads exactly 0: within the dead zone it is 0, and past it the
// travel is stretched back to the full -1..1.
float stickBeyondDeadZone(float v) {
    constexpr float kDeadZone = 0.15f;
    float a = std::abs(v);
    if (a <= kDeadZone) return 0;
    // Subtracting the dead zone first avoids a jump at its edge: 0.15 gives 0, 0.575 gives 0.425 /
    // 0.85 = 0.5, and 1 gives 1. copysign restores the direction.
    return std::copysign((a - kDeadZone) / (1 - kDeadZone), v);
}

// Values without easing. The mouse and wheel axes are this frame's movement, so they are not
// limited to -1..1 and must not be multiplied by the frame time again.
float getAxisRaw(std::string_view name) {
    State& s = st();
    if (name == "Horizontal") {
        float k = rawHorizontalKeys();
        return std::abs(s.stick[0]) > std::abs(k) ? s.stick[0] : k;
    }
    if (name == "Vertical") {
        float k = rawVerticalKeys();
        return std::abs(s.stick[1]) > std::abs(k) ? s.stick[1] : k;
    }
    if (name == "Mouse X") return s.mouseDelta.x * kMouseAxisScale;
    if (name == "Mouse Y") return s.mouseDelta.y * kMouseAxisScale;
    if (name == "Mouse ScrollWheel") return s.wheel.y * kMouseAxisScale;
    if (name == "Look X") return stickBeyondDeadZone(s.pad[int(GamepadAxis::RightX)]);
    if (name == "Look Y") return stickBeyondDeadZone(s.pad[int(GamepadAxis::RightY)]);
    // insert reports true only for a new name, so a misspelt axis read every frame logs one error
    // per world.
    if (s.unknownAxes.insert(std::string(name)).second) {
        logError("input: unknown axis \"" + std::string(name) +
                 "\" (known: Horizontal, Vertical, Mouse X, Mouse Y, Mouse ScrollWheel, Look X, "
                 "Look Y)");
    }
    return 0;
}

// Only the two steering axes have an eased value, computed in beginFrame; the other names fall
// through to the raw reading.
float getAxis(std::string_view name) {
    if (name == "Horizontal") return st().horizontal;
    if (name == "Vertical") return st().vertical;
    return getAxisRaw(name);
}

int touchCount() {
    return int(st().touches.size());
}
Touch getTouch(int index) {
    const auto& t = st().touches;
    // An index out of range yields a default Touch instead of reading past the list.
    return index >= 0 && index < int(t.size()) ? t[size_t(index)] : Touch{};
}
const std::vector<Touch>& touches() {
    return st().touches;
}
bool touchSupported() {
    return st().touchSupported;
}

Vec3 acceleration() {
    State& s = st();
    if (s.accelerometer) return *s.accelerometer;
    // Without a real sensor, gravity is turned by the simulated tilt and keeps length 1: level
    // gives (0, -1, 0), a tilt of 0.6 about (0.56, -0.83, 0).
    return Vec3(std::sin(s.tilt), -std::cos(s.tilt), 0);
}

bool pointerOverUi() {
    State& s = st();
    const auto& overUi = overUiQuery();
    if (!overUi) return false;
    if (s.mousePresent && overUi(s.mouse)) return true;
    for (const auto& t : s.touchStates) {
        // The mouse's own touch is skipped, since the mouse position was tested just above.
        if (t.finger != kMouseFinger && overUi(t.position)) return true;
    }
    return false;
}

// Takes the id found in Touch::fingerId, not the finger number given to queueTouch. The left
// button's touch can be asked about too.
bool pointerOverUi(int fingerId) {
    State& s = st();
    const auto& overUi = overUiQuery();
    if (!overUi) return false;
    for (const auto& t : s.touchStates) {
        if (t.id == fingerId) return overUi(t.position);
    }
    return false;
}

const std::vector<InputEvent>& frameEvents() {
    return st().events;
}

void queueKey(KeyCode code, bool down, bool repeat) {
    if (!validCode(int(code))) return;
    Raw r{Raw::Kind::Key};
    r.key = code;
    r.down = down;
    // A release is never a repeat: apply skips setKey for repeats, so a release marked as one
    // would leave the key held.
    r.repeat = repeat && down;
    st().queue.push_back(std::move(r));
}

void queueMouseMove(Vec2 position) {
    Raw r{Raw::Kind::MouseMove};
    r.v = position;
    st().queue.push_back(std::move(r));
}

void queueMouseButton(int button, bool down) {
    if (button < 0 || button > 6) return;
    Raw r{Raw::Kind::MouseButton};
    r.button = button;
    r.down = down;
    st().queue.push_back(std::move(r));
}

void queueWheel(Vec2 notches) {
    Raw r{Raw::Kind::Wheel};
    r.v = notches;
    st().queue.push_back(std::move(r));
}

void queueText(std::string utf8) {
    if (utf8.empty()) return;
    Raw r{Raw::Kind::Text};
    r.text = std::move(utf8);
    st().queue.push_back(std::move(r));
}

void queueTouch(int64_t finger, TouchPhase phase, Vec2 position) {
    Raw r{Raw::Kind::Touch};
    // A real finger numbered -1 becomes -2, so it cannot be mistaken for the mouse's touch.
    r.finger = finger == kMouseFinger ? kMouseFinger - 1 : finger;  // the mouse keeps its id
    r.phase = phase;
    r.v = position;
    st().queue.push_back(std::move(r));
}

void setGamepadAxis(int axis, float value) {
    if (axis < 0 || axis >= kGamepadAxes) return;
    State& s = st();
    bool trigger = axis >= int(GamepadAxis::LeftTrigger);
    // Triggers run from 0 to 1, sticks from -1 to 1. NaN is replaced first because clamp would let
    // it through, and it would then spread into the eased axes.
    float v = std::clamp(std::isnan(value) ? 0.0f : value, trigger ? 0.0f : -1.0f, 1.0f);
    s.pad[axis] = v;
    // The first two axes also feed Horizontal and Vertical.
    if (axis < 2) s.stick[axis] = v;
    // A stick resting off centre must not take the player's keyboard for a gamepad.
    if (std::abs(v) > 0.3f) s.lastDevice = InputDevice::Gamepad;
}

float gamepadAxis(GamepadAxis axis) {
    int i = int(axis);
    return i >= 0 && i < kGamepadAxes ? st().pad[i] : 0.0f;
}

InputDevice lastDevice() {
    State& s = st();
    if (s.lastDevice == InputDevice::None && s.keyboardFirst) return InputDevice::Keyboard;
    return s.lastDevice;
}

void setKeyboardFirst(bool on) {
    st().keyboardFirst = on;
}

void claimArrowsForDriving(bool claim) {
    State& s = st();
    // Claims are counted, so several claimants can overlap. The floor of 0 keeps a surplus release
    // from cancelling out a later claim.
    s.drivingClaims = std::max(0, s.drivingClaims + (claim ? 1 : -1));
}

bool drivingClaimsArrows() {
    return st().drivingClaims > 0;
}

void setAccelerometer(std::optional<Vec3> g) {
    st().accelerometer = g;
}
void setTouchSupported(bool on) {
    st().touchSupported = on;
}

// Releases go through the queue, behind events already waiting, so the next beginFrame produces
// the usual up edges and pointer events for them.
void releaseAll() {
    State& s = st();
    for (int c = 1; c < kKeyCodeLimit; ++c) {
        if (!s.held[size_t(c)]) continue;
        if (c >= int(KeyCode::Mouse0) && c <= int(KeyCode::Mouse6)) {
            // Sent as a button event, not a key, so that the touch tied to the left button ends as
            // well.
            queueMouseButton(c - int(KeyCode::Mouse0), false);
        } else {
            queueKey(KeyCode(c), false);
        }
    }
    for (const auto& t : s.touchStates) {
        if (t.finger != kMouseFinger) {
            Raw r{Raw::Kind::Touch};
            r.finger = t.finger;
            r.phase = TouchPhase::Canceled;
            r.v = t.position;
            s.queue.push_back(std::move(r));
        }
    }
    s.stick[0] = s.stick[1] = 0;
}

void beginFrame(double deltaSeconds) {
    State& s = st();
    float dt = float(std::max(0.0, deltaSeconds));
    // A negative delta counts as 0, so the touch clock never runs backwards.
    s.now += std::max(0.0, deltaSeconds);
    s.down.reset();
    s.up.reset();
    s.events.clear();
    s.typed.clear();
    s.mouseDelta = s.wheel = Vec2(0, 0);
    s.automationThisFrame = std::exchange(s.automationQueued, false);
    // Readers had a full frame to see these ended touches. Removing them before the queue is
    // applied frees their ids for new touches.
    std::erase_if(s.touchStates, [](const TouchState& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touchStates)
        t.frameStart = t.position;

    std::vector<Raw> queue;
    // Leaves the member queue empty, so that only the events held back return to it below.
    queue.swap(s.queue);
    std::vector<Raw> later;
    for (auto& r : queue) {
        // Once one event waits, everything after it waits too, to keep the order.
        if (!later.empty() || !apply(r)) later.push_back(std::move(r));
    }
    // Put back at the front, ahead of newer events. If the left button goes down, up and down in
    // one frame, the first press applies now and the other two events wait.
    s.queue.insert(s.queue.begin(), std::make_move_iterator(later.begin()),
                   std::make_move_iterator(later.end()));
    // Needs the queue applied first, since phases and deltas come from the final positions.
    updateTouches();

    float keysH = rawHorizontalKeys(), keysV = rawVerticalKeys();
    s.horizontal = smoothAxis(s.horizontal, keysH, s.stick[0], dt);
    s.vertical = smoothAxis(s.vertical, keysV, s.stick[1], dt);
    // Takes whichever of stick and keys is further out, as the axes do, but unsmoothed: the tilt
    // has its own easing on the next line.
    float tiltInput = std::abs(s.stick[0]) > std::abs(keysH) ? s.stick[0] : keysH;
    s.tilt = moveTowards(s.tilt, tiltInput * kTiltRange, kTiltSpeed * dt);
}

void noteAutomation() {
    st().automationQueued = true;
}

bool automationThisFrame() {
    return st().automationThisFrame;
}

void reset() {
    // Also drops waiting events, driving claims and the accelerometer value. The interface query
    // stays, as it lives outside State.
    st() = State{};
}

void setPointerOverUiQuery(std::function<bool(Vec2)> query) {
    overUiQuery() = std::move(query);
}

}  // namespace Input

namespace Screen {
namespace {
std::optional<Mode> g_modeRequest;
int g_width = 1280, g_height = 720;
float g_dpi = 96;
}  // namespace
int width() {
    return g_width;
}
int height() {
    return g_height;
}
float dpi() {
    return g_dpi;
}
void setSize(int w, int h) {
    // At least 1, so that code dividing by the size, for an aspect ratio say, never divides by
    // zero.
    g_width = std::max(1, w);
    g_height = std::max(1, h);
}
void setDpi(float d) {
    // Zero, negative and NaN values all fail the comparison and fall back to 96.
    g_dpi = d > 0 ? d : 96;
}
// Only stores the request, clamped: 320 x 200 becomes 640 x 480. A newer request replaces one not
// yet taken.
void requestMode(Mode mode) {
    mode.width = std::clamp(mode.width, 640, 7680);
    mode.height = std::clamp(mode.height, 480, 4320);
    g_modeRequest = mode;
}
// Clears the request as it hands it over, so each one is acted on once; empty when there is none.
std::optional<Mode> takeModeRequest() {
    auto m = g_modeRequest;
    g_modeRequest.reset();
    return m;
}

}  // namespace Screen

}  // namespace bw
