#pragma once
// A map extract as plain data: the nodes (a place and its tags), ways (an ordered list of
// node ids and tags) and relations (members and tags) of an OpenStreetMap file, in the order
// the file lists them. Nothing here knows about levels; the game makes a level of it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bw::osm {

using Tags = std::vector<std::pair<std::string, std::string>>;

// The value of key, or "" when the object has no such tag.
const std::string& tagOf(const Tags& tags, const std::string& key);

struct Node {
    int64_t id = 0;
    double lat = 0, lon = 0;  // degrees
    Tags tags;
};

struct Way {
    int64_t id = 0;
    std::vector<int64_t> nodes;
    Tags tags;
};

struct Member {
    char type = 'n';  // 'n' node, 'w' way, 'r' relation
    int64_t ref = 0;
    std::string role;
};

struct Relation {
    int64_t id = 0;
    std::vector<Member> members;
    Tags tags;
};

struct Extract {
    std::vector<Node> nodes;
    std::vector<Way> ways;
    std::vector<Relation> relations;
};

}  // namespace bw::osm
