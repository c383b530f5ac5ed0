/*
 * Turns a property name and a list of floats into a change on an object, and reads some of them
 * back. The fixed names go straight to the transform or the active switch. Any other name is split
 * into a component class and a field, and the values reach that field as JSON through the
 * registry's field reader, so a new component field needs no code here.
 */
#include "platform/anim/PropertyAccess.h"

#include <nlohmann/json.hpp>

#include "platform/core/LoadContext.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"

namespace bw {

namespace {

// Missing numbers become 0 and extra ones are ignored, so a scale given as just 2 ends up as (2,
// 0, 0).
Vec3 vec3(const std::vector<float>& v) {
    return Vec3(v.size() > 0 ? v[0] : 0, v.size() > 1 ? v[1] : 0, v.size() > 2 ? v[2] : 0);
}

}  // namespace

Status setProperty(Object& o, const std::string& property, const std::vector<float>& v) {
    Transform& t = o.transform();
    if (property == "position") {
        t.setLocalPosition(vec3(v));
    } else if (property == "worldPosition") {
        t.setPosition(vec3(v));
    } else if (property == "rotation") {
        t.setLocalEulerAngles(vec3(v));
    } else if (property == "scale") {
        t.setLocalScale(vec3(v));
    } else if (property == "active") {
        // An empty list counts as off.
        o.setActive(!v.empty() && v[0] >= 0.5f);
    } else {
        size_t dot = property.find('.');
        if (dot == std::string::npos) return Error{"unknown property \"" + property + "\""};
        std::string cls = property.substr(0, dot), fieldName = property.substr(dot + 1);
        Component* c = o.getComponent(cls);
        if (!c) return Error{"no " + cls + " on '" + o.path() + "'"};
        const FieldInfo* f = c->classInfo() ? c->classInfo()->field(fieldName) : nullptr;
        if (!f) return Error{cls + " has no field \"" + fieldName + "\""};
        // A single value is passed as a plain number, not as an array of one, so a scalar field
        // such as Image.fillAmount can read it.
        nlohmann::json value = v.size() == 1 ? nlohmann::json(v[0]) : nlohmann::json(v);
        LoadContext ctx;
        if (auto read = f->read(*c, value, ctx); !read)
            return Error{property + ": " + read.error()};
    }
    return {};
}

bool getProperty(const Object& o, const std::string& property, std::vector<float>& out) {
    const Transform& t = o.transform();
    auto put = [&](const Vec3& p) { out = {p.x, p.y, p.z}; };
    if (property == "position") {
        put(t.localPosition());
    } else if (property == "worldPosition") {
        put(t.position());
    } else if (property == "rotation") {
        put(t.localEulerAngles());
    } else if (property == "scale") {
        put(t.localScale());
    } else if (property == "active") {
        out = {o.activeSelf() ? 1.0f : 0.0f};
    } else {
        // out is left untouched here.
        return false;
    }
    return true;
}

}  // namespace bw
