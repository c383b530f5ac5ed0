/*
 * Keeps script commands in one process-wide map keyed by name; lookups and the listing hand out
 * pointers into it.
 */
#include "platform/core/ScriptCommands.h"

#include <map>

namespace bw {

namespace {
std::map<std::string, ScriptCommand>& commands() {
    static std::map<std::string, ScriptCommand> c;
    return c;
}
}  // namespace

void registerScriptCommand(ScriptCommand command) {
    std::string name = command.name;
    // Registering a name again overwrites the entry in place, so pointers handed out earlier then
    // show the new command.
    commands()[name] = std::move(command);
}

const ScriptCommand* findScriptCommand(const std::string& name) {
    auto it = commands().find(name);
    return it == commands().end() ? nullptr : &it->second;
}

std::vector<const ScriptCommand*> scriptCommands() {
    std::vector<const ScriptCommand*> out;
    for (const auto& [n, c] : commands())
        out.push_back(&c);
    return out;
}

}  // namespace bw
