#pragma once
// A view rig that orbits a target: drag with the primary button (or a finger) to turn it, the
// wheel to zoom, middle button with left Alt and Control held to dolly; left alone it starts
// turning slowly by itself. It steps by a fixed 0.02 per frame rather than the frame time, so
// every speed here is per frame. Moves in the after-update pass.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace bw {

class CameraRotate : public Component {
  public:
    ObjectRef targetObject;  // the point looked at; "Cam Target" is made at start if missing
    Vec3 targetOffset{0, 0, 0};
    float averageDistance = 5;
    float maxDistance = 20;
    float minDistance = 0.6f;
    float xSpeed = 200;
    float ySpeed = 200;
    int yMinLimit = -80;
    int yMaxLimit = 80;
    int zoomSpeed = 40;
    float zoomDampening = 5;
    float rotateOnOff = 1;  // idle steps of 0.02 before self-turning; 0 or less: never

    float xDeg = 0;
    float yDeg = 0;
    float currentDistance = 0;
    float desiredDistance = 0;
    Quat currentRotation{1, 0, 0, 0};
    Quat desiredRotation{1, 0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 position{0, 0, 0};
    float idleTimer = 0;
    float idleSmooth = 0;

    void Init();
    static float ClampAngle(float angle, float min, float max);

    void onEnable() override;
    void start() override;
    void lateUpdate() override;
    static void reflect(ClassBuilder<CameraRotate>& c);

  private:
    Vec3 targetPosition() const;
};

}  // namespace bw
