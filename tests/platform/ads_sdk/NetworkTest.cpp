// Sizes, initialisation, the request configuration, app-state notifications and the
// network's script commands.
#include "SdkFixture.h"
#include "platform/ads_sdk/AdSize.h"
#include "platform/ads_sdk/AppStateNotifier.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/core/ScriptCommands.h"

namespace bw::test {
namespace {

using Network = SdkFixture;

TEST(AdSizes, StandardSizesHaveThePublishedDimensions) {
    // Fixed sizes do not depend on the screen, so none is set up here.
    struct Case {
        AdSize size;
        int width, height;
    } cases[] = {{AdSize::banner(), 320, 50},
                 {AdSize::mediumRectangle(), 300, 250},
                 {AdSize::iabBanner(), 468, 60},
                 {AdSize::leaderboard(), 728, 90}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.size.width, c.width);
        EXPECT_EQ(c.size.height, c.height);
        EXPECT_EQ(c.size.type, AdSize::Type::Standard);
    }
}

TEST(AdSizes, AnchoredAdaptiveHeightFollowsTheWidthWithinItsBounds) {
    // The heights fit width x 50 / 320, rounded and then bounded. 500 gives 78.1, so 78; 100 gives
    // 15.6 and is raised to 50; 1280 gives 200 and is cut to 90. On a screen 400 high, 15 % is 60,
    // which is the lower cap. FullWidth comes back as the real screen width, not as the
    // placeholder.
    struct Case {
        int screenW, screenH, width;
        int expectW, expectH;
        AdSize::Orientation orientation;
    } cases[] = {
        {1280, 720, AdSize::FullWidth, 1280, 90, AdSize::Orientation::Landscape},
        {1280, 720, 500, 500, 78, AdSize::Orientation::Landscape},
        {1280, 720, 320, 320, 50, AdSize::Orientation::Landscape},
        {1280, 720, 100, 100, 50, AdSize::Orientation::Landscape},    // never below 50
        {1280, 400, 1280, 1280, 60, AdSize::Orientation::Landscape},  // 15 % of 400
        {720, 1280, AdSize::FullWidth, 720, 90, AdSize::Orientation::Portrait},
    };
    for (const auto& c : cases) {
        // The size is worked out from the current screen, so this has to come first.
        Screen::setSize(c.screenW, c.screenH);
        AdSize s = AdSize::currentOrientationAnchoredAdaptive(c.width);
        EXPECT_EQ(s.width, c.expectW) << c.screenW << "x" << c.screenH << " width " << c.width;
        EXPECT_EQ(s.height, c.expectH) << c.screenW << "x" << c.screenH << " width " << c.width;
        EXPECT_EQ(s.type, AdSize::Type::AnchoredAdaptive);
        EXPECT_EQ(s.orientation, c.orientation);
    }
    // The screen size is shared by the whole program; put back so that later tests do not inherit
    // the portrait one.
    Screen::setSize(1280, 720);
}

TEST_F(Network, InitialisationReportsEveryAdapterOnceAfterALatency) {
    // Without a server its adapter is still listed, as NotReady, so the map has two entries in
    // both cases.
    struct Case {
        const char* server;
        AdapterStatus::State serverState;
    } cases[] = {{"", AdapterStatus::State::NotReady},
                 {"http://127.0.0.1:9", AdapterStatus::State::Ready}};
    for (const auto& c : cases) {
        configure({.adServer = c.server});
        int calls = 0;
        InitializationStatus seen;
        MobileAds::initialize([&](const InitializationStatus* status) {
            ++calls;
            // Inside a lambda an ASSERT leaves just the lambda. The test then goes on with an
            // empty seen and stops at the size check below.
            ASSERT_NE(status, nullptr);
            // Copied, so that the checks do not rely on the pointer after the callback has
            // returned.
            seen = *status;
        });
        EXPECT_EQ(calls, 0) << "answers later, not inside the call";
        advance(0.5);
        ASSERT_EQ(calls, 1);
        EXPECT_TRUE(MobileAds::isInitialized());
        // Checked before the lookups, because operator[] would add an entry for a missing name and
        // hide its absence.
        ASSERT_EQ(seen.adapterStatusMap.size(), 2u);
        EXPECT_EQ(seen.adapterStatusMap["bw.ads.TestInventoryAdapter"].initializationState,
                  AdapterStatus::State::Ready);
        EXPECT_EQ(seen.adapterStatusMap["bw.ads.AdServerAdapter"].initializationState,
                  c.serverState)
            << "server '" << c.server << "'";
        // Another second without a further call shows that the callback is not repeated.
        advance(1);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(Network, AForcedNullStatusLeavesTheNetworkUninitialised) {
    // The callback still runs, but with a null pointer, so code that initialises the network has
    // to test the status before using it.
    configure({.overrides = {{"init_status", "null"}}});
    int calls = 0;
    bool gotNull = false;
    MobileAds::initialize([&](const InitializationStatus* status) {
        ++calls;
        gotNull = status == nullptr;
    });
    advance(0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(gotNull);
    EXPECT_FALSE(MobileAds::isInitialized());
}

TEST_F(Network, TheRequestConfigurationIsKeptUntilTheNetworkIsReconfigured) {
    RequestConfiguration rc;
    rc.tagForChildDirectedTreatment = TagForChildDirectedTreatment::False;
    rc.publisherFirstPartyIdEnabled = true;
    MobileAds::setRequestConfiguration(rc);
    EXPECT_EQ(MobileAds::getRequestConfiguration(), rc);
    // Falls back to the defaults, so a request configuration has to be set after configure(), not
    // before.
    configure({});
    EXPECT_EQ(MobileAds::getRequestConfiguration(), RequestConfiguration{});
}

TEST_F(Network, AppStateIsRaisedOnChangesOfTheAppsFocusOnly) {
    std::vector<AppState> seen;
    int id = AppStateEventNotifier::subscribe([&](AppState s) { seen.push_back(s); });
    // Repeats raise nothing: these five calls give Background, Foreground, Background, and the one
    // after the loop gives the last Foreground. The first false counts because the app starts in
    // the foreground.
    for (bool focus : {false, false, true, true, false})
        Device::notifyAppFocus(focus);
    Device::notifyAppFocus(true);
    // The handler refers to a local vector, so it must be gone before the test ends. The two
    // changes that follow must not be recorded; the second also leaves the app in the foreground.
    AppStateEventNotifier::unsubscribe(id);
    Device::notifyAppFocus(false);
    Device::notifyAppFocus(true);
    std::vector<AppState> expected = {AppState::Background, AppState::Foreground,
                                      AppState::Background, AppState::Foreground};
    EXPECT_EQ(seen, expected);
}

TEST_F(Network, ScriptCommandsSetTheViewerAndTheAppState) {
    // The lookups below find the commands once they have been registered.
    registerAdsSdkScriptCommands();
    const ScriptCommand* viewer = findScriptCommand("ad-viewer");
    const ScriptCommand* appState = findScriptCommand("app-state");
    ASSERT_TRUE(viewer && appState);
    // The order of the rows matters: "skip" is refused and must leave the viewer as it was, so its
    // expected Watch is what the row before it set.
    struct Case {
        const char* arg;
        bool ok;
        AdViewer expect;
    } cases[] = {{"close-early", true, AdViewer::CloseEarly},
                 {"fail", true, AdViewer::Fail},
                 {"watch", true, AdViewer::Watch},
                 {"skip", false, AdViewer::Watch}};
    for (const auto& c : cases) {
        auto started = viewer->start(*world, {c.arg});
        EXPECT_EQ(started.ok(), c.ok) << c.arg << ": " << started.error();
        EXPECT_EQ(adViewer(), c.expect) << c.arg;
    }
    // The state is read right after the command with no time advanced, so the change happens
    // within start().
    EXPECT_TRUE(appState->start(*world, {"background"}));
    EXPECT_EQ(AppStateEventNotifier::currentState(), AppState::Background);
    EXPECT_TRUE(appState->start(*world, {"foreground"}));
    EXPECT_EQ(AppStateEventNotifier::currentState(), AppState::Foreground);
    // An unknown word is refused with an error that lists the accepted ones, which is what the
    // author of a script gets to see.
    auto refused = appState->start(*world, {"sideways"});
    EXPECT_NE(refused.error().find("expected background or foreground"), std::string::npos)
        << refused.error();
}

}  // namespace
}  // namespace bw::test
