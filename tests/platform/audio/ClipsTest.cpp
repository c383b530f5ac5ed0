#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/SynthClips.h"

namespace bw {
namespace {

class EveryClip : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryClip, IsAsLongAsListedAndAudible) {
    AudioClip c;
    ASSERT_TRUE(synthesizeClip(GetParam(), c));
    EXPECT_EQ(c.sampleRate, kClipSampleRate);
    EXPECT_NEAR(c.seconds(), synthClipLength(GetParam()), 1.0 / kClipSampleRate);
    float peak = 0;
    double energy = 0;
    for (size_t i = 0; i < c.samples.size(); ++i) {
        float s = c.at(i);
        peak = std::max(peak, std::abs(s));
        energy += double(s) * s;
    }
    // A louder making would be clamped at full scale when stored.
    EXPECT_LT(peak, 32767.0f / 32768.0f) << "no clipping";
    EXPECT_GT(peak, 0.3f) << "loud enough to hear";
    EXPECT_GT(energy / double(c.samples.size()), 1e-4) << "not a click in silence";
}

INSTANTIATE_TEST_SUITE_P(All, EveryClip, ::testing::ValuesIn(synthClipNames()));

// A looping clip must join its end to its start without a jump.
TEST(SynthClipsTest, LoopsJoinWithoutAJump) {
    for (const char* name : {"engine", "rain", "indicator", "typing"}) {
        AudioClip c;
        ASSERT_TRUE(synthesizeClip(name, c));
        float jump = std::abs(c.at(c.samples.size() - 1) - c.at(0));
        float typicalStep = 0;
        for (size_t i = 1; i < c.samples.size(); ++i)
            typicalStep = std::max(typicalStep, std::abs(c.at(i) - c.at(i - 1)));
        EXPECT_LE(jump, typicalStep) << name;
    }
}

TEST(SynthClipsTest, TheTwoMusicLoopsDiffer) {
    AudioClip a, b;
    ASSERT_TRUE(synthesizeClip("music1", a));
    ASSERT_TRUE(synthesizeClip("music2", b));
    EXPECT_NE(a.samples.size(), b.samples.size());
    EXPECT_GT(a.seconds(), 10);
    EXPECT_GT(b.seconds(), 10);
}

// Stored in 16 bits: what is made comes back within half a step, and a value beyond full scale
// (or not a number) is held to what the format can say instead of wrapping round.
TEST(SynthClipsTest, SamplesKeepTheirValueInSixteenBits) {
    AudioClip c;
    c.setSamples({0.0f, 0.5f, -0.5f, 0.1234f, -1.0f, 1.0f, 1.7f, -3.0f, std::nanf("")});
    ASSERT_EQ(c.samples.size(), 9u);
    EXPECT_EQ(c.at(0), 0.0f);
    EXPECT_EQ(c.at(1), 0.5f);
    EXPECT_EQ(c.at(2), -0.5f);
    EXPECT_NEAR(c.at(3), 0.1234f, 0.5f / 32768.0f);
    EXPECT_EQ(c.at(4), -1.0f);
    EXPECT_EQ(c.samples[5], 32767);
    EXPECT_EQ(c.samples[6], 32767);
    EXPECT_EQ(c.samples[7], -32768);
    EXPECT_EQ(c.samples[8], 0);
}

TEST(SynthClipsTest, UnknownNamesAreRefused) {
    AudioClip c;
    EXPECT_FALSE(synthesizeClip("trumpet", c));
    EXPECT_EQ(synthClipLength("trumpet"), 0);
}

}  // namespace
}  // namespace bw
