// Banners: loading, showing and hiding, their place on screen, and destroying.
#include "SdkFixture.h"
#include "platform/ads_sdk/BannerView.h"

namespace bw::test {
namespace {

constexpr const char* kTestBanner = "ca-app-pub-3940256099942544/6300978111";

// Collects what one view raises. The handlers capture this, so a trace must stay where it is and
// be alive for as long as its view can still raise events.
struct BannerTrace {
    int loaded = 0;
    int failed = 0;
    int paid = 0;
    // Empty until a load fails; a later failure overwrites an earlier one.
    std::optional<LoadAdError> error;
    void watch(BannerView& v) {
        v.onLoaded.subscribe([this] { ++loaded; });
        v.onLoadFailed.subscribe([this](const LoadAdError& e) {
            ++failed;
            error = e;
        });
        v.onPaid.subscribe([this](const AdValue&) { ++paid; });
    }
};

using Banners = SdkFixture;

TEST_F(Banners, ALoadedBannerSitsAtItsPositionWithItsSize) {
    // Anchors are fractions of the parent, x from the left and y from the bottom. The pivot is
    // expected to equal the anchor, which pins the banner by its own matching point: for
    // BottomRight, (1, 0), its lower right corner lies on the parent's lower right corner.
    struct Case {
        AdPosition position;
        Vec2 anchor;
    } cases[] = {{AdPosition::Top, {0.5f, 1}},      {AdPosition::Bottom, {0.5f, 0}},
                 {AdPosition::TopLeft, {0, 1}},     {AdPosition::TopRight, {1, 1}},
                 {AdPosition::BottomLeft, {0, 0}},  {AdPosition::BottomRight, {1, 0}},
                 {AdPosition::Center, {0.5f, 0.5f}}};
    for (const auto& c : cases) {
        auto view =
            std::make_shared<BannerView>(kTestBanner, AdSize::mediumRectangle(), c.position);
        BannerTrace t;
        t.watch(*view);
        view->loadAd({});
        EXPECT_EQ(view->viewObject(), nullptr) << "nothing on screen before the load";
        // The answer comes as the clock advances, so nothing can have loaded before this line.
        advance(0.5);
        EXPECT_EQ(t.loaded, 1) << adPositionName(c.position);
        Object* o = view->viewObject();
        // An ASSERT, since the lines below dereference the object.
        ASSERT_TRUE(o && o->activeInHierarchy()) << adPositionName(c.position);
        EXPECT_EQ(o->parent()->path(), "AdsSdk/Banners");
        auto* rt = o->getComponent<RectTransform>();
        EXPECT_EQ(rt->anchorMin, c.anchor) << adPositionName(c.position);
        EXPECT_EQ(rt->pivot, c.anchor) << adPositionName(c.position);
        EXPECT_EQ(rt->sizeDelta, Vec2(300, 250));
        // Pixels and layout units agree here at 300 x 250, so a scale applied to one of them alone
        // would show.
        EXPECT_EQ(view->getWidthInPixels(), 300);
        EXPECT_EQ(view->getHeightInPixels(), 250);
        ASSERT_TRUE(view->getResponseInfo());
        EXPECT_NE(view->getResponseInfo()->toString().find(kTestBanner), std::string::npos);
        EXPECT_EQ(o->findChild("Title")->getComponent<Text>()->text, "Test Ad");
        EXPECT_EQ(t.paid, 1) << "the impression's value follows once it is on screen";
        // Takes the banner down before the next case, so that one view at a time is on screen.
        view->destroy();
    }
}

TEST_F(Banners, AViewHiddenBeforeItsLoadStaysHiddenUntilShown) {
    auto view = std::make_shared<BannerView>(kTestBanner, AdSize::banner(), AdPosition::Bottom);
    BannerTrace t;
    t.watch(*view);
    view->loadAd({});
    // The load is still pending and there is no object to switch off yet, so the view has to
    // remember the hide and apply it when the creative arrives.
    view->hide();
    advance(0.5);
    // Hiding does not hold back the load or its event, just the display and the impression.
    ASSERT_EQ(t.loaded, 1);
    ASSERT_TRUE(view->viewObject());
    EXPECT_FALSE(view->viewObject()->activeInHierarchy());
    EXPECT_EQ(t.paid, 0) << "no impression while hidden";
    view->show();
    advance(0.1);
    EXPECT_TRUE(view->viewObject()->activeInHierarchy());
    EXPECT_EQ(t.paid, 1);
    // A second hide and show of the same creative; a view that counted each appearance would bring
    // paid to 2.
    view->hide();
    view->show();
    advance(0.1);
    EXPECT_EQ(t.paid, 1) << "one impression per loaded creative";
}

TEST_F(Banners, DestroyingOrReloadingDropsAnswersStillToCome) {
    auto destroyed = std::make_shared<BannerView>(kTestBanner, AdSize::banner(), AdPosition::Top);
    BannerTrace td;
    td.watch(*destroyed);
    destroyed->loadAd({});
    // Destroyed with its answer outstanding: no time has passed since loadAd.
    destroyed->destroy();

    auto reloaded = std::make_shared<BannerView>(kTestBanner, AdSize::banner(), AdPosition::Top);
    BannerTrace tr;
    tr.watch(*reloaded);
    reloaded->loadAd({});
    // Shorter than the load takes, so the first request is still open when the second replaces it.
    advance(0.1);
    reloaded->loadAd({.extras = {{"collapsible", "top"}}});
    // Long enough for both requests, the first being 0.6 s old by now. If the replaced one still
    // answered, loaded would be 2.
    advance(0.5);

    // Neither counter goes below zero, so a sum of 0 rules out a success and a failure alike.
    EXPECT_EQ(td.loaded + td.failed, 0);
    EXPECT_EQ(destroyed->viewObject(), nullptr);
    EXPECT_EQ(tr.loaded, 1) << "only the second load answers";
    // Counts the calls to loadAd, including the one whose answer was dropped.
    EXPECT_EQ(reloaded->loadCount(), 2);
    ASSERT_TRUE(reloaded->lastRequest());
    EXPECT_EQ(reloaded->lastRequest()->extras.at("collapsible"), "top");
    // Drops the test's pointer without calling destroy(), so the view's own end has to remove the
    // object. Nothing else may keep the view alive, or the child count stays at 1.
    reloaded.reset();
    advance(0.1);
    EXPECT_EQ(find("AdsSdk/Banners")->childCount(), 0u) << "a released view takes its object";
}

TEST_F(Banners, AViewWithoutASizeFailsAsAnInvalidRequest) {
    auto view = std::make_shared<BannerView>(kTestBanner, std::nullopt, AdPosition::Top);
    BannerTrace t;
    t.watch(*view);
    // The missing size is not refused at construction; it surfaces through onLoadFailed, like
    // other load errors.
    view->loadAd({});
    advance(0.5);
    EXPECT_EQ(t.loaded, 0);
    // Stops here if no failure came, because error would be empty on the next line.
    ASSERT_EQ(t.failed, 1);
    EXPECT_EQ(t.error->code, AdError::InvalidRequest);
    EXPECT_EQ(view->getHeightInPixels(), 0);
}

}  // namespace
}  // namespace bw::test
