#pragma once
// Reading scene values into fields, by field type. Every codec returns a Status: success, or
// a failure whose text says what was expected and what was found. Add a specialization (or give a
// record type a static reflect(RecordBuilder<R>&)) to make a new type settable from scenes.
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/LoadContext.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Result.h"

namespace bw {

std::string describeJson(const nlohmann::json& j);  // "a string", "the number 3", ...
// "expected WHAT, found ...": the text of a failure, for a codec to return as Error{...} or to
// put after a name of its own.
std::string expected(const char* what, const nlohmann::json& j);

// A JSON whole number that fits [lo, hi]; false (out untouched) for any other value.
bool wholeNumberIn(const nlohmann::json& j, long long lo, long long hi, long long& out);
// A JSON number as a float; false when it is not a number or lies outside float's range (a
// non-zero value that would read as 0, or one that would read as infinity).
bool floatNumber(const nlohmann::json& j, float& out);

template <class F, class Enable = void>
struct FieldCodec;  // no codec for this type: a compile error names it

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_integral_v<F> && !std::is_same_v<F, bool>>> {
    static Status read(F& out, const nlohmann::json& j, LoadContext&) {
        if (!j.is_number_integer()) return Error{expected("a whole number", j)};
        // A value the field cannot hold is refused rather than wrapped.
        constexpr long long lo = std::is_signed_v<F> ? (long long)std::numeric_limits<F>::min() : 0;
        constexpr long long hi = sizeof(F) >= sizeof(long long)
                                     ? std::numeric_limits<long long>::max()
                                     : (long long)std::numeric_limits<F>::max();
        long long v = 0;
        if (!wholeNumberIn(j, lo, hi, v)) {
            return Error{expected(
                ("a whole number from " + std::to_string(lo) + " to " + std::to_string(hi)).c_str(),
                j)};
        }
        out = F(v);
        return {};
    }
    static void remap(F&, const CloneMap&) {}
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static Status read(F& out, const nlohmann::json& j, LoadContext&) {
        if (!j.is_number()) return Error{expected("a number", j)};
        if constexpr (std::is_same_v<F, float>) {
            if (!floatNumber(j, out)) return Error{expected("a number within float range", j)};
        } else {
            out = j.get<F>();
        }
        return {};
    }
    static void remap(F&, const CloneMap&) {}
};

template <>
struct FieldCodec<bool> {
    static Status read(bool& out, const nlohmann::json& j, LoadContext&) {
        if (!j.is_boolean()) return Error{expected("true or false", j)};
        out = j.get<bool>();
        return {};
    }
    static void remap(bool&, const CloneMap&) {}
};

template <>
struct FieldCodec<std::string> {
    static Status read(std::string& out, const nlohmann::json& j, LoadContext&) {
        if (!j.is_string()) return Error{expected("a string", j)};
        out = j.get<std::string>();
        return {};
    }
    static void remap(std::string&, const CloneMap&) {}
};

// Enumerations are written as their whole-number value.
template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_enum_v<F>>> {
    static Status read(F& out, const nlohmann::json& j, LoadContext&) {
        long long v = 0;
        if (!wholeNumberIn(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                           v)) {
            return Error{expected("a whole number (enumeration value)", j)};
        }
        out = static_cast<F>(int(v));
        return {};
    }
    static void remap(F&, const CloneMap&) {}
};

[[nodiscard]] Status readFloats(const nlohmann::json& j, float* out, int n, const char* what);

template <>
struct FieldCodec<Vec2> {
    static Status read(Vec2& out, const nlohmann::json& j, LoadContext&) {
        return readFloats(j, &out.x, 2, "[x, y]");
    }
    static void remap(Vec2&, const CloneMap&) {}
};

template <>
struct FieldCodec<Vec3> {
    static Status read(Vec3& out, const nlohmann::json& j, LoadContext&) {
        return readFloats(j, &out.x, 3, "[x, y, z]");
    }
    static void remap(Vec3&, const CloneMap&) {}
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static Status read(Quat& out, const nlohmann::json& j, LoadContext&) {
        Vec3 e{0, 0, 0};
        if (auto read = readFloats(j, &e.x, 3, "Euler angles [x, y, z]"); !read) return read;
        out = quatFromEulerDegrees(e);
        return {};
    }
    static void remap(Quat&, const CloneMap&) {}
};

// Colours are "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] in 0..1.
template <>
struct FieldCodec<Color> {
    static Status read(Color& out, const nlohmann::json& j, LoadContext&);
    static void remap(Color&, const CloneMap&) {}
};

// Object references are paths (see LoadContext::resolve); null leaves the field empty.
template <>
struct FieldCodec<ObjectRef> {
    static Status read(ObjectRef& out, const nlohmann::json& j, LoadContext& ctx);
    static void remap(ObjectRef& ref, const CloneMap& map) {
        if (Object* o = ref.get()) ref = ObjectRef(map.map(o));
    }
};

// The registered class name of a component type, for error texts.
std::string componentTypeName(const std::type_info& type, const LoadContext& ctx);

// Component references are the path of the object that carries the component.
template <class T>
struct FieldCodec<Ref<T>> {
    static Status read(Ref<T>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) return {};
        if (!j.is_string()) return Error{expected("an object path", j)};
        std::string path = j.get<std::string>();
        ctx.defer([&out, path](LoadContext& c) -> Status {
            Object* o = c.resolve(path);
            if (!o) return Error{"no object at path '" + path + "'"};
            T* t = o->getComponent<T>();
            if (!t)
                return Error{"the object at '" + path + "' has no " +
                             componentTypeName(typeid(T), c)};
            out = Ref<T>(t);
            return {};
        });
        return {};
    }
    static void remap(Ref<T>& ref, const CloneMap& map) {
        T* t = ref.get();
        if (!t || !t->gameObject()) return;
        Object* copy = map.map(t->gameObject());
        if (copy != t->gameObject()) ref = Ref<T>(copy->getComponent<T>());
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static Status read(std::vector<E>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array()) return Error{expected("a list", j)};
        ctx.dropFixupsInside();
        out.clear();
        out.resize(j.size());  // sized once: deferred references point into stable elements
        for (size_t i = 0; i < j.size(); ++i) {
            E& item = out[i];
            LoadContext::Within part(ctx, std::to_string(i));
            if (auto read = FieldCodec<E>::read(item, j[i], ctx); !read)
                return Error{"item " + std::to_string(i) + ": " + read.error()};
        }
        return {};
    }
    static void remap(std::vector<E>& v, const CloneMap& map) {
        for (auto& e : v)
            FieldCodec<E>::remap(e, map);
    }
};

template <class V>
struct FieldCodec<std::map<std::string, V>> {
    static Status read(std::map<std::string, V>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_object()) return Error{expected("an object of keys and values", j)};
        ctx.dropFixupsInside();
        out.clear();
        for (auto it = j.begin(); it != j.end(); ++it) {
            LoadContext::Within part(ctx, it.key());
            if (auto read = FieldCodec<V>::read(out[it.key()], it.value(), ctx); !read)
                return Error{"key '" + it.key() + "': " + read.error()};
        }
        return {};
    }
    static void remap(std::map<std::string, V>& m, const CloneMap& map) {
        for (auto& [k, v] : m)
            FieldCodec<V>::remap(v, map);
    }
};

// Plain records nested in components (a list of remote keys, a level's settings...):
//   struct Stop { std::string name; int passengers = 0;
//                 static void reflect(RecordBuilder<Stop>& r) { r.field("name", &Stop::name); } };
template <class R>
class RecordBuilder {
  public:
    struct Field {
        std::string name;
        std::function<Status(R&, const nlohmann::json&, LoadContext&)> read;
        std::function<void(R&, const CloneMap&)> remap;
    };
    template <class F>
    RecordBuilder& field(const char* name, F R::*member) {
        fields.push_back(
            {name,
             [member](R& r, const nlohmann::json& j, LoadContext& ctx) {
                 return FieldCodec<F>::read(r.*member, j, ctx);
             },
             [member](R& r, const CloneMap& m) { FieldCodec<F>::remap(r.*member, m); }});
        return *this;
    }
    std::vector<Field> fields;
};

template <class R>
const std::vector<typename RecordBuilder<R>::Field>& recordFields() {
    static const auto fields = [] {
        RecordBuilder<R> b;
        R::reflect(b);
        return b.fields;
    }();
    return fields;
}

template <class R>
    struct FieldCodec < R,
    std::enable_if_t < std::is_class_v<R>&& requires(RecordBuilder<R>& b) {
    R::reflect(b);
} >> {static Status read(R & out, const nlohmann::json& j, LoadContext& ctx){
         if (!j.is_object()) return Error{expected("an object", j)};
const auto& fields = recordFields<R>();
for (auto it = j.begin(); it != j.end(); ++it) {
    auto f = std::find_if(fields.begin(), fields.end(),
                          [&](const auto& fd) { return fd.name == it.key(); });
    if (f == fields.end()) return Error{"unknown record field '" + it.key() + "'"};
    LoadContext::Within part(ctx, it.key());
    if (auto read = f->read(out, it.value(), ctx); !read)
        return Error{it.key() + ": " + read.error()};
}
return {};
}  // namespace bw
static void remap(R& r, const CloneMap& map) {
    for (const auto& f : recordFields<R>())
        f.remap(r, map);
}
}
;

}  // namespace bw
