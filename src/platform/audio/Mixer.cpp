/*
 * Mixes playing clips into interleaved stereo floats. play(), set() and stop() only record what a
 * voice should do; mix() moves the voices on, glides their gains and removes the ended ones, so
 * nothing fades or finishes unless it is called. One mutex guards the voices and settings, so
 * mix() can run on an audio thread while the other calls come from elsewhere.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace bw {

Mixer::Mixer(int outputRate) : rate_(std::max(8000, outputRate)) {}

// clip must not be null, because mix() dereferences it. The lower bound on pitch keeps the
// position moving.
int Mixer::play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) {
    std::lock_guard lock(mutex_);
    Voice v;
    v.id = next_++;
    v.clip = std::move(clip);
    v.volume = std::max(0.0f, volume);
    v.pitch = std::clamp(pitch, 0.05f, 8.0f);
    v.loop = loop;
    v.gain = v.volume;  // starts at its volume: a fade-in would blunt short sounds
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void Mixer::set(int id, float volume, float pitch, bool loop) {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_) {
        if (v.id != id) continue;
        v.volume = std::max(0.0f, volume);
        v.pitch = std::clamp(pitch, 0.05f, 8.0f);
        v.loop = loop;
    }
}

// The voice still sounds while mix() fades it out, and voiceCount() includes it until then;
// playing() already says no.
void Mixer::stop(int id) {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_) {
        if (v.id == id) v.stopping = true;
    }
}

bool Mixer::playing(int id) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(),
                       [id](const Voice& v) { return v.id == id && !v.ended && !v.stopping; });
}

int Mixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return int(voices_.size());
}

void Mixer::setMasterVolume(float v) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(std::isnan(v) ? 1.0f : v, 0.0f, 1.0f);
}

void Mixer::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

void Mixer::mix(float* out, int frames) {
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    std::lock_guard lock(mutex_);
    // The buffer is already silent; positions and fades stand still until the pause ends.
    if (paused_) return;
    // About 5 ms to glide to a new volume, 10 ms to fade out.
    const float glide = 1 - std::exp(-1.0f / (0.005f * float(rate_)));
    const float fade = 1.0f / (0.010f * float(rate_));
    for (auto& v : voices_) {
        const AudioClip& c = *v.clip;
        const size_t n = c.samples.size();
        if (n == 0) {
            v.ended = true;
            continue;
        }
        // A clip at half the output rate with pitch 1 moves 0.5 samples per frame; positions
        // between two samples are blended below.
        double step = double(v.pitch) * double(v.clip->sampleRate) / double(rate_);
        double len = double(n);
        for (int i = 0; i < frames && !v.ended; ++i) {
            if (v.stopping) {
                v.gain -= fade;
                if (v.gain <= 0) {
                    v.ended = true;
                    break;
                }
            } else {
                v.gain += (v.volume - v.gain) * glide;
            }
            size_t i0 = size_t(v.position);
            // At the last sample a loop blends into its first; otherwise the last one is held.
            size_t i1 = i0 + 1 < n ? i0 + 1 : (v.loop ? 0 : i0);
            float frac = float(v.position - double(i0));
            float a = c.at(i0), b = c.at(i1);
            float sample = (a + (b - a) * frac) * v.gain;
            out[2 * i] += sample;
            out[2 * i + 1] += sample;
            v.position += step;
            if (v.position >= len) {
                if (v.loop) {
                    // A large step can pass a short clip's end more than once, so one subtraction
                    // would not do: 7.5 in 3 samples gives 1.5.
                    v.position = std::fmod(v.position, len);
                } else {
                    v.ended = true;
                }
            }
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return v.ended; });
    for (int i = 0; i < frames * 2; ++i) {
        masterGain_ += (master_ - masterGain_) * glide;
        float x = out[i] * masterGain_;
        // A soft knee above 0.8 instead of hard clipping when many sounds pile up.
        float a = std::abs(x);
        // An input of 1.0 comes out near 0.95, and larger ones level off at 1.
        if (a > 0.8f) x = std::copysign(0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f), x);
        out[i] = x;
    }
}

}  // namespace bw
