#include "ads/MenuAds.h"

#include "ads/AdsController.h"

namespace ads {

MINIMART_METHODS(MenuAds, {"ShowAds", &MenuAds::ShowAds})

namespace {
constexpr float kDelaySeconds = 2.0f;  ///< game time after the show
}

// Every show schedules its own request: two shows within 2 s give two.
void MenuAds::OnEnable() {
  invoke<&MenuAds::ShowAds>(kDelaySeconds);
}

void MenuAds::ShowAds() {
  if (AdsController::Instance) AdsController::Instance->ShowInterstitialAd_Admob();
}

}  // namespace ads
