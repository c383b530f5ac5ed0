/*
 * Builds triangle meshes for a bus and for two cab items, a dial and a steering wheel. Each build
 * function fills a Builder, which holds one shared vertex list and one index list per part, and
 * finish() joins the lists into one MeshData. The side and end walls are cut into grids at the
 * edges of windows, doorways, skirt and stripe, so a cell is either wall or hole, and leanBusPoint
 * moves the corners to their final place. Glass comes from the same window numbers as the holes.
 * Masks and mirrors take their anchor points from busLamps.
 */
#include "platform/render/BusMesh.h"

#include <algorithm>
#include <cmath>

namespace bw {

namespace {

constexpr float kPi = 3.14159265f;
// Slack for comparing edges that were computed in different ways. It stays well under the 1e-3 at
// which uniqueSorted merges breaks, so it cannot swallow a real cell.
constexpr float kEps = 1e-4f;
// Shared by zBreaks and archLiner. Both step the same angles, so the cuts in the wall fall at the
// same z as the edges of the liner's strips; a separate count in either would open gaps along the
// arch.
constexpr int kArchSegments = 10;
constexpr int kRoofSegments = 5;
constexpr float kArchDepth = 0.42f;  // how far the wheel well reaches in from the side

Vec4 rgb(float r, float g, float b) {
    return {r, g, b, 1};
}
const Vec4 kWhite = rgb(1, 1, 1);
const Vec4 kInside = rgb(0.78f, 0.78f, 0.75f);
const Vec4 kWell = rgb(0.09f, 0.09f, 0.1f);

// Collects quads into numbered parts. The part count is fixed at construction and tri() indexes
// the lists unchecked, so a part number must lie in 0 to parts - 1. What a number stands for is up
// to the build function that uses it.
class Builder {
  public:
    explicit Builder(int parts) : lists_(size_t(parts)) {}

    uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv, Vec4 c) {
        m_.vertices.push_back({p, n, uv, c});
        return uint32_t(m_.vertices.size() - 1);
    }

    // A flat quad round its outline, facing `out`; uv runs 0..1 over it.
    void quad(int part, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 out, Vec4 c) {
        // The normal comes from the first triangle. When p0, p1 and p2 lie on a line or two of
        // them coincide, the second triangle is tried, so a quad with two equal corners still
        // comes out as a triangle. With no area in either one, nothing is added.
        Vec3 n = glm::cross(p1 - p0, p2 - p0);
        if (glm::length(n) < 1e-10f) n = glm::cross(p2 - p0, p3 - p0);
        if (glm::length(n) < 1e-10f) return;
        n = glm::normalize(n);
        Vec2 uv1{1, 0}, uv3{0, 1};
        // `out` need only point roughly the right way, as its sign alone is used. Swapping p1 and
        // p3 reverses the winding, and their uvs swap too so each corner keeps its own. Callers
        // may therefore list corners in either direction round the outline.
        if (glm::dot(n, out) < 0) {
            std::swap(p1, p3);
            std::swap(uv1, uv3);
            n = -n;
        }
        // Each quad gets four vertices of its own, never shared with a neighbour, which gives flat
        // shading with hard edges.
        uint32_t a = vertex(p0, n, {0, 0}, c), b = vertex(p1, n, uv1, c);
        uint32_t d = vertex(p2, n, {1, 1}, c), e = vertex(p3, n, uv3, c);
        tri(part, a, b, d);
        tri(part, a, d, e);
    }

    // The same quad seen from both sides: the outer face in `part`, the inner in `inner`.
    void wall(int part, int inner, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 out, Vec4 c,
              Vec4 innerColor) {
        quad(part, p0, p1, p2, p3, out, c);
        // The inner face needs its own vertices because its normal is the opposite one. A negative
        // `inner` leaves the wall one-sided.
        if (inner >= 0) quad(inner, p0, p1, p2, p3, -out, innerColor);
    }

    // `size` is the full extent along each axis, halved here. The box is always axis-aligned and
    // is not leaned with the body.
    void box(int part, Vec3 center, Vec3 size, Vec4 c) {
        Vec3 h = size * 0.5f;
        auto k = [&](float x, float y, float z) {
            return center + Vec3(x * h.x, y * h.y, z * h.z);
        };
        quad(part, k(-1, 1, -1), k(1, 1, -1), k(1, 1, 1), k(-1, 1, 1), {0, 1, 0}, c);
        quad(part, k(-1, -1, -1), k(-1, -1, 1), k(1, -1, 1), k(1, -1, -1), {0, -1, 0}, c);
        quad(part, k(-1, -1, -1), k(1, -1, -1), k(1, 1, -1), k(-1, 1, -1), {0, 0, -1}, c);
        quad(part, k(1, -1, 1), k(-1, -1, 1), k(-1, 1, 1), k(1, 1, 1), {0, 0, 1}, c);
        quad(part, k(-1, -1, 1), k(-1, -1, -1), k(-1, 1, -1), k(-1, 1, 1), {-1, 0, 0}, c);
        quad(part, k(1, -1, -1), k(1, -1, 1), k(1, 1, 1), k(1, 1, -1), {1, 0, 0}, c);
    }

    void tri(int part, uint32_t a, uint32_t b, uint32_t c) {
        auto& l = lists_[size_t(part)];
        l.insert(l.end(), {a, b, c});
    }

    // Appends the parts in number order, each recorded as its first index and its index count. A
    // part with no triangles still gets an entry with count 0, so later part numbers do not shift.
    // The mesh is moved out, so call this once, last.
    MeshData finish() {
        for (auto& l : lists_) {
            m_.parts.push_back({uint32_t(m_.indices.size()), uint32_t(l.size())});
            m_.indices.insert(m_.indices.end(), l.begin(), l.end());
        }
        return std::move(m_);
    }

  private:
    MeshData m_;
    std::vector<std::vector<uint32_t>> lists_;
};

// Despite the name this only appends; the order comes from uniqueSorted afterwards. A value
// outside the range is dropped, and one within kEps outside it is clamped to the end, so no cell
// reaches past the wall.
void addSorted(std::vector<float>& v, float x, float lo, float hi) {
    if (x > lo - kEps && x < hi + kEps) v.push_back(std::clamp(x, lo, hi));
}

void uniqueSorted(std::vector<float>& v) {
    std::sort(v.begin(), v.end());
    // Breaks closer than 1e-3 to the one kept before them are dropped, and the lower one stays.
    // Without this, edges that nearly coincide would give sliver cells.
    v.erase(std::unique(v.begin(), v.end(), [](float a, float b) { return b - a < 1e-3f; }),
            v.end());
}

struct Pane {
    float from, to, bottom, top;
};

std::vector<Pane> panesOf(const BusWindowBand& w) {
    std::vector<Pane> out;
    // The pillars stand only between panes, so there is one fewer than there are bays. From 0 to
    // 10 with 4 bays and 0.1 pillars, a pane is (10 - 0.3) / 4 = 2.425 wide, the second starts at
    // 2.525 and the last ends at 10.
    float pane = (w.to - w.from - w.pillar * float(w.bays - 1)) / float(w.bays);
    for (int k = 0; k < w.bays; ++k) {
        float a = w.from + float(k) * (pane + w.pillar);
        out.push_back({a, a + pane, w.bottom, w.top});
    }
    return out;
}

bool onSide(const BusWindowBand& w, float side) {
    // Any text other than "both" and "right" counts as left. The right side is the one with
    // positive x.
    return w.side == "both" || (w.side == "right") == (side > 0);
}

float top(const BusShape& s) {
    return s.height - s.roofRadius;  // where the side walls meet the roof's rounding
}

// One side of the body: a grid of cells, holes where the panes and doorways are, the lower
// edge following the wheel arches.
class SideWall {
  public:
    // Keeps references to the shape and the builder, so both must outlive this object. `side` is 1
    // for right or -1 for left and is also used as a factor on x.
    SideWall(const BusShape& s, float side, Builder& b) : s_(s), side_(side), b_(b) {}

    void build() {
        std::vector<float> zs = zBreaks(), ys = yBreaks();
        for (size_t i = 0; i + 1 < zs.size(); ++i)
            for (size_t j = 0; j + 1 < ys.size(); ++j)
                cell(zs[i], zs[i + 1], ys[j], ys[j + 1]);
        for (float z : s_.axles)
            archLiner(z);
    }

  private:
    std::vector<float> zBreaks() const {
        float h = s_.length / 2;
        std::vector<float> zs = {-h, h};
        // Cuts the last 1.5 at each end into steps of 0.5. Corners are leaned one by one and
        // joined by straight edges, so without these cuts a long cell would span the bend flat.
        for (float k = 0; k <= 3; ++k) {  // the leaning ends bend smoothly
            zs.push_back(h - 1.5f * k / 3);
            zs.push_back(-h + 1.5f * k / 3);
        }
        // Breaks are taken from the windows and doors of both sides. On the side that lacks them
        // they only split the wall further; open() decides where the holes are.
        for (const BusWindowBand& w : s_.windows)
            for (const Pane& p : panesOf(w)) {
                addSorted(zs, p.from, -h, h);
                addSorted(zs, p.to, -h, h);
            }
        for (const BusDoorway& d : s_.doors) {
            addSorted(zs, d.z - d.width / 2, -h, h);
            addSorted(zs, d.z + d.width / 2, -h, h);
        }
        // Equal steps of angle, not of z, put the cuts closer together where the arch is steep.
        // With a radius of 0.5 the first cut is at z - 0.5, the third at about z - 0.405 and the
        // sixth over the axle.
        for (float z : s_.axles)
            for (int k = 0; k <= kArchSegments; ++k)
                addSorted(zs, z - s_.archRadius * std::cos(kPi * float(k) / kArchSegments), -h, h);
        uniqueSorted(zs);
        return zs;
    }

    std::vector<float> yBreaks() const {
        float lo = s_.floor, hi = top(s_);
        std::vector<float> ys = {lo, hi};
        addSorted(ys, s_.skirt, lo, hi);
        addSorted(ys, s_.stripe.x, lo, hi);
        addSorted(ys, s_.stripe.y, lo, hi);
        addSorted(ys, s_.wheelRadius + s_.archRadius, lo, hi);
        for (const BusWindowBand& w : s_.windows) {
            addSorted(ys, w.bottom, lo, hi);
            addSorted(ys, w.top, lo, hi);
        }
        // Only a doorway's top needs a cut, as the opening runs down to the floor edge where the
        // grid starts.
        for (const BusDoorway& d : s_.doors)
            addSorted(ys, d.top, lo, hi);
        uniqueSorted(ys);
        return ys;
    }

    // The grid is cut at the pane and door edges, so it is enough to ask whether the cell lies
    // inside one; kEps absorbs rounding. Doorways exist on the right side only and have no lower
    // limit.
    bool open(float za, float zb, float ya, float yb) const {
        for (const BusWindowBand& w : s_.windows) {
            if (!onSide(w, side_)) continue;
            for (const Pane& p : panesOf(w))
                if (za > p.from - kEps && zb < p.to + kEps && ya > p.bottom - kEps &&
                    yb < p.top + kEps)
                    return true;
        }
        if (side_ > 0)
            for (const BusDoorway& d : s_.doors)
                if (za > d.z - d.width / 2 - kEps && zb < d.z + d.width / 2 + kEps &&
                    yb < d.top + kEps)
                    return true;
        return false;
    }

    // True anywhere inside a window band, panes included. It gives the right answer only because
    // cell() has already returned for the open cells, which leaves the strips between panes.
    bool pillar(float zm, float ym) const {
        if (!s_.darkPillars) return false;
        for (const BusWindowBand& w : s_.windows)
            if (onSide(w, side_) && zm > w.from && zm < w.to && ym > w.bottom && ym < w.top)
                return true;
        return false;
    }

    int partAt(float zm, float ym) const {
        // Tested at the cell's middle, so a value on a border never decides. The skirt and dark
        // pillars win over the stripe where they overlap.
        if (ym < s_.skirt || pillar(zm, ym)) return 3;
        if (ym > s_.stripe.x && ym < s_.stripe.y) return 1;
        return 0;
    }

    // The lower edge of the body at z: the ground clearance, or the arch over a wheel.
    float lowerEdge(float z) const {
        // The arch is a circle round the wheel's centre. With a wheel radius of 0.5 and an arch
        // radius of 0.6 the edge is at 1.1 over the axle and at 0.5 + 0.48 = 0.98 when 0.36 away
        // from it. The higher of arch and floor counts.
        float y = s_.floor;
        for (float a : s_.axles) {
            float d = z - a;
            if (std::abs(d) < s_.archRadius)
                y = std::max(y, s_.wheelRadius + std::sqrt(s_.archRadius * s_.archRadius - d * d));
        }
        return y;
    }

    Vec3 at(float z, float y) const { return leanBusPoint(s_, {side_ * s_.width / 2, y, z}); }

    void cell(float za, float zb, float ya, float yb) {
        if (open(za, zb, ya, yb)) return;
        // The lower corners follow the arch within the cell's own height. A cell wholly under the
        // arch has both at its top and is dropped. With just one there, the quad shrinks to a
        // triangle, which quad() accepts.
        float ba = std::clamp(lowerEdge(za), ya, yb), bb = std::clamp(lowerEdge(zb), ya, yb);
        if (ba > yb - kEps && bb > yb - kEps) return;
        int part = partAt((za + zb) / 2, (ya + yb) / 2);
        b_.wall(part, 4, at(za, ba), at(zb, bb), at(zb, yb), at(za, yb), {side_, 0, 0}, kWhite,
                kInside);
    }

    void archLiner(float axle) {
        float inner = side_ * (s_.width / 2 - kArchDepth), outer = side_ * s_.width / 2;
        for (int k = 0; k < kArchSegments; ++k) {
            float a0 = kPi * float(k) / kArchSegments, a1 = kPi * float(k + 1) / kArchSegments;
            float z0 = axle - s_.archRadius * std::cos(a0),
                  z1 = axle - s_.archRadius * std::cos(a1);
            float y0 = s_.wheelRadius + s_.archRadius * std::sin(a0);
            float y1 = s_.wheelRadius + s_.archRadius * std::sin(a1);
            // Strips wholly below the floor edge are left out and those crossing it are cut off
            // there, so the liner does not hang below the body.
            if (y0 < s_.floor && y1 < s_.floor) continue;
            y0 = std::max(y0, s_.floor);
            y1 = std::max(y1, s_.floor);
            // Points from the strip's middle to the wheel's centre, so the strips face into the
            // well all the way round the arch.
            Vec3 toWheel = Vec3(0, s_.wheelRadius, axle) - Vec3(0, (y0 + y1) / 2, (z0 + z1) / 2);
            b_.quad(3, {outer, y0, z0}, {outer, y1, z1}, {inner, y1, z1}, {inner, y0, z0}, toWheel,
                    kWell);
        }
        // The well's inner wall, so the wheel is seen against the dark, not through the bus.
        float h = s_.wheelRadius + s_.archRadius;
        b_.quad(3, {inner, s_.floor, axle - s_.archRadius}, {inner, s_.floor, axle + s_.archRadius},
                {inner, h, axle + s_.archRadius}, {inner, h, axle - s_.archRadius}, {side_, 0, 0},
                kWell);
    }

    const BusShape& s_;
    float side_;
    Builder& b_;
};

// The profile of the roof's rounding and its flat top, from the right side over to the left.
std::vector<Vec2> roofProfile(const BusShape& s, std::vector<Vec2>& normals) {
    // Six points per corner, twelve in all, with `normals` filled in step. The first is at (w, y0)
    // with a sideways normal, the sixth at (w - r, y0 + r) with an upward one. The flat top is the
    // segment from the sixth to the seventh.
    std::vector<Vec2> p;
    float w = s.width / 2, r = s.roofRadius, y0 = top(s);
    for (int k = 0; k <= kRoofSegments; ++k) {
        float a = (kPi / 2) * float(k) / kRoofSegments;
        Vec2 n{std::cos(a), std::sin(a)};
        p.push_back(Vec2(w - r, y0) + n * r);
        normals.push_back(n);
    }
    for (int k = kRoofSegments; k >= 0; --k) {
        float a = (kPi / 2) * float(k) / kRoofSegments;
        Vec2 n{-std::cos(a), std::sin(a)};
        p.push_back(Vec2(-(w - r), y0) + n * r);
        normals.push_back(n);
    }
    return p;
}

void roof(const BusShape& s, Builder& b) {
    std::vector<Vec2> normals;
    std::vector<Vec2> prof = roofProfile(s, normals);
    float h = s.length / 2;
    std::vector<float> zs;
    for (float k = 0; k <= 3; ++k) {
        zs.push_back(-h + 1.5f * k / 3);
        zs.push_back(h - 1.5f * k / 3);
    }
    uniqueSorted(zs);
    for (size_t i = 0; i + 1 < zs.size(); ++i)
        for (size_t k = 0; k + 1 < prof.size(); ++k) {
            auto at = [&](size_t q, float z) { return leanBusPoint(s, {prof[q].x, prof[q].y, z}); };
            // The sum of two neighbouring normals serves only to tell quad() which way is out; it
            // needs no normalizing.
            Vec2 n = normals[k] + normals[k + 1];
            b.wall(2, 4, at(k, zs[i]), at(k + 1, zs[i]), at(k + 1, zs[i + 1]), at(k, zs[i + 1]),
                   {n.x, n.y, 0}, kWhite, kInside);
        }
    // The ends of the rounding, over the front and rear faces: fans from the middle.
    for (float end : {h, -h}) {
        // The fan starts at the height where endFace stops, so together they close the end.
        // Passing p1 twice makes each wall a triangle.
        Vec3 c = leanBusPoint(s, {0, top(s), end});
        for (size_t k = 0; k + 1 < prof.size(); ++k) {
            Vec3 p0 = leanBusPoint(s, {prof[k].x, prof[k].y, end});
            Vec3 p1 = leanBusPoint(s, {prof[k + 1].x, prof[k + 1].y, end});
            b.wall(2, 4, c, p0, p1, p1, {0, 0.3f, end > 0 ? 1.0f : -1.0f}, kWhite, kInside);
        }
    }
}

// The front (end > 0) or rear face below the roof's rounding, holes for its windows.
void endFace(const BusShape& s, float end, const std::vector<BusEndWindow>& windows, Builder& b) {
    float w = s.width / 2, lo = s.floor, hi = top(s);
    std::vector<float> xs = {-w, w}, ys = {lo, hi};
    for (const BusEndWindow& e : windows) {
        addSorted(xs, -w + e.inset, -w, w);
        addSorted(xs, w - e.inset, -w, w);
        addSorted(ys, e.bottom, lo, hi);
        addSorted(ys, e.top, lo, hi);
    }
    addSorted(ys, s.skirt, lo, hi);
    addSorted(ys, s.stripe.x, lo, hi);
    addSorted(ys, s.stripe.y, lo, hi);
    uniqueSorted(xs);
    uniqueSorted(ys);
    float z = end > 0 ? s.length / 2 : -s.length / 2;
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            float xa = xs[i], xb = xs[i + 1], ya = ys[j], yb = ys[j + 1];
            // An end window is centred, with the same inset from both edges. As in the side walls,
            // the cuts above make each cell lie wholly inside or outside it.
            bool hole = std::any_of(windows.begin(), windows.end(), [&](const BusEndWindow& e) {
                return xa > -w + e.inset - kEps && xb < w - e.inset + kEps &&
                       ya > e.bottom - kEps && yb < e.top + kEps;
            });
            if (hole) continue;
            float ym = (ya + yb) / 2;
            int part = ym < s.skirt ? 3 : (ym > s.stripe.x && ym < s.stripe.y ? 1 : 0);
            auto at = [&](float x, float y) { return leanBusPoint(s, {x, y, z}); };
            b.wall(part, 4, at(xa, ya), at(xb, ya), at(xb, yb), at(xa, yb), {0, 0, end}, kWhite,
                   kInside);
        }
}

// A thin panel standing just proud of the front or rear face at height y, leaned with it.
void facePanel(const BusShape& s, Builder& b, int part, float end, float x0, float x1, float y0,
               float y1, float proud, Vec4 c) {
    // `proud` pushes the panel outward before the lean is applied. Panels that overlap need
    // different values, the larger one in front.
    float z = end > 0 ? s.length / 2 + proud : -s.length / 2 - proud;
    auto at = [&](float x, float y) { return leanBusPoint(s, {x, y, z}); };
    b.quad(part, at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1), {0, 0, end}, c);
}

}  // namespace

MeshData buildBusBody(const BusShape& s) {
    // Part 0 is the main wall, 1 the stripe, 2 the roof, 3 the dark areas (skirt, pillars, wells,
    // underside) and 4 the inside faces.
    Builder b(5);
    SideWall(s, 1, b).build();
    SideWall(s, -1, b).build();
    roof(s, b);
    endFace(s, 1, s.windscreens, b);
    endFace(s, -1, s.rearWindows, b);
    float w = s.width / 2, h = s.length / 2;
    b.quad(3, {-w, s.floor, -h}, {w, s.floor, -h}, {w, s.floor, h}, {-w, s.floor, h}, {0, -1, 0},
           kWell);
    return b.finish();
}

MeshData buildBusGlass(const BusShape& s) {
    Builder b(1);
    const Vec4 tint = kWhite;
    for (float side : {1.0f, -1.0f}) {
        // Glass sits 0.03 inside the body's surface, so the panes look recessed. Both faces go
        // into the single part 0.
        float x = side * (s.width / 2 - 0.03f);
        for (const BusWindowBand& w : s.windows) {
            if (!onSide(w, side)) continue;
            for (const Pane& p : panesOf(w)) {
                auto at = [&](float z, float y) { return leanBusPoint(s, {x, y, z}); };
                b.wall(0, 0, at(p.from, p.bottom), at(p.to, p.bottom), at(p.to, p.top),
                       at(p.from, p.top), {side, 0, 0}, tint, tint);
            }
        }
    }
    for (float end : {1.0f, -1.0f}) {
        const auto& list = end > 0 ? s.windscreens : s.rearWindows;
        float z = end * (s.length / 2 - 0.03f);
        for (const BusEndWindow& e : list) {
            float x = s.width / 2 - e.inset;
            auto at = [&](float px, float y) { return leanBusPoint(s, {px, y, z}); };
            b.wall(0, 0, at(-x, e.bottom), at(x, e.bottom), at(x, e.top), at(-x, e.top),
                   {0, 0, end}, tint, tint);
        }
    }
    return b.finish();
}

BusLamps busLamps(const BusShape& s) {
    float w = s.width / 2, h = s.length / 2;
    // Keeps the lamps clear of both the floor edge and the skirt. With a floor of 0.3 and a skirt
    // of 0.6 this is max(0.72, 0.8) = 0.8.
    float lampY = std::max(s.floor + 0.42f, s.skirt + 0.2f);
    BusLamps l;
    // Lamp points are given for the right side only and buildBusMasks mirrors them in x. The
    // mirrors get a point for each side.
    l.headlamp = leanBusPoint(s, {w - 0.45f, lampY, h + 0.03f});
    l.frontIndicator = leanBusPoint(s, {w - 0.13f, lampY, h + 0.03f});
    l.tailLamp = leanBusPoint(s, {w - 0.13f, lampY + 0.25f, -h - 0.03f});
    l.rearIndicator = leanBusPoint(s, {w - 0.13f, lampY + 0.62f, -h - 0.03f});
    float front = leanBusPoint(s, {w, s.mirrorHeight, h}).z;
    l.rightMirrorGlass = {w + 0.36f, s.mirrorHeight, front - 0.25f};
    l.leftMirrorGlass = {-(w + 0.36f), s.mirrorHeight, front - 0.25f};
    return l;
}

MeshData buildBusMasks(const BusShape& s) {
    Builder b(3);
    float w = s.width / 2, h = s.length / 2;
    const Vec4 trim = rgb(0.17f, 0.18f, 0.2f);
    BusLamps l = busLamps(s);
    // Bumpers, wrapping a little round the corners.
    float by = s.floor + 0.12f;
    // The box reaches from h - 0.03 to h + 0.13. The front number plate stands 0.14 proud so that
    // it clears the bumper; a deeper bumper would bury it.
    b.box(0, {0, by, h + 0.05f}, {s.width + 0.02f, 0.34f, 0.16f}, trim);
    b.box(0, {0, by, -h - 0.05f}, {s.width + 0.02f, 0.34f, 0.16f}, trim);
    // The front panel between the lamps, in the paint, with a dark grille across it.
    float panelTop = s.windscreens.empty() ? l.headlamp.y + 0.3f : s.windscreens.front().bottom;
    // The paint stands 0.012 proud and the grille 0.02, which keeps the grille in front.
    facePanel(s, b, 1, 1, -w + 0.02f, w - 0.02f, by + 0.17f, panelTop - 0.02f, 0.012f, kWhite);
    facePanel(s, b, 0, 1, -w + 0.75f, w - 0.75f, l.headlamp.y - 0.1f, l.headlamp.y + 0.1f, 0.02f,
              trim);
    // The destination display's frame, over the windscreen.
    if (!s.windscreens.empty()) {
        // The panel above uses the first windscreen and this frame the last, so the list is
        // expected to run from bottom to top. With the roof's rounding starting at 2.8 and glass
        // ending at 2.7, only 0.08 is left and the frame is omitted.
        float y0 = s.windscreens.back().top + 0.02f, y1 = std::min(top(s), y0 + 0.42f);
        if (y1 > y0 + 0.1f) facePanel(s, b, 0, 1, -w + 0.3f, w - 0.3f, y0, y1, 0.01f, trim);
    }
    // Number plates.
    facePanel(s, b, 2, 1, -0.26f, 0.26f, by - 0.06f, by + 0.06f, 0.14f, rgb(0.95f, 0.95f, 0.9f));
    facePanel(s, b, 2, -1, -0.26f, 0.26f, by + 0.25f, by + 0.37f, 0.02f, rgb(0.95f, 0.85f, 0.2f));
    for (float side : {1.0f, -1.0f}) {
        auto lens = [&](float end, Vec3 c, Vec2 size, Vec4 col) {
            float x = side * c.x;
            facePanel(s, b, 2, end, std::min(x - size.x / 2, x + size.x / 2),
                      std::max(x - size.x / 2, x + size.x / 2), c.y - size.y / 2, c.y + size.y / 2,
                      0.02f, col);
        };
        lens(1, l.headlamp, {0.4f, 0.2f}, rgb(0.93f, 0.94f, 0.9f));
        lens(1, l.frontIndicator, {0.14f, 0.2f}, rgb(0.95f, 0.55f, 0.1f));
        lens(-1, l.tailLamp, {0.18f, 0.45f}, rgb(0.55f, 0.05f, 0.05f));
        lens(-1, l.rearIndicator, {0.18f, 0.22f}, rgb(0.9f, 0.5f, 0.08f));
        // Placed from the tail lamp, with a gap of 0.32 - 0.225 - 0.07 = 0.025 below it. The z of
        // 0 is not read, since lens() takes only x and y from the point.
        lens(-1, {l.tailLamp.x, l.tailLamp.y - 0.32f, 0}, {0.18f, 0.14f}, rgb(0.92f, 0.92f, 0.92f));
    }
    return b.finish();
}

MeshData buildBusMirrors(const BusShape& s) {
    Builder b(3);
    const Vec4 trim = rgb(0.12f, 0.12f, 0.13f);
    BusLamps l = busLamps(s);
    for (Vec3 g : {l.rightMirrorGlass, l.leftMirrorGlass}) {
        float side = g.x > 0 ? 1.0f : -1.0f;
        // The housing sits ahead of the glass point. Its rear face ends 0.005 in front of the
        // glass, which therefore stays visible from behind.
        Vec3 head = g + Vec3(0, 0, 0.04f);
        b.box(0, head, {0.26f, 0.46f, 0.07f}, trim);
        // The arm: from the body's corner, a little above the head, out to it.
        Vec3 root{side * (s.width / 2 - 0.05f), g.y + 0.32f, g.z - 0.05f};
        Vec3 mid = (root + head) * 0.5f + Vec3(0, 0.05f, 0);
        Vec3 span = head - root;
        b.box(0, mid, {std::abs(span.x) + 0.04f, 0.05f, 0.05f}, trim);
        // The arm is a level box although its ends differ in height, so this upright joins it to
        // the head.
        b.box(0, {head.x, (head.y + root.y) / 2 + 0.1f, head.z}, {0.04f, 0.3f, 0.04f}, trim);
        float z = head.z - 0.04f;
        // Each glass has a part of its own, 1 for right and 2 for left, so the two can be drawn
        // with different materials.
        b.quad(side > 0 ? 1 : 2, {g.x - 0.11f, g.y - 0.21f, z}, {g.x + 0.11f, g.y - 0.21f, z},
               {g.x + 0.11f, g.y + 0.21f, z}, {g.x - 0.11f, g.y + 0.21f, z}, {0, 0, -1}, kWhite);
    }
    return b.finish();
}

}  // namespace bw

namespace bw {

MeshData buildCabDial() {
    Builder b(2);
    const Vec4 face = rgb(0.06f, 0.06f, 0.07f), mark = rgb(0.95f, 0.95f, 0.92f);
    const Vec4 rim = rgb(0.5f, 0.5f, 0.52f);
    constexpr int kSegments = 24;
    for (int k = 0; k < kSegments; ++k) {
        float a0 = 2 * kPi * float(k) / kSegments, a1 = 2 * kPi * float(k + 1) / kSegments;
        Vec3 p0{0.5f * std::cos(a0), 0.5f * std::sin(a0), 0};
        Vec3 p1{0.5f * std::cos(a1), 0.5f * std::sin(a1), 0};
        // The dial has a radius of 0.5, faces -z and is made of triangles, with the last corner
        // doubled. The rim runs on to 0.55.
        b.quad(0, {0, 0, 0}, p0, p1, p1, {0, 0, -1}, face);
        b.quad(1, p0, p1, p1 * 1.1f, p0 * 1.1f, {0, 0, -1}, rim);
    }
    // Marks every 27 degrees over the 270 the needle sweeps, from lower left to lower right.
    for (int k = 0; k <= 10; ++k) {
        // Mark 0 is at 225 degrees, mark 5 at 90, straight up, and mark 10 at -45. Even marks
        // start further in and so are longer.
        float a = glm::radians(225.0f - 27.0f * float(k));
        Vec3 d{std::cos(a), std::sin(a), 0}, t{-d.y, d.x, 0};
        float in = k % 2 == 0 ? 0.34f : 0.4f, w = 0.025f;
        b.quad(1, d * in - t * w, d * in + t * w, d * 0.47f + t * w, d * 0.47f - t * w, {0, 0, -1},
               mark);
    }
    return b.finish();
}

MeshData buildCabSteeringWheel() {
    Builder b(1);
    const Vec4 grip = rgb(0.1f, 0.1f, 0.11f);
    constexpr int kSegments = 20, kTube = 6;
    constexpr float kRing = 0.5f, kThick = 0.06f;
    // A torus in the xy plane round the column (z).
    auto at = [&](int i, int j) {
        float u = 2 * kPi * float(i) / kSegments, v = 2 * kPi * float(j) / kTube;
        Vec3 c{kRing * std::cos(u), kRing * std::sin(u), 0};
        Vec3 n = std::cos(v) * Vec3(std::cos(u), std::sin(u), 0) + std::sin(v) * Vec3(0, 0, 1);
        return std::pair{c + n * kThick, n};
    };
    // Index kSegments or kTube lands on a full turn, so the ring closes without wrapping the
    // indices.
    for (int i = 0; i < kSegments; ++i)
        for (int j = 0; j < kTube; ++j) {
            auto [p0, n0] = at(i, j);
            auto [p1, n1] = at(i + 1, j);
            auto [p2, n2] = at(i + 1, j + 1);
            auto [p3, n3] = at(i, j + 1);
            b.quad(0, p0, p1, p2, p3, n0 + n2, grip);
        }
    b.box(0, {0, 0, 0}, {0.22f, 0.22f, 0.08f}, grip);
    // Spokes run from 0.02, inside the hub, to 0.48, inside the tube that begins at 0.44, so
    // neither end shows a gap.
    b.box(0, {0.25f, 0, 0}, {0.46f, 0.06f, 0.04f}, grip);
    b.box(0, {-0.25f, 0, 0}, {0.46f, 0.06f, 0.04f}, grip);
    b.box(0, {0, -0.25f, 0}, {0.06f, 0.46f, 0.04f}, grip);
    return b.finish();
}

void defineCabMeshes(World& world) {
    // The dial stands for both meshes, as they are defined together. Repeated calls return before
    // building anything.
    if (proceduralMesh(world, "cab/dial")) return;
    defineMesh(world, "cab/dial", buildCabDial());
    defineMesh(world, "cab/steering-wheel", buildCabSteeringWheel());
}

}  // namespace bw
