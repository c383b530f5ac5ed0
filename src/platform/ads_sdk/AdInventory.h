#pragma once
// Where creatives come from. The network's published test units always fill, after a short
// latency, with creatives labelled "Test Ad"; every other unit is asked for from the ad
// server of the settings, and without one gets no fill.
//
// The request: GET <server>/ad?format=<format>&unit=<unit id>, plus x_<name>=<value> for each
// extra, kw_<name>=<value> for each keyword, npa=1 without consent to personalised ads, and
// tfcd, tfua (0 or 1) and pfpid (0 or 1) when the request configuration sets them.
// The answer: 200 with a creative (AdCreative.h), or 204 for no fill.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ads_sdk/AdCreative.h"
#include "platform/ads_sdk/AdTypes.h"

namespace bw {

// The format whose published test unit this is; nullopt for every other id.
std::optional<AdFormat> publishedTestUnitFormat(std::string_view unitId);

// The request's address for a live unit on the given server.
std::string adServerRequestUrl(const std::string& server, AdFormat format,
                               const std::string& unitId, const AdRequest& request);

using CreativeDone = std::function<void(std::optional<AdCreative>, std::optional<LoadAdError>)>;

// Requests to the ad server that have not answered yet (any thread may read it).
int adServerRequestsInFlight();

// Finds a creative for the unit; done runs later on the main thread with exactly one of the
// two, unless owner has gone by then (the ad was destroyed) or the network was reconfigured.
void requestCreative(AdFormat format, const std::string& unitId, const AdRequest& request,
                     std::weak_ptr<void> owner, CreativeDone done);

}  // namespace bw
