#pragma once
// A static loader: a pending asynchronous load that progress bars follow, and a one-shot
// callback that the first frame of the next screen fires.
#include <functional>
#include <memory>

#include "platform/core/SceneLoad.h"

namespace bw {

class Loader {
  public:
    static std::function<void()> onLoaderCallback;
    static std::shared_ptr<AsyncSceneLoad> loadingAsyncOperation;

    // The pending load's progress (0..1), or 1 when there is none.
    static float GetLoadingProgress();
    // Runs onLoaderCallback once and clears it; nothing when it is empty.
    static void LoaderCallback();
};

}  // namespace bw
