/*
 * Copies the loader's progress into the neighbouring image every frame, or does nothing without
 * one.
 */
#include "shell/LoadingProgressBar.h"

#include "shell/Loader.h"

namespace bw {

void LoadingProgressBar::awake() {
    image = Ref<Image>(getComponent<Image>());
}

void LoadingProgressBar::update() {
    if (Image* img = image.get()) img->setFillAmount(Loader::GetLoadingProgress());
}

}  // namespace bw
