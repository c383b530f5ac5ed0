/*
 * Turns a bus route from an OpenStreetMap extract into a level document. The route's nodes are
 * projected to metres, put in driving order, cut to the wanted stops, thinned, and rid of corners
 * the road cannot take; a RouteLine is then laid through the rest, and stops, side streets and
 * town features are measured along it. The order of steps matters, because the projection's origin
 * and the street width are members that later steps read. Failures return an Error, while stops
 * and buildings left out are reported in the notes.
 */
#include "content/osm/LevelFromMap.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "content/levels/RouteLine.h"
#include "content/levels/RoutePoints.h"
#include "content/osm/MapPolyline.h"
#include "content/osm/RouteAssembly.h"

namespace bw::osm {

using nlohmann::json;

namespace {

// The length of one degree on a sphere of radius 6371 km, about 111195 m.
constexpr double kMetresPerDegree = 6371000.0 * 3.14159265358979323846 / 180.0;
constexpr float kLeadIn = 40;   // road before the route's first node: the bus starts on it
constexpr float kLeadOut = 25;  // and after its last
// Metres along the road, so the bus stands inside the lead-in.
constexpr float kStartAt = 12;
constexpr float kStopReach = 40;   // a stop further from the route than this is not on it
constexpr float kStopGap = 16;     // stops closer together than this are one
constexpr float kSimplify = 0.4f;  // metres a dropped node may lie off the line
constexpr float kMaxShift = 3.5f;  // metres smoothing may move the line at a corner
// Includes the lead-in and lead-out, which leaves 19935 m for the mapped line itself.
constexpr float kMaxMetres = 20000;

// The way is the one followed to reach this node, so line[i].way describes the stretch from line[i
// - 1] to line[i].
struct Vertex {
    Vec2 at;
    int64_t node = 0, way = 0;
};

// Bytes of UTF-8 names can be negative as char, which tolower does not accept, hence the cast.
std::string lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Works in double so that the JSON shows 12.35 and not the long tail of the nearest float.
double rounded(float v) {
    return std::round(double(v) * 100) / 100;
}

// Reads the number a tag begins with and ignores the rest: "7.5 m" gives 7.5 and "2;3" gives 2.
// Empty, non-numeric or infinite text gives -1, which callers' lower bounds reject.
float leadingNumber(const std::string& v) {
    char* end = nullptr;
    float f = v.empty() ? 0 : std::strtof(v.c_str(), &end);
    return v.empty() || end == v.c_str() || !std::isfinite(f) ? -1.0f : f;
}

// Clamping t measures to the segment and not to the endless line through it. When a and b
// coincide, the result is the distance to that point.
float distanceToChord(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float l2 = glm::dot(ab, ab);
    float t = l2 > 0 ? std::clamp(glm::dot(p - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Douglas-Peucker: drops the nodes that lie within tolerance of the line without them.
void simplify(const std::vector<Vertex>& in, size_t a, size_t b, float tolerance,
              std::vector<bool>& keep) {
    // The caller marks a and b themselves; with no node between them there is nothing left to
    // decide.
    if (b <= a + 1) return;
    float worst = 0;
    size_t at = a;
    for (size_t i = a + 1; i < b; ++i) {
        float d = distanceToChord(in[i].at, in[a].at, in[b].at);
        if (d > worst) worst = d, at = i;
    }
    if (worst <= tolerance) return;
    keep[at] = true;
    simplify(in, a, at, tolerance, keep);
    simplify(in, at, b, tolerance, keep);
}

// The arguments are x before y on purpose: degrees run clockwise from north, so a step due east
// (1, 0) gives 90.
float headingOf(Vec2 d) {
    return glm::degrees(std::atan2(d.x, d.y));
}

// The street's width kerb to kerb: its `width`, else its lanes, else its class.
float streetWidth(const Way& w) {
    // A width under 4 m is passed over in favour of the lanes. A single lane counts as two, giving
    // 6.5 m, and three lanes give 9.75 m.
    float width = leadingNumber(tagOf(w.tags, "width"));
    if (width >= 4) return width;
    float lanes = leadingNumber(tagOf(w.tags, "lanes"));
    if (lanes >= 1 && lanes <= 8) return std::max(2.0f, lanes) * 3.25f;
    static const std::map<std::string, float> byClass = {
        {"motorway", 14}, {"trunk", 12},        {"primary", 10},     {"secondary", 9},
        {"tertiary", 8},  {"unclassified", 7},  {"residential", 7},  {"service", 6},
        {"busway", 7},    {"living_street", 6}, {"primary_link", 8}, {"secondary_link", 8}};
    auto it = byClass.find(tagOf(w.tags, "highway"));
    return it != byClass.end() ? it->second : 7.0f;
}

// km/h of a maxspeed tag ("30", "20 mph"), or -1.
float speedOf(const std::string& v) {
    // "20 mph" gives 32.18; a word such as "none" has no leading number and gives -1, so that way
    // casts no vote on the limit.
    float n = leadingNumber(v);
    if (n <= 0) return -1;
    return v.find("mph") != std::string::npos ? n * 1.609f : n;
}

// Decides what may become a side street in junctionList; a footway or cycleway does not.
bool isStreet(const Way& w) {
    static const std::set<std::string> streets = {
        "motorway",      "trunk",          "primary",       "secondary",
        "tertiary",      "unclassified",   "residential",   "service",
        "living_street", "busway",         "motorway_link", "trunk_link",
        "primary_link",  "secondary_link", "tertiary_link", "pedestrian"};
    return streets.count(tagOf(w.tags, "highway")) > 0;
}

// Holds references, so the extract and options must outlive it. The index is built from the
// extract and therefore has to be declared after it. Meant for a single run, which moves the
// result out.
struct Importer {
    const Extract& extract;
    const ImportOptions& options;
    ExtractIndex index{extract};
    ImportedLevel out;
    double lat0 = 0, lon0 = 0, cosLat = 1;

    // Flat projection around (lat0, lon0), x to the east and y to the north. The subtraction is
    // done in double and only the small result narrowed, which keeps the precision. At 60 degrees
    // north cosLat is 0.5, so a degree of longitude is about 55.6 km.
    Vec2 place(const Node& n) const {
        return {float((n.lon - lon0) * kMetresPerDegree * cosLat),
                float((n.lat - lat0) * kMetresPerDegree)};
    }

    Result<ImportedLevel> run() {
        auto found = findBusRoute(extract, options.route);
        if (!found) return found.failure();
        const Relation& rel = **found;
        auto assembled = assembleRoute(index, rel);
        if (!assembled) return assembled.failure();
        AssembledRoute& route = *assembled;
        const std::string label = "route " + routeName(rel);
        if (route.stops.size() < 2)
            return Error{label + ": has " + std::to_string(route.stops.size()) +
                         " stops; a level needs two or more (members with role stop or "
                         "platform)"};

        // A provisional origin, needed because the line must be in metres before its direction can
        // be judged.
        const Node& first = *index.node(route.steps.front().node);
        lat0 = first.lat, lon0 = first.lon;
        cosLat = std::cos(lat0 * 3.14159265358979323846 / 180.0);

        std::vector<Vertex> line = vertices(route);
        // The direction of travel: the way the stops run in the relation's order.
        {
            MapPolyline pl(positions(line));
            float a = pl.project(place(*route.stops.front().node)).along;
            float b = pl.project(place(*route.stops.back().node)).along;
            // A first stop at 4200 m and a last one at 300 m mean that the steps were assembled
            // against the direction of travel.
            if (a > b) {
                // Each node is now reached along the way it was left by.
                std::reverse(route.steps.begin(), route.steps.end());
                // Goes from the end down so that no way is overwritten before it is copied. Steps
                // A, B (way 1), C (way 2) become C, B (way 2), A (way 1).
                for (size_t i = route.steps.size() - 1; i > 0; --i)
                    route.steps[i].way = route.steps[i - 1].way;
                line = vertices(route);
            }
        }
        // Metres around the start of the route as it is driven.
        const Node& start = *index.node(route.steps.front().node);
        lat0 = start.lat, lon0 = start.lon;
        cosLat = std::cos(lat0 * 3.14159265358979323846 / 180.0);
        // Positions from the provisional origin no longer fit, so the line is built again.
        line = vertices(route);
        if (auto one = checkOneWays(index, route); !one) return one.failure();
        if (!options.fromStop.empty() || !options.toStop.empty()) {
            if (auto cut = cutBetweenStops(route, line, label); !cut) return cut.failure();
        }
        // Measured after the cut, so choosing two stops can bring a long route under the limit.
        float total = MapPolyline(positions(line)).length();
        if (total + kLeadIn + kLeadOut > kMaxMetres) {
            char text[200];
            std::snprintf(text, sizeof text,
                          ": is %.1f km long; a level is at most 20 km (import a part of it "
                          "with --from STOP --to STOP)",
                          double(total) / 1000);
            return Error{label + text};
        }
        // Fewer nodes: the ones that only follow a straight street add nothing.
        std::vector<bool> keep(line.size(), false);
        // simplify only decides about nodes between the ends, so the ends are marked here.
        keep.front() = keep.back() = true;
        simplify(line, 0, line.size() - 1, kSimplify, keep);
        std::vector<Vertex> kept;
        for (size_t i = 0; i < line.size(); ++i)
            if (keep[i]) kept.push_back(line[i]);
        line = std::move(kept);
        // The heading below needs two points; nodes that nearly coincide were already merged by
        // vertices.
        if (line.size() < 2) return Error{label + ": its ways are shorter than a metre"};

        // The street: the most common width and speed limit along the route.
        std::map<float, float> widths, speeds;
        // Values are weighted by metres, not by number of segments: 900 m of 7 m street outweighs
        // 300 m of 10 m street. Rounding lets near-equal widths share an entry, so 6.5 and 7 are
        // counted together.
        for (size_t i = 1; i < line.size(); ++i) {
            const Way* w = index.way(line[i].way);
            if (!w) continue;
            float len = glm::length(line[i].at - line[i - 1].at);
            widths[std::clamp(std::round(streetWidth(*w)), 6.0f, 14.0f)] += len;
            if (float s = speedOf(tagOf(w->tags, "maxspeed")); s > 0)
                speeds[std::clamp(std::round(s), 10.0f, 130.0f)] += len;
        }
        // The map is ordered and the comparison strict, so a tie goes to the smaller value; an
        // empty map gives the fallback.
        auto most = [](const std::map<float, float>& m, float fallback) {
            float best = fallback, weight = -1;
            for (auto [v, w] : m)
                if (w > weight) best = v, weight = w;
            return best;
        };
        // Has to be set before the rounding and before junctionList, which both depend on it.
        width = most(widths, 7);
        const float pavement = 2.5f;
        levels::PointsRounding rounding{width / 2 + pavement + 1, 30};

        // Drops nodes from line itself, so the points written to the document are the same ones
        // the road is laid through.
        auto smooth = smoothCorners(line, rounding, label);
        if (!smooth) return smooth.failure();

        Vec2 p0 = line[0].at;
        float heading = headingOf(line[1].at - line[0].at);
        float h = glm::radians(heading);
        Vec2 forward(std::sin(h), std::cos(h));
        // Set back along the first segment, so the straight lead-in ends exactly on the first
        // node, which then lies 40 m along the road.
        Vec2 origin = p0 - forward * kLeadIn;
        json points = json::array();
        for (const Vertex& v : line)
            points.push_back(json::array({rounded(v.at.x), rounded(v.at.y)}));
        json path = json::array({{{"straight", kLeadIn}},
                                 {{"points", points}, {"radius", rounding.maxRadius}},
                                 {{"straight", kLeadOut}}});

        // The same three parts as path, here as geometry. The two must stay in step, because
        // distances measured on these pieces are written beside path in the document.
        std::vector<levels::RoutePiece> pieces{levels::RoutePiece{kLeadIn}};
        auto through = levels::piecesThroughPoints(p0, 0.05f, heading, toPoints(line), rounding);
        if (!through) return Error{label + ": " + through.error()};
        pieces.insert(pieces.end(), through->begin(), through->end());
        pieces.push_back(levels::RoutePiece{kLeadOut});
        levels::RouteLine level({origin.x, origin.y}, 0.05f, heading, pieces);
        out.length = level.length();
        std::vector<Vec2> samples;
        for (float s : level.samples()) {
            Vec3 p = level.at(s).position;
            // The road's z is the map's y; height is dropped so that map nodes can be projected
            // onto the driven line.
            samples.push_back({p.x, p.z});
        }
        MapPolyline driven(samples);

        json stops = stopList(route, driven);
        // Counted again, since stopList leaves out stops that are too far away or too close
        // together.
        if (stops.size() < 2)
            return Error{label + ": only " + std::to_string(stops.size()) +
                         " of its stops lie on the route; a level needs two or more"};
        // Taken back from the JSON so that junctions keep clear of the positions as written.
        std::vector<float> stopAt;
        for (const json& s : stops)
            stopAt.push_back(s["at"].get<float>());
        json junctions = junctionList(route, driven, level, pieces, stopAt, pavement);

        out.title = routeName(rel);
        const std::string& ref = tagOf(rel.tags, "ref");
        std::string firstName = stops.front()["name"].get<std::string>();
        std::string lastName = stops.back()["name"].get<std::string>();
        // For a 7 m road, lane becomes 1.75 and stopSide 1.7, which is 1.8 m less than half the
        // width.
        json level_doc = {
            {"title", out.title},
            {"instruction",
             "Drive the " + (ref.empty() ? std::string("route") : ref) + " from " + firstName +
                 " to " + lastName + ": pick up the passengers at each of its " +
                 std::to_string(stops.size()) + " stops. Map data (c) OpenStreetMap contributors."},
            {"look", {{"ground", "#7ba05b"}, {"fogEnd", 520}}},
            {"road",
             {{"width", width},
              {"pavement", pavement},
              {"lane", rounded(width / 4)},
              {"stopSide", rounded(width / 2 - 1.8f)}}},
            {"route",
             {{"origin", json::array({rounded(origin.x), rounded(origin.y)})},
              {"heading", rounded(heading)},
              {"path", path},
              {"junctions", junctions}}},
            {"start", {{"at", kStartAt}}},
            {"stops", stops},
        };
        // The key is left out when no way along the route had a readable limit.
        if (!speeds.empty()) level_doc["speedLimit"] = most(speeds, 50);
        TownReach reach;
        // 6.5 m for a 7 m road: half the road, one pavement and half a metre.
        reach.clear = width / 2 + pavement + 0.5f;
        json map = townFeatures(
            index, [this](const Node& n) { return place(n); }, driven, reach, out.town);
        if (out.town.onTheRoad)
            out.notes.push_back(std::to_string(out.town.onTheRoad) +
                                " buildings left out: they stand where the road and its "
                                "pavements are");
        if (!map.empty()) level_doc["map"] = std::move(map);
        out.level = std::move(level_doc);
        out.stops = stops.size();
        out.junctions = junctions.size();
        // A member is not moved from on return by itself, so the move is spelled out to avoid
        // copying the document.
        return std::move(out);
    }

    float width = 7;

    // A node within half a metre of the last one kept is skipped, since so short a segment gives
    // no dependable heading. The result depends on the current origin and must be rebuilt when
    // that changes.
    std::vector<Vertex> vertices(const AssembledRoute& route) const {
        std::vector<Vertex> line;
        for (const RouteStep& s : route.steps) {
            Vec2 p = place(*index.node(s.node));
            if (!line.empty() && glm::length(p - line.back().at) < 0.5f) continue;
            line.push_back({p, s.node, s.way});
        }
        return line;
    }

    static std::vector<Vec2> positions(const std::vector<Vertex>& line) {
        std::vector<Vec2> out;
        out.reserve(line.size());
        for (const Vertex& v : line)
            out.push_back(v.at);
        return out;
    }

    static std::vector<levels::RoutePoint> toPoints(const std::vector<Vertex>& line) {
        std::vector<levels::RoutePoint> out;
        out.reserve(line.size());
        for (const Vertex& v : line)
            out.push_back({v.at, std::nullopt});
        return out;
    }

    // Matches the stop's name or its node's ref, ignoring case, and the first match in route order
    // wins. The pointer goes into route.stops and is good only until that list is replaced.
    const RouteStop* stopNamed(const AssembledRoute& route, const std::string& name) const {
        for (const RouteStop& s : route.stops)
            if (lower(s.name) == lower(name) || lower(tagOf(s.node->tags, "ref")) == lower(name))
                return &s;
        return nullptr;
    }

    // --from / --to: the line from a little before the one stop to a little after the other.
    Status cutBetweenStops(AssembledRoute& route, std::vector<Vertex>& line,
                           const std::string& label) {
        MapPolyline pl(positions(line));
        float from = 0, to = pl.length();
        auto find = [&](const std::string& name, float& at) -> Status {
            // An unnamed end keeps its initial value, so leaving out --from starts at the
            // beginning and leaving out --to runs to the end.
            if (name.empty()) return {};
            const RouteStop* s = stopNamed(route, name);
            if (!s) {
                std::string known;
                for (const RouteStop& k : route.stops)
                    known += (known.empty() ? "" : ", ") + k.name;
                return Error{label + ": no stop \"" + name + "\" (its stops: " + known + ")"};
            }
            at = pl.project(place(*s->node)).along;
            return {};
        };
        if (auto f = find(options.fromStop, from); !f) return f;
        if (auto t = find(options.toStop, to); !t) return t;
        if (to <= from + kStopGap)
            return Error{label + ": --to \"" + options.toStop + "\" comes before --from \"" +
                         options.fromStop + "\" along the route"};
        // The margins, 10 m before and 5 m after, stop at the ends of the line.
        from = std::max(0.0f, from - 10);
        to = std::min(pl.length(), to + 5);
        std::vector<Vertex> cut;
        const auto& along = pl.along();
        for (size_t i = 0; i < line.size(); ++i) {
            if (along[i] <= from) continue;
            if (cut.empty()) {
                // The new first vertex lies on the cut but borrows the node and way of the next
                // one, so lookups by id still work. With nodes at 80 and 130 and a cut at 95, the
                // line starts with 95, 130. It is left out when the next node is within half a
                // metre.
                Vertex v = line[i];
                v.at = pl.at(from);
                if (glm::length(v.at - line[i].at) > 0.5f) cut.push_back(v);
            }
            if (along[i] >= to) break;
            cut.push_back(line[i]);
        }
        Vertex end = line.back();
        end.at = pl.at(to);
        if (cut.empty() || glm::length(cut.back().at - end.at) > 0.5f) cut.push_back(end);
        line = std::move(cut);
        // Keep the stops within the cut.
        std::vector<RouteStop> kept;
        // pl still measures the uncut line, the scale that from and to are on; the metre of slack
        // keeps a stop that falls right on a cut.
        for (const RouteStop& s : route.stops) {
            float at = pl.project(place(*s.node)).along;
            if (at >= from - 1 && at <= to + 1) kept.push_back(s);
        }
        route.stops = std::move(kept);
        return {};
    }

    // Corners too tight for the road: the node dropped (or a neighbour) where that moves the
    // line by a few metres at most; else the way and node are named.
    Status smoothCorners(std::vector<Vertex>& line, levels::PointsRounding rounding,
                         const std::string& label) {
        // Each round tries the whole line and then either returns or drops one node, because a
        // drop changes the corners on both sides of it.
        for (size_t guard = 0; guard < line.size() + 5; ++guard) {
            if (line.size() < 2) break;
            // Taken anew each round, as line[1] may be the node that was dropped.
            float heading = headingOf(line[1].at - line[0].at);
            size_t fault = 0;
            auto pieces = levels::piecesThroughPoints(line[0].at, 0, heading, toPoints(line),
                                                      rounding, &fault);
            if (pieces) return {};
            // A line that doubles back is not mended by dropping nodes and goes straight to the
            // error.
            bool turnsBack = pieces.error().find("turns back") != std::string::npos;
            size_t k = std::min(fault, line.size() - 1);
            // How far the line would move without node i. The ends get a huge value, so the
            // route's first and last points are never dropped.
            auto shift = [&](size_t i) {
                if (i == 0 || i + 1 >= line.size()) return 1e9f;
                return distanceToChord(line[i].at, line[i - 1].at, line[i + 1].at);
            };
            size_t drop = 0;
            float best = kMaxShift;
            // The node at fault itself when it may go, else the neighbour that moves least.
            if (!turnsBack && shift(k) <= best) {
                drop = k;
            } else if (!turnsBack) {
                // For k = 0, k - 1 wraps round to the largest size_t and the bounds test rejects
                // it. Lowering best makes the second neighbour win only if it moves the line no
                // more than the first.
                for (size_t i : {k - 1, k + 1}) {
                    if (i < line.size() && shift(i) <= best) best = shift(i), drop = i;
                }
            }
            // Zero can stand for "none" because the first node is never a candidate.
            if (drop == 0) {
                const Vertex& v = line[k];
                const Way* w = index.way(v.way);
                const Node* n = index.node(v.node);
                std::string what = pieces.error();
                // Cuts the error's own prefix, as the way and node named here take its place.
                if (auto colon = what.find("): "); colon != std::string::npos)
                    what = what.substr(colon + 3);
                return Error{label + ": " + (w ? wayName(*w) : "way") + ", " +
                             (n ? nodeName(*n) : "node") + ": " + what};
            }
            line.erase(line.begin() + long(drop));
            ++out.smoothed;
        }
        return {};
    }

    json stopList(const AssembledRoute& route, const MapPolyline& driven) {
        json stops = json::array();
        float last = kStartAt;
        for (const RouteStop& s : route.stops) {
            // The search begins a metre past the last accepted stop, so the stops keep their order
            // even where the route uses a street twice.
            Projected p = driven.project(place(*s.node), last + 1);
            if (p.distance > kStopReach) {
                out.notes.push_back("stop " + s.name + " (" + nodeName(*s.node) + ") lies " +
                                    std::to_string(int(p.distance)) +
                                    " m from the route; left out");
                continue;
            }
            // Keeps the first stop at 28 m or more, clear of where the bus starts.
            float at = std::max(p.along, kStartAt + kStopGap);
            float prev = stops.empty() ? -1e9f : stops.back()["at"].get<float>();
            // After a stop at 100 m, one at 110 m is left out and one at 116 m is kept.
            if (at < prev + kStopGap) {
                out.notes.push_back("stop " + s.name + " lies within " +
                                    std::to_string(int(kStopGap)) +
                                    " m of the stop before; left out");
                continue;
            }
            at = std::min(at, driven.length() - 5);
            stops.push_back({{"zone", "Pick"}, {"name", s.name}, {"at", rounded(at)}});
            last = at;
        }
        // Done last, because only now is it known which stop is the final one kept.
        if (!stops.empty()) stops.back()["zone"] = "Drop";
        return stops;
    }

    // Side streets: where another street shares a node with the route, on a straight stretch
    // of it and clear of the stops and of each other.
    json junctionList(const AssembledRoute& route, const MapPolyline& driven,
                      const levels::RouteLine& level, const std::vector<levels::RoutePiece>& pieces,
                      const std::vector<float>& stopAt, float pavement) {
        // The route's own ways meet it at every node and must not count as side streets.
        std::set<int64_t> own(route.ways.begin(), route.ways.end());
        std::unordered_map<int64_t, std::vector<const Way*>> streetsAt;
        for (const Way& w : extract.ways) {
            if (own.count(w.id) || !isStreet(w)) continue;
            for (int64_t n : w.nodes)
                streetsAt[n].push_back(&w);
        }
        // Stretches of curve in metres along, summed from the pieces the road was built from, so
        // they compare directly with at.
        std::vector<std::pair<float, float>> bends;
        float s = 0;
        for (const auto& p : pieces) {
            if (p.turn != 0) bends.push_back({s, s + p.length()});
            s += p.length();
        }
        // Room for the side street's opening: 8 m for a 7 m road.
        const float mouth = width / 2 + pavement + 2;
        json out_list = json::array();
        float lastAt = -1e9f;
        std::set<int> lastArms;
        float searchFrom = 0;
        for (const RouteStep& step : route.steps) {
            auto it = streetsAt.find(step.node);
            if (it == streetsAt.end()) continue;
            const Node& n = *index.node(step.node);
            Vec2 at2 = place(n);
            Projected p = driven.project(at2, searchFrom);
            // Rounded or dropped corners can leave a node off the driven line, and a junction
            // there would not meet its street.
            if (p.distance > 3) continue;
            // Moves forward with the route so that a later pass of the same place is not matched
            // to an earlier one; the 5 m allow for small shifts between node and line.
            searchFrom = std::max(0.0f, p.along - 5);
            float at = p.along;
            bool clear = at > kLeadIn && at < level.length() - kLeadOut - mouth;
            for (auto [b0, b1] : bends)
                clear = clear && (at < b0 - mouth || at > b1 + mouth);
            for (float sa : stopAt)
                clear = clear && std::abs(sa - at) > 22;
            if (!clear) continue;
            levels::RoutePose pose = level.at(at);
            std::set<int> arms;
            for (const Way* w : it->second) {
                for (size_t i = 0; i < w->nodes.size(); ++i) {
                    if (w->nodes[i] != step.node) continue;
                    // Looks at both neighbours of the shared node: a street that ends here gives
                    // one arm, one that crosses gives two, and the set removes repeats.
                    for (long d : {-1L, 1L}) {
                        long j = long(i) + d;
                        if (j < 0 || j >= long(w->nodes.size())) continue;
                        const Node* m = index.node(w->nodes[size_t(j)]);
                        if (!m) continue;
                        Vec2 dir = place(*m) - at2;
                        if (glm::length(dir) < 0.5f) continue;
                        dir = glm::normalize(dir);
                        Vec3 r = pose.right();
                        float across = dir.x * r.x + dir.y * r.z;
                        // across is the sine of the angle to the route, so streets within about 37
                        // degrees of its direction give no arm.
                        if (std::abs(across) < 0.6f) continue;  // runs along the route
                        arms.insert(across > 0 ? 1 : -1);
                    }
                }
            }
            if (arms.empty()) continue;
            // Junctions on a 7 m road must be 20 m apart. lastAt moves only when one is accepted,
            // so a refused one does not block the next.
            if (at - lastAt < width + 2 * pavement + 8) continue;
            json names = json::array();
            for (int a : arms)
                names.push_back(a < 0 ? "left" : "right");
            out_list.push_back({{"at", rounded(at)}, {"arms", names}, {"length", 30}});
            lastAt = at;
        }
        return out_list;
    }
};

}  // namespace

// The importer lives only for this call, so its references to the arguments stay valid.
Result<ImportedLevel> levelFromExtract(const Extract& extract, const ImportOptions& options) {
    Importer importer{extract, options};
    return importer.run();
}

}  // namespace bw::osm
