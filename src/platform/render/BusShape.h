#pragma once
// A bus described as data (the `BusModel` component of a bus prefab's `Body`), from which the
// body, its glass, its front and rear masks and its mirrors are built as meshes
// (BusMesh.h). Units are metres in the bus's frame: the origin on the ground at the middle of
// the footprint, +z forward, +x the door side, +y up. docs/bus.md describes each field.
//
// A description is checked as it is read from its scene file: a door over a wheel arch, a
// window band above the roof or windows that do not fit their bays do not load, and the
// error names the file, the object, and the field inside the description.
#include <string>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"

namespace bw {

// A row of side windows from `from` to `to` along the bus, `bays` panes split by pillars.
struct BusWindowBand {
    float from = -5, to = 5;  // z of its rear and front ends
    float bottom = 1.2f, top = 2.5f;
    int bays = 5;
    float pillar = 0.12f;       // width of the pillar between two panes
    std::string side = "both";  // "both", "left" or "right"
    static void reflect(RecordBuilder<BusWindowBand>& r);
};

// A door opening on the right side, centred at z; the door's leaves are objects of their own.
struct BusDoorway {
    float z = 0;
    float width = 1.2f;
    float top = 2.6f;
    static void reflect(RecordBuilder<BusDoorway>& r);
};

// A window across the front or the rear face.
struct BusEndWindow {
    float bottom = 1, top = 2.5f;
    float inset = 0.12f;  // the body left standing at each side
    static void reflect(RecordBuilder<BusEndWindow>& r);
};

struct BusShape {
    std::string name;  // the meshes are "<name>/body", "<name>/glass", "/masks", "/mirrors"
    float length = 12, width = 2.55f, height = 3.1f;
    float floor = 0.32f;      // the body's lower edge above the ground
    float roofRadius = 0.3f;  // the rounding of the long roof edges
    float frontRake = 0;      // how far the top of the front face stands back from its foot
    float rearRake = 0;
    std::vector<float> axles;  // z of each axle's wheel centres
    float wheelRadius = 0.5f;
    float archRadius = 0.6f;
    std::vector<BusWindowBand> windows;
    std::vector<BusEndWindow> windscreens;
    std::vector<BusEndWindow> rearWindows;
    std::vector<BusDoorway> doors;
    float skirt = 0.55f;        // below this height the body is trim (part 3)
    Vec2 stripe{0.95f, 1.15f};  // the livery band (part 1), bottom and top
    bool darkPillars = false;   // pillars between panes in trim, for a ribbon of glass
    float mirrorHeight = 2.2f;  // the outside mirrors' heads
    static void reflect(RecordBuilder<BusShape>& r);
};

// Success for a description the builder can make, else what is wrong and where inside it
// ("doors/1: ..."), in the words of the description's fields.
[[nodiscard]] Status checkBusShape(const BusShape& s);

// The description's front and rear faces lean back by their rake above their lowest window:
// where a point of the straight box lands once leaned.
Vec3 leanBusPoint(const BusShape& s, Vec3 p);

template <>
struct FieldCodec<BusShape> {
    static Status read(BusShape& out, const nlohmann::json& j, LoadContext& ctx);
    static void remap(BusShape&, const CloneMap&) {}
};

}  // namespace bw
