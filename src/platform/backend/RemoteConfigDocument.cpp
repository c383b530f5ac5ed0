/*
 * Turns remote configuration text into a map of key to text, and keeps such a map in a cache file.
 * A body is parsed as JSON, then read as a template when it has the template's objects, or as a
 * flat object otherwise; both paths fill one ConfigDocument whose error text marks failure.
 * Reading stops at the first bad entry and drops the values gathered so far, so a caller sees a
 * full result or none. File input goes through one size-limited reader, shared by the
 * configuration file and the cache. Writing builds the same layout the cache reader checks for.
 */
#include "platform/backend/RemoteConfigDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/backend/HttpTypes.h"
#include "platform/backend/RemoteConfigValue.h"
#include "platform/core/JsonText.h"
#include "platform/core/PrivateFile.h"

namespace bw {

namespace {

using Json = nlohmann::json;

// Gives phrases with their article, so they fit straight into messages such as "parameter 'speed'
// is an array, not an object". The parser's three number kinds read alike to a user.
const char* jsonKindName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        default:
            return "not a JSON value";
    }
}

// Parses without letting an exception out; error carries the parser's position text. Values
// are dumped back to text below, which recurses: the nesting bound keeps that in stack.
Result<Json> parseJson(std::string_view text) {
    return parseJsonText(text);
}

// An indent of -1 gives one compact line, and bytes that are not valid UTF-8 are replaced instead
// of throwing. This JSON type keeps its keys sorted, so {"b":1,"a":2} comes out as {"a":2,"b":1},
// not in the server's order.
std::string dumpText(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Missing is kept apart from Failed because a cache that does not exist yet is normal, while one
// that cannot be read is reported.
enum class ReadResult { Ok, Missing, Failed };

ReadResult readWholeFile(const std::string& path, std::size_t maxBytes, std::string& out,
                         std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because building the message allocates and could change errno before the
        // return tests it.
        const int err = errno;
        error = "cannot open " + path + ": " + std::strerror(err);
        return err == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    }
    struct stat info {};
    // Opening a directory for reading succeeds, so it is caught here to give a clear message
    // instead of a read error later.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        error = path + " is a directory";
        return ReadResult::Failed;
    }
    out.clear();
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data arrived; trying again loses nothing.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        // Checked before appending, so out never grows past maxBytes. With a limit of 100000,
        // reads of 65536 and 34464 bytes just fit, and one byte more fails.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            error = path + " is larger than " + describeByteSize(maxBytes);
            ::close(fd);
            return ReadResult::Failed;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

bool isDecimalNumber(const std::string& text) {
    // strtod skips leading white space, so " 5" would otherwise pass the check on where parsing
    // stopped.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) ||
        std::isspace(static_cast<unsigned char>(text.back()))) {
        return false;
    }
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // make a good number fail.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // strtod also takes "inf", "nan" and hexadecimal: a template's NUMBER is none of them.
    const bool plain = text.find_first_of("xXnN") == std::string::npos;
    // The whole text must be consumed: "12abc" stops at the 'a' and is refused. "1e999" is refused
    // for its range, and "0x10" for its x.
    return end == text.c_str() + text.size() && errno == 0 && std::isfinite(value) && plain;
}

// One of the two being an object is enough. A flat answer whose "parameters" is a string stays
// flat, while one holding an object under that key is read as a template.
bool isTemplate(const Json& root) {
    auto object = [&](const char* key) {
        auto it = root.find(key);
        return it != root.end() && it->is_object();
    };
    return object("parameters") || object("parameterGroups");
}

// One template parameter into doc.values; false (doc.error set) when it cannot be read.
bool readParameter(const std::string& key, const Json& parameter, const std::string& where,
                   ConfigDocument& doc, int& conditional) {
    const std::string name = "parameter '" + key + "'" + where;
    if (!parameter.is_object()) {
        doc.error = name + " is " + jsonKindName(parameter) + ", not an object";
        return false;
    }
    // Top-level and grouped parameters fill the same map, so a key stored by one group is also
    // caught when another repeats it.
    if (doc.values.contains(key)) {
        doc.error = name + " appears twice in the template";
        return false;
    }
    // Counted before the early returns below, so a parameter left to the game's default still adds
    // to the note.
    if (auto it = parameter.find("conditionalValues"); it != parameter.end() && it->is_object()) {
        conditional += static_cast<int>(it->size());
    }
    auto found = parameter.find("defaultValue");
    if (found == parameter.end()) return true;  // the game's own default stands
    const Json& value = *found;
    if (!value.is_object()) {
        doc.error = name + ": defaultValue is " + jsonKindName(value) + ", not an object";
        return false;
    }
    // Only the JSON bool true matches. The text "true" does not, and such a parameter then needs a
    // "value" like the others.
    if (auto it = value.find("useInAppDefault"); it != value.end() && *it == true) return true;
    auto text = value.find("value");
    if (text == value.end() || !text->is_string()) {
        doc.error = name + ": defaultValue has no text \"value\"";
        return false;
    }
    const std::string content = text->get<std::string>();
    std::string type = "STRING";
    if (auto it = parameter.find("valueType"); it != parameter.end()) {
        if (!it->is_string()) {
            doc.error = name + ": valueType is " + jsonKindName(*it) + ", not a text";
            return false;
        }
        type = it->get<std::string>();
    }
    // Stays empty while the content fits its type; otherwise it holds what was expected and ends
    // the message, as in: is of type BOOLEAN but its value "yes" is not "true" or "false".
    std::string wrong;
    if (type == "BOOLEAN") {
        if (content != "true" && content != "false") wrong = "\"true\" or \"false\"";
    } else if (type == "NUMBER") {
        if (!isDecimalNumber(content)) wrong = "a decimal number";
    } else if (type == "JSON") {
        if (auto parsed = parseJson(content); !parsed) wrong = "JSON text (" + parsed.error() + ")";
    } else if (type != "STRING" && type != "PARAMETER_VALUE_TYPE_UNSPECIFIED") {
        doc.error = name + ": unknown valueType \"" + type + "\"";
        return false;
    }
    if (!wrong.empty()) {
        // The value is cut to 80 bytes to keep a long JSON text from flooding the error line.
        doc.error = name + " is of type " + type + " but its value \"" + content.substr(0, 80) +
                    "\" is not " + wrong;
        return false;
    }
    // The text is stored as sent, even for a NUMBER: "1.50" stays "1.50" and is not made
    // canonical.
    doc.values[key] = content;
    return true;
}

// The where text is empty at the top level and " in group 'name'" inside a group. Values stored
// before a failure stay in doc; readTemplate clears them.
bool readParameters(const Json& parameters, const std::string& where, ConfigDocument& doc,
                    int& conditional) {
    if (!parameters.is_object()) {
        doc.error =
            "\"parameters\"" + where + " is " + jsonKindName(parameters) + ", not an object";
        return false;
    }
    for (const auto& [key, parameter] : parameters.items()) {
        if (!readParameter(key, parameter, where, doc, conditional)) return false;
    }
    return true;
}

ConfigDocument readTemplate(const Json& root) {
    ConfigDocument doc;
    int conditional = 0;
    bool read = true;
    if (auto it = root.find("parameters"); it != root.end()) {
        read = readParameters(*it, "", doc, conditional);
    }
    if (auto groups = root.find("parameterGroups"); read && groups != root.end()) {
        if (!groups->is_object()) {
            doc.error =
                "\"parameterGroups\" is " + std::string(jsonKindName(*groups)) + ", not an object";
            read = false;
        }
        // The read flag is tested first, so a parameterGroups that is not an object never reaches
        // group.key(), which throws on other kinds. It also ends the loop after the first group
        // that fails.
        for (auto group = groups->begin(); read && group != groups->end(); ++group) {
            const std::string where = " in group '" + group.key() + "'";
            if (!group->is_object()) {
                doc.error =
                    "group '" + group.key() + "' is " + jsonKindName(*group) + ", not an object";
                read = false;
                break;
            }
            if (auto p = group->find("parameters"); p != group->end()) {
                read = readParameters(*p, where, doc, conditional);
            }
        }
    }
    // The error stays in doc while the partial values go, so a failed template cannot be mistaken
    // for a small one.
    if (!read) {
        doc.values.clear();
        return doc;
    }
    int conditions = 0;
    if (auto it = root.find("conditions"); it != root.end() && it->is_array()) {
        conditions = static_cast<int>(it->size());
    }
    if (conditions > 0 || conditional > 0) {
        doc.note = "the template's " + std::to_string(conditions) + " conditions (" +
                   std::to_string(conditional) +
                   " conditional values) are not evaluated here; every parameter takes its "
                   "default value";
    }
    return doc;
}

}  // namespace

ConfigDocument parseConfigDocument(std::string_view body) {
    ConfigDocument doc;
    auto parsed = parseJson(body);
    if (!parsed) {
        doc.error = "the answer is not valid JSON (" + parsed.error() + ")";
        return doc;
    }
    Json root = std::move(*parsed);
    if (!root.is_object()) {
        doc.error = std::string("the answer is ") + jsonKindName(root) + ", not a JSON object";
        return doc;
    }
    // Must come before the flat loop, which would accept a template too and store its whole
    // "parameters" object as the text of one key.
    if (isTemplate(root)) return readTemplate(root);
    for (const auto& [key, value] : root.items()) {
        switch (value.type()) {
            case Json::value_t::string:
                doc.values[key] = value.get<std::string>();
                break;
            case Json::value_t::boolean:
                doc.values[key] = value.get<bool>() ? "true" : "false";
                break;
            // The parser uses the signed kind for negative whole numbers and the unsigned kind for
            // the rest. Reading each in its own type keeps 18446744073709551615 exact.
            case Json::value_t::number_integer:
                doc.values[key] = std::to_string(value.get<std::int64_t>());
                break;
            case Json::value_t::number_unsigned:
                doc.values[key] = std::to_string(value.get<std::uint64_t>());
                break;
            // Numbers written with a fraction or exponent come here, so 2.0 is stored as "2", the
            // same text as a plain 2.
            case Json::value_t::number_float:
                doc.values[key] = canonicalNumberText(value.get<double>());
                break;
            case Json::value_t::object:
            case Json::value_t::array:
                doc.values[key] = dumpText(value);
                break;
            // A null ends here. One such entry rejects the whole answer, including keys already
            // read.
            default:
                doc.values.clear();
                doc.error = "the value of key '" + key + "' is " + jsonKindName(value) +
                            "; expected a string, number or bool";
                return doc;
        }
    }
    return doc;
}

// A missing file is an error here, unlike for the cache: the reader writes its reason straight
// into doc.error. On success the parsed document replaces doc entirely.
ConfigDocument readConfigFile(const std::string& path, std::size_t maxBytes) {
    ConfigDocument doc;
    std::string body;
    if (readWholeFile(path, maxBytes, body, doc.error) != ReadResult::Ok) return doc;
    doc = parseConfigDocument(body);
    return doc;
}

ConfigCache readConfigCache(const std::string& path) {
    ConfigCache cache;
    std::string body;
    std::string error;
    // The cache holds only what the server sent, which is capped at the same size.
    const ReadResult read = readWholeFile(path, 4 * 1024 * 1024, body, error);
    if (read == ReadResult::Missing) return cache;
    // Set before the failure check, so a cache that exists but cannot be read counts as found and
    // carries an error.
    cache.found = true;
    if (read == ReadResult::Failed) {
        cache.error = error;
        return cache;
    }
    auto parsed = parseJson(body);
    if (!parsed) {
        cache.error = "not valid JSON (" + parsed.error() + ")";
        return cache;
    }
    Json root = std::move(*parsed);
    // The order matters: operator[] throws on a value that is not an object and would insert a
    // null for an absent key, so both cases are ruled out first.
    if (!root.is_object() || !root.contains("values") || !root["values"].is_object()) {
        cache.error = "no \"values\" object";
        return cache;
    }
    // A missing or non-numeric time does not damage the cache; fetchTime just stays 0.
    if (root.contains("fetchTime") && root["fetchTime"].is_number()) {
        cache.fetchTime = root["fetchTime"].get<double>();
    }
    for (const auto& [key, value] : root["values"].items()) {
        // writeConfigCache stores only strings, so another kind means the file was not written by
        // it, and no value is kept.
        if (!value.is_string()) {
            cache.values.clear();
            cache.error =
                "the value of key '" + key + "' is " + jsonKindName(value) + ", not a string";
            return cache;
        }
        cache.values[key] = value.get<std::string>();
    }
    return cache;
}

Status writeConfigCache(const std::string& path, const ConfigValues& values, double fetchTime) {
    Json root = Json::object();
    root["format"] = 1;
    root["fetchTime"] = fetchTime;
    // Created even when there are no values, because readConfigCache rejects a file without a
    // "values" object.
    root["values"] = Json::object();
    for (const auto& [key, value] : values)
        root["values"][key] = value;
    // Values can hold bytes that are not valid UTF-8; replacing them keeps dump from throwing,
    // though such a value then reads back changed.
    const std::string text = root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";

    return replacePrivateFile(path, text);
}

}  // namespace bw
