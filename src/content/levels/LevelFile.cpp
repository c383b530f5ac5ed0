/*
 * Turns a level's JSON document into a LevelSpec and gathers the faults met on the way, so that
 * one run can report several. checkLevel drives it: a Parser fills the spec through a Reader, and
 * both lead to one list of errors. The order counts, since the road's sizes give the route its
 * tightest turn, and the finished route gives the length against which the start, stops, zones,
 * props, scenery and traffic are checked; without a route those are skipped. parseLevel and
 * readLevelFile hand out a spec only when the list is empty.
 */
#include "content/levels/LevelFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <set>

#include "content/levels/RoutePoints.h"
#include "platform/core/SceneBuilder.h"

namespace bw::levels {

using nlohmann::json;

namespace {

// Reads one JSON object with the keys it may have. Every fault is kept, each naming its
// place; a part with a fault skips the checks that would only repeat it (mark/okSince).
class Reader {
  public:
    Reader(std::string label, std::vector<std::string>& errors)
        : label_(std::move(label)), errors_(errors) {}
    bool ok() const { return errors_.empty(); }
    // A mark is the number of faults so far, so okSince(m) tells whether a part has added one.
    // fail drops a repeated line, and a repeat therefore leaves the count, and okSince, unchanged.
    size_t mark() const { return errors_.size(); }
    bool okSince(size_t m) const { return errors_.size() == m; }
    // Joins label, place and fault into one line and keeps it once: the colours of a scenery rule
    // share one place name, so three bad ones give a single line.
    void fail(const std::string& where, const std::string& what) {
        std::string line = label_ + ": " + where + ": " + what;
        if (std::find(errors_.begin(), errors_.end(), line) == errors_.end())
            errors_.push_back(std::move(line));
    }

    // Callers look up the keys only after a true. It stops at the first unknown key, so a part
    // with two misspelt keys reports one of them at a time.
    bool object(const json& j, const std::string& where, std::initializer_list<const char*> keys) {
        if (!j.is_object()) {
            fail(where, "should be an object");
            return false;
        }
        for (const auto& item : j.items()) {
            const std::string& k = item.key();
            if (std::none_of(keys.begin(), keys.end(), [&](const char* a) { return k == a; })) {
                fail(where, "unknown key \"" + k + "\"");
                return false;
            }
        }
        return true;
    }

    // A missing key gives the fallback silently. A wrong type or a number out of range gives it
    // too but adds a fault, so the caller carries on with a usable value while the level is still
    // refused.
    float num(const json& j, const char* key, float fallback, const std::string& where) {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_number()) {
            fail(where, std::string("\"") + key + "\" should be a number");
            return fallback;
        }
        // Tested as a double before the narrowing to float, so 1e300 is refused here rather than
        // squeezed into a type that cannot hold it.
        if (!inRange(*it)) {
            fail(where,
                 std::string("\"") + key + "\" is " + it->dump() + ", outside " + kRangeText);
            return fallback;
        }
        return it->get<float>();
    }

    std::string str(const json& j, const char* key, const std::string& fallback,
                    const std::string& where) {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_string()) {
            fail(where, std::string("\"") + key + "\" should be a text");
            return fallback;
        }
        return it->get<std::string>();
    }

    bool flag(const json& j, const char* key, bool fallback, const std::string& where) {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_boolean()) {
            fail(where, std::string("\"") + key + "\" should be true or false");
            return fallback;
        }
        return it->get<bool>();
    }

    // "#ff8000" gives about (1, 0.5, 0, 1). The numbers of a list are taken as they stand, so a
    // channel may go above 1, and a missing fourth one counts as 1.
    Vec4 color(const json& v, Vec4 fallback, const std::string& where) {
        if (v.is_string()) {
            std::string s = v.get<std::string>();
            unsigned r = 0, g = 0, b = 0;
            // All three pairs have to be read: "#12zz00" stops at its second pair, gives a count
            // of 1 and falls through to the fault below.
            if (s.size() == 7 && s[0] == '#' &&
                std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3)
                return {float(r) / 255, float(g) / 255, float(b) / 255, 1};
        } else if (v.is_array() && (v.size() == 3 || v.size() == 4) &&
                   std::all_of(v.begin(), v.end(), [](const json& e) { return inRange(e); })) {
            return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                    v.size() == 4 ? v[3].get<float>() : 1.0f};
        }
        fail(where, "a colour is \"#rrggbb\" or [r, g, b]");
        return fallback;
    }

    Vec4 color(const json& j, const char* key, Vec4 fallback, const std::string& where) {
        auto it = j.find(key);
        return it == j.end() ? fallback : color(*it, fallback, where + "." + key);
    }

    Vec2 vec2(const json& j, const char* key, Vec2 fallback, const std::string& where) {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        // The size is tested before the entries are touched, as indexing a const json list beyond
        // its end is undefined.
        if (!it->is_array() || it->size() != 2 || !inRange((*it)[0]) || !inRange((*it)[1])) {
            fail(where, std::string("\"") + key + "\" should be [x, z], each within " + kRangeText);
            return fallback;
        }
        return {(*it)[0].get<float>(), (*it)[1].get<float>()};
    }

    // Returns a pointer into the document, good for as long as that lives. Null stands both for a
    // missing key, which is no fault, and for a value that is not a list, which is one; callers
    // who must tell them apart compare marks.
    const json* list(const json& j, const char* key, const std::string& where) {
        auto it = j.find(key);
        if (it == j.end()) return nullptr;
        if (!it->is_array()) {
            fail(where, std::string("\"") + key + "\" should be a list");
            return nullptr;
        }
        return &*it;
    }

  private:
    // Every number of a level (metres, degrees, colours, counts) lies far inside this; one
    // beyond it is damage, and would make the geometry built from it endless.
    static constexpr double kLimit = 1e6;
    static constexpr const char* kRangeText = "-1000000 to 1000000";
    // The type comes first because get<double> throws on a text or a list.
    static bool inRange(const json& v) {
        return v.is_number() && std::abs(v.get<double>()) <= kLimit;
    }

    std::string label_;
    std::vector<std::string>& errors_;
};

// Ten times the longest level of ours.
constexpr double kMaxRouteMetres = 20000;

// Gives the messages a readable name, the first of these keys that holds a text, so a stop with
// only a zone shows as "stops[2] (Drop)". It runs before the entry's shape has been checked, hence
// its own type tests.
std::string placeName(const json& j) {
    if (j.is_object()) {
        for (const char* k : {"name", "zone", "prefab"}) {
            auto it = j.find(k);
            if (it != j.end() && it->is_string()) return it->get<std::string>();
        }
    }
    return "";
}

}  // namespace

// Pairs each zone tag with the prefab used when an entry names none. Tags are compared with their
// case, and the message about an unknown tag lists them in this order.
const std::vector<std::pair<std::string, std::string>>& zonePrefabs() {
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"Pick", "zone_pick"},           {"Drop", "zone_drop"},
        {"Fueling", "zone_fueling"},     {"CheckFuel", "zone_checkfuel"},
        {"Check", "zone_check"},         {"Light", "zone_light"},
        {"SetArrows", "zone_setarrows"}, {"toolBarrier", "zone_toolbarrier"},
        {"MoveBus", "zone_movebus"},
    };
    return table;
}

namespace {

// Holds the spec by reference, so values land in it even when a fault follows; the error list
// alone tells whether it may be used. start has to run before placements, which measures the stops
// from startAt.
struct Parser {
    Reader r;
    LevelSpec& spec;
    std::filesystem::path prefabsDir;

    void look(const json& j) {
        const std::string w = "look";
        if (!r.object(j, w,
                      {"ground", "skyTop", "skyHorizon", "ambient", "sunColor", "sun", "sunAngles",
                       "night", "fogStart", "fogEnd", "weatherTint", "weatherTintAmount"}))
            return;
        LevelLook& l = spec.look;
        l.ground = r.color(j, "ground", l.ground, w);
        l.skyTop = r.color(j, "skyTop", l.skyTop, w);
        l.skyHorizon = r.color(j, "skyHorizon", l.skyHorizon, w);
        l.ambient = r.color(j, "ambient", l.ambient, w);
        l.sunColor = r.color(j, "sunColor", l.sunColor, w);
        l.sunIntensity = r.num(j, "sun", l.sunIntensity, w);
        l.sunAngles = r.vec2(j, "sunAngles", l.sunAngles, w);
        l.night = r.flag(j, "night", l.night, w);
        // Read before fogStart, whose default is a quarter of it: a fogEnd of 400 on its own gives
        // a fogStart of 100.
        l.fogEnd = r.num(j, "fogEnd", l.fogEnd, w);
        l.fogStart = r.num(j, "fogStart", l.fogEnd * 0.25f, w);
        l.weatherTint = r.color(j, "weatherTint", l.weatherTint, w);
        l.weatherTintAmount =
            r.num(j, "weatherTintAmount", j.contains("weatherTint") ? 0.5f : 0.0f, w);
        if (l.weatherTintAmount < 0 || l.weatherTintAmount > 1) {
            char text[96];
            std::snprintf(text, sizeof text, "\"weatherTintAmount\" is %g, outside 0 to 1",
                          double(l.weatherTintAmount));
            r.fail(w, text);
        }
        if (l.fogEnd > 0 && (l.fogStart < 0 || l.fogStart >= l.fogEnd)) {
            char text[96];
            std::snprintf(text, sizeof text, "\"fogStart\" is %g, outside 0 to below fogEnd (%g)",
                          double(l.fogStart), double(l.fogEnd));
            r.fail(w, text);
        }
    }

    void road(const json& j) {
        const std::string w = "road";
        if (!r.object(j, w,
                      {"width", "pavement", "kerb", "lane", "stopSide", "asphalt", "pavementColor",
                       "lines", "centreSolid"}))
            return;
        const size_t m = r.mark();
        RoadStyle& s = spec.road;
        s.width = r.num(j, "width", s.width, w);
        s.pavement = r.num(j, "pavement", s.pavement, w);
        s.kerb = r.num(j, "kerb", s.kerb, w);
        // A quarter of the width just read, so a 12 m road gives 3 m. It is the default side of
        // the start, the zones and the placed props, while stopSide below serves the stops.
        s.lane = r.num(j, "lane", s.width / 4, w);
        s.stopSide = r.num(j, "stopSide", s.half() - 1.8f, w);
        s.asphalt = r.color(j, "asphalt", s.asphalt, w);
        s.pavementColor = r.color(j, "pavementColor", s.pavementColor, w);
        s.lines = r.color(j, "lines", s.lines, w);
        s.centreSolid = r.flag(j, "centreSolid", s.centreSolid, w);
        // A refused number has fallen back to a default that says nothing about the file, so the
        // bounds wait for a faultless read. The second check also waits for the first, whose fault
        // raises the count.
        if (r.okSince(m) && (s.width < 6 || s.width > 30)) r.fail(w, "width should be 6 to 30 m");
        if (r.okSince(m) && (s.pavement < 0 || s.kerb < 0 || s.kerb > 0.5f))
            r.fail(w, "pavement should be 0 m or more, kerb 0 to 0.5 m");
    }

    // False when no route came of it (the placements need one).
    bool route(const json& j) {
        const std::string w = "route";
        const size_t m = r.mark();
        if (!r.object(j, w, {"origin", "heading", "height", "path", "junctions", "arrowsAtTurns"}))
            return false;
        spec.origin = r.vec2(j, "origin", spec.origin, w);
        spec.heading = r.num(j, "heading", 0, w);
        // 5 cm above y 0, so a ground plane the scene may carry at 0 never shows through.
        float height = r.num(j, "height", 0.05f, w);
        spec.arrowsAtTurns = r.flag(j, "arrowsAtTurns", true, w);
        const json* path = r.list(j, "path", w);
        if (!path || path->empty()) {
            r.fail(w, "\"path\" should list the route's pieces");
            return false;
        }
        // The road's half(), the pavement and 1 m more, so that a turn's inner edge stays clear of
        // the point it turns about. With a half() of 6 and a pavement of 3 a turn needs a radius
        // of 10 m.
        float minRadius = spec.road.half() + spec.road.pavement + 1;
        for (size_t i = 0; i < path->size(); ++i) {
            const json& p = (*path)[i];
            std::string pw = w + ".path[" + std::to_string(i) + "]";
            const size_t pm = r.mark();
            if (!r.object(p, pw, {"straight", "turn", "radius", "rise", "points"})) continue;
            if (p.contains("points")) {
                // A points piece starts where the pieces before it end, so that pose is worked out
                // anew from the origin. It may become several ordinary pieces, and the checks
                // further down are skipped because readPointsPiece reports its own fault.
                RoutePose end = routeEnd(spec.origin, height, spec.heading, spec.pieces);
                if (auto pieces = readPointsPiece(p, end, minRadius); !pieces)
                    r.fail(pw, pieces.error());
                else
                    spec.pieces.insert(spec.pieces.end(), pieces->begin(), pieces->end());
                continue;
            }
            RoutePiece piece;
            // A missing number reads as 0. Whether the key was there is asked with contains below,
            // so "turn": 0 counts as a turn and gets the message about turns.
            piece.straight = r.num(p, "straight", 0, pw);
            piece.turn = r.num(p, "turn", 0, pw);
            piece.radius = r.num(p, "radius", 0, pw);
            piece.rise = r.num(p, "rise", 0, pw);
            // A refused number has become 0 and would only draw a second message.
            if (!r.okSince(pm)) continue;
            bool isTurn = p.contains("turn");
            // Equal answers mean both keys or neither. The chain reports one fault per piece, and
            // the rise comes last because its limit needs a sensible length: 50 m allow 6 m up or
            // down.
            if (isTurn == p.contains("straight")) {
                r.fail(pw, "a piece is either \"straight\" or a \"turn\" with a \"radius\"");
            } else if (isTurn && (piece.turn == 0 || std::abs(piece.turn) > 180)) {
                char text[96];
                std::snprintf(text, sizeof text,
                              "\"turn\" is %g; a turn is -180 to 180 degrees, not 0",
                              double(piece.turn));
                r.fail(pw, text);
            } else if (isTurn && piece.radius < minRadius) {
                // The radius is cut to whole metres and the limit rounded up, so the two cannot
                // read as equal: 10.2 m against 10.5 m shows as 10 and 11.
                r.fail(pw, "radius " + std::to_string(int(piece.radius)) +
                               " m is tighter than the road allows (" +
                               std::to_string(int(std::ceil(minRadius))) + " m)");
            } else if (!isTurn && piece.straight <= 0) {
                r.fail(pw, "a straight piece is longer than 0 m");
            } else if (std::abs(piece.rise) > piece.length() * 0.12f) {
                r.fail(pw, "rises more than 12 in 100");
            }
            // A piece refused by the chain above is appended as well, so a later points piece
            // still continues from its end; the okSince after the loop then gives the route up.
            spec.pieces.push_back(piece);
        }
        // A fault in the origin, heading or height ends here too: a line built from fallback
        // values would bring false faults for whatever is placed along it.
        if (!r.okSince(m)) return false;
        // The road, ground and scenery are built along the whole route, sample by sample.
        double total = 0;
        for (const auto& piece : spec.pieces)
            total += double(piece.length());
        // Tested before RouteLine is built, so an overlong path costs no more than the sum above.
        if (total > kMaxRouteMetres) {
            r.fail(w, "the path is " + std::to_string(long(total)) + " m long, longer than " +
                          std::to_string(long(kMaxRouteMetres)) + " m");
            return false;
        }
        spec.route = RouteLine(spec.origin, height, spec.heading, spec.pieces);
        if (const json* js = r.list(j, "junctions", w)) {
            for (size_t i = 0; i < js->size(); ++i) {
                const json& jj = (*js)[i];
                Junction jn;
                jn.where = w + ".junctions[" + std::to_string(i) + "]";
                const size_t jm = r.mark();
                if (!r.object(jj, jn.where, {"at", "arms", "length"})) continue;
                jn.at = r.num(jj, "at", -1, jn.where);
                jn.length = r.num(jj, "length", 40, jn.where);
                const json* arms = r.list(jj, "arms", jn.where);
                if (arms) {
                    for (const json& a : *arms) {
                        // An entry of another type is simply unequal to both words and ends in the
                        // fault. Left is -1 and right is 1, the same signs as the sides of a
                        // scenery rule.
                        if (a == "left")
                            jn.arms.push_back(-1);
                        else if (a == "right")
                            jn.arms.push_back(1);
                        else
                            r.fail(jn.where, "arms are \"left\" and \"right\"");
                    }
                }
                if (r.okSince(jm) && jn.arms.empty())
                    r.fail(jn.where, "\"arms\" should name left, right or both");
                if (r.okSince(jm)) checkAt(jn.at, jn.where);
                spec.junctions.push_back(jn);
            }
        }
        // True even after a junction's fault: the line itself stands, so what lies along it can
        // still be checked in the same run.
        return true;
    }

    // Reads spec.route, so it may run only once route has set it. Both ends belong to the route: 0
    // and the exact length pass. A missing "at" arrives here as -1.
    void checkAt(float at, const std::string& where) {
        if (at < 0) {
            r.fail(where, "\"at\" (metres along the route) is missing or below 0");
        } else if (at > spec.route.length()) {
            r.fail(where, "at " + std::to_string(int(at)) + " m lies beyond the route's end (" +
                              std::to_string(int(spec.route.length())) + " m)");
        }
    }

    // A prefab is named, not given by path, so a slash or ".." is refused before the disk is
    // asked.
    bool prefabExists(const std::string& name) const {
        if (name.empty() || name.find('/') != std::string::npos ||
            name.find("..") != std::string::npos)
            return false;
        // With an error_code a failing lookup, as of a folder that may not be read, returns false
        // instead of throwing, and the prefab counts as unknown.
        std::error_code ec;
        return std::filesystem::is_regular_file(prefabsDir / (name + ".json"), ec);
    }

    // A stop, zone or placed prefab.
    std::optional<Placement> place(const json& j, const std::string& listName, size_t i, bool zone,
                                   float defaultSide) {
        Placement p;
        std::string n = placeName(j);
        p.where = listName + "[" + std::to_string(i) + "]" + (n.empty() ? "" : " (" + n + ")");
        // Whatever is found from here on counts against this mark, and the placement is handed out
        // only when nothing was added, so the callers never store a half-checked one.
        const size_t m = r.mark();
        if (!r.object(j, p.where,
                      {"prefab", "zone", "name", "at", "side", "height", "turn", "set", "group",
                       "tag", "count", "every"}))
            return std::nullopt;
        p.at = r.num(j, "at", -1, p.where);
        p.side = r.num(j, "side", defaultSide, p.where);
        p.height = r.num(j, "height", 0, p.where);
        p.turn = r.num(j, "turn", 0, p.where);
        p.name = r.str(j, "name", "", p.where);
        p.group = r.str(j, "group", zone ? "Zones" : "Props", p.where);
        if (auto it = j.find("set"); it != j.end()) {
            if (!it->is_object())
                r.fail(p.where, "\"set\" should be an object of field values");
            else
                p.set = *it;
        }
        if (zone) {
            p.tag = r.str(j, "zone", "", p.where);
            const auto& table = zonePrefabs();
            auto it = std::find_if(table.begin(), table.end(),
                                   [&](const auto& e) { return e.first == p.tag; });
            if (r.okSince(m) && it == table.end()) {
                std::string known;
                for (const auto& e : table)
                    known += (known.empty() ? "" : ", ") + e.first;
                r.fail(p.where, "unknown zone tag \"" + p.tag + "\" (known: " + known + ")");
                return std::nullopt;
            }
            // An earlier fault skips the check above and may let an unknown tag through, so the
            // end is tested again before the row is read. A "prefab" in the entry overrides the
            // table's.
            p.prefab = r.str(j, "prefab", it == table.end() ? "" : it->second, p.where);
        } else {
            p.prefab = r.str(j, "prefab", "", p.where);
            p.tag = r.str(j, "tag", "", p.where);
            // The cast cuts fractions, 2.9 becoming 2, and cannot overflow, as num keeps to a
            // million either way.
            p.count = int(r.num(j, "count", 1, p.where));
            p.every = r.num(j, "every", 10, p.where);
            if (j.contains("zone")) r.fail(p.where, "zones go in \"stops\" or \"zones\"");
            if (r.okSince(m) && (p.count < 1 || p.count > 200 || p.every <= 0))
                r.fail(p.where, "\"count\" is 1 to 200 and \"every\" more than 0 m");
            // Copies lie "every" metres apart from "at" on, so 5 copies from 100 m, 10 m apart,
            // end at 140 m. With the step above 0 the ones between lie before that, so checking
            // the two ends covers them.
            if (r.okSince(m) && p.count > 1)
                checkAt(p.at + p.every * float(p.count - 1), p.where + " (its last copy)");
        }
        if (r.okSince(m)) checkAt(p.at, p.where);
        // Comes last, so the disk is asked only about an entry that is otherwise in order.
        if (r.okSince(m) && !prefabExists(p.prefab))
            r.fail(p.where, "unknown prefab \"" + p.prefab + "\"");
        if (!r.okSince(m)) return std::nullopt;
        return p;
    }

    void placements(const json& doc) {
        const size_t m = r.mark();
        const json* stops = r.list(doc, "stops", "stops");
        if (r.okSince(m) && (!stops || stops->empty()))
            r.fail("stops", "a level needs its stops, the last one its final stop");
        if (stops && !stops->empty()) {
            for (size_t i = 0; i < stops->size(); ++i) {
                if (auto p = place((*stops)[i], "stops", i, true, spec.road.stopSide)) {
                    // Measured from the last stop kept: after one at 100 m the next may lie at 115
                    // m or beyond. A stop that place refused is not in the list, so its follower
                    // is compared with the one before both.
                    if (!spec.stops.empty() && p->at < spec.stops.back().at + 15)
                        r.fail(
                            p->where,
                            "lies before or too near the stop before it (stops go in route order)");
                    else if (p->at < spec.startAt + 15)
                        r.fail(p->where, "lies before or too near the start");
                    // Kept even when too near, so the next stop is measured from this one.
                    spec.stops.push_back(*p);
                }
            }
            // Asked only when the stops had no fault. After a refused one the last entry of
            // spec.stops need not be the file's last, and the index in the message would be off.
            if (r.okSince(m) && !spec.stops.empty() && spec.stops.back().tag != "Drop")
                r.fail("stops[" + std::to_string(spec.stops.size() - 1) + "]",
                       "the last stop should be the final stop (zone \"Drop\")");
        }
        if (const json* zones = r.list(doc, "zones", "zones")) {
            for (size_t i = 0; i < zones->size(); ++i) {
                // Zones pass the same checks as stops one by one, but may come in any order and at
                // any distance from each other.
                if (auto p = place((*zones)[i], "zones", i, true, spec.road.lane))
                    spec.zones.push_back(*p);
            }
        }
        if (const json* places = r.list(doc, "place", "place")) {
            for (size_t i = 0; i < places->size(); ++i) {
                if (auto p = place((*places)[i], "place", i, false, spec.road.lane))
                    spec.places.push_back(*p);
            }
        }
    }

    void start(const json& doc) {
        auto it = doc.find("start");
        if (it == doc.end()) {
            r.fail("start", "the start pose is missing (\"start\": {\"at\": metres})");
            return;
        }
        if (!r.object(*it, "start", {"at", "side"})) return;
        const size_t m = r.mark();
        spec.startAt = r.num(*it, "at", -1, "start");
        spec.startSide = r.num(*it, "side", spec.road.lane, "start");
        if (r.okSince(m)) checkAt(spec.startAt, "start");
    }

    void scenery(const json& doc) {
        const json* rules = r.list(doc, "scenery", "scenery");
        if (!rules) return;
        static const std::set<std::string> kinds = {
            "houses",     "blocks",     "trees",    "lamps",  "fences", "cars",  "hills", "water",
            "warehouses", "containers", "chimneys", "hedges", "fields", "rocks", "pines"};
        for (size_t i = 0; i < rules->size(); ++i) {
            const json& j = (*rules)[i];
            SceneryRule s;
            s.where = "scenery[" + std::to_string(i) + "]";
            const size_t m = r.mark();
            if (!r.object(j, s.where,
                          {"kind", "from", "to", "every", "offset", "side", "jitter", "scale",
                           "height", "width", "seed", "colors", "roofs"}))
                continue;
            s.kind = r.str(j, "kind", "", s.where);
            if (r.okSince(m) && !kinds.count(s.kind)) {
                std::string known;
                for (const auto& k : kinds)
                    known += (known.empty() ? "" : ", ") + k;
                r.fail(s.where, "unknown kind \"" + s.kind + "\" (known: " + known + ")");
                continue;
            }
            s.where += " (" + s.kind + ")";
            s.from = r.num(j, "from", 0, s.where);
            s.to = r.num(j, "to", spec.route.length(), s.where);
            s.every = r.num(j, "every", 20, s.where);
            s.offset = r.num(j, "offset", 12, s.where);
            std::string side = r.str(j, "side", "both", s.where);
            // 0 means both sides. A wrong word gives 0 as well, along with the fault below.
            s.sides = side == "left" ? -1 : side == "right" ? 1 : 0;
            if (side != "left" && side != "right" && side != "both")
                r.fail(s.where, "\"side\" is \"left\", \"right\" or \"both\"");
            s.jitter = r.num(j, "jitter", 0, s.where);
            s.scale = r.num(j, "scale", 1, s.where);
            s.height = r.num(j, "height", 0, s.where);
            s.width = r.num(j, "width", 30, s.where);
            // Goes by way of long because turning a negative float straight into an unsigned is
            // undefined. The default is the rule's number counted from 1, so two rules without a
            // seed, otherwise alike, get different ones.
            s.seed = unsigned(long(r.num(j, "seed", float(i + 1), s.where)));
            if (const json* cs = r.list(j, "colors", s.where)) {
                // A bad colour goes in as the fallback beside its fault, so the list keeps its
                // length and order.
                for (const json& c : *cs)
                    s.colors.push_back(r.color(c, Vec4(1), s.where + ".colors"));
            }
            if (const json* cs = r.list(j, "roofs", s.where)) {
                for (const json& c : *cs)
                    s.roofs.push_back(r.color(c, Vec4(1), s.where + ".roofs"));
            }
            if (r.okSince(m) && s.every < 1) r.fail(s.where, "\"every\" should be 1 m or more");
            if (r.okSince(m) && s.from < 0)
                r.fail(s.where, "\"from\" " + std::to_string(int(s.from)) +
                                    " m lies before the route's start");
            // Half a metre of slack lets a file give the length in round metres: 1200 passes on a
            // route of 1199.6 m.
            if (r.okSince(m) && s.to > spec.route.length() + 0.5f)
                r.fail(s.where, "\"to\" " + std::to_string(int(s.to)) +
                                    " m lies beyond the route's end (" +
                                    std::to_string(int(spec.route.length())) + " m)");
            spec.scenery.push_back(s);
        }
    }

    // The two keys the drive's grading reads: a speed limit and minutes per leg (one per stop).
    void grading(const json& doc) {
        size_t m = r.mark();
        spec.speedLimit = r.num(doc, "speedLimit", 0, "speedLimit");
        // A missing limit stays 0 and is no fault; only one written in the file has to be in
        // range, so a written 0 is refused.
        if (r.okSince(m) && doc.contains("speedLimit") &&
            (spec.speedLimit < 10 || spec.speedLimit > 130))
            r.fail("speedLimit", "should be from 10 to 130 km/h");
        size_t t = r.mark();
        const json* table = r.list(doc, "timetable", "timetable");
        if (!table || !r.okSince(t)) return;
        for (size_t i = 0; i < table->size(); ++i) {
            const json& minutes = (*table)[i];
            if (!minutes.is_number() || minutes.get<double>() <= 0)
                r.fail("timetable[" + std::to_string(i) + "]", "should be minutes above 0");
            else
                spec.timetable.push_back(minutes.get<float>());
        }
        // Skipped after a bad entry, which is left out of the list and would make the count one
        // short.
        if (r.okSince(t) && spec.timetable.size() != spec.stops.size())
            r.fail("timetable", "has " + std::to_string(spec.timetable.size()) +
                                    " legs; the route has " + std::to_string(spec.stops.size()) +
                                    " (one per stop)");
    }

    // The shot arrives with its own defaults and only the keys given replace them. The checks at
    // the end test the result, so one shot may report several faults.
    void shot(const json& j, const std::string& w, IntroShot& out) {
        if (!r.object(j, w,
                      {"start", "duration", "kind", "focus", "from", "to", "height", "distance",
                       "lookAhead", "ease"}))
            return;
        out.start = r.num(j, "start", out.start, w);
        out.duration = r.num(j, "duration", out.duration, w);
        out.kind = r.str(j, "kind", out.kind, w);
        out.focus = r.str(j, "focus", out.focus, w);
        out.from = r.num(j, "from", out.from, w);
        out.to = r.num(j, "to", out.to, w);
        out.height = r.num(j, "height", out.height, w);
        out.distance = r.num(j, "distance", out.distance, w);
        out.lookAhead = r.num(j, "lookAhead", out.lookAhead, w);
        out.ease = r.str(j, "ease", out.ease, w);
        static const std::set<std::string> kinds = {"flyover", "orbit", "track"};
        static const std::set<std::string> foci = {"start", "stop", "bus"};
        if (!kinds.count(out.kind)) r.fail(w, "\"kind\" is flyover, orbit or track");
        if (!foci.count(out.focus)) r.fail(w, "\"focus\" is start, stop or bus");
        if (out.duration <= 0) r.fail(w, "\"duration\" should be more than 0 s");
    }

    // The level's opening: an intro (its shots and captions) or, without one, the hand-over.
    void opening(const json& doc) {
        std::string weather = r.str(doc, "weather", spec.weather, "weather");
        if (weather != "dry" && weather != "storm")
            r.fail("weather", "\"weather\" is \"dry\" or \"storm\"");
        else
            spec.weather = weather;
        auto it = doc.find("intro");
        if (it == doc.end()) return;
        const std::string w = "intro";
        if (!r.object(
                *it, w,
                {"length", "ends", "showInstruction", "passengers", "arrive", "shots", "captions"}))
            return;
        IntroSpec& in = spec.intro.emplace();
        // The length has no default of its own: left out, it reads as 0 and is refused.
        in.length = r.num(*it, "length", 0, w);
        if (in.length <= 0 || in.length > 120) r.fail(w, "\"length\" should be 1 to 120 s");
        in.ends = r.str(*it, "ends", in.ends, w);
        if (in.ends != "cutscene" && in.ends != "skip")
            r.fail(w, "\"ends\" is \"cutscene\" or \"skip\"");
        in.showInstruction = r.flag(*it, "showInstruction", false, w);
        // Cut to a whole number before the range is tested, so 5.9 counts as 5 and passes.
        in.passengers = int(r.num(*it, "passengers", float(in.passengers), w));
        if (in.passengers < 0 || in.passengers > 5) r.fail(w, "\"passengers\" is 0 to 5");
        if (auto a = it->find("arrive"); a != it->end()) {
            const std::string aw = w + ".arrive";
            if (r.object(*a, aw, {"start", "duration", "distance"})) {
                in.arriveStart = r.num(*a, "start", in.arriveStart, aw);
                in.arriveDuration = r.num(*a, "duration", in.arriveDuration, aw);
                in.arriveDistance = r.num(*a, "distance", in.arriveDistance, aw);
            }
        }
        if (const json* shots = r.list(*it, "shots", w)) {
            for (size_t i = 0; i < shots->size(); ++i) {
                IntroShot one;
                // A faulty shot is still appended, so in.shots keeps the file's numbering, while a
                // caption whose object is faulty is skipped.
                shot((*shots)[i], w + ".shots[" + std::to_string(i) + "]", one);
                in.shots.push_back(one);
            }
        }
        if (const json* captions = r.list(*it, "captions", w)) {
            for (size_t i = 0; i < captions->size(); ++i) {
                const json& c = (*captions)[i];
                const std::string cw = w + ".captions[" + std::to_string(i) + "]";
                if (!r.object(c, cw, {"start", "duration", "text"})) continue;
                IntroCaption one;
                one.start = r.num(c, "start", 0, cw);
                one.duration = r.num(c, "duration", one.duration, cw);
                one.text = r.str(c, "text", "", cw);
                in.captions.push_back(one);
            }
        }
    }

    // The word the level's letters spell, the panel that shows it and how many letters the
    // bus takes before the last one.
    void letters(const json& doc) {
        auto it = doc.find("letters");
        if (it == doc.end()) return;
        const std::string w = "letters";
        if (!r.object(*it, w, {"word", "panel", "take"})) return;
        LettersSpec& l = spec.letters.emplace();
        l.word = r.str(*it, "word", "", w);
        l.panel = r.str(*it, "panel", "WordPanel", w);
        // By default each letter but the last is taken, so a word of four gives 3. The size
        // becomes a float before 1 is taken off; with an empty word that gives -1, where the
        // unsigned size would wrap round to a huge number.
        l.take = int(r.num(*it, "take", float(l.word.size()) - 1, w));
        // Emptiness needs its own test, since all_of is true for a text without letters.
        if (l.word.empty() ||
            !std::all_of(l.word.begin(), l.word.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            r.fail(w, "\"word\" is the letters A to Z the pick-ups spell");
        if (!SceneBuilder::isPlainAssetName(l.panel) || l.panel.find('.') != std::string::npos)
            r.fail(w, "\"panel\" names a panel of Pickups/WordPanels");
        if (l.take < 0 || l.take > 200) r.fail(w, "\"take\" is 0 to 200");
    }
};

}  // namespace

namespace {

// Everything of a level file that its meshes are not built from; any other key (and any key
// added later) counts towards the mesh key.
const std::set<std::string>& keysOutsideTheMeshes() {
    // If a key listed here did shape a mesh, two levels with different meshes could get the same
    // geometry key, so a key belongs here only when no mesh depends on its value.
    static const std::set<std::string> keys = {"title",   "instruction", "intro",      "weather",
                                               "letters", "place",       "speedLimit", "timetable"};
    return keys;
}

// Copies the document without those keys and hashes its text. The json type keeps an object's keys
// sorted, so their order in the file does not matter; a new title leaves the key alone, while a
// new road width changes the text hashed. std::hash promises equal results only within one run of
// the program, so the key is not one to store.
size_t geometryKeyOf(const json& doc) {
    json kept = json::object();
    for (const auto& item : doc.items()) {
        if (!keysOutsideTheMeshes().count(item.key())) kept[item.key()] = item.value();
    }
    return std::hash<std::string>{}(kept.dump());
}

}  // namespace

// Wipes what the spec held and fills it in place. An empty list means the spec is complete;
// otherwise it holds what was read beside the faults.
std::vector<std::string> checkLevel(const json& doc, const std::string& label,
                                    const std::filesystem::path& prefabsDir, LevelSpec& spec) {
    std::vector<std::string> errors;
    spec = LevelSpec{};
    spec.file = label;
    Parser p{Reader(label, errors), spec, prefabsDir};
    // An unknown key at the top ends the check at once, so that fault is reported alone and the
    // others show only when it is gone.
    if (!p.r.object(doc, "the file",
                    {"title", "instruction", "look", "road", "route", "start", "stops", "zones",
                     "place", "scenery", "intro", "weather", "letters", "speedLimit", "timetable",
                     "traffic", "map"}))
        return errors;
    spec.title = p.r.str(doc, "title", "", "title");
    spec.instruction = p.r.str(doc, "instruction", "", "instruction");
    if (auto it = doc.find("look"); it != doc.end()) p.look(*it);
    if (auto it = doc.find("road"); it != doc.end()) p.road(*it);
    bool route = false;
    if (auto it = doc.find("route"); it != doc.end())
        route = p.route(*it);
    else
        p.r.fail("route", "the route is missing");
    // What lies along the route can only be placed on one.
    if (route) {
        p.start(doc);
        p.placements(doc);
        p.scenery(doc);
        if (auto it = doc.find("traffic"); it != doc.end()) {
            // This parser reports through its result and not through the reader, so its error
            // joins the list as it comes, without fail's test for repeats.
            auto traffic = parseTrafficRule(*it, spec.route.length(), label);
            if (traffic)
                spec.traffic = std::move(*traffic);
            else
                errors.push_back(traffic.error());
        }
        p.grading(doc);
    }
    // The map, the opening and the letters need no route, so their faults are reported even when
    // the route was refused.
    if (auto it = doc.find("map"); it != doc.end()) {
        if (auto read = parseMapFeatures(*it, label, spec.map); !read)
            errors.push_back(read.error());
    }
    p.opening(doc);
    p.letters(doc);
    spec.geometryKey = geometryKeyOf(doc);
    return errors;
}

// Joins the faults into one text, a line for each, so a caller with room for a single error still
// gets them all.
Result<LevelSpec> parseLevel(const json& doc, const std::string& label,
                             const std::filesystem::path& prefabsDir) {
    LevelSpec spec;
    auto errors = checkLevel(doc, label, prefabsDir, spec);
    if (errors.empty()) return spec;
    std::string all;
    for (const auto& e : errors)
        all += (all.empty() ? "" : "\n") + e;
    return Error{all};
}

// Runs the same checks and drops the spec, for a caller who wants the faults one by one. A failed
// read gives a list with that single error.
std::vector<std::string> checkLevelFile(const std::filesystem::path& file,
                                        const std::filesystem::path& prefabsDir) {
    json doc;
    if (auto read = SceneBuilder::readJson(file, doc); !read) return {read.error()};
    LevelSpec spec;
    return checkLevel(doc, file.string(), prefabsDir, spec);
}

// The file's path serves as the label, so it leads the reader's fault lines and ends up in
// spec.file.
Result<LevelSpec> readLevelFile(const std::filesystem::path& file,
                                const std::filesystem::path& prefabsDir) {
    json doc;
    if (auto read = SceneBuilder::readJson(file, doc); !read) return read.failure();
    return parseLevel(doc, file.string(), prefabsDir);
}

}  // namespace bw::levels
