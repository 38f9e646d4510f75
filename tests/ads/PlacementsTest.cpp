// The components that ask for ads and pay rewards: the watch-ad button and its
// notice, the store panel's buttons, the menu's and the panels' placements.
#include <gtest/gtest.h>

#include <climits>

#include "ads/AdsShow.h"
#include "ads/HouseAdNetwork.h"
#include "ads/InappScripts.h"
#include "ads/MenuAds.h"
#include "ads/RectangleAds.h"
#include "ads/ShowRewarded.h"
#include "platform/Ui.h"
#include "progress/Keys.h"
#include "scenes/SceneKit.h"
#include "tests/ads/AdsGame.h"
#include "tests/ads/ScriptedAdSdk.h"

using namespace ads_test;
using platform::GameObject;
using platform::Scene;
namespace keys = progress::keys;

namespace {

/// The placements, as a store would hold them, beside the facade.
void buildPlacements(Scene& s) {
  namespace kit = scenes::kit;
  // Screen objects hang from this one canvas. The panels that ask for ads when shown start
  // inactive, so that each test chooses the moment.
  GameObject& canvas = kit::rect(s, "Canvas", nullptr, {0, 0}, {0, 0}, {1280, 720});
  platform::Button& reward =
      kit::button(s, "RewardBtn", &canvas, {0, 0}, {20, 400}, {180, 60}, "Watch ad");
  // The component sits on the button's own object, so the button is bound to itself, and the
  // notice's close button is bound back to it as well.
  auto& shower = reward.gameObject().addComponent<ads::ShowRewarded>();
  reward.bind(reward.gameObject(), "ShowAds");
  GameObject& notice = kit::panel(s, "Noadsav", &canvas, {0.5f, 0.5f}, {0, 0}, {400, 200});
  kit::button(s, "NoadsavCloseBtn", &notice, {1, 0}, {0, 0}, {60, 60}, "X")
      .bind(reward.gameObject(), "NoadsOff");
  // The component does not look the notice up by name here: without this pointer it would have no
  // panel to open or hide.
  shower.Noadsav = &notice;

  GameObject& store = kit::panel(s, "InappPnl", &canvas, {0, 0}, {240, 80}, {800, 560});
  store.addComponent<ads::InappScripts>();
  kit::button(s, "RemoveAdsBtn", &store, {0, 0}, {20, 100}, {200, 60}, "No ads")
      .bind(store, "RemoveAdsBtn");
  // Handlers are bound by string, so this spelling has to match the name the component answers to,
  // odd as it is.
  kit::button(s, "Coins1000Btn", &store, {0, 0}, {20, 200}, {200, 60}, "+1000")
      .bind(store, "Onethouns");
  kit::button(s, "Coins2000Btn", &store, {0, 0}, {20, 300}, {200, 60}, "+2000")
      .bind(store, "TwoHounsds");

  // The last argument builds the panel hidden. Built shown, it would ask for an interstitial
  // before the test had begun to count.
  GameObject& loading =
      kit::panel(s, "LoadingPnl", &canvas, {0, 0}, {0, 0}, {1280, 720}, kit::kPanel, false);
  loading.addComponent<ads::AdsShow>();
  kit::button(s, "LoadingCloseBtn", &loading, {1, 0}, {0, 0}, {60, 60}, "X")
      .bind(loading, "Loadingoff");

  kit::node(s, "MenuAds", nullptr, {}, false).addComponent<ads::MenuAds>();
  kit::node(s, "RectangleAds", nullptr, {}, false).addComponent<ads::RectangleAds>();
}

bool click(AdsGame& g, std::string_view name) {
  return g.get(name).getComponent<platform::Button>()->click();
}

// The game is built in start(), not in the constructor, so a test can first change the settings or
// the stored keys. The SDK is declared before the game that holds a pointer to it, and so outlives
// it.
class Placements : public ::testing::Test {
 protected:
  Placements() : g(&sdk) {}
  void start(scenes::GameSettings s = testSettings()) {
    g.buildFacade(std::move(s), buildPlacements);
    // One frame lets the new scene settle before the test presses anything.
    g.frame();
  }
  ScriptedAdSdk sdk;
  AdsGame g;
};

// --- Watch-ad button -------------------------------------------------------------

TEST_F(Placements, NothingToShowOpensTheNoticeAndAsksForARewardedInterstitialTwice) {
  start();
  g.prefs.setInt(keys::kMoney, 250);
  EXPECT_FALSE(g.shown("Noadsav"));  // hidden when the button showed
  ASSERT_TRUE(click(g, "RewardBtn"));
  EXPECT_TRUE(g.shown("Noadsav"));
  EXPECT_EQ(g.prefs.getInt(keys::kMoney), 250);
  // The press makes two facade calls, and with nothing loaded each one sends its own request.
  EXPECT_EQ(sdk.count(Format::RewardedInterstitial), 2);  // once by each facade call
  EXPECT_EQ(sdk.count(Format::Rewarded), 0);
  ASSERT_TRUE(click(g, "NoadsavCloseBtn"));
  EXPECT_FALSE(g.shown("Noadsav"));
}

TEST_F(Placements, WithoutRewardedInterstitialUnitsAPressWithNothingReadyShowsNoNotice) {
  auto s = testSettings();
  // The notice hangs on the rewarded interstitial path: with no such units set up, the press is
  // accepted but opens nothing.
  s.ads.rewardedInterstitials.clear();
  start(s);
  ASSERT_TRUE(click(g, "RewardBtn"));
  EXPECT_FALSE(g.shown("Noadsav"));
}

TEST_F(Placements, AReadyRewardedAdPaysExactlyOneHundredWhenEarned) {
  start();
  g.prefs.setInt(keys::kMoney, 250);
  // The press does not load a plain rewarded ad, so the test requests one and fills it by its
  // index among the requests, here the first.
  g.manager().RequestAndLoadRewardedAd(0);
  auto ad = sdk.fillRewarded(0);
  ASSERT_TRUE(click(g, "RewardBtn"));
  EXPECT_EQ(ad->shows, 1);
  // Showing the ad pays nothing yet; the 100 coins come only when it is earned, 250 to 350.
  EXPECT_EQ(g.prefs.getInt(keys::kMoney), 250);
  ad->earnAndClose();
  EXPECT_EQ(g.prefs.getInt(keys::kMoney), 350);
  EXPECT_FALSE(g.shown("Noadsav"));
}

TEST_F(Placements, ARewardedAdIsShownEvenWhileAdsAreRemoved) {
  // Stored before start(), so the facade comes up with ads already removed.
  g.prefs.setInt(keys::kFacadeAdsOff, 1);
  start();
  g.manager().RequestAndLoadRewardedAd(0);
  auto ad = sdk.fillRewarded(0);
  ASSERT_TRUE(click(g, "RewardBtn"));
  EXPECT_EQ(ad->shows, 1);
}

TEST_F(Placements, ARewardEarnedAfterItsSceneIsGoneIsPaidOnce) {
  // The player pressed the watch-ad button and went home while the ad ran:
  // the reward earned in the menu is paid, once, though the button is gone.
  g.engine.registerScene(1, "menu", [](Scene&) {});
  start();
  g.prefs.setInt(keys::kMoney, 250);
  g.manager().RequestAndLoadRewardedAd(0);
  auto ad = sdk.fillRewarded(0);
  ASSERT_TRUE(click(g, "RewardBtn"));
  // The scene change is only asked for here and happens in the next frame, which takes the button
  // and its component away while the ad is still open.
  g.engine.loadScene(1);
  g.frame();
  ad->earnAndClose();
  EXPECT_EQ(g.prefs.getInt(keys::kMoney), 250 + ads::ShowRewarded::kRewardCoins);
  g.frame();
  // A second look one frame later would catch a reward paid twice.
  EXPECT_EQ(g.prefs.getInt(keys::kMoney), 250 + ads::ShowRewarded::kRewardCoins);
}

TEST_F(Placements, RewardsAndStoreButtonsHoldTheMoneyAtTheTopOfTheRange) {
  start();
  // Only 50 coins of room are left, so adding 1000 or the reward's 100 would overflow 32 bits. The
  // sum has to stop at INT32_MAX rather than wrap to a negative number.
  g.prefs.setInt(keys::kMoney, INT32_MAX - 50);
  ASSERT_TRUE(click(g, "Coins1000Btn"));
  EXPECT_EQ(g.prefs.getInt(keys::kMoney), INT32_MAX);
  g.get("RewardBtn").getComponent<ads::ShowRewarded>()->GiveReward();
  EXPECT_EQ(g.prefs.getInt(keys::kMoney), INT32_MAX);
}

// --- Store panel -------------------------------------------------------------------

TEST_F(Placements, StoreButtonsAddTheirSums) {
  start();
  g.prefs.setInt(keys::kMoney, 250);
  ASSERT_TRUE(click(g, "Coins1000Btn"));
  EXPECT_EQ(g.prefs.getInt(keys::kMoney), 1250);
  ASSERT_TRUE(click(g, "Coins2000Btn"));
  EXPECT_EQ(g.prefs.getInt(keys::kMoney), 3250);
}

TEST_F(Placements, RemoveAdsStopsBannersAndInterstitialsAtOnceAndKeepsRewarded) {
  start();
  g.facade().ShowBannerTop();
  ASSERT_EQ(sdk.banners.size(), 1u);
  // A banner becomes visible only once its load is reported, so this has to come before the check.
  sdk.banners[0]->loaded();
  ASSERT_TRUE(sdk.banners[0]->visible);
  ASSERT_TRUE(click(g, "RemoveAdsBtn"));
  EXPECT_EQ(g.prefs.getInt(keys::kCheckoutAdsOff), 2);
  EXPECT_EQ(g.prefs.getInt(keys::kFacadeAdsOff), 1) << "kept for the next start";
  EXPECT_FALSE(sdk.banners[0]->visible) << "the banner on screen goes at once";
  // Counted here rather than assumed to be zero, so requests made earlier do not disturb the
  // comparison below.
  const auto interstitials = sdk.count(Format::Interstitial);
  g.facade().ShowInterstitialAd_Admob();
  g.facade().ShowBannerTop();
  EXPECT_EQ(sdk.count(Format::Interstitial), interstitials);
  EXPECT_FALSE(sdk.banners[0]->visible);
  // A rewarded ad is the player's own choice: it still shows and pays.
  g.prefs.setInt(keys::kMoney, 250);
  g.manager().RequestAndLoadRewardedAd(0);
  auto ad = sdk.fillRewarded(0);
  ASSERT_TRUE(click(g, "RewardBtn"));
  ad->earnAndClose();
  EXPECT_EQ(g.prefs.getInt(keys::kMoney), 350);
}

// --- Placements that follow their objects --------------------------------------------

TEST_F(Placements, MenuAdsAsksTwoSecondsAfterEachShow) {
  start();
  GameObject& menu = g.get("MenuAds");
  menu.setActive(true);
  g.advance(1.0);
  menu.setActive(false);
  menu.setActive(true);  // shown twice within 2 s: two requests
  // The first show was at 0 s and the second at 1 s, so the requests are due at 2 s and 3 s. The
  // checks fall at 1.95, 2.05 and 3.05 s. Hiding the menu in between does not cancel the first
  // request.
  g.advance(0.95);
  EXPECT_EQ(sdk.count(Format::Interstitial), 0);
  g.advance(0.1);
  EXPECT_EQ(sdk.count(Format::Interstitial), 1);
  g.advance(1.0);
  EXPECT_EQ(sdk.count(Format::Interstitial), 2);
}

TEST_F(Placements, AdsShowAsksOnEveryShowAndLoadingoffHidesItsPanel) {
  start();
  GameObject& loading = g.get("LoadingPnl");
  loading.setActive(true);
  EXPECT_EQ(sdk.count(Format::Interstitial), 1);
  // The first show found nothing loaded and only sent a request. Once that is filled, the second
  // show has an ad to display.
  auto ad = sdk.fillInterstitial(0);
  ASSERT_TRUE(click(g, "LoadingCloseBtn"));
  EXPECT_FALSE(loading.activeSelf());
  loading.setActive(true);
  EXPECT_EQ(ad->shows, 1);
}

TEST_F(Placements, RectangleAdsHidesBannerOneWithItsObjectWhoeverShowedIt) {
  start();
  g.get("RectangleAds").setActive(true);
  ASSERT_EQ(sdk.banners.size(), 1u);
  EXPECT_EQ(sdk.banners[0]->id, "rect");
  sdk.banners[0]->loaded();
  // Shows are not counted per caller: after two of them, a single hide by the object still takes
  // the banner down.
  g.facade().ShowRectangleBottomLeft();  // another caller
  EXPECT_TRUE(sdk.banners[0]->visible);
  g.get("RectangleAds").setActive(false);
  EXPECT_FALSE(sdk.banners[0]->visible);
  EXPECT_FALSE(g.manager()._bannerShowing[1]);
}

TEST(PlacementsWithoutFacade, DoNothingAndPayNothing) {
  // With no SDK and a plain build() there is no facade at all, so each component has to cope with
  // finding none.
  AdsGame g(nullptr);
  g.build(buildPlacements);
  g.prefs.setInt(keys::kMoney, 250);
  ASSERT_TRUE(click(g, "RewardBtn"));
  g.get("LoadingPnl").setActive(true);
  g.get("MenuAds").setActive(true);
  g.get("RectangleAds").setActive(true);
  // Longer than the menu's delay of 2 s, so its late request also comes due with no facade there.
  g.advance(3.0);
  EXPECT_EQ(g.prefs.getInt(keys::kMoney), 250);
  EXPECT_FALSE(g.shown("Noadsav"));
}

// --- Watched to the end, on the house network ------------------------------------------

class WatchAdOnHouseNetwork : public ::testing::Test {
 protected:
  // The members are built in the order store, network, game, each needing the one before it, and
  // are destroyed the other way round.
  WatchAdOnHouseNetwork() : network(config(), networkStore), g(&network) {
    g.buildFacade(testSettings(), buildPlacements);
    g.prefs.setInt(keys::kMoney, 250);
    // Initialisation, then the preloads: interstitial at once, rewarded 2 s later.
    g.advance(3.0);
  }
  static ads::HouseAdConfig config() {
    ads::HouseAdConfig c;
    c.consentRequired = false;
    // Each request is filled, and equal shortest and longest load times leave nothing to chance: a
    // rewarded load asked for at 2 s is in at about 2.5 s, within the constructor's 3 s.
    c.fillRate = 1.0f;
    c.minLoadSeconds = c.maxLoadSeconds = 0.5f;
    c.rewardedSeconds = 5.0f;
    return c;
  }
  platform::MemorySettingsStore networkStore;
  ads::HouseAdNetwork network;
  AdsGame g;
};

TEST_F(WatchAdOnHouseNetwork, WatchedToTheEndPaysExactlyOneHundred) {
  ASSERT_NE(g.manager()._rewardedAd[0], nullptr);
  ASSERT_TRUE(click(g, "RewardBtn"));
  g.frame();
  ASSERT_TRUE(g.shown("HouseAd"));
  // The ad runs 5 s. After 4.9 s and one frame the reward is still out of reach; 0.2 s more
  // carries the clock past it.
  g.advance(4.9);
  EXPECT_FALSE(g.shown("HouseAdClaimBtn"));
  g.advance(0.2);
  ASSERT_TRUE(g.shown("HouseAdClaimBtn"));
  EXPECT_FALSE(g.shown("HouseAdCloseBtn"));
  ASSERT_TRUE(click(g, "HouseAdClaimBtn"));
  g.advance(1.0);
  EXPECT_EQ(g.prefs.getInt(keys::kMoney), 350);
  EXPECT_FALSE(g.shown("HouseAd"));
  // Closing reloaded the unit: the next rewarded ad is on its way.
  g.advance(1.0);
  EXPECT_NE(g.manager()._rewardedAd[0], nullptr);
}

TEST_F(WatchAdOnHouseNetwork, ClosedEarlyPaysNothing) {
  ASSERT_TRUE(click(g, "RewardBtn"));
  g.advance(2.0);
  ASSERT_TRUE(click(g, "HouseAdCloseBtn"));
  // Closed after 2 s of 5. The long wait runs well past the moment the reward would have come, so
  // a late payment would show up here.
  g.advance(10.0);
  EXPECT_EQ(g.prefs.getInt(keys::kMoney), 250);
  EXPECT_FALSE(g.shown("HouseAd"));
}

}  // namespace
