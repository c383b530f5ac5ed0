#pragma once
// A perspective (or orthographic) camera. The one that renders is the enabled camera on a
// shown object with the highest depth; the others do not render.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace bw {

class World;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
};

class Camera : public Component {
  public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height, for orthographic cameras

    // The camera that renders in the current world; nullptr when none is enabled.
    static Camera* main();
    static Camera* mainOf(const World& world);

    float aspect() const;  // of the screen
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    // Screen pixels (origin bottom-left) and distance in front of the camera.
    Vec3 worldToScreenPoint(const Vec3& world) const;
    Ray screenPointToRay(Vec2 screen) const;

    void onEnable() override;
    void onDisable() override;
    static void reflect(ClassBuilder<Camera>& c);
};

}  // namespace bw
