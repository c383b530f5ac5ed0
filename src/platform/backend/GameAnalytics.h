#pragma once
// The second analytics service, for ad and business (revenue) events, written through the
// same AnalyticsSink as "service": "gameanalytics" lines.
//
// Line contents:
//   ad event:       "name": "ad",
//                   "params": [["action", ...], ["ad_type", ...], ["ad_network", ...],
//                              ["placement", ...]]
//   business event: "name": "business",
//                   "params": [["currency", ...], ["amount", "<decimal>"], ["item_type", ...],
//                              ["item_id", ...], ["cart_type", ...]]
// Enum values are written as gameAdActionName()/gameAdTypeName() spell them; texts unchanged.
//
// Contract:
// - Events before initialize() are dropped; the first one dropped logs one warning.
// - initialize() starts the service's session; calling it again changes nothing.
// - Every call is cheap (queueing only) and safe from any thread.
#include <mutex>
#include <string>
#include <string_view>

#include "platform/backend/AnalyticsSink.h"
#include "platform/backend/BackendTime.h"

namespace bw {

enum class GameAdAction { Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class GameAdType { Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner, AppOpen };

std::string_view gameAdActionName(GameAdAction action);  // "show", "reward_received", ...
std::string_view gameAdTypeName(GameAdType type);        // "interstitial", "rewarded_video", ...

class GameAnalytics {
  public:
    static constexpr std::string_view kService = "gameanalytics";

    explicit GameAnalytics(AnalyticsSink& sink, BackendClock clock = {});

    void initialize();
    bool initialized() const;

    void addAdEvent(GameAdAction action, GameAdType adType, std::string_view adNetwork,
                    std::string_view placement);
    void addBusinessEvent(std::string_view currency, int amount, std::string_view itemType,
                          std::string_view itemId, std::string_view cartType);

  private:
    void submit(std::string_view name, AnalyticsParams params);

    AnalyticsSink& sink_;
    BackendClock clock_;
    mutable std::mutex mutex_;
    bool initialized_ = false;
    bool warnedEarly_ = false;
    std::string session_;
};

}  // namespace bw
