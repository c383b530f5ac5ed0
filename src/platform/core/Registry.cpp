/*
 * Looks up component classes, fields and operations by name and converts arguments to the kind an
 * operation takes. A ClassInfo comes from the registry, and its fields and operations are then
 * searched by name inside it; a lookup that finds nothing gives nullptr. Of the two converters,
 * convertArg refuses a text that does not fit, while coerceArg falls back to a default value.
 */
#include "platform/core/Registry.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace bw {

std::string_view argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Int:
            return "a whole number";
        case ArgKind::Float:
            return "a number";
        case ArgKind::String:
            return "a text";
        case ArgKind::Bool:
            return "true or false";
    }
    return "?";
}

Result<OpArg> convertArg(std::string_view text, ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            if (!text.empty()) return Error{"takes no argument"};
            return OpArg{std::monostate{}};
        case ArgKind::String:
            return OpArg{std::string(text)};
        case ArgKind::Bool:
            if (text == "true" || text == "1") return OpArg{true};
            if (text == "false" || text == "0") return OpArg{false};
            return Error{"expected true or false, found '" + std::string(text) + "'"};
        case ArgKind::Int: {
            int v = 0;
            auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            // from_chars stops at the first character that does not fit, so the end pointer is
            // tested too: "12abc" reads 12, stops at "a" and is refused. An empty text or a number
            // too large for int sets ec.
            if (ec != std::errc() || p != text.data() + text.size()) {
                return Error{"expected a whole number, found '" + std::string(text) + "'"};
            }
            return OpArg{v};
        }
        case ArgKind::Float: {
            try {
                size_t used = 0;
                float v = std::stof(std::string(text), &used);
                // stof also accepts a leading number and ignores the rest: for "1.5x" it reports 3
                // characters used out of 4. The throw joins stof's own exceptions in the one error
                // below.
                if (used != text.size()) throw std::invalid_argument("trailing");
                return OpArg{v};
            } catch (...) {
                return Error{"expected a number, found '" + std::string(text) + "'"};
            }
        }
    }
    return Error{"unknown argument kind"};
}

OpArg coerceArg(const OpArg& value, ArgKind kind) {
    const float* f = std::get_if<float>(&value);
    const int* i = std::get_if<int>(&value);
    switch (kind) {
        case ArgKind::None:
            return std::monostate{};
        case ArgKind::Int:
            // lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. A bool or a
            // text is neither pointer, so even true gives 0.
            return i ? *i : f ? int(std::lround(*f)) : 0;
        case ArgKind::Float:
            return f ? *f : i ? float(*i) : 0.0f;
        case ArgKind::Bool:
            if (const bool* b = std::get_if<bool>(&value)) return *b;
            return f ? *f != 0 : i ? *i != 0 : false;
        case ArgKind::String:
            if (const std::string* s = std::get_if<std::string>(&value)) return *s;
            return std::string();
    }
    return std::monostate{};
}

const FieldInfo* ClassInfo::field(std::string_view n) const {
    auto it =
        std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& f) { return f.name == n; });
    return it == fields.end() ? nullptr : &*it;
}

const OperationInfo* ClassInfo::operation(std::string_view n) const {
    auto it = std::find_if(operations.begin(), operations.end(),
                           [&](const OperationInfo& o) { return o.name == n; });
    return it == operations.end() ? nullptr : &*it;
}

const ClassInfo* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second.get();
}

const ClassInfo* ComponentRegistry::find(std::type_index type) const {
    // A type added under two names resolves to the one added last, because add overwrites its
    // entry here.
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::shared_ptr<Component> ComponentRegistry::create(std::string_view name) const {
    const ClassInfo* info = find(name);
    if (!info) return nullptr;
    auto c = info->create();
    // The factory only constructs the component; without this link it could not find its fields by
    // name later.
    c->classInfo_ = info;
    return c;
}

std::vector<std::string> ComponentRegistry::classNames() const {
    std::vector<std::string> out;
    for (const auto& [name, info] : byName_)
        out.push_back(name);
    // The hash map has no fixed order, so sorting keeps the listing the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

ComponentRegistry& ComponentRegistry::global() {
    static ComponentRegistry registry;
    return registry;
}

}  // namespace bw
