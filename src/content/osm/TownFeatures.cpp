/*
 * Collects what stands beside the route and writes it as the JSON "map" object. townFeatures goes
 * through the extract's ways, then its multipolygon relations, then its single nodes, and passes
 * each find to a Town, which projects it with place, tests its distance from the route and appends
 * it to one of four arrays. The same Town adds to the caller's counts as it goes. Buildings and
 * trees must also keep clear of the road, while areas and lamps need only be within reach.
 */
#include "content/osm/TownFeatures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace bw::osm {

using nlohmann::json;

namespace {

// The number a tag starts with ("12", "12.5 m", "3;4"), or -1.
float leadingNumber(const std::string& v) {
    if (v.empty()) return -1;
    char* end = nullptr;
    float f = std::strtof(v.c_str(), &end);
    // strtof leaves end at the start when it reads no number, and it also accepts "inf" and "nan",
    // which isfinite turns away. Callers test a range that -1 falls outside.
    return end == v.c_str() || !std::isfinite(f) ? -1.0f : f;
}

// Keeps centimetres. Rounding as a double lets the JSON show 12.34, where the widened float would
// print a long tail of digits.
double rounded(float v) {
    return std::round(double(v) * 100) / 100;
}

json point(Vec2 p) {
    return json::array({rounded(p.x), rounded(p.y)});
}

std::string hex(Vec4 c) {
    // Room for the #, six digits and the closing zero, which is enough only while each channel
    // lies between 0 and 1. Channels are cut, not rounded: 0.5 gives 127, written 7f.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", int(c.x * 255), int(c.y * 255),
                  int(c.z * 255));
    return text;
}

// A colour tag ("#aabbcc" or a common name), or none.
bool colourTag(const std::string& v, Vec4& out) {
    static const std::map<std::string, Vec4> names = {
        {"white", {0.95f, 0.94f, 0.9f, 1}},     {"grey", {0.6f, 0.6f, 0.6f, 1}},
        {"gray", {0.6f, 0.6f, 0.6f, 1}},        {"red", {0.68f, 0.24f, 0.19f, 1}},
        {"brown", {0.5f, 0.34f, 0.24f, 1}},     {"yellow", {0.93f, 0.85f, 0.55f, 1}},
        {"beige", {0.89f, 0.82f, 0.68f, 1}},    {"black", {0.2f, 0.2f, 0.22f, 1}},
        {"darkgrey", {0.35f, 0.35f, 0.37f, 1}}, {"green", {0.4f, 0.55f, 0.38f, 1}}};
    unsigned r = 0, g = 0, b = 0;
    // The length test refuses short forms such as "#abc", and the count of three refuses text
    // whose pairs are not hex digits.
    if (v.size() == 7 && v[0] == '#' && std::sscanf(v.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3) {
        out = {float(r) / 255, float(g) / 255, float(b) / 255, 1};
        return true;
    }
    auto it = names.find(v);
    // Leaves out untouched for an unknown colour, so building can fill in its default first and
    // ignore the result.
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

// The order of the tests settles mixed tags: water comes before park and park before grass, so a
// park also tagged natural=water becomes water. An empty result means the element is no area to
// draw.
std::string areaKind(const Tags& t) {
    const std::string& leisure = tagOf(t, "leisure");
    const std::string& landuse = tagOf(t, "landuse");
    const std::string& natural = tagOf(t, "natural");
    if (natural == "water" || landuse == "reservoir" || landuse == "basin" ||
        tagOf(t, "waterway") == "riverbank")
        return "water";
    if (leisure == "park" || leisure == "garden" || leisure == "playground" || natural == "wood" ||
        landuse == "forest" || landuse == "cemetery")
        return "park";
    if (landuse == "grass" || landuse == "meadow" || landuse == "village_green" ||
        landuse == "recreation_ground" || leisure == "pitch" || natural == "grassland")
        return "grass";
    return "";
}

bool isClosed(const Way& w) {
    return w.nodes.size() >= 4 && w.nodes.front() == w.nodes.back();
}

// Working state for one townFeatures call. It holds references to the index, the projection, the
// route and the counts, so it must not outlive them.
struct Town {
    const ExtractIndex& index;
    const std::function<Vec2(const Node&)>& place;
    const MapPolyline& route;
    TownReach reach;
    TownCounts& counts;
    json buildings = json::array(), areas = json::array(), trees = json::array(),
         lamps = json::array();

    // Appends the projected corners to out, which must come in empty. The closing node is left off
    // because it repeats the first, and at least three corners must remain.
    bool outline(const Way& w, std::vector<Vec2>& out) const {
        for (size_t i = 0; i + 1 < w.nodes.size(); ++i) {
            const Node* n = index.node(w.nodes[i]);
            if (!n) return false;  // cut off at the extract's edge
            out.push_back(place(*n));
        }
        return out.size() >= 3;
    }

    bool near(const std::vector<Vec2>& ring) const {
        // distanceWithin gives back its reach when nothing is nearer, hence the strict comparison.
        // One corner in reach is enough, and the outline is then kept whole, not trimmed.
        for (Vec2 p : ring)
            if (route.distanceWithin(p, reach.far) < reach.far) return true;
        return false;
    }

    bool onRoad(const std::vector<Vec2>& ring) const {
        for (size_t i = 0; i < ring.size(); ++i) {
            Vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
            // Samples along each edge, since a long wall can cross the road with both corners well
            // away from it. A 9 m edge gets 4 samples, 2.25 m apart; its far end is the first
            // sample of the next edge.
            int steps = std::max(1, int(glm::length(b - a) / 2));
            for (int k = 0; k < steps; ++k)
                if (route.distanceWithin(glm::mix(a, b, float(k) / float(steps)), reach.clear) <
                    reach.clear)
                    return true;
        }
        return false;
    }

    void building(int64_t id, const Tags& tags, const std::vector<Vec2>& ring) {
        if (!near(ring)) return;
        // Tested after near, so onTheRoad counts only buildings that were left out for standing
        // too close, not those out of reach.
        if (onRoad(ring)) {
            ++counts.onTheRoad;
            return;
        }
        static const Vec4 walls[] = {{0.89f, 0.84f, 0.74f, 1}, {0.82f, 0.78f, 0.72f, 1},
                                     {0.76f, 0.55f, 0.45f, 1}, {0.93f, 0.9f, 0.84f, 1},
                                     {0.7f, 0.7f, 0.68f, 1},   {0.85f, 0.75f, 0.6f, 1}};
        // Picks the wall by id, so a building gets the same colour on every import: id 100 leaves
        // 4 on division by 6 and takes the fifth. The unsigned cast keeps the index in range for a
        // negative id.
        Vec4 wall = walls[uint64_t(id) % (sizeof walls / sizeof walls[0])];
        Vec4 roof{0.42f, 0.4f, 0.39f, 1};
        colourTag(tagOf(tags, "building:colour"), wall);
        colourTag(tagOf(tags, "roof:colour"), roof);
        json b = {{"outline", json::array()},
                  {"height", rounded(buildingHeight(tags))},
                  {"color", hex(wall)},
                  {"roof", hex(roof)}};
        for (Vec2 p : ring)
            b["outline"].push_back(point(p));
        buildings.push_back(std::move(b));
        ++counts.buildings;
    }

    // Not tested against the road, so a park or a lake that the route crosses is still taken.
    void area(const std::string& kind, const std::vector<Vec2>& ring) {
        if (!near(ring)) return;
        json a = {{"kind", kind}, {"outline", json::array()}};
        for (Vec2 p : ring)
            a["outline"].push_back(point(p));
        areas.push_back(std::move(a));
        ++counts.areas;
    }

    void tree(Vec2 p) {
        float d = route.distanceWithin(p, reach.far);
        // Keeps trees one metre further off than buildings: with the default clearance of 8.5,
        // anything nearer than 9.5 m to the centre line is dropped.
        if (d >= reach.far || d < reach.clear + 1) return;
        trees.push_back(point(p));
        ++counts.trees;
    }

    void treeRow(const Way& w) {
        for (size_t i = 0; i + 1 < w.nodes.size(); ++i) {
            const Node* a = index.node(w.nodes[i]);
            const Node* b = index.node(w.nodes[i + 1]);
            if (!a || !b) return;
            Vec2 pa = place(*a), pb = place(*b);
            // Spaces the trees at least 8 m apart on spans of that length or more: 20 m gives 2
            // steps, with trees at 0 and 10 m. The tree at the span's end comes from the next
            // span, or from the call after the loop.
            int steps = std::max(1, int(glm::length(pb - pa) / 8));
            for (int k = 0; k < steps; ++k)
                tree(glm::mix(pa, pb, float(k) / float(steps)));
        }
        if (const Node* last = index.node(w.nodes.back())) tree(place(*last));
    }
};

}  // namespace

// Takes the first source that gives a believable figure: the height tag, then the number of
// levels, then the kind of building, then 8 m. Three levels make 3 * 3 + 1 = 10 m. A missing or
// unreadable tag reads as -1 and falls through to the next source.
float buildingHeight(const Tags& tags) {
    float h = leadingNumber(tagOf(tags, "height"));
    if (h >= 2 && h <= 400) return h;
    float levels = leadingNumber(tagOf(tags, "building:levels"));
    if (levels >= 1 && levels <= 120) return levels * 3 + 1;
    static const std::map<std::string, float> byKind = {
        {"house", 7},       {"detached", 7},    {"semidetached_house", 7},
        {"terrace", 8},     {"bungalow", 4.5f}, {"residential", 12},
        {"apartments", 15}, {"commercial", 10}, {"retail", 7},
        {"office", 14},     {"industrial", 9},  {"warehouse", 9},
        {"garage", 3},      {"garages", 3},     {"shed", 2.5f},
        {"hut", 3},         {"carport", 3},     {"roof", 4},
        {"church", 18},     {"cathedral", 25},  {"school", 10},
        {"hospital", 18},   {"hotel", 16},      {"train_station", 10}};
    auto it = byKind.find(tagOf(tags, "building"));
    return it != byKind.end() ? it->second : 8.0f;
}

json townFeatures(const ExtractIndex& index, const std::function<Vec2(const Node&)>& place,
                  const MapPolyline& route, TownReach reach, TownCounts& counts) {
    Town t{index, place, route, reach, counts};
    for (const Way& w : index.extract.ways) {
        // Comes before the closed test because a row of trees is usually an open line, which that
        // test would skip.
        if (tagOf(w.tags, "natural") == "tree_row") {
            t.treeRow(w);
            continue;
        }
        if (!isClosed(w)) continue;
        // A building tag outranks the area tags, so a closed way with both is drawn as a building
        // only.
        bool building = !tagOf(w.tags, "building").empty() && tagOf(w.tags, "building") != "no";
        std::string kind = building ? "" : areaKind(w.tags);
        if (!building && kind.empty()) continue;
        std::vector<Vec2> ring;
        if (!t.outline(w, ring)) continue;
        if (building)
            t.building(w.id, w.tags, ring);
        else
            t.area(kind, ring);
    }
    // Multipolygons: each closed outer way, with the relation's tags.
    for (const Relation& r : index.extract.relations) {
        if (tagOf(r.tags, "type") != "multipolygon") continue;
        bool building = !tagOf(r.tags, "building").empty();
        std::string kind = building ? "" : areaKind(r.tags);
        if (!building && kind.empty()) continue;
        for (const Member& m : r.members) {
            // A null pointer stands for a member of another type, one in another role and a way
            // the index lacks, so the test below skips all three alike.
            const Way* w = m.type == 'w' && m.role == "outer" ? index.way(m.ref) : nullptr;
            std::vector<Vec2> ring;
            if (!w || !isClosed(*w) || !t.outline(*w, ring)) continue;
            if (building)
                t.building(w->id, r.tags, ring);
            else
                t.area(kind, ring);
        }
    }
    for (const Node& n : index.extract.nodes) {
        if (tagOf(n.tags, "natural") == "tree") t.tree(place(n));
        if (tagOf(n.tags, "highway") == "street_lamp") {
            // Lamps are tested for reach alone, so one standing close to the road is kept where a
            // tree would be dropped.
            Vec2 p = place(n);
            if (route.distanceWithin(p, reach.far) < reach.far) {
                t.lamps.push_back(point(p));
                ++counts.lamps;
            }
        }
    }
    // Only kinds that were found get a key, so an extract with nothing near the route gives an
    // empty object. The arrays are moved out, so t must not be used after this.
    json map = json::object();
    if (!t.buildings.empty()) map["buildings"] = std::move(t.buildings);
    if (!t.areas.empty()) map["areas"] = std::move(t.areas);
    if (!t.trees.empty()) map["trees"] = std::move(t.trees);
    if (!t.lamps.empty()) map["lamps"] = std::move(t.lamps);
    return map;
}

}  // namespace bw::osm
