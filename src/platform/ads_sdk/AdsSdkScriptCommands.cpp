// The network's automation-script commands:
//   ad-viewer watch|close-early|fail   how the headless viewer treats the next full-screen ads
//   app-state background|foreground    the app leaves for the background or comes back
//   wait-ad-server TIMEOUT [LOG-TEXT]  until the ad server has answered every request
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/ads_sdk/AdInventory.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/core/Log.h"
#include "platform/core/ScriptCommands.h"
#include "platform/device/Device.h"

namespace bw {

void registerAdsSdkScriptCommands() {
    static bool done = false;
    if (done) return;
    done = true;
    registerScriptCommand({"ad-viewer", "ad-viewer watch|close-early|fail", 1, 1,
                           [](World&, const std::vector<std::string>& a) -> Result<ScriptStep> {
                               auto v = adViewerFromName(a[0]);
                               if (!v) {
                                   return Error{
                                       "ad-viewer: expected watch, close-early or fail, found '" +
                                       a[0] + "'"};
                               }
                               setAdViewer(*v);
                               return ScriptStep{};
                           }});
    registerScriptCommand(
        {"app-state", "app-state background|foreground", 1, 1,
         [](World&, const std::vector<std::string>& a) -> Result<ScriptStep> {
             if (a[0] != "background" && a[0] != "foreground") {
                 return Error{"app-state: expected background or foreground, found '" + a[0] + "'"};
             }
             Device::notifyAppFocus(a[0] == "foreground");
             return ScriptStep{};
         }});
    // Headless runs outpace the network: a second of game time passes in a few milliseconds.
    // This waits in wall-clock time, letting a millisecond pass per frame, until no request to
    // the ad server is out (and, given a text, a log line containing it was written: the
    // remote unit ids arriving, say), so a script sees the answers before it goes on.
    registerScriptCommand(
        {"wait-ad-server", "wait-ad-server TIMEOUT [LOG-TEXT]", 1, 2,
         [](World&, const std::vector<std::string>& a) -> Result<ScriptStep> {
             double timeout = 0;
             try {
                 size_t used = 0;
                 timeout = std::stod(a[0], &used);
                 if (used != a[0].size() || !(timeout >= 0) || timeout > 1e6)
                     throw std::invalid_argument(a[0]);
             } catch (...) {
                 return Error{"wait-ad-server: expected a time-out in seconds, found '" + a[0] +
                              "'"};
             }
             std::string text = a.size() > 1 ? a[1] : "";
             auto end =
                 std::chrono::steady_clock::now() + std::chrono::milliseconds(long(timeout * 1000));
             return [end, text]() -> StepResult {
                 int waiting = adServerRequestsInFlight();
                 bool logged = text.empty() || logContains(text);
                 if (waiting == 0 && logged) return StepResult::done();
                 if (std::chrono::steady_clock::now() > end) {
                     return StepResult::failed(
                         waiting > 0
                             ? std::to_string(waiting) + " ad requests still wait for the ad server"
                             : "no log line containing \"" + text + "\" in time");
                 }
                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
                 return StepResult::running();
             };
         }});
}

}  // namespace bw
