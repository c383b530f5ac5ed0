/*
 * Finds a bus route's relation by what the user typed and joins its ways into one list of nodes.
 * assembleRoute checks the members and gathers the stops, then hands the ways to a Chain, which
 * starts with the first way listed, grows at its end, is turned round, grows at the other end and
 * is turned back. checkOneWays is a separate call, because it depends on the direction the route
 * is finally driven in. Results point into the Extract, which must outlive them and keep its
 * vectors unchanged.
 */
#include "content/osm/RouteAssembly.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace bw::osm {

// The maps hold the addresses of elements in the extract's own vectors, so adding to or reordering
// those vectors would leave the pointers dangling. If an id occurs twice, the later element wins.
ExtractIndex::ExtractIndex(const Extract& e) : extract(e) {
    for (const Node& n : e.nodes)
        nodes[n.id] = &n;
    for (const Way& w : e.ways)
        ways[w.id] = &w;
}

const Node* ExtractIndex::node(int64_t id) const {
    auto it = nodes.find(id);
    return it == nodes.end() ? nullptr : it->second;
}

const Way* ExtractIndex::way(int64_t id) const {
    auto it = ways.find(id);
    return it == ways.end() ? nullptr : it->second;
}

std::string wayName(const Way& w) {
    const std::string& name = tagOf(w.tags, "name");
    return "way w" + std::to_string(w.id) + (name.empty() ? "" : " (" + name + ")");
}

std::string nodeName(const Node& n) {
    const std::string& name = tagOf(n.tags, "name");
    return "node n" + std::to_string(n.id) + (name.empty() ? "" : " (" + name + ")");
}

namespace {

std::string lower(std::string s) {
    // The cast matters: tolower is undefined for negative values, which bytes of UTF-8 names are
    // where char is signed.
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isBusRoute(const Relation& r) {
    const std::string& kind = tagOf(r.tags, "route");
    return tagOf(r.tags, "type") == "route" && (kind == "bus" || kind == "trolleybus");
}

std::string describe(const Relation& r) {
    const std::string& ref = tagOf(r.tags, "ref");
    const std::string& name = tagOf(r.tags, "name");
    std::string text = ref.empty() ? "" : ref + " ";
    if (!name.empty()) text += "\"" + name + "\" ";
    return text + "(r" + std::to_string(r.id) + ")";
}

// A ring repeats its first node at the end, so the smallest one, a triangle, has four entries.
// Callers that walk the ring drop the repeat.
bool closed(const Way& w) {
    return w.nodes.size() > 3 && w.nodes.front() == w.nodes.back();
}

// The joining of the route's ways: a chain of nodes grown at its end from the ways not yet
// used, each the earliest in the relation that meets it.
class Chain {
  public:
    // used_ runs parallel to ways_, by position and not by id, so a way the relation lists twice
    // can be driven twice.
    explicit Chain(std::vector<const Way*> ways) : ways_(std::move(ways)), used_(ways_.size()) {}

    std::vector<RouteStep> steps;

    // Puts way i down as the first piece, which also settles the direction of the whole route. Say
    // the way is 5 6 7 and another is 5 4 3: only node 5 meets another way, so the steps become 7
    // 6 5 and grow can go on with 4 3. When both ends meet others, or neither does, the way keeps
    // its own node order.
    void start(size_t i) {
        const Way& w = *ways_[i];
        used_[i] = true;
        std::vector<int64_t> nodes = w.nodes;
        // The repeated closing node would otherwise appear as two steps at the same place.
        if (closed(w)) nodes.pop_back();
        // Leave from the end that meets another way, when only one of them does.
        if (!closed(w) && meetsOther(w.nodes.front(), i) && !meetsOther(w.nodes.back(), i))
            std::reverse(nodes.begin(), nodes.end());
        for (int64_t n : nodes)
            steps.push_back({n, w.id});
    }

    // Grows the chain at its end as far as the ways go; backwards: the chain is being grown
    // at its start (reversed), so a roundabout is driven against its own direction here.
    void grow(bool backwards) {
        // Each pass marks one more way as used or returns, so the loop ends after at most as many
        // joins as there are ways.
        while (true) {
            int64_t tail = steps.back().node;
            size_t next = ways_.size();
            // Scans from the front of the list each time, so where several unused ways meet the
            // tail, the relation's order decides between them.
            for (size_t i = 0; i < ways_.size() && next == ways_.size(); ++i)
                if (!used_[i] && touches(*ways_[i], tail)) next = i;
            if (next == ways_.size()) return;
            used_[next] = true;
            const Way& w = *ways_[next];
            if (!closed(w)) {
                std::vector<int64_t> nodes = w.nodes;
                // Turns the way so that it begins at the tail. That node is already the chain's
                // last step, which is why copying starts at k = 1.
                if (nodes.back() == tail) std::reverse(nodes.begin(), nodes.end());
                for (size_t k = 1; k < nodes.size(); ++k)
                    steps.push_back({nodes[k], w.id});
                continue;
            }
            roundabout(w, next, tail, backwards);
        }
    }

    // The positions returned fit the list the Chain was built from, so assembleRoute can look the
    // way up in its own vector.
    std::vector<size_t> unused() const {
        std::vector<size_t> out;
        for (size_t i = 0; i < used_.size(); ++i)
            if (!used_[i]) out.push_back(i);
        return out;
    }

  private:
    // Round a closed way from where the chain meets it to where the next way leaves it.
    void roundabout(const Way& w, size_t self, int64_t from, bool backwards) {
        std::vector<int64_t> ring(w.nodes.begin(), w.nodes.end() - 1);
        // The chain is turned round after growing backwards, so the ring is walked in reverse to
        // come out in its own order. For a ring 1 2 3 4 met at 3 with an exit at 1, this adds 2
        // and 1, and the final turn gives 1 2 3.
        if (backwards) std::reverse(ring.begin(), ring.end());
        // The find cannot fail, since grow only passes a ring that touches the tail.
        size_t start = size_t(std::find(ring.begin(), ring.end(), from) - ring.begin());
        // Both ends of every unused open way count as places to leave the ring. Other rings are
        // passed over, as they have no ends.
        std::set<int64_t> exits;
        for (size_t i = 0; i < ways_.size(); ++i) {
            if (used_[i] || i == self || closed(*ways_[i])) continue;
            exits.insert(ways_[i]->nodes.front());
            exits.insert(ways_[i]->nodes.back());
        }
        // Starts one past the entry, which is already a step, and wraps at the ring's end. For a
        // ring 1 2 3 4 entered at 3 with an exit at 1, it adds 4 and 1 and stops.
        for (size_t k = 1; k <= ring.size(); ++k) {
            int64_t n = ring[(start + k) % ring.size()];
            if (n == from) return;  // round and back: the route ends on it
            steps.push_back({n, w.id});
            if (exits.count(n)) return;
        }
    }

    // An open way joins only at its two ends, while a ring can be joined at any of its nodes.
    bool touches(const Way& w, int64_t node) const {
        if (closed(w)) return std::find(w.nodes.begin(), w.nodes.end(), node) != w.nodes.end();
        return w.nodes.front() == node || w.nodes.back() == node;
    }

    bool meetsOther(int64_t node, size_t self) const {
        for (size_t i = 0; i < ways_.size(); ++i)
            if (i != self && touches(*ways_[i], node)) return true;
        return false;
    }

    std::vector<const Way*> ways_;
    std::vector<bool> used_;
};

// Whether the route runs along w from node a to node b in the way's own direction.
bool forwardAlong(const Way& w, int64_t a, int64_t b) {
    // In a ring the last pair is the closing one, from the last distinct node to the first, so
    // crossing the seam also counts as forward.
    for (size_t i = 0; i + 1 < w.nodes.size(); ++i) {
        if (w.nodes[i] == a && w.nodes[i + 1] == b) return true;
    }
    return false;
}

// Gives 1 for travel in node order, -1 for travel against it and 0 for both ways. A roundabout
// counts as one-way only when it has no oneway tag, so an explicit "no" on it gives 0.
int oneWay(const Way& w) {
    const std::string& v = tagOf(w.tags, "oneway");
    if (v == "yes" || v == "true" || v == "1") return 1;
    if (v == "-1" || v == "reverse") return -1;
    if (v.empty() && tagOf(w.tags, "junction") == "roundabout") return 1;
    return 0;
}

}  // namespace

std::string routeName(const Relation& r) {
    const std::string& name = tagOf(r.tags, "name");
    if (!name.empty()) return name;
    const std::string& ref = tagOf(r.tags, "ref");
    return ref.empty() ? "route r" + std::to_string(r.id) : "route " + ref;
}

Result<const Relation*> findBusRoute(const Extract& e, const std::string& selector) {
    std::vector<const Relation*> routes, matches, byId;
    // Only the id comparison uses want, where a leading r is cut off: "r123" and "123" both find
    // relation 123. The ref and name are compared with the selector as typed, apart from case.
    std::string want = lower(selector);
    if (!want.empty() && want[0] == 'r' && want.size() > 1 &&
        std::all_of(want.begin() + 1, want.end(), [](char c) { return c >= '0' && c <= '9'; }))
        want = want.substr(1);
    for (const Relation& r : e.relations) {
        if (!isBusRoute(r)) continue;
        routes.push_back(&r);
        if (lower(tagOf(r.tags, "ref")) == lower(selector) ||
            lower(tagOf(r.tags, "name")) == lower(selector))
            matches.push_back(&r);
        else if (std::to_string(r.id) == want)
            byId.push_back(&r);
    }
    // A ref or name said as it is comes before an id ("R2" is route R2 before relation 2).
    if (matches.empty()) matches = byId;
    if (matches.size() == 1) return matches.front();
    auto list = [](const std::vector<const Relation*>& rs) {
        std::string text;
        for (const Relation* r : rs)
            text += (text.empty() ? "" : ", ") + describe(*r);
        return text;
    };
    // Several matches are an error that lists them rather than a silent pick, since the two
    // directions of a line often share one ref.
    if (matches.size() > 1)
        return Error{"route \"" + selector + "\": " + std::to_string(matches.size()) +
                     " bus routes match (" + list(matches) + "); name one by its id, r<id>"};
    if (routes.empty())
        return Error{"route \"" + selector +
                     "\": the extract has no bus routes (relations with type=route and "
                     "route=bus)"};
    return Error{"route \"" + selector +
                 "\": no bus route has that ref, name or id (the "
                 "extract's: " +
                 list(routes) + ")"};
}

// Checks every member before any joining, so the Chain can rely on ways with at least two nodes,
// all of them in the index. The first fault found ends the work with an Error that names the
// member.
Result<AssembledRoute> assembleRoute(const ExtractIndex& index, const Relation& route) {
    AssembledRoute out;
    out.relation = &route;
    const std::string label = describe(route);
    std::vector<const Way*> ways;
    std::vector<RouteStop> stops, platforms;
    for (size_t i = 0; i < route.members.size(); ++i) {
        const Member& m = route.members[i];
        // Tests only the start of the role, so longer forms such as stop_exit_only and
        // platform_entry_only count too.
        bool platform = m.role.rfind("platform", 0) == 0;
        bool stop = m.role.rfind("stop", 0) == 0;
        // Way members with a platform role are not driven along, nor do they become stops; only
        // node members do.
        if (m.type == 'w' && !platform) {
            const Way* w = index.way(m.ref);
            if (!w)
                return Error{"route " + label + ": way w" + std::to_string(m.ref) + " (member " +
                             std::to_string(i) +
                             ") is not in the extract; export an area that holds the whole "
                             "route"};
            for (int64_t n : w->nodes) {
                if (!index.node(n))
                    return Error{"route " + label + ": " + wayName(*w) + ": node n" +
                                 std::to_string(n) + " is not in the extract"};
            }
            if (w->nodes.size() < 2)
                return Error{"route " + label + ": " + wayName(*w) + " has fewer than two nodes"};
            ways.push_back(w);
            out.ways.push_back(w->id);
        } else if (m.type == 'n' && (stop || platform)) {
            const Node* n = index.node(m.ref);
            if (!n)
                return Error{"route " + label + ": stop node n" + std::to_string(m.ref) +
                             " (member " + std::to_string(i) + ", role " + m.role +
                             ") is not in the extract"};
            RouteStop s{n, tagOf(n->tags, "name")};
            if (s.name.empty()) s.name = tagOf(n->tags, "ref");
            (stop ? stops : platforms).push_back(s);
        }
    }
    if (ways.empty()) return Error{"route " + label + ": lists no ways to drive along"};
    // Stop positions (on the road) when the route has them, else its platforms.
    out.stops = stops.empty() ? platforms : stops;
    // Numbered after the choice between stops and platforms, by place in the chosen list: an
    // unnamed third stop becomes "stop 3".
    for (size_t i = 0; i < out.stops.size(); ++i)
        if (out.stops[i].name.empty()) out.stops[i].name = "stop " + std::to_string(i + 1);

    Chain chain(ways);
    chain.start(0);
    chain.grow(false);
    // grow only adds at the end, so the steps are turned round to extend the start and then turned
    // back to restore the direction of travel.
    std::reverse(chain.steps.begin(), chain.steps.end());
    chain.grow(true);
    std::reverse(chain.steps.begin(), chain.steps.end());
    // A way left over touched neither end of the finished chain. Only the first such way is named
    // in the error.
    if (auto left = chain.unused(); !left.empty()) {
        const Way& w = *ways[left.front()];
        return Error{"route " + label + ": its ways do not join up: " + wayName(w) +
                     " meets none of the others where the route would reach it (a gap in the "
                     "route, or a way missing from the extract)"};
    }
    out.steps = std::move(chain.steps);
    // The step's way: the one the route reaches the node along; the first node's is its
    // second's, the way it leaves on.
    if (out.steps.size() > 1) out.steps[0].way = out.steps[1].way;
    return out;
}

// Checks one-way streets once the direction of travel is known.
Status checkOneWays(const ExtractIndex& index, const AssembledRoute& route) {
    for (size_t i = 1; i < route.steps.size(); ++i) {
        const Way* w = index.way(route.steps[i].way);
        // A way the index does not hold counts as open in both directions.
        int dir = w ? oneWay(*w) : 0;
        if (dir == 0) continue;
        int64_t a = route.steps[i - 1].node, b = route.steps[i].node;
        bool along = forwardAlong(*w, a, b);
        // A street is fine when its allowed direction and the order of the two nodes on it agree;
        // with dir at -1 the nodes must not run in the way's order.
        if ((dir > 0) != along)
            return Error{"route " + describe(*route.relation) + ": " + wayName(*w) +
                         " is one-way and the route runs against it from node n" +
                         std::to_string(a) + " to node n" + std::to_string(b)};
    }
    return {};
}

}  // namespace bw::osm
