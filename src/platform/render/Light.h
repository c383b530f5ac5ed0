#pragma once
// Lights: a directional sun (the brightest one casts the shadows), point lights and spot
// lights (headlights). The numbering of type and shadows is the one scene files use; in
// scene files the type is written "lightType" ("type" names the component's class).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace bw {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Component {
  public:
    LightType type = LightType::Directional;
    Color color{1.0f, 0.96f, 0.9f, 1};
    float intensity = 1;
    float range = 10;                           // point and spot: where the light has faded out
    float spotAngle = 30;                       // spot: full cone angle, degrees
    LightShadows shadows = LightShadows::None;  // directional lights only
    float shadowStrength = 0.8f;

    void onEnable() override;
    void onDisable() override;
    static void reflect(ClassBuilder<Light>& c);
};

}  // namespace bw
