/*
 * Turns scene and prefab JSON into detached object trees, all or nothing: a load that met an error
 * hands back only the messages. File text passes a size and a nesting check, then is parsed; a
 * reader walks the nodes recursively, making objects and components, and a prefab node re-enters
 * the same walk with the prefab's own document. Problems gather in the shared LoadContext instead
 * of stopping the walk, so one load can report several. References between objects wait as fix-ups
 * until the tree is whole, and the check for required links has to follow them.
 */
#include "platform/core/SceneBuilder.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/JsonText.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"

namespace bw {

using nlohmann::json;

namespace {

// Lines kept in a joined error; errors beyond them are only counted.
constexpr size_t kMaxReported = 8;
// Prefabs inside prefabs, counted from the scene: ours go three deep. A chain this long is
// a file that names itself by another way round, or a hand-made bomb of prefabs.
constexpr size_t kMaxPrefabDepth = 16;
// Prefab instances in one build: a few prefabs that each hold a hundred of the next make
// billions of objects while staying within the depth.
constexpr size_t kMaxPrefabInstances = 10000;

// Turns a zero-based byte offset into "line:column", both counted from 1: in "ab", newline, "cd",
// offset 4 (the d) gives "2:2". Columns count bytes, so a multi-byte UTF-8 character takes
// several. An offset past the end gives the position of the end.
std::string lineColumn(const std::string& text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return std::to_string(line) + ":" + std::to_string(col);
}

// The text of a string member, or "" when it is absent or of another kind (the caller reports).
std::string stringMember(const json& node, const char* key) {
    auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Ten errors give the first eight, one per line, and then "(and 2 more)".
std::string joinErrors(const std::vector<std::string>& errors) {
    std::string out;
    for (size_t i = 0; i < errors.size() && i < kMaxReported; ++i) {
        if (i) out += "\n";
        out += errors[i];
    }
    if (errors.size() > kMaxReported) {
        out += "\n(and " + std::to_string(errors.size() - kMaxReported) + " more)";
    }
    return out;
}

}  // namespace

namespace detail {

// Walks the nodes of one load. The prefab chain, the instance count and the list of link holders
// run across the whole walk, so a new load needs a new reader. A bad property or field is noted
// and reading goes on; the half-right tree this leaves is dropped by the caller, which must look
// at ctx_.errors and not just at the returned pointer.
class NodeReader {
  public:
    NodeReader(World& world, LoadContext& ctx) : world_(world), ctx_(ctx) {}

    // Builds one node (and its subtree); nullptr when the node itself cannot be made.
    std::shared_ptr<Object> readNode(const json& node, const std::string& parentPath) {
        if (!node.is_object()) {
            ctx_.errors.push_back(ctx_.file + ": " + (parentPath.empty() ? "<root>" : parentPath) +
                                  ": expected an object node, found " + describeJson(node));
            return nullptr;
        }
        // Comes before the name check because a prefab node may leave "name" out.
        if (node.contains("prefab")) return readPrefabNode(node, parentPath);
        std::string name = stringMember(node, "name");
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        if (name.empty())
            path = parentPath.empty() ? "<unnamed object>" : parentPath + "/<unnamed object>";
        auto here = [&](const std::string& what) {
            ctx_.errors.push_back(ctx_.file + ": " + path + ": " + what);
        };
        if (!node.contains("name") || !node["name"].is_string() || name.empty()) {
            here("every object needs a non-empty \"name\"");
            return nullptr;
        }
        auto obj = std::make_shared<Object>(world_, name);
        // json keeps object keys sorted, so properties are applied in alphabetical order, whatever
        // their order in the file.
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            if (key == "name" || key == "children" || key == "components") continue;
            // An unknown key ends up here as an error too, so a misspelt property fails the load
            // instead of being ignored.
            if (auto read = readObjectProperty(*obj, key, it.value()); !read) here(read.error());
        }
        if (node.contains("components")) readComponents(*obj, node["components"], path);
        if (node.contains("children")) readChildren(*obj, node["children"], path);
        return obj;
    }

    void readChildren(Object& obj, const json& children, const std::string& path) {
        if (!children.is_array()) {
            ctx_.errors.push_back(ctx_.file + ": " + path + ": \"children\" must be a list");
            return;
        }
        for (const auto& c : children) {
            // A child that could not be made is skipped, its error already noted, and its siblings
            // are still read.
            if (auto child = readNode(c, path)) World::adoptDetached(obj, child);
        }
    }

  private:
    // name/tag/active/transform.
    Status readObjectProperty(Object& obj, const std::string& key, const json& v) {
        if (key == "tag") {
            if (!v.is_string()) return Error{"tag: " + expected("a string", v)};
            obj.setTag(v.get<std::string>());
        } else if (key == "active") {
            if (!v.is_boolean()) return Error{"active: " + expected("true or false", v)};
            // Written straight to the member: the tree is still detached, and lifecycle calls wait
            // until the world attaches it.
            obj.activeSelf_ = v.get<bool>();
        } else if (key == "position" || key == "scale") {
            Vec3 p{0, 0, 0};
            // Read into a local first, so a value that fails to read leaves the transform as it
            // was.
            if (auto read = FieldCodec<Vec3>::read(p, v, ctx_); !read)
                return Error{key + ": " + read.error()};
            key == "position" ? obj.transform().setLocalPosition(p)
                              : obj.transform().setLocalScale(p);
        } else if (key == "rotation") {
            Quat q{1, 0, 0, 0};
            if (auto read = FieldCodec<Quat>::read(q, v, ctx_); !read)
                return Error{key + ": " + read.error()};
            obj.transform().setLocalRotation(q);
        } else {
            return Error{"unknown object property \"" + key + "\""};
        }
        return {};
    }

    void readComponents(Object& obj, const json& list, const std::string& path) {
        if (!list.is_array()) {
            ctx_.errors.push_back(ctx_.file + ": " + path + ": \"components\" must be a list");
            return;
        }
        for (const auto& c : list)
            readComponent(obj, c, path);
    }

    void readComponent(Object& obj, const json& c, const std::string& path) {
        auto here = [&](const std::string& what) {
            ctx_.errors.push_back(ctx_.file + ": " + path + ": " + what);
        };
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            here("a component needs a \"type\" naming its class");
            return;
        }
        std::string type = c["type"].get<std::string>();
        const ClassInfo* info = world_.registry().find(type);
        if (!info) {
            here("unknown component class \"" + type + "\"");
            return;
        }
        auto comp = info->create();
        // classInfo_ has to be set before the fields are read, since setField looks them up
        // through it.
        comp->classInfo_ = info;
        comp->owner_ = &obj;
        // The object takes the component before its fields are read; a bad field therefore leaves
        // it in place, and the noted error fails the load.
        obj.components_.push_back(comp);
        if (std::any_of(info->fields.begin(), info->fields.end(),
                        [](const FieldInfo& f) { return bool(f.linked); }))
            linkHolders_.push_back({comp.get(), path});
        // "type" is used up already and "enabled" belongs to every component; the remaining keys
        // must be fields of the class.
        for (auto it = c.begin(); it != c.end(); ++it) {
            if (it.key() == "type") continue;
            if (it.key() == "enabled") {
                if (!it.value().is_boolean()) {
                    here(type + ".enabled: " + expected("true or false", it.value()));
                } else {
                    comp->enabled_ = it.value().get<bool>();
                }
                continue;
            }
            setField(*comp, obj, path, it.key(), it.value());
        }
    }

  public:
    // After the fix-ups: every link of a class that says the scene sets it (ClassBuilder::link)
    // is set, or the file does not load. Prefab instances are checked with their overrides.
    void checkLinks(const std::string& file) {
        // The raw component pointers are still good here because both callers skip this check
        // after any error, when part of the tree may have been dropped.
        for (const auto& [comp, path] : linkHolders_) {
            for (const FieldInfo& f : comp->classInfo()->fields) {
                if (f.linked && !f.linked(*comp))
                    ctx_.errors.push_back(file + ": " + path + ": " + comp->classInfo()->name +
                                          "." + f.name +
                                          ": not set (a link the scene must give: an object path)");
            }
        }
    }

    // Sets one field from JSON, for a component's own entry and for a prefab override alike. An
    // override is thus a second read of the same field, made after the prefab's value.
    void setField(Component& comp, Object& obj, const std::string& path, const std::string& field,
                  const json& value) {
        const ClassInfo* info = comp.classInfo();
        // The context must describe this field before the read: codecs receive it and ctx_.error
        // reports through it. Each call overwrites what the previous field left there.
        ctx_.objectPath = path;
        ctx_.field = info->name + "." + field;
        ctx_.holder = &obj;
        ctx_.component = &comp;
        ctx_.valuePath.clear();
        const FieldInfo* f = info->field(field);
        if (!f) {
            ctx_.error("unknown field");
            return;
        }
        if (auto read = f->read(comp, value, ctx_); !read) ctx_.error(read.error());
    }

  private:
    // Makes an instance by reading the prefab's document as an ordinary node, then applying this
    // node's changes in a fixed order: name, properties, "set", added components, added children.
    // Only a failure to make the root returns nullptr; a bad override is just noted.
    std::shared_ptr<Object> readPrefabNode(const json& node, const std::string& parentPath) {
        std::string prefab = stringMember(node, "prefab");
        // An instance without a name goes by its prefab's name in error paths.
        std::string name = node.contains("name") ? stringMember(node, "name") : prefab;
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        auto here = [&](const std::string& what) {
            ctx_.errors.push_back(ctx_.file + ": " + path + ": " + what);
        };
        // Checked before the name becomes part of a path. A "prefab" that is not a string has
        // turned into "" above and is refused here as well.
        if (!SceneBuilder::isPlainAssetName(prefab)) {
            here("\"prefab\" must name a file of assets/prefabs, found " +
                 describeJson(node["prefab"]));
            return nullptr;
        }
        if (node.contains("name") && name.empty()) {
            here("\"name\" must be a non-empty string, found " + describeJson(node["name"]));
            return nullptr;
        }
        // Only prefabs still being read are in the chain, so two instances side by side are fine,
        // while a > b > a is refused at the second a.
        if (std::find(prefabChain_.begin(), prefabChain_.end(), prefab) != prefabChain_.end()) {
            here("prefab \"" + prefab + "\" contains itself (" + chainThrough(prefab) + ")");
            return nullptr;
        }
        // With 16 prefabs open, the seventeenth is refused.
        if (prefabChain_.size() >= kMaxPrefabDepth) {
            here("prefabs nested deeper than " + std::to_string(kMaxPrefabDepth) + " (" +
                 chainThrough(prefab) + ")");
            return nullptr;
        }
        // The counter is never lowered, so it covers the whole load and not just one branch. Only
        // the first instance over the limit is reported; later ones fail quietly, as the load is
        // already lost and thousands of equal messages would help nobody.
        if (++prefabInstances_ > kMaxPrefabInstances) {
            if (prefabInstances_ == kMaxPrefabInstances + 1)
                here("more than " + std::to_string(kMaxPrefabInstances) +
                     " prefab instances in one load (" + chainThrough(prefab) + ")");
            return nullptr;
        }
        json doc;
        auto file = world_.assetsDir() / "prefabs" / (prefab + ".json");
        if (auto read = SceneBuilder::readJson(file, doc); !read) {
            here("prefab \"" + prefab + "\": " + read.error());
            return nullptr;
        }
        // The prefab's own file is named in errors inside it.
        std::string outerFile = ctx_.file;
        ctx_.file = file.string();
        prefabChain_.push_back(prefab);
        // Holders from this index on were added while reading this prefab, nested ones included.
        const size_t firstHolder = linkHolders_.size();
        // The document's root may itself be a prefab node. It is read with the instance's parent
        // path, so error paths inside it carry the root name from the prefab's file.
        auto obj = readNode(doc, parentPath);
        // Popped before the instance's own children are read: a child added to an instance of "a"
        // may be another "a" without counting as a cycle.
        prefabChain_.pop_back();
        // The prefab's objects were read under its own root's name: name them by the instance.
        const std::string docName = stringMember(doc, "name");
        const std::string readAs = parentPath.empty() ? docName : parentPath + "/" + docName;
        // With parent "Room", a prefab root "Lamp" and an instance named "Left", the holder path
        // "Room/Lamp/Bulb" becomes "Room/Left/Bulb". checkLinks reports these paths later, when
        // several instances of one prefab could not be told apart by the root's name.
        for (size_t i = firstHolder; i < linkHolders_.size(); ++i) {
            std::string& held = linkHolders_[i].second;
            if (held.starts_with(readAs)) held = path + held.substr(readAs.size());
        }
        // Everything below comes from the instance node, so its errors name the outer file again.
        ctx_.file = outerFile;
        if (!obj) return nullptr;
        if (node.contains("name")) obj->setName(name);
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            if (key == "prefab" || key == "name" || key == "set" || key == "children" ||
                key == "components")
                continue;
            if (auto read = readObjectProperty(*obj, key, it.value()); !read) here(read.error());
        }
        // Runs before the instance's own components and children are added, so "set" reaches only
        // what the prefab brought. Values for an added component belong in its own entry.
        if (node.contains("set")) applyOverrides(*obj, node["set"], path);
        // Components added to this instance come after the prefab's own.
        if (node.contains("components")) readComponents(*obj, node["components"], path);
        if (node.contains("children")) readChildren(*obj, node["children"], path);
        return obj;
    }

    // The prefabs being read, outermost first, then the one about to be: "a > b > a".
    std::string chainThrough(const std::string& next) const {
        std::string out;
        for (const auto& p : prefabChain_)
            out += p + " > ";
        return out + next;
    }

    // "Class.field" on the root, or "Child/Path:Class.field" below it.
    void applyOverrides(Object& root, const json& set, const std::string& path) {
        // Each key is handled alone: a bad one is noted and the next still applied.
        // "Arm/Hand:Grip.force" splits at the first colon into the child path "Arm/Hand" and
        // "Grip.force", which splits at its first dot into class Grip and field force.
        if (!set.is_object()) {
            ctx_.errors.push_back(ctx_.file + ": " + path + ": \"set\" must be an object");
            return;
        }
        for (auto it = set.begin(); it != set.end(); ++it) {
            const std::string& key = it.key();
            size_t colon = key.find(':');
            std::string childPath = colon == std::string::npos ? "" : key.substr(0, colon);
            std::string target = colon == std::string::npos ? key : key.substr(colon + 1);
            size_t dot = target.find('.');
            Object* obj = root.find(childPath);
            std::string objPath = childPath.empty() ? path : path + "/" + childPath;
            if (!obj) {
                ctx_.errors.push_back(ctx_.file + ": " + objPath + ": set \"" + key +
                                      "\": no such child in the prefab");
                continue;
            }
            if (dot == std::string::npos) {
                ctx_.errors.push_back(ctx_.file + ": " + objPath + ": set \"" + key +
                                      "\": expected \"Class.field\"");
                continue;
            }
            std::string cls = target.substr(0, dot);
            Component* comp = obj->getComponent(cls);
            if (!comp) {
                ctx_.errors.push_back(ctx_.file + ": " + objPath + ": set \"" + key + "\": no " +
                                      cls + " on that object");
                continue;
            }
            setField(*comp, *obj, objPath, target.substr(dot + 1), it.value());
        }
    }

    World& world_;
    // Shared with the caller, which reads the errors and runs the fix-ups after the walk.
    LoadContext& ctx_;
    // Components whose class has at least one required link, with the object path to report. The
    // pointers do not own; the objects' component lists do.
    std::vector<std::pair<Component*, std::string>> linkHolders_;
    // Names of the prefabs open right now, outermost first; pushed and popped around each nested
    // read.
    std::vector<std::string> prefabChain_;
    size_t prefabInstances_ = 0;
};

}  // namespace detail

using detail::NodeReader;

// The leading-dot test also refuses ".."; a name such as "a..b" passes, since without a separator
// it is one plain file name. The length limit counts bytes.
bool SceneBuilder::isPlainAssetName(const std::string& name) {
    // Names are joined to a folder of assets/: no separators, no "..", nothing hidden.
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return true;
}

// Each failure comes back as an Error that starts with the file's name; out is assigned only when
// the whole text parsed.
Status SceneBuilder::readJson(const std::filesystem::path& file, json& out) {
    // Far beyond any scene of ours; a damaged disk or a wrong path could hand us anything.
    constexpr std::uintmax_t kMaxBytes = 64u << 20;
    std::error_code ec;
    // Tested apart because on some systems a folder opens as a stream and fails only when read,
    // which would show up as a puzzling parse error.
    if (std::filesystem::is_directory(file, ec))
        return Error{file.string() + ": is a folder, not a file"};
    // A failed size query is passed over on purpose: a missing file is then reported by the open
    // below.
    if (auto size = std::filesystem::file_size(file, ec); !ec && size > kMaxBytes)
        return Error{file.string() + ": larger than 64 MiB (" + std::to_string(size) + " bytes)"};
    // Binary mode keeps line ends as they are on disk, so byte offsets in the text match the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{file.string() + ": cannot open the file"};
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    // Works on the raw text, so a document nested too deep is refused before a tree is built from
    // it.
    if (auto depth = checkJsonDepth(text); !depth)
        return Error{file.string() + ": " + depth.error()};
    try {
        out = json::parse(text);
    } catch (const json::parse_error& e) {
        std::string msg = e.what();
        // Cuts the library's "[json.exception.parse_error.101] " prefix. The search text has a
        // space, so it does not match the "parse_error" inside that prefix.
        if (auto p = msg.find("parse error"); p != std::string::npos) msg = msg.substr(p);
        // The library counts bytes from 1 and lineColumn from 0, hence the minus one; 0 stays 0 so
        // the unsigned value cannot wrap.
        return Error{file.string() + ":" + lineColumn(text, e.byte == 0 ? 0 : e.byte - 1) + ": " +
                     msg};
    } catch (const json::exception& e) {
        // Numbers out of range ("number overflow parsing '1e400'") are not parse errors.
        std::string msg = e.what();
        // Drops the bracketed id that opens the library's messages, up to and including "] ".
        if (auto p = msg.find("] "); p != std::string::npos) msg.erase(0, p + 2);
        const size_t at = outOfRangeNumberOffset(text, msg);
        // With a known place this reads "file:3:7: message", without one "file: message".
        return Error{file.string() + ":" +
                     (at == std::string::npos ? "" : lineColumn(text, at) + ":") + " " + msg};
    }
    return {};
}

// Checks only the outer shape, which build relies on when it walks "objects"; the nodes themselves
// are checked there.
Status SceneBuilder::parse(const std::filesystem::path& file, SceneData& out) {
    out.file = file.string();
    if (auto read = readJson(file, out.doc); !read) return read;
    if (!out.doc.is_object() || !out.doc.contains("objects") || !out.doc["objects"].is_array()) {
        return Error{out.file + ": a scene file is an object with an \"objects\" list"};
    }
    return {};
}

// Expects data that parse accepted. data.scene is set only on success; on an error the scene made
// here is destroyed with its objects.
Status SceneBuilder::build(World& world, SceneData& data) {
    auto scene = std::make_unique<Scene>(data.name, data.buildIndex);
    LoadContext ctx;
    ctx.world = &world;
    ctx.file = data.file;
    NodeReader reader(world, ctx);
    try {
        for (const auto& node : data.doc["objects"]) {
            if (auto obj = reader.readNode(node, "")) {
                obj->rootScene_ = scene.get();
                scene->roots_.push_back(obj);
                ctx.roots.push_back(obj.get());
            }
        }
    } catch (const json::exception& e) {
        // Every field is kind-checked before it is read; this only keeps a slip from ending
        // the program on a damaged file.
        ctx.errors.push_back(ctx.file + ": " + e.what());
    }
    // Waits for every root, since a reference may name an object that stands later in the file.
    if (ctx.errors.empty()) ctx.runFixups();
    // Links get their values in the fix-ups, so checking sooner would report good ones as unset.
    if (ctx.errors.empty()) reader.checkLinks(data.file);
    if (!ctx.errors.empty()) return Error{joinErrors(ctx.errors)};
    data.scene = std::move(scene);
    return {};
}

// Goes through the same path as a prefab node inside a scene, so the name, cycle, depth and count
// checks hold here too.
Result<std::shared_ptr<Object>> SceneBuilder::buildPrefab(World& world,
                                                          const std::string& prefabName,
                                                          const json* instanceNode) {
    LoadContext ctx;
    ctx.world = &world;
    ctx.file = (world.assetsDir() / "prefabs" / (prefabName + ".json")).string();
    NodeReader reader(world, ctx);
    // A copy, because the "prefab" key is written into it; a "prefab" the caller's node already
    // had is replaced by prefabName.
    json node = instanceNode ? *instanceNode : json::object();
    node["prefab"] = prefabName;
    std::shared_ptr<Object> obj;
    try {
        obj = reader.readNode(node, "");
    } catch (const json::exception& e) {
        ctx.errors.push_back(ctx.file + ": " + e.what());
        obj = nullptr;
    }
    // The instance is the only root, so fix-ups have just this tree to resolve paths in.
    if (obj) ctx.roots.push_back(obj.get());
    if (ctx.errors.empty() && obj) ctx.runFixups();
    if (ctx.errors.empty() && obj) reader.checkLinks(ctx.file);
    if (!ctx.errors.empty() || !obj)
        return Error{ctx.errors.empty() ? ctx.file + ": prefab not built" : joinErrors(ctx.errors)};
    return obj;
}

}  // namespace bw
