/*
 * Keeps one slot per configured ad unit in parallel vectors, and fills, shows and empties those
 * slots for four ad formats. Start sizes the vectors and picks the unit identifiers, then either
 * stops on a device short of memory or begins the consent step, which leads to InitializeMobileAds
 * and on to the preloading coroutine. Full-screen ads request their successor when they close or
 * fail to open, whereas banners follow flags for loaded, showing, hidden for app-open and held for
 * consent. Library callbacks can arrive after the manager has gone, so what must outlast it sits
 * in the engine's run state.
 */
#include "ads/AdmobManager.h"

#include <climits>
#include <string>

#include "ads/ConsentController.h"
#include "platform/Device.h"
#include "platform/Engine.h"

namespace ads {

using platform::AdSize;

namespace {
/// What one run of the game knows of the ad library's start-up.
struct AdLibraryRun {
  std::optional<bool> initialized;
  std::int64_t rewardsEarned = 0;
};

/// What the ad library calls when the player has earned a reward: counts it
/// for the run and hands it to the game. It holds nothing of the manager, so a
/// reward earned after the manager's scene has gone still reaches the game.
auto onEarned(platform::Engine& engine, AdAction reward) {
  // The engine is captured by reference and so has to outlive the ad. The reward is moved into the
  // closure because the ad may finish long after the show call has returned.
  return [&engine, reward = std::move(reward)](const platform::Reward&) {
    // Counted before the game's callback and even when that callback is empty, so the total also
    // covers rewards that no caller was waiting for.
    ++engine.runState<AdLibraryRun>().rewardsEarned;
    if (reward) reward();
  };
}
}  // namespace

std::int64_t AdmobManager::rewardsEarned(platform::Engine& engine) {
  return engine.runState<AdLibraryRun>().rewardsEarned;
}

// Returns a reference into the engine's run state and not a copy, which lets InitializeMobileAds
// capture it and write the outcome later. It is good for as long as the engine keeps that state.
std::optional<bool>& AdmobManager::_isInitialized(platform::Engine& engine) {
  return engine.runState<AdLibraryRun>().initialized;
}

MINIMART_METHODS(AdmobManager, {"Start_Banner", &AdmobManager::Start_Banner},
                 {"Start_Interstitial", &AdmobManager::Start_Interstitial},
                 {"Start_Rewarded", &AdmobManager::Start_Rewarded},
                 {"Start_RewardedInterstitial", &AdmobManager::Start_RewardedInterstitial},
                 {"Start_UserConsent", &AdmobManager::Start_UserConsent},
                 {"InitializeMobileAdsConsent", &AdmobManager::InitializeMobileAdsConsent},
                 {"InitializeMobileAds", &AdmobManager::InitializeMobileAds},
                 {"HideBannersForOpenApp", &AdmobManager::HideBannersForOpenApp},
                 {"ShowBannersForOpenApp", &AdmobManager::ShowBannersForOpenApp})

namespace {

// Negative indexes are turned away before the cast to an unsigned type. With size 3, indexes 0 to
// 2 pass and 3 fails. Size 0 admits nothing, which is how load and show calls made before Start
// has sized the vectors end without touching a slot.
bool inRange(int index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

// For "  ab " first is 2 and last is 3, so the length is 3 - 2 + 1 = 2. Text of whitespace alone
// must leave at the npos test, since substr throws when its start lies past the end.
std::string trimmed(const std::string& s) {
  const char* ws = " \t\n\r\f\v";
  const auto first = s.find_first_not_of(ws);
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(ws);
  return s.substr(first, last - first + 1);
}

}  // namespace

// Writes the member as well as returning it, so it cannot be const, and LoadAndShow_BannerAd takes
// the unit by non-const reference.
AdSize _bannerAd::_AdSize() {
  switch (adSize) {
    case BannerAdSize::Banner:
      _adsize = AdSize::banner();
      break;
    case BannerAdSize::MediumRectangle:
      _adsize = AdSize::mediumRectangle();
      break;
    case BannerAdSize::IABBanner:
      _adsize = AdSize::iabBanner();
      break;
    case BannerAdSize::Leaderboard:
      _adsize = AdSize::leaderboard();
      break;
    case BannerAdSize::adaptiveSize:
      _adsize = AdSize::anchoredAdaptive(AdSize::kFullWidth);
      break;
  }
  return _adsize;
}

// Null where the engine's services have no ad network, so each caller tests the result before
// using it. It is fetched anew at each use and not kept.
platform::AdSdk* AdmobManager::sdk() const {
  return engine().services().ads;
}

// Only the configured text is trimmed; the test identifier passes through as written. With
// testMode off, " id1 " becomes "id1"; with it on, the configured text is not looked at.
std::string AdmobManager::unitId(const std::string& android, bool testMode,
                                 const std::string& testId) {
  return testMode ? testId : trimmed(android);
}

void AdmobManager::PrintStatus(std::string_view /*_string*/, bool /*errorLog*/) {}

// life_ is the only owning pointer, as alive() hands out weak ones. Dropping it makes those
// expire, and a pending callback that tests its weak pointer then returns before it touches a
// member.
void AdmobManager::OnDestroy() {
  life_.reset();
}

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------
void AdmobManager::Start() {
  // The options are handed over before this method reaches Start_UserConsent, from where
  // initialisation can begin.
  if (platform::AdSdk* ads = sdk()) {
    platform::GlobalOptions options;
    options.iosAppPauseOnBackground = true;
    // The ad events write the manager's plain vectors without a lock, so they rely on being raised
    // on the main thread.
    options.raiseAdEventsOnMainThread = true;
    ads->setGlobalOptions(options);
  }
  // The tables are built before the memory test, so a device that fails it still has slots, all
  // null. _TestMode is read here to choose the identifiers; changing it afterwards does not alter
  // them.
  Start_Banner();
  Start_Interstitial();
  Start_Rewarded();
  Start_RewardedInterstitial();

  // GB to MB, in place; held below the int range so the product cannot wrap.
  minRamSize_GB = minRamSize_GB > INT_MAX / 1024 ? INT_MAX : minRamSize_GB * 1024;
  deviceRam = static_cast<float>(device().systemMemoryMB());
  // Both sides are in MB by now. A setting of 2 has become 2048, so a device reporting 1800 is low
  // on memory, while one reporting exactly 2048 is not.
  if (StopShowingAdsOnLowEndDevices && deviceRam < static_cast<float>(minRamSize_GB)) {
    // The methods that load, show, hide and destroy ads test this first and return. Leaving Start
    // here also skips the consent step and the initialisation that follows it.
    lowRam = true;
    PrintStatus("LowRAM");
    return;
  }
  Start_UserConsent();
}

// The six vectors share the index of _BannerAdUnit and must keep equal lengths: Show_BannerAd
// checks an index against _bannerViews alone and then uses it on the flags. assign overwrites what
// was there, so a second call would forget loaded banners and their flags.
void AdmobManager::Start_Banner() {
  const std::size_t n = _BannerAdUnit.size();
  _BannerAdId.assign(n, {});
  for (std::size_t i = 0; i < n; ++i)
    _BannerAdId[i] = unitId(_BannerAdUnit[i].ANDROID, _TestMode, testAdUnitIds.banner);
  _bannerViews.assign(n, nullptr);
  _bannerLoaded.assign(n, false);
  _bannerShowing.assign(n, false);
  _bannerShowingForAppOpen.assign(n, false);
  bannerHeldForConsent_.assign(n, false);
}

// Identifier and ad slot share the unit's index. A null slot means that no ad is held, which
// ShowInterstitialAd treats as not ready.
void AdmobManager::Start_Interstitial() {
  const std::size_t n = _InterstitialAdUnit.size();
  InterstitialAdId.assign(n, {});
  for (std::size_t i = 0; i < n; ++i)
    InterstitialAdId[i] =
        unitId(_InterstitialAdUnit[i].ANDROID, _TestMode, testAdUnitIds.interstitial);
  _interstitialAd.assign(n, nullptr);
}

void AdmobManager::Start_Rewarded() {
  const std::size_t n = _RewardedAdUnit.size();
  RewardedAdId.assign(n, {});
  for (std::size_t i = 0; i < n; ++i)
    RewardedAdId[i] = unitId(_RewardedAdUnit[i].ANDROID, _TestMode, testAdUnitIds.rewarded);
  _rewardedAd.assign(n, nullptr);
}

void AdmobManager::Start_RewardedInterstitial() {
  const std::size_t n = _RewardedInterstitalAdUnit.size();
  RewardedInterstitialAdId.assign(n, {});
  for (std::size_t i = 0; i < n; ++i)
    RewardedInterstitialAdId[i] = unitId(_RewardedInterstitalAdUnit[i].ANDROID, _TestMode,
                                         testAdUnitIds.rewardedInterstitial);
  _rewardedIntertitialAd.assign(n, nullptr);
}

// When requests are already permitted, initialisation starts without waiting for the consent step.
// That step still runs, and its completion calls InitializeMobileAds again; the second call does
// nothing unless the first attempt has failed or never got started.
void AdmobManager::Start_UserConsent() {
  platform::AdSdk* ads = sdk();
  if (ads && ads->canRequestAds()) InitializeMobileAds();
  InitializeMobileAdsConsent();
}

void AdmobManager::InitializeMobileAdsConsent() {
  PrintStatus("Ads: gathering consent.");
  std::weak_ptr<bool> alive = this->alive();
  auto done = [this, alive](const std::optional<std::string>& error) {
    if (alive.expired()) return;
    // Set before the held banners are loaded. Otherwise bannersMayShow could still answer false,
    // and LoadAndShow_BannerAd would put them back among the held ones.
    consentStepEnded_ = true;
    loadBannersHeldForConsent();
    if (error)
      PrintStatus("Failed to gather consent with error: " + *error, true);
    else
      PrintStatus("Ads: consent updated: " + std::string(sdk() && sdk()->canRequestAds()
                                                             ? "ads may be requested"
                                                             : "no consent"));
    // Reached after an error as well. If initialisation is under way or finished, the call returns
    // at once.
    InitializeMobileAds();
  };
  if (_consentController)
    _consentController->gatherConsent(std::move(done));
  else
    done(kNoConsentError);  // no consent step in this scene: go on as if it had ended
}

const std::optional<std::string> AdmobManager::kNoConsentError{};

void AdmobManager::InitializeMobileAds() {
  std::optional<bool>& initialized = _isInitialized(engine());
  // Both false and true stop here, so neither the consent step's completion nor another manager of
  // the same run starts the library a second time.
  if (initialized.has_value()) return;
  platform::AdSdk* ads = sdk();
  if (!ads) return;  // no ad network: stays uninitialised, every load does nothing
  // Set ahead of ads->initialize, so that a callback fired during that call has the last word on
  // the flag.
  initialized = false;
  // The configuration goes in before ads->initialize, so it is in place for the preloading that
  // follows a successful start.
  if (!_TestMode && ads->canRequestAds()) {
    platform::RequestConfiguration configuration;
    configuration.tagForChildDirectedTreatment = false;
    configuration.tagForUnderAgeOfConsent = false;
    ads->setRequestConfiguration(configuration);
  }
  std::weak_ptr<bool> alive = this->alive();
  // The run's flag, not the manager: the callback may come after the manager is gone.
  ads->initialize(
      [this, alive, &initialized](std::optional<platform::InitializationStatus> status) {
        if (!status) {
          // Failed: a later call (the consent step's completion) tries again.
          initialized.reset();
          PrintStatus("Ads: initialisation failed.", true);
          return;
        }
        // Written before the lifetime test because the outcome belongs to the run: a manager in a
        // later scene has to see that the library is up even if this one has gone.
        initialized = true;
        if (alive.expired()) return;
        PrintStatus("Ads: initialised.");
        startRoutine(InitiliazeAdUnits());
      });
}

// Each co_await hands control back to the engine, so the requests are spread out. With two
// interstitial units, one rewarded and one rewarded interstitial, they go out about 0, 2, 4 and 6
// seconds after the first. The wait also follows the last unit of a format, which keeps the gap
// between formats. Banners are left out, as they load on demand.
platform::Routine AdmobManager::InitiliazeAdUnits() {
  // One unit at a time, two seconds of game time apart: preloading pauses
  // while the game speed is 0.
  for (int i = 0; inRange(i, _InterstitialAdUnit.size()); ++i) {
    RequestAndLoadInterstitialAd(i);
    co_await platform::WaitForSeconds{2.0f};
  }
  for (int i = 0; inRange(i, _RewardedAdUnit.size()); ++i) {
    RequestAndLoadRewardedAd(i);
    co_await platform::WaitForSeconds{2.0f};
  }
  for (int i = 0; inRange(i, _RewardedInterstitalAdUnit.size()); ++i) {
    RequestAndLoadRewarded_InterstitalAd(i);
    co_await platform::WaitForSeconds{2.0f};
  }
  co_await platform::NextFrame{};
}

// ---------------------------------------------------------------------------
// Banners
// ---------------------------------------------------------------------------
void AdmobManager::LoadAndShow_BannerAd(int index) {
  // _bannerShowing is not set here. The caller sets it first, as Show_BannerAd and the facade's
  // ShowBanner_Admob do, because onBannerAdLoaded hides a banner whose flag is false.
  if (lowRam) return PrintStatus("LowRAM");
  if (_BannerAdUnit.empty() || !inRange(index, _bannerViews.size()) ||
      !inRange(index, _BannerAdUnit.size())) {
    return PrintStatus("_BannerAdUnit " + std::to_string(index) + " is Null", true);
  }
  PrintStatus("_Banner LoadAndShow called ");
  const auto i = static_cast<std::size_t>(index);
  // A unit holds one banner at a time. An existing one is left alone, and Destroy_BannerAd has to
  // empty the slot before another can be created.
  if (_bannerViews[i]) return;
  platform::AdSdk* ads = sdk();
  if (!ads) return;
  // The request is kept and not refused: the mark is picked up by loadBannersHeldForConsent when
  // the consent step ends. Asking again meanwhile sets the same mark, so the unit still loads
  // once.
  if (!bannersMayShow()) {
    bannerHeldForConsent_[i] = true;
    return;
  }
  _bannerAd& unit = _BannerAdUnit[i];
  std::shared_ptr<platform::BannerView> banner =
      ads->createBanner(_BannerAdId[i], unit._AdSize(), unit._AdPosition);
  // Stored before the events are attached and loadAd is called, since current compares the slot
  // with self and would reject an event raised while loading.
  _bannerViews[i] = banner;
  std::weak_ptr<bool> alive = this->alive();
  // Used for comparison only. A shared pointer captured in the banner's own events would make the
  // banner keep itself alive.
  platform::BannerView* self = banner.get();
  // Each event checks that it comes from the unit's current banner, so a
  // late event of a destroyed banner cannot touch its successor.
  auto current = [this, alive, i, self] {
    return !alive.expired() && _bannerViews[i].get() == self;
  };
  banner->onBannerAdLoaded = [this, current, index, i] {
    if (!current()) return;
    _bannerLoaded[i] = true;
    // The caller may have hidden this banner while it was still loading; keep it hidden.
    if (!_bannerShowing[i]) Hide_BannerAd(index);
  };
  banner->onBannerAdLoadFailed = [this, current, i](const platform::AdError&) {
    if (!current()) return;
    _bannerLoaded[i] = false;
  };
  banner->onAdPaid = [](const platform::AdValue&) {};
  banner->onAdImpressionRecorded = [] {};
  banner->onAdClicked = [] {};
  banner->onAdFullScreenContentOpened = [] {};
  banner->onAdFullScreenContentClosed = [] {};
  // Comes last, so that the events are attached before a load can raise one.
  banner->loadAd(platform::AdRequest{});
}

bool AdmobManager::bannersMayShow() const {
  // The ended step is tested first, so the network's status counts only until then. While the step
  // is open, NotRequired and Obtained let banners through and any other status makes them wait.
  if (consentStepEnded_) return true;
  const platform::AdSdk* ads = sdk();
  if (!ads) return true;
  const platform::ConsentStatus status = ads->consentStatus();
  return status == platform::ConsentStatus::NotRequired ||
         status == platform::ConsentStatus::Obtained;
}

void AdmobManager::loadBannersHeldForConsent() {
  // With marks true, false, true, units 0 and 2 are loaded and unit 1 is passed over. Each mark is
  // cleared before its load, so a mark set again inside LoadAndShow_BannerAd would not be lost.
  for (std::size_t i = 0; i < bannerHeldForConsent_.size(); ++i) {
    if (!bannerHeldForConsent_[i]) continue;
    bannerHeldForConsent_[i] = false;
    // Loads it whether or not it is still wanted: one hidden meanwhile stays
    // hidden as it loads, the same as one hidden while it loads.
    LoadAndShow_BannerAd(static_cast<int>(i));
  }
}

void AdmobManager::Show_BannerAd(int index) {
  if (lowRam) return PrintStatus("LowRAM");
  if (_BannerAdUnit.empty() || !inRange(index, _bannerViews.size())) return;
  const auto i = static_cast<std::size_t>(index);
  if (!_bannerViews[i] || !_bannerLoaded[i]) {
    // Records the wish to show before the load call, so that a load finishing inside that call
    // finds the flag set and does not hide the banner.
    _bannerShowing[i] = true;
    LoadAndShow_BannerAd(index);
    return;
  }
  _bannerViews[i]->show();
  _bannerShowing[i] = true;
}

void AdmobManager::Hide_BannerAd(int index) {
  if (lowRam) return PrintStatus("LowRAM");
  if (_BannerAdUnit.empty() || !inRange(index, _bannerViews.size())) return;
  const auto i = static_cast<std::size_t>(index);
  if (_bannerViews[i]) _bannerViews[i]->hide();
  // Cleared even when the slot is empty or the banner is still loading: onBannerAdLoaded reads the
  // flag on arrival. A hold for consent is left in place.
  _bannerShowing[i] = false;
}

void AdmobManager::Destroy_BannerAd(int index) {
  if (lowRam) return PrintStatus("LowRAM");
  if (_BannerAdUnit.empty() || !inRange(index, _bannerViews.size())) return;
  const auto i = static_cast<std::size_t>(index);
  // Moving the pointer out empties the slot before destroy() runs, so an event raised by the
  // destruction fails the current check and changes no flag.
  if (auto banner = std::move(_bannerViews[i])) banner->destroy();
  _bannerViews[i] = nullptr;
  _bannerLoaded[i] = false;
  _bannerShowing[i] = false;
  // A banner still waiting for consent is given up too, and will not load when the step ends.
  bannerHeldForConsent_[i] = false;
}

void AdmobManager::HideBannersForOpenApp() {
  for (std::size_t i = 0; i < _bannerShowing.size(); ++i) {
    if (!_bannerShowing[i]) continue;
    // Hide_BannerAd clears _bannerShowing, so a second vector has to remember which banners to
    // bring back. With units 0 and 2 showing, ShowBannersForOpenApp later restores those two and
    // leaves unit 1 alone. A repeated hide finds nothing showing and keeps the memory intact.
    _bannerShowingForAppOpen[i] = true;
    Hide_BannerAd(static_cast<int>(i));
  }
}

void AdmobManager::ShowBannersForOpenApp() {
  for (std::size_t i = 0; i < _bannerShowingForAppOpen.size(); ++i) {
    if (!_bannerShowingForAppOpen[i]) continue;
    // Cleared as it is used, so a second call without a hide in between shows nothing.
    _bannerShowingForAppOpen[i] = false;
    Show_BannerAd(static_cast<int>(i));
  }
}

// ---------------------------------------------------------------------------
// Interstitials
// ---------------------------------------------------------------------------
void AdmobManager::RequestAndLoadInterstitialAd(int index) {
  if (lowRam) return PrintStatus("LowRAM");
  if (_InterstitialAdUnit.empty()) return PrintStatus("_InterstitialAdUnit is Null", true);
  if (!inRange(index, InterstitialAdId.size()) || !inRange(index, _interstitialAd.size())) return;
  const auto i = static_cast<std::size_t>(index);
  // The old ad goes before the new one is requested, so the unit has nothing to show until the
  // load succeeds. After a failed load the slot stays null, and the next ShowInterstitialAd
  // requests again.
  if (auto held = std::move(_interstitialAd[i])) held->destroy();
  _interstitialAd[i] = nullptr;
  platform::AdSdk* ads = sdk();
  if (!ads) return;
  std::weak_ptr<bool> alive = this->alive();
  ads->loadInterstitial(InterstitialAdId[i], platform::AdRequest{},
                        [this, alive, index, i](std::shared_ptr<platform::InterstitialAd> ad,
                                                std::optional<platform::AdError> error) {
                          if (alive.expired() || error || !ad) return;
                          _interstitialAd[i] = ad;
                          ad->onAdPaid = [](const platform::AdValue&) {};
                          // An ad can be shown once, so closing it starts the load of the next.
                          // The event captures the index and not the ad, as a shared pointer to
                          // the ad inside its own event would form a cycle.
                          ad->onAdFullScreenContentClosed = [this, alive, index] {
                            if (!alive.expired()) RequestAndLoadInterstitialAd(index);
                          };
                          ad->onAdFullScreenContentFailed = [this, alive,
                                                             index](const platform::AdError&) {
                            if (!alive.expired()) RequestAndLoadInterstitialAd(index);
                          };
                        });
}

void AdmobManager::ShowInterstitialAd(int index) {
  if (lowRam) return PrintStatus("LowRAM");
  if (_InterstitialAdUnit.empty()) return PrintStatus("_InterstitialAdUnit is Null", true);
  if (!inRange(index, _interstitialAd.size())) {
    return PrintStatus("Interstitial Ad " + std::to_string(index) + " is Out of bound", true);
  }
  const auto& ad = _interstitialAd[static_cast<std::size_t>(index)];
  if (ad && ad->canShowAd()) {
    ad->show();
    return;
  }
  // This only loads: the ad is not shown when it arrives, and the caller has to ask again. A held
  // ad that cannot be shown is destroyed and replaced by the same call.
  RequestAndLoadInterstitialAd(index);
  PrintStatus("Interstitial ad " + std::to_string(index) + " is not ready yet.");
}

void AdmobManager::DestroyInterstitialAd(int index) {
  if (lowRam) return PrintStatus("LowRAM");
  if (_InterstitialAdUnit.empty() || !inRange(index, _interstitialAd.size())) return;
  // Unlike a load request, this leaves the slot empty and starts no replacement.
  if (auto held = std::move(_interstitialAd[static_cast<std::size_t>(index)])) held->destroy();
  _interstitialAd[static_cast<std::size_t>(index)] = nullptr;
}

// ---------------------------------------------------------------------------
// Rewarded
// ---------------------------------------------------------------------------
void AdmobManager::RequestAndLoadRewardedAd(int index) {
  if (lowRam) return PrintStatus("LowRAM");
  if (_RewardedAdUnit.empty()) return PrintStatus("_RewardedAdUnit is Null", true);
  if (!inRange(index, RewardedAdId.size()) || !inRange(index, _rewardedAd.size())) {
    return PrintStatus("Rewarded Ad " + std::to_string(index) + " is Out of bound", true);
  }
  const auto i = static_cast<std::size_t>(index);
  if (auto held = std::move(_rewardedAd[i])) held->destroy();
  _rewardedAd[i] = nullptr;
  platform::AdSdk* ads = sdk();
  if (!ads) return;
  std::weak_ptr<bool> alive = this->alive();
  ads->loadRewarded(RewardedAdId[i], platform::AdRequest{},
                    [this, alive, index, i](std::shared_ptr<platform::RewardedAd> ad,
                                            std::optional<platform::AdError> error) {
                      if (alive.expired() || error || !ad) return;
                      _rewardedAd[i] = ad;
                      ad->onAdPaid = [](const platform::AdValue&) {};
                      ad->onAdFullScreenContentOpened = [] {};
                      // The reward travels through the separate callback given to show, so
                      // replacing the ad here neither grants nor withdraws one.
                      ad->onAdFullScreenContentClosed = [this, alive, index] {
                        if (!alive.expired()) RequestAndLoadRewardedAd(index);
                      };
                      ad->onAdFullScreenContentFailed = [this, alive,
                                                         index](const platform::AdError&) {
                        if (!alive.expired()) RequestAndLoadRewardedAd(index);
                      };
                    });
}

void AdmobManager::ShowRewardedAd(int index, AdAction _reward, AdAction _failed) {
  if (lowRam) return PrintStatus("LowRAM");
  if (_RewardedAdUnit.empty()) return PrintStatus("_RewardedAdUnit is Null", true);
  if (!inRange(index, _rewardedAd.size())) {
    // An index outside the table reports failure but requests nothing, as there is no unit to load
    // for.
    if (_failed) _failed();
    return;
  }
  const auto& ad = _rewardedAd[static_cast<std::size_t>(index)];
  if (ad && ad->canShowAd()) {
    // onEarned takes its own copy of _reward, so the action is still there after this call has
    // returned.
    ad->show(onEarned(engine(), _reward));
    return;
  }
  // Failure is reported at once, without waiting for the load requested next; that ad serves a
  // later call.
  if (_failed) _failed();
  RequestAndLoadRewardedAd(index);
}

void AdmobManager::DestroyRewardedlAd(int index) {
  if (lowRam) return PrintStatus("LowRAM");
  if (_RewardedAdUnit.empty() || !inRange(index, _rewardedAd.size())) return;
  if (auto held = std::move(_rewardedAd[static_cast<std::size_t>(index)])) held->destroy();
  _rewardedAd[static_cast<std::size_t>(index)] = nullptr;
}

// ---------------------------------------------------------------------------
// Rewarded interstitials
// ---------------------------------------------------------------------------
void AdmobManager::RequestAndLoadRewarded_InterstitalAd(int index) {
  if (lowRam) return PrintStatus("LowRAM");
  if (_RewardedInterstitalAdUnit.empty())
    return PrintStatus("_RewardedInterstitalAdUnit is Null", true);
  if (!inRange(index, RewardedInterstitialAdId.size()) ||
      !inRange(index, _rewardedIntertitialAd.size()))
    return;
  const auto i = static_cast<std::size_t>(index);
  if (auto held = std::move(_rewardedIntertitialAd[i])) held->destroy();
  _rewardedIntertitialAd[i] = nullptr;
  platform::AdSdk* ads = sdk();
  if (!ads) return;
  std::weak_ptr<bool> alive = this->alive();
  ads->loadRewardedInterstitial(
      RewardedInterstitialAdId[i], platform::AdRequest{},
      [this, alive, index, i](std::shared_ptr<platform::RewardedInterstitialAd> ad,
                              std::optional<platform::AdError> error) {
        // Tested on its own before the other outcomes, because they call PrintStatus on the
        // manager.
        if (alive.expired()) return;
        if (error)
          return PrintStatus("RewardedInterstital ad failed to load with error: " + error->message,
                             true);
        if (!ad) return PrintStatus("RewardedInterstital ad failed to load.", true);
        _rewardedIntertitialAd[i] = ad;
        ad->onAdPaid = [](const platform::AdValue&) {};
        ad->onAdFullScreenContentClosed = [this, alive, index] {
          if (alive.expired()) return;
          PrintStatus("Rewarded interstitial ad full screen content closed.");
          RequestAndLoadRewarded_InterstitalAd(index);
        };
        ad->onAdFullScreenContentFailed = [this, alive, index](const platform::AdError& e) {
          if (alive.expired()) return;
          PrintStatus("Rewarded interstitial ad failed to open full screen content with error : " +
                          e.message,
                      true);
          RequestAndLoadRewarded_InterstitalAd(index);
        };
      });
}

void AdmobManager::ShowRewarded_InterstitalAd(int index, AdAction _reward) {
  if (lowRam) return PrintStatus("LowRAM");
  if (_RewardedInterstitalAdUnit.empty())
    return PrintStatus("_RewardedInterstitalAdUnit is Null", true);
  if (!inRange(index, _rewardedIntertitialAd.size())) return;
  const auto& ad = _rewardedIntertitialAd[static_cast<std::size_t>(index)];
  if (ad && ad->canShowAd()) {
    ad->show(onEarned(engine(), _reward));
    return;
  }
  // This overload has no failure action, so a caller learns nothing when the ad is not ready; the
  // three-argument one tells it.
  PrintStatus("RewardedInterstitial ad is not ready yet.");
  RequestAndLoadRewarded_InterstitalAd(index);
}

void AdmobManager::ShowRewarded_InterstitalAd(int index, AdAction _reward, AdAction _failed) {
  if (lowRam) return PrintStatus("LowRAM");
  if (_RewardedInterstitalAdUnit.empty())
    return PrintStatus("_RewardedInterstitalAdUnit is Null", true);
  // An index out of range does not return here but falls through to the failure action. The load
  // request after it then turns the index away itself.
  if (inRange(index, _rewardedIntertitialAd.size())) {
    const auto& ad = _rewardedIntertitialAd[static_cast<std::size_t>(index)];
    if (ad && ad->canShowAd()) {
      ad->show(onEarned(engine(), _reward));
      return;
    }
  }
  PrintStatus("Rewarded_Interstitalad is not ready yet, failed.");
  if (_failed) _failed();
  RequestAndLoadRewarded_InterstitalAd(index);
}

void AdmobManager::DestroyRewarded_InterstitalAd(int index) {
  if (lowRam) return PrintStatus("LowRAM");
  if (_RewardedInterstitalAdUnit.empty() || !inRange(index, _rewardedIntertitialAd.size())) return;
  // The slot is already null when destroy() runs, so a show request made from inside it would find
  // no ad.
  if (auto held = std::move(_rewardedIntertitialAd[static_cast<std::size_t>(index)]))
    held->destroy();
  _rewardedIntertitialAd[static_cast<std::size_t>(index)] = nullptr;
}

}  // namespace ads
