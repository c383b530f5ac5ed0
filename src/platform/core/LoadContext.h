#pragma once
// What reading a scene or prefab file needs while it sets fields: where it is (for error
// texts), how to find objects by path, and the references to resolve once every object of
// the file exists.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Result.h"

namespace bw {

class Object;
class World;

struct LoadContext {
    World* world = nullptr;
    std::string file;            // for error texts
    std::string objectPath;      // the object whose component is being read
    std::string field;           // "Class.field"
    Object* holder = nullptr;    // the object that carries the component being read
    std::vector<Object*> roots;  // roots of the file being read
    std::vector<std::string> errors;
    // Where inside the field the value being read sits ("/1/target": item 1's target), and
    // whose field it is; together they name the slot a deferred reference will write.
    const void* component = nullptr;
    std::string valuePath;

    struct Fixup {
        std::string where;  // file: object path: field
        Object* holder;
        std::function<Status(LoadContext&)> resolve;
        const void* component;
        std::string slot;  // Class.field + valuePath
    };
    std::vector<Fixup> fixups;

    std::string where() const;  // "file: object path: Class.field"
    void error(const std::string& what) { errors.push_back(where() + ": " + what); }
    // Queues a reference to resolve after the whole file is built. It replaces one queued
    // for the same slot (a prefab instance's "set" reading a field the prefab set).
    void defer(std::function<Status(LoadContext&)> resolve);
    // A list or map being read anew frees what it held: the references queued into it go
    // with it, so none writes into freed memory when the fix-ups run.
    void dropFixupsInside();
    void runFixups();  // a reference that does not resolve adds to errors

    // Reads one part of a value (a list item, a record field, a map key) under valuePath.
    struct Within {
        Within(LoadContext& c, const std::string& part) : ctx(c), size(c.valuePath.size()) {
            c.valuePath += "/" + part;
        }
        ~Within() { ctx.valuePath.resize(size); }
        Within(const Within&) = delete;
        Within& operator=(const Within&) = delete;
        LoadContext& ctx;
        size_t size;
    };

    // A path such as "Canvas/Bar" starts at a root of this file, then at a root of any
    // loaded scene or of the kept-alive objects; "./Child" and "../Sibling" start at the
    // holder. "" and "." are the holder itself.
    Object* resolve(const std::string& path) const;
};

// Original-to-copy object map used when instantiating a copy.
struct CloneMap {
    std::unordered_map<const Object*, Object*> objects;
    Object* map(Object* original) const {
        auto it = objects.find(original);
        return it == objects.end() ? original : it->second;
    }
};

}  // namespace bw
