// The ad unit manager: start-up (memory check, consent, initialisation,
// preloading), identifiers, banner states and full-screen reloads.
#include <gtest/gtest.h>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "ads/ConsentController.h"
#include "platform/Ui.h"
#include "tests/ads/AdsGame.h"
#include "tests/ads/ScriptedAdSdk.h"

using namespace ads_test;
using platform::ConsentStatus;

namespace {

// --- Low memory ---------------------------------------------------------------

struct MemoryCase {
  const char* name;
  int deviceMB;
  bool stopOnLowEnd;
  // In gigabytes, while deviceMB is in megabytes: the manager keeps a 3 here as 3 * 1024 = 3072 in
  // minRamSize_GB.
  int minGB;
  bool expectLowRam;
};

class LowMemory : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(LowMemory, TurnsAdsOffBelowTheThresholdOnly) {
  const MemoryCase& c = GetParam();
  ScriptedAdSdk sdk;
  AdsGame g(&sdk, c.deviceMB);
  auto settings = testSettings();
  settings.ads.stopShowingAdsOnLowEndDevices = c.stopOnLowEnd;
  settings.ads.minRamSizeGB = c.minGB;
  // Consent is already there, so low memory is the one thing left that can hold the start-up back
  // in this test.
  sdk.status = ConsentStatus::Obtained;
  g.buildFacade(settings);
  g.frame();

  ads::AdmobManager& m = g.manager();
  EXPECT_EQ(m.lowRam, c.expectLowRam);
  EXPECT_EQ(m.minRamSize_GB, c.minGB * 1024);
  EXPECT_FLOAT_EQ(m.deviceRam, static_cast<float>(c.deviceMB));
  int rewards = 0, failures = 0;
  m.ShowRewardedAd(
      0, [&] { ++rewards; }, [&] { ++failures; });
  m.ShowRewarded_InterstitalAd(
      0, [&] { ++rewards; }, [&] { ++failures; });
  m.Show_BannerAd(0);
  if (c.expectLowRam) {
    // No consent step, no initialisation, no callbacks, nothing loaded.
    EXPECT_TRUE(sdk.consentUpdates.empty());
    EXPECT_TRUE(sdk.inits.empty());
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(sdk.loads.empty());
    EXPECT_TRUE(sdk.banners.empty());
  } else {
    EXPECT_EQ(sdk.consentUpdates.size(), 1u);
    EXPECT_EQ(sdk.inits.size(), 1u);
    EXPECT_EQ(failures, 2);  // nothing loaded yet: each show fails and loads
    // One load for the rewarded unit and one for the rewarded interstitial. The banner is counted
    // in its own list, and no preload adds to the two because the initialisation has not ended
    // yet.
    EXPECT_EQ(sdk.loads.size(), 2u);
    EXPECT_EQ(sdk.banners.size(), 1u);
  }
  EXPECT_EQ(rewards, 0);
}

// The rows pin both edges of the rule. 3072 MB equals 3 * 1024 and still counts as enough, so the
// comparison is strict; RuleOff has the same memory as Below and differs only in the flag.
INSTANTIATE_TEST_SUITE_P(Ads, LowMemory,
                         ::testing::Values(MemoryCase{"Below", 2048, true, 3, true},
                                           MemoryCase{"AtThreshold", 3072, true, 3, false},
                                           MemoryCase{"RuleOff", 2048, false, 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Consent and initialisation -------------------------------------------------

TEST(ManagerStartUp, SetsTheGlobalOptionsFirst) {
  ScriptedAdSdk sdk;
  AdsGame g(&sdk);
  g.buildFacade();
  g.frame();
  // Asserted, because the next lines dereference the options and must not run when none were set.
  ASSERT_TRUE(sdk.options);
  EXPECT_TRUE(sdk.options->raiseAdEventsOnMainThread);
  EXPECT_TRUE(sdk.options->iosAppPauseOnBackground);
}

struct ConsentCase {
  const char* name;
  bool firstInitFails;  ///< the first initialisation ends without a status before the consent step
                        ///< ends
  std::size_t initsAfterConsent;
};

class ConsentAlreadyObtained : public ::testing::TestWithParam<ConsentCase> {};

// Two paths lead to initialisation here: start-up itself, since consent is on record, and the end
// of the consent step. The second may start it only when the first ended without a status, which
// gives 1 initialisation in all while the first still runs and 2 after it failed.
TEST_P(ConsentAlreadyObtained, InitialisesBeforeTheConsentStepAndOnlyOnceUnlessThatFailed) {
  const ConsentCase& c = GetParam();
  ScriptedAdSdk sdk;
  sdk.status = ConsentStatus::Obtained;
  AdsGame g(&sdk);
  g.buildFacade();
  g.frame();
  ASSERT_EQ(sdk.inits.size(), 1u);           // before the consent step ends
  ASSERT_EQ(sdk.consentUpdates.size(), 1u);  // and the step runs anyway
  // The state has three values: empty before the start or after a failure, false while the
  // initialisation runs, and true once it has ended with a status.
  EXPECT_EQ(ads::AdmobManager::_isInitialized(g.engine), std::optional<bool>(false));
  if (c.firstInitFails) {
    sdk.endInit(0, false);
    EXPECT_FALSE(ads::AdmobManager::_isInitialized(g.engine).has_value());
  }
  sdk.endConsentUpdate(0);
  EXPECT_FALSE(g.shown("ConsentScreen"));
  EXPECT_EQ(sdk.inits.size(), c.initsAfterConsent);
  // Ends the latest initialisation, index 0 or 1 depending on the row, so that both rows finish in
  // the same state.
  sdk.endInit(sdk.inits.size() - 1, true);
  EXPECT_EQ(ads::AdmobManager::_isInitialized(g.engine), std::optional<bool>(true));
}

INSTANTIATE_TEST_SUITE_P(Ads, ConsentAlreadyObtained,
                         ::testing::Values(ConsentCase{"FirstInitStillRunning", false, 1},
                                           ConsentCase{"FirstInitFailed", true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ManagerStartUp, WithoutConsentInitialisesOnlyWhenThePlayerHasAnswered) {
  ScriptedAdSdk sdk;
  sdk.status = ConsentStatus::Unknown;
  AdsGame g(&sdk);
  g.buildFacade();
  g.frame();
  EXPECT_TRUE(sdk.inits.empty());
  // The status changes before the update ends, since the end of the update is when it decides
  // whether the screen comes up.
  sdk.status = ConsentStatus::Required;
  sdk.endConsentUpdate(0);
  EXPECT_TRUE(g.shown("ConsentScreen"));
  g.advance(1.0);
  EXPECT_TRUE(sdk.inits.empty());  // the screen waits for the player

  // The click's result is asserted, so a button that did not take the click fails here and not as
  // a puzzling missing initialisation further down.
  ASSERT_TRUE(g.get("ConsentAcceptBtn").getComponent<platform::Button>()->click());
  EXPECT_FALSE(g.shown("ConsentScreen"));
  // Comparing the whole list also shows that the answer reached the SDK once, not several times.
  EXPECT_EQ(sdk.choices, std::vector<bool>{true});
  ASSERT_EQ(sdk.inits.size(), 1u);
  // Not in test mode and consent now given: requests are configured.
  ASSERT_TRUE(sdk.configuration);
  EXPECT_FALSE(sdk.configuration->tagForChildDirectedTreatment);
  EXPECT_FALSE(sdk.configuration->tagForUnderAgeOfConsent);
}

TEST(ManagerStartUp, AConsentErrorDoesNotStopInitialisation) {
  ScriptedAdSdk sdk;
  sdk.status = ConsentStatus::Unknown;
  AdsGame g(&sdk);
  g.buildFacade();
  g.frame();
  // The second argument ends the update with an error, and the status stays Unknown. Ads still
  // start in that case, but without the configuration that depends on consent.
  sdk.endConsentUpdate(0, std::string("offline"));
  EXPECT_FALSE(g.shown("ConsentScreen"));
  ASSERT_EQ(sdk.inits.size(), 1u);
  EXPECT_FALSE(sdk.configuration);  // no consent: no request configuration
}

// Start-up is once per run of the game, and a run is an engine: a second run
// in the same process initialises again, with nothing reset by hand.
TEST(ManagerStartUp, EachRunInitialisesTheLibraryOnceOfItsOwn) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // The SDK and the game are local to the loop body, so the first engine is gone when the second
    // run begins. A state kept per process would still read true in run 1 and fail the empty check
    // below.
    ScriptedAdSdk sdk;
    AdsGame g(&sdk);
    EXPECT_FALSE(ads::AdmobManager::_isInitialized(g.engine).has_value());
    g.buildFacade();
    g.frame();
    ASSERT_EQ(sdk.inits.size(), 1u);
    sdk.endInit(0, true);
    EXPECT_EQ(ads::AdmobManager::_isInitialized(g.engine), std::optional<bool>(true));
    // Another second of frames must not start the library again.
    g.advance(1.0);
    EXPECT_EQ(sdk.inits.size(), 1u);
  }
}

TEST(ManagerStartUp, AnInitialisationWithoutStatusIsRetriedByTheNextConsentCompletion) {
  ScriptedAdSdk sdk;
  AdsGame g(&sdk);  // consent not required
  g.buildFacade();
  g.frame();
  ASSERT_EQ(sdk.inits.size(), 1u);
  sdk.endInit(0, false);
  EXPECT_FALSE(ads::AdmobManager::_isInitialized(g.engine).has_value());
  // Longer than the two seconds between preloads, so both a first load and a second one would have
  // shown up by now.
  g.advance(3.0);
  EXPECT_TRUE(sdk.loads.empty());  // nothing preloads after a failure

  // The consent update begun at start-up is still open; its end is what triggers the retry, with
  // no timer involved.
  sdk.endConsentUpdate(0);
  ASSERT_EQ(sdk.inits.size(), 2u);
  sdk.endInit(1, true);
  EXPECT_EQ(ads::AdmobManager::_isInitialized(g.engine), std::optional<bool>(true));
  // The first unit loads as soon as the initialisation succeeds; the wait comes between units, not
  // before the first.
  EXPECT_EQ(sdk.loads.size(), 1u);  // preloading has begun
}

TEST(ManagerStartUp, TestModeSetsNoRequestConfiguration) {
  ScriptedAdSdk sdk;
  AdsGame g(&sdk);
  auto settings = testSettings();
  settings.ads.testMode = true;
  g.buildFacade(settings);
  g.frame();
  EXPECT_TRUE(g.manager()._TestMode);  // copied by the facade before the manager started
  // Test mode does not hold the initialisation back, so the missing configuration below is not
  // merely the result of a start-up that did not run.
  EXPECT_EQ(sdk.inits.size(), 1u);
  EXPECT_FALSE(sdk.configuration);
}

TEST(ManagerStartUp, PreloadsEachFullScreenUnitTwoSecondsOfGameTimeApart) {
  ScriptedAdSdk sdk;
  AdsGame g(&sdk);
  auto settings = testSettings();
  // Two units of one format show that the gap applies within a format as well as between formats.
  settings.ads.interstitials = {{"inter0", ""}, {"inter1", ""}};
  g.buildFacade(settings);
  g.advance(0.5);
  // Taken just before the initialisation ends, so the four loads are due at 0, 2, 4 and 6 seconds
  // after it. The 7 seconds below cover the last one.
  const float t0 = g.engine.time().time();
  sdk.endInit(0, true);
  g.advance(7.0);
  ASSERT_EQ(sdk.loads.size(), 4u);
  const std::pair<Format, const char*> expected[] = {{Format::Interstitial, "inter0"},
                                                     {Format::Interstitial, "inter1"},
                                                     {Format::Rewarded, "rewarded"},
                                                     {Format::RewardedInterstitial, "rewinter"}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(sdk.loads[i].format, expected[i].first) << i;
    EXPECT_EQ(sdk.loads[i].id, expected[i].second) << i;
    // The tolerance is 0.025 s, one and a half frames at 60 per second: a wait ends on a frame and
    // not at its exact time.
    EXPECT_NEAR(sdk.loads[i].gameTime - t0, 2.0f * static_cast<float>(i), 1.5f / 60.0f) << i;
  }
  EXPECT_TRUE(sdk.banners.empty());  // banners are not preloaded
}

TEST(ManagerStartUp, PreloadingPausesWhileTheGameSpeedIsZero) {
  ScriptedAdSdk sdk;
  AdsGame g(&sdk);
  g.buildFacade();
  g.frame();
  sdk.endInit(0, true);
  ASSERT_EQ(sdk.loads.size(), 1u);
  g.engine.time().setTimeScale(0.0f);
  // Ten seconds is five gaps, so a wait that ignored the game speed would have let further loads
  // through.
  g.advance(10.0);
  EXPECT_EQ(sdk.loads.size(), 1u);
  g.engine.time().setTimeScale(1.0f);
  // A full gap and a little more: the second load is due by then, and the third, two seconds after
  // it, is not.
  g.advance(2.1);
  EXPECT_EQ(sdk.loads.size(), 2u);
}

// --- Identifiers ------------------------------------------------------------------

TEST(ManagerIdentifiers, ProductionIdentifiersAreTrimmedAndTestModeUsesTheTestUnits) {
  for (bool testMode : {false, true}) {
    SCOPED_TRACE(testMode ? "test mode" : "production");
    ScriptedAdSdk sdk;
    AdsGame g(&sdk);
    auto settings = testSettings();
    settings.ads.testMode = testMode;
    // Spaces, tabs and line ends are spread over both ends of the identifiers, so trimming one
    // side or spaces alone would not pass.
    settings.ads.banners[0].ANDROID = "  top-unit\t";
    settings.ads.banners[1].ANDROID = "\nrect-unit ";
    // The second identifier of a unit must not turn up in the manager's list; the production
    // values expected below are the first ones.
    settings.ads.interstitials = {{" inter-a ", "ignored"}, {"inter-b", ""}};
    settings.ads.rewarded = {{"\trewarded-unit\r\n", ""}};
    settings.ads.rewardedInterstitials = {{" ri ", ""}};
    settings.ads.testIds = {"T-banner", "T-inter", "T-rewarded", "T-ri"};
    g.buildFacade(settings);
    g.frame();
    const ads::AdmobManager& m = g.manager();
    using V = std::vector<std::string>;
    if (testMode) {
      // The one test identifier is repeated for each configured unit, so the lists keep their
      // production lengths and a unit's index stays valid in both modes.
      EXPECT_EQ(m._BannerAdId, (V{"T-banner", "T-banner", "T-banner"}));
      EXPECT_EQ(m.InterstitialAdId, (V{"T-inter", "T-inter"}));
      EXPECT_EQ(m.RewardedAdId, V{"T-rewarded"});
      EXPECT_EQ(m.RewardedInterstitialAdId, V{"T-ri"});
    } else {
      EXPECT_EQ(m._BannerAdId, (V{"top-unit", "rect-unit", "bottom"}));
      EXPECT_EQ(m.InterstitialAdId, (V{"inter-a", "inter-b"}));
      EXPECT_EQ(m.RewardedAdId, V{"rewarded-unit"});
      EXPECT_EQ(m.RewardedInterstitialAdId, V{"ri"});
    }
    // The identifiers reach the SDK.
    g.manager().RequestAndLoadRewardedAd(0);
    EXPECT_EQ(sdk.loads.back().id, testMode ? "T-rewarded" : "rewarded-unit");
  }
}

TEST(ManagerIdentifiers, BannerSizesComeFromTheUnitsSizeChoice) {
  struct Case {
    ads::BannerAdSize choice;
    platform::AdSize size;
  };
  const Case cases[] = {{ads::BannerAdSize::Banner, platform::AdSize::banner()},
                        {ads::BannerAdSize::MediumRectangle, platform::AdSize::mediumRectangle()},
                        {ads::BannerAdSize::IABBanner, platform::AdSize::iabBanner()},
                        {ads::BannerAdSize::Leaderboard, platform::AdSize::leaderboard()},
                        {ads::BannerAdSize::adaptiveSize, platform::AdSize::anchoredAdaptive()}};
  for (const Case& c : cases) {
    ads::_bannerAd unit;
    unit.adSize = c.choice;
    // This call has to come before the check of _adsize, because it stores the size there as well
    // as returning it.
    EXPECT_EQ(unit._AdSize(), c.size);
    EXPECT_EQ(unit._adsize, c.size);
  }
  ads::_bannerAd unit;
  unit.adSize = ads::BannerAdSize::Leaderboard;
  // Called for what it stores: the leaderboard size is what the unknown choice below falls back
  // on.
  unit._AdSize();
  unit.adSize = static_cast<ads::BannerAdSize>(9);
  EXPECT_EQ(unit._AdSize(),
            platform::AdSize::leaderboard());  // unknown value: the size stored before
}

// --- Banners -----------------------------------------------------------------------

class ManagerBanners : public ::testing::Test {
 protected:
  // The initialisation is left unfinished on purpose. No preload runs, so the SDK's load and
  // banner lists hold just what each test asks for, and their indexes start at 0.
  ManagerBanners() : g(&sdk) {
    g.buildFacade();
    g.frame();
  }
  // Declared before the game, which receives its address: members are built in this order and
  // destroyed in reverse, so the SDK outlives the game.
  ScriptedAdSdk sdk;
  AdsGame g;
};

TEST_F(ManagerBanners, CreatesTheBannerWithTheUnitsIdentifierSizeAndPosition) {
  g.manager().LoadAndShow_BannerAd(1);
  ASSERT_EQ(sdk.banners.size(), 1u);
  EXPECT_EQ(sdk.banners[0]->id, "rect");
  EXPECT_EQ(sdk.banners[0]->size, platform::AdSize::mediumRectangle());
  EXPECT_EQ(sdk.banners[0]->position, platform::AdPosition::BottomLeft);
  EXPECT_EQ(sdk.banners[0]->loads, 1);
  g.manager().LoadAndShow_BannerAd(1);  // it has one: nothing more
  EXPECT_EQ(sdk.banners.size(), 1u);
  EXPECT_EQ(sdk.banners[0]->loads, 1);
}

TEST_F(ManagerBanners, ABannerHiddenBeforeItLoadedStaysHiddenAndShowsAtOnceWhenAskedAgain) {
  ads::AdsController& f = g.facade();
  f.ShowBanner_Admob(0);
  ASSERT_EQ(sdk.banners.size(), 1u);
  auto banner = sdk.banners[0];
  f.HideBanner_Admob(0);
  // The two flags are separate: _bannerShowing follows what the game asked for, _bannerLoaded what
  // has arrived. Here the banner ends up loaded but not wanted.
  EXPECT_FALSE(g.manager()._bannerShowing[0]);
  banner->loaded();
  EXPECT_TRUE(g.manager()._bannerLoaded[0]);
  EXPECT_FALSE(banner->visible);  // hidden again as it loaded

  f.ShowBanner_Admob(0);
  EXPECT_TRUE(banner->visible);
  EXPECT_TRUE(g.manager()._bannerShowing[0]);
  EXPECT_EQ(sdk.banners.size(), 1u);
  EXPECT_EQ(banner->loads, 1);
}

TEST_F(ManagerBanners, ABannerWantedWhenItLoadsStaysOnScreen) {
  g.facade().ShowBanner_Admob(0);
  sdk.banners[0]->loaded();
  EXPECT_TRUE(sdk.banners[0]->visible);
  // Visibility alone would also pass if the banner were hidden and shown again; the call count
  // rules that flicker out.
  EXPECT_EQ(sdk.banners[0]->hideCalls, 0);
  g.facade().ShowBanner_Admob(0);  // already showing: nothing changes
  // No show call at all: the banner came on screen by loading, and asking for one that is already
  // showing is ignored.
  EXPECT_EQ(sdk.banners[0]->showCalls, 0);
  EXPECT_EQ(sdk.banners[0]->loads, 1);
}

TEST_F(ManagerBanners, AFailedBannerIsNotLoadedAgainUntilDestroyed) {
  ads::AdsController& f = g.facade();
  f.ShowBanner_Admob(0);
  sdk.banners[0]->failed();
  EXPECT_FALSE(g.manager()._bannerLoaded[0]);
  for (int i = 0; i < 3; ++i) f.ShowBanner_Admob(0);
  EXPECT_EQ(sdk.banners.size(), 1u);
  EXPECT_EQ(sdk.banners[0]->loads, 1);

  // Destroying frees the unit, so the next show builds a second banner in place of the failed one.
  f.DestroyBanner_Admob(0);
  EXPECT_TRUE(sdk.banners[0]->destroyed);
  EXPECT_FALSE(g.manager()._bannerShowing[0]);
  f.ShowBanner_Admob(0);
  ASSERT_EQ(sdk.banners.size(), 2u);
  EXPECT_EQ(sdk.banners[1]->loads, 1);
}

TEST_F(ManagerBanners, ALateEventOfADestroyedBannerLeavesItsSuccessorAlone) {
  ads::AdsController& f = g.facade();
  f.ShowBanner_Admob(0);
  auto old = sdk.banners[0];
  f.DestroyBanner_Admob(0);
  f.ShowBanner_Admob(0);
  // Hiding the successor leaves it wanted off screen and not yet loaded. If the old banner's event
  // were taken for its own, _bannerLoaded would turn true too early.
  f.HideBanner_Admob(0);
  old->loaded();  // the old banner's load ends after all
  EXPECT_FALSE(g.manager()._bannerLoaded[0]);
  sdk.banners[1]->loaded();
  EXPECT_TRUE(g.manager()._bannerLoaded[0]);
  // The successor's own load still respects the hide that was asked for before it ended.
  EXPECT_FALSE(sdk.banners[1]->visible);
}

TEST_F(ManagerBanners, OpenAppHidesTheShownBannersAndBringsBackExactlyThose) {
  ads::AdmobManager& m = g.manager();
  m.Show_BannerAd(0);
  // The SDK lists banners in the order they were created, so unit 2 is banners[1] below. Unit 1 is
  // not asked for and must not appear when the others come back.
  m.Show_BannerAd(2);
  sdk.banners[0]->loaded();
  sdk.banners[1]->loaded();
  m.HideBannersForOpenApp();
  EXPECT_FALSE(sdk.banners[0]->visible);
  EXPECT_FALSE(sdk.banners[1]->visible);
  m.ShowBannersForOpenApp();
  EXPECT_TRUE(sdk.banners[0]->visible);
  EXPECT_TRUE(sdk.banners[1]->visible);
  EXPECT_EQ(sdk.banners.size(), 2u);
  EXPECT_EQ(m._bannerShowing, (std::vector<bool>{true, false, true}));
}

// --- Full-screen loads ---------------------------------------------------------------

TEST_F(ManagerBanners, AClosedInterstitialIsReloadedAtOnceAndTheNextShowWaitsForTheNewOne) {
  ads::AdmobManager& m = g.manager();
  m.RequestAndLoadInterstitialAd(0);
  // The argument is a position in the SDK's list of loads, not a unit index; the later call with 2
  // completes the third load, for unit 0 again.
  auto first = sdk.fillInterstitial(0);
  m.ShowInterstitialAd(0);
  EXPECT_EQ(first->shows, 1);
  first->close();
  ASSERT_EQ(sdk.loads.size(), 2u);  // reloaded by the closed event
  EXPECT_TRUE(first->destroyed);
  EXPECT_EQ(m._interstitialAd[0], nullptr);

  m.ShowInterstitialAd(0);  // not loaded yet: another load, nothing shown
  EXPECT_EQ(sdk.loads.size(), 3u);
  // Two loads are open at this point, the reload from the close and the one from the show.
  // Completing the later one is enough for the next show, while the other stays open.
  auto second = sdk.fillInterstitial(2);
  m.ShowInterstitialAd(0);
  EXPECT_EQ(second->shows, 1);
}

TEST_F(ManagerBanners, AFailedShowReloadsTheUnitAndAFailedLoadLeavesItEmpty) {
  ads::AdmobManager& m = g.manager();
  m.RequestAndLoadRewardedAd(0);
  sdk.failLoad(0);
  EXPECT_EQ(m._rewardedAd[0], nullptr);
  g.advance(5.0);
  EXPECT_EQ(sdk.loads.size(), 1u);  // no retry timer

  m.RequestAndLoadRewardedAd(0);
  auto ad = sdk.fillRewarded(1);
  // The failure handler is run directly to stand for a show that went wrong. If none were set, the
  // load count below would fail instead of the call crashing.
  if (auto h = ad->onAdFullScreenContentFailed) h(platform::AdError{1, "could not show"});
  // The three are the failed load, the repeat that was filled, and the reload caused by the failed
  // show.
  EXPECT_EQ(sdk.loads.size(), 3u);
  EXPECT_EQ(sdk.loads.back().format, Format::Rewarded);
}

TEST_F(ManagerBanners, OfTwoLoadsForOneUnitTheOneThatEndsLastRemains) {
  ads::AdmobManager& m = g.manager();
  m.RequestAndLoadRewarded_InterstitalAd(0);
  m.RequestAndLoadRewarded_InterstitalAd(0);
  // Completed in reverse order: the second request's ad arrives first and is then replaced by the
  // first request's, so arrival decides and not the order of asking.
  auto second = sdk.fillRewardedInterstitial(1);
  auto first = sdk.fillRewardedInterstitial(0);
  EXPECT_EQ(m._rewardedIntertitialAd[0], first);
}

TEST_F(ManagerBanners, RewardedShowsRunTheRightCallbackOnce) {
  ads::AdmobManager& m = g.manager();
  int rewards = 0, failures = 0;
  auto reward = [&] { ++rewards; };
  auto failed = [&] { ++failures; };

  m.ShowRewardedAd(0, reward, failed);  // nothing held: fail, then load
  EXPECT_EQ(failures, 1);
  ASSERT_EQ(sdk.loads.size(), 1u);
  auto ad = sdk.fillRewarded(0);
  m.ShowRewardedAd(0, reward, failed);
  EXPECT_EQ(ad->shows, 1);
  EXPECT_EQ(rewards, 0);  // only when earned
  ad->earnAndClose();
  EXPECT_EQ(rewards, 1);
  // Closing after the reward was earned does not count as a failure, so the count stays at the 1
  // from the empty first show.
  EXPECT_EQ(failures, 1);

  m.ShowRewardedAd(5, reward, failed);  // out of range: the failure only
  EXPECT_EQ(failures, 2);
  // Without a failure callback there is nobody to tell, so the count must stay at 2 and the
  // missing callback must do no harm.
  m.ShowRewarded_InterstitalAd(5, reward);  // two-argument form, out of range: nothing
  EXPECT_EQ(failures, 2);
}

TEST(ManagerWithoutSdk, DoesNothingAndStillAnswersRewardedShowsWithTheFailure) {
  // A null SDK stands for a platform without ads. The facade and its manager are still built and
  // must take every call below.
  AdsGame g(nullptr);
  g.buildFacade();
  g.advance(1.0);
  int failures = 0;
  g.manager().ShowRewardedAd(0, {}, [&] { ++failures; });
  g.manager().Show_BannerAd(0);
  g.manager().ShowInterstitialAd(0);
  // Of the three shows only the rewarded one has a caller waiting for an answer, so it alone adds
  // to the count.
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(ads::AdmobManager::_isInitialized(g.engine).has_value());
}

}  // namespace
