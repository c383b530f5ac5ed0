/*
 * Pure geometry for placing elements: affine maps for scale and rotation, the canvas scale, and
 * rectangles worked out from anchors, pivot and offsets.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

namespace bw {

Affine2 Affine2::inverse() const {
    float det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    if (std::abs(det) < 1e-12f)
        return {glm::mat2(0.0f), Vec2(-1e9f, -1e9f)};  // maps nothing inside
    glm::mat2 inv = glm::inverse(m);
    // Solves p' = m p + t for p, which gives inv * p' - inv * t.
    return {inv, -(inv * t)};
}

Affine2 Affine2::about(Vec2 pivot, Vec2 scale, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    glm::mat2 rot(c, s, -s, c);  // column-major: counter-clockwise
    glm::mat2 m = rot * glm::mat2(scale.x, 0, 0, scale.y);
    // This translation keeps the pivot where it is.
    return {m, pivot - m * pivot};
}

float canvasScaleFactor(const Canvas& canvas, Vec2 screen) {
    Vec2 ref = canvas.referenceResolution;
    if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float logW = std::log2(screen.x / ref.x);
    float logH = std::log2(screen.y / ref.y);
    float match = std::clamp(canvas.matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms treats doubling and halving alike: ratios 2 and 0.5 at match 0.5 give 1,
    // not 1.25.
    return std::exp2(logW + (logH - logW) * match);
}

UiRect computeRect(const RectTransform& rt, const UiRect& parent, float scale) {
    Vec2 aMin = parent.min + rt.anchorMin * parent.size;
    Vec2 aMax = parent.min + rt.anchorMax * parent.size;
    Vec2 size = (aMax - aMin) + rt.sizeDelta * scale;
    // The pivot fraction picks the reference point between the anchors as well as within the
    // element.
    Vec2 anchorRef = aMin + (aMax - aMin) * rt.pivot;
    Vec2 pivotPos = anchorRef + rt.anchoredPosition * scale;
    return {pivotPos - rt.pivot * size, size};
}

}  // namespace bw
