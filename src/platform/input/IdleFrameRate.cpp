/*
 * Counts real seconds without input and, once the limit is reached, lowers the world clock's
 * target frame rate until input returns or the component is disabled.
 */
#include "platform/input/IdleFrameRate.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace bw {

namespace {

// A stick or trigger held off centre counts as input even when no event says so.
bool gamepadHeld() {
    for (GamepadAxis a :
         {GamepadAxis::LeftX, GamepadAxis::LeftY, GamepadAxis::RightX, GamepadAxis::RightY,
          GamepadAxis::LeftTrigger, GamepadAxis::RightTrigger}) {
        // Stick axes can be negative, hence the absolute value; deflections up to 0.2 count as
        // rest.
        if (std::abs(Input::gamepadAxis(a)) > 0.2f) return true;
    }
    return false;
}

}  // namespace

void IdleFrameRate::onEnable() {
    quietSeconds_ = 0;
    lowered_ = false;
}

void IdleFrameRate::update() {
    Clock& clock = gameObject()->world().clock();
    bool touched = !Input::frameEvents().empty() || Input::anyKey() || Input::touchCount() > 0 ||
                   gamepadHeld() || Input::automationThisFrame();
    if (touched) {
        quietSeconds_ = 0;
        restore();
        return;
    }
    quietSeconds_ += ticksToSeconds(clock.realDelta);
    if (!lowered_ && fps > 0 && quietSeconds_ >= afterSeconds) {
        // With fps 30, a target of 60 is saved and becomes 30, while a target of 20 stays. Zero or
        // less is not taken as a lower rate, so it is replaced too.
        before_ = clock.targetFrameRate;
        // A rate asked for elsewhere that is already lower holds.
        if (before_ <= 0 || before_ > fps) clock.targetFrameRate = fps;
        lowered_ = true;
    }
}

void IdleFrameRate::onDisable() {
    restore();
}

void IdleFrameRate::restore() {
    if (!lowered_) return;
    Clock& clock = gameObject()->world().clock();
    // Puts the old rate back only if the target still equals fps, so a different rate set
    // meanwhile is kept.
    if (clock.targetFrameRate == fps) clock.targetFrameRate = before_;
    lowered_ = false;
}

void IdleFrameRate::reflect(ClassBuilder<IdleFrameRate>& c) {
    c.field("fps", &IdleFrameRate::fps).field("afterSeconds", &IdleFrameRate::afterSeconds);
}

}  // namespace bw
