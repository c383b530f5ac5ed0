#pragma once
// Reading and writing remote configuration documents: the server's answer (or the shipped
// file) and the on-disk cache of activated values.
//
// Server answer: a JSON object of key -> value. Strings are kept as they are; numbers and
// bools become their canonical text (RemoteConfigValue.h); arrays and objects are kept as
// their compact JSON text (a JSON-typed parameter). null, or anything that is not a JSON
// object, makes the whole answer invalid: a half-understood configuration is worse than none.
//
// Cache file: {"format": 1, "fetchTime": <unix seconds>, "values": {key: "text", ...}},
// written to a temporary file that is then renamed over the cache, so a crash leaves either
// the old cache or the new one.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace bw {

using ConfigValues = std::map<std::string, std::string>;

struct ConfigDocument {
    ConfigValues values;
    std::string error;  // empty when the document was read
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
// False, with error set, when the cache could not be written; the old cache is then kept.
bool writeConfigCache(const std::string& path, const ConfigValues& values, double fetchTime,
                      std::string& error);

}  // namespace bw
