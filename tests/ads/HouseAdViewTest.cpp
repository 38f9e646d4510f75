// The house ads' screens drawn from what the network describes: banner
// elements come and go with their banners, and the full-screen ad's timer and
// buttons follow the reward clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/HouseAdNetwork.h"
#include "ads/HouseAdView.h"
#include "platform/Ui.h"
#include "tests/support/TestGame.h"

using namespace platform;
using ads::HouseAdConfig;
using ads::HouseAdNetwork;
using ads::HouseAdView;
using testing_support::TestGame;

namespace {

// A bare game with the ad view built into its engine. The tests hand the view descriptions of
// banners or of a full-screen ad, then read what it drew by looking objects up by name. Members
// are destroyed in reverse order, so the game goes first, then the network, then its store.
struct Screens {
  // The network before the engine: the engine's teardown destroys the view,
  // which tells its network, so the network must still be there.
  MemorySettingsStore adStore;
  HouseAdNetwork network{HouseAdConfig{}, adStore};
  TestGame g;
  HouseAdView* view = nullptr;

  Screens() {
    g.build([](Scene&) {});
    view = &HouseAdView::build(g.engine, network);
  }
  // A name that is not found counts as not shown, and so does an object under a hidden parent.
  bool shown(std::string_view name) {
    GameObject* o = g.engine.find(name);
    return o && o->activeInHierarchy();
  }
  std::string text(std::string_view name) { return g.get(name).getComponent<Text>()->text; }
};

// The fixed size and corner let the position test expect exact numbers. The test-unit mark keeps
// its default.
HouseAdView::BannerLook banner(std::uint64_t id, bool visible, int creative = 0) {
  HouseAdView::BannerLook b;
  b.id = id;
  b.size = {320, 50};
  b.position = AdPosition::BottomLeft;
  b.creative = creative;
  b.visible = visible;
  return b;
}

}  // namespace

TEST(HouseAdView, ABannerGetsItsElementWhenFirstVisibleAndLosesItWhenItGoes) {
  Screens s;
  // Each call passes the whole list of banners: one listed but not visible is kept hidden, while
  // one left out is taken as gone.
  s.view->syncBanners({banner(7, false)});
  EXPECT_EQ(s.view->bannerElement(7), nullptr) << "nothing is built for a banner not yet seen";

  s.view->syncBanners({banner(7, true)});
  GameObject* element = s.view->bannerElement(7);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->name(), "HouseBanner_0");
  glm::vec2 topLeft, size;
  element->getComponent<RectTransform>()->screenRect(topLeft, size);
  // Screen y runs downwards from the top, so a banner 50 high on the bottom edge starts at the
  // reference height less 50.
  EXPECT_EQ(topLeft, glm::vec2(0, kReferenceHeight - 50)) << "bottom left, at its own size";
  EXPECT_EQ(size, glm::vec2(320, 50));

  s.view->syncBanners({banner(7, false)});
  EXPECT_EQ(s.view->bannerElement(7), element) << "hidden, not rebuilt";
  EXPECT_FALSE(element->activeSelf());

  s.view->syncBanners({banner(9, true)});  // banner 7 is gone, a new one is seen
  // The view forgets the id at once, but the object is looked up by name only after a frame, once
  // its destruction has been carried out.
  EXPECT_EQ(s.view->bannerElement(7), nullptr);
  ASSERT_NE(s.view->bannerElement(9), nullptr);
  EXPECT_EQ(s.view->bannerElement(9)->name(), "HouseBanner_1") << "names are never reused";
  s.g.frame();
  EXPECT_EQ(s.g.engine.find("HouseBanner_0"), nullptr) << "the old element is destroyed";
}

TEST(HouseAdView, ABannerShowsItsOfferAndMarksATestUnit) {
  Screens s;
  HouseAdView::BannerLook live = banner(1, true, 2);
  // The index wraps at the number of creatives, so 2 plus that number gives offer 2 again.
  HouseAdView::BannerLook test = banner(2, true, 2 + HouseAdView::kCreativeCount);
  test.testUnit = true;
  s.view->syncBanners({live, test});
  const std::string offer = s.text("HouseBanner_0Text");
  EXPECT_FALSE(offer.empty());
  EXPECT_EQ(s.text("HouseBanner_1Text"), "Test ad - " + offer) << "the same offer, wrapped around";
  live.creative = 3;  // the banner reloaded with another offer
  s.view->syncBanners({live, test});
  EXPECT_NE(s.text("HouseBanner_0Text"), offer);
}

TEST(HouseAdView, ARewardedAdCountsDownThenSwapsCloseForClaim) {
  Screens s;
  const Micros rewardAt = 10 * kMicrosPerSecond;
  HouseAdView::FullScreenLook look{1, 0, false, true, rewardAt};
  struct Step {
    double secondsBefore;  ///< how long before the reward the screen is drawn
    const char* timer;
    bool close, claim;
  };
  // Remaining time is rounded up to whole seconds: 4.2 s left reads 5 and 0.1 s reads 1, so the
  // timer does not show zero before the reward. At exactly 0.0 the reward counts as earned.
  const Step steps[] = {{4.2, "Reward in 5 s", true, false},
                        {2.5, "Reward in 3 s", true, false},
                        {0.1, "Reward in 1 s", true, false},
                        {0.0, "Reward earned", false, true},
                        {-3.0, "Reward earned", false, true}};
  for (const Step& st : steps) {
    s.view->syncFullScreen(&look, rewardAt - static_cast<Micros>(st.secondsBefore * 1e6));
    EXPECT_TRUE(s.shown("HouseAd"));
    EXPECT_EQ(s.text("HouseAdTimer"), st.timer) << st.secondsBefore;
    EXPECT_EQ(s.shown("HouseAdCloseBtn"), st.close) << st.secondsBefore;
    EXPECT_EQ(s.shown("HouseAdClaimBtn"), st.claim) << st.secondsBefore;
  }
  s.view->syncFullScreen(nullptr, rewardAt);
  EXPECT_FALSE(s.shown("HouseAd"));
}

TEST(HouseAdView, EachNewPresentationIsDrawnAfreshAndAPlainAdOnlyCloses) {
  Screens s;
  HouseAdView::FullScreenLook first{1, 0, false, true, 0};
  s.view->syncFullScreen(&first, 0);
  const std::string title = s.text("HouseAdTitle");
  s.view->hideFullScreen();
  EXPECT_FALSE(s.shown("HouseAd"));

  HouseAdView::FullScreenLook second{2, 0, true, false, 0};  // the same offer, on a test unit
  s.view->syncFullScreen(&second, 0);
  EXPECT_TRUE(s.shown("HouseAd"));
  EXPECT_EQ(s.text("HouseAdTitle"), "Test ad - " + title);
  // This look is not a rewarded one, so its reward time of 0, though already reached, brings
  // neither a countdown nor a claim button.
  EXPECT_EQ(s.text("HouseAdTimer"), "Ad");
  EXPECT_TRUE(s.shown("HouseAdCloseBtn"));
  EXPECT_FALSE(s.shown("HouseAdClaimBtn"));
}

TEST(HouseAdView, ButtonsOfADetachedViewDoNothing) {
  Screens s;
  HouseAdView::FullScreenLook look{1, 0, false, false, 0};
  s.view->syncFullScreen(&look, 0);
  s.view->detach();  // as when its network goes first
  // The press itself is still accepted, hence true; it reaches no network that could close the ad.
  EXPECT_TRUE(s.g.get("HouseAdCloseBtn").getComponent<Button>()->click());
  EXPECT_TRUE(s.shown("HouseAd")) << "only the network closes an ad";
}
