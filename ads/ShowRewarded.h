// The watch-ad button: asks for a rewarded ad, falls back to a rewarded
// interstitial, pays 100 when the player earns the reward, and opens the
// "no ads available" notice when neither can be shown.
#pragma once

#include <memory>

#include "ads/AdmobManager.h"
#include "platform/Behaviour.h"

namespace platform {
class GameObject;
class SettingsStore;
}  // namespace platform

namespace ads {

class ShowRewarded : public platform::Behaviour {
  MINIMART_COMPONENT(ShowRewarded)
 public:
  void declareWires(platform::Wiring& w) override;
  static constexpr int kRewardCoins = 100;

  platform::GameObject* Noadsav = nullptr;

  void OnEnable() override;
  void OnDestroy() override;

  void ShowAds();
  void InterReward();
  void GiveReward();
  void NoAds();
  void NoadsOff();

 private:
  /// `method` of this component, doing nothing once the component is gone (a
  /// failure can arrive after its scene has been unloaded: no notice to show).
  AdAction callback(void (ShowRewarded::*method)());
  /// The reward callback: it pays whether or not this component still exists.
  AdAction reward();
  static void payReward(platform::SettingsStore& store);
  std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
};

}  // namespace ads
