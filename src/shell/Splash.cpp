/*
 * Loads the named scene in the background, polling once per frame to drive the bar and then
 * letting the scene activate.
 */
#include "shell/Splash.h"

#include <algorithm>

#include "platform/core/World.h"

namespace bw {

void Splash::start() {
    startRoutine(LoadRoutine());
}

Routine Splash::LoadRoutine() {
    auto load = gameObject()->world().loadSceneAsync(sceneToLoad);
    // Held back so that the bar is set to full before the new scene may take over.
    load->setAllowSceneActivation(false);
    while (!load->isDone()) {
        float progress = load->progress();
        // The engine's progress stops at 0.9 until activation; that is a full bar.
        if (Image* bar = loadingBar.get())
            bar->setFillAmount(std::clamp(progress / 0.9f, 0.0f, 1.0f));
        // Without this the load would stay at 0.9 and the loop would not end.
        if (progress >= 0.9f) load->setAllowSceneActivation(true);
        co_await NextFrame();
    }
}

void Splash::reflect(ClassBuilder<Splash>& c) {
    c.field("sceneToLoad", &Splash::sceneToLoad).field("loadingBar", &Splash::loadingBar);
}

}  // namespace bw
