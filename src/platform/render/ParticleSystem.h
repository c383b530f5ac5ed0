#pragma once
// Particles, simulated on the CPU in update() so that play state and counts are the same
// headless; the window draws them as camera-facing quads. A preset gives the look and motion
// of the game's effects; fields left negative take the preset's value:
//   "coin-burst"  a burst of gold sparks        "finish"   confetti shooting up
//   "rain"        streaks falling around the camera, looping
//   "lightning"   a double flash of the sky and the ambient light (flashIntensity)
//   "smoke"       a soft grey plume, looping    "sparkle"  twinkles, looping
//   ""            nothing preset: every field as set
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace bw {

enum class ParticleShape { Soft = 0, Square = 1, Streak = 2 };

struct Particle {
    Vec3 position{0, 0, 0};
    Vec3 velocity{0, 0, 0};
    float age = 0, lifetime = 1;
    float size = 0.1f;
    Color color;
    float spin = 0, angle = 0;
};

class ParticleSystem : public Component {
  public:
    std::string preset;
    bool playOnAwake = true;
    int loop = -1;            // 1 loops, 0 plays once, -1 the preset's
    float duration = -1;      // seconds of emission
    float emissionRate = -1;  // particles per second while emitting
    float burstCount = -1;    // particles at the start of each cycle
    float startLifetime = -1;
    float startSpeed = -1;
    float startSize = -1;
    float gravity = -999;      // times 9.81 m/s^2; -999: the preset's
    float spread = -1;         // cone half-angle in degrees around the object's up; 180 all round
    Vec3 boxSize{-1, -1, -1};  // emission box (rain); negative: the preset's
    Color startColor{-1, -1, -1, -1};  // negative: the preset's
    bool followCamera = false;         // emit around the camera (rain)
    int maxParticles = 2000;

    void play();
    void stop(bool clear = false);  // stops emitting; live particles finish unless clear
    void clear();
    void emit(int count);
    bool isPlaying() const;  // emitting, or particles still alive
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    ParticleShape shape() const { return shape_; }
    bool additive() const { return additive_; }
    // 0..1 brightness the lightning adds to sky and ambient light right now.
    float flashIntensity() const;

    void awake() override;
    void update() override;
    void simulate(float dt);
    void onEnable() override;
    void onDisable() override;
    static void reflect(ClassBuilder<ParticleSystem>& c);

  private:
    struct Resolved {
        bool loop = false;
        float duration = 1, rate = 0, burst = 0, lifetime = 1, speed = 1, size = 0.1f, gravity = 0,
              spread = 180;
        Vec3 box{0, 0, 0};
        Color color{1, 1, 1, 1};
        bool confetti = false, lightning = false, grow = false;
    };
    void resolve(bool report);
    void spawn(const Vec3& origin, const Quat& rotation);
    float random01();

    Resolved r_;
    ParticleShape shape_ = ParticleShape::Soft;
    bool additive_ = false;
    std::vector<Particle> particles_;
    bool emitting_ = false;
    float time_ = 0, toEmit_ = 0;
    uint32_t seed_ = 0x9E3779B9u;
};

}  // namespace bw
