#include "platform/audio/AudioModule.h"

#include "platform/audio/SynthClips.h"
#include "platform/core/Widgets.h"

namespace bw {

void registerAudioComponents(ComponentRegistry&) {
    AudioSource::setClipLength([](const std::string& name) { return synthClipLength(name); });
}

}  // namespace bw
