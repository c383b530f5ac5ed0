#pragma once
// Reading and writing remote configuration documents: the server's answer (or the shipped
// file) and the on-disk cache of activated values.
//
// Server answer, in either of two shapes (a JSON object either way):
//
// - A Remote Config template, as the remote-configuration REST API serves it and its console
//   exports it: read as one when it has a "parameters" or a "parameterGroups" object.
//     {"conditions": [...],
//      "parameters": {"<key>": {"defaultValue": {"value": "<text>"}, "valueType": "NUMBER"}},
//      "parameterGroups": {"<group>": {"parameters": {"<key>": {...}}}},
//      "version": {...}}
//   Each parameter gives its defaultValue.value (a text); grouped parameters count as the
//   others do, and a key may appear only once in the whole template. valueType, when
//   present, is checked: BOOLEAN "true" or "false", NUMBER a decimal number, JSON valid JSON,
//   STRING anything. A parameter whose defaultValue is {"useInAppDefault": true} (or that
//   has none) is left out, so the game's own default stands. Conditions and conditional
//   values are not evaluated: every parameter takes its default value, and the document's
//   note says so.
// - A flat object of key -> value. Strings are kept as they are; numbers and bools become
//   their canonical text (RemoteConfigValue.h); arrays and objects are kept as their compact
//   JSON text (a JSON-typed parameter).
//
// Anything else (null values, a parameter without a text value, a value not of its type)
// makes the whole answer invalid, with an error naming the key: a half-understood
// configuration is worse than none.
//
// Cache file: {"format": 1, "fetchTime": <unix seconds>, "values": {key: "text", ...}},
// written to a temporary file that is then renamed over the cache, so a crash leaves either
// the old cache or the new one.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace bw {

using ConfigValues = std::map<std::string, std::string>;

struct ConfigDocument {
    ConfigValues values;
    std::string error;  // empty when the document was read
    std::string note;   // something worth one information line (conditions not evaluated)
    bool ok() const { return error.empty(); }
};

ConfigDocument parseConfigDocument(std::string_view body);

// Reads a whole file of at most maxBytes; error names the path and the reason.
ConfigDocument readConfigFile(const std::string& path, std::size_t maxBytes);

struct ConfigCache {
    bool found = false;  // false when there is no cache file (not an error)
    ConfigValues values;
    double fetchTime = 0.0;
    std::string error;  // damaged cache: what is wrong with it
};

ConfigCache readConfigCache(const std::string& path);
// Fails, saying why, when the cache could not be written; the old cache is then kept.
[[nodiscard]] Status writeConfigCache(const std::string& path, const ConfigValues& values,
                                      double fetchTime);

}  // namespace bw
