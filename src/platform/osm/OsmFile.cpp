/*
 * Reads a map file into an Extract and writes one back, using libosmium for the formats. On
 * reading, osmium::apply hands each object to Collect, which copies it into plain structs. Writing
 * goes the other way, building all objects in one memory buffer before the output is opened.
 * Library exceptions are caught in both directions and returned as an Error naming the file.
 */
#include "platform/osm/OsmFile.h"

#include <exception>

#include <osmium/builder/attr.hpp>
#include <osmium/handler.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/io/any_output.hpp>
#include <osmium/memory/buffer.hpp>
#include <osmium/visitor.hpp>

namespace bw::osm {

// The first match wins if a key is repeated. The result refers into tags, so it is valid only
// while they live unchanged. A tag with an empty value looks the same as a missing one.
const std::string& tagOf(const Tags& tags, const std::string& key) {
    // Static so that the reference returned for a missing key outlives the call.
    static const std::string none;
    for (const auto& [k, v] : tags)
        if (k == key) return v;
    return none;
}

namespace {

// Copies the strings, because the list points into a reader buffer that does not outlive the read.
Tags tagsOf(const osmium::TagList& list) {
    Tags tags;
    for (const osmium::Tag& t : list)
        tags.emplace_back(t.key(), t.value());
    return tags;
}

// Holds a reference, so the Extract must outlive the handler. Objects are appended as they arrive,
// which preserves file order.
struct Collect : osmium::handler::Handler {
    Extract& out;
    explicit Collect(Extract& e) : out(e) {}

    void node(const osmium::Node& n) {
        Node node;
        node.id = n.id();
        // lat() and lon() throw on an invalid location, which would end the whole read; such a
        // node is kept at 0, 0 instead.
        if (n.location().valid()) {
            node.lat = n.location().lat();
            node.lon = n.location().lon();
        }
        node.tags = tagsOf(n.tags());
        out.nodes.push_back(std::move(node));
    }
    void way(const osmium::Way& w) {
        Way way;
        way.id = w.id();
        // Only ids are kept, with no check that the extract contains those nodes.
        for (const osmium::NodeRef& r : w.nodes())
            way.nodes.push_back(r.ref());
        way.tags = tagsOf(w.tags());
        out.ways.push_back(std::move(way));
    }
    void relation(const osmium::Relation& r) {
        Relation rel;
        rel.id = r.id();
        for (const osmium::RelationMember& m : r.members()) {
            Member member;
            member.type = m.type() == osmium::item_type::way        ? 'w'
                          : m.type() == osmium::item_type::relation ? 'r'
                                                                    : 'n';
            member.ref = m.ref();
            member.role = m.role();
            rel.members.push_back(std::move(member));
        }
        rel.tags = tagsOf(r.tags());
        out.relations.push_back(std::move(rel));
    }
};

}  // namespace

Result<Extract> readExtract(const std::filesystem::path& file) {
    std::error_code ec;
    // The error_code overload does not throw; a directory or a path that cannot be examined gets
    // this same message.
    if (!std::filesystem::is_regular_file(file, ec)) return Error{file.string() + ": no such file"};
    Extract extract;
    try {
        osmium::io::Reader reader{file.string(), osmium::osm_entity_bits::node |
                                                     osmium::osm_entity_bits::way |
                                                     osmium::osm_entity_bits::relation};
        Collect collect(extract);
        osmium::apply(reader, collect);
        // Closing inside the try lets a late read error surface as an exception, whereas the
        // destructor would swallow it.
        reader.close();
    } catch (const std::exception& e) {
        return Error{file.string() + ": not a map extract we can read (" + e.what() + ")"};
    }
    return extract;
}

Status writeExtract(const std::filesystem::path& file, const Extract& extract) {
    using namespace osmium::builder::attr;
    try {
        osmium::memory::Buffer buffer{1 << 16, osmium::memory::Buffer::auto_grow::yes};
        // The pairs point into the extract's own strings, which must stay unchanged until the
        // builder has copied them.
        auto tagList = [](const Tags& tags) {
            std::vector<std::pair<const char*, const char*>> list;
            for (const auto& [k, v] : tags)
                list.emplace_back(k.c_str(), v.c_str());
            return list;
        };
        for (const Node& n : extract.nodes) {
            // Location takes longitude first, the reverse of the field order in Node.
            osmium::builder::add_node(buffer, _id(n.id), _version(1),
                                      _location(osmium::Location{n.lon, n.lat}),
                                      _tags(tagList(n.tags)));
        }
        for (const Way& w : extract.ways) {
            std::vector<osmium::NodeRef> refs(w.nodes.begin(), w.nodes.end());
            osmium::builder::add_way(buffer, _id(w.id), _version(1), _nodes(refs),
                                     _tags(tagList(w.tags)));
        }
        for (const Relation& r : extract.relations) {
            std::vector<member_type> members;
            for (const Member& m : r.members) {
                auto type = m.type == 'w'   ? osmium::item_type::way
                            : m.type == 'r' ? osmium::item_type::relation
                                            : osmium::item_type::node;
                members.emplace_back(type, m.ref, m.role.c_str());
            }
            osmium::builder::add_relation(buffer, _id(r.id), _version(1), _members(members),
                                          _tags(tagList(r.tags)));
        }
        osmium::io::Header header;
        header.set("generator", "busway");
        // The format follows from the file name's suffix. Opening only now means that a failure
        // while building leaves an existing file untouched.
        osmium::io::Writer writer{file.string(), header, osmium::io::overwrite::allow};
        writer(std::move(buffer));
        // Flushes the output and reports write errors by throwing, so success is returned only
        // after it.
        writer.close();
    } catch (const std::exception& e) {
        return Error{file.string() + ": could not write the extract (" + e.what() + ")"};
    }
    return {};
}

}  // namespace bw::osm
