#include "shell/LoadingSplash.h"

namespace bw {

// A loading screen may follow a frozen countdown; it always runs at normal speed.
void LoadingSplash::awake() {
    Time::setTimeScale(1.0f);
}

void LoadingSplash::start() {
    startRoutine(TimedLoadingRoutine(gameObject()->world(), *this));
}

void LoadingSplash::reflect(ClassBuilder<LoadingSplash>& c) {
    c.field("sceneToLoadIndex", &LoadingSplash::sceneToLoadIndex)
        .field("loadingProgressFillerImage", &LoadingSplash::loadingProgressFillerImage)
        .field("loadingProgressText", &LoadingSplash::loadingProgressText)
        .field("lerpDuration", &LoadingSplash::lerpDuration);
}

}  // namespace bw
