/*
 * Hooks the window front end into the program and gives scripts a screenshot step. The command
 * only asks for the picture; the step it returns is then polled until the screenshot callback has
 * reported the outcome through a shared state.
 */
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/ModuleHooks.h"
#include "platform/core/ScriptCommands.h"
#include "platform/window/Window.h"

namespace bw {

void registerWindowScriptCommands() {
    registerScriptCommand({"screenshot", "screenshot FILE", 1, 1,
                           [](World&, const std::vector<std::string>& a) -> Result<ScriptStep> {
                               if (!windowRunning()) {
                                   logInfo("screenshot: headless run, nothing drawn for " + a[0]);
                                   return ScriptStep{};
                               }
                               // Shared ownership is needed because both lambdas outlive this
                               // call: one writes the outcome when the frame is drawn, the other
                               // reads it at each poll.
                               auto state =
                                   std::make_shared<int>(0);  // 0 waiting, 1 written, 2 failed
                               const std::string& path = a[0];
                               requestScreenshot(path, [state](bool ok) { *state = ok ? 1 : 2; });
                               // Both captures are copies, so the step doesn't depend on the
                               // argument list staying alive.
                               return ScriptStep{[state, path]() {
                                   if (*state == 0) return StepResult::running();
                                   if (*state == 2)
                                       return StepResult::failed("could not write " + path);
                                   return StepResult::done();
                               }};
                           }});
}

void addWindowHooks(ModuleHooks& hooks) {
    // The function itself is stored here, not called, so the command doesn't exist until the hook
    // list is run.
    hooks.scriptCommands.push_back(registerWindowScriptCommands);
    hooks.window.available = displayAvailable;
    hooks.window.run = runWindow;
    hooks.window.showMessage = showMessageBox;
}

}  // namespace bw
