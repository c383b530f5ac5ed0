/*
 * Shows a percentage driven by elapsed time alone while the scene loads behind it with activation
 * held back.
 */
#include "shell/TimedLoading.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"

namespace bw {

// The fields are held by reference across frames, so they must outlive the routine.
Routine TimedLoadingRoutine(World& world, TimedLoadingFields& f) {
    float elapsed = 0.0f;
    auto load = world.loadSceneAsync(f.sceneToLoadIndex);
    load->setAllowSceneActivation(false);
    // A duration of 0 skips the loop, and with it the division.
    while (elapsed < f.lerpDuration) {
        float t = std::clamp(elapsed / f.lerpDuration, 0.0f, 1.0f);
        float value = f.minValue + (f.maxValue - f.minValue) * t;
        // At 0.5 s of 2 s, value is 25: the fill is 0.25 and the text "25%".
        if (Image* img = f.loadingProgressFillerImage.get()) img->setFillAmount(value / 100.0f);
        if (Text* txt = f.loadingProgressText.get()) {
            txt->setText(std::to_string(int(std::floor(value))) + "%");
        }
        elapsed += Time::deltaTime();
        co_await NextFrame();
    }
    if (Image* img = f.loadingProgressFillerImage.get()) img->setFillAmount(1.0f);
    if (Text* txt = f.loadingProgressText.get()) txt->setText("100%");
    co_await WaitForSeconds(0.2);
    load->setAllowSceneActivation(true);
}

}  // namespace bw
