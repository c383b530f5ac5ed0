/*
 * Turns the state of a world's AudioSource components into mixer voices and feeds the mixed
 * samples to SDL. Three threads meet here: update() runs with the game, a worker fills clips_
 * under clipsMutex_, and SDL calls pull(), which touches only the mixer. update() compares each
 * source with the voice remembered for it in sources_ and starts, adjusts or stops that voice. The
 * volume and pause settings are globals that take effect at the next update().
 */
#include "platform/audio/AudioOutput.h"

#include <cstdlib>
#include <set>

#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"

namespace bw {

namespace {

float g_volume = 1, g_music = 1, g_effects = 1;
bool g_paused = false;

// NaN and both infinities become full volume; the test comes first because clamp would let NaN
// through.
float unit(float v) {
    return std::clamp(std::isfinite(v) ? v : 1.0f, 0.0f, 1.0f);
}

// A frame is two floats, 8 bytes, so 4096 bytes ask for 512 frames.
void pull(void* user, Uint8* stream, int bytes) {
    static_cast<Mixer*>(user)->mix(reinterpret_cast<float*>(stream),
                                   bytes / int(2 * sizeof(float)));
}

}  // namespace

namespace Audio {
void setVolume(float v) {
    g_volume = unit(v);
}
float volume() {
    return g_volume;
}
void setMusicVolume(float v) {
    g_music = unit(v);
}
float musicVolume() {
    return g_music;
}
void setEffectsVolume(float v) {
    g_effects = unit(v);
}
float effectsVolume() {
    return g_effects;
}
void setPaused(bool p) {
    g_paused = p;
}
bool paused() {
    return g_paused;
}
}  // namespace Audio

AudioOutput::AudioOutput() : mixer_(std::make_unique<Mixer>(kClipSampleRate)) {}

// The device goes first, since its callback uses mixer_. The worker must be joined because it
// writes to this object, so destruction can wait for clips still being made.
AudioOutput::~AudioOutput() {
    close();
    if (worker_.joinable()) worker_.join();
}

void AudioOutput::startSynthesis() {
    if (synthesized_) return;
    synthesized_ = true;
    worker_ = std::thread([this] {
        for (const auto& name : synthClipNames()) {
            auto c = std::make_shared<AudioClip>();
            if (!synthesizeClip(name, *c)) continue;
            // The lock covers only the insertion, so clip() is not held up while a clip is being
            // synthesized.
            std::lock_guard lock(clipsMutex_);
            clips_.emplace(name, std::move(c));
        }
    });
}

int AudioOutput::waitForClips() {
    startSynthesis();
    if (worker_.joinable()) worker_.join();
    std::lock_guard lock(clipsMutex_);
    return int(clips_.size());
}

bool AudioOutput::open() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver && std::string_view(driver) == "dummy") {
        logInfo("audio: SDL_AUDIODRIVER is dummy; running silent");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logInfo(std::string("audio: no sound device (") + SDL_GetError() + "); running silent");
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kClipSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = pull;
    // The mixer is made for the rate the device really runs at, before the device starts.
    auto mixer = std::make_unique<Mixer>(kClipSampleRate);
    want.userdata = mixer.get();
    SDL_AudioDeviceID dev =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (dev == 0) {
        logInfo(std::string("audio: no sound device (") + SDL_GetError() + "); running silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // When the device runs at another rate, it is opened again with a mixer made for that rate.
    // The first device is closed before its mixer is replaced, since the callback holds a bare
    // pointer to it.
    if (have.freq != kClipSampleRate) {
        SDL_CloseAudioDevice(dev);
        mixer = std::make_unique<Mixer>(have.freq);
        want.freq = have.freq;
        want.userdata = mixer.get();
        dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (dev == 0) {
            logInfo(std::string("audio: no sound device (") + SDL_GetError() + "); running silent");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
    }
    mixer_ = std::move(mixer);
    // Voice numbers belong to the mixer that gave them, so the remembered ones go with it. A
    // reference taken from mixer() before open() is no longer valid.
    sources_.clear();
    device_ = dev;
    SDL_PauseAudioDevice(dev, 0);
    // Only a device that plays them needs the clips (about 4.4 MB of samples).
    startSynthesis();
    return true;
}

void AudioOutput::close() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Null means not ready yet or unknown. A length of 0 marks the unknown names, and each is logged
// once per run of the program.
std::shared_ptr<const AudioClip> AudioOutput::clip(const std::string& name) {
    std::lock_guard lock(clipsMutex_);
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    static std::set<std::string, std::less<>> reported;
    if (synthClipLength(name) == 0 && reported.insert(name).second) {
        logError("audio: no clip \"" + name +
                 "\" (the game's sounds: engine, horn, click, door, coin, typing, "
                 "rain, thunder, indicator, music1, music2)");
    }
    return nullptr;
}

void AudioOutput::update(World& world) {
    for (auto& [src, sv] : sources_)
        sv.seen = false;
    world.forEachComponent([&](Component& c) {
        auto* src = dynamic_cast<AudioSource*>(&c);
        if (!src) return;
        auto& sv = sources_[src];
        sv.seen = true;
        bool want = src->isPlaying() && src->isActiveAndEnabled() && !src->clip.empty();
        float group = src->music ? Audio::musicVolume() : Audio::effectsVolume();
        float volume = src->mute ? 0.0f : src->volume * group;
        if (!want) {
            if (sv.voice) mixer_->stop(sv.voice);
            sv = SourceVoice{0, -1, {}, true};
            return;
        }
        // A new start time restarts even the same clip. If the clip is not ready, voice stays 0
        // and the next frame tries again.
        bool restart =
            sv.voice == 0 || sv.startedAt != src->playStartedAt() || sv.clip != src->clip;
        if (!restart) {
            mixer_->set(sv.voice, volume, src->pitch, src->loop);
            return;
        }
        if (sv.voice) mixer_->stop(sv.voice);
        sv.voice = 0;
        if (auto made = clip(src->clip)) {
            sv.voice = mixer_->play(made, volume, src->pitch, src->loop);
            sv.startedAt = src->playStartedAt();
            sv.clip = src->clip;
        }
    });
    // Sources gone since the last frame (destroyed, unloaded) stop sounding.
    for (auto it = sources_.begin(); it != sources_.end();) {
        if (!it->second.seen) {
            // The source may already be destroyed, so its pointer serves only as a key.
            if (it->second.voice) mixer_->stop(it->second.voice);
            it = sources_.erase(it);
        } else {
            ++it;
        }
    }
    // One-shots keep no voice number, so their own volume is fixed when they start; one whose clip
    // is not ready is skipped.
    for (const auto& name : AudioSource::takeOneShots()) {
        if (auto made = clip(name)) mixer_->play(made, Audio::effectsVolume(), 1, false);
    }
    mixer_->setMasterVolume(Audio::volume());
    mixer_->setPaused(Audio::paused() || world.clock().held);
}

}  // namespace bw
