/*
 * Each time its object is enabled, this recolours the RenderSettings beside it, restarts the
 * looping sound and, if a lightning system is set, starts a routine that alternates flash and
 * thunder. The scene's own colours are kept at the first enabling, and each later tint is worked
 * out from them, so tints do not pile up. Waits and pitch come from a generator with a fixed
 * starting seed.
 */
#include "level/cockpit/WeatherEffect.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/RenderSettings.h"

namespace bw {

float WeatherEffect::between(float lo, float hi) {
    seed_ = seed_ * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so u stays below 1.
    float u = float(seed_ >> 8) / float(1u << 24);
    return lo + (std::max(lo, hi) - lo) * u;
}

namespace {

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

// The tint keeps the weather's brightness: a storm stays as dark as a storm, in the place's
// colour.
Color tinted(Color base, Color tint, float amount) {
    // Example: a base of brightness 0.2 under a tint of 0.5 gives k = 0.4, which dims the tint to
    // 0.2 before the mix. The 0.02 floor keeps a black tint from dividing by zero.
    float lb = 0.3f * base.r + 0.59f * base.g + 0.11f * base.b;
    float lt = std::max(0.02f, 0.3f * tint.r + 0.59f * tint.g + 0.11f * tint.b);
    float k = lb / lt;
    Color scaled{std::min(1.0f, tint.r * k), std::min(1.0f, tint.g * k), std::min(1.0f, tint.b * k),
                 base.a};
    return mix(base, scaled, amount);
}

}  // namespace

void WeatherEffect::tintLook() {
    auto* look = gameObject()->getComponent<RenderSettings>();
    if (!look) return;
    if (!own_)
        own_ = Own{look->skyTopColor, look->skyHorizonColor, look->ambientSkyColor, look->fogColor};
    Color tint = RenderSettings::placeTint(gameObject()->world(), look->priority);
    float amount = std::clamp(tint.a, 0.0f, 1.0f);
    look->skyTopColor = tinted(own_->skyTop, tint, amount);
    look->skyHorizonColor = tinted(own_->skyHorizon, tint, amount);
    look->ambientSkyColor = tinted(own_->ambient, tint, amount);
    // Fog with zero alpha is passed through untouched.
    look->fogColor = own_->fog.a > 0 ? tinted(own_->fog, tint, amount) : own_->fog;
}

void WeatherEffect::onEnable() {
    tintLook();
    if (AudioSource* s = loopSound.get()) {
        s->loop = true;
        s->play();
    }
    if (lightning) startRoutine(Storm());
}

// Hiding the object stops this routine, so a storm switched off strikes no more.
Routine WeatherEffect::Storm() {
    co_await WaitForSeconds(firstStrike);
    while (true) {
        if (ParticleSystem* flash = lightning.get()) flash->play();
        ++strikes_;
        co_await WaitForSeconds(between(thunderDelayMin, thunderDelayMax));
        if (AudioSource* rumble = thunder.get()) {
            rumble->pitch = between(0.8f, 1.1f);
            rumble->play();
        }
        // Counted even when no thunder sound is set, as strikes are without a flash.
        ++thunders_;
        co_await WaitForSeconds(between(strikeIntervalMin, strikeIntervalMax));
    }
}

void WeatherEffect::reflect(ClassBuilder<WeatherEffect>& c) {
    c.field("loopSound", &WeatherEffect::loopSound)
        .field("lightning", &WeatherEffect::lightning)
        .field("thunder", &WeatherEffect::thunder)
        .field("firstStrike", &WeatherEffect::firstStrike)
        .field("strikeIntervalMin", &WeatherEffect::strikeIntervalMin)
        .field("strikeIntervalMax", &WeatherEffect::strikeIntervalMax)
        .field("thunderDelayMin", &WeatherEffect::thunderDelayMin)
        .field("thunderDelayMax", &WeatherEffect::thunderDelayMax);
}

}  // namespace bw
