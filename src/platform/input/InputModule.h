#pragma once
// The input module's part in start-up: one scene component (IdleFrameRate), and the automation
// commands that drive input (docs/scripts.md):
//   key-press KEY        down, then up one frame later      (KEY: a, space, left, mouse0, f5...)
//   key-down KEY / key-up KEY
//   type TEXT...         text typed into the focused input field
//   mouse-move X Y       pointer position in window pixels, origin top-left (as screenshots)
//   click-at X Y         move there, press and release the primary button
//   tilt X               device tilt as acceleration.x (-1..1); "tilt off" returns to the keys
namespace bw {

struct ModuleHooks;

class ComponentRegistry;

void registerInputComponents(ComponentRegistry& registry);

// The module's part in the program (platform/core/ModuleHooks.h).
void addInputHooks(ModuleHooks& hooks);

}  // namespace bw
