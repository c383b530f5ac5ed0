/*
 * Queues a start-up hook that gives AudioSource a function for looking up a clip's length by name
 * from the synthesizer.
 */
#include "platform/audio/AudioModule.h"

#include "platform/audio/SynthClips.h"
#include "platform/core/ModuleHooks.h"
#include "platform/core/Widgets.h"

namespace bw {

void registerAudioComponents(ComponentRegistry&) {
    AudioSource::setClipLength([](const std::string& name) { return synthClipLength(name); });
}

void addAudioHooks(ModuleHooks& hooks) {
    hooks.components.push_back(registerAudioComponents);
}

}  // namespace bw
