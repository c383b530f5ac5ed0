#pragma once
// The game's sounds, synthesized at start instead of loaded from files (44.1 kHz mono):
//   engine     a 1 s hum that loops seamlessly; its pitch follows the bus's speed
//   horn       a two-tone honk            click      a button tick
//   door       the pneumatic hiss and thunk of the bus door
//   coin       two bright notes           typing     a loop of key clicks
//   rain       a loop of falling rain     thunder    a long rumble
//   indicator  the tick-tock of the turn signal, looping
//   music1     an upbeat 8-bar loop       music2     a calmer 8-bar loop
#include <string>
#include <string_view>
#include <vector>

namespace bw {

inline constexpr int kClipSampleRate = 44100;

struct AudioClip {
    std::string name;
    int sampleRate = kClipSampleRate;
    std::vector<float> samples;  // mono, -1..1
    double seconds() const { return double(samples.size()) / double(sampleRate); }
};

// Length in seconds of a synthesized clip without making it (headless timing); 0 if unknown.
double synthClipLength(std::string_view name);
// Makes the clip; false for an unknown name.
bool synthesizeClip(std::string_view name, AudioClip& out);
std::vector<std::string> synthClipNames();

}  // namespace bw
