// The store's ad pieces: a facade of its own (so the store also runs when it
// is the first scene; beside the splash's it removes itself), the
// interstitial on the checkout's loading panel, the watch-ad button with its
// notice, the in-app store's buttons and the medium rectangle shown with it.
#include "ads/AdsShow.h"
#include "ads/InappScripts.h"
#include "ads/RectangleAds.h"
#include "ads/ShowRewarded.h"
#include "progress/ObjectNames.h"
#include "scenes/AdFacade.h"
#include "scenes/SceneKit.h"
#include "scenes/StoreLayout.h"
#include "scenes/StorePieces.h"

namespace scenes {

namespace names = progress::names;

using namespace platform;
namespace L = layout;

namespace {

constexpr glm::vec2 kRewardButtonPos{
    20, layout::kLeftColumnY + 2 * layout::kLeftColumnGap};  ///< below the price board's button
constexpr glm::vec2 kRewardButtonSize = layout::kLeftButtonSize;
constexpr glm::vec2 kStoreButtonSize{340, 70};
constexpr float kStoreFirstButtonY = 110;  ///< inside the in-app panel, below its title
constexpr float kStoreButtonGap = 90;

void buildRewardButton(Scene& s, GameObject* canvas) {
  Button& button = kit::button(s, names::kRewardBtn, canvas, {0, 0}, kRewardButtonPos,
                               kRewardButtonSize, "Watch ad +100");
  GameObject& owner = button.gameObject();
  auto& rewarded = owner.addComponent<ads::ShowRewarded>();
  button.bind(owner, "ShowAds");

  GameObject& notice =
      kit::panel(s, "Noadsav", canvas, {0.5f, 1}, {0, 0}, L::kNoticeSize, kit::kNotice, false);
  setLayer(notice, Layer::Notice);
  kit::label(s, "NoadsavText", &notice, {0.5f, 0.5f}, {0, 0}, L::kNoticeTextSize,
             "No ads available right now", kit::kSmallText);
  kit::button(s, names::kNoadsavCloseBtn, &notice, {1, 0}, {-8, 8}, {40, 32}, "X")
      .bind(owner, "NoadsOff");
  rewarded.Noadsav = &notice;
}

void buildInappButtons(Scene& s, GameObject& inapp) {
  inapp.addComponent<ads::InappScripts>();
  struct Entry {
    const char* name;
    const char* caption;
    const char* method;
  };
  const Entry buttons[] = {{"RemoveAdsBtn", "Remove ads", "RemoveAdsBtn"},
                           {"Coins1000Btn", "+1000 coins", "Onethouns"},
                           {"Coins2000Btn", "+2000 coins", "TwoHounsds"}};
  float y = kStoreFirstButtonY;
  for (const Entry& b : buttons) {
    kit::button(s, b.name, &inapp, {0.5f, 0}, {0, y}, kStoreButtonSize, b.caption)
        .bind(inapp, b.method);
    y += kStoreButtonGap;
  }
  // The medium rectangle (banner unit 1) is on screen while the in-app store is.
  kit::rect(s, "RectangleAds", &inapp, {0, 1}, {0, 0}, {300, 250})
      .addComponent<ads::RectangleAds>();
}

}  // namespace

void buildAdPieces(StoreContext& ctx) {
  Scene& s = ctx.scene;
  buildAdFacade(s, ctx.settings);
  buildRewardButton(s, ctx.canvas);

  // The checkout's panels; a build without the checkout pieces (tests) has none.
  if (GameObject* loading = s.find("LoadingPnl")) {
    loading->addComponent<ads::AdsShow>();
    // It puts itself away; its close button stands below the message, where
    // no control of the store lies under it, so a second press lands on nothing.
    kit::button(s, names::kLoadingCloseBtn, loading, {0.5f, 0.5f}, {0, 90}, {160, 56}, "Close")
        .bind(*loading, "Loadingoff");
  }
  if (GameObject* inapp = s.find("InappPnl")) buildInappButtons(s, *inapp);
  // The cashier's "Free coins" button asks for the same rewarded ad.
  if (GameObject* free = s.find("Btnads"))
    if (auto* b = free->getComponent<Button>()) b->bind(s.get(names::kRewardBtn), "ShowAds");
}

}  // namespace scenes
