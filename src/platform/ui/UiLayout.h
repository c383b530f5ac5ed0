#pragma once
// Rect layout: canvas scaling from the reference resolution and RectTransform placement.
// Positions are screen pixels, origin bottom-left, y up (as Input reports the pointer).
#include "platform/core/Math.h"
#include "platform/core/Widgets.h"

namespace bw {

struct UiRect {
    Vec2 min{0, 0};
    Vec2 size{0, 0};
    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

// A 2-D affine map, p' = m p + t: an element's scale and rotation about its pivot, composed
// down the hierarchy.
struct Affine2 {
    glm::mat2 m{1.0f};
    Vec2 t{0, 0};
    Vec2 apply(Vec2 p) const { return m * p + t; }
    Affine2 compose(const Affine2& inner) const { return {m * inner.m, m * inner.t + t}; }
    Affine2 inverse() const;
    bool isIdentity() const { return m == glm::mat2(1.0f) && t == Vec2(0, 0); }
    static Affine2 about(Vec2 pivot, Vec2 scale, float radians);
};

// How many screen pixels one canvas unit is: the width and height ratios of the screen to the
// reference resolution, blended on a log scale by matchWidthOrHeight (0 width, 1 height).
float canvasScaleFactor(const Canvas& canvas, Vec2 screen);

// The element's rect inside its parent's rect; sizes and offsets are canvas units times scale.
UiRect computeRect(const RectTransform& rt, const UiRect& parent, float scale);

}  // namespace bw
