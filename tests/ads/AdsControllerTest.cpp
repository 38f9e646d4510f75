// The ad facade: its single persistent instance, the ads-removed gate, the
// show-or-load decisions, the rewarded fallbacks and the countdown overlay.
#include <gtest/gtest.h>

#include "ads/AdsController.h"
#include "platform/Ui.h"
#include "progress/Keys.h"
#include "tests/ads/AdsGame.h"
#include "tests/ads/ScriptedAdSdk.h"

using namespace ads_test;

namespace {

/// A started facade over the scripted SDK, with nothing loaded (the SDK's
/// initialisation never ends, so nothing is preloaded behind the test's back).
class Facade : public ::testing::Test {
 protected:
  // Hands the engine a pointer to sdk before any scene exists, so the first facade built in
  // start() already talks to the scripted SDK.
  Facade() : g(&sdk) {}
  // A test edits its own copy of the settings before this call. They are moved into g.settings,
  // which the scene builder reads, and one frame then runs so the facade has started when the test
  // goes on.
  void start(scenes::GameSettings s = testSettings()) {
    g.buildFacade(std::move(s));
    g.frame();
  }
  // Reads the countdown digits. The tests also call it after the timer panel is hidden, to see the
  // last value; a missing object throws from get() rather than returning an empty text.
  std::string display() { return g.get("_CountdownDisplay").getComponent<platform::Text>()->text; }

  // Must stay declared before g: members are destroyed in reverse order, so the SDK outlives the
  // engine that holds its pointer.
  ScriptedAdSdk sdk;
  AdsGame g;
};

// --- One facade ------------------------------------------------------------------

TEST_F(Facade, TheFirstFacadeStaysAcrossLoadsAndLaterCopiesRemoveThemselves) {
  // The builder runs only when scene 1 is loaded, so it may be registered before start() has
  // filled g.settings.
  g.engine.registerScene(1, "again",
                         [this](platform::Scene& s) { scenes::buildAdFacade(s, g.settings); });
  start();
  ads::AdsController* first = ads::AdsController::Instance;
  // Each round builds one more facade from scene 1, then gives it two frames, so a copy that
  // removes itself is gone before the count below.
  for (int i = 0; i < 3; ++i) {
    g.engine.loadScene(1);
    g.frame();
    g.frame();
  }
  EXPECT_EQ(ads::AdsController::Instance, first);
  int facades = 0;
  // Both places are searched: the survivor is kept across loads, while a copy that failed to
  // remove itself could be left in the current scene.
  for (auto* sc : {g.engine.scene(), &g.engine.persistentScene()})
    for (const auto& o : sc->objects())
      if (o->getComponent<ads::AdsController>()) ++facades;
  EXPECT_EQ(facades, 1);
  EXPECT_EQ(sdk.inits.size(), 1u);  // one start-up per run
  EXPECT_EQ(sdk.consentUpdates.size(), 1u);
}

TEST_F(Facade, KeepsTheScreenAwakeUntilTheGameQuits) {
  start();
  EXPECT_EQ(g.device.screenSleep(), platform::ScreenSleep::Never);
  EXPECT_FALSE(g.shown("Canvas_Ads"));
  EXPECT_FALSE(g.shown("_Timer_Panel"));
  g.engine.quit();
  EXPECT_EQ(g.device.screenSleep(), platform::ScreenSleep::System);
}

// --- The ads-removed gate ----------------------------------------------------------

struct GateCase {
  const char* name;
  std::optional<int> adsRemoved;  ///< "AdsRemoved" before the facade is created
  bool removed;
};

// Each case gets a new fixture, so the preferences start empty and no stored value leaks from one
// case to the next.
class AdsRemovedGate : public Facade, public ::testing::WithParamInterface<GateCase> {};

TEST_P(AdsRemovedGate, OnlyOneStoredAsOneSwitchesBannersAndInterstitialsOff) {
  const GateCase& c = GetParam();
  // Written before start() because the facade takes the flag at creation. For the absent case
  // nothing is stored, and the missing key must count as ads not removed.
  if (c.adsRemoved) g.prefs.setInt(progress::keys::kFacadeAdsOff, *c.adsRemoved);
  g.prefs.setInt(progress::keys::kCheckoutAdsOff, 2);  // the checkout's key does not matter here
  start();
  ads::AdsController& f = g.facade();
  EXPECT_EQ(f._adsRemoved, c.removed);

  f.ShowBannerTop();
  EXPECT_EQ(sdk.banners.size(), c.removed ? 0u : 1u);
  // Nothing is loaded yet, so with ads allowed this call only requests an interstitial; the next
  // line counts that request.
  f.ShowInterstitialAd_Admob();
  EXPECT_EQ(sdk.count(Format::Interstitial), c.removed ? 0 : 1);
  f.ShowInterstitialAd_Loading_Admob();
  EXPECT_EQ(g.shown("_Timer_Panel"), !c.removed);
  // Six seconds outlast the five-second countdown, so the overlay has ended before the banner and
  // rewarded checks.
  g.advance(6.0);
  if (!c.removed) {
    ASSERT_EQ(sdk.banners.size(), 1u);
    sdk.banners[0]->loaded();
    f.HideAdaptive_Top();
    EXPECT_FALSE(sdk.banners[0]->visible);
  }

  // Rewarded ads are offered either way.
  g.manager().RequestAndLoadRewardedAd(0);
  // Picks the latest rewarded request by format, since the number of interstitial loads before it
  // differs between the cases.
  auto ad = sdk.fillRewarded(sdk.last(Format::Rewarded));
  f.ShowRewardedAd_Admob([] {});
  EXPECT_EQ(ad->shows, 1);
}

INSTANTIATE_TEST_SUITE_P(Ads, AdsRemovedGate,
                         ::testing::Values(GateCase{"One", 1, true}, GateCase{"Two", 2, false},
                                           GateCase{"Absent", std::nullopt, false},
                                           GateCase{"Zero", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Facade, WithAdsRemovedHideAndDestroyDoNothingEither) {
  start();
  g.facade().ShowBannerTop();
  sdk.banners[0]->loaded();
  // Set only after the banner is up, because with the flag on ShowBannerTop would create none and
  // there would be nothing to hide or destroy.
  g.facade()._adsRemoved = true;  // as if read so at creation
  g.facade().HideAllBanners();
  g.facade().DestroyBanner_Admob(0);
  EXPECT_TRUE(sdk.banners[0]->visible);
  EXPECT_FALSE(sdk.banners[0]->destroyed);
}

// --- Banners and interstitials -----------------------------------------------------

TEST_F(Facade, ShowBannerTopThenHideBannerTopLeavesUnitZeroShowing) {
  start();
  g.facade().ShowBannerTop();
  g.facade().HideBannerTop();
  ASSERT_EQ(sdk.banners.size(), 1u);
  sdk.banners[0]->loaded();
  EXPECT_TRUE(sdk.banners[0]->visible);
  // One flag per banner unit, three in the test settings; flag 0 is still set after both calls.
  EXPECT_EQ(g.manager()._bannerShowing, (std::vector<bool>{true, false, false}));
}

TEST_F(Facade, BannerOperationsBeyondTheUnitListDoNothing) {
  auto s = testSettings();
  s.ads.banners.resize(1);  // only the top banner: no unit 1 or 2 for the bound operations
  start(s);
  ads::AdsController& f = g.facade();
  f.ShowRectangleBottomLeft();
  f.HideRectangleBottomLeft();
  f.HideBannerTop();
  // Index 7 lies past a list of one and -1 below it, so both ends of the range are tried.
  f.DestroyBanner_Admob(7);
  f.ShowBanner_Admob(-1);
  EXPECT_TRUE(sdk.banners.empty());
  // Unit 0 still works, which shows that the empty result above came from the indices and not from
  // a facade that ignores every call.
  f.ShowBannerTop();
  EXPECT_EQ(sdk.banners.size(), 1u);
}

TEST_F(Facade, AnInterstitialRequestWithNothingLoadedLoadsAndTheNextShowsIt) {
  start();
  g.facade().ShowInterstitialAd_Admob();
  ASSERT_EQ(sdk.loads.size(), 1u);
  EXPECT_EQ(sdk.loads[0].id, "inter");
  g.facade().ShowInterstitialAd_Admob();  // still loading: asks again, shows nothing
  ASSERT_EQ(sdk.loads.size(), 2u);
  // Fills the second request, index 1, as the repeated load is the one whose ad the next show
  // uses.
  auto ad = sdk.fillInterstitial(1);
  g.facade().ShowInterstitialAd_Admob();
  EXPECT_EQ(ad->shows, 1);
  // Still two: showing a ready ad does not request another by itself.
  EXPECT_EQ(sdk.loads.size(), 2u);
}

// --- Rewarded ------------------------------------------------------------------------

struct RewardedCase {
  const char* name;
  bool rewardedReady;
  bool rewardedInterstitialReady;
  int rewardedShows;
  int rewardedInterstitialShows;
  int failures;
  // Counts only requests made by the show call itself, not the two that set the case up.
  int newRewardedLoads;
  int newRewardedInterstitialLoads;
};

class RewardedOutcomes : public Facade, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(RewardedOutcomes, ShowWhatIsReadyOrFailOnceAndLoadAsTheFallbacksSay) {
  const RewardedCase& c = GetParam();
  start();
  ads::AdmobManager& m = g.manager();
  m.RequestAndLoadRewardedAd(0);
  m.RequestAndLoadRewarded_InterstitalAd(0);
  auto rewarded = sdk.fillRewarded(0);
  auto rewardedInter = sdk.fillRewardedInterstitial(1);
  // Both ads are delivered first and then marked, so a false case means an ad that is held but
  // reports itself not ready, not a missing one.
  rewarded->ready = c.rewardedReady;
  rewardedInter->ready = c.rewardedInterstitialReady;
  // The set-up made requests 0 and 1, so counting starts at 2.
  const std::size_t before = sdk.loads.size();

  int rewards = 0, failures = 0;
  g.facade().ShowRewardedAd_Admob([&] { ++rewards; }, [&] { ++failures; });
  EXPECT_EQ(rewarded->shows, c.rewardedShows);
  EXPECT_EQ(rewardedInter->shows, c.rewardedInterstitialShows);
  EXPECT_EQ(failures, c.failures);
  // With only the rewarded interstitial ready, it is shown and one rewarded ad is requested for
  // next time. With neither ready, the failure callback runs once and only a rewarded interstitial
  // is requested.
  EXPECT_EQ(sdk.count(Format::Rewarded, before), c.newRewardedLoads);
  EXPECT_EQ(sdk.count(Format::RewardedInterstitial, before), c.newRewardedInterstitialLoads);
  EXPECT_EQ(sdk.count(Format::Interstitial, before), 0);
  // Whatever was shown pays through the reward callback when earned.
  if (c.rewardedShows) rewarded->earnAndClose();
  if (c.rewardedInterstitialShows) rewardedInter->earnAndClose();
  // The caller's reward callback goes along to the fallback format, so either ad pays exactly
  // once; with neither shown the sum is 0.
  EXPECT_EQ(rewards, c.rewardedShows + c.rewardedInterstitialShows);
}

INSTANTIATE_TEST_SUITE_P(
    Ads, RewardedOutcomes,
    ::testing::Values(RewardedCase{"RewardedReady", true, true, 1, 0, 0, 0, 0},
                      RewardedCase{"OnlyRewardedInterstitialReady", false, true, 0, 1, 0, 1, 0},
                      RewardedCase{"NeitherReady", false, false, 0, 0, 1, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Facade, RewardedInterstitialShowFailsOnceAndLoadsWhenNoneIsReady) {
  start();
  int failures = 0;
  // The reward callback is left empty, as no ad is earned in this test.
  g.facade().ShowRewardedInterstitialAd_Admob({}, [&] { ++failures; });
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(sdk.count(Format::RewardedInterstitial), 1);
  auto ad = sdk.fillRewardedInterstitial(0);
  g.facade().ShowRewardedInterstitialAd_Admob({}, [&] { ++failures; });
  EXPECT_EQ(ad->shows, 1);
  EXPECT_EQ(failures, 1);
}

TEST_F(Facade, WithoutRewardedUnitsRewardedShowsRunNoCallback) {
  auto s = testSettings();
  // With both lists empty there is no unit 0 to show or load. Even the failure callback stays
  // silent then, so a caller cannot count on one of its two callbacks running.
  s.ads.rewarded.clear();
  s.ads.rewardedInterstitials.clear();
  start(s);
  int calls = 0;
  g.facade().ShowRewardedAd_Admob([&] { ++calls; }, [&] { ++calls; });
  g.facade().ShowRewardedInterstitialAd_Admob([&] { ++calls; }, [&] { ++calls; });
  g.facade().ShowRewardedAd_Loading_Admob([&] { ++calls; }, [&] { ++calls; });
  // Runs past the full countdown length to prove that the callbacks are not merely delayed.
  g.advance(6.0);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(sdk.loads.empty());
  EXPECT_FALSE(g.shown("Canvas_Ads"));
}

// --- Countdown ------------------------------------------------------------------------

TEST_F(Facade, CountdownOfFiveSecondsRunsInRealTimeWithTheGamePausedThenShows) {
  start();
  g.manager().RequestAndLoadInterstitialAd(0);
  auto ad = sdk.fillInterstitial(0);
  const std::size_t loads = sdk.loads.size();
  const float gameStart = g.engine.time().time();

  g.facade().ShowInterstitialAd_Loading_Admob();
  EXPECT_TRUE(g.shown("Canvas_Ads"));
  EXPECT_TRUE(g.shown("_Timer_Panel"));
  EXPECT_TRUE(g.shown("_BackGround"));
  EXPECT_EQ(g.engine.time().timeScale(), 0.0f);
  std::vector<std::string> seen{display()};
  // The text starts at 5 and drops by one per real second, giving 4, 3, 2 and 1 here; the fifth
  // second, after the loop, brings 0 and the ad.
  for (int s = 1; s < 5; ++s) {
    g.advance(1.0);
    seen.push_back(display());
    EXPECT_EQ(g.engine.time().timeScale(), 0.0f);
    EXPECT_EQ(ad->shows, 0);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
  g.advance(1.0);
  EXPECT_EQ(display(), "0");
  EXPECT_EQ(g.engine.time().timeScale(), 1.0f);
  EXPECT_EQ(ad->shows, 1);
  EXPECT_TRUE(g.shown("Canvas_Ads"));  // stays while the ad is up
  EXPECT_FALSE(g.shown("_Timer_Panel"));
  EXPECT_NEAR(g.engine.time().time() - gameStart, 0.0f, 1e-3f);  // no game time passed
  // The ad was ready beforehand, so neither the countdown's start nor the show requested another.
  EXPECT_EQ(sdk.loads.size(), loads);
}

TEST_F(Facade, CountdownWithNothingLoadedHidesTheOverlayAndLoadsNothing) {
  start();
  // With all three flags false the overlay has no background and leaves time running, as the next
  // two checks show.
  g.facade().ShowInterstitial_Loading(0, false, false, false);
  EXPECT_FALSE(g.shown("_BackGround"));
  EXPECT_EQ(g.engine.time().timeScale(), 1.0f);
  // Just past five seconds. With no ad to cover the screen the whole canvas goes, whereas it stays
  // up while an ad is showing.
  g.advance(5.1);
  EXPECT_FALSE(g.shown("Canvas_Ads"));
  EXPECT_TRUE(sdk.loads.empty());
}

TEST_F(Facade, CountdownOfZeroEndsInTheSameFrame) {
  auto s = testSettings();
  s.ads.countdownSeconds = 0;
  start(s);
  g.manager().RequestAndLoadInterstitialAd(0);
  auto ad = sdk.fillInterstitial(0);
  // Paused first, so that the 1 found below must have been set by the countdown's end and is not
  // just the default.
  g.engine.time().setTimeScale(0.0f);
  g.facade().ShowInterstitialAd_Loading_Admob();
  EXPECT_EQ(display(), "0");
  EXPECT_EQ(g.engine.time().timeScale(), 1.0f);
  EXPECT_EQ(ad->shows, 1);
}

TEST_F(Facade, ACountdownStartedWhileTheGameIsPausedStillEndsAndLeavesItRunning) {
  start();
  g.engine.time().setTimeScale(0.0f);  // the task-complete panel is open
  g.facade().ShowInterstitial_Loading(0, false, true, false);
  EXPECT_EQ(g.engine.time().timeScale(), 1.0f);  // not pausing: set to 1 at once
  // Pauses again after the start. The count goes on regardless and its end sets the scale to 1, so
  // a panel that needs the game paused must pause it again afterwards.
  g.engine.time().setTimeScale(0.0f);
  g.advance(5.05);
  EXPECT_EQ(display(), "0");
  EXPECT_EQ(g.engine.time().timeScale(), 1.0f);
}

TEST_F(Facade, RewardedCountdownLoadsARewardedAdAndShowsItAtTheEnd) {
  start();
  int rewards = 0;
  g.facade().ShowRewardedAd_Loading_Admob([&] { ++rewards; });
  // The request goes out as the countdown starts, which leaves its five seconds for the ad to
  // arrive.
  ASSERT_EQ(sdk.loads.size(), 1u);
  EXPECT_EQ(sdk.loads[0].format, Format::Rewarded);
  auto ad = sdk.fillRewarded(0);
  g.advance(4.5);
  EXPECT_EQ(ad->shows, 0);  // the public form does not end early
  // Brings the total to 5.1 seconds, just past the end of the count.
  g.advance(0.6);
  EXPECT_EQ(ad->shows, 1);
  EXPECT_TRUE(g.shown("Canvas_Ads"));
  ad->earnAndClose();
  EXPECT_EQ(rewards, 1);
}

TEST_F(Facade, ACountdownAskedToShowWhenLoadedEndsOnceAnAdArrives) {
  start();
  int failures = 0;
  // Unlike the public form, this call lets a ready ad cut the countdown short.
  g.facade().ShowRewarded_Loading(
      0, {}, [&] { ++failures; }, true, true, true);
  auto ad = sdk.fillRewarded(0);
  // Only the first second has passed, yet the text is already 0 and the ad is up: the remaining
  // four seconds are skipped and time runs again.
  g.advance(1.05);
  EXPECT_EQ(display(), "0");
  EXPECT_EQ(ad->shows, 1);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(g.engine.time().timeScale(), 1.0f);
}

}  // namespace
