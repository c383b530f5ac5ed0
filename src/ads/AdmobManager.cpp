#include "ads/AdmobManager.h"

#include "ads/AdsController.h"
#include "platform/core/Log.h"

namespace bw {

void AdmobManager::PrintStatus(const std::string& text, bool /*errorLog*/) const {
    if (AdsController::Instance && AdsController::Instance->DebugMode) logInfo(text);
}

}  // namespace bw
