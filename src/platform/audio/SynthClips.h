#pragma once
// The game's sounds, synthesized at start instead of loaded from files (44.1 kHz mono):
//   engine     a 1 s hum that loops seamlessly; its pitch follows the bus's speed
//   horn       a two-tone honk            click      a button tick
//   door       the pneumatic hiss and thunk of the bus door
//   coin       two bright notes           typing     a loop of key clicks
//   rain       a loop of falling rain     thunder    a long rumble
//   indicator  the tick-tock of the turn signal, looping
//   brake      a heavy bus pulling up: the brakes' squeal, then the air let out
//   music1     an upbeat 8-bar loop       music2     a calmer 8-bar loop
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

inline constexpr int kClipSampleRate = 44100;

// Mono, in 16 bits: half the memory of floats (the clips are about 50 s in all), its rounding
// far below what anyone hears. A sample s stands for s / 32768.
struct AudioClip {
    std::string name;
    int sampleRate = kClipSampleRate;
    std::vector<int16_t> samples;
    double seconds() const { return double(samples.size()) / double(sampleRate); }
    float at(size_t i) const { return float(samples[i]) * (1.0f / 32768.0f); }
    // From -1..1; what lies beyond is clamped to full scale.
    void setSamples(const std::vector<float>& values);
};

// Length in seconds of a synthesized clip without making it (headless timing); 0 if unknown.
double synthClipLength(std::string_view name);
// Makes the clip; false for an unknown name.
bool synthesizeClip(std::string_view name, AudioClip& out);
std::vector<std::string> synthClipNames();

}  // namespace bw
