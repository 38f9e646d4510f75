/*
 * Chains two ad requests through callbacks: ShowAds passes InterReward as its failure path, and
 * InterReward passes NoAds as its own. A reward from either request ends in GiveReward. With no
 * facade, a request returns without paying or opening the notice.
 */
#include "ads/ShowRewarded.h"

#include "ads/AdsController.h"
#include "platform/GameObject.h"
#include "platform/Wiring.h"
#include "progress/Keys.h"
#include "progress/Ledger.h"

namespace ads {

MINIMART_METHODS(ShowRewarded, {"ShowAds", &ShowRewarded::ShowAds},
                 {"InterReward", &ShowRewarded::InterReward},
                 {"GiveReward", &ShowRewarded::GiveReward}, {"NoAds", &ShowRewarded::NoAds},
                 {"NoadsOff", &ShowRewarded::NoadsOff})

AdAction ShowRewarded::callback(void (ShowRewarded::*method)()) {
  // Holds a weak pointer so that a waiting callback doesn't keep life_ alive; expiry is tested
  // before the raw this is used.
  std::weak_ptr<bool> alive = life_;
  return [this, alive, method] {
    if (!alive.expired()) (this->*method)();
  };
}

// Drops the one strong reference, which turns callbacks already handed out into no-ops.
void ShowRewarded::OnDestroy() {
  life_.reset();
}

// Hides a notice left open from an earlier showing.
void ShowRewarded::OnEnable() {
  Noadsav->setActive(false);
}

void ShowRewarded::ShowAds() {
  if (AdsController::Instance)
    AdsController::Instance->ShowRewardedAd_Admob(callback(&ShowRewarded::GiveReward),
                                                  callback(&ShowRewarded::InterReward));
}

void ShowRewarded::InterReward() {
  if (AdsController::Instance)
    AdsController::Instance->ShowRewardedInterstitialAd_Admob(callback(&ShowRewarded::GiveReward),
                                                              callback(&ShowRewarded::NoAds));
}

void ShowRewarded::GiveReward() {
  progress::changeMoney(prefs(), kRewardCoins, progress::MoneyCause::Reward);
}

void ShowRewarded::NoAds() {
  Noadsav->setActive(true);
}

void ShowRewarded::NoadsOff() {
  Noadsav->setActive(false);
}

void ShowRewarded::declareWires(platform::Wiring& w) {
  w.required("Noadsav", Noadsav);
}

}  // namespace ads
