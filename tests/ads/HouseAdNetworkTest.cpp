// The ad networks themselves: the house network's fill rate, latency,
// consent kept in its own store, reward only when watched to the end and its
// screens; the network that never fills.
#include <gtest/gtest.h>

#include "ads/ConsentController.h"
#include "ads/HouseAdNetwork.h"
#include "platform/Ui.h"
#include "scenes/SceneKit.h"
#include "tests/ads/AdsGame.h"

using namespace platform;
using ads::ConsentController;
using ads::HouseAdConfig;
using ads::HouseAdNetwork;
using ads_test::AdsGame;

namespace {

// Equal minimum and maximum latency makes each load take exactly 0.5 s, so a test can check just
// before and just after that moment. Consent is off so loads need no answer first.
HouseAdConfig quick(float fill = 1.0f) {
  HouseAdConfig c;
  c.fillRate = fill;
  c.minLoadSeconds = c.maxLoadSeconds = 0.5f;
  c.consentRequired = false;
  c.rewardedSeconds = 5.0f;
  return c;
}

/// Engine + network, with an empty scene.
struct NetworkWorld {
  // Members are built in declaration order: the store before the network that is given it, and the
  // network before the game whose engine uses it. They are destroyed in reverse, so the engine
  // goes while the network still exists. Reordering the fields would break both.
  explicit NetworkWorld(HouseAdConfig c) : network(c, store), g(&network) {
    g.build([](Scene&) {});
  }
  MemorySettingsStore store;
  HouseAdNetwork network;
  AdsGame g;
};

/// Fills of `n` interstitial loads, in order.
std::vector<bool> fills(HouseAdConfig c, int n) {
  // A new network per call starts the random sequence again from the configured seed, which is
  // what makes two calls comparable.
  NetworkWorld w(c);
  std::vector<bool> out;
  for (int i = 0; i < n; ++i)
    w.network.loadInterstitial(
        "house/inter", AdRequest{},
        [&out](std::shared_ptr<InterstitialAd> ad, auto) { out.push_back(ad != nullptr); });
  // One second covers the 0.5 s latency of every load, so all callbacks have written to the local
  // vector before it is returned.
  w.g.advance(1.0);
  return out;
}

TEST(HouseAdNetwork, FillsLoadsAtTheConfiguredRateAndRepeatsWithTheSeed) {
  struct Case {
    float rate;
    int minFilled, maxFilled;
  };
  // The bands allow for chance around the expected count. For 0.3, 400 loads should fill about 120
  // times, so 90 to 150 passes; for 0.75 it is 300, give or take 30. Rates 0 and 1 leave no room
  // for chance and must match exactly.
  const Case cases[] = {{0.0f, 0, 0}, {1.0f, 400, 400}, {0.3f, 90, 150}, {0.75f, 270, 330}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    const auto a = fills(quick(c.rate), 400);
    // Checks that each request got an answer, filled or not, before the filled ones are counted.
    ASSERT_EQ(a.size(), 400u);
    const int filled = static_cast<int>(std::count(a.begin(), a.end(), true));
    EXPECT_GE(filled, c.minFilled);
    EXPECT_LE(filled, c.maxFilled);
    EXPECT_EQ(fills(quick(c.rate), 400), a);  // same seed, same run
  }
  HouseAdConfig other = quick(0.5f);
  // The rate stays at 0.5 on both sides, so a different sequence can come only from the seed.
  other.seed = 99;
  EXPECT_NE(fills(other, 400), fills(quick(0.5f), 400));
}

TEST(HouseAdNetwork, LoadsEndAfterTheirLatencyOnTheRealClock) {
  NetworkWorld w(quick());
  w.g.frame();
  int ended = 0;
  w.network.loadRewarded("house/rewarded", AdRequest{}, [&](auto ad, auto error) {
    EXPECT_TRUE(ad);
    EXPECT_FALSE(error);
    ++ended;
  });
  w.g.engine.time().setTimeScale(0.0f);  // a paused game does not hold the network
  // The latency is 0.5 s: after 0.49 s the load must still be pending, and the next 0.03 s brings
  // the total to 0.52 s, past the end.
  w.g.advance(0.49);
  EXPECT_EQ(ended, 0);
  w.g.advance(0.03);
  EXPECT_EQ(ended, 1);
  w.g.advance(2.0);
  EXPECT_EQ(ended, 1);  // once per load
}

TEST(HouseAdNetwork, AnEmptyIdentifierNeverFills) {
  // The fill rate is 1 here, so a failed load cannot be put down to chance.
  NetworkWorld w(quick());
  std::optional<AdError> error;
  w.network.loadInterstitial("", AdRequest{}, [&](auto ad, auto e) {
    EXPECT_FALSE(ad);
    error = e;
  });
  w.g.advance(1.0);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "Invalid ad unit id.");
}

// --- Consent -----------------------------------------------------------------------

/// A scene with the consent step and its screen.
void consentScene(Scene& s) {
  namespace kit = scenes::kit;
  GameObject& o = kit::node(s, "Consent");
  auto& step = o.addComponent<ConsentController>();
  GameObject& form = kit::panel(s, "ConsentScreen", nullptr, {0, 0}, {0, 0}, {1280, 720});
  // The buttons reach the controller through the method names given as text, so renaming accept or
  // decline there means changing these strings too. Being children of the form, they appear and
  // disappear with it.
  kit::button(s, "ConsentAcceptBtn", &form, {0, 0}, {0, 0}, {100, 50}, "Accept").bind(o, "accept");
  kit::button(s, "ConsentDeclineBtn", &form, {0, 0}, {0, 200}, {100, 50}, "Decline")
      .bind(o, "decline");
  // Without this pointer the step has no screen to ask with and ends with an error, as a later
  // test checks.
  step.form = &form;
}

TEST(HouseAdNetworkConsent, IsAskedOnceAndTheAnswerIsKeptInTheNetworksOwnStore) {
  MemorySettingsStore networkStore;
  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "accept" : "decline");
    // Each pass must start unanswered, or the answer from the accept pass would keep the decline
    // pass from being asked.
    networkStore.deleteAll();
    HouseAdConfig c = quick();
    c.consentRequired = true;
    {
      // The inner block is the first run of the game. Its network and engine are gone at the
      // closing brace, so the store alone carries the answer into the second run.
      HouseAdNetwork network(c, networkStore);
      AdsGame g(&network);
      g.build(consentScene);
      EXPECT_FALSE(g.shown("ConsentScreen"));
      EXPECT_EQ(network.consentStatus(), ConsentStatus::Unknown);
      int done = 0;
      g.get("Consent").getComponent<ConsentController>()->gatherConsent([&](auto error) {
        EXPECT_FALSE(error);
        ++done;
      });
      g.frame();
      EXPECT_EQ(network.consentStatus(), ConsentStatus::Required);
      EXPECT_FALSE(network.canRequestAds());
      EXPECT_TRUE(g.shown("ConsentScreen"));
      // An open question has no time-out: the step keeps waiting while the player does nothing.
      g.advance(2.0);
      EXPECT_EQ(done, 0);
      ASSERT_TRUE(
          g.get(accept ? "ConsentAcceptBtn" : "ConsentDeclineBtn").getComponent<Button>()->click());
      // The callback runs inside the click, with no frame in between.
      EXPECT_EQ(done, 1);
      EXPECT_FALSE(g.shown("ConsentScreen"));
      // Declining is an answer too, so both passes end as Obtained; the choice itself shows in
      // personalisedAds().
      EXPECT_EQ(network.consentStatus(), ConsentStatus::Obtained);
      EXPECT_EQ(network.personalisedAds(), accept);
      EXPECT_TRUE(g.prefs.entries().empty());  // nothing in the game's progress
    }
    // The next run: answered already, no screen.
    HouseAdNetwork network(c, networkStore);
    AdsGame g(&network);
    g.build(consentScene);
    EXPECT_EQ(network.consentStatus(), ConsentStatus::Obtained);
    int done = 0;
    g.get("Consent").getComponent<ConsentController>()->gatherConsent([&](auto) { ++done; });
    g.frame();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(g.shown("ConsentScreen"));
  }
}

TEST(HouseAdNetworkConsent, AStepWithNoScreenToAskWithEndsWithAnErrorInsteadOfWaiting) {
  MemorySettingsStore networkStore;
  HouseAdConfig c = quick();
  c.consentRequired = true;
  HouseAdNetwork network(c, networkStore);
  AdsGame g(&network);
  // The controller is added without a form, unlike in consentScene.
  g.build([](Scene& s) { s.create("Consent").addComponent<ConsentController>(); });
  std::optional<std::string> error;
  int done = 0;
  g.get("Consent").getComponent<ConsentController>()->gatherConsent([&](auto e) {
    error = e;
    ++done;
  });
  g.advance(0.1);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(error);
  // The status stays Required, so a failed step is not taken for an answer.
  EXPECT_EQ(network.consentStatus(), ConsentStatus::Required);
}

TEST(HouseAdNetworkConsent, NotRequiredEndsTheStepWithoutAScreen) {
  NetworkWorld w(quick());
  EXPECT_EQ(w.network.consentStatus(), ConsentStatus::NotRequired);
  EXPECT_TRUE(w.network.canRequestAds());
}

// --- Full-screen ads on screen ----------------------------------------------------------

struct Shown {
  std::vector<std::string> events;
};

// Works for any ad type with these three callbacks. The handlers keep a reference to the list, so
// it must outlive them. Rewards arrive through the argument of show(), so the tests add "reward"
// to the same list themselves, which lets them check its place in the order.
template <class Ad>
void record(Ad& ad, Shown& s) {
  ad.onAdFullScreenContentOpened = [&s] { s.events.push_back("opened"); };
  ad.onAdFullScreenContentClosed = [&s] { s.events.push_back("closed"); };
  ad.onAdFullScreenContentFailed = [&s](const AdError&) { s.events.push_back("failed"); };
}

class HouseAdScreen : public ::testing::Test {
 protected:
  HouseAdScreen() : w(quick()) {}
  // Waits 0.6 s, longer than the 0.5 s latency, so the callback has set the local pointer by the
  // time it is returned. A load that did not fill would give null.
  std::shared_ptr<RewardedAd> loadRewarded() {
    std::shared_ptr<RewardedAd> ad;
    w.network.loadRewarded("house/rewarded", AdRequest{}, [&](auto a, auto) { ad = a; });
    w.g.advance(0.6);
    return ad;
  }
  // Returns whether the button took the click; a button that is not on screen gives false.
  bool click(std::string_view name) { return w.g.get(name).getComponent<Button>()->click(); }
  NetworkWorld w;
  Shown s;
};

TEST_F(HouseAdScreen, ARewardedAdPaysOnlyWhenWatchedToItsEnd) {
  auto ad = loadRewarded();
  ASSERT_TRUE(ad);
  record(*ad, s);
  ad->show([this](const Reward&) { s.events.push_back("reward"); });
  EXPECT_FALSE(ad->canShowAd());
  w.g.frame();
  EXPECT_TRUE(w.g.shown("HouseAd"));
  EXPECT_TRUE(w.g.shown("HouseAdCloseBtn"));
  EXPECT_FALSE(w.g.shown("HouseAdClaimBtn"));
  EXPECT_EQ(w.g.get("HouseAdTimer").getComponent<Text>()->text, "Reward in 5 s");
  // With the frame above this makes about 4.92 s of the 5 s, just short of the reward; the 0.15 s
  // further down brings it to about 5.07 s.
  w.g.advance(4.9);
  EXPECT_FALSE(w.g.shown("HouseAdClaimBtn"));
  EXPECT_FALSE(click("HouseAdClaimBtn"));
  EXPECT_FALSE(w.network.rewardClaimable());
  w.network.claimReward();  // not yet: nothing happens
  EXPECT_TRUE(w.network.presenting());
  w.g.advance(0.15);
  EXPECT_TRUE(w.g.shown("HouseAdClaimBtn"));
  EXPECT_FALSE(w.g.shown("HouseAdCloseBtn"));  // the close button has become the claim
  ASSERT_TRUE(click("HouseAdClaimBtn"));
  EXPECT_FALSE(w.g.shown("HouseAd"));
  EXPECT_EQ(s.events, std::vector<std::string>{"opened"});  // the rest arrives between frames
  w.g.frame();
  EXPECT_EQ(s.events, (std::vector<std::string>{"opened", "reward", "closed"}));
}

TEST_F(HouseAdScreen, ARewardedAdClosedEarlyEarnsNothing) {
  auto ad = loadRewarded();
  record(*ad, s);
  ad->show([this](const Reward&) { s.events.push_back("reward"); });
  w.g.advance(3.0);
  ASSERT_TRUE(click("HouseAdCloseBtn"));
  // Runs on to 8 s after show(), well past the 5 s mark, to prove that no reward turns up late.
  w.g.advance(5.0);
  EXPECT_EQ(s.events, (std::vector<std::string>{"opened", "closed"}));
  EXPECT_FALSE(w.g.shown("HouseAd"));
}

TEST_F(HouseAdScreen, AnInterstitialIsClosedByThePlayerAndShowsOnlyOnce) {
  std::shared_ptr<InterstitialAd> ad;
  w.network.loadInterstitial("house/inter", AdRequest{}, [&](auto a, auto) { ad = a; });
  w.g.advance(0.6);
  ASSERT_TRUE(ad && ad->canShowAd());
  record(*ad, s);
  ad->show();
  w.g.frame();
  EXPECT_TRUE(w.g.shown("HouseAd"));
  EXPECT_FALSE(w.g.shown("HouseAdClaimBtn"));
  ASSERT_TRUE(click("HouseAdCloseBtn"));
  ad->show();  // shown already
  w.g.frame();
  // The second show() reports a failure through the ad's own callback and does not reopen the
  // screen.
  EXPECT_EQ(s.events, (std::vector<std::string>{"opened", "closed", "failed"}));
  EXPECT_FALSE(w.g.shown("HouseAd"));
}

TEST_F(HouseAdScreen, AnAdDestroyedOnScreenLeavesWithoutEvents) {
  auto ad = loadRewarded();
  record(*ad, s);
  ad->show([this](const Reward&) { s.events.push_back("reward"); });
  w.g.frame();
  ad->destroy();
  // Six seconds would have been enough to earn the reward, so its absence shows that destroy()
  // stopped the countdown's effect as well as the screen.
  w.g.advance(6.0);
  EXPECT_FALSE(w.g.shown("HouseAd"));
  EXPECT_EQ(s.events, std::vector<std::string>{"opened"});
  EXPECT_FALSE(w.network.presenting());
}

TEST_F(HouseAdScreen, AHandlerMayDropItsOwnAd) {
  auto ad = loadRewarded();
  int closed = 0;
  ad->onAdFullScreenContentClosed = [&] {
    // This releases the test's reference while the ad's own handler is still running, so the
    // network must keep what it is calling alive until the handler returns.
    ad.reset();  // the game reloads the unit from here, letting the old ad go
    ++closed;
  };
  // An empty reward handler is fine here because the ad is closed after one frame, long before a
  // reward is due.
  ad->show({});
  w.g.frame();
  ASSERT_TRUE(click("HouseAdCloseBtn"));
  w.g.frame();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(ad);
}

// --- Banners ----------------------------------------------------------------------------

TEST(HouseAdNetworkBanners, ABannerShowsItselfWhenLoadedAndFollowsShowHideAndDestroy) {
  NetworkWorld w(quick());
  auto banner = w.network.createBanner("house/top", AdSize::anchoredAdaptive(), AdPosition::Top);
  int loaded = 0;
  banner->onBannerAdLoaded = [&] { ++loaded; };
  banner->loadAd(AdRequest{});
  w.g.advance(0.45);
  EXPECT_EQ(loaded, 0);
  ASSERT_EQ(w.network.banners().size(), 1u);
  // The banner is already listed while it loads, but has no element until the load fills, so
  // readers of banners() must expect null.
  EXPECT_EQ(w.network.banners()[0].element, nullptr);
  w.g.advance(0.1);
  EXPECT_EQ(loaded, 1);
  auto state = w.network.banners()[0];
  ASSERT_NE(state.element, nullptr);
  EXPECT_TRUE(state.element->activeInHierarchy());
  EXPECT_EQ(state.size.width, 1280);  // as wide as the screen
  EXPECT_EQ(state.size.height, 90);
  auto* rect = state.element->getComponent<RectTransform>();
  // The anchor is the middle of the top edge: x 0.5 is half the width, and y 0 is the top.
  EXPECT_EQ(rect->anchor, glm::vec2(0.5f, 0.0f));

  banner->hide();
  w.g.frame();
  EXPECT_FALSE(state.element->activeInHierarchy());
  banner->show();
  w.g.frame();
  EXPECT_TRUE(state.element->activeInHierarchy());
  // The name is copied first because the element must not be touched once the banner is destroyed.
  const std::string name = state.element->name();
  banner->destroy();
  w.g.frame();
  EXPECT_TRUE(w.network.banners().empty());
  EXPECT_EQ(w.g.engine.find(name), nullptr);
}

TEST(HouseAdNetworkBanners, ABannerThatDoesNotFillStaysOffScreen) {
  NetworkWorld w(quick(0.0f));
  auto banner =
      w.network.createBanner("house/rect", AdSize::mediumRectangle(), AdPosition::BottomLeft);
  int failed = 0;
  banner->onBannerAdLoadFailed = [&](const AdError& e) {
    EXPECT_EQ(e.message, "No fill.");
    ++failed;
  };
  banner->loadAd(AdRequest{});
  // Asking for the banner while its load is still pending must not put an empty frame on screen
  // when the load then fails.
  banner->show();
  w.g.advance(1.0);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(w.network.banners()[0].element, nullptr);
}

TEST(HouseAdNetworkScreens, StayAcrossSceneLoads) {
  NetworkWorld w(quick());
  w.g.engine.registerScene(1, "next", [](Scene&) {});
  std::shared_ptr<InterstitialAd> ad;
  w.network.loadInterstitial("house/inter", AdRequest{}, [&](auto a, auto) { ad = a; });
  w.g.advance(0.6);
  ad->show();
  w.g.frame();
  w.g.engine.loadScene(1);
  w.g.frame();
  EXPECT_TRUE(w.g.shown("HouseAd"));
  // The ad screen lives in the engine's persistent scene, which is why replacing the game scene
  // leaves it up.
  EXPECT_EQ(&w.g.get("HouseAd").scene(), &w.g.engine.persistentScene());
}

// --- The network that never fills ---------------------------------------------------------

TEST(NoFillAdSdk, InitialisesAndFailsEveryLoadInTheNextFrame) {
  NoFillAdSdk sdk;
  AdsGame g(&sdk);
  g.build([](Scene&) {});
  bool initialised = false;
  int failures = 0;
  sdk.initialize([&](auto status) { initialised = status.has_value(); });
  // Counts one failure only when there is no ad and an error is given. The three full-screen loads
  // and the banner add up to the 4 expected below.
  sdk.loadInterstitial("a", AdRequest{}, [&](auto ad, auto e) { failures += !ad && e; });
  sdk.loadRewarded("b", AdRequest{}, [&](auto ad, auto e) { failures += !ad && e; });
  sdk.loadRewardedInterstitial("c", AdRequest{}, [&](auto ad, auto e) { failures += !ad && e; });
  auto banner = sdk.createBanner("d", AdSize::banner(), AdPosition::Bottom);
  banner->onBannerAdLoadFailed = [&](const AdError&) { ++failures; };
  banner->loadAd(AdRequest{});
  EXPECT_EQ(failures, 0);  // nothing from inside a request
  g.frame();
  EXPECT_TRUE(initialised);
  EXPECT_EQ(failures, 4);
  EXPECT_EQ(sdk.consentStatus(), ConsentStatus::NotRequired);
}

}  // namespace
