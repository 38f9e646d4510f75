/*
 * Plays the part of an ad server from a small built-in table of creatives. A load draws its
 * outcome, delay and creative from the seeded generator at once, but reports them through a
 * time-ordered queue. pump drives everything: it reads the clock, delivers the calls that have
 * fallen due, then makes the screen objects match the state those calls left behind. One
 * full-screen ad can be up at a time and is owned by the network while it is; banners belong to
 * their holders and are only watched through weak references. Button clicks come back through the
 * view component, whose link to the network is cut when either side goes away.
 */
#include "platform/HouseAdNetwork.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"

namespace platform {

namespace {

// Views are enough here because the texts are string literals, which live as long as the program.
struct Creative {
  std::string_view title;
  std::string_view line;
  glm::vec4 colour;
};

// The game's own offers, one drawn per filled load.
constexpr std::array<Creative, 5> kCreatives{{
    {"Fresh fruit, every morning",
     "Bananas, apples and oranges straight to your shelves",
     {0.18f, 0.45f, 0.20f, 0.97f}},
    {"Minimart Deluxe", "Bigger shelves, faster vans - coming soon", {0.40f, 0.20f, 0.45f, 0.97f}},
    {"Hire a sweeper robot", "A spotless store sells more", {0.15f, 0.30f, 0.50f, 0.97f}},
    {"Set your own prices",
     "Open the price board and find what your shoppers will pay",
     {0.55f, 0.35f, 0.10f, 0.97f}},
    {"Ice cream season",
     "Cakes, donuts and ice cream fly off the shelves",
     {0.60f, 0.20f, 0.30f, 0.97f}},
}};

constexpr int kNoFillCode = 3;
constexpr int kInvalidRequestCode = 1;
constexpr int kAlreadyShownCode = 4;
constexpr int kAnotherAdShowingCode = 5;
constexpr int kAdaptiveMinHeight = 50;  ///< reference pixels
constexpr int kAdaptiveMaxHeight = 90;

// Searching backwards from position 0 can only match at the very start, so this is a prefix test:
// "house-test/a" passes, "x/house-test/a" does not.
bool isTestUnit(std::string_view id) {
  return id.rfind("house-test/", 0) == 0;
}

// Fixed sizes pass through untouched. An adaptive one gets a height in integer arithmetic: 480
// wide gives 480 * 50 / 320 = 75, 200 wide gives 31 and is raised to 50, and from 576 on the cap
// of 90 holds.
AdSize resolve(AdSize size) {
  if (!size.adaptive) return size;
  if (size.width == AdSize::kFullWidth || size.width <= 0)
    size.width = static_cast<int>(kReferenceWidth);
  // Like an anchored adaptive banner: a 320-wide one is 50 high, wider ones grow up to 90.
  size.height =
      std::clamp(size.width * kAdaptiveMinHeight / 320, kAdaptiveMinHeight, kAdaptiveMaxHeight);
  return size;
}

// Anchors are fractions of the parent with y running downwards, so 1.0 is the bottom edge. Center
// leaves the switch for the final return, which also catches a value outside the enumerators.
glm::vec2 anchorOf(AdPosition p) {
  switch (p) {
    case AdPosition::Top:
      return {0.5f, 0.0f};
    case AdPosition::Bottom:
      return {0.5f, 1.0f};
    case AdPosition::TopLeft:
      return {0.0f, 0.0f};
    case AdPosition::TopRight:
      return {1.0f, 0.0f};
    case AdPosition::BottomLeft:
      return {0.0f, 1.0f};
    case AdPosition::BottomRight:
      return {1.0f, 1.0f};
    case AdPosition::Center:
      break;
  }
  return {0.5f, 0.5f};
}

Text& uiText(Scene& s, std::string name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
             glm::vec2 size, float fontSize) {
  Text& t = createRect(s, std::move(name), parent, anchor, pos, size).addComponent<Text>();
  t.fontSize = fontSize;
  return t;
}

// The method is passed as text and looked up in the target's method table, so it must match a name
// published there exactly.
GameObject& uiButton(Scene& s, std::string name, GameObject* parent, glm::vec2 anchor,
                     glm::vec2 pos, glm::vec2 size, std::string caption, GameObject& target,
                     std::string method, bool active) {
  GameObject& o = createRect(s, std::move(name), parent, anchor, pos, size, active);
  o.addComponent<Image>().colour = {0.08f, 0.08f, 0.10f, 0.92f};  // white text stands out on it
  Button& b = o.addComponent<Button>();
  b.label = std::move(caption);
  b.bind(target, std::move(method));
  Scene::resolve(b.onClick.back(), o);  // the scene is built already: resolve at once
  return o;
}

}  // namespace

// ---------------------------------------------------------------------------
// Ad objects
// ---------------------------------------------------------------------------
struct HouseAdNetwork::AdCore {
  std::string unitId;
  int creative = 0;
  // Set once by present() and never cleared: an ad object can be shown a single time, and a new
  // showing needs a new load.
  bool shown = false;
  bool destroyed = false;
};

// Joins a public ad interface to the shared state. Presenting takes a shared reference to the ad
// itself, so instances must be owned by a shared_ptr, as loadFullScreen makes them.
template <class Base>
class HouseAdNetwork::FullScreen : public Base,
                                   public HouseAdNetwork::AdCore,
                                   public std::enable_shared_from_this<FullScreen<Base>> {
 public:
  FullScreen(HouseAdNetwork& network, std::string unitId, int creative) : network_(network) {
    this->unitId = std::move(unitId);
    this->creative = creative;
  }
  // Looks at this ad alone. It stays true while a different ad is on screen, and show() then
  // reports a failure but leaves this ad unshown, so it can be tried again later.
  bool canShowAd() const override { return !shown && !destroyed; }
  void destroy() override {
    if (destroyed) return;
    destroyed = true;
    // Comes last because the network may hold the final reference to this ad; no member is touched
    // afterwards.
    network_.dismissSilently(this);
  }

 protected:
  void present(bool rewarded, RewardCallback reward) {
    network_.present(this->shared_from_this(), *this, rewarded, std::move(reward));
  }
  // Held by reference, so the network has to outlive the ads it hands out.
  HouseAdNetwork& network_;
};

class HouseAdNetwork::Interstitial final : public FullScreen<InterstitialAd> {
 public:
  using FullScreen::FullScreen;
  void show() override { present(false, {}); }
};

class HouseAdNetwork::Rewarded final : public FullScreen<RewardedAd> {
 public:
  using FullScreen::FullScreen;
  void show(RewardCallback onUserEarnedReward) override {
    present(true, std::move(onUserEarnedReward));
  }
};

class HouseAdNetwork::RewardedInterstitial final : public FullScreen<RewardedInterstitialAd> {
 public:
  using FullScreen::FullScreen;
  void show(RewardCallback onUserEarnedReward) override {
    present(true, std::move(onUserEarnedReward));
  }
};

// A banner is drawn only when both loaded and visible are true, so show() before the first load
// has no effect on screen yet. The methods here only change flags; the scene objects follow at the
// next pump.
class HouseAdNetwork::Banner final : public BannerView,
                                     public std::enable_shared_from_this<Banner> {
 public:
  Banner(HouseAdNetwork& network, std::string unitId, AdSize size, AdPosition position)
      : network_(network), unitId(std::move(unitId)), size(size), position(position) {}
  void loadAd(const AdRequest&) override {
    if (!destroyed) network_.loadBanner(*this);
  }
  void show() override {
    if (!destroyed) visible = true;
  }
  void hide() override { visible = false; }
  // Only marks the banner. Its scene object and its slot are removed by syncScreens, which can do
  // so without disturbing a loop that is walking the slots.
  void destroy() override {
    destroyed = true;
    visible = false;
  }

  HouseAdNetwork& network_;
  std::string unitId;
  AdSize size;
  AdPosition position;
  bool loaded = false;
  bool visible = false;
  bool destroyed = false;
  int creative = 0;
};

// ---------------------------------------------------------------------------
// Network
// ---------------------------------------------------------------------------
HouseAdNetwork::HouseAdNetwork(HouseAdConfig config, SettingsStore& ownStore)
    : config_(config), store_(&ownStore), rng_(config.seed) {
  // NaN is replaced first because clamp would hand it back unchanged: both of its comparisons are
  // false.
  config_.fillRate = std::clamp(std::isnan(config_.fillRate) ? 0.0f : config_.fillRate, 0.0f, 1.0f);
  // With the constant as first argument, std::max also turns NaN into 0, since the comparison
  // fails and the first argument wins.
  config_.minLoadSeconds = std::max(0.0f, config_.minLoadSeconds);
  // Keeps the latency range from running backwards: a minimum of 2 with a maximum of 1 becomes 2
  // to 2. This needs the minimum to be cleaned up already.
  config_.maxLoadSeconds = std::max(config_.minLoadSeconds, config_.maxLoadSeconds);
  config_.initSeconds = std::max(0.0f, config_.initSeconds);
  config_.rewardedSeconds = std::max(0.0f, config_.rewardedSeconds);
}

HouseAdNetwork::~HouseAdNetwork() {
  // The view belongs to a scene and can outlive the network. With its pointer cleared, its buttons
  // and its OnDestroy do nothing.
  if (view_) view_->network_ = nullptr;
}

ConsentStatus HouseAdNetwork::consentStatus() const {
  if (!config_.consentRequired) return ConsentStatus::NotRequired;
  // Tests that a choice exists, not what it was, so choosing non-personalised ads counts as
  // obtained too. A stored choice needs no info update first.
  if (store_->hasKey(kConsentKey)) return ConsentStatus::Obtained;
  return consentInfoUpdated_ ? ConsentStatus::Required : ConsentStatus::Unknown;
}

void HouseAdNetwork::requestConsentInfoUpdate(ConsentCallback done) {
  post([this, done = std::move(done)] {
    // Set inside the posted call and before the callback, so a caller that asks for the status
    // from its callback no longer gets Unknown. It is set even when no callback was given.
    consentInfoUpdated_ = true;
    if (done) done(std::nullopt);
  });
}

void HouseAdNetwork::setConsentChoice(bool personalisedAds) {
  store_->setInt(kConsentKey, personalisedAds ? kConsentPersonalised : kConsentNonPersonalised);
}

bool HouseAdNetwork::personalisedAds() const {
  return store_->getInt(kConsentKey) == kConsentPersonalised;
}

void HouseAdNetwork::initialize(InitCallback done) {
  // Delays count from now_, the clock reading of the last pump, not from the instant of the call.
  queue_.post(now_ + toMicros(config_.initSeconds), [done = std::move(done)] {
    if (done) done(InitializationStatus{{{"house", true}}});
  });
}

HouseAdNetwork::LoadDraw HouseAdNetwork::drawLoad(const std::string& adUnitId) {
  ++loadsRequested_;
  // Three draws per load whatever the outcome, so one load's result never
  // shifts the draws of the next.
  const float fillDraw = rng_.range(0.0f, 1.0f);
  const float latency = rng_.range(config_.minLoadSeconds, config_.maxLoadSeconds);
  const int creative = rng_.range(0, static_cast<int>(kCreatives.size()));
  // The two ends are decided without the draw, so a rate of 1 always fills and a rate of 0 never
  // does, even if the draw lands exactly on the limit. In between, a rate of 0.7 fills on a draw
  // of 0.69 and not on 0.70. An empty id never fills but has used up its draws like any other.
  const bool filled =
      !adUnitId.empty() &&
      (config_.fillRate >= 1.0f || (config_.fillRate > 0.0f && fillDraw < config_.fillRate));
  if (filled) ++loadsFilled_;
  return LoadDraw{filled, now_ + toMicros(latency), creative};
}

// The result is fixed when the load is requested and only told when due. The ad object is not made
// until then and goes straight to the callback, which has to keep the pointer or the ad is gone.
template <class Ad, class Impl>
void HouseAdNetwork::loadFullScreen(const std::string& adUnitId, LoadCallback<Ad> done) {
  const LoadDraw d = drawLoad(adUnitId);
  queue_.post(d.due, [this, d, adUnitId, done = std::move(done)] {
    if (!done) return;
    // Checked before the fill, because an empty id is also unfilled and would otherwise be
    // reported as "No fill."
    if (adUnitId.empty()) {
      done(nullptr, AdError{kInvalidRequestCode, "Invalid ad unit id."});
      return;
    }
    if (!d.filled) {
      done(nullptr, AdError{kNoFillCode, "No fill."});
      return;
    }
    done(std::make_shared<Impl>(*this, adUnitId, d.creative), std::nullopt);
  });
}

void HouseAdNetwork::loadInterstitial(const std::string& adUnitId, const AdRequest&,
                                      LoadCallback<InterstitialAd> done) {
  loadFullScreen<InterstitialAd, Interstitial>(adUnitId, std::move(done));
}

void HouseAdNetwork::loadRewarded(const std::string& adUnitId, const AdRequest&,
                                  LoadCallback<RewardedAd> done) {
  loadFullScreen<RewardedAd, Rewarded>(adUnitId, std::move(done));
}

void HouseAdNetwork::loadRewardedInterstitial(const std::string& adUnitId, const AdRequest&,
                                              LoadCallback<RewardedInterstitialAd> done) {
  loadFullScreen<RewardedInterstitialAd, RewardedInterstitial>(adUnitId, std::move(done));
}

std::shared_ptr<BannerView> HouseAdNetwork::createBanner(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) {
  auto b = std::make_shared<Banner>(*this, adUnitId, resolve(size), position);
  // The slot holds the banner weakly, so letting go of the returned pointer is enough to remove
  // it. No scene object exists yet, and -1 means no creative has been painted, as real ones count
  // from 0.
  banners_.push_back(BannerSlot{b, nullptr, -1});
  return b;
}

void HouseAdNetwork::loadBanner(Banner& banner) {
  const LoadDraw d = drawLoad(banner.unitId);
  // Weak, so that a pending load does not keep a banner alive after its holder has let it go; such
  // a load ends without any event.
  std::weak_ptr<Banner> weak = banner.weak_from_this();
  queue_.post(d.due, [d, weak] {
    auto b = weak.lock();
    if (!b || b->destroyed) return;
    if (!d.filled) {
      // A banner that had loaded keeps its last ad on screen.
      const AdError error = b->unitId.empty() ? AdError{kInvalidRequestCode, "Invalid ad unit id."}
                                              : AdError{kNoFillCode, "No fill."};
      if (auto handler = b->onBannerAdLoadFailed) handler(error);
      return;
    }
    b->loaded = true;
    b->visible = true;  // a banner shows itself when it has loaded
    b->creative = d.creative;
    // The handler is copied before the call, so it may replace or clear the banner's own handler
    // while it runs.
    if (auto handler = b->onBannerAdLoaded) handler();
    // The loaded handler may have destroyed the banner. The lock keeps the object valid, but a
    // destroyed banner must not report an impression.
    if (b->destroyed) return;
    if (auto handler = b->onAdImpressionRecorded) handler();
  });
}

// Destroyed banners are skipped here because their slots stay in the list until the next pump. The
// element is null for a banner that has not been drawn yet.
std::vector<HouseAdNetwork::BannerState> HouseAdNetwork::banners() const {
  std::vector<BannerState> out;
  for (const auto& slot : banners_) {
    auto b = slot.banner.lock();
    if (!b || b->destroyed) continue;
    out.push_back(
        BannerState{b->unitId, b->size, b->position, b->loaded, b->visible, slot.element});
  }
  return out;
}

// ---------------------------------------------------------------------------
// Full-screen presentation
// ---------------------------------------------------------------------------
void HouseAdNetwork::present(std::shared_ptr<FullScreenAd> ad, AdCore& core, bool rewarded,
                             RewardCallback reward) {
  if (core.destroyed) return;
  std::weak_ptr<FullScreenAd> weak = ad;
  // An ad's own state is tested first: calling show() again on the ad now on screen gives code 4,
  // not 5.
  if (core.shown || presenting_) {
    const AdError error = core.shown
                              ? AdError{kAlreadyShownCode, "The ad has already been shown."}
                              : AdError{kAnotherAdShowingCode, "Another ad is already on screen."};
    // The raw pointer leads into the ad object itself, so the posted calls may read it only after
    // the weak pointer has been locked.
    AdCore* c = &core;
    post([weak, c, error] {
      auto a = weak.lock();
      if (!a || c->destroyed) return;
      if (auto handler = a->onAdFullScreenContentFailed) handler(error);
    });
    return;
  }
  core.shown = true;
  // The network now shares ownership, so the ad survives on screen even if its holder drops it.
  // The time at which the reward can be claimed is fixed here, from the clock of the last pump.
  presenting_ = Presenting{std::move(ad), &core, rewarded, std::move(reward),
                           now_ + toMicros(config_.rewardedSeconds)};
  // Nothing is drawn here; syncScreens fills in the screen on its next run, which is in the same
  // pump if show() was called from a delivered callback.
  screenDirty_ = true;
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

// Closing never pays out, not even when the reward could already be claimed.
void HouseAdNetwork::closeAd() {
  if (presenting_) finish(false);
}

// A claim before the ad has run its time is ignored and the ad stays up.
void HouseAdNetwork::claimReward() {
  if (rewardClaimable()) finish(true);
}

// Needs an ad on screen; both callers check that. The presentation is moved out and cleared before
// anything else, so the network is free for the next ad by the time the events go out.
void HouseAdNetwork::finish(bool withReward) {
  Presenting p = std::move(*presenting_);
  presenting_.reset();
  if (screen_) screen_->setActive(false);
  std::weak_ptr<FullScreenAd> weak = p.ad;
  AdCore* c = p.core;
  // Posted ahead of the closed event. Both calls need the ad to be alive, so a holder that dropped
  // it while it was on screen gets neither the reward nor the close.
  if (withReward && p.reward) {
    post([weak, c, reward = std::move(p.reward)] {
      auto a = weak.lock();
      if (!a || c->destroyed) return;
      reward(Reward{"coins", 1});
    });
  }
  post([weak, c] {
    auto a = weak.lock();
    if (!a || c->destroyed) return;
    if (auto handler = a->onAdFullScreenContentClosed) handler();
  });
  // `p.ad` goes here: from now on the ad lives as long as its holder keeps it.
}

// The address comparison makes this harmless for an ad that is not the one on screen. The pending
// reward callback is discarded with the presentation.
void HouseAdNetwork::dismissSilently(const FullScreenAd* ad) {
  if (!presenting_ || presenting_->ad.get() != ad) return;
  // Destroyed while on screen: the screen goes, and the ad sends no more events.
  presenting_.reset();
  if (screen_) screen_->setActive(false);
}

// ---------------------------------------------------------------------------
// Pump and screens
// ---------------------------------------------------------------------------
void HouseAdNetwork::pump(Engine& engine) {
  if (engine_ != &engine) {
    // Another engine: whatever screens we built belonged to the last one.
    if (view_) view_->network_ = nullptr;
    // Called by hand because the old view, now cut off, will not report its own end. The old
    // objects are forgotten, not destroyed: they belong to the other engine's scene.
    viewDestroyed();
    engine_ = &engine;
  }
  // The clock moves first so that callbacks and everything they schedule use the present time; the
  // screens come last so that what the callbacks changed shows in this same pump.
  now_ = engine.time().realNowMicros();
  queue_.deliver(now_);
  syncScreens();
}

// Drops all pointers into the scene together, because everything they point to hangs below the
// root that is going away. Banner and ad state is kept, so the next syncScreens can build the
// screens afresh.
void HouseAdNetwork::viewDestroyed() {
  view_ = nullptr;
  root_ = screen_ = closeBtn_ = claimBtn_ = nullptr;
  title_ = line_ = timer_ = nullptr;
  for (auto& slot : banners_) {
    slot.element = nullptr;
    slot.creativeShown = -1;
  }
  // An ad still being presented has to be painted again on the new screen.
  screenDirty_ = presenting_.has_value();
}

void HouseAdNetwork::buildView() {
  Scene& s = engine_->persistentScene();
  root_ = &createRect(s, "HouseAds", nullptr, {0, 0}, {0, 0}, {kReferenceWidth, kReferenceHeight});
  view_ = &root_->addComponent<HouseAdView>(this);
}

// Needs root_, as parent and as the target of both buttons. The screen is built hidden and without
// content; syncScreens paints it before showing it.
void HouseAdNetwork::buildScreen() {
  Scene& s = engine_->persistentScene();
  screen_ =
      &createRect(s, "HouseAd", root_, {0, 0}, {0, 0}, {kReferenceWidth, kReferenceHeight}, false);
  screen_->addComponent<Image>();
  setLayer(*screen_, Layer::Overlay, true);
  title_ = &uiText(s, "HouseAdTitle", screen_, {0.5f, 0.0f}, {0, 180}, {1000, 80}, 48.0f);
  line_ = &uiText(s, "HouseAdLine", screen_, {0.5f, 0.0f}, {0, 280}, {1000, 60}, 28.0f);
  timer_ = &uiText(s, "HouseAdTimer", screen_, {0.5f, 0.0f}, {0, 380}, {600, 50}, 26.0f);
  // The click goes to the root because that object carries the view component that publishes
  // "close" and "claim".
  closeBtn_ = &uiButton(s, "HouseAdCloseBtn", screen_, {1, 0}, {-24, 24}, {140, 56}, "Close",
                        *root_, "close", true);
  claimBtn_ = &uiButton(s, "HouseAdClaimBtn", screen_, {0.5f, 1}, {0, -80}, {320, 80},
                        "Claim reward", *root_, "claim", false);
}

void HouseAdNetwork::syncScreens() {
  // Banners first: drop the ones their holder destroyed or let go.
  for (std::size_t i = 0; i < banners_.size();) {
    BannerSlot& slot = banners_[i];
    auto b = slot.banner.lock();
    if (!b || b->destroyed) {
      if (slot.element) engine_->destroy(*slot.element);
      // The next slot moves into position i, so the index must not advance. The slot reference is
      // invalid from here on.
      banners_.erase(banners_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    syncBanner(slot, *b);
    ++i;
  }

  if (!presenting_) {
    if (screen_ && screen_->activeSelf()) screen_->setActive(false);
    return;
  }
  if (!root_) buildView();
  if (!screen_) buildScreen();
  if (screenDirty_) {
    screenDirty_ = false;
    // No countdown value is negative, so -1 forces the timer text to be written below for a
    // rewarded ad.
    secondsShown_ = -1;
    // The remainder keeps the index inside the table for any stored number: with five creatives, 5
    // would wrap to 0.
    const Creative& cr =
        kCreatives[static_cast<std::size_t>(presenting_->core->creative) % kCreatives.size()];
    screen_->getComponent<Image>()->colour = cr.colour;
    std::string title(cr.title);
    if (isTestUnit(presenting_->core->unitId)) title = "Test ad - " + title;
    title_->setText(title);
    line_->setText(cr.line);
    timer_->setText(presenting_->rewarded ? "" : "Ad");
    screen_->setActive(true);
  }
  if (presenting_->rewarded) {
    const bool claimable = now_ >= presenting_->rewardAt;
    // Rounded up so that the countdown reaches 0 only when the reward can be claimed: 2.1 seconds
    // left shows 3, and 0.2 shows 1.
    const int left =
        claimable ? 0
                  : static_cast<int>(std::ceil(static_cast<double>(presenting_->rewardAt - now_) /
                                               static_cast<double>(kMicrosPerSecond)));
    // The text is set only when the whole second changes, not on every pump.
    if (left != secondsShown_) {
      secondsShown_ = left;
      timer_->setText(claimable ? "Reward earned" : "Reward in " + std::to_string(left) + " s");
    }
    // The close button gives way to the claim button once the ad has run to its end.
    closeBtn_->setActive(!claimable);
    claimBtn_->setActive(claimable);
  } else {
    closeBtn_->setActive(true);
    claimBtn_->setActive(false);
  }
}

// The scene object is made the first time the banner is to be seen, and afterwards only switched
// on and off. Size and position are read just once, when it is built.
void HouseAdNetwork::syncBanner(BannerSlot& slot, Banner& b) {
  const bool wanted = b.loaded && b.visible;
  if (!slot.element) {
    if (!wanted) return;
    if (!root_) buildView();
    Scene& s = engine_->persistentScene();
    // The running number keeps names apart when several banners are built or one is rebuilt.
    const std::string name = "HouseBanner_" + std::to_string(bannersBuilt_++);
    const glm::vec2 size{static_cast<float>(b.size.width), static_cast<float>(b.size.height)};
    slot.element = &createRect(s, name, root_, anchorOf(b.position), {0, 0}, size);
    slot.element->addComponent<Image>();
    setLayer(*slot.element, Layer::Overlay).keepsEdgeClear = true;
    Text& t = uiText(s, name + "Text", slot.element, {0.5f, 0.5f}, {0, 0}, size, 20.0f);
    t.text.clear();
  }
  // A new element always passes here, since its slot still holds -1; later this repaints only when
  // a reload brought a different creative.
  if (slot.creativeShown != b.creative) {
    slot.creativeShown = b.creative;
    const Creative& cr = kCreatives[static_cast<std::size_t>(b.creative) % kCreatives.size()];
    slot.element->getComponent<Image>()->colour = cr.colour;
    // The first child is the text object created together with the banner.
    if (GameObject* label = slot.element->child(0)) {
      std::string text(cr.title);
      if (isTestUnit(b.unitId)) text = "Test ad - " + text;
      label->getComponent<Text>()->setText(text);
    }
  }
  if (slot.element->activeSelf() != wanted) slot.element->setActive(wanted);
}

// ---------------------------------------------------------------------------
// View
// ---------------------------------------------------------------------------
MINIMART_METHODS(HouseAdView, {"close", &HouseAdView::close}, {"claim", &HouseAdView::claim})

void HouseAdView::close() {
  // The pointer is null once the network is gone or has moved to another engine, and a click then
  // does nothing.
  if (network_) network_->closeAd();
}

void HouseAdView::claim() {
  if (network_) network_->claimReward();
}

void HouseAdView::OnDestroy() {
  // Lets the network forget its pointers before the objects go; if there is still something to
  // show, the next pump builds a new view.
  if (network_) network_->viewDestroyed();
  network_ = nullptr;
}

}  // namespace platform
