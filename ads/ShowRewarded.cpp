/*
 * Runs the watch-ad button as a chain of fallbacks: ShowAds passes InterReward as the rewarded
 * ad's second callback, and InterReward passes NoAds, which opens the notice. The reward callback
 * depends only on the settings store, while the fallback callbacks depend on this component still
 * being there.
 */
#include "ads/ShowRewarded.h"

#include "ads/AdsController.h"
#include "platform/GameObject.h"
#include "platform/SettingsStore.h"
#include "platform/Wiring.h"
#include "progress/Keys.h"
#include "progress/Ledger.h"

namespace ads {

MINIMART_METHODS(ShowRewarded, {"ShowAds", &ShowRewarded::ShowAds},
                 {"InterReward", &ShowRewarded::InterReward},
                 {"GiveReward", &ShowRewarded::GiveReward}, {"NoAds", &ShowRewarded::NoAds},
                 {"NoadsOff", &ShowRewarded::NoadsOff})

AdAction ShowRewarded::callback(void (ShowRewarded::*method)()) {
  std::weak_ptr<bool> alive = life_;
  // Holds only a weak reference, so a waiting callback doesn't keep life_ going; `this` is used
  // only after the check.
  return [this, alive, method] {
    if (!alive.expired()) (this->*method)();
  };
}

void ShowRewarded::OnDestroy() {
  // Releases the only lasting owner, which turns callbacks still waiting into no-ops.
  life_.reset();
}

void ShowRewarded::OnEnable() {
  Noadsav->setActive(false);
}

AdAction ShowRewarded::reward() {
  // Only the stored money: the reward may be earned once this button's scene
  // has gone (the player went home while the ad ran), and it is paid all the same.
  platform::SettingsStore* store = &prefs();
  return [store] { payReward(*store); };
}

void ShowRewarded::payReward(platform::SettingsStore& store) {
  progress::changeMoney(store, kRewardCoins, progress::MoneyCause::Reward);
}

void ShowRewarded::ShowAds() {
  // With no controller the press does nothing, and the notice stays closed too.
  if (AdsController::Instance)
    AdsController::Instance->ShowRewardedAd_Admob(reward(), callback(&ShowRewarded::InterReward));
}

void ShowRewarded::InterReward() {
  if (AdsController::Instance)
    AdsController::Instance->ShowRewardedInterstitialAd_Admob(reward(),
                                                              callback(&ShowRewarded::NoAds));
}

void ShowRewarded::GiveReward() {
  payReward(prefs());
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
