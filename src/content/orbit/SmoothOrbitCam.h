#pragma once
// An orbit camera rig: circles `target` at `distance`, driven by the mouse or by touches,
// with wheel and pinch zoom, panning of the camera among its children, automatic orbiting,
// a pull-in when something stands between camera and target, and a pitch floor while the
// ground is close below. Input only adds to velocities; velocities, distance and pan are
// eased every frame. The rig moves in lateUpdate, after everything else of the frame.
//
// Orbiting (applying the computed orientation) switches itself off 5.5 s after the rig is
// first enabled, and the main menu switches it off on Play; zoom, pull-in, ground floor,
// placement and panning go on for the rig's whole life.
//
// Angles are degrees: rotationYAxis is the yaw, rotationXAxis the pitch (positive looks
// down). Key codes are the input module's (323 the primary mouse button; 0 none).
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace bw {

enum class InputType { AUTOMATIC = 0, MOUSE = 1, TOUCH = 2 };

class SmoothOrbitCam : public Component {
  public:
    static inline std::shared_ptr<SmoothOrbitCam> Instance;

    ObjectRef target;
    bool useable = true;
    bool EnableOrbiting = true;
    int orbitKey = 0;
    float xSpeed = 10;
    float ySpeed = 10;
    float distance = 5;
    float lerpDistance = 0;
    float distanceMin = 3;
    float distanceMax = 15;
    bool limitToXAxis = false;
    bool limitToYAxis = false;
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float xMinLimit = -360;
    float xMaxLimit = 360;
    float storedLimit = 0;
    float smoothTime = 2;
    float rotationYAxis = 0;
    float rotationXAxis = 0;
    Quat rotation = identityQuat();
    float velocityX = 0;
    float velocityY = 0;
    bool enableZooming = true;
    float zoomSpeed = 1;
    bool enablePanning = false;
    ObjectRef targetPanCam;
    int panKey = 0;
    float panSpeed = 1;
    bool LimitPan = false;
    Vec2 PanLimitsLeftRight{0, 0};
    Vec2 PanLimitsUpDown{0, 0};
    float xOffset = 0;
    float yOffset = 0;
    bool enableAutomaticOrbiting = false;
    float orbitingSpeed = 1;
    bool NoObjectsBetween = false;
    bool EnableGroundHovering = true;
    float GroundHoverDistance = 5;
    bool UiBlocksInteraction = false;
    bool uiBlocking = false;
    InputType InputSelection = InputType::AUTOMATIC;
    bool useTouch = false;
    Vec3 tempPanPosition{0, 0, 0};
    float velocityPanX = 0;
    float velocityPanY = 0;
    ObjectRef eventSystem;  // the interface's canvas found at start, if any

    static constexpr int kPrimaryMouse = 323;
    static constexpr double kOrbitingTime = 5.5;

    void onEnable() override;
    void start() override;
    void update() override;      // the interface blocking test
    void lateUpdate() override;  // the rig step

    // Re-reads yaw and pitch from the rig's orientation, stops the velocities and sets the pan
    // amount so that the pan formula gives the current pan position again.
    void ResetValues();

    static void reflect(ClassBuilder<SmoothOrbitCam>& c);

  private:
    bool notBlocked() const { return !UiBlocksInteraction || !uiBlocking; }
    void readAngles();
    void mouseInput();
    void touchInput(float dt);
    void integrate();
    void panInput();
    void pullIn(float dt);
    void hoverGround();
    void place(float dt);
    void dampVelocities(float dt);
    void pan(float dt);
    Routine StopOrbitingLater();
    bool started_ = false;
};

}  // namespace bw
