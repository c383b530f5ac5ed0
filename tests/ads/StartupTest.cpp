// The manager's start-up: the low-memory gate, consent, initialisation, the first loads, and
// the remote path.
#include "AdsFixture.h"

namespace bw::test {
namespace {

using Startup = AdsFixture;

// Low memory means the gate is on and the device has less than the threshold in gigabytes of 1024
// MB. 900 MB is under 1024, and 2048 MB is under 3 × 1024 = 3072 but not under 1024. With the gate
// off, even 900 MB counts as enough.
TEST_F(Startup, TheLowMemoryGateStopsEverythingOnSmallDevices) {
    struct Case {
        int memoryMB;
        bool gate;
        int thresholdGB;
        bool lowRam;
    } cases[] = {{900, true, 1, true},
                 {900, false, 1, false},
                 {2048, true, 1, false},
                 {2048, true, 3, true}};
    // Each row goes through its own SetUp, start and TearDown, because the gate is decided during
    // start-up and the settings must be in place before it.
    for (const auto& c : cases) {
        SetUp();
        sdk.overrides = {};  // consent as on a first launch: a form would show
        manager["StopShowingAdsOnLowEndDevices"] = c.gate;
        manager["minRamSize_GB"] = c.thresholdGB;
        Device::setSystemMemoryOverrideMB(c.memoryMB);
        LogCapture log;
        start();
        advance(0.5);
        std::string what = std::to_string(c.memoryMB) + " MB, gate " + (c.gate ? "on" : "off");
        EXPECT_EQ(m().lowRam, c.lowRam) << what;
        EXPECT_EQ(m().deviceRam, float(c.memoryMB)) << what;
        EXPECT_EQ(shown("AdsSdk/ConsentForm/Dialog"), !c.lowRam) << what;
        EXPECT_EQ(log.contains("Google Mobile Ads gathering consent."), !c.lowRam) << what;
        // Empty in every row, for two reasons: a low-memory device never gets as far as consent,
        // and on the others the form is still waiting for an answer.
        EXPECT_EQ(AdmobManager::_isInitialized.has_value(), false) << what;
        TearDown();
    }
}

// Initialisation hangs on the answer to the form: half a second with the form open leaves the
// state empty, and only the press on Consent moves it on.
TEST_F(Startup, TheConsentFormOnFirstLaunchComesBeforeInitialisation) {
    sdk.overrides = {};
    LogCapture log;
    start();
    advance(0.5);
    ASSERT_TRUE(shown("AdsSdk/ConsentForm/Dialog/Consent"));
    EXPECT_FALSE(AdmobManager::_isInitialized.has_value());
    find("AdsSdk/ConsentForm/Dialog/Consent")->getComponent<Button>()->press();
    advance(0.5);
    EXPECT_TRUE(log.contains("Google Mobile Ads consent updated."));
    EXPECT_EQ(AdmobManager::_isInitialized, true);
    EXPECT_TRUE(log.contains("Google Mobile Ads initialization complete."));
}

TEST_F(Startup, AConsentErrorIsLoggedAndInitialisationGoesAhead) {
    // Makes the consent step itself fail. No button is pressed in this test, so it is the error
    // path that must lead on to initialisation.
    sdk.overrides = {{"consent", "error"}};
    LogCapture log;
    start();
    advance(0.5);
    EXPECT_TRUE(
        log.contains("Failed to gather consent with error: the consent service could "
                     "not be reached"));
    EXPECT_EQ(AdmobManager::_isInitialized, true);
}

TEST_F(Startup, InitialisationLogsEveryAdapterEvenWithDebuggingOff) {
    facade["DebugMode"] = false;
    LogCapture log;
    start();
    // The optional carries three states: empty when not started, false while under way and true
    // when done. Code that tests only has_value() cannot tell the last two apart.
    EXPECT_EQ(AdmobManager::_isInitialized, false) << "under way";
    advance(0.5);
    EXPECT_EQ(AdmobManager::_isInitialized, true);
    // One adapter that is not ready does not hold up the whole: its state is logged and
    // initialisation still completes.
    EXPECT_EQ(log.countExact("Adapter bw.ads.AdServerAdapter is NotReady"), 1);
    EXPECT_EQ(log.countExact("Adapter bw.ads.TestInventoryAdapter is Ready"), 1);
    EXPECT_EQ(log.countExact("Google Mobile Ads initialization complete."), 1);
    // A second completion line would raise the count below to 2, which is how a repeated
    // initialisation would show.
    m().InitializeGoogleMobileAds();  // done already: nothing
    advance(0.5);
    EXPECT_EQ(log.countExact("Google Mobile Ads initialization complete."), 1);
    EXPECT_FALSE(log.contains("Loading app open ad.")) << "status lines stay off";
}

TEST_F(Startup, ANullInitialisationStatusReturnsToNotStarted) {
    // Initialisation calls back with no status at all. The state must go back to empty rather than
    // stay false, or the later call would be taken for one already under way and ignored.
    sdk.overrides["init_status"] = "null";
    LogCapture log;
    start();
    m().InitializeGoogleMobileAds();  // under way: nothing
    advance(0.5);
    EXPECT_EQ(log.countExact("Google Mobile Ads initialization failed."), 1);
    EXPECT_FALSE(AdmobManager::_isInitialized.has_value());
    // The count above matches only the text, so the captured lines are searched again to check
    // that the failure was logged as an error.
    for (const auto& l : log.lines()) {
        if (l.text == "Google Mobile Ads initialization failed.") {
            EXPECT_EQ(l.level, LogLevel::Error);
        }
    }
    m().InitializeGoogleMobileAds();  // starts over
    EXPECT_EQ(AdmobManager::_isInitialized, false);
    advance(0.5);
    EXPECT_EQ(log.countExact("Google Mobile Ads initialization failed."), 2);
}

TEST_F(Startup, FirstLoadsComeOneSecondApartInRealTime) {
    start();
    Time::setTimeScale(0);  // real-time waits go on while game time stands still
    // Times are counted from the start, and the samples fall on both sides of each load: the
    // interstitial arrives between 0.9 and 1.4 s, the rewarded ad between 1.9 and 2.4 s, the
    // rewarded interstitial between 2.9 and 3.4 s.
    struct Step {
        double at;
        bool interstitial, rewarded, rewardedInterstitial;
    } steps[] = {{0.9, false, false, false}, {1.4, true, false, false}, {1.9, true, false, false},
                 {2.4, true, true, false},   {2.9, true, true, false},  {3.4, true, true, true}};
    double now = 0;
    for (const auto& s : steps) {
        // Advances by the difference only, as the table holds totals: from 0.9 to 1.4 is a step of
        // 0.5 s.
        advance(s.at - now);
        now = s.at;
        EXPECT_EQ(m()._interstitialAd[0] != nullptr, s.interstitial) << "at " << s.at;
        EXPECT_EQ(m()._rewardedAd[0] != nullptr, s.rewarded) << "at " << s.at;
        EXPECT_EQ(m()._rewardedInterstitialAd[0] != nullptr, s.rewardedInterstitial)
            << "at " << s.at;
    }
}

TEST_F(Startup, TestModeIgnoresRemoteConfigurationAndSetsNoRequestConfiguration) {
    manager["_UseRemoteConfig"] = true;
    start();
    advance(0.5);
    EXPECT_FALSE(AdmobManager::DictUpdated);
    EXPECT_TRUE(FirebaseRemoteConfigHandler::Instance->dict.empty()) << "no key published";
    // Equality with a default-constructed configuration shows that no field was set.
    EXPECT_EQ(MobileAds::getRequestConfiguration(), RequestConfiguration{});
    // Raised by hand, as if remote values had just arrived; in test mode the banner must keep its
    // test id.
    FirebaseRemoteConfigHandler::RemoteConfigUpdated.raise();
    EXPECT_EQ(m()._BannerAdId[0], kTestBanner) << "an update changes nothing";
}

TEST_F(Startup, LiveAdsSetTheRequestConfigurationOnceAdsMayBeRequested) {
    facade["TestMode"] = false;
    start();
    // Read with no time advanced after start, so the configuration has to be in place by the time
    // start returns, without waiting for initialisation to finish.
    RequestConfiguration rc = MobileAds::getRequestConfiguration();
    EXPECT_EQ(rc.tagForChildDirectedTreatment, TagForChildDirectedTreatment::False);
    EXPECT_EQ(rc.tagForUnderAgeOfConsent, TagForUnderAgeOfConsent::False);
    EXPECT_EQ(rc.publisherFirstPartyIdEnabled, true);
    EXPECT_EQ(rc.maxAdContentRating, MaxAdContentRating::Unspecified) << "others left unset";
}

TEST_F(Startup, TheRemotePathWaitsForTheRemoteConfigurationAndTakesItsIds) {
    assets.write("remote.json", R"({
        "Admob_Banner_ANDROID_0": "  ca-app-pub-9/remote-banner ",
        "Admob_Interstitial_ANDROID_0": "ca-app-pub-9/remote-inter",
        "Admob_AppOpen_ANDROID": "ca-app-pub-9/remote-open",
        "Admob_AppOpen_IOS": "ca-app-pub-9/ios-open"})");
    facade["TestMode"] = false;
    manager["_UseRemoteConfig"] = true;
    sdk.overrides = {};  // a first launch: the consent form shows once the ids are in
    LogCapture log;
    start();
    // True as soon as the keys are published with the scene's ids as defaults; it does not mean
    // that remote values have arrived.
    EXPECT_TRUE(AdmobManager::DictUpdated);
    auto& dict = FirebaseRemoteConfigHandler::Instance->dict;
    // Each unit has an ANDROID and an IOS key: four banner slots give 8, one unit of each of three
    // other formats gives 6, and app open gives 2, 16 in all.
    EXPECT_EQ(dict.size(), 4u * 2 + 3 * 2 + 2);
    EXPECT_EQ(dict.at("Admob_Banner_ANDROID_0").text(), "ca-app-pub-7291853064118547/1000000000");
    EXPECT_EQ(m()._AppOpenAdId, "ca-app-pub-7291853064118547/5000000000")
        << "the first app-open load uses the scene's id";
    EXPECT_FALSE(log.contains("Google Mobile Ads gathering consent."))
        << "nothing before the update";
    EXPECT_FALSE(AdmobManager::_isInitialized.has_value());
    // The remote values arrive in their own time, so the test runs until the line that marks them
    // as assigned; the ids checked below are valid only after it.
    ASSERT_TRUE(
        pumpUntil([&] { return log.contains("Remote Config AssignRemoteConfigValues assigned"); }));
    EXPECT_EQ(m()._BannerAdId[0], "  ca-app-pub-9/remote-banner ") << "used as it arrives";
    EXPECT_EQ(m()._BannerAdUnit[0].ANDROID, "  ca-app-pub-9/remote-banner ");
    EXPECT_EQ(m().InterstitialAdId[0], "ca-app-pub-9/remote-inter");
    EXPECT_EQ(m()._AppOpenAdId, "ca-app-pub-9/remote-open");
    // The remote file does carry a value for this key, so the unchanged id shows that it was
    // passed over.
    EXPECT_EQ(m()._AppOpenAdUnit.IOS, "ios-id") << "IOS keys are never read";
    EXPECT_EQ(m().RewardedAdId[0], "ca-app-pub-7291853064118547/3000000000")
        << "a key without a remote value keeps its default";
    EXPECT_TRUE(log.contains("Already have this key: Admob_Banner_ANDROID_0"));
    EXPECT_TRUE(log.contains("Google Mobile Ads gathering consent.")) << "then consent";
}

TEST_F(Startup, OnTheRemotePathNothingStartsWhenTheConfigurationNeverArrives) {
    facade["TestMode"] = false;
    manager["_UseRemoteConfig"] = true;
    LogCapture log;
    start(false, "missing.json");
    // Far longer than the half second in which the other tests finish initialising, so an empty
    // state here means that nothing was started, not that it is late.
    advance(3);
    EXPECT_FALSE(AdmobManager::_isInitialized.has_value());
    EXPECT_FALSE(log.contains("Remote Config AssignRemoteConfigValues assigned"));
    EXPECT_EQ(m()._BannerAdId[0], "ca-app-pub-7291853064118547/1000000000");
}

}  // namespace
}  // namespace bw::test
