/*
 * Logs ad and business events as named lists of text parameters through the shared sink.
 * initialize() has to come first, because it creates the session id that every record carries;
 * until then submit() drops events. mutex_ guards the session and the flags, and is released
 * before the sink is called.
 */
#include "platform/backend/GameAnalytics.h"

#include "platform/core/Log.h"

namespace bw {

// These texts end up in the event data, so changing one changes what readers of the events see.
// With no default case, compilers can warn when a new enumerator is left out; a value outside the
// enum falls through to "undefined".
std::string_view gameAdActionName(GameAdAction action) {
    switch (action) {
        case GameAdAction::Clicked:
            return "clicked";
        case GameAdAction::Show:
            return "show";
        case GameAdAction::FailedShow:
            return "failed_show";
        case GameAdAction::RewardReceived:
            return "reward_received";
        case GameAdAction::Request:
            return "request";
        case GameAdAction::Loaded:
            return "loaded";
    }
    return "undefined";
}

// Follows the same pattern as gameAdActionName(), with the same fallback for values outside the
// enum.
std::string_view gameAdTypeName(GameAdType type) {
    switch (type) {
        case GameAdType::Video:
            return "video";
        case GameAdType::RewardedVideo:
            return "rewarded_video";
        case GameAdType::Playable:
            return "playable";
        case GameAdType::Interstitial:
            return "interstitial";
        case GameAdType::OfferWall:
            return "offer_wall";
        case GameAdType::Banner:
            return "banner";
        case GameAdType::AppOpen:
            return "app_open";
    }
    return "undefined";
}

GameAnalytics::GameAnalytics(AnalyticsSink& sink, BackendClock clock)
    : sink_(sink), clock_(clockOrSystem(std::move(clock))) {}

void GameAnalytics::initialize() {
    std::lock_guard lock(mutex_);
    // A repeated call keeps the first session id. Unlike in EventAnalytics, no time-out replaces
    // it, so one id lasts for the life of the object.
    if (initialized_) return;
    initialized_ = true;
    session_ = newSessionId(clock_());
    logInfo("game analytics: initialized (session " + session_ + ")");
}

bool GameAnalytics::initialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

void GameAnalytics::addAdEvent(GameAdAction action, GameAdType adType, std::string_view adNetwork,
                               std::string_view placement) {
    // The views are copied into strings because the record may outlive the caller's text. Show
    // with Banner is sent as action "show" and ad_type "banner".
    submit("ad", {{"action", std::string(gameAdActionName(action))},
                  {"ad_type", std::string(gameAdTypeName(adType))},
                  {"ad_network", std::string(adNetwork)},
                  {"placement", std::string(placement)}});
}

void GameAnalytics::addBusinessEvent(std::string_view currency, int amount,
                                     std::string_view itemType, std::string_view itemId,
                                     std::string_view cartType) {
    // The amount is passed on as plain decimal text, with no scaling or unit: 499 becomes "499".
    // Zero and negative amounts go through as well.
    submit("business", {{"currency", std::string(currency)},
                        {"amount", std::to_string(amount)},
                        {"item_type", std::string(itemType)},
                        {"item_id", std::string(itemId)},
                        {"cart_type", std::string(cartType)}});
}

void GameAnalytics::submit(std::string_view name, AnalyticsParams params) {
    AnalyticsRecord record;
    {
        std::lock_guard lock(mutex_);
        if (!initialized_) {
            // Only the first early event is reported, so a caller that logs often before
            // initialize() does not flood the log. Later ones are dropped silently.
            if (!warnedEarly_) {
                warnedEarly_ = true;
                logWarning("game analytics: event '" + std::string(name) +
                           "' dropped: initialize() has not been called yet");
            }
            return;
        }
        // Copied under the lock because initialize() may be writing the id on another thread.
        record.session = session_;
    }
    // Needs no lock here, as clock_ is set in the constructor and not reassigned afterwards. User
    // properties are left unset, since this service keeps none.
    record.time = clock_();
    record.service = kService;
    record.name = name;
    record.params = std::move(params);
    sink_.submit(std::move(record));
}

}  // namespace bw
