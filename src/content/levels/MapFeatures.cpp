/*
 * Turns the "map" object of a level file into checked lists of buildings, areas, trees and lamps.
 * parseMapFeatures passes one MapReader over the four lists; its methods share a fault list and
 * drop a faulty entry but go on to the next, so one run can report many mistakes. What is read
 * gathers in a local MapFeatures and reaches the caller only if no fault was recorded.
 */
#include "content/levels/MapFeatures.h"

#include <cmath>
#include <cstdio>

namespace bw::levels {

using nlohmann::json;

namespace {

// Far more than a town's few kilometres of route hold; a bigger list is damage.
constexpr size_t kMaxFeatures = 200000;
// Per outline. The fault texts spell out this limit and the one above as plain numbers, so change
// them together.
constexpr size_t kMaxCorners = 5000;

struct MapReader {
    std::string label;
    std::vector<std::string> faults;

    void fail(const std::string& where, const std::string& what) {
        faults.push_back(label + ": " + where + ": " + what);
    }

    // The bound also turns away infinities, and keeps values where a float still resolves about 6
    // cm (1/16 at 1e6).
    static bool number(const json& v) { return v.is_number() && std::abs(v.get<double>()) <= 1e6; }

    bool point(const json& e, Vec2& out) {
        if (!e.is_array() || e.size() != 2 || !number(e[0]) || !number(e[1])) return false;
        out = {e[0].get<float>(), e[1].get<float>()};
        return true;
    }

    // On failure out may already hold the corners before the bad one, so callers must drop the
    // whole item.
    bool outline(const json& item, const std::string& where, std::vector<Vec2>& out) {
        auto it = item.find("outline");
        if (it == item.end() || !it->is_array() || it->size() < 3 || it->size() > kMaxCorners) {
            fail(where, "\"outline\" should list 3 to 5000 corners [x, z]");
            return false;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            Vec2 p;
            if (!point((*it)[i], p)) {
                fail(where, "outline[" + std::to_string(i) + "] should be [x, z]");
                return false;
            }
            out.push_back(p);
        }
        return true;
    }

    // A missing key counts as success and leaves out at its default. "#ff8000" gives 255, 128, 0
    // and so 1, 0.502, 0 with alpha 1.
    bool color(const json& item, const char* key, Vec4& out, const std::string& where) {
        auto it = item.find(key);
        if (it == item.end()) return true;
        unsigned r = 0, g = 0, b = 0;
        if (it->is_string()) {
            std::string s = it->get<std::string>();
            // The length is tested because sscanf would ignore anything after the sixth digit.
            if (s.size() == 7 && s[0] == '#' &&
                std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3) {
                out = {float(r) / 255, float(g) / 255, float(b) / 255, 1};
                return true;
            }
        }
        fail(where, std::string("\"") + key + "\" should be a colour \"#rrggbb\"");
        return false;
    }

    // Unknown keys are faults, so a misspelt optional key such as "heigth" cannot quietly leave
    // the default in place. Stops at the first one found.
    bool keys(const json& item, const std::string& where, std::initializer_list<const char*> ok) {
        if (!item.is_object()) {
            fail(where, "should be an object");
            return false;
        }
        for (const auto& e : item.items()) {
            bool known = false;
            for (const char* k : ok)
                known = known || e.key() == k;
            if (!known) {
                fail(where, "unknown key \"" + e.key() + "\"");
                return false;
            }
        }
        return true;
    }

    // nullptr means either absent, which is fine, or malformed, which has been recorded; callers
    // stop in both cases.
    const json* list(const json& j, const char* key) {
        auto it = j.find(key);
        if (it == j.end()) return nullptr;
        if (!it->is_array() || it->size() > kMaxFeatures) {
            fail(std::string("map.") + key, "should be a list (of at most 200000)");
            return nullptr;
        }
        return &*it;
    }

    void buildings(const json& j, MapFeatures& out) {
        const json* l = list(j, "buildings");
        if (!l) return;
        for (size_t i = 0; i < l->size(); ++i) {
            const json& item = (*l)[i];
            std::string w = "map.buildings[" + std::to_string(i) + "]";
            MapBuilding b;
            // The checks short-circuit, so a building reports at most one fault, and its keys are
            // checked before its values.
            if (!keys(item, w, {"outline", "height", "color", "roof"}) ||
                !outline(item, w, b.outline))
                continue;
            if (auto h = item.find("height"); h != item.end()) {
                // number() must come first: get<float>() throws on a string.
                if (!number(*h) || h->get<float>() < 1 || h->get<float>() > 400) {
                    fail(w, "\"height\" should be 1 to 400 m");
                    continue;
                }
                b.height = h->get<float>();
            }
            if (!color(item, "color", b.color, w) || !color(item, "roof", b.roof, w)) continue;
            out.buildings.push_back(std::move(b));
        }
    }

    void areas(const json& j, MapFeatures& out) {
        const json* l = list(j, "areas");
        if (!l) return;
        for (size_t i = 0; i < l->size(); ++i) {
            const json& item = (*l)[i];
            std::string w = "map.areas[" + std::to_string(i) + "]";
            MapArea a;
            if (!keys(item, w, {"kind", "outline"}) || !outline(item, w, a.outline)) continue;
            auto k = item.find("kind");
            // A missing or non-text kind becomes "", which fails the test below and gets the same
            // message as a wrong word.
            a.kind = k != item.end() && k->is_string() ? k->get<std::string>() : "";
            if (a.kind != "park" && a.kind != "grass" && a.kind != "water") {
                fail(w, "\"kind\" is \"park\", \"grass\" or \"water\"");
                continue;
            }
            out.areas.push_back(std::move(a));
        }
    }

    void points(const json& j, const char* key, std::vector<Vec2>& out) {
        const json* l = list(j, key);
        if (!l) return;
        for (size_t i = 0; i < l->size(); ++i) {
            Vec2 p;
            if (point((*l)[i], p))
                out.push_back(p);
            else
                fail(std::string("map.") + key + "[" + std::to_string(i) + "]", "should be [x, z]");
        }
    }
};

}  // namespace

Status parseMapFeatures(const json& j, const std::string& label, MapFeatures& out) {
    MapReader r{label, {}};
    MapFeatures read;
    // With an unknown key at the top, or no object at all, the lists are not read and that is the
    // sole fault.
    if (r.keys(j, "map", {"buildings", "areas", "trees", "lamps"})) {
        r.buildings(j, read);
        r.areas(j, read);
        r.points(j, "trees", read.trees);
        r.points(j, "lamps", read.lamps);
    }
    // On failure out keeps what it held; the faults are joined one per line, with no newline at
    // the end.
    if (!r.faults.empty()) {
        std::string text;
        for (const auto& f : r.faults)
            text += (text.empty() ? "" : "\n") + f;
        return Error{text};
    }
    out = std::move(read);
    return {};
}

}  // namespace bw::levels
