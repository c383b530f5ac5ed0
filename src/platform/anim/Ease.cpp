/*
 * Turns curve names into enum values and bends a progress value along the chosen curve. The input
 * is limited to 0..1 and the two ends are returned before any formula runs, so rounding cannot
 * disturb them. Between the ends the back curves leave the 0..1 range.
 */
#include "platform/anim/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace bw {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

// A new curve needs an entry and a higher count here, and a case in applyEase; without the case it
// would run as linear.
constexpr std::array<std::pair<std::string_view, Ease>, 13> kNames{{
    {"Linear", Ease::Linear},
    {"InSine", Ease::InSine},
    {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},
    {"InQuad", Ease::InQuad},
    {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic},
    {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic},
    {"InBack", Ease::InBack},
    {"OutBack", Ease::OutBack},
    {"OutBounce", Ease::OutBounce},
}};

// Four parabolas that meet at height 1. In each later arc, centre / d is the time of its lowest
// point and top the height there. For t = 0.5 the second piece applies: 7.5625 * 0.0455 * 0.0455 +
// 0.75 is about 0.766.
float outBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    auto arc = [&](float centre, float top) {
        float u = t - centre / d;
        return n * u * u + top;
    };
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return arc(1.5f, 0.75f);
    if (t < 2.5f / d) return arc(2.25f, 0.9375f);
    return arc(2.625f, 0.984375f);
}

}  // namespace

// The match is exact, including case; an unknown name gives nullopt and the caller picks what to
// do.
std::optional<Ease> easeFromName(std::string_view name) {
    for (const auto& [n, e] : kNames) {
        if (n == name) return e;
    }
    return std::nullopt;
}

float applyEase(Ease ease, float t) {
    // NaN is replaced first because clamp would let it through.
    t = std::clamp(std::isnan(t) ? 0.0f : t, 0.0f, 1.0f);
    if (t == 0.0f || t == 1.0f) return t;  // the ends are exact whatever the curve
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // Two mirrored halves that meet at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InBack:
            // Dips to about -0.1 near t = 0.42 before rising; OutBack mirrors this and peaks near
            // 1.1, so the blended property must tolerate values past its ends.
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::OutBounce:
            return outBounce(t);
    }
    return t;
}

}  // namespace bw
