#pragma once
// Our mixer: voices playing clips at a volume and pitch, looping or not, mixed into stereo
// float frames. Thread-safe: the game thread starts, changes and stops voices while the audio
// device's thread pulls mixed frames. Volume changes glide over a few milliseconds and stops
// fade out, so nothing clicks.
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/SynthClips.h"

namespace bw {

class Mixer {
  public:
    explicit Mixer(int outputRate = 44100);

    // Returns the voice id (> 0).
    int play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop);
    void set(int voice, float volume, float pitch, bool loop);
    void stop(int voice);           // fades out over about 10 ms
    bool playing(int voice) const;  // false once it ended, faded out or never was
    int voiceCount() const;
    void setMasterVolume(float v);
    void setPaused(bool paused);
    int outputRate() const { return rate_; }

    // Mixes `frames` stereo frames (interleaved left, right) into out, replacing its content.
    void mix(float* out, int frames);

  private:
    struct Voice {
        int id;
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // in clip samples
        float volume = 1, gain = 0, pitch = 1;
        bool loop = false, stopping = false, ended = false;
    };
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    int rate_;
    int next_ = 1;
    float master_ = 1, masterGain_ = 1;
    bool paused_ = false;
};

}  // namespace bw
