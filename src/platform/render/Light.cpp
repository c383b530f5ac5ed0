#include "platform/render/Light.h"

#include "platform/render/EnabledList.h"

namespace bw {

void Light::onEnable() {
    EnabledList<Light>::add(this);
}
void Light::onDisable() {
    EnabledList<Light>::remove(this);
}

void Light::reflect(ClassBuilder<Light>& c) {
    // "type" names the component class in scene files, so the light's kind is "lightType".
    c.field("lightType", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength);
}

}  // namespace bw
