#pragma once
#include "shell/TimedLoading.h"

namespace bw {

// A timed loading screen that keeps banner slot 2 up while it loads its target scene.
class LoadingMM : public Component, public TimedLoadingFields {
  public:
    void awake() override;
    void start() override;
    static void reflect(ClassBuilder<LoadingMM>& c);
};

}  // namespace bw
