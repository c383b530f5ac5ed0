#pragma once
// Automation-script commands that modules add to the line-based script language
// (docs/scripts.md). The program's script runner owns the built-in commands (wait, press,
// expect-...); a module registers its own, e.g. the vehicle's drive-to:
//
//   registerScriptCommand({"drive-to", "drive-to PATH [TIMEOUT]", 1, 2,
//       [](World& w, const std::vector<std::string>& args) -> Result<ScriptStep> {
//           ...validate args; on a bad one return Error{"drive-to: ..."}...
//           return [=]() -> StepResult { return arrived ? StepResult::done()
//                                                       : StepResult::running(); };
//       }});
//
// A command starts once; the step it returns is then polled once per frame, after the frame
// ran, until it is done or fails.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace bw {

class World;

struct StepResult {
    enum class State { Running, Done, Failed } state = State::Done;
    std::string message;  // for Failed: what was expected and what was found
    static StepResult running() { return {State::Running, {}}; }
    static StepResult done() { return {State::Done, {}}; }
    static StepResult failed(std::string m) { return {State::Failed, std::move(m)}; }
};

using ScriptStep = std::function<StepResult()>;  // empty: the command finished at once

struct ScriptCommand {
    std::string name;
    std::string usage;
    int minArgs = 0;
    int maxArgs = 0;
    // Starts the command; an empty step when it finished at once. A bad argument is an Error
    // (reported with the script's file and line).
    std::function<Result<ScriptStep>(World&, const std::vector<std::string>&)> start;
};

void registerScriptCommand(ScriptCommand command);
const ScriptCommand* findScriptCommand(const std::string& name);
std::vector<const ScriptCommand*> scriptCommands();

}  // namespace bw
