#include "platform/backend/AnalyticsRecord.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <mutex>
#include <random>

namespace bw {

std::string formatAnalyticsLine(const AnalyticsRecord& record) {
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
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string newSessionId(double startUnixSeconds) {
    static std::mutex mutex;
    static std::mt19937 random{std::random_device{}()};
    std::uint32_t suffix = 0;
    {
        std::lock_guard lock(mutex);
        suffix = static_cast<std::uint32_t>(random());
    }
    char text[48];
    std::snprintf(text, sizeof text, "%lld-%08x",
                  static_cast<long long>(std::floor(startUnixSeconds)), suffix);
    return text;
}

}  // namespace bw
