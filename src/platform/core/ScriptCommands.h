#pragma once
// Automation-script commands that modules add to the line-based script language
// (docs/scripts.md). The program's script runner owns the built-in commands (wait, press,
// expect-...); a module registers its own, e.g. the vehicle's drive-to:
//
//   registerScriptCommand({"drive-to", "drive-to PATH [TIMEOUT]", 1, 2,
//       [](World& w, const std::vector<std::string>& args, std::string& error) -> ScriptStep {
//           ...validate args; on error set `error` and return {}...
//           return [=]() -> StepResult { return arrived ? StepResult::done()
//                                                       : StepResult::running(); };
//       }});
//
// A command starts once; the step it returns is then polled once per frame, after the frame
// ran, until it is done or fails.
#include <functional>
#include <string>
#include <vector>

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
    // Starts the command. A bad argument sets error (reported with the script's file and line).
    std::function<ScriptStep(World&, const std::vector<std::string>&, std::string& error)> start;
};

void registerScriptCommand(ScriptCommand command);
const ScriptCommand* findScriptCommand(const std::string& name);
std::vector<const ScriptCommand*> scriptCommands();

}  // namespace bw
