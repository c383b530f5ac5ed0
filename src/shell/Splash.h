#pragma once
#include <string>

#include "platform/core/Widgets.h"

namespace bw {

// Loads a scene by name and fills its bar with the real load progress.
class Splash : public Component {
  public:
    std::string sceneToLoad;
    Ref<Image> loadingBar;

    void start() override;
    static void reflect(ClassBuilder<Splash>& c);

  private:
    Routine LoadRoutine();
};

}  // namespace bw
