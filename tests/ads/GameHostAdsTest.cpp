// The app's ad set-up: the house network with its own store beside the
// progress file, and a fresh start-up for every run of the game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "ads/AdsController.h"
#include "app/GameHost.h"
#include "platform/Ui.h"
#include "scenes/Scenes.h"

namespace {

std::string freshDir(const std::string& name) {
  const auto dir = std::filesystem::path(::testing::TempDir()) /
                   ("minimart-ads-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(dir);
  return dir.string();
}

/// Starts the game at the splash, answers the consent question and plays 5 s.
void playFirstSeconds(app::GameHost& host) {
  platform::Engine& e = host.engine();
  e.loadSceneNow(scenes::kSplash);
  e.run(0.5);
  ASSERT_TRUE(e.find("ConsentAcceptBtn")->getComponent<platform::Button>()->click());
  e.run(4.5);
}

TEST(GameHostAds, EveryRunInitialisesTheNetworkAndPreloadsItsAds) {
  const std::string dirs[] = {freshDir("run1"), freshDir("run2")};
  for (const std::string& dir : dirs) {
    SCOPED_TRACE(dir);
    app::GameHost host({dir, 1});
    playFirstSeconds(host);
    ASSERT_NE(ads::AdsController::Instance, nullptr);
    const ads::AdmobManager& m = *ads::AdsController::Instance->_admobManager;
    EXPECT_EQ(ads::AdmobManager::_isInitialized(m.engine()), std::optional<bool>(true));
    EXPECT_NE(m._interstitialAd[0], nullptr);
    EXPECT_NE(m._rewardedAd[0], nullptr);
  }
}

TEST(GameHostAds, TheConsentAnswerIsKeptApartFromTheProgressAndSurvivesTheFirstRunReset) {
  const std::string dir = freshDir("consent");
  {
    app::GameHost host({dir, 1});
    playFirstSeconds(host);
    EXPECT_TRUE(std::filesystem::exists(dir + "/ads.db"));
    EXPECT_FALSE(host.prefs().hasKey("consent"));
  }
  app::GameHost host({dir, 1});
  EXPECT_EQ(host.ads().consentStatus(), platform::ConsentStatus::Obtained);
  host.prefs().setInt("checkpref", 0);  // the next start resets the progress again
  host.engine().loadSceneNow(scenes::kSplash);
  host.engine().run(1.0);
  EXPECT_FALSE(host.engine().find("ConsentScreen")->activeInHierarchy());
  EXPECT_EQ(host.ads().consentStatus(), platform::ConsentStatus::Obtained);
}

/// True while any house banner is on the screen.
bool bannerShown(platform::Engine& e) {
  for (int n = 0; n < 8; ++n) {
    platform::GameObject* banner = e.find("HouseBanner_" + std::to_string(n));
    if (banner && banner->activeInHierarchy()) return true;
  }
  return false;
}

// The menu asks for its top banner as it opens, 4 s after the splash; a player
// who has not answered the consent question yet sees no banner until they do.
TEST(GameHostAds, NoBannerShowsUntilTheConsentQuestionIsAnswered) {
  struct Case {
    const char* name;
    const char* answer;
  };
  const Case cases[] = {{"accepted", "ConsentAcceptBtn"}, {"declined", "ConsentDeclineBtn"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::GameHost host({freshDir(std::string("banner-") + c.name), 1});
    platform::Engine& e = host.engine();
    e.loadSceneNow(scenes::kSplash);
    for (int second = 0; second < 12; ++second) {
      e.run(1.0);
      ASSERT_FALSE(bannerShown(e)) << "after " << second + 1 << " s";
    }
    ASSERT_NE(e.find("MenuPnl"), nullptr);
    ASSERT_TRUE(e.find("ConsentScreen")->activeInHierarchy());
    ASSERT_TRUE(e.find(c.answer)->getComponent<platform::Button>()->click());
    e.run(3.0);
    EXPECT_TRUE(bannerShown(e));
  }
}

// A player who answered in an earlier run is not asked again, and the menu's
// banner shows without waiting for anything.
TEST(GameHostAds, AnAnswerFromAnEarlierRunLetsTheBannerShowAtOnce) {
  const std::string dir = freshDir("banner-later");
  {
    app::GameHost host({dir, 1});
    playFirstSeconds(host);
  }
  app::GameHost host({dir, 1});
  platform::Engine& e = host.engine();
  e.loadSceneNow(scenes::kSplash);
  e.run(7.0);
  EXPECT_FALSE(e.find("ConsentScreen")->activeInHierarchy());
  EXPECT_TRUE(bannerShown(e));
}

}  // namespace
