/*
 * Returns time to normal speed and asks for banner slot 2 if that hook is set, then starts the
 * shared timed loading routine, which works on the fields reflected here.
 */
#include "shell/LoadingMM.h"

#include "shell/LoadingScreenAds.h"

namespace bw {

void LoadingMM::awake() {
    Time::setTimeScale(1.0f);
    if (auto show = loadingScreenAds.ShowBannerAd_Admob) show(2);
}

void LoadingMM::start() {
    startRoutine(TimedLoadingRoutine(gameObject()->world(), *this));
}

void LoadingMM::reflect(ClassBuilder<LoadingMM>& c) {
    c.field("sceneToLoadIndex", &LoadingMM::sceneToLoadIndex)
        .field("loadingProgressFillerImage", &LoadingMM::loadingProgressFillerImage)
        .field("loadingProgressText", &LoadingMM::loadingProgressText)
        .field("lerpDuration", &LoadingMM::lerpDuration);
}

}  // namespace bw
