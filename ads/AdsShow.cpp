/*
 * Passes the object's enable event on to the ad facade; with no facade present, nothing is
 * requested and the panel stays up until Loadingoff.
 */
#include "ads/AdsShow.h"

#include "ads/AdsController.h"
#include "platform/GameObject.h"

namespace ads {

MINIMART_METHODS(AdsShow, {"Loadingoff", &AdsShow::Loadingoff})

void AdsShow::OnEnable() {
  if (AdsController::Instance) AdsController::Instance->ShowInterstitialAd_Admob();
}

void AdsShow::Loadingoff() {
  gameObject().setActive(false);
}

}  // namespace ads
