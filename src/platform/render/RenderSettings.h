#pragma once
// The look of a scene's world: the sky gradient, ambient light and fog. The enabled one with
// the highest priority counts (the first enabled among equals), so weather can carry a look of
// its own that holds while it is shown; a scene without one gets these defaults.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace bw {

class World;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class RenderSettings : public Component {
  public:
    Color skyTopColor{0.22f, 0.47f, 0.85f, 1};
    Color skyHorizonColor{0.72f, 0.84f, 0.95f, 1};
    Color groundColor{0.42f, 0.45f, 0.48f, 1};  // below the horizon, and ambient from below
    Color ambientSkyColor{0.4f, 0.45f, 0.52f, 1};
    float ambientIntensity = 1;
    bool sunDisc = true;  // a bright disc in the sky where the sun is
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0, 0, 0, 0};  // alpha 0: the sky's horizon colour
    float fogStartDistance = 40;
    float fogEndDistance = 400;
    float fogDensity = 0.01f;
    int priority = 0;
    float sunIntensityScale = 1;  // the directional sun's light is multiplied by this
    // A place's look: the colour weather over it takes on, alpha how much (0: none). The
    // weather's own look reads it through placeTint (WeatherEffect).
    Color weatherTint{0, 0, 0, 0};
    // How wet the world is under this look (rain: 1), for the surfaces whose material takes a
    // sheen (Material.wetSheen).
    float wetness = 0;

    // Metres from the eye beyond which the fog leaves nothing of a surface's own colour (less
    // than half a step of an 8-bit channel), so what lies wholly further needs no drawing;
    // infinity without fog.
    float fogHidesBeyond() const;

    static const RenderSettings& active();  // of the current world, or the defaults
    static const RenderSettings& activeOf(const World& world);
    // The tint of the enabled look of highest priority below `priority` that carries one;
    // alpha 0 when none does.
    static Color placeTint(const World& world, int priority);

    void onEnable() override;
    void onDisable() override;
    static void reflect(ClassBuilder<RenderSettings>& c);
};

}  // namespace bw
