/*
 * Checks a bus description as it is read from JSON and works out how its leaning ends move a
 * point. The codec's read() fills the fields the JSON names, then hands the whole to
 * checkBusShape(), which runs a Checker over the body, axles, window bands, doors and end windows
 * in that order. Checker keeps the first complaint, with its place in the description, and that
 * text becomes the load error. leanBusPoint() does no checking of its own and counts on the end
 * windows being listed from the bottom.
 */
#include "platform/render/BusShape.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace bw {

void BusWindowBand::reflect(RecordBuilder<BusWindowBand>& r) {
    r.field("from", &BusWindowBand::from)
        .field("to", &BusWindowBand::to)
        .field("bottom", &BusWindowBand::bottom)
        .field("top", &BusWindowBand::top)
        .field("bays", &BusWindowBand::bays)
        .field("pillar", &BusWindowBand::pillar)
        .field("side", &BusWindowBand::side);
}

void BusDoorway::reflect(RecordBuilder<BusDoorway>& r) {
    r.field("z", &BusDoorway::z).field("width", &BusDoorway::width).field("top", &BusDoorway::top);
}

void BusEndWindow::reflect(RecordBuilder<BusEndWindow>& r) {
    r.field("bottom", &BusEndWindow::bottom)
        .field("top", &BusEndWindow::top)
        .field("inset", &BusEndWindow::inset);
}

void BusShape::reflect(RecordBuilder<BusShape>& r) {
    r.field("name", &BusShape::name)
        .field("length", &BusShape::length)
        .field("width", &BusShape::width)
        .field("height", &BusShape::height)
        .field("floor", &BusShape::floor)
        .field("roofRadius", &BusShape::roofRadius)
        .field("frontRake", &BusShape::frontRake)
        .field("rearRake", &BusShape::rearRake)
        .field("axles", &BusShape::axles)
        .field("wheelRadius", &BusShape::wheelRadius)
        .field("archRadius", &BusShape::archRadius)
        .field("windows", &BusShape::windows)
        .field("windscreens", &BusShape::windscreens)
        .field("rearWindows", &BusShape::rearWindows)
        .field("doors", &BusShape::doors)
        .field("skirt", &BusShape::skirt)
        .field("stripe", &BusShape::stripe)
        .field("darkPillars", &BusShape::darkPillars)
        .field("mirrorHeight", &BusShape::mirrorHeight);
}

namespace {

// Stream formatting gives at most six significant digits and no padding zeros, so a message says
// 2.8 where std::to_string would say 2.800000.
std::string num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The first complaint about the description, or "".
class Checker {
  public:
    // Holds the description by reference, so it must outlive the checker; checkBusShape() uses
    // both within one expression.
    explicit Checker(const BusShape& s) : s_(s) {}

    // The body goes first because the later checks measure against its length, floor, height and
    // radii. Each loop stops at the first complaint; ends() tests for one itself.
    Status run() {
        body();
        for (size_t i = 0; i < s_.axles.size() && ok(); ++i)
            axle(i);
        for (size_t i = 0; i < s_.windows.size() && ok(); ++i)
            band(i);
        for (size_t i = 0; i < s_.doors.size() && ok(); ++i)
            door(i);
        ends("windscreens", s_.windscreens);
        ends("rearWindows", s_.rearWindows);
        if (!ok()) return Error{error_};
        return {};
    }

  private:
    bool ok() const { return error_.empty(); }
    // Keeps the first complaint and drops later ones, so a check can go on after a failure without
    // hiding its cause.
    void fail(const std::string& where, const std::string& what) {
        if (ok()) error_ = where + ": " + what;
    }
    float halfLength() const { return s_.length / 2; }

    void body() {
        if (s_.name.empty()) fail("name", "is empty; the meshes are named after it");
        // Conditions here are written as "not good" instead of "bad", so that a NaN, for which
        // comparisons are false, is refused too.
        if (!(s_.length > 2 && s_.width > 1 && s_.height > s_.floor + 1))
            fail("length", "the body must be over 2 m long, 1 m wide and 1 m tall above its floor");
        if (!(s_.floor >= 0)) fail("floor", "must be at or above the ground");
        // Two rounded edges must fit side by side across the roof, and the curve must end above
        // the floor. With the default sizes the radius may be up to 1.275 and must stay under
        // 2.78.
        if (!(s_.roofRadius >= 0 && s_.roofRadius <= s_.width / 2 &&
              s_.roofRadius < s_.height - s_.floor))
            fail("roofRadius", num(s_.roofRadius) + " does not fit the body's width and height");
        if (!(std::abs(s_.frontRake) < s_.length / 4)) fail("frontRake", "leans too far");
        if (!(std::abs(s_.rearRake) < s_.length / 4)) fail("rearRake", "leans too far");
        if (!(s_.archRadius > s_.wheelRadius))
            fail("archRadius", "must be larger than wheelRadius, or the tyres rub the body");
        if (!(s_.stripe.x < s_.stripe.y)) fail("stripe", "its bottom must be below its top");
    }

    void axle(size_t i) {
        std::string where = "axles/" + std::to_string(i);
        float z = s_.axles[i];
        // With a 12 m body and an arch radius of 0.6, an axle can sit at most 5.4 m from the
        // middle.
        if (std::abs(z) + s_.archRadius > halfLength())
            fail(where, "the wheel arch at z " + num(z) + " runs past the end of the body");
        // The difference is signed, so a list in the wrong order fails as well: axles 2.8 then -3
        // give -5.8, under the 1.2 that arches of radius 0.6 need.
        if (i > 0 && s_.axles[i] - s_.axles[i - 1] < 2 * s_.archRadius)
            fail(where, "its arch overlaps the arch of axle " + std::to_string(i - 1) +
                            "; list the axles from the rear, " + num(2 * s_.archRadius) +
                            " m apart at least");
    }

    void band(size_t i) {
        const BusWindowBand& w = s_.windows[i];
        std::string where = "windows/" + std::to_string(i);
        if (w.side != "both" && w.side != "left" && w.side != "right")
            fail(where + "/side", "\"" + w.side + "\" is not \"both\", \"left\" or \"right\"");
        if (!(w.from < w.to && w.from >= -halfLength() && w.to <= halfLength()))
            fail(where, "from " + num(w.from) + " to " + num(w.to) + " is not inside the body");
        // The roof's edge is where its rounding begins, 3.1 - 0.3 = 2.8 m by default; a pane above
        // it would have to bend with the roof.
        if (!(w.bottom < w.top && w.bottom > s_.floor && w.top <= s_.height - s_.roofRadius))
            fail(where, "its bottom and top must lie between the floor and the roof's edge (" +
                            num(s_.height - s_.roofRadius) + ")");
        if (w.bays < 1) fail(where + "/bays", "there must be at least one pane");
        // There is one pillar fewer than panes, and together they must take less than 70% of the
        // band. The default five bays have four pillars of 0.12, so 0.48 m out of 10.
        if (!(w.pillar >= 0 && w.pillar * float(w.bays - 1) < (w.to - w.from) * 0.7f))
            fail(where + "/pillar", "the pillars leave too little glass");
        for (float z : s_.axles) {
            // The arch is centred on the wheel, wheelRadius above the ground, so its top is at 0.5
            // + 0.6 = 1.1 by default. A band whose bottom is at 1.2 may pass over it; one at 1.0
            // may not share any of its length.
            if (w.bottom < s_.wheelRadius + s_.archRadius && w.to > z - s_.archRadius &&
                w.from < z + s_.archRadius)
                fail(where, "reaches down into the wheel arch at z " + num(z));
        }
    }

    void door(size_t i) {
        const BusDoorway& d = s_.doors[i];
        std::string where = "doors/" + std::to_string(i);
        // The rear and front edges of the opening.
        float a = d.z - d.width / 2, b = d.z + d.width / 2;
        if (!(d.width > 0.4f && a >= -halfLength() && b <= halfLength()))
            fail(where, "the doorway at z " + num(d.z) + " is not inside the body");
        if (!(d.top > s_.floor + 1 && d.top <= s_.height - s_.roofRadius))
            fail(where + "/top", "must lie between a metre above the floor and the roof's edge");
        // Height plays no part here, unlike for a window band. A 1.2 m door at z 2 spans 1.4 to
        // 2.6 and so cuts into an arch of radius 0.6 at z 3, which starts at 2.4.
        for (float z : s_.axles)
            if (b > z - s_.archRadius && a < z + s_.archRadius)
                fail(where,
                     "the doorway at z " + num(d.z) + " cuts into the wheel arch at z " + num(z));
        // Comparing with the earlier doors alone covers each pair once, and leaves the doors free
        // to be listed in any order.
        for (size_t j = 0; j < i; ++j) {
            const BusDoorway& o = s_.doors[j];
            if (std::abs(o.z - d.z) < (o.width + d.width) / 2)
                fail(where, "overlaps doors/" + std::to_string(j));
        }
    }

    void ends(const char* field, const std::vector<BusEndWindow>& list) {
        for (size_t i = 0; i < list.size() && ok(); ++i) {
            const BusEndWindow& w = list[i];
            std::string where = std::string(field) + "/" + std::to_string(i);
            if (!(w.bottom < w.top && w.bottom > s_.floor && w.top <= s_.height - s_.roofRadius))
                fail(where, "its bottom and top must lie between the floor and the roof's edge");
            // The inset is taken off both sides, so this leaves more than 0.4 m of window across
            // the bus.
            if (!(w.inset >= 0 && w.inset < s_.width / 2 - 0.2f))
                fail(where + "/inset", "leaves no window");
            // Comparing neighbours is enough, since each window's top is above its bottom.
            // leanBusPoint() needs this order too: it takes the first window as the lowest.
            if (i > 0 && w.bottom < list[i - 1].top)
                fail(where, "overlaps the window below it; list them from the bottom");
        }
    }

    const BusShape& s_;
    std::string error_;
};

}  // namespace

Status checkBusShape(const BusShape& s) {
    return Checker(s).run();
}

// The shift grows with height and with nearness to the end. With a 12 m body 3.1 m high, a front
// rake of 0.4 and a windscreen from 1.1, a point at y 2.1, z 6 is halfway up and fully along, so
// it moves back 0.2 to z 5.8; at z 5.25 it is halfway along and moves 0.1.
Vec3 leanBusPoint(const BusShape& s, Vec3 p) {
    // Each end leans over its last 1.5 m, from its lowest window up to the roof.
    constexpr float kLeanLength = 1.5f;
    float half = s.length / 2;
    auto lean = [&](const std::vector<BusEndWindow>& windows, float rake, float along) {
        if (rake == 0 || along <= 0) return 0.0f;
        // A face without windows starts to lean at 40% of the height, 1.24 m on a 3.1 m bus.
        float from = windows.empty() ? s.height * 0.4f : windows.front().bottom;
        // The 0.01 keeps the divisor above zero when the lean would start at the roof or higher;
        // the clamp keeps points below the start upright.
        float up = std::clamp((p.y - from) / std::max(0.01f, s.height - from), 0.0f, 1.0f);
        return rake * up * std::min(1.0f, along / kLeanLength);
    };
    // Both ends lean towards the middle, hence the opposite signs. In a body over 3 m long the two
    // 1.5 m zones do not meet, so a point is moved by one of them at most.
    p.z -= lean(s.windscreens, s.frontRake, p.z - (half - kLeanLength));
    p.z += lean(s.rearWindows, s.rearRake, -p.z - (half - kLeanLength));
    return p;
}

// Fields the JSON leaves out keep the value out already had. On an error out may be partly filled.
Status FieldCodec<BusShape>::read(BusShape& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) return Error{expected("an object", j)};
    const auto& fields = recordFields<BusShape>();
    for (auto it = j.begin(); it != j.end(); ++it) {
        auto f = std::find_if(fields.begin(), fields.end(),
                              [&](const auto& fd) { return fd.name == it.key(); });
        // A misspelt field stops the load here instead of silently leaving its default in place.
        if (f == fields.end()) return Error{"unknown record field '" + it.key() + "'"};
        LoadContext::Within part(ctx, it.key());
        if (auto read = f->read(out, it.value(), ctx); !read)
            return Error{it.key() + ": " + read.error()};
    }
    // Checked after the loop because the rules compare fields with each other, and the JSON may
    // give them in any order.
    return checkBusShape(out);
}

}  // namespace bw
