/*
 * Turns a sideways drag into a clamped wheel angle and lets it run back to zero afterwards. A
 * pointer-down event records the grab, update then feeds the same finger or the mouse to dragTo
 * each frame, and release ends it. The angle is kept in degrees and drawn by showAngle whenever it
 * is changed.
 */
#include "platform/vehicle/SteeringWheel.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/Widgets.h"
#include "platform/input/Input.h"

namespace bw {

void SteeringWheel::awake() {
    auto* receiver = getComponent<PointerEventReceiver>();
    if (!receiver) return;
    Ref<SteeringWheel> self(this);
    // The callback looks the wheel up through self on each event and does nothing if it is gone.
    receiver->addEntry(PointerEventType::PointerDown, [self] {
        if (SteeringWheel* w = self.get()) w->grabFromInput();
    });
    receiver->addEntry(PointerEventType::PointerUp, [self] {
        if (SteeringWheel* w = self.get()) w->release();
    });
}

void SteeringWheel::grabFromInput() {
    // The pointer that just went down: a new touch, else the mouse.
    for (const Touch& t : Input::touches()) {
        if (t.phase == TouchPhase::Began) {
            grab(t.position, t.fingerId);
            return;
        }
    }
    grab(Input::mousePosition(), -1);
}

void SteeringWheel::grab(Vec2 pointer, int finger) {
    held_ = true;
    finger_ = finger;
    grabPoint_ = pointer;
    grabAngle_ = angle_;
}

void SteeringWheel::dragTo(Vec2 pointer) {
    if (!held_) return;
    float perPixel = maxAngle / std::max(1.0f, dragPixels);
    // Measured from the grab point, not the last frame, so a wheel caught while turned does not
    // jump. With 200 degrees over 220 pixels, 110 pixels right adds 100 degrees.
    angle_ = std::clamp(grabAngle_ + (pointer.x - grabPoint_.x) * perPixel, -maxAngle, maxAngle);
    showAngle();
}

void SteeringWheel::release() {
    held_ = false;
}

void SteeringWheel::update() {
    if (held_ && finger_ >= 0) {
        const Touch* mine = nullptr;
        for (const Touch& t : Input::touches()) {
            if (t.fingerId == finger_) mine = &t;
        }
        // A finger missing from the list counts as lifted, so the wheel is let go even without a
        // pointer-up event.
        if (!mine || mine->phase == TouchPhase::Ended || mine->phase == TouchPhase::Canceled) {
            release();
        } else {
            dragTo(mine->position);
        }
    } else if (held_ && Input::mousePresent() && Input::getMouseButton(0)) {
        dragTo(Input::mousePosition());
    }
    if (!held_ && angle_ != 0) {
        // Real time: the wheel springs back even while the game is paused.
        float step = returnSpeed * Time::unscaledDeltaTime();
        // The max and min stop the wheel at exactly 0 instead of letting a long frame carry it
        // past the centre.
        angle_ = angle_ > 0 ? std::max(0.0f, angle_ - step) : std::min(0.0f, angle_ + step);
        showAngle();
    }
}

void SteeringWheel::showAngle() {
    Object* img = wheelImage ? wheelImage.get() : gameObject();
    if (img) img->transform().setLocalEulerAngles({0, 0, -angle_});
}

void SteeringWheel::reflect(ClassBuilder<SteeringWheel>& c) {
    c.field("maxAngle", &SteeringWheel::maxAngle)
        .field("dragPixels", &SteeringWheel::dragPixels)
        .field("returnSpeed", &SteeringWheel::returnSpeed)
        .field("wheelImage", &SteeringWheel::wheelImage);
}

}  // namespace bw
