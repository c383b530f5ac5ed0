/*
 * Lists, reads and changes stored values from the command line, without starting the game.
 * runPrefsCommand opens the store, passes on what the opening logged and then acts on the verb.
 * Results go to stdout and complaints to stderr. The exit code is 0 for success, 1 for a store
 * that fails or a key without a value, and 2 for wrong usage or a value that does not fit.
 */
#include "app/PrefsCommand.h"

#include <cstdio>

#include "platform/core/Log.h"
#include "platform/store/Store.h"
#include "platform/store/StoreValueText.h"

namespace bw {

namespace {

const char* kindName(const StoreValue& v) {
    return std::holds_alternative<int32_t>(v) ? "int"
           : std::holds_alternative<float>(v) ? "float"
                                              : "string";
}

std::string valueText(const StoreValue& v) {
    if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) {
        // %g keeps six significant digits, so 0.5 prints as 0.5 and 1234567 as 1.23457e+06.
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", double(*f));
        return buf;
    }
    return std::get<std::string>(v);
}

int usage() {
    std::fprintf(stderr,
                 "usage: busway prefs list | get KEY | set KEY VALUE [--type int|float|string] "
                 "[--data-dir DIR]\n");
    return 2;
}

int setValue(Store& s, const std::vector<std::string>& args) {
    std::string type;
    std::vector<std::string> rest;
    // Starts at 1 to skip the verb. --type may stand anywhere: "set volume 0.5 --type float"
    // leaves volume and 0.5 in rest. A --type at the very end has no value to take, so it counts
    // as a plain word.
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--type" && i + 1 < args.size()) {
            type = args[++i];
        } else {
            rest.push_back(args[i]);
        }
    }
    if (rest.size() != 2) return usage();
    const std::string& key = rest[0];
    const std::string& text = rest[1];
    if (!type.empty() && type != "int" && type != "float" && type != "string") return usage();
    auto value = storeValueFromText(text, type);
    if (!value) {
        std::fprintf(stderr, "busway prefs: %s\n", value.error().c_str());
        return 2;
    }
    s.set(key, *value);
    type = kindName(*value);
    // Success is reported only once the value is written out; the line printed shows the value as
    // the store now holds it.
    if (!s.flush()) return 1;
    std::printf("%s\t%s\t%s\n", key.c_str(), type.c_str(), valueText(*s.get(key)).c_str());
    return 0;
}

}  // namespace

int runPrefsCommand(const std::string& dataDir, const std::vector<std::string>& args) {
    if (args.empty()) return usage();
    std::string error;
    std::unique_ptr<Store> s;
    {
        // The log is not on stderr here: a damaged store set aside (or rows left unread) must
        // still be said, or the command would answer from an empty store as if all were well.
        LogCapture opening;
        auto opened = Store::open(dataDir);
        if (opened) {
            s = std::move(opened).value();
        } else {
            error = opened.error();
        }
        for (const auto& line : opening.lines()) {
            // Only for a store that opened; when the opening failed, its error is printed below
            // instead.
            if (s && line.level != LogLevel::Info)
                std::fprintf(stderr, "busway prefs: %s\n", line.text.c_str());
        }
    }
    if (!s) {
        std::fprintf(stderr, "busway prefs: %s\n", error.c_str());
        return 1;
    }
    const std::string& verb = args[0];
    if (verb == "list" && args.size() == 1) {
        for (const auto& e : s->entries()) {
            std::printf("%s\t%s\t%s\n", e.key.c_str(), kindName(e.value),
                        valueText(e.value).c_str());
        }
        return 0;
    }
    if (verb == "get" && args.size() == 2) {
        auto v = s->get(args[1]);
        if (!v) {
            std::fprintf(stderr, "busway prefs: no value stored under '%s'\n", args[1].c_str());
            return 1;
        }
        std::printf("%s\n", valueText(*v).c_str());
        return 0;
    }
    if (verb == "set") return setValue(*s, args);
    return usage();
}

}  // namespace bw
