/*
 * Chooses which look of a world counts and works out how far its fog lets a surface show.
 * Components join the enabled list in onEnable and leave it in onDisable; the lookups walk that
 * list afresh on each call, so a changed priority counts from the next call. Where no look is
 * found, a static default instance is returned, so callers need no null check.
 */
#include "platform/render/RenderSettings.h"

#include <cmath>
#include <limits>

#include "platform/render/EnabledList.h"

namespace bw {

const RenderSettings& RenderSettings::active() {
    static const RenderSettings defaults;
    World* world = World::current();
    return world ? activeOf(*world) : defaults;
}

const RenderSettings& RenderSettings::activeOf(const World& world) {
    static const RenderSettings defaults;
    const RenderSettings* best = nullptr;
    for (const RenderSettings* r : EnabledList<RenderSettings>::of(world)) {
        // The strict comparison keeps the earlier of two equals: with priorities 0, 5, 5 in the
        // list, the first 5 wins.
        if (!best || r->priority > best->priority) best = r;
    }
    return best ? *best : defaults;
}

Color RenderSettings::placeTint(const World& world, int priority) {
    const RenderSettings* best = nullptr;
    for (const RenderSettings* r : EnabledList<RenderSettings>::of(world)) {
        // An equal priority is ruled out too, so a look asking with its own never gets its own
        // tint back: asked with 10, looks of 0 and 10 leave only the 0.
        if (r->priority >= priority || r->weatherTint.a <= 0) continue;
        if (!best || r->priority > best->priority) best = r;
    }
    return best ? best->weatherTint : Color{0, 0, 0, 0};
}

float RenderSettings::fogHidesBeyond() const {
    constexpr float kNone = std::numeric_limits<float>::infinity();
    if (!fog) return kNone;
    // The surface keeps the share f of its colour: under half of 1/255 it cannot show.
    const float kLeft = std::log(510.0f);  // -ln(f) at f = 1/510
    switch (fogMode) {
        case FogMode::Linear:
            return fogEndDistance > fogStartDistance ? fogEndDistance : kNone;
        case FogMode::Exponential:
            // Solves exp(-density * d) = 1/510 for d: ln(510) is about 6.23, so a density of 0.01
            // gives about 623 m, and the squared mode about 250 m.
            return fogDensity > 0 ? kLeft / fogDensity : kNone;
        case FogMode::ExponentialSquared:
            return fogDensity > 0 ? std::sqrt(kLeft) / fogDensity : kNone;
    }
    return kNone;
}

void RenderSettings::onEnable() {
    EnabledList<RenderSettings>::add(this);
}
void RenderSettings::onDisable() {
    EnabledList<RenderSettings>::remove(this);
}

void RenderSettings::reflect(ClassBuilder<RenderSettings>& c) {
    c.field("skyTopColor", &RenderSettings::skyTopColor)
        .field("skyHorizonColor", &RenderSettings::skyHorizonColor)
        .field("groundColor", &RenderSettings::groundColor)
        .field("ambientSkyColor", &RenderSettings::ambientSkyColor)
        .field("ambientIntensity", &RenderSettings::ambientIntensity)
        .field("sunDisc", &RenderSettings::sunDisc)
        .field("fog", &RenderSettings::fog)
        .field("fogMode", &RenderSettings::fogMode)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStartDistance", &RenderSettings::fogStartDistance)
        .field("fogEndDistance", &RenderSettings::fogEndDistance)
        .field("fogDensity", &RenderSettings::fogDensity)
        .field("priority", &RenderSettings::priority)
        .field("sunIntensityScale", &RenderSettings::sunIntensityScale)
        .field("weatherTint", &RenderSettings::weatherTint)
        .field("wetness", &RenderSettings::wetness);
}

}  // namespace bw
