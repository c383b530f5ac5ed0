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
    for (float s : c.samples) {
        ASSERT_TRUE(std::isfinite(s));
        peak = std::max(peak, std::abs(s));
        energy += double(s) * s;
    }
    EXPECT_LE(peak, 1.0f) << "no clipping";
    EXPECT_GT(peak, 0.3f) << "loud enough to hear";
    EXPECT_GT(energy / double(c.samples.size()), 1e-4) << "not a click in silence";
}

INSTANTIATE_TEST_SUITE_P(All, EveryClip, ::testing::ValuesIn(synthClipNames()));

// A looping clip must join its end to its start without a jump.
TEST(SynthClipsTest, LoopsJoinWithoutAJump) {
    for (const char* name : {"engine", "rain", "indicator", "typing"}) {
        AudioClip c;
        ASSERT_TRUE(synthesizeClip(name, c));
        float jump = std::abs(c.samples.back() - c.samples.front());
        float typicalStep = 0;
        for (size_t i = 1; i < c.samples.size(); ++i)
            typicalStep = std::max(typicalStep, std::abs(c.samples[i] - c.samples[i - 1]));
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

TEST(SynthClipsTest, UnknownNamesAreRefused) {
    AudioClip c;
    EXPECT_FALSE(synthesizeClip("trumpet", c));
    EXPECT_EQ(synthClipLength("trumpet"), 0);
}

}  // namespace
}  // namespace bw
