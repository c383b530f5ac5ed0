/*
 * Builds a level's objects from its spec in two passes that append to one ContentTree. The content
 * pass places the start, waypoints, zones and prefabs and can fail; the geometry pass makes the
 * road, ground and scenery meshes with their colliders and returns no status. Both work through a
 * small helper that creates detached objects, counts them and collects finished roots and mesh
 * names. Positions come from the spec's route: a distance along it gives a pose, and a sideways
 * offset from that pose gives the point. A root is handed over only once its children are
 * complete.
 */
#include "content/levels/ContentTree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "content/levels/LampHeads.h"
#include "content/levels/RoadGeometry.h"
#include "content/levels/Scenery.h"
#include "platform/core/Object.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/render/RenderSettings.h"

namespace bw::levels {

namespace {

constexpr float kWaypointSpacing = 8;
constexpr float kArrowsAhead = 22;  // metres before a turn or junction its arrows begin

Color color(Vec4 v) {
    return {v.x, v.y, v.z, v.w};
}

class Tree {
  public:
    Tree(World& world, ContentTree& out) : world_(world), out_(out) {}

    // Without a parent the caller holds the only reference, so a root is lost unless it is passed
    // to part(). The count covers objects made here, not those a prefab brings with it.
    std::shared_ptr<Object> make(const std::string& name, Object* parent = nullptr) {
        auto o = std::make_shared<Object>(world_, name);
        ++out_.objectCount;
        if (parent) World::adoptDetached(*parent, o);
        return o;
    }
    Object* child(Object& parent, const std::string& name) { return make(name, &parent).get(); }
    void pose(Object& o, Vec3 position, float yaw) {
        o.transform().setLocalPosition(position);
        o.transform().setLocalRotation(quatFromEulerDegrees({0, yaw, 0}));
    }
    void part(std::shared_ptr<Object> o) { out_.parts.push_back(std::move(o)); }
    void definedMesh(std::string name) { out_.meshes.push_back(std::move(name)); }
    World& world() { return world_; }

  private:
    World& world_;
    ContentTree& out_;
};

// Pads to at least two digits so that names sort in order up to 99: 7 gives "07", 12 gives "12",
// and 100 stays "100".
std::string twoDigits(size_t i) {
    std::string s = std::to_string(i);
    return s.size() < 2 ? "0" + s : s;
}

MeshRenderer* addMesh(Object& o, const std::string& mesh, std::vector<Material> materials,
                      bool shadows) {
    auto* r = o.addComponent<MeshRenderer>();
    r->mesh = mesh;
    r->materials = std::move(materials);
    r->castShadows = shadows;
    return r;
}

// The meshes are named after the level file and everything they are built from (the
// file's geometryKey), so two builds of the same file share them and an edited file (a
// wider pavement, a new asphalt colour) gets new ones.
std::string meshPrefix(const LevelSpec& spec, const std::string& key) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016zx", spec.geometryKey);
    return "level:" + key + "/" + buf + "/";
}

// The order matters: the lit material comes first and the glowing one second, and buildRoadObject
// sets the wet sheen on index 0.
std::vector<Material> litAndGlow(Vec4 glow, float smoothness) {
    Material lit;
    lit.smoothness = smoothness;
    Material g;
    g.emission = color(glow);
    return {lit, g};
}

void buildLook(Tree& t, const LevelSpec& spec) {
    auto look = t.make("Look");
    const LevelLook& l = spec.look;
    auto* rs = look->addComponent<RenderSettings>();
    rs->skyTopColor = color(l.skyTop);
    rs->skyHorizonColor = color(l.skyHorizon);
    rs->ambientSkyColor = color(l.ambient);
    rs->groundColor = color(l.ground * Vec4(0.6f, 0.6f, 0.6f, 1));
    rs->sunDisc = !l.night;
    rs->weatherTint = color(l.weatherTint);
    // Set after the tint, because assigning the whole colour also writes its alpha.
    rs->weatherTint.a = l.weatherTintAmount;
    // With an end distance of zero or less, the fog settings keep the component's own defaults.
    if (l.fogEnd > 0) {
        rs->fog = true;
        rs->fogStartDistance = l.fogStart;
        rs->fogEndDistance = l.fogEnd;
    }
    Object* sun = t.child(*look, "Sun");
    sun->transform().setLocalPosition({0, 40, 0});
    sun->transform().setLocalRotation(quatFromEulerDegrees({l.sunAngles.x, l.sunAngles.y, 0}));
    auto* light = sun->addComponent<Light>();
    light->type = LightType::Directional;
    light->color = color(l.sunColor);
    light->intensity = l.sunIntensity;
    light->shadows = l.night ? LightShadows::None : LightShadows::Soft;
    t.part(look);
}

// The ground of a night level as a grid of kGroundStep metres: the renderer works the street
// lamps' pools out at its vertices, and a plane of four corners has none near a lamp.
constexpr float kGroundStep = 8;

MeshData groundGrid(Vec3 size) {
    MeshData m;
    // Rounding up keeps cells no wider than the step: 100 m gives 13 cells of about 7.7 m. At
    // least one cell is made, so a tiny size still yields a surface.
    int nx = std::max(1, int(std::ceil(size.x / kGroundStep)));
    int nz = std::max(1, int(std::ceil(size.z / kGroundStep)));
    for (int z = 0; z <= nz; ++z) {
        for (int x = 0; x <= nx; ++x) {
            MeshVertex v;
            v.position = {(float(x) / float(nx) - 0.5f) * size.x, 0,
                          (float(z) / float(nz) - 0.5f) * size.z};
            v.uv = {float(x) / float(nx), float(z) / float(nz)};
            m.vertices.push_back(v);
        }
    }
    for (int z = 0; z < nz; ++z) {
        for (int x = 0; x < nx; ++x) {
            // Each row holds nx + 1 vertices, so c lies one row beyond a. With nx = 2, the first
            // cell has a = 0, b = 1, c = 3, d = 4.
            auto a = uint32_t(z * (nx + 1) + x), b = a + 1, c = a + uint32_t(nx + 1), d = c + 1;
            // Wound to face up, as the procedural plane is.
            m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
        }
    }
    m.parts.push_back({0, uint32_t(m.indices.size())});
    m.flat = true;
    m.boundsMin = {-size.x / 2, 0, -size.z / 2};
    m.boundsMax = {size.x / 2, 0, size.z / 2};
    return m;
}

void buildGround(Tree& t, const LevelSpec& spec, const std::string& prefix) {
    Vec3 lo(1e9f), hi(-1e9f);
    for (float s : spec.route.samples()) {
        Vec3 p = spec.route.at(s).position;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const float margin = 260;
    Vec3 centre = (lo + hi) * 0.5f;
    // The margin is added on both sides of the route's bounds. A route running from x = 0 to 400
    // gets ground 920 m wide centred on 200, so it reaches from -260 to 660.
    Vec3 size = hi - lo + Vec3(2 * margin);
    auto ground = t.make("Ground");
    ground->transform().setLocalPosition({centre.x, 0, centre.z});
    Object* surface = t.child(*ground, "Surface");
    surface->transform().setLocalPosition({0, -0.06f, 0});
    Material grass;
    grass.color = color(spec.look.ground);
    grass.smoothness = 0.05f;
    MeshRenderer* r = nullptr;
    if (spec.look.night) {
        defineMesh(t.world(), prefix + "ground", groundGrid({size.x, 0, size.z}));
        t.definedMesh(prefix + "ground");
        r = addMesh(*surface, prefix + "ground", {grass}, false);
    } else {
        // The shared plane is scaled by a tenth of the size, which takes it as 10 units wide. The
        // night grid above is built in metres and must stay unscaled.
        surface->transform().setLocalScale({size.x / 10, 1, size.z / 10});
        r = addMesh(*surface, "plane", {grass}, false);
    }
    r->receiveShadows = true;
    Object* solid = t.child(*ground, "Collider");
    auto* box = solid->addComponent<BoxCollider>();
    box->setSize({size.x, 2, size.z});
    // Half the 2 m thickness down, which puts the top of the box at height 0, slightly above the
    // visible surface.
    box->setCenter({0, -1, 0});
    t.part(ground);
}

void buildRoadObject(Tree& t, const LevelSpec& spec, const std::string& prefix) {
    RoadGeometry g;
    buildRoad(spec, g);
    defineMesh(t.world(), prefix + "road", g.mesh.finish(true));
    t.definedMesh(prefix + "road");
    auto road = t.make("Road");
    auto* roadLook = addMesh(*road, prefix + "road", litAndGlow(Vec4(0), 0.15f), false);
    roadLook->materials[0].wetSheen = 1;
    auto* col = road->addComponent<MeshCollider>();
    // The triangles are moved out of g, so nothing may read g.solid after this.
    col->setTriangles(std::move(g.solid.vertices), std::move(g.solid.triangles));
    t.part(road);
}

void buildSceneryObjects(Tree& t, const LevelSpec& spec, const std::string& prefix) {
    SceneryGeometry g;
    buildScenery(spec, g);
    auto scenery = t.make("Scenery");
    Vec4 glow = spec.look.night ? Vec4(1.0f, 0.85f, 0.55f, 1) : Vec4(0.25f, 0.24f, 0.2f, 1);
    for (size_t i = 0; i < g.chunks.size(); ++i) {
        // Skipped chunks keep their number, so the mesh name and the Stretch name always carry the
        // same index, possibly with gaps: with chunk 1 empty, Stretch00 is followed by Stretch02.
        if (g.chunks[i].mesh.empty()) continue;
        std::string name = prefix + "scenery" + std::to_string(i);
        defineMesh(t.world(), name, g.chunks[i].mesh.finish());
        t.definedMesh(name);
        Object* chunk = t.child(*scenery, "Stretch" + twoDigits(i));
        addMesh(*chunk, name, litAndGlow(glow, 0.1f), true);
    }
    if (!g.solid.triangles.empty()) {
        Object* solids = t.child(*scenery, "Solids");
        solids->addComponent<MeshCollider>()->setTriangles(std::move(g.solid.vertices),
                                                           std::move(g.solid.triangles));
    }
    if (!g.lampHeads.empty()) {
        auto* heads = scenery->addComponent<LampHeads>();
        // Added by day as well, unlike the point lights below. Its dark and lit colours equal the
        // day and night values of glow above.
        heads->night = spec.look.night;
        heads->dark = color(Vec4(0.25f, 0.24f, 0.2f, 1));
        heads->lit = color(Vec4(1.0f, 0.85f, 0.55f, 1));
    }
    t.part(scenery);
    if (spec.look.night && !g.lampHeads.empty()) {
        auto lamps = t.make("Lamps");
        for (size_t i = 0; i < g.lampHeads.size(); ++i) {
            Object* lamp = t.child(*lamps, "Lamp" + twoDigits(i));
            lamp->transform().setLocalPosition(g.lampHeads[i] - Vec3(0, 0.3f, 0));
            auto* l = lamp->addComponent<Light>();
            l->type = LightType::Point;
            l->color = {1.0f, 0.82f, 0.55f, 1};
            l->intensity = 2.2f;
            l->range = 16;
        }
        t.part(lamps);
    }
}

Status placePrefab(World& world, Tree& t, Object& parent, const LevelSpec& spec, const Placement& p,
                   const std::string& name) {
    RoutePose pose = spec.route.at(p.at);
    Vec3 pos = pose.offset(p.side, p.height);
    // The node carries the overrides for this one instance. Position is the route point shifted by
    // side and height, and the yaw is relative to the road: a heading of 90 with a turn of 12
    // faces 102. Tag and set are written only when given, leaving the prefab's own otherwise.
    nlohmann::json node = {{"name", name},
                           {"position", {pos.x, pos.y, pos.z}},
                           {"rotation", {0, pose.heading + p.turn, 0}}};
    if (!p.tag.empty()) node["tag"] = p.tag;
    if (p.set.is_object() && !p.set.empty()) node["set"] = p.set;
    auto obj = SceneBuilder::buildPrefab(world, p.prefab, &node);
    if (!obj) return Error{spec.file + ": " + p.where + ": " + obj.error()};
    World::adoptDetached(parent, *obj);
    (void)t;
    return {};
}

// Zone names: Pick1, Pick2, ...; a tag that occurs once is its own name (Drop, Fueling);
// repeated ones are numbered (Light1, Light2).
std::vector<std::string> zoneNames(const std::vector<const Placement*>& all) {
    // Two passes, since whether a tag repeats is known only after all are counted. A placement
    // with its own name still uses up a number: three Light zones with the second named Gate
    // become Light1, Gate, Light3.
    std::map<std::string, int> count, seen;
    for (const Placement* p : all)
        ++count[p->tag];
    std::vector<std::string> names;
    for (const Placement* p : all) {
        int n = ++seen[p->tag];
        if (!p->name.empty())
            names.push_back(p->name);
        else if (p->tag == "Pick" || count[p->tag] > 1)
            names.push_back(p->tag + std::to_string(n));
        else
            names.push_back(p->tag);
    }
    return names;
}

Status buildZones(World& world, Tree& t, const LevelSpec& spec) {
    auto zones = t.make("Zones");
    std::vector<const Placement*> all;
    // Stops go before the other zones, so they take the lower numbers when a tag is shared. The
    // pointers refer into spec, and names runs parallel to this list.
    for (const auto& p : spec.stops)
        all.push_back(&p);
    for (const auto& p : spec.zones)
        all.push_back(&p);
    auto names = zoneNames(all);
    for (size_t i = 0; i < all.size(); ++i) {
        if (auto placed = placePrefab(world, t, *zones, spec, *all[i], names[i]); !placed)
            return placed;
    }
    t.part(zones);
    return {};
}

Status buildPlaces(World& world, Tree& t, const LevelSpec& spec) {
    std::map<std::string, std::shared_ptr<Object>> groups;
    auto group = [&](const std::string& name) -> Object& {
        // Groups are made on first use. The map keeps them by name, so the roots are handed over
        // in alphabetical order, not in the order of the file.
        auto& g = groups[name];
        if (!g) g = t.make(name);
        return *g;
    };
    if (spec.arrowsAtTurns) {
        // A set of arrows in the lane before every turn, pointing along it, and before every
        // junction, pointing straight on: wherever the road offers another way, the arrows
        // say which one the route takes.
        std::vector<float> turnArrows;
        float along = 0;
        int n = 0;
        for (const RoutePiece& piece : spec.pieces) {
            // Here along is the distance at which this piece begins, as its length is added only
            // at the end of the loop. A turn at 100 m gets arrows at 78 m; one within the first 30
            // m gets none.
            if (piece.turn != 0 && along > 30) {
                Placement p;
                p.prefab = "scenery_arrows";
                p.at = along - kArrowsAhead;
                p.side = spec.road.lane;
                p.turn = piece.turn > 0 ? 12 : -12;
                p.where = "the arrows before the turn at " + std::to_string(int(along)) + " m";
                if (auto placed = placePrefab(world, t, group("Arrows"), spec, p,
                                              "Turn" + std::to_string(++n));
                    !placed)
                    return placed;
                turnArrows.push_back(p.at);
            }
            along += piece.length();
        }
        int k = 0;
        for (const Junction& j : spec.junctions) {
            float at = j.at - kArrowsAhead;
            bool nearTurnArrows = std::any_of(turnArrows.begin(), turnArrows.end(),
                                              [&](float a) { return std::abs(a - at) < 15; });
            // A junction shares the arrows of a turn close by. With turn arrows at 78 m, a
            // junction at 110 m would put its own at 88 m, only 10 m away, and is skipped; one at
            // 120 m gets arrows at 98 m. Junctions less than 32 m along are left out too.
            if (at < 10 || nearTurnArrows) continue;
            Placement p;
            p.prefab = "scenery_arrows";
            p.at = at;
            p.side = spec.road.lane;
            p.where = "the arrows before the junction at " + std::to_string(int(j.at)) + " m";
            if (auto placed = placePrefab(world, t, group("Arrows"), spec, p,
                                          "Junction" + std::to_string(++k));
                !placed)
                return placed;
        }
    }
    std::map<std::string, int> seen;
    for (const Placement& p : spec.places) {
        std::string name = p.name.empty() ? p.prefab + std::to_string(++seen[p.prefab]) : p.name;
        // A row of copies ("count", "every"): Name1, Name2, ... along the route.
        for (int k = 0; k < std::max(p.count, 1); ++k) {
            Placement copy = p;
            // With at = 50, every = 12 and count = 3, the copies stand at 50, 62 and 74 m. A count
            // of zero or less still places one.
            copy.at = p.at + p.every * float(k);
            std::string copyName = p.count > 1 ? name + std::to_string(k + 1) : name;
            if (auto placed = placePrefab(world, t, group(p.group), spec, copy, copyName); !placed)
                return placed;
        }
    }
    // The level has an Arrows child even when nothing was placed in it.
    if (!groups.count("Arrows")) group("Arrows");
    // Reached only when every prefab was built, so a failure above hands over no group at all.
    for (auto& [name, g] : groups)
        t.part(g);
    return {};
}

void buildRoute(Tree& t, const LevelSpec& spec) {
    auto start = t.make("Start");
    RoutePose sp = spec.route.at(spec.startAt);
    t.pose(*start, sp.offset(spec.startSide), sp.heading);
    t.part(start);
    auto route = t.make("Route");
    auto legs = routeLegs(spec);
    for (size_t k = 0; k < legs.size(); ++k) {
        Object* leg = t.child(*route, "Leg" + std::to_string(k + 1));
        for (size_t i = 0; i < legs[k].size(); ++i) {
            Object* wp = t.child(*leg, "P" + twoDigits(i));
            wp->transform().setLocalPosition(legs[k][i]);
        }
    }
    t.part(route);
}

}  // namespace

// Each leg starts where the last one ended, so from and fromSide are carried from stop to stop.
// This takes the stops to be listed in driving order.
std::vector<std::vector<Vec3>> routeLegs(const LevelSpec& spec) {
    std::vector<std::vector<Vec3>> legs;
    float from = spec.startAt;
    float fromSide = spec.startSide;
    const float lane = spec.road.lane;
    for (const Placement& stop : spec.stops) {
        std::vector<Vec3> pts;
        float len = stop.at - from;
        // Rounding down makes the spacing at least 8 m on legs that long: 100 m gives n = 12,
        // about 8.3 m apart. The loop starts at 1, leaving out the leg's starting point, and the
        // stop is added after it, so there are 12 points. A very short leg has just the stop.
        int n = std::max(1, int(std::floor(len / kWaypointSpacing)));
        for (int i = 1; i < n; ++i) {
            float s = from + len * float(i) / float(n);
            // Leave the previous stop's kerb, then ease toward this stop's over the last 25 m.
            float side = lane;
            if (s - from < 15) side = glm::mix(fromSide, lane, (s - from) / 15);
            // Comes second, so on a leg under 40 m, where both ranges overlap, the approach to the
            // coming stop wins. With lane 1 and a stop at side 4, a point 10 m before it lies at 4
            // + (1 - 4) * 0.4 = 2.8.
            if (stop.at - s < 25) side = glm::mix(stop.side, lane, (stop.at - s) / 25);
            pts.push_back(spec.route.at(s).offset(side));
        }
        // The last waypoint is exactly the stop's own place, whatever the rounding in the loop.
        pts.push_back(spec.route.at(stop.at).offset(stop.side));
        legs.push_back(std::move(pts));
        from = stop.at;
        fromSide = stop.side;
    }
    return legs;
}

Result<ContentTree> buildContent(World& world, const LevelSpec& spec) {
    ContentTree out;
    Tree t(world, out);
    buildRoute(t, spec);
    // An early return drops out together with the roots already collected in it, so the caller
    // receives either the full content or the error.
    if (auto zones = buildZones(world, t, spec); !zones) return zones.failure();
    if (auto places = buildPlaces(world, t, spec); !places) return places.failure();
    buildLook(t, spec);
    return out;
}

void buildGeometry(World& world, const LevelSpec& spec, const std::string& meshKey,
                   ContentTree& out) {
    // A new helper over the same tree: objects, parts and mesh names are added to what the content
    // pass left there.
    Tree t(world, out);
    std::string prefix = meshPrefix(spec, meshKey);
    buildRoadObject(t, spec, prefix);
    buildGround(t, spec, prefix);
    buildSceneryObjects(t, spec, prefix);
}

}  // namespace bw::levels
