/*
 * Turns JSON values into numbers, colours and object references for scene fields, and words the
 * failure when a value does not fit. Numbers are checked for kind and range before they are
 * narrowed, and the list and colour readers build on that check. Object references are only queued
 * here as paths; the fields are written later, when the load context runs its fix-ups.
 */
#include "platform/core/FieldCodec.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace bw {

namespace {

// A short text of a value that never walks more of it than it shows: deep or huge values
// from a damaged file cost no more than small ones.
void shortDump(const nlohmann::json& j, std::string& out, int depth) {
    constexpr size_t kLimit = 48;
    if (out.size() > kLimit) return;
    if (j.is_array() || j.is_object()) {
        // [[[[1]]]] comes out as [[[[...]]]]: three levels are opened and the fourth is elided,
        // which also bounds the recursion.
        if (depth >= 3) {
            out += j.is_array() ? "[...]" : "{...}";
            return;
        }
        out += j.is_array() ? '[' : '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end() && out.size() <= kLimit; ++it) {
            if (!first) out += ',';
            first = false;
            if (j.is_object()) out += nlohmann::json(it.key()).dump() + ":";
            shortDump(*it, out, depth + 1);
        }
        out += j.is_array() ? ']' : '}';
        return;
    }
    // The replace handler substitutes invalid UTF-8, where the default one would throw.
    std::string s = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out += s.size() > kLimit ? s.substr(0, kLimit) : s;
}

}  // namespace

std::string describeJson(const nlohmann::json& j) {
    std::string dump;
    shortDump(j, dump, 0);
    // Anything shortDump cut at its limit is at least 48 bytes long, so it passes 40 here and gets
    // the ellipsis.
    if (dump.size() > 40) dump = dump.substr(0, 37) + "...";
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::string:
            return "the string " + dump;
        case nlohmann::json::value_t::boolean:
            return "the value " + dump;
        case nlohmann::json::value_t::array:
            return "the list " + dump;
        case nlohmann::json::value_t::object:
            return "the object " + dump;
        default:
            return "the number " + dump;
    }
}

bool wholeNumberIn(const nlohmann::json& j, long long lo, long long hi, long long& out) {
    if (j.is_number_unsigned()) {
        auto u = j.get<unsigned long long>();
        // A negative hi must be ruled out before the cast: -1 would become the largest unsigned
        // value and let every u through.
        if (hi < 0 || u > (unsigned long long)hi) return false;
        out = (long long)u;
        return out >= lo;
    }
    if (!j.is_number_integer()) return false;
    auto v = j.get<long long>();
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

bool floatNumber(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
    // 1e-46 is non-zero but below the smallest float (about 1.4e-45), so it is refused instead of
    // becoming 0.
    if (d != 0 && std::fabs(d) < double(std::numeric_limits<float>::denorm_min())) return false;
    out = float(d);
    return true;
}

std::string expected(const char* what, const nlohmann::json& j) {
    return std::string("expected ") + what + ", found " + describeJson(j);
}

// out must have room for n consecutive floats. Elements before a bad one are already written when
// this fails.
Status readFloats(const nlohmann::json& j, float* out, int n, const char* what) {
    if (!j.is_array() || int(j.size()) != n) return Error{expected(what, j)};
    for (int i = 0; i < n; ++i) {
        if (!floatNumber(j[i], out[i])) return Error{expected(what, j)};
    }
    return {};
}

Status FieldCodec<Color>::read(Color& out, const nlohmann::json& j, LoadContext&) {
    const char* what = "a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)]";
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        bool ok = s.size() == 7 || s.size() == 9;
        // sscanf's %x would accept blanks and signs, so the digits are checked first. "#ff8000"
        // then gives 255, 128, 0 with alpha left at 255: about (1, 0.502, 0, 1).
        ok = ok && s[0] == '#' &&
             s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (ok && s.size() == 7) ok = std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3;
        if (ok && s.size() == 9)
            ok = std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4;
        if (!ok) return Error{expected(what, j)};
        out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return {};
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!floatNumber(j[i], v[i])) return Error{expected(what, j)};
        }
        out = {v[0], v[1], v[2], v[3]};
        return {};
    }
    return Error{expected(what, j)};
}

Status FieldCodec<ObjectRef>::read(ObjectRef& out, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) return {};
    if (!j.is_string()) return Error{expected("an object path", j)};
    std::string path = j.get<std::string>();
    // The lambda keeps a reference to the field, so the field must stay at its address until the
    // fix-ups run. A missing object is reported then, not by this read.
    ctx.defer([&out, path](LoadContext& c) -> Status {
        Object* o = c.resolve(path);
        if (!o) return Error{"no object at path '" + path + "'"};
        out = ObjectRef(o);
        return {};
    });
    return {};
}

// The world's own registry is asked before the global one; a type in neither gets the
// implementation's raw type name.
std::string componentTypeName(const std::type_info& type, const LoadContext& ctx) {
    for (const ComponentRegistry* r :
         {ctx.world ? &ctx.world->registry() : nullptr, &ComponentRegistry::global()}) {
        if (!r) continue;
        if (const ClassInfo* info = r->find(std::type_index(type))) return info->name;
    }
    return type.name();
}

}  // namespace bw
