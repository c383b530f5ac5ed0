#pragma once
// What the four full-screen formats share: a loaded creative shown once over everything,
// with a close control that appears after a short delay, and the events of its life.
//
// Contract:
// - Made only by the formats' static load (InterstitialAd.h and its siblings). Main thread
//   only; every event is raised on the main thread, later than the call that caused it.
// - A loaded ad is single-use: canShowAd() is true until it is shown (or destroyed); showing
//   it again raises onFailedToOpen with "ad reused".
// - Showing raises onOpened, onImpressionRecorded and onPaid (when the creative has a value);
//   closing raises onClosed. A show that cannot open (another full-screen ad is up, the app is
//   in the background, the consent form is up, the headless viewer refuses) raises
//   onFailedToOpen instead.
// - Rewarded formats pay, through the callback given to show, when the ad has been watched to
//   its end; closing before that pays nothing.
// - In headless runs the viewer (AdsSdk.h) presses the close control: watch waits for the
//   end, close-early presses it as soon as it appears, fail refuses to open.
// - The ad draws as the canvas "AdsSdk/FullScreen" with a child "Close" button.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads_sdk/AdCreative.h"
#include "platform/ads_sdk/AdEvent.h"
#include "platform/ads_sdk/AdInventory.h"
#include "platform/ads_sdk/AdTypes.h"
#include "platform/core/Ref.h"

namespace bw {

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
  public:
    FullScreenAd(AdFormat format, std::string adUnitId, AdCreative creative);
    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdFormat format() const { return format_; }
    const std::string& adUnitId() const { return unitId_; }
    const AdCreative& creative() const { return creative_; }
    std::optional<ResponseInfo> getResponseInfo() const { return creative_.response; }

    bool canShowAd() const { return !shown_ && !destroyed_; }
    bool isShowing() const { return showing_; }
    bool isDestroyed() const { return destroyed_; }
    void destroy();  // takes it off the screen if it is up; no event follows

    // Seconds before the close control appears, and (rewarded formats) to the reward.
    double closeDelaySeconds() const;
    double rewardSeconds() const;
    Object* viewObject() const { return view_.get(); }

    // A full-screen ad of this network is on screen.
    static bool anyShowing();

    AdEvent<const AdValue&> onPaid;
    AdEvent<> onImpressionRecorded;
    AdEvent<> onClicked;
    AdEvent<> onOpened;
    AdEvent<> onClosed;
    AdEvent<const AdError&> onFailedToOpen;

  protected:
    // Shows the ad; rewardEarned (rewarded formats) runs when it has been watched to its end.
    void present(std::function<void(const Reward&)> rewardEarned);

  private:
    void failToOpen(int code, std::string message);
    void opened();
    void revealClose();
    void earnReward();
    void tick();
    void pressClose();
    void close();
    void clearTimers();
    bool rewarded() const;

    AdFormat format_;
    std::string unitId_;
    AdCreative creative_;
    bool shown_ = false;
    bool showing_ = false;
    bool destroyed_ = false;
    bool earned_ = false;
    double shownAt_ = 0;
    std::function<void(const Reward&)> rewardEarned_;
    ObjectRef view_;
    std::vector<int> timers_;
};

template <class T>
using AdLoadDone = std::function<void(std::shared_ptr<T> ad, std::optional<LoadAdError> error)>;

// The formats' static load: done runs later, on the main thread, with the ad or the error.
template <class T>
void loadFullScreenAd(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                      AdLoadDone<T> done) {
    auto token = std::make_shared<int>(0);
    requestCreative(format, adUnitId, request, token,
                    [token, adUnitId, done](std::optional<AdCreative> creative,
                                            std::optional<LoadAdError> error) {
                        if (!done) return;
                        if (creative) {
                            done(std::make_shared<T>(adUnitId, std::move(*creative)), std::nullopt);
                        } else {
                            done(nullptr, std::move(error));
                        }
                    });
}

}  // namespace bw
