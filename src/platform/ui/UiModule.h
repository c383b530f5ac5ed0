#pragma once
// The interface module's part in start-up and in the frame.
namespace bw {

struct ModuleHooks;

class ComponentRegistry;
class World;

// Registers CanvasGroup, makes Text::preferredHeight measure with the game's fonts and lets
// Input::pointerOverUi ask the current world's interface.
void registerUiComponents(ComponentRegistry& registry);

// Step 1 of the frame, for the window and for headless runs alike: applies the input queued
// since the last frame (Input::beginFrame) and gives the interface its pointer and keyboard
// events, so that a click on a button runs its binding before the frame's updates.
void runInputStep(World& world, double realDeltaSeconds);

// Whether the mouse pointer or a touch is over an interface element that takes raycasts.
bool pointerOverUi();

// The module's part in the program (platform/core/ModuleHooks.h).
void addUiHooks(ModuleHooks& hooks);

}  // namespace bw
