/*
 * Turns a preset and its overrides into one set of values, then emits, moves and ages particles
 * from them. resolve() fills r_, play() starts a cycle, and simulate() turns elapsed time into
 * emit() calls, which spawn() particles until maxParticles is reached. Changed fields take effect
 * at the next play(), except followCamera and maxParticles, which are read while emitting.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/EnabledList.h"

namespace bw {

namespace {

constexpr float kG = 9.81f;

const Color kConfetti[] = {{0.96f, 0.26f, 0.21f, 1}, {1.0f, 0.76f, 0.03f, 1},
                           {0.3f, 0.69f, 0.31f, 1},  {0.13f, 0.59f, 0.95f, 1},
                           {0.61f, 0.15f, 0.69f, 1}, {1, 1, 1, 1}};

}  // namespace

// Starts from the preset's values, or the defaults of Resolved, then lays the component's own
// fields over them. Only awake() asks for the report, so replaying an unknown preset doesn't log
// it again.
void ParticleSystem::resolve(bool report) {
    Resolved p;
    shape_ = ParticleShape::Soft;
    additive_ = false;
    if (preset == "coin-burst") {
        // These lists fill Resolved in the order its members are declared: here a burst of 28, a
        // lifetime of 0.9 s and a speed of 4.5. Reordering the struct would silently shift them.
        p = {false, 0.3f, 0, 28, 0.9f, 4.5f, 0.16f, 1.2f, 70, {0, 0, 0}, {1, 0.82f, 0.2f, 1}};
        additive_ = true;
    } else if (preset == "finish") {
        p = {false, 1.2f, 60, 120, 3.0f, 9, 0.14f, 0.6f, 30, {0, 0, 0}, {1, 1, 1, 1}};
        p.confetti = true;
        shape_ = ParticleShape::Square;
    } else if (preset == "rain") {
        p = {true, 1, 1400, 0, 1.1f, 16, 0.025f, 0, 0, {36, 0, 36}, {0.72f, 0.78f, 0.9f, 0.45f}};
        shape_ = ParticleShape::Streak;
    } else if (preset == "lightning") {
        // Emits nothing: the 0.7 s duration keeps emitting_ set while flashIntensity() reads
        // time_.
        p = {false, 0.7f, 0, 0, 0, 0, 0, 0, 0, {0, 0, 0}, {1, 1, 1, 1}};
        p.lightning = true;
    } else if (preset == "smoke") {
        p = {
            true, 1, 14, 0, 2.2f, 0.8f, 0.35f, -0.04f, 20, {0, 0, 0}, {0.55f, 0.55f, 0.58f, 0.45f}};
        p.grow = true;
    } else if (preset == "sparkle") {
        p = {true, 1, 24, 0, 0.7f, 0.6f, 0.12f, 0, 180, {0.6f, 0.6f, 0.6f}, {1, 0.95f, 0.7f, 1}};
        additive_ = true;
    } else if (!preset.empty() && report) {
        logError("ParticleSystem on '" + (gameObject() ? gameObject()->path() : std::string("?")) +
                 "': unknown preset \"" + preset +
                 "\" (coin-burst, finish, rain, lightning, smoke, sparkle or \"\")");
    }
    if (loop >= 0) p.loop = loop > 0;
    if (duration >= 0) p.duration = duration;
    if (emissionRate >= 0) p.rate = emissionRate;
    if (burstCount >= 0) p.burst = burstCount;
    if (startLifetime >= 0) p.lifetime = startLifetime;
    if (startSpeed >= 0) p.speed = startSpeed;
    if (startSize >= 0) p.size = startSize;
    // Negative gravity is a real value (smoke rises with -0.04), so the mark for "unset" lies far
    // below it. The box and the colour are judged by their first component alone.
    if (gravity > -998) p.gravity = gravity;
    if (spread >= 0) p.spread = spread;
    if (boxSize.x >= 0) p.box = boxSize;
    if (startColor.r >= 0) p.color = startColor;
    r_ = p;
}

void ParticleSystem::awake() {
    resolve(true);
    if (playOnAwake) play();
}

void ParticleSystem::play() {
    resolve(false);
    emitting_ = true;
    time_ = 0;
    // The burst waits here for the next simulate() step. Particles still alive from an earlier
    // play are kept.
    toEmit_ = r_.burst;
}

void ParticleSystem::stop(bool clearNow) {
    emitting_ = false;
    if (clearNow) clear();
}

void ParticleSystem::clear() {
    particles_.clear();
}

bool ParticleSystem::isPlaying() const {
    return emitting_ || !particles_.empty();
}

float ParticleSystem::flashIntensity() const {
    // The flash ends with the emission, whatever is left of the strokes.
    if (!r_.lightning || !emitting_) return 0;
    // Two strokes: a bright one at once and a weaker one a little later.
    auto stroke = [](float t, float at, float peak) {
        // Each stroke halves about every 0.05 s. At 0.28 s the first is down to 0.02 and the
        // second adds 0.7, giving 0.72.
        float d = t - at;
        return d < 0 ? 0.0f : peak * std::exp(-d * 14.0f);
    };
    return std::min(1.0f, stroke(time_, 0, 1) + stroke(time_, 0.28f, 0.7f));
}

// A xorshift generator: the seed must never be zero, or it would stay zero. The low 24 bits over
// 2^24 give 0 up to, but not including, 1.
float ParticleSystem::random01() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return float(seed_ & 0xFFFFFF) / float(0x1000000);
}

void ParticleSystem::emit(int count) {
    if (!gameObject()) return;
    Vec3 origin = transform().position();
    if (followCamera) {
        if (Camera* cam = Camera::main()) origin = cam->transform().position() + Vec3(0, 12, 0);
    }
    // Particles over the limit are dropped, not put off: simulate() has already taken them from
    // toEmit_.
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) {
        spawn(origin, transform().rotation());
    }
}

void ParticleSystem::spawn(const Vec3& origin, const Quat& rotation) {
    Particle p;
    Vec3 offset((random01() - 0.5f) * r_.box.x, (random01() - 0.5f) * r_.box.y,
                (random01() - 0.5f) * r_.box.z);
    p.position = origin + rotation * offset;
    if (shape_ == ParticleShape::Streak) {
        // Streaks fall straight down the world's y, however the object is turned.
        p.velocity = Vec3(0, -r_.speed * (0.85f + 0.3f * random01()), 0);
    } else {
        // A direction inside the cone around up.
        float cosMax = std::cos(glm::radians(std::clamp(r_.spread, 0.0f, 180.0f)));
        // Choosing the height evenly, not the angle, spreads directions evenly over the cone's
        // cap. A spread of 0 gives z = 1, straight up; 180 gives anything from 1 to -1.
        float z = 1 - random01() * (1 - cosMax);
        float phi = random01() * 6.2831853f;
        float s = std::sqrt(std::max(0.0f, 1 - z * z));
        Vec3 dir(s * std::cos(phi), z, s * std::sin(phi));
        p.velocity = rotation * dir * r_.speed * (0.6f + 0.4f * random01());
    }
    p.lifetime = r_.lifetime * (0.75f + 0.5f * random01());
    p.size = r_.size * (0.7f + 0.6f * random01());
    // The factor just below 6 keeps the index within 0 to 5; it must change with the number of
    // colours.
    p.color = r_.confetti ? kConfetti[int(random01() * 5.999f)] : r_.color;
    p.spin = (random01() - 0.5f) * 12;
    p.angle = random01() * 6.28f;
    particles_.push_back(p);
}

void ParticleSystem::update() {
    simulate(Time::deltaTime());
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    if (emitting_) {
        time_ += dt;
        toEmit_ += r_.rate * dt;
        int n = int(toEmit_);
        // The fraction is carried over: at 24 per second and 60 steps per second each step adds
        // 0.4, so the third step emits one and keeps 0.2.
        toEmit_ -= float(n);
        emit(n);
        if (time_ >= r_.duration) {
            if (r_.loop) {
                // Keeps the time by which the cycle was overrun. The floor of 0.01 avoids fmod by
                // zero, which gives NaN.
                time_ = std::fmod(time_, std::max(0.01f, r_.duration));
                toEmit_ += r_.burst;
            } else {
                emitting_ = false;
            }
        }
    }
    Vec3 g(0, -kG * r_.gravity, 0);
    // An exponential makes the slowing independent of step length: two half steps multiply to the
    // same factor as one whole step.
    float drag = r_.confetti ? std::exp(-1.6f * dt) : 1.0f;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + g * dt) * drag;
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
        if (r_.grow) p.size += r_.size * 0.8f * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::onEnable() {
    EnabledList<ParticleSystem>::add(this);
}
// Clears live particles too, since a disabled system gets no further steps to age them. onEnable()
// doesn't start it again; that takes a play().
void ParticleSystem::onDisable() {
    EnabledList<ParticleSystem>::remove(this);
    stop(true);
}

void ParticleSystem::reflect(ClassBuilder<ParticleSystem>& c) {
    c.field("preset", &ParticleSystem::preset)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("loop", &ParticleSystem::loop)
        .field("duration", &ParticleSystem::duration)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("gravity", &ParticleSystem::gravity)
        .field("spread", &ParticleSystem::spread)
        .field("boxSize", &ParticleSystem::boxSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("followCamera", &ParticleSystem::followCamera)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .op("Play", ArgKind::None, [](ParticleSystem& p, const OpArg&) { p.play(); })
        .op("Stop", ArgKind::None, [](ParticleSystem& p, const OpArg&) { p.stop(); });
}

}  // namespace bw
