/*
 * Builds the box models of the cars, their hazard lamps and the people, and keeps them in the
 * world by name. Each mesh builder composes a name from its arguments, returns it at once if that
 * mesh is already defined, and otherwise fills a MeshMaker and defines the result. The dimensions
 * from shapeOf are shared by body, lamps, hazards and carSize, so a change there moves them
 * together.
 */
#include "content/traffic/TrafficMeshes.h"

#include "content/levels/MeshMaker.h"
#include "content/traffic/TrafficSim.h"
#include "platform/render/ProceduralMesh.h"

namespace bw::traffic {

namespace {

using levels::MeshMaker;

Vec4 rgb(float r, float g, float b) {
    return {r, g, b, 1};
}

struct Shape {
    float width, length;
    float bodyHeight, bodyBottom;
    float cabinHeight, cabinLength, cabinShift;  // cabinShift: + toward the front
};

// The lengths are repeated in TrafficSim::addCar, which spaces and collides cars by them, so
// change both together. The van's zeros mean no separate cabin: its height is 0.35 + 1.55 = 1.9 m.
Shape shapeOf(const std::string& kind) {
    if (kind == "van") return {2.0f, 5.0f, 1.55f, 0.35f, 0, 0, 0};
    if (kind == "hatchback") return {1.7f, 3.8f, 0.7f, 0.3f, 0.62f, 2.1f, -0.35f};
    return {1.8f, 4.4f, 0.66f, 0.3f, 0.56f, 2.3f, -0.15f};  // saloon, taxi
}

void lamps(MeshMaker& m, const Shape& s, float y) {
    for (float x : {-s.width / 2 + 0.3f, s.width / 2 - 0.3f}) {
        m.box(MeshMaker::Glow, {x, y, s.length / 2}, {0.35f, 0.16f, 0.06f}, 0, rgb(1, 0.95f, 0.8f));
        m.box(MeshMaker::Glow, {x, y, -s.length / 2}, {0.35f, 0.14f, 0.06f}, 0,
              rgb(0.9f, 0.08f, 0.05f));
    }
}

}  // namespace

// The roof panel and the taxi's sign rise above this height: a saloon gives 0.3 + 0.66 + 0.56 =
// 1.52, and its roof ends 0.06 higher.
Vec3 carSize(const std::string& kind) {
    Shape s = shapeOf(kind);
    return {s.width, s.bodyBottom + s.bodyHeight + s.cabinHeight, s.length};
}

std::string carMesh(World& world, const std::string& kind, int colour) {
    std::string name = "traffic:car:" + kind + ":" + std::to_string(colour);
    if (proceduralMesh(world, name)) return name;
    const Shape s = shapeOf(kind);
    // A taxi ignores colour, though its mesh name still carries the number. For other kinds the
    // index wraps, so with eight paints colour 9 looks like colour 1 but is a second mesh.
    Vec4 paint = kind == "taxi" ? rgb(0.95f, 0.78f, 0.1f)
                                : carColours()[size_t(colour) % carColours().size()];
    const Vec4 glass = rgb(0.16f, 0.2f, 0.26f), tyre = rgb(0.07f, 0.07f, 0.07f);
    MeshMaker m;
    float top = s.bodyBottom + s.bodyHeight;
    m.box(MeshMaker::Lit, {0, s.bodyBottom + s.bodyHeight / 2, 0},
          {s.width, s.bodyHeight, s.length}, 0, paint);
    if (kind == "van") {
        // A box van: the windscreen and side windows cut into the front of the body.
        m.box(MeshMaker::Lit, {0, top - 0.4f, s.length / 2 - 0.02f}, {s.width - 0.2f, 0.55f, 0.06f},
              0, glass);
        // Centred on the side faces, so half of the 0.06 thickness stands proud of the paint and
        // shows.
        for (float x : {-s.width / 2, s.width / 2})
            m.box(MeshMaker::Lit, {x, top - 0.4f, s.length / 2 - 0.7f}, {0.06f, 0.5f, 1.0f}, 0,
                  glass);
    } else {
        // The whole cabin is one glass block; the thin, slightly smaller painted slab on top makes
        // the roof.
        m.box(MeshMaker::Lit, {0, top + s.cabinHeight / 2, s.cabinShift},
              {s.width - 0.16f, s.cabinHeight, s.cabinLength}, 0, glass);
        m.box(MeshMaker::Lit, {0, top + s.cabinHeight + 0.03f, s.cabinShift},
              {s.width - 0.26f, 0.06f, s.cabinLength - 0.3f}, 0, paint);
        if (kind == "taxi")
            m.box(MeshMaker::Glow, {0, top + s.cabinHeight + 0.16f, s.cabinShift},
                  {0.6f, 0.2f, 0.25f}, 0, rgb(1, 0.9f, 0.5f));
    }
    // Centre height 0.33 is half the wheel's 0.66, which puts its underside on y 0. The 0.12 inset
    // against a half width of 0.13 leaves 0.01 showing outside the body.
    for (float x : {-s.width / 2 + 0.12f, s.width / 2 - 0.12f})
        for (float z : {-s.length / 2 + 0.8f, s.length / 2 - 0.8f})
            m.box(MeshMaker::Lit, {x, 0.33f, z}, {0.26f, 0.66f, 0.66f}, 0, tyre);
    lamps(m, s, s.bodyBottom + s.bodyHeight * 0.6f);
    defineMesh(world, name, m.finish());
    return name;
}

std::string hazardMesh(World& world, const std::string& kind) {
    std::string name = "traffic:hazards:" + kind;
    if (proceduralMesh(world, name)) return name;
    const Shape s = shapeOf(kind);
    MeshMaker m;
    // Same height as the lamps in carMesh, so keep the two formulas equal.
    float y = s.bodyBottom + s.bodyHeight * 0.6f;
    for (float x : {-s.width / 2 + 0.05f, s.width / 2 - 0.05f})
        for (float z : {-s.length / 2 + 0.02f, s.length / 2 - 0.02f})
            m.box(MeshMaker::Glow, {x, y, z}, {0.14f, 0.14f, 0.1f}, 0, rgb(1, 0.55f, 0.05f));
    defineMesh(world, name, m.finish());
    return name;
}

std::string walkerMesh(World& world, int look) {
    std::string name = "traffic:walker:" + std::to_string(look);
    if (proceduralMesh(world, name)) return name;
    static const Vec4 shirts[] = {rgb(0.75f, 0.2f, 0.2f),   rgb(0.2f, 0.4f, 0.75f),
                                  rgb(0.9f, 0.85f, 0.3f),   rgb(0.25f, 0.6f, 0.35f),
                                  rgb(0.85f, 0.85f, 0.85f), rgb(0.5f, 0.3f, 0.6f)};
    static const Vec4 trousers[] = {rgb(0.15f, 0.18f, 0.3f), rgb(0.3f, 0.3f, 0.3f),
                                    rgb(0.35f, 0.25f, 0.15f)};
    static const Vec4 skins[] = {rgb(0.95f, 0.8f, 0.68f), rgb(0.7f, 0.5f, 0.35f),
                                 rgb(0.45f, 0.3f, 0.2f)};
    // Looks 0 to 5 each get their own shirt; trousers repeat every three looks and skin changes
    // every two, so look 4 takes shirt 4, trousers 1, skin 2. A negative look would index outside
    // the tables.
    Vec4 shirt = shirts[look % 6], legs = trousers[look % 3], skin = skins[(look / 2) % 3];
    MeshMaker m;
    for (float x : {-0.11f, 0.11f})
        m.box(MeshMaker::Lit, {x, 0.42f, 0}, {0.17f, 0.84f, 0.2f}, 0, legs);
    // The torso starts at 0.82, just below the legs' top at 0.84, so no gap shows at the waist.
    m.box(MeshMaker::Lit, {0, 1.12f, 0}, {0.46f, 0.6f, 0.26f}, 0, shirt);
    for (float x : {-0.3f, 0.3f})
        m.box(MeshMaker::Lit, {x, 1.1f, 0}, {0.12f, 0.58f, 0.14f}, 0, shirt);
    m.stamp("sphere", levels::placeMatrix({0, 1.6f, 0}, 0, {0.26f, 0.3f, 0.26f}), {skin});
    m.box(MeshMaker::Lit, {0, 1.72f, -0.02f}, {0.26f, 0.1f, 0.26f}, 0, rgb(0.2f, 0.14f, 0.1f));
    defineMesh(world, name, m.finish());
    return name;
}

std::vector<Material> trafficMaterials() {
    Material lit;
    lit.smoothness = 0.45f;
    Material glow;
    glow.emission = {0.9f, 0.9f, 0.9f, 1};
    return {lit, glow};
}

}  // namespace bw::traffic
