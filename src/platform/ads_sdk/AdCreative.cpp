/*
 * Turns the text of an ad server's answer into an AdCreative, or into an error that names the
 * field at fault. parseCreative() parses the JSON and readFields() checks and copies the fields,
 * handing the nested objects to readPaid() and readReward(). The first bad field ends the reading,
 * and the partly filled creative is dropped. An optional field that is absent keeps its default,
 * but one that is present with the wrong type, null included, fails the whole answer.
 */
#include "platform/ads_sdk/AdCreative.h"

#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/ads_sdk/AdsUi.h"
#include "platform/core/JsonText.h"

namespace bw {

namespace {

using nlohmann::json;

std::string describe(const json& j) {
    // Nesting is bounded when the answer is parsed, so this dump cannot run out of stack.
    std::string s = j.dump(-1, ' ', false, json::error_handler_t::replace);
    return s.size() > 40 ? s.substr(0, 40) + "..." : s;
}

// Far above any real reward; a server offering more is damaged or hostile.
constexpr double kMaxRewardAmount = 1e9;

bool isCurrencyCode(const std::string& s) {
    // Checks the form only: "EUR" passes and "eur" does not, and no list of real currencies is
    // consulted.
    if (s.size() != 3) return false;
    for (char c : s) {
        if (c < 'A' || c > 'Z') return false;
    }
    return true;
}

Status readPaid(const json& p, AdValue& out) {
    if (!p.is_object()) return Error{"paid: expected an object, found " + describe(p)};
    // contains() has to come first: `p` is const, and operator[] on a const object must not be
    // given a missing key. An integer of 2^63 or more turns negative as int64_t and is refused by
    // the last test; 12500.0 is refused because it is not an integer.
    if (!p.contains("value_micros") || !p["value_micros"].is_number_integer() ||
        p["value_micros"].get<int64_t>() < 0) {
        return Error{"paid.value_micros: expected a whole number >= 0, found " +
                     (p.contains("value_micros") ? describe(p["value_micros"]) : "nothing")};
    }
    out.valueMicros = p["value_micros"].get<int64_t>();
    if (!p.contains("currency") || !p["currency"].is_string() ||
        !isCurrencyCode(p["currency"].get<std::string>())) {
        return Error{"paid.currency: expected a three-letter currency code, found " +
                     (p.contains("currency") ? describe(p["currency"]) : "nothing")};
    }
    out.currencyCode = p["currency"].get<std::string>();
    // An absent precision counts as estimated; an unrecognised one is an error and does not fall
    // back to this.
    out.precision = AdValue::Precision::Estimated;
    if (p.contains("precision")) {
        auto prec = p["precision"].is_string()
                        ? adValuePrecisionFromName(p["precision"].get<std::string>())
                        : std::nullopt;
        if (!prec) {
            return Error{
                "paid.precision: expected unknown, estimated, publisher_provided or precise, "
                "found " +
                describe(p["precision"])};
        }
        out.precision = *prec;
    }
    return {};
}

Status readReward(const json& r, Reward& out) {
    if (!r.is_object() || !r.contains("type") || !r["type"].is_string() || !r.contains("amount") ||
        !r["amount"].is_number()) {
        return Error{"reward: expected {\"type\": text, \"amount\": number}, found " + describe(r)};
    }
    const double amount = r["amount"].get<double>();
    // Both ends are allowed, so 0 and 1000000000 pass. Written as !(amount >= 0), the test would
    // also refuse a NaN, which amount < 0 lets through.
    if (!(amount >= 0) || amount > kMaxRewardAmount) {
        return Error{"reward.amount: expected a number from 0 to " +
                     std::to_string(int64_t(kMaxRewardAmount)) + ", found " +
                     describe(r["amount"])};
    }
    out.type = r["type"].get<std::string>();
    out.amount = amount;
    return {};
}

Status readFields(const json& j, AdCreative& c) {
    if (!j.is_object()) return Error{"expected a JSON object, found " + describe(j)};
    if (!j.contains("title") || !j["title"].is_string() || j["title"].get<std::string>().empty()) {
        return Error{"title: expected a non-empty text, found " +
                     (j.contains("title") ? describe(j["title"]) : "nothing")};
    }
    c.title = j["title"].get<std::string>();
    if (j.contains("body")) {
        if (!j["body"].is_string())
            return Error{"body: expected a text, found " + describe(j["body"])};
        c.body = j["body"].get<std::string>();
    }
    if (j.contains("color")) {
        auto col = j["color"].is_string()
                       ? ads_internal::colorFromHex(j["color"].get<std::string>())
                       : std::nullopt;
        if (!col) return Error{"color: expected \"#rrggbb\", found " + describe(j["color"])};
        c.color = *col;
    }
    if (j.contains("image_url")) {
        const json& u = j["image_url"];
        // A value that is not text becomes an empty string, which fails the prefix test, so one
        // message covers both a wrong type and a wrong scheme.
        std::string url = u.is_string() ? u.get<std::string>() : "";
        if (!url.starts_with("http://") && !url.starts_with("https://")) {
            return Error{"image_url: expected an http(s) address, found " + describe(u)};
        }
        c.imageUrl = url;
    }
    if (j.contains("paid")) {
        // Read into a local first, so `c.paid` is set only once the whole object has passed.
        AdValue v;
        if (auto read = readPaid(j["paid"], v); !read) return read;
        c.paid = v;
    }
    if (j.contains("duration_seconds")) {
        const json& d = j["duration_seconds"];
        // 60 passes, 60.5 and 0 do not. To get the format's default length the server leaves the
        // field out, which keeps durationSeconds at 0.
        if (!d.is_number() || !(d.get<double>() > 0) || d.get<double>() > 60) {
            return Error{"duration_seconds: expected seconds above 0 and at most 60, found " +
                         describe(d)};
        }
        c.durationSeconds = d.get<double>();
    }
    if (j.contains("reward")) {
        if (auto read = readReward(j["reward"], c.reward); !read) return read;
    }
    return {};
}

}  // namespace

Result<AdCreative> parseCreative(const std::string& body) {
    auto parsed = parseJsonText(body);
    if (!parsed) return Error{"not JSON (" + parsed.error() + ")"};
    const json& j = *parsed;
    AdCreative c;
    // The failure is passed on as it is, since its text already names the field.
    if (auto read = readFields(j, c); !read) return read.failure();
    return c;
}

}  // namespace bw
