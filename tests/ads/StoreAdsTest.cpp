// The store scene's ad pieces, in the whole store: the loading panel's
// interstitial, the watch-ad button and its notice, the in-app store's
// buttons and the medium rectangle shown with it.
#include <gtest/gtest.h>

#include "ads/AdsController.h"
#include "platform/Ui.h"
#include "progress/Keys.h"
#include "scenes/Scenes.h"
#include "tests/ads/AdsGame.h"
#include "tests/ads/ScriptedAdSdk.h"

using namespace ads_test;
namespace keys = progress::keys;

namespace {

// Loads the real store scene over a scripted SDK, with 250 coins stored. The tests press the
// scene's own buttons by name, then check what the SDK was asked for, which panels show and what
// the money key holds.
class StoreAds : public ::testing::Test {
 protected:
  StoreAds() : g(&sdk) {
    g.settings = testSettings();
    // The settings have to be in place first, as the scenes are registered with them. The money is
    // stored before the scene loads, and the load is immediate, with one frame to settle.
    scenes::registerGameScenes(g.engine, g.settings);
    g.prefs.setInt(keys::kMoney, 250);
    g.engine.loadSceneNow(scenes::kStore);
    g.frame();
  }
  bool click(std::string_view name) {
    return g.get(name).getComponent<platform::Button>()->click();
  }
  ScriptedAdSdk sdk;
  AdsGame g;
};

TEST_F(StoreAds, TheLoadingPanelAsksForAnInterstitialEachTimeAndItsCloseButtonHidesIt) {
  ASSERT_TRUE(click("HomeBtn"));
  EXPECT_TRUE(g.shown("LoadingPnl"));
  EXPECT_EQ(sdk.count(Format::Interstitial), 1);  // nothing loaded: asks for one
  auto ad = sdk.fillInterstitial(0);
  ASSERT_TRUE(click("LoadingCloseBtn"));
  EXPECT_FALSE(g.shown("LoadingPnl"));
  // The panel's second show uses the ad loaded after the first, where the first could only ask.
  g.get("LoadingPnl").setActive(true);
  EXPECT_EQ(ad->shows, 1);
}

TEST_F(StoreAds, TheWatchAdButtonPaysOneHundredOrOpensTheNotice) {
  EXPECT_FALSE(g.shown("Noadsav"));
  ASSERT_TRUE(click("RewardBtn"));
  EXPECT_TRUE(g.shown("Noadsav"));
  ASSERT_TRUE(click("NoadsavCloseBtn"));
  EXPECT_FALSE(g.shown("Noadsav"));

  g.manager().RequestAndLoadRewardedAd(0);
  // Takes the newest rewarded request, whatever the scene has asked for before.
  auto ad = sdk.fillRewarded(sdk.last(Format::Rewarded));
  ASSERT_TRUE(click("RewardBtn"));
  ad->earnAndClose();
  EXPECT_EQ(g.prefs.getInt(keys::kMoney), 350);
}

TEST_F(StoreAds, TheCashiersFreeCoinsButtonAsksForTheSameRewardedAd) {
  // Switched on by hand, so the test need not play up to the point where the button appears.
  g.get("Btnads").setActive(true);
  g.manager().RequestAndLoadRewardedAd(0);
  auto ad = sdk.fillRewarded(0);
  ASSERT_TRUE(click("Btnads"));
  EXPECT_EQ(ad->shows, 1);
  ad->earnAndClose();
  EXPECT_EQ(g.prefs.getInt(keys::kMoney), 350);
}

TEST_F(StoreAds, TheInAppStoreSellsCoinsAndRemovesTheLoadingPanelsAdsWithTheRectangleOnScreen) {
  ASSERT_TRUE(click("StoreBtn"));
  ASSERT_TRUE(g.shown("InappPnl"));
  // The medium rectangle comes with the panel.
  ASSERT_EQ(sdk.banners.size(), 1u);
  EXPECT_EQ(sdk.banners[0]->id, "rect");
  sdk.banners[0]->loaded();
  EXPECT_TRUE(sdk.banners[0]->visible);

  ASSERT_TRUE(click("Coins1000Btn"));
  ASSERT_TRUE(click("Coins2000Btn"));
  EXPECT_EQ(g.prefs.getInt(keys::kMoney), 3250);
  ASSERT_TRUE(click("RemoveAdsBtn"));
  EXPECT_EQ(g.prefs.getInt(keys::kCheckoutAdsOff), 2);
  EXPECT_TRUE(g.facade()._adsRemoved) << "the facade's ads stop with the purchase";
  EXPECT_FALSE(sdk.banners[0]->visible) << "the rectangle goes at once";

  ASSERT_TRUE(click("InappClose"));
  // The purchase has already hidden the rectangle; closing the panel must leave it hidden and its
  // slot marked as not showing.
  EXPECT_FALSE(sdk.banners[0]->visible);
  EXPECT_FALSE(g.manager()._bannerShowing[1]);
}

TEST_F(StoreAds, LeavingTheStoreTakesTheRectangleAlong) {
  // An empty scene is registered under the menu's number, so nothing in the menu can touch the
  // banner and only leaving the store can hide it.
  g.engine.registerScene(scenes::kMenu, "menu", [](platform::Scene&) {});
  ASSERT_TRUE(click("StoreBtn"));
  sdk.banners[0]->loaded();
  g.engine.loadScene(scenes::kMenu);
  g.frame();
  EXPECT_FALSE(sdk.banners[0]->visible);
}

}  // namespace
