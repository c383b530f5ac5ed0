#pragma once
// Rain or a thunderstorm while its object is shown: the looping sound starts again each time
// the weather comes back (after a pause, say), and a storm strikes lightning now and then,
// its flash lighting the whole scene, with the thunder following a moment later, as far
// behind as the strike is away. The look (dark sky, fog, a dimmed sun) is the RenderSettings
// on the same object; the rain itself its ParticleSystem. Each time the weather comes on, that
// look takes on the tint of the place it falls on (the level's look's weatherTint), so rain
// over a wooded park, a mountain pass and a brick riverside does not read as one grey.
#include <cstdint>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"
#include "platform/render/ParticleSystem.h"

namespace bw {

class WeatherEffect : public Component {
  public:
    Ref<AudioSource> loopSound;     // rain on the roof, looping
    Ref<ParticleSystem> lightning;  // empty: no lightning (plain rain)
    Ref<AudioSource> thunder;
    float firstStrike = 1.5f;  // seconds after the weather comes on
    float strikeIntervalMin = 5, strikeIntervalMax = 11;
    float thunderDelayMin = 0.4f, thunderDelayMax = 2.2f;

    int strikes() const { return strikes_; }
    int thunders() const { return thunders_; }

    void onEnable() override;
    static void reflect(ClassBuilder<WeatherEffect>& c);

  private:
    Routine Storm();
    float between(float lo, float hi);
    void tintLook();
    struct Own {
        Color skyTop, skyHorizon, ambient, fog;
    };
    std::optional<Own> own_;  // the weather's look as the scene set it
    uint32_t seed_ = 0x68E31DA4u;
    int strikes_ = 0, thunders_ = 0;
};

}  // namespace bw
