// The advertising SDK as the game sees it: the consent status, initialisation,
// banners and three full-screen formats (interstitial, rewarded, rewarded
// interstitial).
//
// Threads and time. All of it runs on the one thread the engine uses. The SDK never
// calls back from inside a request: it queues every callback and ad event, and
// the engine calls pump() once per frame, after the clocks have advanced and
// before any component's step, so callbacks run between frames. Latency (a
// load that takes 0.8 s) counts on the engine's real clock, so it runs on
// while the game speed is 0 and a seeded run repeats exactly.
//
// Ad objects. A load hands its ad to the callback as a shared_ptr; the holder
// keeps it until it calls destroy() and drops it. Events of an ad that was
// destroyed or dropped are not delivered. While it delivers an event the SDK
// keeps the ad alive and calls a copy of the handler, so a handler may destroy
// or drop its own ad (the game reloads a unit from its ad's "closed" event).
//
// Implementations: HouseAdNetwork (ads/HouseAdNetwork.h), the game's own creatives
// drawn as screen elements, and NoFillAdSdk below, which never fills.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Time.h"

namespace platform {

class Engine;

/// What the SDK knows of the player's consent to ad requests.
enum class ConsentStatus : std::uint8_t { Unknown, NotRequired, Required, Obtained };

/// Where a banner sits on the screen.
enum class AdPosition : std::uint8_t {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6,
};

/// A banner's size in reference pixels (1280x720 screen).
struct AdSize {
  static constexpr int kFullWidth = -1;  ///< spans the screen's width, whichever way it is held

  int width = 320;
  int height = 50;
  bool adaptive = false;  ///< anchored adaptive: the SDK works out the height for the width

  static constexpr AdSize banner() { return {320, 50, false}; }
  static constexpr AdSize mediumRectangle() { return {300, 250, false}; }
  static constexpr AdSize iabBanner() { return {468, 60, false}; }
  static constexpr AdSize leaderboard() { return {728, 90, false}; }
  /// Anchored adaptive banner of `width` (kFullWidth: the screen's width).
  static constexpr AdSize anchoredAdaptive(int width = kFullWidth) { return {width, 0, true}; }

  friend constexpr bool operator==(const AdSize&, const AdSize&) = default;
};

struct GlobalOptions {
  bool iosAppPauseOnBackground = false;
  bool raiseAdEventsOnMainThread = false;
};

struct RequestConfiguration {
  bool tagForChildDirectedTreatment = false;
  bool tagForUnderAgeOfConsent = false;
};

/// An ad request; the game sends empty ones.
struct AdRequest {};

struct AdError {
  int code = 0;
  std::string message;
};

/// What an impression earned (the paid event).
struct AdValue {
  std::int64_t valueMicros = 0;
  std::string currencyCode;
};

struct Reward {
  std::string type;
  double amount = 0;
};

struct InitializationStatus {
  std::vector<std::pair<std::string, bool>> adapters;  ///< adapter name, ready
};

using RewardCallback = std::function<void(const Reward&)>;
using ConsentCallback = std::function<void(std::optional<std::string> error)>;
using InitCallback = std::function<void(std::optional<InitializationStatus> status)>;
template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

/// A banner. Created by AdSdk::createBanner; shows itself when it has loaded.
/// Every load ends in either onBannerAdLoaded or onBannerAdLoadFailed.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void loadAd(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void destroy() = 0;

  std::function<void()> onBannerAdLoaded;
  std::function<void(const AdError&)> onBannerAdLoadFailed;
  std::function<void(const AdValue&)> onAdPaid;
  std::function<void()> onAdImpressionRecorded;
  std::function<void()> onAdClicked;
  std::function<void()> onAdFullScreenContentOpened;
  std::function<void()> onAdFullScreenContentClosed;
};

/// What the three full-screen formats share.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  /// Loaded, not yet shown and not destroyed.
  [[nodiscard]] virtual bool canShowAd() const = 0;
  virtual void destroy() = 0;

  std::function<void(const AdValue&)> onAdPaid;
  std::function<void()> onAdFullScreenContentOpened;
  std::function<void()> onAdFullScreenContentClosed;
  std::function<void(const AdError&)> onAdFullScreenContentFailed;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void show() = 0;
};

/// `onUserEarnedReward` runs only when the player has earned the reward
/// (watched the ad to its end), before the closed event.
class RewardedAd : public FullScreenAd {
 public:
  virtual void show(RewardCallback onUserEarnedReward) = 0;
};

class RewardedInterstitialAd : public FullScreenAd {
 public:
  virtual void show(RewardCallback onUserEarnedReward) = 0;
};

class AdSdk {
 public:
  virtual ~AdSdk() = default;

  virtual void setGlobalOptions(const GlobalOptions& options) = 0;

  // --- Consent ------------------------------------------------------------
  [[nodiscard]] virtual ConsentStatus consentStatus() const = 0;
  /// True when the player agreed, or when no agreement is needed here.
  [[nodiscard]] bool canRequestAds() const {
    const ConsentStatus s = consentStatus();
    return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
  }
  /// Refreshes the consent status; `done` runs once, with an error text or none.
  virtual void requestConsentInfoUpdate(ConsentCallback done) = 0;
  /// The player's answer to the consent question, kept in the network's own
  /// store (not the game's progress). The status becomes Obtained.
  virtual void setConsentChoice(bool personalisedAds) = 0;

  // --- Set-up ---------------------------------------------------------------
  /// Applied to every later request.
  virtual void setRequestConfiguration(const RequestConfiguration& configuration) = 0;
  /// `done` runs once: with a status, or with none when initialisation failed.
  virtual void initialize(InitCallback done) = 0;

  // --- Ads ------------------------------------------------------------------
  virtual std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                                   AdPosition position) = 0;
  /// Each callback runs once per load, with an ad or with an error.
  virtual void loadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                LoadCallback<InterstitialAd> done) = 0;
  virtual void loadRewarded(const std::string& adUnitId, const AdRequest& request,
                            LoadCallback<RewardedAd> done) = 0;
  virtual void loadRewardedInterstitial(const std::string& adUnitId, const AdRequest& request,
                                        LoadCallback<RewardedInterstitialAd> done) = 0;

  /// Delivers the queued callbacks and events that are due. The engine calls it
  /// once per frame (Engine::stepMicros); nothing else needs to.
  virtual void pump(Engine& engine) = 0;
};

/// Callbacks waiting for their time on the engine's real clock.
class AdEventQueue {
 public:
  void post(Micros due, std::function<void()> event);
  /// Runs the events due by `now`, in order of due time (ties: order posted).
  /// Events posted while it runs wait for the next call, so an event that posts
  /// another never loops within a frame.
  void deliver(Micros now);
  [[nodiscard]] std::size_t size() const { return events_.size(); }

 private:
  struct Entry {
    Micros due;
    std::uint64_t seq;
    std::function<void()> event;
  };
  std::vector<Entry> events_;  ///< min-heap on (due, seq)
  std::uint64_t nextSeq_ = 0;
};

/// An ad network that never fills: consent is not required, initialisation
/// succeeds, and every load (banners included) fails with "No fill." in the
/// next frame. Banners stay hidden, interstitials never show and rewarded
/// requests end in their failure callbacks.
class NoFillAdSdk final : public AdSdk {
 public:
  NoFillAdSdk();
  ~NoFillAdSdk() override;

  void setGlobalOptions(const GlobalOptions& options) override { options_ = options; }
  [[nodiscard]] ConsentStatus consentStatus() const override { return ConsentStatus::NotRequired; }
  void requestConsentInfoUpdate(ConsentCallback done) override;
  void setConsentChoice(bool) override {}
  void setRequestConfiguration(const RequestConfiguration& configuration) override {
    configuration_ = configuration;
  }
  void initialize(InitCallback done) override;
  std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                           AdPosition position) override;
  void loadInterstitial(const std::string& adUnitId, const AdRequest& request,
                        LoadCallback<InterstitialAd> done) override;
  void loadRewarded(const std::string& adUnitId, const AdRequest& request,
                    LoadCallback<RewardedAd> done) override;
  void loadRewardedInterstitial(const std::string& adUnitId, const AdRequest& request,
                                LoadCallback<RewardedInterstitialAd> done) override;
  void pump(Engine& engine) override;

  [[nodiscard]] const GlobalOptions& globalOptions() const { return options_; }
  [[nodiscard]] std::uint64_t loadsRequested() const { return loads_; }

 private:
  void postNow(std::function<void()> event) { queue_.post(now_, std::move(event)); }

  AdEventQueue queue_;
  Micros now_ = 0;
  GlobalOptions options_;
  RequestConfiguration configuration_;
  std::uint64_t loads_ = 0;
};

/// The error every no-fill load ends with.
AdError noFillError();

}  // namespace platform
