/*
 * Routes the game's ad requests to an AdmobManager, adding the paid removal of ads, a fallback
 * between the two rewarded formats and a countdown overlay. Awake settles which instance lives on
 * and hands the test mode to its manager. Show calls then look into the manager's vectors, where
 * null means nothing is loaded, and ask the manager to show or to load. Banner and interstitial
 * requests stop once ads are removed, while rewarded ones go on. The loading variants are
 * coroutines that count down in real time, set the game speed to 1 and only then try to show.
 */
#include "ads/AdsController.h"

#include <cmath>
#include <string>

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"
#include "progress/Keys.h"

namespace ads {

// Set by the first Awake and cleared when that same object is destroyed, so it is null before the
// one and after the other.
AdsController* AdsController::Instance = nullptr;

MINIMART_METHODS(AdsController, {"ShowAdaptive_Top", &AdsController::ShowAdaptive_Top},
                 {"HideAdaptive_Top", &AdsController::HideAdaptive_Top},
                 {"ShowRectangleBottomLeft", &AdsController::ShowRectangleBottomLeft},
                 {"HideRectangleBottomLeft", &AdsController::HideRectangleBottomLeft},
                 {"ShowBannerTop", &AdsController::ShowBannerTop},
                 {"HideBannerTop", &AdsController::HideBannerTop},
                 {"HideAllBanners", &AdsController::HideAllBanners},
                 {"ShowInterstitialAd_Admob", &AdsController::ShowInterstitialAd_Admob},
                 {"ShowInterstitialAd_Loading_Admob",
                  &AdsController::ShowInterstitialAd_Loading_Admob},
                 {"Test_ShowReward", &AdsController::Test_ShowReward},
                 {"Test_ShowRewardLoading", &AdsController::Test_ShowRewardLoading},
                 {"Test_ShowRewardInter", &AdsController::Test_ShowRewardInter},
                 {"Test_Reward", &AdsController::Test_Reward})

namespace {

constexpr int kTopBanner = 0;                  ///< adaptive banner at the top
constexpr int kRectangleBanner = 1;            ///< medium rectangle at the bottom left
constexpr int kHideTopBanner = 2;              ///< the unit HideBannerTop hides
constexpr float kCountdownStepSeconds = 1.0f;  ///< real time per displayed second

bool inRange(int index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

// Null stands for an index out of range as well as for an empty slot, so callers need a single
// test. The raw pointer owns nothing, and the manager may destroy or replace the ad at the next
// load request; look it up again after each wait instead of keeping it.
template <class T>
T* at(const std::vector<std::shared_ptr<T>>& v, int index) {
  return inRange(index, v.size()) ? v[static_cast<std::size_t>(index)].get() : nullptr;
}

const char* boolText(bool b) {
  return b ? "True" : "False";
}

}  // namespace

void AdsController::PrintStatus(std::string_view /*_string*/, bool /*errorLog*/) {}

void AdsController::Test_Reward() {}

// ---------------------------------------------------------------------------
// Lifecycle
// ---------------------------------------------------------------------------
void AdsController::Awake() {
  if (!Instance) {
    Instance = this;
    engine().dontDestroyOnLoad(gameObject());
  } else {
    // A scene that holds a facade was loaded again: the first one stays.
    engine().destroy(gameObject());
    // The rest is for the facade that stays. A duplicate leaves before it touches its manager or
    // reads the stored setting.
    return;
  }
  // Before the manager's own start-up, which depends on it.
  _admobManager->_TestMode = TestMode;
  // With no stored key _adsRemoved keeps the value it had. A stored 1, which RemoveAds writes,
  // means removed, and any other number does not.
  if (prefs().hasKey(progress::keys::kFacadeAdsOff))
    _adsRemoved = prefs().getInt(progress::keys::kFacadeAdsOff) == 1;
}

void AdsController::Start() {
  _LoadingAdStuff.Canvas->setActive(false);
  _LoadingAdStuff._Timer_Panel->setActive(false);
  device().setScreenSleep(platform::ScreenSleep::Never);
  // The quit handler captures the device and not this, because it may run after the facade has
  // been destroyed.
  platform::Device* d = &device();
  engine().onQuit([d] { d->setScreenSleep(platform::ScreenSleep::System); });
}

void AdsController::OnDestroy() {
  // The test matters for a duplicate: its destruction must not clear the pointer to the facade
  // that stayed.
  if (Instance == this) Instance = nullptr;
}

// ---------------------------------------------------------------------------
// Manager state, index checked
// ---------------------------------------------------------------------------
platform::InterstitialAd* AdsController::interstitialAt(int index) const {
  return at(_admobManager->_interstitialAd, index);
}

platform::RewardedAd* AdsController::rewardedAt(int index) const {
  return at(_admobManager->_rewardedAd, index);
}

platform::RewardedInterstitialAd* AdsController::rewardedInterstitialAt(int index) const {
  return at(_admobManager->_rewardedIntertitialAd, index);
}

// ---------------------------------------------------------------------------
// Banners
// ---------------------------------------------------------------------------
void AdsController::ShowAdaptive_Top() {
  ShowBanner_Admob(kTopBanner);
}
void AdsController::HideAdaptive_Top() {
  HideBanner_Admob(kTopBanner);
}
void AdsController::ShowRectangleBottomLeft() {
  ShowBanner_Admob(kRectangleBanner);
}
void AdsController::HideRectangleBottomLeft() {
  HideBanner_Admob(kRectangleBanner);
}
void AdsController::ShowBannerTop() {
  ShowBanner_Admob(kTopBanner);
}
// Hides unit 2, not the unit ShowBannerTop shows.
void AdsController::HideBannerTop() {
  HideBanner_Admob(kHideTopBanner);
}

void AdsController::HideAllBanners() {
  // Goes over the configured units, whether or not they have a banner. For a unit whose banner is
  // still loading or held for consent, the call clears the showing flag, so the banner is hidden
  // when it arrives.
  for (std::size_t i = 0; i < _admobManager->_BannerAdUnit.size(); ++i)
    HideBanner_Admob(static_cast<int>(i));
}

void AdsController::RemoveAds() {
  if (_adsRemoved) return;
  HideAllBanners();  // before the gate closes: hiding is gated too
  // The flag closes the gate for this run, and the stored value closes it for later ones, when
  // Awake reads it. A repeated call returns at the top and writes nothing.
  _adsRemoved = true;
  prefs().setInt(progress::keys::kFacadeAdsOff, 1);
}

void AdsController::ShowBanner_Admob(int index) {
  AdmobManager& m = *_admobManager;
  if (m._BannerAdUnit.empty()) return PrintStatus("Simple_BannerAdUnit is Null", true);
  if (_adsRemoved) return;
  const bool unitSet = inRange(index, m._BannerAdUnit.size());
  // The per-unit flags exist once the manager has started.
  if (!unitSet || !inRange(index, m._bannerShowing.size())) return;
  const auto i = static_cast<std::size_t>(index);
  PrintStatus("(_admobManager._BannerAdUnit[index] = " + std::string(boolText(unitSet)));
  PrintStatus("(_admobManager._bannerLoaded[index] = " + std::string(boolText(m._bannerLoaded[i])));
  PrintStatus("(_admobManager._bannerShowing[index] = " +
              std::string(boolText(m._bannerShowing[i])));
  // Only a banner that is loaded but hidden takes this branch. One that is absent, still loading
  // or already showing goes on to the lines below.
  if (m._bannerLoaded[i] && !m._bannerShowing[i]) {
    m.Show_BannerAd(index);
    return;
  }
  PrintStatus("No banner is loaded: loading and showing banner " + std::to_string(index));
  // Set before the call because onBannerAdLoaded hides a banner whose flag is false. It also
  // records the wish for a banner that the manager holds back until the consent step ends.
  m._bannerShowing[i] = true;
  // Creates and loads the banner only if the unit has none; one still loading
  // appears when it loads, and one already showing stays as it is.
  m.LoadAndShow_BannerAd(index);
}

void AdsController::HideBanner_Admob(int index) {
  AdmobManager& m = *_admobManager;
  if (m._BannerAdUnit.empty()) return PrintStatus("Simple_BannerAdUnit is Null", true);
  if (_adsRemoved || !inRange(index, m._BannerAdUnit.size())) return;
  PrintStatus("Hide_BannerAd is called ad Index = " + std::to_string(index));
  m.Hide_BannerAd(index);
}

void AdsController::DestroyBanner_Admob(int index) {
  AdmobManager& m = *_admobManager;
  if (m._BannerAdUnit.empty()) return PrintStatus("Simple_BannerAdUnit is Null", true);
  if (_adsRemoved || !inRange(index, m._BannerAdUnit.size())) return;
  m.Destroy_BannerAd(index);
}

// ---------------------------------------------------------------------------
// Interstitials
// ---------------------------------------------------------------------------
void AdsController::ShowInterstitialAd_Admob() {
  ShowInterstitial(0);
}

void AdsController::ShowInterstitialAd_Loading_Admob() {
  // For unit 0 the count runs to its end even when an ad is already loaded, with the background
  // shown and the game speed at 0.
  ShowInterstitial_Loading(0, false, true, true);
}

void AdsController::ShowInterstitial(int index) {
  if (_admobManager->_InterstitialAdUnit.empty())
    return PrintStatus("_InterstitialAdUnit is Null", true);
  if (_adsRemoved) return;
  platform::InterstitialAd* ad = interstitialAt(index);
  // A held ad that can no longer be shown takes the second branch too, where the request destroys
  // and replaces it.
  if (ad && ad->canShowAd())
    _admobManager->ShowInterstitialAd(index);
  else
    _admobManager->RequestAndLoadInterstitialAd(index);  // a later request shows it once loaded
}

void AdsController::ShowInterstitial_Loading(int index, bool showWhenLoaded, bool showbackGround,
                                             bool pauseTimeScale) {
  if (_admobManager->_InterstitialAdUnit.empty())
    return PrintStatus("_InterstitialAdUnit is Null", true);
  if (_adsRemoved) return;
  startRoutine(Countdown(index, showWhenLoaded, showbackGround, pauseTimeScale));
}

void AdsController::showCountdownOverlay(bool showbackGround, bool pauseTimeScale) {
  _LoadingAdStuff.Canvas->setActive(true);
  _LoadingAdStuff._Timer_Panel->setActive(true);
  _LoadingAdStuff._BackGround->setActive(showbackGround);
  // At speed 0 the manager's preloading halts as well, since its pauses between units are measured
  // in game time.
  engine().time().setTimeScale(pauseTimeScale ? 0.0f : 1.0f);
}

void AdsController::endCountdown() {
  // Writes the 0 that the countdown loops do not reach, as they stop once the value is no longer
  // above 0. The canvas is left alone here because the two countdowns treat it differently.
  _LoadingAdStuff._CountdownDisplay->setText("0");
  _LoadingAdStuff._Timer_Panel->setActive(false);
  engine().time().setTimeScale(1.0f);  // whatever the speed was before the countdown
}

platform::Routine AdsController::Countdown(int index, bool showWhenLoaded, bool showbackGround,
                                           bool pauseTimeScale) {
  showCountdownOverlay(showbackGround, pauseTimeScale);
  float current = static_cast<float>(_LoadingAdStuff._CountdownTime);
  // From 3 the display runs 3, 2, 1 over three real seconds, and endCountdown then writes 0. A
  // start of 0 or less skips the loop, and the show is tried straight away.
  while (current > 0) {
    _LoadingAdStuff._CountdownDisplay->setNumber(static_cast<std::int64_t>(std::lround(current)));
    // Real time: the countdown runs on while the game speed is 0.
    co_await platform::WaitForSecondsRealtime{kCountdownStepSeconds};
    // Tested after the wait, so a countdown that starts above 0 lasts at least one step even if
    // the ad was there from the beginning. An ad being present is enough to stop the count;
    // whether it can be shown is asked after the loop.
    if (showWhenLoaded && interstitialAt(index)) break;
    current -= 1;
  }
  endCountdown();
  // Looked up afresh, since the ad may have been loaded, replaced or destroyed during the waits.
  platform::InterstitialAd* ad = interstitialAt(index);
  if (ad && ad->canShowAd())
    _admobManager->ShowInterstitialAd(index);  // the overlay's canvas stays shown
  else
    _LoadingAdStuff.Canvas->setActive(false);
}

// ---------------------------------------------------------------------------
// Rewarded
// ---------------------------------------------------------------------------
void AdsController::ShowRewardedAd_Admob(AdAction _reward) {
  // The empty failure action is allowed: it is tested before it is called, so this caller is
  // simply not told when no ad is ready.
  ShowRewardedAd(0, std::move(_reward), {});
}

void AdsController::ShowRewardedAd_Admob(AdAction _reward, AdAction _failed) {
  ShowRewardedAd(0, std::move(_reward), std::move(_failed));
}

void AdsController::ShowRewardedAd_Loading_Admob(AdAction _reward) {
  ShowRewarded_Loading(0, std::move(_reward), {}, false, true, true);
}

void AdsController::ShowRewardedAd_Loading_Admob(AdAction _reward, AdAction _failed) {
  ShowRewarded_Loading(0, std::move(_reward), std::move(_failed), false, true, true);
}

void AdsController::ShowRewardedInterstitialAd_Admob(AdAction _reward) {
  ShowRewardedInterstitialAd(0, std::move(_reward), {});
}

void AdsController::ShowRewardedInterstitialAd_Admob(AdAction _reward, AdAction _failed) {
  ShowRewardedInterstitialAd(0, std::move(_reward), std::move(_failed));
}

void AdsController::Test_ShowReward() {
  ShowRewardedAd(0, [this] { Test_Reward(); }, {});
}

void AdsController::Test_ShowRewardLoading() {
  ShowRewarded_Loading(
      0, [this] { Test_Reward(); }, {}, false, true, true);
}

void AdsController::Test_ShowRewardInter() {
  ShowRewardedInterstitialAd(0, [this] { Test_Reward(); }, {});
}

// The paid removal of ads does not apply here: a rewarded ad is the player's choice.
void AdsController::ShowRewardedAd(int /*index*/, AdAction _reward, AdAction _failed) {
  constexpr int unit = 0;  // rewarded shows always act on unit 0
  AdmobManager& m = *_admobManager;
  if (m._RewardedAdUnit.empty()) return PrintStatus("_RewardedAdUnit is Null", true);
  if (platform::RewardedAd* ad = rewardedAt(unit); ad && ad->canShowAd()) {
    m.ShowRewardedAd(unit, std::move(_reward), std::move(_failed));
    return;
  }
  // Second choice: when no rewarded ad can be shown, a rewarded interstitial that is ready takes
  // its place and pays the same _reward.
  if (!m._RewardedInterstitalAdUnit.empty()) {
    if (platform::RewardedInterstitialAd* ad = rewardedInterstitialAt(unit);
        ad && ad->canShowAd()) {
      m.RequestAndLoadRewardedAd(unit);  // a rewarded ad on its way for next time
      // The actions are moved only in branches that return, so _failed is still whole below when
      // neither format is ready.
      m.ShowRewarded_InterstitalAd(unit, std::move(_reward), std::move(_failed));
      return;
    }
  }
  // Reached when neither format can be shown. That includes a device the manager found short of
  // memory: its slots stay null, so the failure is reported here and the request that follows
  // returns at once.
  if (_failed) _failed();
  m.RequestAndLoadRewarded_InterstitalAd(unit);
}

void AdsController::ShowRewarded_Loading(int index, AdAction _reward, AdAction _failed,
                                         bool showWhenLoaded, bool showbackGround,
                                         bool pauseTimeScale) {
  if (_admobManager->_RewardedAdUnit.empty()) return PrintStatus("_RewardedAdUnit is Null", true);
  // The actions move into the coroutine's own parameters, because the countdown goes on after this
  // call has returned.
  startRoutine(Countdown(index, std::move(_reward), std::move(_failed), showWhenLoaded,
                         showbackGround, pauseTimeScale));
}

platform::Routine AdsController::Countdown(int index, AdAction _reward, AdAction _failed,
                                           bool showWhenLoaded, bool showbackGround,
                                           bool pauseTimeScale) {
  showCountdownOverlay(showbackGround, pauseTimeScale);
  // Uses the countdown as loading time. A missing rewarded ad is requested first, and the rewarded
  // interstitial slot is looked at only when the rewarded one is filled, so at most one request
  // goes out here.
  if (!rewardedAt(index))
    _admobManager->RequestAndLoadRewardedAd(index);
  else if (!rewardedInterstitialAt(index))
    _admobManager->RequestAndLoadRewarded_InterstitalAd(index);
  float current = static_cast<float>(_LoadingAdStuff._CountdownTime);
  while (current > 0) {
    _LoadingAdStuff._CountdownDisplay->setNumber(static_cast<std::int64_t>(std::lround(current)));
    co_await platform::WaitForSecondsRealtime{kCountdownStepSeconds};
    // An ad of either format ends the wait early, because ShowRewardedAd can fall back from one to
    // the other.
    if (showWhenLoaded && (rewardedAt(index) || rewardedInterstitialAt(index))) break;
    current -= 1;
  }
  endCountdown();
  ShowRewardedAd(index, std::move(_reward), std::move(_failed));  // the canvas stays shown
}

void AdsController::ShowRewardedInterstitialAd(int /*index*/, AdAction _reward, AdAction _failed) {
  // There is no fallback in this direction: if the rewarded interstitial is not ready, a rewarded
  // ad is not tried. The caller is told of the failure first, and the load requested after that
  // serves a later call.
  constexpr int unit = 0;
  AdmobManager& m = *_admobManager;
  if (m._RewardedInterstitalAdUnit.empty())
    return PrintStatus("_RewardedInterstitialAdUnit is Null", true);
  if (platform::RewardedInterstitialAd* ad = rewardedInterstitialAt(unit); ad && ad->canShowAd()) {
    m.ShowRewarded_InterstitalAd(unit, std::move(_reward), std::move(_failed));
    return;
  }
  if (_failed) _failed();
  m.RequestAndLoadRewarded_InterstitalAd(unit);
}

void AdsController::declareWires(platform::Wiring& w) {
  // These five references are used without null tests, the canvas and the timer panel as early as
  // Start, so they are declared as required.
  w.required("_admobManager", _admobManager)
      .required("_LoadingAdStuff.Canvas", _LoadingAdStuff.Canvas)
      .required("_LoadingAdStuff._Timer_Panel", _LoadingAdStuff._Timer_Panel)
      .required("_LoadingAdStuff._BackGround", _LoadingAdStuff._BackGround)
      .required("_LoadingAdStuff._CountdownDisplay", _LoadingAdStuff._CountdownDisplay);
}

}  // namespace ads
