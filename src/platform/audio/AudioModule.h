#pragma once
// The audio module's part in start-up: AudioSource (a core component) learns the lengths of the
// synthesized clips, so non-looping sources stop at their end headless too.
namespace bw {

class ComponentRegistry;

void registerAudioComponents(ComponentRegistry& registry);

}  // namespace bw
