#pragma once
#include "platform/core/Registry.h"

namespace bw {

// When its object first becomes active: the countdown interstitial, then banner slots 1 and
// 2, so the banners are asked for while the countdown panel is already up.
class loadads : public Component {
  public:
    void start() override;
};

}  // namespace bw
