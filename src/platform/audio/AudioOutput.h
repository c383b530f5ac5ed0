#pragma once
// Plays a world's AudioSource components through the mixer on an SDL2 audio device. Clips are
// synthesized on a worker thread once the device has opened; a source asking for one that is
// not ready yet starts when it is. With no sound device, or SDL_AUDIODRIVER=dummy, the output
// is silent, says so in one log line, makes no clips, and still follows the sources (so
// nothing else changes). The device it opens is the process's (SDL opens one per process, and
// the speakers are one): the window front end makes one output for the world it runs.
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/audio/Mixer.h"

namespace bw {

class AudioSource;
class World;

class AudioOutput {
  public:
    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool open();  // false: silent (already logged)
    void close();
    void update(World& world);  // once a frame, after the world's frame
    bool silent() const { return device_ == 0; }
    Mixer& mixer() { return *mixer_; }
    // Waits for the clips (tests); returns how many were made.
    int waitForClips();
    bool makingClips() const { return synthesized_; }  // synthesis started

  private:
    struct SourceVoice {
        int voice = 0;
        double startedAt = -1;
        std::string clip;
        bool seen = false;
    };
    std::shared_ptr<const AudioClip> clip(const std::string& name);
    void startSynthesis();

    std::unique_ptr<Mixer> mixer_;
    unsigned device_ = 0;
    std::thread worker_;
    std::mutex clipsMutex_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
    std::unordered_map<const AudioSource*, SourceVoice> sources_;
    bool synthesized_ = false;
};

// Master volume and pause for the whole game, as settings and pause menus set them; the music
// volume scales sources marked `music`, the effects volume every other source.
namespace Audio {
void setVolume(float volume);  // 0..1
float volume();
void setMusicVolume(float volume);  // 0..1
float musicVolume();
void setEffectsVolume(float volume);  // 0..1
float effectsVolume();
void setPaused(bool paused);
bool paused();
}  // namespace Audio

}  // namespace bw
