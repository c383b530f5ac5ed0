#pragma once
// The driving camera: follows the active bus (or a target) from behind and above, eased so
// that it trails through turns, looks ahead along the way the bus is going and into the turn
// the wheels are steering, and pulls in at once when a wall stands between it and the bus
// (a sphere cast from the bus outwards), easing back out when the view clears. It moves in
// the after-update pass. Views: chase, and a cockpit view from the bus's "CockpitView" child;
// holding the right mouse button looks around in either, holding B (or the pad's X)
// looks back: from ahead of the bus, or over the driver's shoulder.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace bw {

class ChaseCamera : public Component {
  public:
    enum class View { Chase = 0, Cockpit = 1 };

    ObjectRef target;  // empty: the active player vehicle
    float distance = 11;
    float height = 4.2f;
    float lookHeight = 1.6f;      // the point on the bus looked at, above its origin
    float followSharpness = 5;    // 1/s: how quickly the position catches up
    float turnSharpness = 3;      // 1/s: how quickly the camera swings round behind
    float lookAheadTime = 0.45f;  // seconds of travel looked ahead
    // Metres ahead of the bus the camera always looks: the bus sits lower in the frame and
    // more of the road ahead shows.
    float lookForward = 0;
    float turnLookAhead = 3.5f;  // metres to the side at full steering
    float wallMargin = 0.3f;
    float probeRadius = 0.35f;  // the camera's own size when pulled in
    float freeLookSpeed = 4;    // degrees per unit of mouse movement
    float stickLookYaw = 60;    // degrees the head turns with the right stick pushed fully across
    float stickLookPitch = 20;  // and up or down
    View view = View::Chase;
    std::string cockpitAnchor = "CockpitView";
    // Shown only in the cockpit view: the bus's mirror views, so that they cost nothing
    // while nobody sits in the cab.
    std::string mirrorViews = "Interior/Cab/MirrorViews";

    // The player's zoom of the chase view (the [camera] settings): distance and height are
    // multiplied by it, 0.6 to 1.6.
    static void setZoom(float zoom);
    static float zoom();

    // Whether the player looks from the cab now (a chase camera in its cockpit view): the
    // read-outs that the cab's own dashboard would hide step aside.
    static bool driverInCab();

    void nextView();        // chase -> cockpit -> chase
    bool lookBack = false;  // held by code or a script; the B key holds it too
    bool lookingBack() const { return back_; }
    void snap();  // no easing on the next move (after a teleport)
    // How far from the bus's look point the camera is allowed to be, after walls.
    float allowedDistance() const { return pulled_; }

    void lateUpdate() override;
    void onDisable() override;
    static void reflect(ClassBuilder<ChaseCamera>& c);

  private:
    Object* followed() const;
    void chase(Object& bus, float dt);
    void cockpit(Object& bus);
    void freeLook(float dt);
    bool placed_ = false;
    Vec3 position_{0, 0, 0};
    float yaw_ = 0;
    float pulled_ = 0;
    float orbitYaw_ = 0, orbitPitch_ = 0;
    bool back_ = false;
};

}  // namespace bw
