#include "ads/AdsShow.h"

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "platform/AdSdk.h"
#include "platform/GameObject.h"
#include "platform/Time.h"

namespace ads {

MINIMART_METHODS(AdsShow, {"Loadingoff", &AdsShow::Loadingoff})

namespace {

/// The interstitial of unit 0 that the manager holds, if any.
std::shared_ptr<platform::InterstitialAd> heldInterstitial() {
  AdsController* facade = AdsController::Instance;
  if (!facade || !facade->_admobManager || facade->_admobManager->_interstitialAd.empty())
    return nullptr;
  return facade->_admobManager->_interstitialAd.front();
}

}  // namespace

void AdsShow::OnEnable() {
  shownAt_ = time().realNowMicros();
  if (AdsController::Instance) AdsController::Instance->ShowInterstitialAd_Admob();
  // A shown advert can be shown no more; the manager lets go of it when it closes.
  std::shared_ptr<platform::InterstitialAd> held = heldInterstitial();
  adCame_ = held && !held->canShowAd();
  onScreen_ = adCame_ ? held : nullptr;
}

void AdsShow::Update() {
  if (adCame_) {
    const std::shared_ptr<platform::InterstitialAd> ad = onScreen_.lock();
    if (ad && ad == heldInterstitial()) return;  // still on screen
    Loadingoff();
    return;
  }
  if (time().realNowMicros() - shownAt_ >= kNoAdMicros) Loadingoff();
}

void AdsShow::Loadingoff() {
  gameObject().setActive(false);
}

}  // namespace ads
