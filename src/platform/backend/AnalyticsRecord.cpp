/*
 * Turns an analytics record into one line of JSON text and back, and makes session ids. Writing
 * replaces what it cannot encode, while reading stops at the first missing or mistyped value and
 * returns an error, so a caller gets a complete record or none. The two conversions share no
 * state; the session ids draw on a generator kept between calls.
 */
#include "platform/backend/AnalyticsRecord.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <mutex>
#include <random>

#include "platform/core/JsonText.h"

namespace bw {

std::string formatAnalyticsLine(const AnalyticsRecord& record) {
    // The ordered variant keeps keys as inserted; the plain json type would sort them by name.
    nlohmann::ordered_json line;
    line["time"] = record.time;
    line["session"] = record.session;
    line["service"] = record.service;
    line["name"] = record.name;
    auto params = nlohmann::ordered_json::array();
    for (const auto& [name, value] : record.params)
        params.push_back({name, value});
    line["params"] = std::move(params);
    if (record.userProperties && !record.userProperties->empty()) {
        auto user = nlohmann::ordered_json::object();
        for (const auto& [name, value] : *record.userProperties)
            user[name] = value;
        line["user"] = std::move(user);
    }
    // Indent -1 puts everything on one line, and line breaks inside texts are escaped, so one
    // record stays one line.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Result<AnalyticsRecord> parseAnalyticsLine(std::string_view line) {
    auto parsed = parseJsonText(line);
    if (!parsed) return parsed.failure();
    const nlohmann::json& json = *parsed;
    if (!json.is_object()) return Error{"not a JSON object"};
    // An absent optional key leaves the field at its default, but a present one of the wrong type
    // fails the line even when optional.
    auto text = [&](const char* key, std::string& out, bool required) -> Status {
        auto it = json.find(key);
        if (it == json.end()) {
            if (required) return Error{std::string("no \"") + key + "\""};
            return {};
        }
        if (!it->is_string()) return Error{std::string("\"") + key + "\" is not a text"};
        out = it->get<std::string>();
        return {};
    };
    AnalyticsRecord record;
    for (const auto& read :
         {text("name", record.name, true), text("session", record.session, false),
          text("service", record.service, false)}) {
        if (!read) return read.failure();
    }
    if (auto it = json.find("time"); it != json.end()) {
        if (!it->is_number()) return Error{"\"time\" is not a number"};
        record.time = it->get<double>();
    }
    if (auto it = json.find("params"); it != json.end()) {
        if (!it->is_array()) return Error{"\"params\" is not a list"};
        for (const auto& pair : *it) {
            // One bad pair rejects the whole line: ["level", "3"] passes, ["level", 3] does not.
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() ||
                !pair[1].is_string()) {
                return Error{"\"params\" holds something other than [name, value] texts"};
            }
            record.params.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
        }
    }
    return record;
}

std::string newSessionId(double startUnixSeconds) {
    static std::mutex mutex;
    static std::mt19937 random{std::random_device{}()};
    std::uint32_t suffix = 0;
    {
        // The generator is shared by all callers and is not thread-safe by itself.
        std::lock_guard lock(mutex);
        suffix = static_cast<std::uint32_t>(random());
    }
    char text[48];
    // Rounded down to whole seconds: 1700000000.9 gives "1700000000-" and the zero-padded hex
    // digits.
    std::snprintf(text, sizeof text, "%lld-%08x",
                  static_cast<long long>(std::floor(startUnixSeconds)), suffix);
    return text;
}

}  // namespace bw
