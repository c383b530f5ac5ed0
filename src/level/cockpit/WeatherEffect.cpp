/*
 * Plays a looping sound whenever the object is enabled and, if lightning is set, runs a routine of
 * flashes and delayed thunder. The random delays and pitches come from one small generator.
 */
#include "level/cockpit/WeatherEffect.h"

#include <algorithm>

namespace bw {

float WeatherEffect::between(float lo, float hi) {
    // Unsigned arithmetic wraps, which the generator relies on. The seed is fixed, so a new
    // component repeats the same sequence.
    seed_ = seed_ * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly, so u stays below 1. With u = 0.5, between(0.4, 2.2)
    // gives 0.4 + 1.8 * 0.5 = 1.3.
    float u = float(seed_ >> 8) / float(1u << 24);
    // If hi is below lo the range shrinks to nothing and lo is returned.
    return lo + (std::max(lo, hi) - lo) * u;
}

void WeatherEffect::onEnable() {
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
        ++thunders_;
        // The interval starts after the thunder, so with the defaults flashes are 0.4 + 5 = 5.4 to
        // 2.2 + 11 = 13.2 seconds apart.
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
