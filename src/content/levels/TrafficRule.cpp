/*
 * Turns a level's traffic JSON into a TrafficRule, or into an Error that carries the level's label
 * and says what is wrong. Unknown keys are refused first, then the numbers go through a
 * TrafficReader that remembers the first fault, and last the two lists are checked item by item.
 * An absent key leaves its default, so an empty object gives a rule without cars or pedestrians.
 */
#include "content/levels/TrafficRule.h"

#include <algorithm>
#include <cmath>

namespace bw::levels {

using nlohmann::json;

const std::vector<std::string>& trafficKinds() {
    static const std::vector<std::string> kinds = {"hatchback", "saloon", "van", "taxi"};
    return kinds;
}

namespace {

struct TrafficReader {
    const json& j;
    std::string fault;

    // Once a fault is set, later calls return the fallback without looking, so the first fault is
    // the one reported and the caller need test it only once, after the last number. The range
    // test is negated as a whole so that NaN fails it too.
    float num(const char* key, float fallback, float lo, float hi) {
        auto it = j.find(key);
        if (it == j.end() || !fault.empty()) return fallback;
        if (!it->is_number() || !(it->get<double>() >= lo && it->get<double>() <= hi)) {
            fault = std::string("\"") + key + "\" should be a number from " +
                    std::to_string(int(lo)) + " to " + std::to_string(int(hi));
            return fallback;
        }
        return it->get<float>();
    }
};

}  // namespace

Result<TrafficRule> parseTrafficRule(const json& j, float routeLength, const std::string& label) {
    auto fail = [&](const std::string& what) { return Error{label + ": traffic: " + what}; };
    if (!j.is_object()) return fail("should be an object");
    static const char* keys[] = {"cars",  "pedestrians", "kinds", "crossings",
                                 "spawn", "turns",       "speed", "seed"};
    for (const auto& item : j.items()) {
        if (std::none_of(std::begin(keys), std::end(keys),
                         [&](const char* k) { return item.key() == k; }))
            return fail("unknown key \"" + item.key() + "\"");
    }
    TrafficRule out;
    TrafficReader r{j, {}};
    out.cars = r.num("cars", 0, 0, 200);
    out.pedestrians = r.num("pedestrians", 0, 0, 400);
    out.spawn = r.num("spawn", out.spawn, 60, 1000);
    out.turns = r.num("turns", out.turns, 0, 1);
    out.speed = r.num("speed", out.speed, 3, 25);
    // The seed passes through a float, which holds whole numbers up to the limit of 1000000
    // exactly; a fraction is cut off, so 2.7 gives 2.
    out.seed = unsigned(r.num("seed", 1, 0, 1e6f));
    if (!r.fault.empty()) return fail(r.fault);
    if (auto it = j.find("kinds"); it != j.end()) {
        if (!it->is_array()) return fail("\"kinds\" should be a list");
        for (const json& k : *it) {
            const auto& known = trafficKinds();
            if (!k.is_string() || std::find(known.begin(), known.end(), k) == known.end()) {
                std::string list;
                for (const auto& name : known)
                    list += (list.empty() ? "" : ", ") + name;
                return fail("unknown car kind " + k.dump() + " (known: " + list + ")");
            }
            out.kinds.push_back(k.get<std::string>());
        }
    }
    if (auto it = j.find("crossings"); it != j.end()) {
        if (!it->is_array())
            return fail("\"crossings\" should be a list of metres along the route");
        for (const json& c : *it) {
            if (!c.is_number() || c.get<double>() < 0 || c.get<double>() > routeLength)
                return fail("crossing at " + c.dump() + " lies off the route (0 to " +
                            std::to_string(int(routeLength)) + " m)");
            out.crossings.push_back(c.get<float>());
        }
        // Crossings may be listed in any order: [300, 120] comes out as 120, 300, and duplicates
        // stay.
        std::sort(out.crossings.begin(), out.crossings.end());
    }
    return out;
}

}  // namespace bw::levels
