/*
 * Checks how audio sources in a world become mixer voices. The fixture writes a small scene with
 * three sources to a temp folder and selects SDL's dummy driver, under which the output opens
 * silent. Each frame steps the world and then lets the output match its voices to the sources. No
 * device pulls sound here, so the tests call the mixer themselves to make fades and glides move
 * on.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"

namespace bw {
namespace {

class AudioWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must be set before an output is opened, and it stays set for the rest of the process.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The process id keeps test programs running at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() /
              ("busway-audio-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the scene is loaded from the file.
        std::ofstream(dir / "scenes" / "test.json") << R"({"objects": [
          {"name": "Bus", "components": [{"type": "AudioSource", "clip": "engine", "loop": true, "playOnAwake": true,
            "volume": 0.8}]},
          {"name": "Coin", "components": [{"type": "AudioSource", "clip": "coin"}]},
          {"name": "Odd", "components": [{"type": "AudioSource", "clip": "kazoo"}]}
        ]})";
        registerCoreComponents(registry);
        registerAudioComponents(registry);
        world = std::make_unique<World>(registry, dir);
        auto loaded = world->loadSceneNow("test");
        // A fatal failure in SetUp makes gtest skip the test body, so source() is not called on a
        // scene that did not load.
        ASSERT_TRUE(loaded) << loaded.error();
    }
    void TearDown() override {
        world.reset();
        std::filesystem::remove_all(dir);
    }
    void frame(AudioOutput& out, double dt = 1.0 / 60) {
        // The world goes first, so the output sees what the sources did in this same frame.
        world->frameSeconds(dt);
        out.update(*world);
    }
    AudioSource* source(const char* path) {
        return world->findPath(path)->getComponent<AudioSource>();
    }

    std::filesystem::path dir;
    ComponentRegistry registry;
    std::unique_ptr<World> world;
};

TEST_F(AudioWorld, TheDummyDriverRunsSilentWithOneLogLine) {
    LogCapture log;
    AudioOutput out;
    EXPECT_FALSE(out.open());
    EXPECT_TRUE(out.silent());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("running silent"));
    out.close();
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(AudioWorld, ASilentOutputMakesNoClips) {
    AudioOutput out;
    EXPECT_FALSE(out.open());
    EXPECT_FALSE(out.makingClips()) << "nothing would play them";
    // Asking for the clips makes them even on a silent output, and the result is the number ready.
    EXPECT_EQ(out.waitForClips(), int(synthClipNames().size())) << "tests can still ask";
}

TEST_F(AudioWorld, PlayingSourcesHaveVoicesThatFollowThem) {
    AudioOutput out;
    out.open();
    EXPECT_EQ(out.waitForClips(), int(synthClipNames().size()));
    frame(out);
    EXPECT_EQ(out.mixer().voiceCount(), 1) << "the engine plays on awake";
    // play() changes the source alone; its voice appears with the next update.
    source("Coin")->play();
    frame(out);
    EXPECT_EQ(out.mixer().voiceCount(), 2);
    source("Bus")->stop();
    frame(out);
    // Two floats for each of the 2048 frames, long enough for a stopped voice to fade out and be
    // dropped.
    std::vector<float> buffer(2 * 2048);
    out.mixer().mix(buffer.data(), 2048);  // the stopped engine fades out
    EXPECT_EQ(out.mixer().voiceCount(), 1);
    world->destroy(world->findPath("Coin"));
    frame(out);
    out.mixer().mix(buffer.data(), 2048);
    EXPECT_EQ(out.mixer().voiceCount(), 0) << "a destroyed source falls silent";
}

TEST_F(AudioWorld, RestartingAClipStartsANewVoice) {
    AudioOutput out;
    out.open();
    out.waitForClips();
    source("Coin")->play();
    frame(out);
    // Mixing and world time move separately: the mixer plays part of the coin here, and the next
    // call moves the world on by 0.1 s.
    std::vector<float> buffer(2 * 4410);
    out.mixer().mix(buffer.data(), 4410);
    frame(out, 0.1);
    // The coin is still playing, so the output has to notice a restart and not just a source that
    // plays.
    source("Coin")->play();
    frame(out);
    EXPECT_EQ(out.mixer().voiceCount(), 3) << "the old coin fading, the new one starting";
    out.mixer().mix(buffer.data(), 2048);
    EXPECT_EQ(out.mixer().voiceCount(), 2) << "the engine, and the coin again from its start";
}

TEST_F(AudioWorld, UnknownClipsAreReportedOnce) {
    AudioOutput out;
    out.open();
    out.waitForClips();
    LogCapture log;
    source("Odd")->play();
    // The source asks for its missing clip through five frames, yet one line may be logged.
    for (int i = 0; i < 5; ++i)
        frame(out);
    EXPECT_EQ(log.count("no clip \"kazoo\""), 1);
}

TEST_F(AudioWorld, ClipLengthsStopSourcesHeadless) {
    // No output exists in this test: the source stops by the known length of its clip, counted in
    // world time.
    AudioSource* coin = source("Coin");
    coin->play();
    // 20 frames are 0.33 s, within the clip's 0.45 s; the next 20 reach 0.67 s, past it.
    for (int i = 0; i < 20; ++i)
        world->frameSeconds(1.0 / 60);
    EXPECT_TRUE(coin->isPlaying());
    for (int i = 0; i < 20; ++i)
        world->frameSeconds(1.0 / 60);
    EXPECT_FALSE(coin->isPlaying()) << "the coin clip is 0.45 s long";
    EXPECT_TRUE(source("Bus")->isPlaying()) << "a looping source plays on";
}

TEST_F(AudioWorld, MasterVolumeAndPauseReachTheMixer) {
    AudioOutput out;
    out.open();
    out.waitForClips();
    frame(out);
    Audio::setPaused(true);
    frame(out);
    // Filled with 1, so the zero checked below must have been written by the paused mixer.
    std::vector<float> buffer(2 * 256, 1.0f);
    out.mixer().mix(buffer.data(), 256);
    EXPECT_EQ(buffer[0], 0.0f);
    Audio::setPaused(false);
    // Held time (an ad over the level) is silent too, and the engine hums on after it.
    for (bool held : {true, false}) {
        // The hold is set on the world's clock, not on the audio settings, and reaches the mixer
        // through the update in the next frame.
        world->clock().held = held;
        frame(out);
        float loudest = 0;
        // While held, each sample of four buffers must be zero; after letting go, one sound among
        // them is enough.
        for (int i = 0; i < 4; ++i) {
            out.mixer().mix(buffer.data(), 256);
            for (float v : buffer)
                loudest = std::max(loudest, std::abs(v));
        }
        EXPECT_EQ(loudest > 0, !held) << (held ? "held" : "let go");
    }
    Audio::setVolume(2);
    EXPECT_EQ(Audio::volume(), 1.0f) << "clamped";
}

// The loudness of the mix once volume glides have settled.
float settledLevel(AudioOutput& out) {
    std::vector<float> buffer(2 * 4096);
    out.mixer().mix(buffer.data(), 4096);  // lets the glide finish
    out.mixer().mix(buffer.data(), 4096);
    float sum = 0;
    for (float v : buffer)
        sum += v * v;
    // The root mean square grows in step with the volume, so dividing two levels gives the ratio
    // of their volumes.
    return std::sqrt(sum / float(buffer.size()));
}

TEST_F(AudioWorld, MusicAndEffectsVolumesScaleTheirOwnSources) {
    AudioOutput out;
    out.open();
    out.waitForClips();
    frame(out);
    // Later levels are divided by this one, which cancels the clip's own loudness and the source's
    // volume of 0.8.
    float full = settledLevel(out);
    ASSERT_GT(full, 0.0f);

    Audio::setEffectsVolume(0.25f);
    frame(out);
    // The tolerance is there because each measurement hears a different stretch of the engine
    // loop.
    EXPECT_NEAR(settledLevel(out) / full, 0.25f, 0.03f) << "the engine is an effect";
    Audio::setMusicVolume(0);
    frame(out);
    EXPECT_NEAR(settledLevel(out) / full, 0.25f, 0.03f) << "music leaves effects alone";

    // Changed while the source is playing: its voice has to move from the effects volume to the
    // music volume, which is 0 here.
    source("Bus")->music = true;
    frame(out);
    EXPECT_LT(settledLevel(out), full * 0.01f) << "now it follows the music volume";
    Audio::setMusicVolume(1);
    // With the two volumes swapped, the engine must be back at full level, untouched by the
    // effects volume.
    Audio::setEffectsVolume(0);
    frame(out);
    EXPECT_NEAR(settledLevel(out) / full, 1.0f, 0.05f);
    // These volumes are static and outlast the world, so both are left at 1.
    Audio::setEffectsVolume(1);
}

}  // namespace
}  // namespace bw
