#pragma once
// The ads facade: the single long-lived component through which every screen asks for ads.
// (Grows into the full facade: banners by slot, the countdown interstitial, rewarded ads.)
#include <memory>
#include <string>

#include "platform/core/Registry.h"

namespace bw {

class AdsController : public Component {
  public:
    static inline std::shared_ptr<AdsController> Instance;

    bool TestMode = true;
    bool DebugMode = false;
    bool _adsRemoved = false;
    ObjectRef BlackBackgroundImage;

    void awake() override;
    // Writes text to the information log when this facade's DebugMode is on; errorLog has
    // no effect.
    void PrintStatus(const std::string& text, bool errorLog = false) const;
    static void reflect(ClassBuilder<AdsController>& c);
};

}  // namespace bw
