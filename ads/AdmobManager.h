// The ad unit manager: owns the advertising SDK's ad objects for the
// configured units of the four formats, runs the consent step and the SDK's
// initialisation, preloads every full-screen unit, and loads, shows, hides
// and destroys ads for the ad facade (AdsController). Nothing here is shown to
// the player directly: outcomes reach the facade through its callbacks and
// through per-unit flags it polls.
//
// It lives on (or beneath) the facade's persistent object, so its start-up
// runs once per application run.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AdSdk.h"
#include "platform/Behaviour.h"

namespace platform {
class Engine;
}  // namespace platform

namespace ads {

class ConsentController;

/// A parameterless callback of the ad layer; an empty one is absent.
using AdAction = std::function<void()>;

/// The banner size choice of a banner unit.
enum class BannerAdSize : int {
  Banner = 0,
  MediumRectangle = 1,
  IABBanner = 2,
  Leaderboard = 3,
  adaptiveSize = 4,
};

/// A configured banner unit.
struct _bannerAd {
  std::string ANDROID;  ///< ad unit identifier
  std::string IOS;      ///< not read
  platform::AdPosition _AdPosition = platform::AdPosition::Top;
  BannerAdSize adSize = BannerAdSize::Banner;
  platform::AdSize _adsize = platform::AdSize::banner();  ///< the SDK size last worked out

  /// The SDK size for `adSize`, stored in `_adsize`; any other value returns
  /// the size stored before.
  platform::AdSize _AdSize();
};

struct _InterstitialAd {
  std::string ANDROID;
  std::string IOS;
};

struct _RewardedAd {
  std::string ANDROID;
  std::string IOS;
};

struct _RewardedInterstitalAd {
  std::string ANDROID;
  std::string IOS;
};

/// The SDK's published test ad unit identifiers, one per format (settings).
struct TestAdUnitIds {
  std::string banner;
  std::string interstitial;
  std::string rewarded;
  std::string rewardedInterstitial;
};

class AdmobManager : public platform::Behaviour {
  MINIMART_COMPONENT(AdmobManager)
 public:
  bool _TestMode = true;
  bool StopShowingAdsOnLowEndDevices = false;
  int minRamSize_GB = 1;  ///< GB in the scene; MB after start-up
  float deviceRam = 0;    ///< MB
  bool lowRam = false;
  /// Start-up of the ad library: empty before it starts (or after it failed),
  /// false while it runs, true once it finished. Shared by every manager of
  /// one run of the game and kept across scene loads; a new engine (a new
  /// run) starts with it empty.
  static std::optional<bool>& _isInitialized(platform::Engine& engine);
  /// Rewards the ad library has reported as earned in this run of the game,
  /// over every scene: each must be paid exactly once (the checks count them).
  [[nodiscard]] static std::int64_t rewardsEarned(platform::Engine& engine);
  ConsentController* _consentController = nullptr;

  std::vector<std::shared_ptr<platform::BannerView>> _bannerViews;
  std::vector<bool> _bannerLoaded;
  std::vector<bool> _bannerShowing;
  std::vector<bool> _bannerShowingForAppOpen;
  std::vector<std::string> _BannerAdId;
  std::vector<_bannerAd> _BannerAdUnit;

  std::vector<std::shared_ptr<platform::InterstitialAd>> _interstitialAd;
  std::vector<std::string> InterstitialAdId;
  std::vector<_InterstitialAd> _InterstitialAdUnit;

  std::vector<std::shared_ptr<platform::RewardedAd>> _rewardedAd;
  std::vector<std::string> RewardedAdId;
  std::vector<_RewardedAd> _RewardedAdUnit;

  std::vector<std::shared_ptr<platform::RewardedInterstitialAd>> _rewardedIntertitialAd;
  std::vector<std::string> RewardedInterstitialAdId;
  std::vector<_RewardedInterstitalAd> _RewardedInterstitalAdUnit;

  /// Identifiers used for every unit of a format in test mode (scene settings).
  TestAdUnitIds testAdUnitIds;

  void Start() override;
  void OnDestroy() override;

  // --- For the facade ---------------------------------------------------------
  void LoadAndShow_BannerAd(int index);
  void Show_BannerAd(int index);
  void Hide_BannerAd(int index);
  void Destroy_BannerAd(int index);
  void RequestAndLoadInterstitialAd(int index);
  void ShowInterstitialAd(int index);
  void DestroyInterstitialAd(int index);
  void RequestAndLoadRewardedAd(int index);
  void ShowRewardedAd(int index, AdAction _reward, AdAction _failed);
  void DestroyRewardedlAd(int index);
  void RequestAndLoadRewarded_InterstitalAd(int index);
  void ShowRewarded_InterstitalAd(int index, AdAction _reward);
  void ShowRewarded_InterstitalAd(int index, AdAction _reward, AdAction _failed);
  void DestroyRewarded_InterstitalAd(int index);

  // --- Start-up steps -----------------------------------------------------------
  void Start_Banner();
  void Start_Interstitial();
  void Start_Rewarded();
  void Start_RewardedInterstitial();
  void Start_UserConsent();
  void InitializeMobileAdsConsent();
  void InitializeMobileAds();
  platform::Routine InitiliazeAdUnits();
  void HideBannersForOpenApp();
  void ShowBannersForOpenApp();
  /// False while the player has yet to answer the consent question (the
  /// consent step runs and the network has no answer it may use): banners
  /// asked for meanwhile wait, and load once the step ends.
  [[nodiscard]] bool bannersMayShow() const;
  /// Status lines go here and nowhere else.
  void PrintStatus(std::string_view _string, bool errorLog = false);

  /// Whitespace-trimmed identifier (the unit's ANDROID text), or the test one.
  static std::string unitId(const std::string& android, bool testMode, const std::string& testId);

 private:
  static const std::optional<std::string>
      kNoConsentError;  ///< the end of a consent step with no error
  [[nodiscard]] platform::AdSdk* sdk() const;
  /// Loads the banners asked for while the consent question was open.
  void loadBannersHeldForConsent();

  bool consentStepEnded_ = false;
  std::vector<bool> bannerHeldForConsent_;
  /// Callbacks hold this so that they do nothing once the manager is gone.
  [[nodiscard]] std::weak_ptr<bool> alive() const { return life_; }
  std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
};

}  // namespace ads
