#pragma once
// A banner: made from a unit id, a size and a position, loaded with a request, then shown and
// hidden until destroyed. It draws as an object "AdsSdk/Banners/Banner<n>" (n counts the views
// of the run from 1) at its position and size, over the game.
//
// Contract:
// - Main thread only. load() answers later with onLoaded or onLoadFailed; a second load
//   replaces the first, whose answer is dropped. destroy() drops any answer still to come.
// - A view is visible from creation until hide(); a hidden view that loads stays hidden until
//   show(). The banner appears on screen once it is loaded and visible.
// - onPaid follows the first time each loaded creative is on screen.
// - A view made without a size never loads: its load fails as an invalid request.
#include <memory>
#include <optional>
#include <string>

#include "platform/ads_sdk/AdCreative.h"
#include "platform/ads_sdk/AdEvent.h"
#include "platform/ads_sdk/AdSize.h"
#include "platform/ads_sdk/AdTypes.h"
#include "platform/core/Ref.h"

namespace bw {

class BannerView : public std::enable_shared_from_this<BannerView> {
  public:
    BannerView(std::string adUnitId, std::optional<AdSize> size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void loadAd(const AdRequest& request);
    void show();
    void hide();
    void destroy();

    float getHeightInPixels() const;
    float getWidthInPixels() const;
    std::optional<ResponseInfo> getResponseInfo() const;  // of the last loaded creative

    const std::string& adUnitId() const { return unitId_; }
    std::optional<AdSize> size() const { return size_; }
    AdPosition position() const { return position_; }
    bool isLoaded() const { return creative_.has_value(); }
    bool isVisible() const { return visible_; }
    bool isDestroyed() const { return destroyed_; }
    const AdRequest* lastRequest() const { return lastRequest_ ? &*lastRequest_ : nullptr; }
    int loadCount() const { return loads_; }  // loads asked for, for tests and tools
    // The banner's object while it is on screen or loaded and hidden; nullptr otherwise.
    Object* viewObject() const { return view_.get(); }

    AdEvent<> onLoaded;
    AdEvent<const LoadAdError&> onLoadFailed;
    AdEvent<const AdValue&> onPaid;
    AdEvent<> onImpressionRecorded;

  private:
    void loaded(const AdCreative& creative);
    void refreshView();
    void buildView();

    std::string unitId_;
    std::optional<AdSize> size_;
    AdPosition position_;
    bool visible_ = true;
    bool destroyed_ = false;
    bool impressionPending_ = false;
    int loads_ = 0;
    std::optional<AdRequest> lastRequest_;
    std::optional<AdCreative> creative_;
    std::shared_ptr<int> pending_;  // the load in flight; replaced to drop an older answer
    ObjectRef view_;
    std::string viewName_;
};

}  // namespace bw
