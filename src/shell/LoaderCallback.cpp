/*
 * Runs the loader's pending callback from the first update, then stays idle because the reflected
 * flag is lowered.
 */
#include "shell/LoaderCallback.h"

#include "shell/Loader.h"

namespace bw {

void LoaderCallback::update() {
    if (!isFirstUpdate) return;
    isFirstUpdate = false;
    Loader::LoaderCallback();
}

void LoaderCallback::reflect(ClassBuilder<LoaderCallback>& c) {
    c.field("isFirstUpdate", &LoaderCallback::isFirstUpdate);
}

}  // namespace bw
