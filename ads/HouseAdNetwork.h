// The house-ad network: the game's own creatives (offers for the store's
// upgrades and products) served as banners and full-screen ads. This is the
// simulated network (consent, loads, fill, latency, what is on screen); its
// screens, in the engine's persistent scene so they stay across scene loads,
// are HouseAdView's job.
//
// - Fill and latency: each load fills with the configured chance and ends
//   after a latency drawn from the configured range, both drawn from the
//   network's own seeded random source (runs with the same seed repeat).
//   Latency counts on the engine's real clock.
// - Full-screen ads: shown as the "HouseAd" screen, which the player closes
//   with "HouseAdCloseBtn". A rewarded ad (and a rewarded interstitial) earns
//   its reward only when watched to its end: after `rewardedSeconds` of real
//   time the close button gives way to "HouseAdClaimBtn", which pays the
//   reward and closes the ad. Closing before that earns nothing.
// - Consent: when `consentRequired`, the status is Required until the player
//   has answered once; the answer is kept under "consent" in the store handed
//   to the constructor, which is the network's own (not the game's progress).
// - Events are queued and delivered by pump() (the engine calls it once per
//   frame); the screens are brought up to date in the same call.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/HouseAdView.h"
#include "platform/AdSdk.h"
#include "platform/Behaviour.h"
#include "platform/Random.h"

namespace platform {
class GameObject;
class SettingsStore;
}  // namespace platform

namespace ads {

struct HouseAdConfig {
  std::uint64_t seed = 1;
  float fillRate = 1.0f;        ///< chance in [0, 1] that a load fills
  float minLoadSeconds = 0.3f;  ///< load latency, real seconds, drawn in [min, max]
  float maxLoadSeconds = 1.2f;
  float initSeconds = 0.1f;      ///< real seconds until initialisation completes
  bool consentRequired = true;   ///< the player answers the consent screen once
  float rewardedSeconds = 5.0f;  ///< real seconds a rewarded ad runs before it can be claimed
};

class HouseAdNetwork final : public platform::AdSdk {
 public:
  // The network's published test ad units, one per format.
  static constexpr std::string_view kTestBannerId = "house-test/banner";
  static constexpr std::string_view kTestInterstitialId = "house-test/interstitial";
  static constexpr std::string_view kTestRewardedId = "house-test/rewarded";
  static constexpr std::string_view kTestRewardedInterstitialId =
      "house-test/rewarded-interstitial";
  /// Key of the player's consent answer in the network's own store.
  static constexpr std::string_view kConsentKey = "consent";
  static constexpr int kConsentPersonalised = 1;
  static constexpr int kConsentNonPersonalised = 2;

  HouseAdNetwork(HouseAdConfig config, platform::SettingsStore& ownStore);
  ~HouseAdNetwork() override;
  HouseAdNetwork(const HouseAdNetwork&) = delete;
  HouseAdNetwork& operator=(const HouseAdNetwork&) = delete;

  void setGlobalOptions(const platform::GlobalOptions& options) override { options_ = options; }
  [[nodiscard]] platform::ConsentStatus consentStatus() const override;
  void requestConsentInfoUpdate(platform::ConsentCallback done) override;
  void setConsentChoice(bool personalisedAds) override;
  void setRequestConfiguration(const platform::RequestConfiguration& configuration) override {
    configuration_ = configuration;
  }
  void initialize(platform::InitCallback done) override;
  std::shared_ptr<platform::BannerView> createBanner(const std::string& adUnitId,
                                                     platform::AdSize size,
                                                     platform::AdPosition position) override;
  void loadInterstitial(const std::string& adUnitId, const platform::AdRequest& request,
                        platform::LoadCallback<platform::InterstitialAd> done) override;
  void loadRewarded(const std::string& adUnitId, const platform::AdRequest& request,
                    platform::LoadCallback<platform::RewardedAd> done) override;
  void loadRewardedInterstitial(
      const std::string& adUnitId, const platform::AdRequest& request,
      platform::LoadCallback<platform::RewardedInterstitialAd> done) override;
  void pump(platform::Engine& engine) override;

  // --- What the player sees (tests, the window) ------------------------------
  [[nodiscard]] const HouseAdConfig& config() const { return config_; }
  [[nodiscard]] const platform::GlobalOptions& globalOptions() const { return options_; }
  [[nodiscard]] const platform::RequestConfiguration& requestConfiguration() const {
    return configuration_;
  }
  /// A full-screen ad is on screen.
  [[nodiscard]] bool presenting() const { return presenting_.has_value(); }
  /// The ad on screen is a rewarded one whose reward can be claimed now.
  [[nodiscard]] bool rewardClaimable() const;
  /// The player's stored answer allows personalised ads.
  [[nodiscard]] bool personalisedAds() const;
  [[nodiscard]] std::uint64_t loadsRequested() const { return loadsRequested_; }
  [[nodiscard]] std::uint64_t loadsFilled() const { return loadsFilled_; }

  struct BannerState {
    std::string unitId;
    platform::AdSize size;  ///< adaptive sizes resolved
    platform::AdPosition position = platform::AdPosition::Top;
    bool loaded = false;
    bool visible = false;
    platform::GameObject* element = nullptr;  ///< the banner's screen element once built
  };
  /// The live banners, in creation order.
  [[nodiscard]] std::vector<BannerState> banners() const;

  // --- From the ad screen's buttons (HouseAdView) ----------------------------
  /// Closes the ad on screen; a rewarded one closed this way earns nothing.
  void closeAd();
  /// Pays the reward of the rewarded ad on screen, if it has run to its end, and closes it.
  void claimReward();

 private:
  friend class HouseAdView;
  class Banner;
  struct AdCore;
  template <class Base>
  class FullScreen;
  class Interstitial;
  class Rewarded;
  class RewardedInterstitial;

  struct Presenting {
    std::shared_ptr<platform::FullScreenAd> ad;  ///< kept alive while on screen
    AdCore* core = nullptr;
    bool rewarded = false;
    platform::RewardCallback reward;
    platform::Micros rewardAt = 0;  ///< real time from which the reward can be claimed
    std::uint64_t showing = 0;      ///< numbers the presentations
  };
  struct BannerSlot {
    std::weak_ptr<Banner> banner;
    std::uint64_t id;  ///< numbers the banners for the view
  };
  struct LoadDraw {
    bool filled;
    platform::Micros due;
    int creative;
  };

  LoadDraw drawLoad(const std::string& adUnitId);
  template <class Ad, class Impl>
  void loadFullScreen(const std::string& adUnitId, platform::LoadCallback<Ad> done);
  void loadBanner(Banner& banner);
  void present(std::shared_ptr<platform::FullScreenAd> ad, AdCore& core, bool rewarded,
               platform::RewardCallback reward);
  void dismissSilently(const platform::FullScreenAd* ad);
  void finish(bool withReward);
  void post(std::function<void()> event) { queue_.post(now_, std::move(event)); }

  void syncScreens();
  void viewDestroyed();

  HouseAdConfig config_;
  platform::SettingsStore* store_;
  platform::Random rng_;
  platform::AdEventQueue queue_;
  platform::Engine* engine_ = nullptr;
  platform::Micros now_ = 0;
  platform::GlobalOptions options_;
  platform::RequestConfiguration configuration_;
  bool consentInfoUpdated_ = false;
  std::uint64_t loadsRequested_ = 0;
  std::uint64_t loadsFilled_ = 0;

  std::optional<Presenting> presenting_;
  std::vector<BannerSlot> banners_;

  std::uint64_t presentations_ = 0;
  std::uint64_t bannersCreated_ = 0;

  HouseAdView* view_ = nullptr;                       ///< the screens, built when first needed
  std::vector<HouseAdView::BannerLook> bannerLooks_;  ///< kept to reuse its storage
  std::vector<HouseAdView::BannerLook> shownLooks_;   ///< as the view last drew them
  const HouseAdView* shownBy_ = nullptr;              ///< ... the view that drew them
};

}  // namespace ads
