#pragma once
// Lays the driving interface out for the device in use. While keys or a gamepad drive, the
// parts only a touch screen needs (the left column of menus, the indicator arrows) fade out
// and let the pointer through, the cockpit's buttons shrink into a slim strip and the key
// hints beside them show; the first touch, or a click on the scene rather than on a button,
// brings the touch layout back. The on-screen pedals and steering are VehicleControls' own and
// follow the same rule.
//
// Nothing here changes whether an object is shown: the game's own logic keeps that. Fading
// goes through a CanvasGroup on each object, shrinking through its scale.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace bw {

class CanvasGroup;

class DeviceLayout : public Component {
  public:
    std::vector<ObjectRef> touchOnly;  // faded out while keys drive
    std::vector<ObjectRef> keysOnly;   // faded in only while keys drive (key hints)
    // Shrunk while keys drive, as if the whole group were scaled by compactScale about the
    // point their anchors share and then moved by compactShift: each one's size and anchored
    // position are scaled, then the shift added.
    std::vector<ObjectRef> compact;
    float compactScale = 0.62f;
    Vec2 compactShift{0, 0};

    // Whether the keys layout is in force now (the rule VehicleControls follows too).
    static bool keysLayout();
    bool keysLayoutShown() const { return keys_; }

    void start() override;
    void update() override;
    static void reflect(ClassBuilder<DeviceLayout>& c);

  private:
    void apply(bool keys);
    struct Scaled {
        ObjectRef object;
        Vec3 scale;
        Vec2 position;
    };
    std::vector<Scaled> original_;
    std::vector<Ref<CanvasGroup>> touchGroups_, keyGroups_;
    bool applied_ = false;
    bool keys_ = false;
};

}  // namespace bw
