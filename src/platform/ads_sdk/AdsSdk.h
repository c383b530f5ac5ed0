#pragma once
// The ad network's settings: where live units are asked for, how the headless viewer behaves,
// the switches a tester sets, and where the network keeps its files.
//
//   configureAdsSdk({.adServer = "http://127.0.0.1:8090", .viewer = "close-early",
//                    .overrides = {{"consent", "error"}}, .dataDir = dir, .headless = true});
//
// Contract:
// - Main thread only. configureAdsSdk resets the network: initialisation, consent state in
//   memory, the request configuration, the headless viewer, and every ad on screen (their
//   objects go at the end of the frame). Loads still in flight from before are dropped.
// - Without a call the network runs on the defaults below (no ad server, viewer "watch",
//   nothing remembered on disk).
// - Overrides are the [ads] keys a tester sets. The network reads its own (see
//   adsSdkOverrideKeys); the game reads the switches it owns through adsOverride*.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

struct AdsSdkSettings {
    std::string adServer;          // http(s) address; empty: live units fail with no fill
    std::string viewer = "watch";  // headless viewer: watch | close-early | fail
    std::map<std::string, std::string> overrides;
    std::string dataDir;   // where the consent answer is kept; empty: memory only
    bool headless = true;  // the viewer decides full-screen ads only when headless
};

void configureAdsSdk(const AdsSdkSettings& settings);
const AdsSdkSettings& adsSdkSettings();

// The headless viewer: watch every ad to its end, close each as soon as it can be closed,
// or refuse to open it.
enum class AdViewer { Watch, CloseEarly, Fail };
std::optional<AdViewer> adViewerFromName(std::string_view name);
std::string_view adViewerName(AdViewer viewer);
AdViewer adViewer();
void setAdViewer(AdViewer viewer);  // also the script command `ad-viewer`

// Overrides, read by key. A value that does not read as the kind asked for gives one warning
// naming the key and the value, and nullopt (the caller's own value stands).
std::optional<std::string> adsOverride(const std::string& key);
std::optional<bool> adsOverrideBool(const std::string& key);
std::optional<int> adsOverrideInt(const std::string& key);
std::optional<double> adsOverrideNumber(const std::string& key);
// The keys the network itself reads: consent, init_status, fill_latency.
const std::vector<std::string>& adsSdkOverrideKeys();

// Registers the network's automation-script commands (`ad-viewer`, `app-state`); once.
void registerAdsSdkScriptCommands();

}  // namespace bw
