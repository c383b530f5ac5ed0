#pragma once
// The component registry: each component class registers its scene fields and its operations
// once, in a small reflect function beside the class:
//
//   void Splash::reflect(ClassBuilder<Splash>& c) {
//       c.field("sceneToLoad", &Splash::sceneToLoad).field("loadingBar", &Splash::loadingBar);
//   }
//   registry.add<Splash>("Splash");
//
// Scene files make components by class name and set fields by name; buttons bind to
// operations by name. Field values are read by FieldCodec<T> (FieldCodec.h).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"
#include "platform/core/Result.h"

namespace bw {

struct LoadContext;
struct CloneMap;

// The argument of an operation called from a binding or a script.
using OpArg = std::variant<std::monostate, int, float, std::string, bool>;
enum class ArgKind { None, Int, Float, String, Bool };
std::string_view argKindName(ArgKind kind);
// Converts a script word or a scene value to the kind an operation takes.
[[nodiscard]] Result<OpArg> convertArg(std::string_view text, ArgKind kind);
// An event's own value (a slider's float, a field's text) as the kind an operation takes:
// numbers convert (floats round to whole numbers), other mismatches give the kind's default.
OpArg coerceArg(const OpArg& value, ArgKind kind);

struct FieldInfo {
    std::string name;
    // Reads a scene value into the field; a failure says what was expected and found.
    std::function<Status(Component&, const nlohmann::json&, LoadContext&)> read;
    // Copies the field from an original to its copy, pointing references into the copy.
    std::function<void(const Component&, Component&, const CloneMap&)> copy;
    // A link to another object that every scene carrying the class must set (ClassBuilder::
    // link): whether this component has it. Empty for other fields.
    std::function<bool(const Component&)> linked;
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    const FieldInfo* field(std::string_view name) const;
    const OperationInfo* operation(std::string_view name) const;
};

template <class T>
class ClassBuilder {
  public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class F, class C>
    ClassBuilder& field(const char* name, F C::*member);
    // A field naming an object that other components reach through this one (the start button
    // the cutscenes show, the wiper the cockpit moves): a scene that carries the class and
    // leaves it unset does not load, and the error names the file, the object and the field.
    template <class C>
    ClassBuilder& link(const char* name, ObjectRef C::*member) {
        field(name, member);
        info_.fields.back().linked = [member](const Component& c) {
            return (static_cast<const T&>(c).*member).get() != nullptr;
        };
        return *this;
    }

    ClassBuilder& op(const char* name, void (T::*fn)()) {
        info_.operations.push_back({name, ArgKind::None, [fn](Component& c, const OpArg&) {
                                        (static_cast<T&>(c).*fn)();
                                    }});
        return *this;
    }
    ClassBuilder& op(const char* name, void (T::*fn)(int)) {
        return opWith<int>(name, ArgKind::Int, fn);
    }
    ClassBuilder& op(const char* name, void (T::*fn)(float)) {
        return opWith<float>(name, ArgKind::Float, fn);
    }
    ClassBuilder& op(const char* name, void (T::*fn)(bool)) {
        return opWith<bool>(name, ArgKind::Bool, fn);
    }
    ClassBuilder& op(const char* name, void (T::*fn)(std::string)) {
        return opWith<std::string>(name, ArgKind::String, fn);
    }
    ClassBuilder& op(const char* name, void (T::*fn)(const std::string&)) {
        return opWith<std::string>(name, ArgKind::String, fn);
    }
    // Any other signature: a lambda taking (T&, const OpArg&).
    ClassBuilder& op(const char* name, ArgKind kind, std::function<void(T&, const OpArg&)> fn) {
        info_.operations.push_back(
            {name, kind, [fn](Component& c, const OpArg& a) { fn(static_cast<T&>(c), a); }});
        return *this;
    }

  private:
    template <class A, class Fn>
    ClassBuilder& opWith(const char* name, ArgKind kind, Fn fn) {
        info_.operations.push_back({name, kind, [fn](Component& c, const OpArg& a) {
                                        const A* v = std::get_if<A>(&a);
                                        (static_cast<T&>(c).*fn)(v ? *v : A{});
                                    }});
        return *this;
    }
    ClassInfo& info_;
};

class ComponentRegistry {
  public:
    // Registers T under name, with the fields and operations of T::reflect when T has one.
    template <class T>
    ClassInfo& add(std::string name);
    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;
    std::shared_ptr<Component> create(std::string_view name) const;
    std::vector<std::string> classNames() const;

    // The registry used by addComponent<T> for classes added here; the program registers
    // every module's classes into it at start-up.
    static ComponentRegistry& global();

  private:
    std::unordered_map<std::string, std::unique_ptr<ClassInfo>> byName_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
};

template <class T>
ClassInfo& ComponentRegistry::add(std::string name) {
    auto& slot = byName_[name];
    if (!slot) slot = std::make_unique<ClassInfo>();
    ClassInfo& info = *slot;
    info = ClassInfo{};
    info.name = std::move(name);
    info.type = typeid(T);
    info.create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
    if constexpr (requires(ClassBuilder<T> & b) { T::reflect(b); }) {
        ClassBuilder<T> builder(info);
        T::reflect(builder);
    }
    byType_[typeid(T)] = &info;
    return info;
}

}  // namespace bw

#include "platform/core/FieldCodec.h"

namespace bw {

template <class T>
template <class F, class C>
ClassBuilder<T>& ClassBuilder<T>::field(const char* name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>, "field of another class");
    info_.fields.push_back({name,
                            [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                                return FieldCodec<F>::read(static_cast<T&>(c).*member, j, ctx);
                            },
                            [member](const Component& src, Component& dst, const CloneMap& map) {
                                F& out = static_cast<T&>(dst).*member;
                                out = static_cast<const T&>(src).*member;
                                FieldCodec<F>::remap(out, map);
                            }});
    return *this;
}

}  // namespace bw
