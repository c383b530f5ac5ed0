#include "shell/Loader.h"

namespace bw {

std::function<void()> Loader::onLoaderCallback;
std::shared_ptr<AsyncSceneLoad> Loader::loadingAsyncOperation;

float Loader::GetLoadingProgress() {
    return loadingAsyncOperation ? loadingAsyncOperation->progress() : 1.0f;
}

void Loader::LoaderCallback() {
    if (!onLoaderCallback) return;
    // Cleared before running, so a callback that sets a new one keeps it.
    auto callback = std::move(onLoaderCallback);
    onLoaderCallback = nullptr;
    callback();
}

}  // namespace bw
