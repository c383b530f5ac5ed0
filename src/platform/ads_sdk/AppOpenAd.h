#pragma once
// An app-open ad: shown at launch and when the player comes back to the game.
#include "platform/ads_sdk/FullScreenAd.h"

namespace bw {

class AppOpenAd : public FullScreenAd {
  public:
    AppOpenAd(std::string adUnitId, AdCreative creative)
        : FullScreenAd(AdFormat::AppOpen, std::move(adUnitId), std::move(creative)) {}

    // done runs later, on the main thread, with the loaded ad or the load error.
    static void load(const std::string& adUnitId, const AdRequest& request,
                     AdLoadDone<AppOpenAd> done) {
        loadFullScreenAd<AppOpenAd>(AdFormat::AppOpen, adUnitId, request, std::move(done));
    }
    void show() { present({}); }
};

}  // namespace bw
