/*
 * Paints named icons as white pixels whose alpha is the coverage of a shape. Small functions
 * return signed distance closures for circles, boxes, lines and polygons; others combine, turn or
 * mirror them, and the table in icons() builds an icon from these on demand. paintIcon looks the
 * name up, samples the shape at pixel centres and turns the distance into a soft edge. The
 * gradient is no shape and is filled in directly.
 */
#include "platform/ui/IconPainter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/core/Math.h"

namespace bw {

namespace {

// Signed distances on a 100 x 100 design grid, y down; negative inside.
using Sdf = std::function<float(Vec2)>;

constexpr float kPi = 3.14159265f;

Sdf circle(Vec2 c, float r) {
    return [=](Vec2 p) { return glm::length(p - c) - r; };
}
Sdf ring(Vec2 c, float r, float width) {
    // The band is centred on r: a radius of 34 with width 10 covers distances 29 to 39 from c.
    return [=](Vec2 p) { return std::abs(glm::length(p - c) - r) - width / 2; };
}
Sdf box(Vec2 c, Vec2 half, float radius = 0) {
    return [=](Vec2 p) {
        // half includes the rounded corners, so a radius does not enlarge the box. With half 28
        // and radius 5 around (50, 50), the point (90, 50) gives q = (17, -23) and then 17 + 0 - 5
        // = 12, its distance from the side at x = 78. The min term counts only when both parts of
        // q are negative.
        Vec2 q = glm::abs(p - c) - half + Vec2(radius);
        return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}
Sdf segment(Vec2 a, Vec2 b, float width) {
    return [=](Vec2 p) {
        Vec2 pa = p - a, ba = b - a;
        // h is the nearest point's place along the line, 0 at a and 1 at b; clamping it gives
        // round ends. a and b must differ, or this divides zero by zero.
        float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
        return glm::length(pa - ba * h) - width / 2;
    };
}
// Any simple polygon (points in order).
Sdf polygon(std::vector<Vec2> v) {
    return [v](Vec2 p) {
        // d stays a squared distance through the loop, so one root at the end is enough.
        float d = glm::dot(p - v[0], p - v[0]);
        float s = 1;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            Vec2 e = v[j] - v[i], w = p - v[i];
            Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
            d = std::min(d, glm::dot(b, b));
            // Tells whether this edge crosses the horizontal line through p on one given side.
            // Each such crossing flips the sign, so an odd number leaves it negative, which is
            // inside. The pair >= and < counts a corner shared by two edges once, and the points
            // may run in either direction.
            bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}
// An arc of a ring from angle a0 to a1 (radians, clockwise on screen from +x).
Sdf arc(Vec2 c, float r, float width, float a0, float a1) {
    return [=](Vec2 p) {
        Vec2 d = p - c;
        float a = std::atan2(d.y, d.x);
        float span = a1 - a0;
        // The angle past a0, brought into 0 to 2 pi. atan2 can return -pi, so two full turns are
        // added to keep fmod's argument positive. With a0 = -pi/3 and a = -pi/2 this gives 11
        // pi/6, which is beyond a span of 2 pi/3.
        float t = std::fmod(a - a0 + 4 * kPi, 2 * kPi);
        if (t <= span) return std::abs(glm::length(d) - r) - width / 2;
        // Beyond the span the nearer end point decides, which rounds off both ends.
        Vec2 e0 = c + r * Vec2(std::cos(a0), std::sin(a0)),
             e1 = c + r * Vec2(std::cos(a1), std::sin(a1));
        return std::min(glm::length(p - e0), glm::length(p - e1)) - width / 2;
    };
}
Sdf unite(std::vector<Sdf> parts) {
    return [parts](Vec2 p) {
        // With no parts the result stays this large, so an empty union covers nothing.
        float d = 1e9f;
        for (const auto& s : parts)
            d = std::min(d, s(p));
        return d;
    };
}
Sdf subtract(Sdf a, Sdf b) {
    // Negating b swaps its inside and outside. The sign of the result is right, but near corners
    // its size can fall short of the true distance; that does for painting, which needs the value
    // only close to an edge.
    return [a, b](Vec2 p) { return std::max(a(p), -b(p)); };
}
Sdf intersect(Sdf a, Sdf b) {
    return [a, b](Vec2 p) { return std::max(a(p), b(p)); };
}
Sdf rotated(Sdf s, Vec2 c, float radians) {
    // The sample point is turned back instead of the shape being turned. As y points down, a
    // positive angle turns the shape clockwise: at pi/2 the point (50, 80) is looked up at (80,
    // 50), so a right arrow points down.
    float cs = std::cos(-radians), sn = std::sin(-radians);
    return [=](Vec2 p) {
        Vec2 d = p - c;
        return s(c + Vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs));
    };
}
Sdf mirroredX(Sdf s) {
    // Flips about x = 50, the middle of the grid, so a shape must be placed for the whole grid and
    // not for its own centre.
    return [s](Vec2 p) { return s(Vec2(100 - p.x, p.y)); };
}

Sdf arrow(bool thick) {  // pointing right
    float w = thick ? 14 : 11;
    return unite({segment({20, 50}, {76, 50}, w), segment({50, 24}, {78, 50}, w),
                  segment({50, 76}, {78, 50}, w)});
}

Sdf speaker() {
    return polygon({{16, 38}, {34, 38}, {56, 18}, {56, 82}, {34, 62}, {16, 62}});
}

Sdf star(Vec2 c, float outer, float inner) {
    std::vector<Vec2> v;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, the first straight up because y grows downwards. Even ones
        // lie on the outer radius, odd ones on the inner.
        float a = -kPi / 2 + float(i) * kPi / 5;
        float r = i % 2 ? inner : outer;
        v.push_back(c + r * Vec2(std::cos(a), std::sin(a)));
    }
    return polygon(v);
}

Sdf gear() {
    // The tooth box spans y 6 to 26 and the disc reaches up to y 20, so they overlap and no gap
    // opens at the root of a tooth.
    std::vector<Sdf> teeth{circle({50, 50}, 30)};
    for (int i = 0; i < 8; ++i)
        teeth.push_back(rotated(box({50, 16}, {7, 10}, 2), {50, 50}, float(i) * kPi / 4));
    return subtract(unite(teeth), circle({50, 50}, 12));
}

const std::map<std::string, std::function<Sdf()>, std::less<>>& icons() {
    // Built on the first call. C++ makes the initialisation of a local static thread-safe, which
    // matters because the icon cache paints from its worker as well as from the thread that calls
    // take. The values are functions, so a shape is built when it is painted, and std::less<>
    // allows lookup by string_view without making a string.
    static const std::map<std::string, std::function<Sdf()>, std::less<>> m = {
        {"play",
         [] {
             return polygon({{32, 20}, {82, 50}, {32, 80}});
         }},
        {"pause",
         [] {
             return unite({box({35, 50}, {9, 30}, 3), box({65, 50}, {9, 30}, 3)});
         }},
        {"stop",
         [] {
             return box({50, 50}, {28, 28}, 5);
         }},
        {"home",
         [] {
             // The door cut reaches y 87, one unit below the wall's end at 86, so no thin line is
             // left under the door.
             return subtract(
                 unite({polygon({{50, 14}, {88, 48}, {12, 48}}), box({50, 64}, {26, 22})}),
                 box({50, 74}, {8, 13}));
         }},
        {"settings", gear},
        {"restart",
         [] {
             // The sweep covers 1.8 pi and leaves a gap of 36 degrees near the top; the arrowhead
             // sits on the end where the sweep starts.
             return unite({arc({50, 52}, 28, 11, -kPi * 0.35f, kPi * 1.45f),
                           polygon({{62, 10}, {86, 30}, {58, 40}})});
         }},
        {"close",
         [] {
             return unite({segment({25, 25}, {75, 75}, 13), segment({75, 25}, {25, 75}, 13)});
         }},
        {"check",
         [] {
             return unite({segment({22, 52}, {42, 72}, 13), segment({42, 72}, {80, 30}, 13)});
         }},
        {"plus",
         [] {
             return unite({segment({50, 20}, {50, 80}, 14), segment({20, 50}, {80, 50}, 14)});
         }},
        {"minus",
         [] {
             return segment({20, 50}, {80, 50}, 14);
         }},
        {"arrow-right", [] { return arrow(true); }},
        {"arrow-left", [] { return mirroredX(arrow(true)); }},
        {"back", [] { return mirroredX(arrow(true)); }},
        {"arrow-up",
         [] {
             return rotated(arrow(true), {50, 50}, -kPi / 2);
         }},
        {"arrow-down",
         [] {
             return rotated(arrow(true), {50, 50}, kPi / 2);
         }},
        {"horn",
         [] {
             return unite({polygon({{14, 40}, {34, 40}, {70, 20}, {70, 80}, {34, 60}, {14, 60}}),
                           arc({70, 50}, 14, 6, -kPi / 3, kPi / 3),
                           arc({70, 50}, 24, 6, -kPi / 3, kPi / 3)});
         }},
        {"indicator-right",
         [] {
             return polygon({{12, 38}, {52, 38}, {52, 18}, {88, 50}, {52, 82}, {52, 62}, {12, 62}});
         }},
        {"indicator-left",
         [] {
             return mirroredX(
                 polygon({{12, 38}, {52, 38}, {52, 18}, {88, 50}, {52, 82}, {52, 62}, {12, 62}}));
         }},
        {"headlight",
         [] {
             // A lamp's lens facing right with three beams in front of it.
             Sdf lamp = subtract(circle({34, 50}, 24), box({14, 50}, {10, 30}));
             // The lens is cut flat at x 24 and the bar behind it ends at x 22, which leaves a
             // narrow slit between them.
             return unite({lamp, box({18, 50}, {4, 22}), segment({66, 32}, {90, 28}, 6),
                           segment({66, 50}, {90, 50}, 6), segment({66, 68}, {90, 72}, 6)});
         }},
        {"hazard",
         [] {
             Sdf outer = polygon({{50, 10}, {92, 84}, {8, 84}});
             Sdf inner = polygon({{50, 30}, {74, 72}, {26, 72}});
             // The middle triangle cuts the outer one down to a frame, and the smallest then fills
             // the centre again.
             return unite({subtract(outer, polygon({{50, 22}, {82, 78}, {18, 78}})), inner});
         }},
        {"door",
         [] {
             // The opening spans x 26 to 74 while the leaves take 30 to 46 and 54 to 70, so clear
             // gaps outline both.
             return unite({subtract(box({50, 50}, {32, 40}, 4), box({50, 50}, {24, 32})),
                           box({38, 50}, {8, 30}), box({62, 50}, {8, 30})});
         }},
        {"brake",
         [] {
             return subtract(
                 box({50, 50}, {34, 24}, 8),
                 unite({box({50, 38}, {24, 3}), box({50, 50}, {24, 3}), box({50, 62}, {24, 3})}));
         }},
        {"gas",
         [] {
             return subtract(box({50, 50}, {18, 36}, 7),
                             unite({box({50, 30}, {10, 3}), box({50, 42}, {10, 3}),
                                    box({50, 54}, {10, 3}), box({50, 66}, {10, 3})}));
         }},
        {"steering-wheel",
         [] {
             return unite({ring({50, 50}, 34, 10), circle({50, 50}, 10),
                           segment({20, 46}, {80, 46}, 9), segment({50, 50}, {50, 84}, 9)});
         }},
        {"camera",
         [] {
             // The lens is a ring cut out of the body, so the disc in its middle stays white.
             return subtract(unite({box({50, 56}, {38, 26}, 7), box({50, 28}, {14, 6}, 2)}),
                             ring({50, 56}, 14, 7));
         }},
        {"music",
         [] {
             return unite({circle({32, 72}, 12), circle({70, 64}, 12), box({42, 44}, {2.8f, 28}),
                           box({80, 36}, {2.8f, 28}),
                           polygon({{39, 16}, {83, 8}, {83, 22}, {39, 30}})});
         }},
        {"sound",
         [] {
             return unite({speaker(), arc({56, 50}, 16, 6, -kPi / 3, kPi / 3),
                           arc({56, 50}, 28, 6, -kPi / 3, kPi / 3)});
         }},
        {"sound-off",
         [] {
             return unite(
                 {speaker(), segment({66, 36}, {88, 64}, 7), segment({88, 36}, {66, 64}, 7)});
         }},
        {"coin",
         [] {
             // Radii 24 to 30 stay clear and separate the face from the rim.
             return unite(
                 {subtract(circle({50, 50}, 38), circle({50, 50}, 30)), circle({50, 50}, 24)});
         }},
        {"star",
         [] {
             return star({50, 54}, 42, 18);
         }},
        {"lock",
         [] {
             // The box keeps the ring down to y 48 and the body starts at y 40, so the cut ends of
             // the shackle are hidden in it.
             return unite({intersect(ring({50, 40}, 18, 9), box({50, 30}, {30, 18})),
                           box({50, 62}, {28, 22}, 5)});
         }},
        {"cart",
         [] {
             return unite(
                 {polygon({{12, 22}, {26, 22}, {34, 60}, {78, 60}, {86, 30}, {30, 30}, {28, 22}}),
                  segment({30, 60}, {80, 60}, 6), circle({38, 76}, 7), circle({72, 76}, 7)});
         }},
        {"fuel",
         [] {
             return unite({subtract(box({40, 54}, {20, 34}, 4), box({40, 36}, {12, 9}, 2)),
                           segment({60, 36}, {74, 46}, 6), segment({74, 46}, {74, 76}, 6)});
         }},
        {"map",
         [] {
             return polygon(
                 {{10, 24}, {36, 14}, {64, 24}, {90, 14}, {90, 76}, {64, 86}, {36, 76}, {10, 86}});
         }},
        {"bus",
         [] {
             Sdf body = box({50, 46}, {30, 34}, 8);
             Sdf glass = box({50, 34}, {22, 14}, 3);
             return unite({subtract(body, unite({glass, circle({34, 64}, 5), circle({66, 64}, 5)})),
                           box({30, 84}, {7, 8}, 2), box({70, 84}, {7, 8}, 2)});
         }},
        {"info",
         [] {
             return subtract(circle({50, 50}, 40),
                             unite({circle({50, 30}, 6), box({50, 60}, {5, 16}, 2)}));
         }},
        {"gift",
         [] {
             return unite({subtract(box({50, 62}, {34, 24}, 3), box({50, 62}, {4, 24})),
                           subtract(box({50, 34}, {38, 7}, 2), box({50, 34}, {4, 7})),
                           ring({38, 20}, 8, 5), ring({62, 20}, 8, 5)});
         }},
        {"video",
         [] {
             return subtract(box({50, 50}, {40, 30}, 10), polygon({{40, 34}, {66, 50}, {40, 66}}));
         }},
        {"trophy",
         [] {
             // The box cuts the circle off above y 18, which makes a bowl with a flat rim; the two
             // half rings are its handles.
             return unite({intersect(circle({50, 22}, 30), box({50, 40}, {26, 22})),
                           box({50, 66}, {5, 12}), box({50, 82}, {20, 5}, 2),
                           arc({24, 34}, 11, 6, kPi / 2, kPi * 1.5f),
                           arc({76, 34}, 11, 6, -kPi / 2, kPi / 2)});
         }},
        {"heart",
         [] {
             return unite({circle({34, 38}, 20), circle({66, 38}, 20),
                           polygon({{16, 46}, {84, 46}, {50, 86}})});
         }},
        {"user",
         [] {
             // The shoulders are the top of a large circle, from y 52 down to the box's end at y
             // 92.
             return unite(
                 {circle({50, 32}, 18), intersect(circle({50, 92}, 40), box({50, 72}, {40, 20}))});
         }},
        {"clock",
         [] {
             return unite({ring({50, 50}, 36, 9), segment({50, 50}, {50, 28}, 8),
                           segment({50, 50}, {66, 58}, 8)});
         }},
        {"pin",
         [] {
             return subtract(unite({circle({50, 38}, 26), polygon({{28, 52}, {72, 52}, {50, 90}})}),
                             circle({50, 38}, 10));
         }},
        {"flag",
         [] {
             return unite({box({22, 52}, {4, 40}),
                           polygon({{26, 14}, {82, 14}, {70, 32}, {82, 50}, {26, 50}})});
         }},
        {"circle",
         [] {
             // Radius 49 leaves one unit of margin, so the edge can fade inside the picture
             // instead of being cut at its border.
             return circle({50, 50}, 49);
         }},
        {"ring",
         [] {
             return ring({50, 50}, 44, 10);
         }},
        {"rounded",
         [] {
             return box({50, 50}, {49, 49}, 18);
         }},
        {"white",
         [] {
             // Larger than the grid, so pixels at the border are fully covered too.
             return box({50, 50}, {60, 60});
         }},
    };
    return m;
}

}  // namespace

bool paintIcon(std::string_view name, int size, IconImage& out) {
    out.size = size;
    // Clear pixels keep white as their colour, so blending between neighbouring pixels does not
    // darken an edge. The buffer is filled before the name is looked up: when the result is false
    // it holds plain opaque white.
    out.rgba.assign(size_t(size) * size_t(size) * 4, 255);
    if (name == "gradient") {
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Dividing by size - 1 lets the fade end exactly at the last row: at size 96, row
                // 0 has alpha 255 and row 95 has 0.
                out.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] =
                    uint8_t(255 * (1 - float(y) / float(size - 1)));
            }
        }
        return true;
    }
    auto it = icons().find(name);
    if (it == icons().end() || size <= 0) return false;
    Sdf shape = it->second();
    float scale = 100.0f / float(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The half moves the sample to the pixel's centre; at size 96 the first one lies at
            // about 0.52 on the grid.
            Vec2 p((float(x) + 0.5f) * scale, (float(y) + 0.5f) * scale);
            float d = shape(p) / scale;  // in pixels
            // Coverage fades over one pixel across the edge: a distance of -0.5 gives 1, 0 gives
            // 0.5 (stored as 128) and 0.5 gives 0.
            float a = std::clamp(0.5f - d, 0.0f, 1.0f);
            out.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] = uint8_t(a * 255 + 0.5f);
        }
    }
    return true;
}

std::vector<std::string> iconNames() {
    std::vector<std::string> out;
    for (const auto& [n, f] : icons())
        out.push_back(n);
    // Not in the table, so it is added by hand and comes last, after the sorted names.
    out.push_back("gradient");
    return out;
}

}  // namespace bw
