// The ad facade: the one component through which the game asks for ads. It
// lives on an object that survives scene loads (a second facade, brought in by
// loading a scene that holds one, destroys itself), applies the stored
// ads-removed gate and the countdown overlay, and hands requests to the ad
// unit manager beneath it. While the game runs it stops the display from
// dimming or sleeping.
#pragma once

#include <string_view>

#include "ads/AdmobManager.h"
#include "platform/Behaviour.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace ads {

/// The countdown overlay's objects.
struct _loadingAdStuff {
  platform::GameObject* Canvas = nullptr;
  platform::GameObject* _Timer_Panel = nullptr;
  platform::GameObject* _BackGround = nullptr;
  int _CountdownTime = 5;  ///< whole seconds
  platform::Text* _CountdownDisplay = nullptr;
};

class AdsController : public platform::Behaviour {
  MINIMART_COMPONENT(AdsController)
 public:
  static AdsController* Instance;

  bool TestMode = true;
  AdmobManager* _admobManager = nullptr;
  _loadingAdStuff _LoadingAdStuff;
  bool _adsRemoved = false;

  void declareWires(platform::Wiring& w) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // --- Bound to buttons or called by the game --------------------------------
  void ShowAdaptive_Top();
  void HideAdaptive_Top();
  void ShowRectangleBottomLeft();
  void HideRectangleBottomLeft();
  void ShowBannerTop();
  void HideBannerTop();
  void HideAllBanners();
  /// The player bought the removal of ads: banners go now, and from now on no
  /// banner or interstitial is shown (stored, so the next start keeps it).
  /// Rewarded ads stay: the player asks for those.
  void RemoveAds();
  void HideBanner_Admob(int index);
  void DestroyBanner_Admob(int index);
  void ShowInterstitialAd_Admob();
  void ShowInterstitialAd_Loading_Admob();
  void ShowRewardedAd_Admob(AdAction _reward);
  void ShowRewardedAd_Admob(AdAction _reward, AdAction _failed);
  void ShowRewardedAd_Loading_Admob(AdAction _reward);
  void ShowRewardedAd_Loading_Admob(AdAction _reward, AdAction _failed);
  void ShowRewardedInterstitialAd_Admob(AdAction _reward);
  void ShowRewardedInterstitialAd_Admob(AdAction _reward, AdAction _failed);
  void Test_ShowReward();
  void Test_ShowRewardLoading();
  void Test_ShowRewardInter();

  // --- Beneath the wrappers ------------------------------------------------------
  void ShowBanner_Admob(int index);
  void ShowInterstitial(int index);
  void ShowInterstitial_Loading(int index, bool showWhenLoaded, bool showbackGround,
                                bool pauseTimeScale);
  void ShowRewardedAd(int index, AdAction _reward, AdAction _failed);
  void ShowRewarded_Loading(int index, AdAction _reward, AdAction _failed, bool showWhenLoaded,
                            bool showbackGround, bool pauseTimeScale);
  void ShowRewardedInterstitialAd(int index, AdAction _reward, AdAction _failed);
  /// The interstitial countdown, then the interstitial if one can be shown.
  platform::Routine Countdown(int index, bool showWhenLoaded, bool showbackGround,
                              bool pauseTimeScale);
  /// The rewarded countdown, then the rewarded show.
  platform::Routine Countdown(int index, AdAction _reward, AdAction _failed, bool showWhenLoaded,
                              bool showbackGround, bool pauseTimeScale);
  /// Status lines go here and nowhere else.
  void PrintStatus(std::string_view _string, bool errorLog = false);
  void Test_Reward();

 private:
  // What the facade reads of the manager, with the unit index checked.
  [[nodiscard]] platform::InterstitialAd* interstitialAt(int index) const;
  [[nodiscard]] platform::RewardedAd* rewardedAt(int index) const;
  [[nodiscard]] platform::RewardedInterstitialAd* rewardedInterstitialAt(int index) const;
  void showCountdownOverlay(bool showbackGround, bool pauseTimeScale);
  void endCountdown();
};

}  // namespace ads
