#include "ads/AdsController.h"

#include "platform/core/Log.h"

namespace bw {

void AdsController::awake() {
    Instance = self<AdsController>();
}

void AdsController::PrintStatus(const std::string& text, bool /*errorLog*/) const {
    if (DebugMode) logInfo(text);
}

void AdsController::reflect(ClassBuilder<AdsController>& c) {
    c.field("TestMode", &AdsController::TestMode)
        .field("DebugMode", &AdsController::DebugMode)
        .field("BlackBackgroundImage", &AdsController::BlackBackgroundImage);
}

}  // namespace bw
