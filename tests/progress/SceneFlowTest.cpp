// The flow between the splash, the menu and the store: the first-run reset,
// the hand-over after 4 s, the menu's money, buttons and loading screen.
#include <gtest/gtest.h>

#include "ads/AdsController.h"
#include "platform/AdSdk.h"
#include "platform/Ui.h"
#include "progress/Keys.h"
#include "progress/SceneLoad.h"
#include "scenes/Scenes.h"
#include "tests/ads/AdsGame.h"

using ads_test::AdsGame;
namespace keys = progress::keys;

namespace {

using Entries = std::vector<std::pair<std::string, std::int32_t>>;

// Runs the real splash, menu and store scenes on a test engine, presses their buttons by object
// name and checks which scene is open as time advances. Most tests begin with start(), which
// registers the scenes and opens the splash, or with toMenu(), which goes on to the menu as a
// returning player. Waits are checked from both sides, just before and just after the switch.
// Stored preferences carry money and the first-run mark from scene to scene, and some tests stop
// game time to see which waits still run.
class SceneFlow : public ::testing::Test {
 protected:
  SceneFlow() : g(&sdk) {}
  /// The app's start: the splash first.
  void start() {
    scenes::registerGameScenes(g.engine, g.settings);
    g.engine.loadSceneNow(scenes::kSplash);
  }
  int scene() const { return g.engine.scene()->number(); }
  // Gives back the button's own result, so a test can assert that the press was accepted before it
  // waits for the effect.
  bool click(std::string_view name) {
    return g.get(name).getComponent<platform::Button>()->click();
  }
  std::string text(std::string_view name) {
    return g.get(name).getComponent<platform::Text>()->text;
  }
  /// From the splash to the menu on a second start.
  void toMenu() {
    // Set before start(), because the splash would otherwise treat this as a first run and wipe
    // what the test has stored.
    g.prefs.setInt(keys::kFirstRun, keys::kFirstRunDone);
    start();
    g.advance(4.1);
    // A failed ASSERT in a helper leaves only the helper, not the test that called it.
    ASSERT_EQ(scene(), scenes::kMenu);
  }

  // Declared before g, which is constructed with its address and is destroyed first.
  platform::NoFillAdSdk sdk;  // ads never fill: nothing pops up over the flow
  AdsGame g;
};

TEST_F(SceneFlow, AFreshInstallIsWipedStartsWithTwoHundredAndReachesTheMenuAfterFourSeconds) {
  g.prefs.setInt("bananap", 4);  // left by an earlier install
  g.prefs.setInt(keys::kMoney, 9);
  start();
  g.frame();
  // The whole store is compared: "bananap" is gone, and the old money of 9 has been replaced by
  // 200.
  EXPECT_EQ(g.prefs.entries(), (Entries{{"paisa", 200}}));
  g.advance(3.9);
  EXPECT_EQ(scene(), scenes::kSplash);
  EXPECT_FALSE(g.prefs.hasKey(keys::kFirstRun));  // written only as the menu loads
  // Brings the total just past 4 s, after the check at about 3.9 s found the splash still open.
  g.advance(0.2);
  ASSERT_EQ(scene(), scenes::kMenu);
  g.frame();
  EXPECT_EQ(g.prefs.getInt(keys::kFirstRun), 2);
  EXPECT_EQ(text("CashText"), "200");
  EXPECT_TRUE(g.shown("MenuPnl"));
  EXPECT_FALSE(g.shown("loading"));
}

TEST_F(SceneFlow, ASecondStartKeepsEveryKeyAndStillOpensTheMenu) {
  g.prefs.setInt(keys::kFirstRun, 2);
  g.prefs.setInt(keys::kMoney, 750);
  g.prefs.setInt("bananap", 3);
  const Entries before = g.prefs.entries();
  start();
  g.advance(4.1);
  ASSERT_EQ(scene(), scenes::kMenu);
  g.frame();
  // Compares all entries with the copy taken before the start, so an added, changed or removed key
  // fails.
  EXPECT_EQ(g.prefs.entries(), before);
  EXPECT_EQ(text("CashText"), "750");
}

TEST_F(SceneFlow, ARunThatEndsWithinTheFirstFourSecondsResetsAgainAtTheNextStart) {
  start();
  g.advance(3.0);
  // Stored after the first reset. Since the first-run mark is not written yet, the second splash
  // wipes this too and puts back 200.
  g.prefs.setInt(keys::kMoney, 999);
  // The next start of the app.
  g.engine.loadSceneNow(scenes::kSplash);
  g.frame();
  EXPECT_EQ(g.prefs.entries(), (Entries{{"paisa", 200}}));
}

TEST_F(SceneFlow, TheMenuShowsTheMoneyEveryFrameAndAsksForTheTopBanner) {
  toMenu();
  g.frame();
  // Changed while the menu is open, so the text can only follow if it is read again in the next
  // frame. A negative amount is shown with its sign.
  g.prefs.setInt(keys::kMoney, -35);
  g.frame();
  EXPECT_EQ(text("CashText"), "-35");
  ads::AdmobManager& m = *ads::AdsController::Instance->_admobManager;
  EXPECT_TRUE(m._bannerShowing[0]);
  // The view exists although the SDK never fills an ad, so it shows that the banner was asked for.
  EXPECT_NE(m._bannerViews[0], nullptr);
}

TEST_F(SceneFlow, PlayShowsTheLoadingScreenAtOnceAndOpensTheStoreAfterThreeAndAHalfSeconds) {
  toMenu();
  g.frame();
  ASSERT_TRUE(click("PlayBtn"));
  EXPECT_TRUE(g.shown("loading"));
  // 3.45 s is just short of the wait of 3.5 s, and the further 0.1 s takes it to 3.55 s.
  g.advance(3.45);
  EXPECT_EQ(scene(), scenes::kMenu);
  g.advance(0.1);
  EXPECT_EQ(scene(), scenes::kStore);
}

TEST_F(SceneFlow, PlayWhileTheGameIsPausedWaitsForTheGameToRun) {
  toMenu();
  g.frame();
  g.engine.time().setTimeScale(0.0f);
  ASSERT_TRUE(click("PlayBtn"));
  // None of these 10 s count, as the menu's wait runs in game time. After the speed returns to 1
  // the full 3.5 s are still to come.
  g.advance(10.0);
  EXPECT_EQ(scene(), scenes::kMenu);
  g.engine.time().setTimeScale(1.0f);
  g.advance(3.55);
  EXPECT_EQ(scene(), scenes::kStore);
}

TEST_F(SceneFlow,
       AFreshInstallReachesTheStoreWithTwoHundredAndHomeReturnsAfterSevenAndAHalfSeconds) {
  start();
  g.advance(4.1);
  g.frame();
  ASSERT_TRUE(click("PlayBtn"));
  g.advance(3.6);
  ASSERT_EQ(scene(), scenes::kStore);
  // Neither the menu nor the store's start changes the money given on the first run.
  EXPECT_EQ(g.prefs.getInt(keys::kMoney), 200);
  EXPECT_EQ(g.prefs.getInt(keys::kFirstRun), 2);

  ASSERT_TRUE(click("HomeBtn"));
  EXPECT_TRUE(g.shown("LoadingPnl"));
  // Leaving the store takes longer than entering it: 7.45 s is still too early, 7.55 s is enough.
  g.advance(7.45);
  EXPECT_EQ(scene(), scenes::kStore);
  g.advance(0.1);
  EXPECT_EQ(scene(), scenes::kMenu);
  g.frame();
  EXPECT_EQ(text("CashText"), "200");
}

TEST_F(SceneFlow, HomePressedWhileTheGameIsPausedStillLeavesForTheMenu) {
  toMenu();
  g.frame();
  ASSERT_TRUE(click("PlayBtn"));
  g.advance(3.6);
  ASSERT_EQ(scene(), scenes::kStore);
  g.engine.time().setTimeScale(0.0f);  // as while the task-complete panel is open
  ASSERT_TRUE(click("HomeBtn"));
  // Unlike the menu's wait, this one goes on at game speed 0, so it takes the same 7.5 s as in a
  // running game.
  g.advance(7.45);
  EXPECT_EQ(scene(), scenes::kStore);
  g.advance(0.1);
  ASSERT_EQ(scene(), scenes::kMenu);
  // The menu runs: its own loading wait is in game time too.
  EXPECT_EQ(g.engine.time().timeScale(), 1.0f);
}

TEST_F(SceneFlow, TheMenusButtonsOpenTheAddressesOfTheSettings) {
  g.settings.rateUsUrl = "https://example.org/rate";
  g.settings.moreAppsUrl = "https://example.org/more";
  // All three addresses are set before toMenu(), which hands the settings to the scene
  // registration. Plain http is accepted as well as https.
  g.settings.privacyUrl = "http://example.org/privacy";
  toMenu();
  g.frame();
  for (const char* b : {"RateUsBtn", "MoreAppsBtn", "PrivacyBtn"}) ASSERT_TRUE(click(b));
  EXPECT_EQ(g.device.opened,
            (std::vector<std::string>{"https://example.org/rate", "https://example.org/more",
                                      "http://example.org/privacy"}));
}

// Each address fails in its own way: a scheme other than http or https, a space, and a quote
// followed by more text. The presses themselves still succeed; only the opening is left out.
TEST_F(SceneFlow, AnAddressThatIsNotAWebPageIsNotOpened) {
  g.settings.rateUsUrl = "file:///etc/passwd";
  g.settings.moreAppsUrl = "https://example.org/a b";
  g.settings.privacyUrl = "https://example.org/\"; rm -rf ~";
  toMenu();
  g.frame();
  for (const char* b : {"RateUsBtn", "MoreAppsBtn", "PrivacyBtn"}) ASSERT_TRUE(click(b));
  EXPECT_TRUE(g.device.opened.empty());
}

TEST_F(SceneFlow, ReloadingTheStoreKeepsExactlyOneFacade) {
  toMenu();
  ads::AdsController* first = ads::AdsController::Instance;
  for (int i = 0; i < 3; ++i) {
    g.engine.loadScene(scenes::kStore);
    // Frames are run after each load request so that the switch happens and the new store runs
    // before the next request.
    g.frame();
    g.frame();
  }
  EXPECT_EQ(ads::AdsController::Instance, first);
  int facades = 0;
  // Both scenes are searched, because the facade lives in the persistent scene while a second one
  // might be left in the store.
  for (auto* sc : {g.engine.scene(), &g.engine.persistentScene()})
    for (const auto& o : sc->objects()) facades += o->getComponent<ads::AdsController>() != nullptr;
  EXPECT_EQ(facades, 1);
}

// Opens the store directly, without the splash or menu that would have run before it, so the
// facade has to come from the store's own start.
TEST_F(SceneFlow, TheStoreAloneStillHasAFacade) {
  scenes::registerGameScenes(g.engine, g.settings);
  g.engine.loadSceneNow(scenes::kStore);
  g.frame();
  ASSERT_NE(ads::AdsController::Instance, nullptr);
  // It sits in the persistent scene, which is what keeps it across later scene loads.
  EXPECT_EQ(&ads::AdsController::Instance->gameObject().scene(), &g.engine.persistentScene());
}

TEST(SceneLoadTest, OpensTheMenuBeforeItsFirstFrame) {
  platform::NoFillAdSdk sdk;
  AdsGame g(&sdk);
  // An empty scene stands in for the menu, so that only the loader's effect is tested.
  g.engine.registerScene(1, "menu", [](platform::Scene&) {});
  g.build([](platform::Scene& s) { s.create("Loader").addComponent<progress::SceneLoad>(); });
  g.frame();
  g.frame();
  EXPECT_EQ(g.engine.scene()->number(), 1);
}

}  // namespace
