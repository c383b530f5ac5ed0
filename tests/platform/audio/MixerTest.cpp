/*
 * Checks the mixer sample by sample, without an audio device. Each test starts voices on short
 * made-up clips, asks for a number of frames and reads the interleaved stereo buffer, where frame
 * n has its left sample at 2n. Clips of one constant value make the output equal the gain applied,
 * so fades and glides can be read off directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/Mixer.h"

namespace bw {
namespace {

std::shared_ptr<const AudioClip> constantClip(float value, size_t samples) {
    auto c = std::make_shared<AudioClip>();
    c->setSamples(std::vector<float>(samples, value));
    return c;
}

std::vector<float> mix(Mixer& m, int frames) {
    // Filled with 99 so that a sample the mixer fails to write stands out instead of passing for
    // silence.
    std::vector<float> out(size_t(frames) * 2, 99.0f);
    m.mix(out.data(), frames);
    return out;
}

TEST(MixerTest, PlaysAtItsVolumeOnBothChannels) {
    Mixer m(kClipSampleRate);
    m.play(constantClip(0.5f, 1000), 0.5f, 1, false);
    auto out = mix(m, 100);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], 0.25f);
    EXPECT_FLOAT_EQ(out[199], 0.25f);
}

TEST(MixerTest, ANonLoopingVoiceEndsAndLeavesSilence) {
    Mixer m(kClipSampleRate);
    int v = m.play(constantClip(0.5f, 100), 1, 1, false);
    // The clip fills frames 0 to 99; frame 100 must be silent and the voice given up.
    auto out = mix(m, 150);
    EXPECT_FLOAT_EQ(out[2 * 99], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 100], 0.0f);
    EXPECT_FALSE(m.playing(v));
    EXPECT_EQ(m.voiceCount(), 0);
}

TEST(MixerTest, PitchChangesHowFastTheClipPlays) {
    Mixer m(kClipSampleRate);
    m.play(constantClip(0.5f, 100), 1, 2, false);
    // At pitch 2 the 100 samples last 50 frames, so frame 49 is the last with sound.
    auto out = mix(m, 60);
    EXPECT_FLOAT_EQ(out[2 * 49], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 50], 0.0f) << "twice the pitch, half the time";
}

TEST(MixerTest, LoopsWrapAround) {
    Mixer m(kClipSampleRate);
    auto c = std::make_shared<AudioClip>();
    c->setSamples({0.125f, 0.25f, 0.375f, 0.5f});
    int v = m.play(c, 1, 1, true);
    // Four samples repeat, so frame 4 is sample 0 again and frame 9 is sample 1.
    auto out = mix(m, 10);
    EXPECT_FLOAT_EQ(out[2 * 4], 0.125f);
    EXPECT_FLOAT_EQ(out[2 * 9], 0.25f);
    EXPECT_TRUE(m.playing(v));
}

TEST(MixerTest, StoppingFadesOutInsteadOfCutting) {
    Mixer m(kClipSampleRate);
    int v = m.play(constantClip(0.5f, 100000), 1, 1, true);
    mix(m, 10);
    m.stop(v);
    // A stopped voice no longer counts as playing, although it is still mixed until its fade ends.
    EXPECT_FALSE(m.playing(v));
    auto out = mix(m, 1000);
    EXPECT_GT(out[0], 0.4f) << "no step down at once";
    EXPECT_LT(out[2 * 200], out[0]);
    EXPECT_FLOAT_EQ(out[2 * 999], 0.0f) << "silent within about 10 ms";
    EXPECT_EQ(m.voiceCount(), 0);
}

TEST(MixerTest, VolumeChangesGlide) {
    Mixer m(kClipSampleRate);
    int v = m.play(constantClip(0.5f, 100000), 1, 1, true);
    mix(m, 10);
    m.set(v, 0, 1, true);
    auto out = mix(m, 2000);
    EXPECT_GT(out[0], 0.4f);
    EXPECT_LT(out[2 * 1999], 0.01f);
    EXPECT_TRUE(m.playing(v)) << "a silent voice still plays";
}

TEST(MixerTest, MasterVolumePauseAndLoudSums) {
    Mixer m(kClipSampleRate);
    // Added plainly, the four voices would reach 2.0.
    for (int i = 0; i < 4; ++i)
        m.play(constantClip(0.5f, 100000), 1, 1, true);
    auto loud = mix(m, 10);
    EXPECT_LT(loud[0], 1.0f) << "four voices of 0.5 are kept under full scale";
    EXPECT_GT(loud[0], 0.8f);
    m.setPaused(true);
    auto paused = mix(m, 10);
    EXPECT_FLOAT_EQ(paused[0], 0.0f);
    m.setPaused(false);
    m.setMasterVolume(0);
    // The master volume glides as well, so the end of a long buffer is checked and not its start.
    auto quiet = mix(m, 5000);
    EXPECT_LT(std::abs(quiet.back()), 1e-3f);
}

}  // namespace
}  // namespace bw
