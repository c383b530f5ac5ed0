#pragma once
#include "shell/TimedLoading.h"

namespace bw {

// A timed loading screen: counts 0 to 100 % over lerpDuration, then shows its target scene.
class LoadingSplash : public Component, public TimedLoadingFields {
  public:
    void awake() override;
    void start() override;
    static void reflect(ClassBuilder<LoadingSplash>& c);
};

}  // namespace bw
