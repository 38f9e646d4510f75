// Settings of the build that the scenes hand to their components: web
// addresses and the advertising setup. Values live here, not in game code.
#pragma once

#include <string>
#include <vector>

#include "ads/AdmobManager.h"
#include "ads/HouseAdNetwork.h"

namespace scenes {

/// The ad units and their rules, copied into the ad facade and its manager by
/// the scene builders.
struct AdSettings {
  /// Use the network's published test units instead of the production ones.
  bool testMode = false;
  bool stopShowingAdsOnLowEndDevices = true;
  int minRamSizeGB = 1;      ///< devices with less memory get no ads
  int countdownSeconds = 5;  ///< the facade's countdown overlay, whole seconds

  ads::TestAdUnitIds testIds{
      std::string(ads::HouseAdNetwork::kTestBannerId),
      std::string(ads::HouseAdNetwork::kTestInterstitialId),
      std::string(ads::HouseAdNetwork::kTestRewardedId),
      std::string(ads::HouseAdNetwork::kTestRewardedInterstitialId),
  };
  // Production units. The facade's operations expect banner unit 0 to be the
  // adaptive banner at the top, unit 1 the medium rectangle at the bottom left,
  // and a unit 2 for HideBannerTop.
  std::vector<ads::_bannerAd> banners{
      {"house/top-banner", "", platform::AdPosition::Top, ads::BannerAdSize::adaptiveSize, {}},
      {"house/store-rectangle",
       "",
       platform::AdPosition::BottomLeft,
       ads::BannerAdSize::MediumRectangle,
       {}},
      {"house/bottom-banner", "", platform::AdPosition::Bottom, ads::BannerAdSize::Banner, {}},
  };
  std::vector<ads::_InterstitialAd> interstitials{{"house/interstitial", ""}};
  std::vector<ads::_RewardedAd> rewarded{{"house/rewarded-coins", ""}};
  std::vector<ads::_RewardedInterstitalAd> rewardedInterstitials{
      {"house/rewarded-interstitial-coins", ""}};

  /// The house-ad network the app runs (fill, latency, consent, seed).
  ads::HouseAdConfig network;
};

struct GameSettings {
  // Web addresses opened by the menu's buttons.
  std::string rateUsUrl = "https://minimart.example.org/store/minimart";
  std::string moreAppsUrl = "https://minimart.example.org/store/developer";
  std::string privacyUrl = "https://minimart.example.org/privacy";

  AdSettings ads;
};

}  // namespace scenes
