#pragma once
// The input model: keys, mouse, named axes, touches and tilt, the same with a window or
// headless. Front ends, tests and automation scripts queue raw events (queue*); beginFrame
// applies everything queued since the last frame, in order, so that getKeyDown and friends
// are true for exactly one frame. Positions are in screen pixels with the origin at the
// bottom-left corner and y going up.
//
// The state belongs to a world (World::service): these calls, like the game's own class-wide
// Input calls, take no world and read and feed that of World::current(). A new world starts
// with nothing held; with no world they read as idle and drop what they are fed.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"

namespace bw {

enum class TouchPhase { Began = 0, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};
    Vec2 deltaPosition{0, 0};  // since the last frame
    float deltaTime = 0;       // seconds since this touch last changed
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

// A gamepad's analogue axes: sticks -1..1 (up positive), triggers 0..1.
enum class GamepadAxis { LeftX = 0, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr int kGamepadAxes = 6;

// What the player last used: a key, a mouse button, a touch, a gamepad button or stick.
enum class InputDevice { None = 0, Keyboard, Mouse, Touch, Gamepad };

// The pointer of the mouse in InputEvent::pointer; touches use their fingerId (>= 0).
inline constexpr int kMousePointer = -1;

// One applied event, in the order it happened, for the interface (which needs the order of
// presses and releases within a frame, and key repeats for text editing).
struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        PointerMove,
        PointerDown,
        PointerUp,
        PointerCancel,
        Wheel,
        Text
    };
    Type type = Type::KeyDown;
    KeyCode key = KeyCode::None;          // KeyDown / KeyUp
    bool repeat = false;                  // a key held down repeating
    bool shift = false, control = false;  // modifiers held when the event happened
    int pointer = kMousePointer;          // pointer events
    int button = 0;                       // mouse button of PointerDown / PointerUp
    Vec2 position{0, 0};                  // pointer events
    Vec2 wheel{0, 0};                     // Wheel
    std::string text;                     // Text: UTF-8 typed
};

namespace Input {

// --- reading (game code) ---------------------------------------------------------------
bool getKey(KeyCode code);      // held
bool getKeyDown(KeyCode code);  // went down this frame
bool getKeyUp(KeyCode code);    // went up this frame
bool getKey(int code);
bool getKeyDown(int code);
bool getKeyUp(int code);
bool anyKey();
bool anyKeyDown();
bool getMouseButton(int button);  // 0 primary, 1 secondary, 2 middle
bool getMouseButtonDown(int button);
bool getMouseButtonUp(int button);
Vec2 mousePosition();
bool mousePresent();        // a mouse has moved over the screen at least once
Vec2 mouseScrollDelta();    // this frame, in wheel notches
std::string inputString();  // text typed this frame
// "Horizontal" / "Vertical" (arrows, WASD, gamepad stick; smoothed), "Mouse X" / "Mouse Y"
// (mouse movement this frame), "Mouse ScrollWheel", "Look X" / "Look Y" (the gamepad's right
// stick, -1..1, 0 within its dead zone). An unknown name reads 0 and is logged once.
float getAxis(std::string_view name);
float getAxisRaw(std::string_view name);  // without smoothing
// Touches of this frame: real touches and, on a desktop, the primary mouse button as a touch.
int touchCount();
Touch getTouch(int index);  // a default Touch when out of range
const std::vector<Touch>& touches();
bool touchSupported();
// Gravity in the device frame, in g: (0, -1, 0) held upright in landscape; tilting the
// device like a steering wheel moves x towards -1 (left) or +1 (right). From a gamepad's
// accelerometer when there is one, else from the gamepad stick or the steering keys.
Vec3 acceleration();
// While a driving control is live the arrows, WASD and the left stick steer; the interface's
// keyboard navigation leaves them alone until it is started some other way. Counted.
void claimArrowsForDriving(bool claim);
bool drivingClaimsArrows();
// Whether the mouse pointer or a touch is over an interface element that takes raycasts.
bool pointerOverUi();
bool pointerOverUi(int fingerId);
float gamepadAxis(GamepadAxis axis);  // 0 without a gamepad
// The device the player used last: a key or pad button, a touch, or a click that is not on an
// interface element. Keyboard before any input when keyboard-first is set.
InputDevice lastDevice();
// A desktop window has a keyboard: until the player touches or clicks the scene, the game
// lays itself out for keys (no on-screen pedals). Off in headless runs and on phones.
void setKeyboardFirst(bool on);
const std::vector<InputEvent>& frameEvents();  // the events applied by the last beginFrame

// --- feeding (front ends, tests, scripts) ----------------------------------------------
void queueKey(KeyCode code, bool down, bool repeat = false);
void queueMouseMove(Vec2 position);
void queueMouseButton(int button, bool down);  // at the current mouse position
void queueWheel(Vec2 notches);
void queueText(std::string utf8);
// Real touches, identified by the front end's finger id; ids seen by game code are small.
void queueTouch(int64_t finger, TouchPhase phase, Vec2 position);
void setGamepadAxis(int axis, float value);    // a GamepadAxis; sticks -1..1, triggers 0..1
void setAccelerometer(std::optional<Vec3> g);  // a device sensor, in g; nullopt: none
void setTouchSupported(bool on);
void releaseAll();  // queues releases of everything held (the window lost focus)
// Starts a frame: applies the queue, updates edges, axes and touches.
void beginFrame(double deltaSeconds);
// An automation script drives the game (the demo, a test): it counts as input, from the next
// beginFrame, for what watches for an idle player (IdleFrameRate).
void noteAutomation();
bool automationThisFrame();
void reset();  // forgets the current world's state and queued events

// The interface installs its hit test here (positions in input coordinates), once for the
// process: it asks the world that is current when it is called.
void setPointerOverUiQuery(std::function<bool(Vec2)> query);

}  // namespace Input

// The size of the window's drawable area (1280x720 headless, so layouts match). One for the
// process, as the window is.
namespace Screen {
int width();
int height();
float dpi();
void setSize(int width, int height);
void setDpi(float dpi);

// A change of the window asked for by a settings screen; the window applies it at the start of
// its next frame (headless runs only note it).
struct Mode {
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;
};
void requestMode(Mode mode);
std::optional<Mode> takeModeRequest();  // the front end's side: the latest request, once
}  // namespace Screen

}  // namespace bw
