#include "ads/AdsComponents.h"

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"

namespace bw {

void registerAdsComponents(ComponentRegistry& r) {
    r.add<AdsController>("AdsController");
    r.add<AdmobManager>("AdmobManager");
}

}  // namespace bw
