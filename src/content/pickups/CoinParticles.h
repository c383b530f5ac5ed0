#pragma once
// The coin burst's holder. It publishes itself and has no other behaviour: nothing in the
// game reads it, and the level keeps it for scenes that look it up.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class CoinParticles : public Component {
  public:
    static inline std::shared_ptr<CoinParticles> Instance;

    void onEnable() override;

  private:
    bool published_ = false;
};

}  // namespace bw
