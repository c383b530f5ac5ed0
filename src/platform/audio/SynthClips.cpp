/*
 * Computes a fixed set of named sound effects and two music loops from sine waves, filtered noise
 * and envelopes. A request looks up the maker for its name, which fills a float buffer and scales
 * it to a chosen peak; the result is then fitted to the listed length and converted to 16-bit
 * samples. Lengths come from a separate table, so they can be asked for without making any sound.
 * Each maker has its own buffer, filters and fixed noise seeds, so calls share only constant
 * tables and repeat the same noise sequence.
 */
#include "platform/audio/SynthClips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>

namespace bw {

namespace {

constexpr double kTau = 6.283185307179586;
constexpr int kRate = kClipSampleRate;

struct ClipLengthEntry {
    std::string_view name;
    double seconds;
};

// 8 bars of 4 beats: music1 at 112 beats a minute, music2 at 96.
constexpr double kMusic1Seconds = 32 * 60.0 / 112;
// Unlike music1's length, this comes out even: 32 beats of 0.625 s are 20 s.
constexpr double kMusic2Seconds = 32 * 60.0 / 96;

// Keep these names in step with makerFor. A name found only here has a length but cannot be
// synthesized; a maker without an entry gets length 0, and all its samples are cut off.
constexpr std::array kSpecs{
    ClipLengthEntry{"engine", 1.0},
    ClipLengthEntry{"horn", 0.6},
    ClipLengthEntry{"click", 0.05},
    ClipLengthEntry{"door", 1.2},
    ClipLengthEntry{"coin", 0.45},
    ClipLengthEntry{"typing", 1.2},
    ClipLengthEntry{"rain", 4.0},
    ClipLengthEntry{"thunder", 3.5},
    ClipLengthEntry{"indicator", 0.8},
    ClipLengthEntry{"brake", 1.1},
    ClipLengthEntry{"music1", kMusic1Seconds},
    ClipLengthEntry{"music2", kMusic2Seconds},
};

// A xorshift generator. The seed must not be 0: the state would stay 0 and every value would be
// -1.
class Noise {
  public:
    explicit Noise(uint32_t seed) : s_(seed) {}
    float white() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        // The low 24 bits, 0 to 16777215, divided by 8388608 give 0 to just under 2, so the result
        // runs from -1 to just under 1.
        return float(s_ & 0xFFFFFF) / float(0x800000) - 1.0f;
    }

  private:
    uint32_t s_;
};

// One-pole low-pass.
struct LowPass {
    // y carries over from sample to sample, so each filtered signal needs its own LowPass, called
    // once per sample in order. a is the share of the distance to the input covered in one step; a
    // higher cutoff brings it nearer to 1.
    float a, y = 0;
    explicit LowPass(float cutoffHz) : a(1 - std::exp(float(-kTau * cutoffHz / kRate))) {}
    float operator()(float x) { return y += a * (x - y); }
};

std::vector<float> buffer(double seconds) {
    return std::vector<float>(size_t(std::llround(seconds * kRate)), 0.0f);
}

// Rises in a straight line to 1 over attack seconds, then falls by a factor of e every decay
// seconds. With attack 0.001 and decay 0.008 the level at 0.009 s is about 0.37. Times before 0
// give 0, so a delayed sound can simply pass t minus its start; that early return also means an
// attack of 0 never divides.
float env(double t, double attack, double decay) {
    if (t < 0) return 0;
    return float(t < attack ? t / attack : std::exp(-(t - attack) / decay));
}

// Blends the last `fade` seconds over the first, so the clip loops without a seam.
void loopCrossfade(std::vector<float>& s, double fade) {
    // At most half the clip, so the head and the tail being blended never overlap.
    size_t n = std::min(s.size() / 2, size_t(fade * kRate));
    std::vector<float> out(s.begin(), s.end() - long(n));
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / float(n);
        // At i = 0 this is purely the tail's first sample, the one that followed the last sample
        // kept in out, so playback runs on smoothly from end to start. The head takes over as t
        // grows.
        out[i] = out[i] * t + s[s.size() - n + i] * (1 - t);
    }
    s = std::move(out);
}

void normalize(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s)
        m = std::max(m, std::abs(v));
    // A silent buffer stays as it is instead of dividing by 0.
    if (m > 0) {
        for (float& v : s)
            v *= peak / m;
    }
}

std::vector<float> engine() {
    auto s = buffer(1.0);
    Noise noise(7);
    LowPass lp(180);
    // Whole-number frequencies over one second: the loop joins without a seam.
    const double f = 48;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        // Half of f must be whole as well: 24 cycles fit the second, while an f of 47 would give
        // 23.5 and end half a cycle off. The pulse moves the tone's level between 0.75 and 1.
        double firing = 0.5 + 0.5 * std::sin(kTau * f / 2 * t);
        double tone = std::sin(kTau * f * t) + 0.55 * std::sin(kTau * 2 * f * t + 0.4) +
                      0.3 * std::sin(kTau * 3 * f * t + 1.1) + 0.18 * std::sin(kTau * 5 * f * t);
        s[i] = float(tone * (0.75 + 0.25 * firing)) + lp(noise.white()) * 1.2f;
    }
    normalize(s, 0.6f);
    return s;
}

std::vector<float> horn() {
    auto s = buffer(0.6);
    LowPass lp(2500);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        double v = 0;
        for (double f : {370.0, 466.0}) {
            for (int h = 1; h <= 6; ++h)
                v += std::sin(kTau * f * h * t) / h;
        }
        // Fades in over 15 ms and out over the last 80 ms, reaching half level at 0.56 s. The 0.6
        // is the buffer's length and must change with it.
        float e = float(std::min(1.0, t / 0.015) * std::min(1.0, (0.6 - t) / 0.08));
        s[i] = lp(float(v)) * e;
    }
    normalize(s, 0.7f);
    return s;
}

std::vector<float> click() {
    auto s = buffer(0.05);
    Noise noise(3);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        // The decay alone brings the click close to silence by the end of its 50 ms, so no
        // fade-out is needed.
        s[i] = float(std::sin(kTau * 2100 * t) * 0.7 + noise.white() * 0.3) * env(t, 0.001, 0.008);
    }
    normalize(s, 0.6f);
    return s;
}

std::vector<float> door() {
    auto s = buffer(1.2);
    Noise noise(11);
    LowPass lp(3000), lpLow(800);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        float hiss = (lp(noise.white()) - lpLow(noise.white()) * 0.5f) * env(t, 0.03, 0.35);
        double thunkAt = 0.85;
        // env gives 0 until thunkAt, and the sine's phase is counted from there, so the thump
        // begins at a zero crossing.
        float thunk = float(std::sin(kTau * 70 * (t - thunkAt)) * env(t - thunkAt, 0.002, 0.06));
        s[i] = hiss * 1.4f + thunk * 0.9f;
    }
    normalize(s, 0.7f);
    return s;
}

std::vector<float> coin() {
    auto s = buffer(0.45);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        bool second = t >= 0.08;
        double f = second ? 1318.5 : 987.8;
        // The envelope starts afresh with the second note, while the sines run on the clip's own
        // time.
        double local = second ? t - 0.08 : t;
        double v = std::sin(kTau * f * t) + 0.3 * std::sin(kTau * 2 * f * t) +
                   0.15 * std::sin(kTau * 3 * f * t);
        s[i] = float(v) * env(local, 0.002, second ? 0.12 : 0.05);
    }
    normalize(s, 0.6f);
    return s;
}

std::vector<float> typing() {
    auto s = buffer(1.2);
    Noise noise(5);
    const double hits[] = {0.0, 0.13, 0.29, 0.38, 0.55, 0.7, 0.79, 0.95, 1.06};
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        float v = 0;
        for (double h : hits) {
            // Each hit gets a 40 ms window. The closest hits are 90 ms apart, so windows never
            // overlap, and noise is drawn only inside them.
            if (t >= h && t < h + 0.04)
                v += float(noise.white() * 0.6 + std::sin(kTau * 1800 * (t - h)) * 0.4) *
                     env(t - h, 0.0005, 0.006);
        }
        s[i] = v;
    }
    normalize(s, 0.5f);
    return s;
}

std::vector<float> rain() {
    // Half a second more than the listed 4 s, because loopCrossfade takes that much off. Without
    // the extra, synthesizeClip would pad the loop with silence.
    auto s = buffer(4.5);
    Noise noise(13), drops(17);
    LowPass a(1800), b(400);
    for (size_t i = 0; i < s.size(); ++i) {
        float n = noise.white();
        float v = a(n) - b(n) * 0.7f;
        // True for about 3 samples in 10,000. A second draw then sets the drop's size and sign,
        // between -2 and 2.
        if (drops.white() > 0.9994f) v += drops.white() * 2.0f;  // a nearer drop
        s[i] = v;
    }
    loopCrossfade(s, 0.5);
    normalize(s, 0.5f);
    return s;
}

std::vector<float> thunder() {
    auto s = buffer(3.5);
    Noise noise(19);
    LowPass lp1(120), lp2(60);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        float rumble = lp2(lp1(noise.white()));
        // Three overlapping swells, starting at 0, 0.45 and 1.3 s, each weaker than the one
        // before.
        float shape =
            env(t, 0.02, 0.9) + 0.6f * env(t - 0.45, 0.05, 0.7) + 0.35f * env(t - 1.3, 0.1, 0.8);
        float crack = noise.white() * env(t, 0.001, 0.05) * 0.15f;
        // Two low-pass filters in a row leave little of the noise, hence the factor of 8 before
        // the final scaling.
        s[i] = rumble * 8 * shape + crack;
    }
    // The last swell still has about 7 % of its peak at 3.5 s, so the end is faded to avoid a
    // sudden cut.
    float fadeOut = 0.3f;
    for (size_t i = 0; i < s.size(); ++i) {
        double left = double(s.size() - i) / kRate;
        if (left < fadeOut) s[i] *= float(left / fadeOut);
    }
    normalize(s, 0.8f);
    return s;
}

std::vector<float> indicator() {
    auto s = buffer(0.8);
    Noise noise(23);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        float tick =
            float(std::sin(kTau * 3200 * t) * 0.5 + noise.white() * 0.5) * env(t, 0.0005, 0.004);
        // The tock sits exactly halfway through the clip, so a looped indicator keeps an even 0.4
        // s beat.
        double u = t - 0.4;
        float tock =
            float(std::sin(kTau * 2300 * u) * 0.5 + noise.white() * 0.5) * env(u, 0.0005, 0.005);
        s[i] = tick + tock * 0.8f;
    }
    normalize(s, 0.5f);
    return s;
}

// A heavy bus pulling up: the shoes' squeal, wavering and dying away, then the air let out.
std::vector<float> brake() {
    auto s = buffer(1.1);
    Noise noise(31);
    LowPass lp(5000), lpLow(1200);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        double f = 2900 + 120 * std::sin(kTau * 7 * t) - 300 * t;
        // The pitch changes all the time, so the phase is summed step by step. Multiplying the
        // current f by t instead would bend the pitch more and more as t grows.
        phase += kTau * f / kRate;
        float squeal = float(std::sin(phase) + 0.25 * std::sin(2 * phase)) *
                       float(std::min(1.0, t / 0.05)) * env(t - 0.05, 0.0, 0.25);
        double hissAt = 0.6;
        float hiss =
            (lp(noise.white()) - lpLow(noise.white()) * 0.6f) * env(t - hissAt, 0.01, 0.15);
        s[i] = squeal * 0.5f + hiss * 1.2f;
    }
    normalize(s, 0.6f);
    return s;
}

// --- music ---------------------------------------------------------------------------------

double midiHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

struct Song {
    double bpm;
    std::array<std::array<int, 3>, 4> chords;  // MIDI notes, one chord per bar, repeated
    std::array<int, 4> bass;
    // The share of a sixteenth note by which every second arpeggio note comes late; 0 plays them
    // evenly.
    double swing;
    float drums;
    bool bright;
};

// Adds one note on top of what s already holds, so notes may overlap. voice receives the phase
// within a cycle, 0 to 1, and the seconds since the note began. The attack lies within length,
// while the release comes after it. Writing stops at the end of the buffer.
void addNote(std::vector<float>& s, double start, double length, double hz, float gain,
             const std::function<float(double phase, double t)>& voice, double attack,
             double release) {
    size_t i0 = size_t(std::max(0.0, start) * kRate),
           i1 = std::min(s.size(), size_t((start + length + release) * kRate));
    for (size_t i = i0; i < i1; ++i) {
        double t = double(i) / kRate - start;
        // Dividing release by 4 lets the tail fall to e^-4, about 2 %, by the time the note is cut
        // off.
        double e = t < attack   ? t / attack
                   : t < length ? 1.0
                                : std::exp(-(t - length) / (release / 4));
        s[i] += float(e) * gain * voice(std::fmod(hz * t, 1.0), t);
    }
}

float triangle(double p) {
    return float(1 - 4 * std::abs(p - 0.5));
}
// tanh flattens the sine's peaks into a rounded square of about 0.8 at most.
float softSquare(double p) {
    return float(std::tanh(std::sin(kTau * p) * 3) * 0.8);
}
float pluck(double p, double t) {
    return float(std::sin(kTau * p) * std::exp(-t * 6) +
                 0.3 * std::sin(2 * kTau * p) * std::exp(-t * 10));
}

// Lays out 8 bars, going through the four chords twice. seconds must be 32 beats at song.bpm; the
// tempo is also written into the kMusic constants, so change both together.
std::vector<float> music(const Song& song, double seconds) {
    auto s = buffer(seconds);
    double beat = 60.0 / song.bpm;
    Noise noise(29);
    for (int bar = 0; bar < 8; ++bar) {
        const auto& chord = song.chords[size_t(bar % 4)];
        double barStart = bar * 4 * beat;
        // Pad: the chord held through the bar.
        for (int note : chord) {
            addNote(
                s, barStart, 4 * beat * 0.95, midiHz(note), 0.10f,
                [](double p, double) { return triangle(p); }, 0.08, 0.3);
        }
        // Bass: eighth notes on the root.
        for (int k = 0; k < 8; ++k) {
            // The seventh eighth note goes up a fifth, for example from 36 to 43.
            int note = song.bass[size_t(bar % 4)] + (k == 6 ? 7 : 0);
            addNote(
                s, barStart + k * beat / 2, beat * 0.4, midiHz(note), 0.22f,
                [](double p, double t) {
                    return float(std::sin(kTau * p) + 0.3 * triangle(p)) * float(std::exp(-t * 3));
                },
                0.005, 0.05);
        }
        // Arpeggio over the chord, sixteenth notes.
        for (int k = 0; k < 16; ++k) {
            // Walks the three chord notes one octave up, then two, and repeats: 60, 64, 67 gives
            // 72, 76, 79, 84, 88, 91, then 72 again.
            int note = chord[size_t(k % 3)] + 12 * (1 + (k / 3) % 2);
            // With swing 0.18 at 96 beats a minute a sixteenth lasts 156 ms, so the odd notes come
            // about 28 ms late.
            double at = barStart + k * beat / 4 + ((k % 2) ? song.swing * beat / 4 : 0);
            auto voice = song.bright ? std::function<float(double, double)>(
                                           [](double p, double) { return softSquare(p) * 0.5f; })
                                     : std::function<float(double, double)>(pluck);
            addNote(s, at, beat * 0.2, midiHz(note), song.bright ? 0.05f : 0.09f, voice, 0.003,
                    0.08);
        }
        // Drums: kick on 1 and 3, snare on 2 and 4, closed hats on eighths.
        for (int b = 0; b < 4; ++b) {
            double at = barStart + b * beat;
            if (b % 2 == 0) {
                // The drum voices ignore the phase and work from t alone, so the 1 passed as hz
                // has no effect on them.
                addNote(
                    s, at, 0.12, 1, song.drums * 0.6f,
                    [](double, double t) {
                        // The integral of a falling pitch: the frequency is 50 + 60 * exp(-30 t),
                        // so the kick drops from 110 Hz towards 50 Hz.
                        return float(std::sin(kTau * (50 * t + 60 * (1 - std::exp(-t * 30)) / 30)));
                    },
                    0.001, 0.12);
            } else {
                // noise is captured by reference so the generator moves on from hit to hit; a copy
                // would repeat the same burst each time.
                addNote(
                    s, at, 0.1, 1, song.drums * 0.25f,
                    [&noise](double, double t) { return noise.white() * float(std::exp(-t * 22)); },
                    0.001, 0.1);
            }
            for (int h = 0; h < 2; ++h) {
                addNote(
                    s, at + h * beat / 2, 0.03, 1, song.drums * 0.06f,
                    [&noise](double, double t) { return noise.white() * float(std::exp(-t * 90)); },
                    0.0005, 0.02);
            }
        }
    }
    // What rings past the end comes round to the start.
    normalize(s, 0.7f);
    return s;
}

std::vector<float> music1() {
    Song song{112,
              {{{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}}},
              {36, 43, 45, 41},
              0.0,
              1.0f,
              true};
    return music(song, kMusic1Seconds);
}

std::vector<float> music2() {
    Song song{96,
              {{{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}},
              {45, 41, 36, 43},
              0.18,
              0.6f,
              false};
    return music(song, kMusic2Seconds);
}

using Maker = std::vector<float> (*)();

Maker makerFor(std::string_view name) {
    // The count is part of the type, so it must be raised when a maker is added.
    static const std::array<std::pair<std::string_view, Maker>, 12> makers{{
        {"engine", engine},
        {"horn", horn},
        {"click", click},
        {"door", door},
        {"coin", coin},
        {"typing", typing},
        {"rain", rain},
        {"thunder", thunder},
        {"indicator", indicator},
        {"brake", brake},
        {"music1", music1},
        {"music2", music2},
    }};
    for (const auto& [n, m] : makers) {
        if (n == name) return m;
    }
    return nullptr;
}

}  // namespace

void AudioClip::setSamples(const std::vector<float>& values) {
    samples.resize(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        // lround has no defined result for NaN or infinity, so such values become silence.
        float v = std::isfinite(values[i]) ? values[i] : 0.0f;
        // Full scale is not symmetric: -1 gives -32768, but 1 gives 32768 and is clamped to 32767.
        // The bounds are long to match what lround returns.
        samples[i] = int16_t(std::clamp(std::lround(v * 32768.0f), -32768L, 32767L));
    }
}

double synthClipLength(std::string_view name) {
    for (const ClipLengthEntry& s : kSpecs) {
        // Rounds the way buffer does, so the length reported is that of the whole samples
        // synthesizeClip delivers. An unknown name gives 0.
        if (s.name == name) return double(std::llround(s.seconds * kRate)) / kRate;
    }
    return 0;
}

bool synthesizeClip(std::string_view name, AudioClip& out) {
    Maker m = makerFor(name);
    // out is not touched when the name is unknown.
    if (!m) return false;
    out.name = std::string(name);
    out.sampleRate = kRate;
    std::vector<float> made = m();
    // Every clip is exactly as long as its listed length, whatever its making trimmed.
    made.resize(size_t(std::llround(synthClipLength(name) * kRate)), 0.0f);
    out.setSamples(made);
    return true;
}

std::vector<std::string> synthClipNames() {
    std::vector<std::string> out;
    out.reserve(std::size(kSpecs));
    for (const ClipLengthEntry& s : kSpecs)
        out.emplace_back(s.name);
    return out;
}

}  // namespace bw
