#pragma once
// What a module adds to the program. A module that adds component classes, script commands,
// a per-world install, a headless input step or the window front end names one function in
// its CMakeLists.txt, `busway_module(NAME ... HOOKS addPhysicsHooks)`, defined in the module:
//
//   void addPhysicsHooks(ModuleHooks& hooks) {
//       hooks.components.push_back(registerPhysicsComponents);
//       hooks.worldInstalls.push_back(installPhysics);
//   }
//
// The program links every module that exists and calls the hooks functions of all of them
// from a list CMake writes (build/<preset>/src/app/LinkedModules.cpp), so it names no module
// and needs no switch for one that is left out of a build.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/WindowOptions.h"

namespace bw {

class ComponentRegistry;
class World;

// A front end that runs a world in a window (the window module offers one).
struct WindowFrontEnd {
    // Whether a window can be opened here; the failure says what is missing.
    std::function<Status()> available;
    // Runs the world frame by frame until afterFrame returns false or the window closes.
    std::function<int(World&, const WindowOptions&, std::function<bool()> afterFrame)> run;
    // Shows a message box (a launch that cannot go on, told to a player who started the game
    // from a desktop menu and has no terminal to read) and returns once it is closed; fails
    // when none can be shown.
    std::function<Status(const std::string& title, const std::string& text)> showMessage;
};

struct ModuleHooks {
    // Component classes into the registry, once at start-up.
    std::vector<std::function<void(ComponentRegistry&)>> components;
    // Automation-script commands (registerScriptCommand), once at start-up.
    std::vector<std::function<void()>> scriptCommands;
    // What each new world needs before its first scene (the physics world, say).
    std::vector<std::function<void(World&)>> worldInstalls;
    // Step 1 of a headless frame, before World::frame: queued input reaches the interface.
    std::vector<std::function<void(World&, double realDeltaSeconds)>> headlessInput;
    WindowFrontEnd window;  // empty: this build has no window
};

}  // namespace bw
