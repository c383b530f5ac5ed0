/*
 * Ties the interface to start-up and to the frame. addUiHooks adds one function to the component
 * hooks and one to the headless input hooks. The first registers the component, the text measure,
 * the pointer query and a script command; the second applies a frame's input and then passes it to
 * the world's UiSystem.
 */
#include "platform/ui/UiModule.h"

#include "platform/core/ModuleHooks.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/core/ScriptCommands.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiSystem.h"

namespace bw {

void registerUiComponents(ComponentRegistry& registry) {
    registry.add<CanvasGroup>("CanvasGroup");
    installTextMeasure();
    Input::setPointerOverUiQuery([](Vec2 at) {
        // Looked up at each call, because the query is installed without a world; with none
        // current, nothing counts as under the pointer.
        World* world = World::current();
        if (!world) return false;
        return buildUiFrame(*world, Vec2(Screen::width(), Screen::height())).hitTest(at) >= 0;
    });
    // Where the keyboard and gamepad focus is: walks through the menus by keys alone check
    // each step with it.
    registerScriptCommand(
        {"expect-focus", "expect-focus PATH|none", 1, 1,
         [](World& world, const std::vector<std::string>& args) -> Result<ScriptStep> {
             return ScriptStep{[&world, want = args[0]]() -> StepResult {
                 Object* focus = UiSystem::of(world).navigationFocus();
                 const std::string found = focus ? focus->path() : "none";
                 // A missing focus passes only for "none". Otherwise focus must be non-null before
                 // the comparison, so a path that finds no object cannot match an absent focus.
                 if (want == "none" ? !focus : focus && focus == world.findPath(want))
                     return StepResult::done();
                 return StepResult::failed("expected the focus on '" + want + "', found '" + found +
                                           "'");
             }};
         }});
}

void runInputStep(World& world, double realDeltaSeconds) {
    World::CurrentScope current(world);  // Input's calls reach this world's input
    Input::beginFrame(realDeltaSeconds);
    UiSystem::of(world).processEvents(world);
}

bool pointerOverUi() {
    return Input::pointerOverUi();
}

void addUiHooks(ModuleHooks& hooks) {
    hooks.components.push_back(registerUiComponents);
    hooks.headlessInput.push_back(runInputStep);
}

}  // namespace bw
