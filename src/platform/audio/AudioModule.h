#pragma once
// The audio module's part in start-up: AudioSource (a core component) learns the lengths of the
// synthesized clips, so non-looping sources stop at their end headless too.
namespace bw {

struct ModuleHooks;

class ComponentRegistry;

void registerAudioComponents(ComponentRegistry& registry);

// The module's part in the program (platform/core/ModuleHooks.h).
void addAudioHooks(ModuleHooks& hooks);

}  // namespace bw
