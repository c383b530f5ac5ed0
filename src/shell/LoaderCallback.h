#pragma once
#include "platform/core/Registry.h"

namespace bw {

// Fires the loader's one-shot callback on its first frame.
class LoaderCallback : public Component {
  public:
    bool isFirstUpdate = true;
    void update() override;
    static void reflect(ClassBuilder<LoaderCallback>& c);
};

}  // namespace bw
