/*
 * Translates SDL events one at a time into calls on the input model and changes to the WindowState
 * that the caller keeps between events. Positions from the mouse and from fingers end up in the
 * same space, drawable pixels with y up, so the drawable and window sizes in the state must be
 * current before events are handled. Window events only change flags, from which the focus state
 * is worked out afresh. Quit, the stats toggle and the screenshot key are raised here as flags for
 * the window loop to act on.
 */
#include "platform/window/SdlEvents.h"

#include <algorithm>
#include <cmath>

#include "platform/device/Device.h"
#include "platform/input/Input.h"

namespace bw {

namespace {

constexpr float kStickDeadZone = 0.15f;
constexpr float kGravity = 9.80665f;

// Scales before flipping, since the height subtracted from is in pixels. With an 800x600 window
// drawn at 1600x1200, SDL's (100, 50) becomes (200, 1100). A window size of zero falls back to a
// scale of 1 instead of dividing by it.
Vec2 toInput(const WindowState& s, float x, float y) {
    // SDL's origin is the top-left corner in window coordinates; ours is bottom-left in pixels.
    float sx = s.windowWidth > 0 ? float(s.drawableWidth) / float(s.windowWidth) : 1;
    float sy = s.windowHeight > 0 ? float(s.drawableHeight) / float(s.windowHeight) : 1;
    return {x * sx, float(s.drawableHeight) - y * sy};
}

// Gives the input model's button number, which differs from SDL's order: right is 1 and middle is
// 2. Buttons outside the five give -1, and the caller drops the event.
int mouseButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}

// Works from all three flags rather than from the event that came, so a window both minimised and
// hidden stays in the background until both have ended.
void updateFocus(WindowState& s) {
    // A desktop window that is merely unfocused is still on screen and still playing: only
    // minimised or hidden is the background (the X server moves focus on its own as windows
    // come and go, and a background app's rewarded ad would not open).
    bool foreground = !s.minimized && !s.hidden;
    // Every loss of focus lets go of held keys: their key-up goes to another window.
    if (!foreground || !s.focused) Input::releaseAll();
    Device::notifyAppFocus(foreground);
}

// SDL reports triggers 0..32767; a light rest pressure reads as released.
float trigger(Sint16 v) {
    float f = std::clamp(float(v) / 32767.0f, 0.0f, 1.0f);
    // Rescaling what lies past the rest zone makes the value start from 0 without a jump and still
    // reach 1: a raw 0.525 gives 0.5.
    return f < 0.05f ? 0.0f : (f - 0.05f) / 0.95f;
}

// Applies the dead zone to one axis and stretches the rest over the full range, keeping the sign:
// 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, and -0.1 gives 0.
float stick(Sint16 v) {
    // Sint16 reaches -32768, which would come out slightly below -1.
    float f = std::max(-1.0f, float(v) / 32767.0f);
    return std::abs(f) < kStickDeadZone
               ? 0.0f
               : (f - std::copysign(kStickDeadZone, f)) / (1 - kStickDeadZone);
}

}  // namespace

// Tries the printable range, then the single keys, then the two runs of consecutive codes. SDL
// keycodes follow the keyboard layout, not the key's position, so a letter outside ASCII ends up
// as None.
int keyCodeOfSdlKey(SDL_Keycode k) {
    // The range stops short of 127 because that is SDLK_DELETE, which has its own case below.
    if (k >= 32 && k < 127) return int(k);  // printable ASCII keys share their codes
    switch (k) {
        case SDLK_BACKSPACE:
            return int(KeyCode::Backspace);
        case SDLK_TAB:
            return int(KeyCode::Tab);
        case SDLK_RETURN:
            return int(KeyCode::Return);
        case SDLK_ESCAPE:
            return int(KeyCode::Escape);
        case SDLK_DELETE:
            return int(KeyCode::Delete);
        case SDLK_PAUSE:
            return int(KeyCode::Pause);
        case SDLK_UP:
            return int(KeyCode::UpArrow);
        case SDLK_DOWN:
            return int(KeyCode::DownArrow);
        case SDLK_LEFT:
            return int(KeyCode::LeftArrow);
        case SDLK_RIGHT:
            return int(KeyCode::RightArrow);
        case SDLK_INSERT:
            return int(KeyCode::Insert);
        case SDLK_HOME:
            return int(KeyCode::Home);
        case SDLK_END:
            return int(KeyCode::End);
        case SDLK_PAGEUP:
            return int(KeyCode::PageUp);
        case SDLK_PAGEDOWN:
            return int(KeyCode::PageDown);
        case SDLK_CAPSLOCK:
            return int(KeyCode::CapsLock);
        case SDLK_LSHIFT:
            return int(KeyCode::LeftShift);
        case SDLK_RSHIFT:
            return int(KeyCode::RightShift);
        case SDLK_LCTRL:
            return int(KeyCode::LeftControl);
        case SDLK_RCTRL:
            return int(KeyCode::RightControl);
        case SDLK_LALT:
            return int(KeyCode::LeftAlt);
        case SDLK_RALT:
            return int(KeyCode::RightAlt);
        case SDLK_LGUI:
            return int(KeyCode::LeftCommand);
        case SDLK_RGUI:
            return int(KeyCode::RightCommand);
        case SDLK_APPLICATION:
            return int(KeyCode::Menu);
        case SDLK_KP_ENTER:
            return int(KeyCode::KeypadEnter);
        case SDLK_KP_PERIOD:
            return int(KeyCode::KeypadPeriod);
        case SDLK_KP_DIVIDE:
            return int(KeyCode::KeypadDivide);
        case SDLK_KP_MULTIPLY:
            return int(KeyCode::KeypadMultiply);
        case SDLK_KP_MINUS:
            return int(KeyCode::KeypadMinus);
        case SDLK_KP_PLUS:
            return int(KeyCode::KeypadPlus);
        // SDL places keypad 0 after 9, so it cannot be part of the 1 to 9 run below.
        case SDLK_KP_0:
            return int(KeyCode::Keypad0);
        default:
            break;
    }
    // Relies on KeyCode keeping Keypad1 to Keypad9 consecutive as SDL does: SDLK_KP_3 is Keypad1 +
    // 2. The F keys below need the same of F1 to F12.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return int(KeyCode::Keypad1) + int(k - SDLK_KP_1);
    if (k >= SDLK_F1 && k <= SDLK_F12) return int(KeyCode::F1) + int(k - SDLK_F1);
    return int(KeyCode::None);
}

void handleSdlEvent(const SDL_Event& e, WindowState& s) {
    switch (e.type) {
        case SDL_QUIT:
            s.quit = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    s.quit = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    s.focused = false;
                    updateFocus(s);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    s.focused = true;
                    updateFocus(s);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    s.minimized = true;
                    updateFocus(s);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                // Maximising counts as an end of being minimised too, so the window is not left in
                // the background.
                case SDL_WINDOWEVENT_MAXIMIZED:
                    s.minimized = false;
                    updateFocus(s);
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                    s.hidden = true;
                    updateFocus(s);
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                    s.hidden = false;
                    updateFocus(s);
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            SDL_Keycode k = e.key.keysym.sym;
            if (down && k == SDLK_F4 && (e.key.keysym.mod & KMOD_ALT)) s.quit = true;
            // Auto-repeat is left out, or holding the key would raise the flag again and again and
            // flicker the statistics. These window keys are still queued for the game below.
            if (down && k == SDLK_F3 && !e.key.repeat) s.toggleStats = true;
            if (down && k == SDLK_F12 && !e.key.repeat) s.screenshotKey = true;
            int code = keyCodeOfSdlKey(k);
            if (code != int(KeyCode::None)) Input::queueKey(KeyCode(code), down, e.key.repeat != 0);
            break;
        }
        // Text comes apart from the key events, as UTF-8 with shift and layout already applied.
        case SDL_TEXTINPUT:
            Input::queueText(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events out of touches. The finger events below already report
            // those, so taking both would count one tap twice.
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                Input::queueMouseMove(toInput(s, float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = mouseButton(e.button.button);
            if (b < 0 || e.button.which == SDL_TOUCH_MOUSEID) break;
            // The position goes in ahead of the button, so a click counts where it happened even
            // if no motion event led there.
            Input::queueMouseMove(toInput(s, float(e.button.x), float(e.button.y)));
            Input::queueMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // A flipped wheel (natural scrolling) reports both axes negated; the sign restores the
            // usual direction.
            float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Input::queueWheel(Vec2(float(e.wheel.x), float(e.wheel.y)) * sign);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Input::setTouchSupported(true);
            // Finger positions are fractions of the window from its top-left corner, so they need
            // no window size: (0.25, 0.25) on 1600x1200 pixels is (400, 900).
            Vec2 p(e.tfinger.x * float(s.drawableWidth),
                   (1 - e.tfinger.y) * float(s.drawableHeight));
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            Input::queueTouch(int64_t(e.tfinger.fingerId), phase, p);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // One pad is used at a time, and another added meanwhile is not opened. If opening
            // fails the pointer stays null, so a later added event can try again.
            if (!s.controller) {
                s.controller = SDL_GameControllerOpen(e.cdevice.which);
                if (s.controller && SDL_GameControllerHasSensor(s.controller, SDL_SENSOR_ACCEL)) {
                    SDL_GameControllerSetSensorEnabled(s.controller, SDL_SENSOR_ACCEL, SDL_TRUE);
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // For a removal, which is the joystick's instance id, while for an added device it is
            // an index. Comparing ids keeps the open pad when a different one is unplugged.
            if (s.controller && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                                    s.controller)) == e.cdevice.which) {
                SDL_GameControllerClose(s.controller);
                s.controller = nullptr;
                // No motion event follows to centre the sticks of a pad that is gone, so a stick
                // held over at that moment has to be zeroed here.
                for (int axis = 0; axis < kGamepadAxes; ++axis)
                    Input::setGamepadAxis(axis, 0);
                Input::setAccelerometer(std::nullopt);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    Input::setGamepadAxis(int(GamepadAxis::LeftX), stick(e.caxis.value));
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    // SDL's stick y grows downwards; the sign change makes pushing up positive, as
                    // for the right stick below.
                    Input::setGamepadAxis(int(GamepadAxis::LeftY), -stick(e.caxis.value));
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    Input::setGamepadAxis(int(GamepadAxis::RightX), stick(e.caxis.value));
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    Input::setGamepadAxis(int(GamepadAxis::RightY), -stick(e.caxis.value));
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    Input::setGamepadAxis(int(GamepadAxis::LeftTrigger), trigger(e.caxis.value));
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    Input::setGamepadAxis(int(GamepadAxis::RightTrigger), trigger(e.caxis.value));
                    break;
                default:
                    break;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Codes are found by offset, so SDL's button 3 is JoystickButton0 + 3; the limit keeps
            // the offset within 0 to 19.
            if (e.cbutton.button < 20) {
                Input::queueKey(KeyCode(int(KeyCode::JoystickButton0) + e.cbutton.button),
                                e.type == SDL_CONTROLLERBUTTONDOWN);
            }
            break;
        case SDL_CONTROLLERSENSORUPDATE:
            // SDL reports acceleration in metres per second squared; dividing by kGravity turns it
            // into g, so 4.903 on x reads as about 0.5.
            if (e.csensor.sensor == SDL_SENSOR_ACCEL) {
                // Held like a steering wheel, the pad's x reading is the roll.
                Input::setAccelerometer(
                    Vec3(e.csensor.data[0], -e.csensor.data[1], e.csensor.data[2]) / kGravity);
            }
            break;
        default:
            break;
    }
}

}  // namespace bw
