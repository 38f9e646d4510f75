/*
 * Plays the part of an ad network inside the game: it decides by seeded random draws whether a
 * load fills, and shows its own creatives through HouseAdView. Load results go on queue_ with a
 * due time, and pump moves now_ on, delivers what is due and then brings the view in line with the
 * banners and the ad being presented. A full-screen ad occupies presenting_ from its show until it
 * is closed, claimed or destroyed, so two are never up together. Ad events are posted with weak
 * references and dropped if the ad is gone or destroyed by then.
 */
#include "ads/HouseAdNetwork.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ads/HouseAdView.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"

namespace ads {

namespace {

constexpr int kNoFillCode = 3;
constexpr int kInvalidRequestCode = 1;
constexpr int kAlreadyShownCode = 4;
constexpr int kAnotherAdShowingCode = 5;
constexpr int kAdaptiveMinHeight = 50;  ///< reference pixels
constexpr int kAdaptiveMaxHeight = 90;

// Searching backwards from position 0 can match at the start alone, so this is a prefix test:
// "house-test/a" passes, "my-house-test/a" does not.
bool isTestUnit(std::string_view id) {
  return id.rfind("house-test/", 0) == 0;
}

// Fixed sizes pass through untouched. For adaptive ones the height follows the width in whole
// numbers: 468 wide gives 468 * 50 / 320 = 73, 728 gives 113 and is cut to 90, and 200 gives 31
// and is raised to 50.
platform::AdSize resolve(platform::AdSize size) {
  if (!size.adaptive) return size;
  if (size.width == platform::AdSize::kFullWidth || size.width <= 0)
    size.width = static_cast<int>(platform::kReferenceWidth);
  // Like an anchored adaptive banner: a 320-wide one is 50 high, wider ones grow up to 90.
  size.height =
      std::clamp(size.width * kAdaptiveMinHeight / 320, kAdaptiveMinHeight, kAdaptiveMaxHeight);
  return size;
}

}  // namespace

// ---------------------------------------------------------------------------
// Ad objects
// ---------------------------------------------------------------------------
struct HouseAdNetwork::AdCore {
  std::string unitId;
  int creative = 0;
  // Set by present and not cleared afterwards, which makes a full-screen ad good for one showing.
  bool shown = false;
  bool destroyed = false;
};

// Joins an SDK ad interface to the state the network needs. Objects must be owned by a shared_ptr,
// as loadFullScreen makes them, because present calls shared_from_this.
template <class Base>
class HouseAdNetwork::FullScreen : public Base,
                                   public HouseAdNetwork::AdCore,
                                   public std::enable_shared_from_this<FullScreen<Base>> {
 public:
  FullScreen(HouseAdNetwork& network, std::string unitId, int creative) : network_(network) {
    this->unitId = std::move(unitId);
    this->creative = creative;
  }
  bool canShowAd() const override { return !shown && !destroyed; }
  void destroy() override {
    // A repeated destroy does nothing. The flag is set before the network is told, and no member
    // is touched after that call, since dropping presenting_ may release the last reference to
    // this ad.
    if (destroyed) return;
    destroyed = true;
    network_.dismissSilently(this);
  }

 protected:
  void present(bool rewarded, platform::RewardCallback reward) {
    // The same object is passed twice: as a shared pointer that keeps it alive on screen, and as
    // the AdCore holding its flags.
    network_.present(this->shared_from_this(), *this, rewarded, std::move(reward));
  }
  HouseAdNetwork& network_;
};

class HouseAdNetwork::Interstitial final : public FullScreen<platform::InterstitialAd> {
 public:
  using FullScreen::FullScreen;
  void show() override { present(false, {}); }
};

class HouseAdNetwork::Rewarded final : public FullScreen<platform::RewardedAd> {
 public:
  using FullScreen::FullScreen;
  void show(platform::RewardCallback onUserEarnedReward) override {
    present(true, std::move(onUserEarnedReward));
  }
};

class HouseAdNetwork::RewardedInterstitial final
    : public FullScreen<platform::RewardedInterstitialAd> {
 public:
  using FullScreen::FullScreen;
  void show(platform::RewardCallback onUserEarnedReward) override {
    present(true, std::move(onUserEarnedReward));
  }
};

class HouseAdNetwork::Banner final : public platform::BannerView,
                                     public std::enable_shared_from_this<Banner> {
 public:
  Banner(HouseAdNetwork& network, std::string unitId, platform::AdSize size,
         platform::AdPosition position)
      : network_(network), unitId(std::move(unitId)), size(size), position(position) {}
  void loadAd(const platform::AdRequest&) override {
    if (!destroyed) network_.loadBanner(*this);
  }
  // Showing a banner that has not loaded merely sets the flag; syncScreens also asks for loaded
  // before it counts the banner as visible.
  void show() override {
    if (!destroyed) visible = true;
  }
  void hide() override { visible = false; }
  // Nothing is removed here. The next syncScreens drops the banner from the list, and a load still
  // in the queue sees the flag and stops.
  void destroy() override {
    destroyed = true;
    visible = false;
  }

  HouseAdNetwork& network_;
  std::string unitId;
  platform::AdSize size;
  platform::AdPosition position;
  bool loaded = false;
  bool visible = false;
  bool destroyed = false;
  int creative = 0;
};

// ---------------------------------------------------------------------------
// Network
// ---------------------------------------------------------------------------
HouseAdNetwork::HouseAdNetwork(HouseAdConfig config, platform::SettingsStore& ownStore)
    : config_(config), store_(&ownStore), rng_(config.seed) {
  // std::clamp would let a NaN through, so it is turned into 0, meaning no fill.
  config_.fillRate = std::clamp(std::isnan(config_.fillRate) ? 0.0f : config_.fillRate, 0.0f, 1.0f);
  config_.minLoadSeconds = std::max(0.0f, config_.minLoadSeconds);
  // Needs the corrected minimum from the line above, so that the range is never reversed: a
  // minimum of 2 with a maximum of 1 becomes 2 to 2.
  config_.maxLoadSeconds = std::max(config_.minLoadSeconds, config_.maxLoadSeconds);
  config_.initSeconds = std::max(0.0f, config_.initSeconds);
  config_.rewardedSeconds = std::max(0.0f, config_.rewardedSeconds);
}

HouseAdNetwork::~HouseAdNetwork() {
  // The view was built with a reference to this network, so it has to be cut loose before the
  // network goes.
  if (view_) view_->detach();
}

// A stored answer counts even before any info update in this run. Without one the status stays
// Unknown until requestConsentInfoUpdate has completed, and then becomes Required.
platform::ConsentStatus HouseAdNetwork::consentStatus() const {
  if (!config_.consentRequired) return platform::ConsentStatus::NotRequired;
  if (store_->hasKey(kConsentKey)) return platform::ConsentStatus::Obtained;
  return consentInfoUpdated_ ? platform::ConsentStatus::Required : platform::ConsentStatus::Unknown;
}

void HouseAdNetwork::requestConsentInfoUpdate(platform::ConsentCallback done) {
  post([this, done = std::move(done)] {
    // Set before the callback, because ConsentController reads consentStatus() inside it and must
    // find Required rather than Unknown.
    consentInfoUpdated_ = true;
    if (done) done(std::nullopt);
  });
}

void HouseAdNetwork::setConsentChoice(bool personalisedAds) {
  // Both choices write the key, so declining also makes the status Obtained and the question is
  // not put again.
  store_->setInt(kConsentKey, personalisedAds ? kConsentPersonalised : kConsentNonPersonalised);
}

bool HouseAdNetwork::personalisedAds() const {
  return store_->getInt(kConsentKey) == kConsentPersonalised;
}

void HouseAdNetwork::initialize(platform::InitCallback done) {
  // The delay counts from now_, the time of the latest pump, not from the clock at the moment of
  // the call.
  queue_.post(now_ + platform::toMicros(config_.initSeconds), [done = std::move(done)] {
    if (done) done(platform::InitializationStatus{{{"house", true}}});
  });
}

HouseAdNetwork::LoadDraw HouseAdNetwork::drawLoad(const std::string& adUnitId) {
  ++loadsRequested_;
  // Three draws per load whatever the outcome, so one load's result never
  // shifts the draws of the next.
  const float fillDraw = rng_.range(0.0f, 1.0f);
  const float latency = rng_.range(config_.minLoadSeconds, config_.maxLoadSeconds);
  const int creative = rng_.range(0, HouseAdView::kCreativeCount);
  // With a fill rate of 0.25 a draw of 0.1 fills and a draw of 0.25 does not. The ends skip the
  // comparison, so a rate of 1 fills whatever the draw and a rate of 0 never does. An empty id
  // never fills.
  const bool filled =
      !adUnitId.empty() &&
      (config_.fillRate >= 1.0f || (config_.fillRate > 0.0f && fillDraw < config_.fillRate));
  if (filled) ++loadsFilled_;
  return LoadDraw{filled, now_ + platform::toMicros(latency), creative};
}

template <class Ad, class Impl>
void HouseAdNetwork::loadFullScreen(const std::string& adUnitId, platform::LoadCallback<Ad> done) {
  // The outcome is drawn at the request and not at delivery, so results depend on the order of
  // requests and not on which latency ends first.
  const LoadDraw d = drawLoad(adUnitId);
  queue_.post(d.due, [this, d, adUnitId, done = std::move(done)] {
    if (!done) return;
    // Tested before the fill result, since an empty id is also unfilled and would otherwise be
    // reported as "No fill."
    if (adUnitId.empty()) {
      done(nullptr, platform::AdError{kInvalidRequestCode, "Invalid ad unit id."});
      return;
    }
    if (!d.filled) {
      done(nullptr, platform::AdError{kNoFillCode, "No fill."});
      return;
    }
    // The ad object is first created here, and the network keeps no reference to it until it is
    // presented; a callback that does not store it lets it go.
    done(std::make_shared<Impl>(*this, adUnitId, d.creative), std::nullopt);
  });
}

void HouseAdNetwork::loadInterstitial(const std::string& adUnitId, const platform::AdRequest&,
                                      platform::LoadCallback<platform::InterstitialAd> done) {
  loadFullScreen<platform::InterstitialAd, Interstitial>(adUnitId, std::move(done));
}

void HouseAdNetwork::loadRewarded(const std::string& adUnitId, const platform::AdRequest&,
                                  platform::LoadCallback<platform::RewardedAd> done) {
  loadFullScreen<platform::RewardedAd, Rewarded>(adUnitId, std::move(done));
}

void HouseAdNetwork::loadRewardedInterstitial(
    const std::string& adUnitId, const platform::AdRequest&,
    platform::LoadCallback<platform::RewardedInterstitialAd> done) {
  loadFullScreen<platform::RewardedInterstitialAd, RewardedInterstitial>(adUnitId, std::move(done));
}

std::shared_ptr<platform::BannerView> HouseAdNetwork::createBanner(const std::string& adUnitId,
                                                                   platform::AdSize size,
                                                                   platform::AdPosition position) {
  auto b = std::make_shared<Banner>(*this, adUnitId, resolve(size), position);
  // The list holds the banner weakly, so the caller's pointer keeps it alive. Ids count up from
  // the total created and are not reused when slots leave the list, which lets the view tell a new
  // banner from an old one.
  banners_.push_back(BannerSlot{b, ++bannersCreated_});
  return b;
}

void HouseAdNetwork::loadBanner(Banner& banner) {
  const LoadDraw d = drawLoad(banner.unitId);
  // A weak reference lets the holder drop the banner during the load; the queued step then finds
  // nothing and ends.
  std::weak_ptr<Banner> weak = banner.weak_from_this();
  queue_.post(d.due, [d, weak] {
    auto b = weak.lock();
    if (!b || b->destroyed) return;
    if (!d.filled) {
      // A banner that had loaded keeps its last ad on screen.
      const platform::AdError error =
          b->unitId.empty() ? platform::AdError{kInvalidRequestCode, "Invalid ad unit id."}
                            : platform::AdError{kNoFillCode, "No fill."};
      // The handler is copied before the call, so it may replace or clear the banner's own member
      // while it runs.
      if (auto handler = b->onBannerAdLoadFailed) handler(error);
      return;
    }
    b->loaded = true;
    b->visible = true;  // a banner shows itself when it has loaded
    b->creative = d.creative;
    if (auto handler = b->onBannerAdLoaded) handler();
    // The loaded handler may have destroyed the banner, in which case no impression is reported.
    if (b->destroyed) return;
    if (auto handler = b->onAdImpressionRecorded) handler();
  });
}

std::vector<HouseAdNetwork::BannerState> HouseAdNetwork::banners() const {
  std::vector<BannerState> out;
  for (const auto& slot : banners_) {
    // Slots may be stale between two pumps, so dead and destroyed banners are skipped here too.
    // The element is null while no view exists.
    auto b = slot.banner.lock();
    if (!b || b->destroyed) continue;
    out.push_back(BannerState{b->unitId, b->size, b->position, b->loaded, b->visible,
                              view_ ? view_->bannerElement(slot.id) : nullptr});
  }
  return out;
}

// ---------------------------------------------------------------------------
// Full-screen presentation
// ---------------------------------------------------------------------------
void HouseAdNetwork::present(std::shared_ptr<platform::FullScreenAd> ad, AdCore& core,
                             bool rewarded, platform::RewardCallback reward) {
  // A destroyed ad is refused without an event, and its reward callback is dropped.
  if (core.destroyed) return;
  std::weak_ptr<platform::FullScreenAd> weak = ad;
  // An ad shown twice gets the already-shown error even while it is itself on screen, because
  // core.shown is looked at first. Neither refusal disturbs the ad being presented.
  if (core.shown || presenting_) {
    const platform::AdError error =
        core.shown ? platform::AdError{kAlreadyShownCode, "The ad has already been shown."}
                   : platform::AdError{kAnotherAdShowingCode, "Another ad is already on screen."};
    // The raw pointer is a part of the ad object, so it may be read only after the weak reference
    // has been locked.
    AdCore* c = &core;
    post([weak, c, error] {
      auto a = weak.lock();
      if (!a || c->destroyed) return;
      if (auto handler = a->onAdFullScreenContentFailed) handler(error);
    });
    return;
  }
  core.shown = true;
  // This holds a strong reference, so the ad survives on screen even if its holder lets go. The
  // reward time is fixed now: shown at 10 s with rewardedSeconds at 5, it can be claimed from 15 s
  // on.
  presenting_ = Presenting{std::move(ad),
                           &core,
                           rewarded,
                           std::move(reward),
                           now_ + platform::toMicros(config_.rewardedSeconds),
                           ++presentations_};
  AdCore* c = &core;
  post([weak, c] {
    auto a = weak.lock();
    if (!a || c->destroyed) return;
    if (auto handler = a->onAdFullScreenContentOpened) handler();
  });
}

bool HouseAdNetwork::rewardClaimable() const {
  return presenting_ && presenting_->rewarded && now_ >= presenting_->rewardAt;
}

void HouseAdNetwork::closeAd() {
  if (presenting_) finish(false);
}

void HouseAdNetwork::claimReward() {
  // A claim made too early is ignored and leaves the ad on screen; closeAd, by contrast, works at
  // any moment and gives no reward.
  if (rewardClaimable()) finish(true);
}

// Callers must have checked that presenting_ is set, since it is dereferenced at once.
void HouseAdNetwork::finish(bool withReward) {
  Presenting p = std::move(*presenting_);
  // Cleared before the events go out, so a handler for the closing may present another ad without
  // meeting the already-on-screen error.
  presenting_.reset();
  if (view_) view_->hideFullScreen();
  std::weak_ptr<platform::FullScreenAd> weak = p.ad;
  AdCore* c = p.core;
  // Posted ahead of the closed event: a closed handler that destroys the ad would otherwise make
  // the check below discard the reward.
  if (withReward && p.reward) {
    post([weak, c, reward = std::move(p.reward)] {
      auto a = weak.lock();
      if (!a || c->destroyed) return;
      reward(platform::Reward{"coins", 1});
    });
  }
  post([weak, c] {
    auto a = weak.lock();
    if (!a || c->destroyed) return;
    if (auto handler = a->onAdFullScreenContentClosed) handler();
  });
  // `p.ad` goes here: from now on the ad lives as long as its holder keeps it.
}

void HouseAdNetwork::dismissSilently(const platform::FullScreenAd* ad) {
  // Destroying an ad that is not the one on screen must leave the current presentation alone.
  if (!presenting_ || presenting_->ad.get() != ad) return;
  // Destroyed while on screen: the screen goes, and the ad sends no more events.
  presenting_.reset();
  if (view_) view_->hideFullScreen();
}

// ---------------------------------------------------------------------------
// Pump and screens
// ---------------------------------------------------------------------------
void HouseAdNetwork::pump(platform::Engine& engine) {
  if (engine_ != &engine) {
    // Another engine: whatever screens we built belonged to the last one.
    if (view_) view_->detach();
    view_ = nullptr;
    shownBy_ = nullptr;
    engine_ = &engine;
  }
  // The order matters: the queue is judged against the new time, and the screens come last so that
  // they show what the delivered callbacks changed.
  now_ = engine.time().realNowMicros();
  queue_.deliver(now_);
  syncScreens();
}

void HouseAdNetwork::viewDestroyed() {
  view_ = nullptr;
  // Forgetting which view was last synced forces a full banner sync on the next one, even if it
  // were built at the same address.
  shownBy_ = nullptr;
}

void HouseAdNetwork::syncScreens() {
  // Banners their holder destroyed or let go leave the list (and the screen).
  std::erase_if(banners_, [](const BannerSlot& slot) {
    auto b = slot.banner.lock();
    return !b || b->destroyed;
  });
  bannerLooks_.clear();
  bool anyVisible = false;
  for (const BannerSlot& slot : banners_) {
    // The lock needs no check, because the erase above has just removed the slots whose banner is
    // gone.
    auto b = slot.banner.lock();
    const bool visible = b->loaded && b->visible;
    anyVisible = anyVisible || visible;
    // Hidden and unloaded banners are listed too, marked not visible, so that a change of
    // visibility alone makes the list differ from shownLooks_.
    bannerLooks_.push_back(HouseAdView::BannerLook{slot.id, b->size, b->position, b->creative,
                                                   isTestUnit(b->unitId), visible});
  }
  // The screens are built the first time something has to be seen.
  if (!view_ && (presenting_ || anyVisible)) view_ = &HouseAdView::build(*engine_, *this);
  if (!view_) return;
  // Most frames nothing about the banners changed: the view keeps what it drew.
  if (shownBy_ != view_ || shownLooks_ != bannerLooks_) {
    view_->syncBanners(bannerLooks_);
    shownLooks_ = bannerLooks_;
    shownBy_ = view_;
  }
  if (!presenting_) return view_->hideFullScreen();
  // The showing number rises with each presentation, so two ads in a row with the same creative
  // still give different looks.
  const HouseAdView::FullScreenLook look{presenting_->showing, presenting_->core->creative,
                                         isTestUnit(presenting_->core->unitId),
                                         presenting_->rewarded, presenting_->rewardAt};
  view_->syncFullScreen(&look, now_);
}

}  // namespace ads
