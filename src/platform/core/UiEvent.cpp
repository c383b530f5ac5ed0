/*
 * Reads bindings, which name a target object and an operation to call on it, and carries them out.
 * Reading checks the class, the operation and the argument at once, but leaves the target path to
 * a fix-up, since that object may not be built yet. Invoking relies on those checks and looks up
 * the target and its component afresh each time.
 */
#include "platform/core/UiEvent.h"

#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace bw {

namespace {

// Operations every object offers to bindings.
Status checkObjectOperation(const std::string& op, bool hasArg, const nlohmann::json& arg) {
    if (op == "SetActive") {
        if (!hasArg || !arg.is_boolean())
            return Error{"Object.SetActive needs \"arg\": true or false"};
        return {};
    }
    if (op == "Destroy") return {};
    return Error{"unknown operation Object." + op + " (Object offers SetActive and Destroy)"};
}

// Stores the variant alternative that belongs to the operation's kind, so a mismatch shows up at
// load and not at the click.
Status argFromJson(const nlohmann::json& j, ArgKind kind, OpArg& out) {
    switch (kind) {
        case ArgKind::None:
            return Error{"this operation takes no \"arg\""};
        case ArgKind::Int: {
            long long v = 0;
            // Read as a wider integer with the limits of int, so 3000000000 is refused instead of
            // wrapping in the cast below.
            if (!wholeNumberIn(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                               v)) {
                return Error{expected("a whole number \"arg\" within 32 bits", j)};
            }
            out = int(v);
            return {};
        }
        case ArgKind::Float: {
            float f = 0;
            if (!floatNumber(j, f))
                return Error{expected("a number within float range as \"arg\"", j)};
            out = f;
            return {};
        }
        case ArgKind::Bool:
            if (!j.is_boolean()) return Error{expected("true or false as \"arg\"", j)};
            out = j.get<bool>();
            return {};
        case ArgKind::String:
            if (!j.is_string()) return Error{expected("a text \"arg\"", j)};
            out = j.get<std::string>();
            return {};
    }
    return Error{"bad argument"};
}

}  // namespace

Status FieldCodec<Binding>::read(Binding& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("target") || !j.contains("call") ||
        !j["target"].is_string() || !j["call"].is_string()) {
        return Error{expected("a binding {\"target\": path, \"call\": \"Class.Operation\"}", j)};
    }
    std::string call = j["call"].get<std::string>();
    size_t dot = call.find('.');
    // "Door.Open" gives class Door and operation Open; the split is at the first dot.
    if (dot == std::string::npos)
        return Error{"\"call\" must be \"Class.Operation\", found \"" + call + "\""};
    out.className = call.substr(0, dot);
    out.operation = call.substr(dot + 1);
    out.hasArg = j.contains("arg");
    const nlohmann::json arg = out.hasArg ? j["arg"] : nlohmann::json();
    if (out.className == "Object") {
        if (auto checked = checkObjectOperation(out.operation, out.hasArg, arg); !checked)
            return checked;
        // Destroy may come with an "arg" that it does not use; only a boolean is kept.
        if (out.hasArg && arg.is_boolean()) out.arg = arg.get<bool>();
    } else {
        const ClassInfo* info = ctx.world ? ctx.world->registry().find(out.className) : nullptr;
        if (!info) return Error{"unknown class \"" + out.className + "\" in \"call\""};
        out.op = info->operation(out.operation);
        if (!out.op)
            return Error{"class " + out.className + " has no operation \"" + out.operation + "\""};
        if (out.hasArg) {
            if (auto read = argFromJson(arg, out.op->arg, out.arg); !read) return read;
        }
    }
    std::string path = j["target"].get<std::string>();
    std::string cls = out.className;
    // Captures out by reference, so the binding has to stay at the same address until the fix-ups
    // have run. The path and class name are copied, as the locals are gone by then.
    ctx.defer([&out, path, cls](LoadContext& c) -> Status {
        Object* o = c.resolve(path);
        if (!o) return Error{"binding target: no object at path '" + path + "'"};
        if (cls != "Object" && !o->getComponent(cls)) {
            return Error{"binding target '" + path + "' has no " + cls};
        }
        out.target = ObjectRef(o);
        return {};
    });
    return {};
}

// Returns false when the target is gone or lacks the component, true once an operation was handed
// on. Object operations use only the argument from the file and ignore dynamicArg.
bool Binding::invoke(const OpArg* dynamicArg) const {
    Object* o = target.get();
    if (!o) return false;
    if (className == "Object") {
        if (operation == "SetActive")
            o->setActive(std::get_if<bool>(&arg) ? std::get<bool>(arg) : false);
        if (operation == "Destroy") o->world().destroy(o);
        return true;
    }
    Component* c = o->getComponent(className);
    if (!c || !op) return false;
    // An argument in the file wins over the event's: with "arg": 3, an event bringing 7 still
    // passes 3. The event's value is converted to the operation's kind first.
    if (hasArg || !dynamicArg) {
        op->call(*c, arg);
    } else {
        op->call(*c, coerceArg(*dynamicArg, op->arg));
    }
    return true;
}

}  // namespace bw
