#pragma once
// The handle of an asynchronous scene load: progress 0..1, a done flag and held activation.
// While activation is not allowed the progress stops at 0.9 and the new scene is not shown.
#include <memory>
#include <string>

namespace bw {

class Scene;
struct SceneData;

class AsyncSceneLoad {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation() const { return allowActivation_; }
    void setAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    const std::string& sceneName() const { return sceneName_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

  private:
    friend class World;
    std::string sceneName_;
    int buildIndex_ = -1;
    float progress_ = 0.0f;
    bool done_ = false;
    bool allowActivation_ = true;
    int stage_ = 0;
    std::string error_;
    std::shared_ptr<SceneData> data_;
};

}  // namespace bw
