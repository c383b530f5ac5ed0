/*
 * Takes a banner from request to drawn object. A load puts a token in pending_ and is answered
 * later; when it fills, the creative is stored, the object is built anew on the banner layer, and
 * refreshView decides whether it is active. Showing, hiding and loading all go through
 * refreshView, which also queues the impression and paid events once per filled load. Delayed
 * callbacks hold weak references, so the view must be owned by a shared_ptr for them to reach it.
 */
#include "platform/ads_sdk/BannerView.h"

#include "platform/ads_sdk/AdInventory.h"
#include "platform/ads_sdk/AdsHost.h"
#include "platform/ads_sdk/AdsSdkInternal.h"
#include "platform/ads_sdk/AdsUi.h"
#include "platform/core/World.h"

namespace bw {

namespace {

using ads_internal::RectLayout;

// Anchor and pivot of each position: the banner sits against that edge or corner.
Vec2 anchorOf(AdPosition p) {
    switch (p) {
        case AdPosition::Top:
            return {0.5f, 1};
        case AdPosition::Bottom:
            return {0.5f, 0};
        case AdPosition::TopLeft:
            return {0, 1};
        case AdPosition::TopRight:
            return {1, 1};
        case AdPosition::BottomLeft:
            return {0, 0};
        case AdPosition::BottomRight:
            return {1, 0};
        case AdPosition::Center:
            return {0.5f, 0.5f};
    }
    return {0.5f, 0};
}

}  // namespace

BannerView::BannerView(std::string adUnitId, std::optional<AdSize> size, AdPosition position)
    : unitId_(std::move(adUnitId)), size_(size), position_(position) {
    viewName_ = "Banner" + std::to_string(ads_internal::nextBannerNumber());
}

BannerView::~BannerView() {
    if (Object* o = view_.get()) o->world().destroy(o);
}

void BannerView::loadAd(const AdRequest& request) {
    if (destroyed_) return;
    ++loads_;
    lastRequest_ = request;
    // A fresh token for each load: assigning it releases the previous one, so the weak copy taken
    // by an earlier load without a size no longer locks and that failure is dropped.
    pending_ = std::make_shared<int>(loads_);
    std::weak_ptr<BannerView> self = weak_from_this();
    if (!size_) {
        std::weak_ptr<int> token = pending_;
        ads_internal::after(ads_internal::fillLatency(), [self, token] {
            auto v = self.lock();
            if (!v || !token.lock()) return;
            LoadAdError e;
            e.code = AdError::InvalidRequest;
            e.message = "Invalid request: the banner for unit " + v->unitId_ + " has no ad size";
            v->onLoadFailed.raise(e);
        });
        return;
    }
    requestCreative(AdFormat::Banner, unitId_, request, pending_,
                    [self](std::optional<AdCreative> creative, std::optional<LoadAdError> error) {
                        auto v = self.lock();
                        if (!v || v->destroyed_) return;
                        // Released before the handlers run, so a handler that calls loadAd again
                        // sets a token that is not wiped here.
                        v->pending_.reset();
                        if (creative) {
                            v->loaded(*creative);
                        } else if (error) {
                            v->onLoadFailed.raise(*error);
                        }
                    });
}

void BannerView::loaded(const AdCreative& creative) {
    creative_ = creative;
    // Set for each filled load, so a replacement creative gets its own impression even when the
    // banner was already on screen.
    impressionPending_ = true;
    buildView();
    refreshView();
    auto keep = shared_from_this();  // a handler may drop the last reference
    onLoaded.raise();
}

void BannerView::show() {
    if (destroyed_) return;
    visible_ = true;
    refreshView();
}

void BannerView::hide() {
    if (destroyed_) return;
    visible_ = false;
    refreshView();
}

void BannerView::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    pending_.reset();
    if (Object* o = view_.get()) o->world().destroy(o);
    view_.reset();
}

// Taken from the requested size, so it answers before a load too; 0 for a view made without one.
float BannerView::getHeightInPixels() const {
    return size_ ? float(size_->height) : 0.0f;
}

float BannerView::getWidthInPixels() const {
    return size_ ? float(size_->width) : 0.0f;
}

// Neither a later failed load nor destroy() clears creative_, so this still answers for the last
// one that filled.
std::optional<ResponseInfo> BannerView::getResponseInfo() const {
    if (!creative_) return std::nullopt;
    return creative_->response;
}

// Needs creative_ to be set, as loaded() does first. The old object goes before the new one is
// made, so a reload does not leave two. Without a host no object exists; refreshView then returns
// early and the impression stays pending.
void BannerView::buildView() {
    if (Object* old = view_.get()) old->world().destroy(old);
    view_.reset();
    ads_internal::AdsHost* h = ads_internal::host();
    if (!h || !size_) return;
    Object* layer = h->layer(ads_internal::Layer::Banners);
    Vec2 a = anchorOf(position_);
    Vec2 size(float(size_->width), float(size_->height));
    // One point serves as both anchors and the pivot, so the banner touches its edge with no
    // offset: Bottom gives (0.5, 0), the middle of the lower edge.
    Object* o = ads_internal::uiObject(layer, viewName_, RectLayout{a, a, a, {0, 0}, size});
    view_ = ObjectRef(o);
    const AdCreative& c = *creative_;
    ads_internal::addImage(o, c.color, 4);
    bool tall = size.y >= 200;
    // Below a height of 200 the text scales with the banner up to a cap: a height of 50 gives a
    // title of 21 and a body of 14, a height of 100 a title of 22, not 42.
    float titleSize = tall ? 30 : std::min(22.0f, size.y * 0.42f);
    ads_internal::addText(
        ads_internal::uiObject(
            o, "Title", {{0, tall ? 0.55f : 0.45f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-16, -4}}),
        c.title, titleSize, Color{1, 1, 1, 1}, true);
    ads_internal::addText(
        ads_internal::uiObject(
            o, "Body", {{0, 0}, {1, tall ? 0.55f : 0.45f}, {0.5f, 0.5f}, {0, 0}, {-16, -4}}),
        c.body, tall ? 20 : std::min(14.0f, size.y * 0.28f), Color{1, 1, 1, 0.9f});
    Object* badge = ads_internal::uiObject(
        o, "Badge", {{0, 1}, {0, 1}, {0, 1}, {2, -2}, {c.testAd ? 64.0f : 26.0f, 16}});
    ads_internal::addImage(badge, Color{1, 0.82f, 0.25f, 1}, 3);
    ads_internal::addText(ads_internal::uiObject(badge, "Label", ads_internal::stretch()),
                          c.testAd ? "Test Ad" : "Ad", 11, Color{0.1f, 0.1f, 0.1f, 1}, true);
}

void BannerView::refreshView() {
    Object* o = view_.get();
    if (!o) return;
    bool onScreen = visible_ && creative_.has_value() && !destroyed_;
    o->setActive(onScreen);
    if (!onScreen || !impressionPending_) return;
    // Cleared before the events are queued, so hiding and showing again does not report the same
    // creative twice.
    impressionPending_ = false;
    std::weak_ptr<BannerView> self = weak_from_this();
    // Queued rather than raised in place, because loaded() gets here before it raises onLoaded.
    // The view may be destroyed in between, hence the second check.
    ads_internal::after(0, [self] {
        auto v = self.lock();
        if (!v || v->destroyed_ || !v->creative_) return;
        v->onImpressionRecorded.raise();
        if (v->creative_->paid) v->onPaid.raise(*v->creative_->paid);
    });
}

}  // namespace bw
