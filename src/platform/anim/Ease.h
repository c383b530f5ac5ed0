#pragma once
// Easing curves by name, as tweens and timelines name them in scene files: Linear, InSine,
// OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InBack,
// OutBack, OutBounce. Every curve maps 0 to 0 and 1 to 1 exactly.
#include <optional>
#include <string_view>

namespace bw {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    OutBounce
};

std::optional<Ease> easeFromName(std::string_view name);
float applyEase(Ease ease, float t);  // t is clamped to 0..1

}  // namespace bw
