#pragma once
// The timed loading routine shared by the loading screens: a timer from 0 to 100 % over
// lerpDuration seconds of scaled time, shown in a fill image and a "%" text, then "100%",
// a 0.2 s wait and activation of the scene that loaded meanwhile.
#include "platform/core/Widgets.h"

namespace bw {

class World;

struct TimedLoadingFields {
    int sceneToLoadIndex = 0;
    Ref<Image> loadingProgressFillerImage;
    Ref<Text> loadingProgressText;
    float lerpDuration = 2.0f;
    static constexpr float minValue = 0.0f;
    static constexpr float maxValue = 100.0f;
};

Routine TimedLoadingRoutine(World& world, TimedLoadingFields& fields);

}  // namespace bw
