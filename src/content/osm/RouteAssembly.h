#pragma once
// A bus route of a map extract as one line: its relation found by ref, name or id, its ways
// joined end to end whatever order and direction the relation lists them in (a roundabout
// driven round in its own direction from where the route enters it to where it leaves), and
// its stops in order. Faults name the route, the way and the node.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Result.h"
#include "platform/osm/OsmData.h"

namespace bw::osm {

struct ExtractIndex {
    explicit ExtractIndex(const Extract& e);
    const Extract& extract;
    std::unordered_map<int64_t, const Node*> nodes;
    std::unordered_map<int64_t, const Way*> ways;
    const Node* node(int64_t id) const;
    const Way* way(int64_t id) const;
};

// "way w12 (Mill Street)", "node n5 (Church Road)".
std::string wayName(const Way& w);
std::string nodeName(const Node& n);

// The bus route (type=route, route=bus or trolleybus) whose ref, name or id is selector.
Result<const Relation*> findBusRoute(const Extract& e, const std::string& selector);
std::string routeName(const Relation& r);  // its name, else "route <ref>"

struct RouteStep {
    int64_t node = 0;
    int64_t way = 0;  // the way the route reaches this node along (the first: the one it leaves on)
};

struct RouteStop {
    const Node* node = nullptr;
    std::string name;  // its name, else its ref, else "stop <n>"
};

struct AssembledRoute {
    const Relation* relation = nullptr;
    std::vector<RouteStep> steps;  // every node the route passes, in order
    std::vector<int64_t> ways;     // the route's ways
    std::vector<RouteStop> stops;  // in the relation's order
};

Result<AssembledRoute> assembleRoute(const ExtractIndex& index, const Relation& route);

}  // namespace bw::osm

namespace bw::osm {
// Whether the route (in its final direction) keeps to its one-way streets.
Status checkOneWays(const ExtractIndex& index, const AssembledRoute& route);
}  // namespace bw::osm
