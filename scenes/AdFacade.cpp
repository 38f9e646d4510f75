#include "scenes/AdFacade.h"

#include "ads/AdsController.h"
#include "ads/ConsentController.h"
#include "progress/ObjectNames.h"
#include "scenes/SceneKit.h"

namespace scenes {

namespace names = progress::names;

using namespace platform;

namespace {
constexpr glm::vec2 kFull{kReferenceWidth, kReferenceHeight};
constexpr glm::vec4 kConsentBackdrop{0.04f, 0.05f, 0.08f, 0.96f};
/// The countdown covers nothing but its own box: the game is paused under it,
/// and the screen's controls stay where the player can reach them.
constexpr glm::vec4 kCountdownBackdrop{0.0f, 0.0f, 0.0f, 0.0f};
}  // namespace

GameObject& buildAdFacade(Scene& s, const GameSettings& settings) {
  const AdSettings& a = settings.ads;
  GameObject& root = kit::node(s, "AdsController");
  auto& facade = root.addComponent<ads::AdsController>();
  facade.TestMode = a.testMode;

  // The unit manager beneath the facade, so that it survives the same loads.
  GameObject& managerObject = kit::node(s, "AdmobManager", &root);
  auto& manager = managerObject.addComponent<ads::AdmobManager>();
  manager.StopShowingAdsOnLowEndDevices = a.stopShowingAdsOnLowEndDevices;
  manager.minRamSize_GB = a.minRamSizeGB;
  manager.testAdUnitIds = a.testIds;
  manager._BannerAdUnit = a.banners;
  manager._InterstitialAdUnit = a.interstitials;
  manager._RewardedAdUnit = a.rewarded;
  manager._RewardedInterstitalAdUnit = a.rewardedInterstitials;
  facade._admobManager = &manager;

  // The consent step and the screen it asks with (shown only while it asks).
  auto& consent = managerObject.addComponent<ads::ConsentController>();
  GameObject& form =
      kit::panel(s, "ConsentScreen", &root, {0, 0}, {0, 0}, kFull, kConsentBackdrop, false);
  // On a narrow screen the question wraps in a narrower box and the answers stand one above the
  // other.
  kit::narrow(
      kit::label(s, "ConsentTitle", &form, {0.5f, 0}, {0, 170}, {800, 60}, "Your privacy", 40.0f),
      {0, 170}, {560, 60});
  kit::narrow(
      kit::label(s, "ConsentText", &form, {0.5f, 0}, {0, 260}, {900, 100},
                 "Minimart shows its own house ads. May it use how you play to choose them?",
                 26.0f),
      {0, 250}, {560, 140});
  kit::narrow(
      kit::button(s, names::kConsentAcceptBtn, &form, {0.5f, 0}, {-170, 420}, {300, 80}, "Accept")
          .bind(managerObject, "accept"),
      {0, 420});
  kit::narrow(
      kit::button(s, "ConsentDeclineBtn", &form, {0.5f, 0}, {170, 420}, {300, 80}, "Decline")
          .bind(managerObject, "decline"),
      {0, 530});
  setLayer(form, Layer::Overlay, true);
  consent.form = &form;
  manager._consentController = &consent;

  // Countdown overlay. The backdrop sits under the timer panel, so hiding the
  // panel at the end of a countdown leaves nothing covering the game.
  GameObject& canvas = kit::rect(s, "Canvas_Ads", &root, {0, 0}, {0, 0}, kFull);
  GameObject& timerPanel = kit::rect(s, "_Timer_Panel", &canvas, {0, 0}, {0, 0}, kFull);
  GameObject& backGround =
      kit::panel(s, "_BackGround", &timerPanel, {0, 0}, {0, 0}, kFull, kCountdownBackdrop);
  GameObject& box = kit::panel(s, "TimerBox", &timerPanel, {0.5f, 0.5f}, {0, 0}, {360, 220});
  setLayer(timerPanel, Layer::Overlay);
  kit::label(s, "TimerCaption", &box, {0.5f, 0}, {0, 20}, {320, 40}, "Ad starts in", 26.0f);
  Text& display = kit::label(s, "_CountdownDisplay", &box, {0.5f, 1}, {0, -30}, {200, 100},
                             std::to_string(a.countdownSeconds), 72.0f);
  facade._LoadingAdStuff =
      ads::_loadingAdStuff{&canvas, &timerPanel, &backGround, a.countdownSeconds, &display};
  return root;
}

}  // namespace scenes
