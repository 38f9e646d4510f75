// A scripted advertising SDK for tests: it records every request and lets the
// test decide, between frames, when and how each one ends (a load fills or
// fails, initialisation succeeds or fails, an ad closes or pays its reward).
// Like a real SDK it keeps an ad alive while it delivers one of its events and
// calls a copy of the handler.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/AdSdk.h"
#include "platform/Engine.h"

namespace ads_test {

enum class Format { Interstitial, Rewarded, RewardedInterstitial };

class ScriptedInterstitial final : public platform::InterstitialAd {
 public:
  // Tests can clear `ready` to stand for an ad that may no longer be shown. Once shown or
  // destroyed, an ad never becomes showable again by itself.
  bool canShowAd() const override { return ready && !destroyed && !shown; }
  void destroy() override { destroyed = true; }
  // Does not consult canShowAd(): every call is counted, so a test can notice a show the game
  // should not have made.
  void show() override {
    ++shows;
    shown = true;
  }
  void close() {
    // The handler may replace or clear this very member, for instance when the game lets go of the
    // ad. The copy keeps the running function alive until it returns.
    if (auto h = onAdFullScreenContentClosed) h();
  }
  bool ready = true;
  bool shown = false;
  bool destroyed = false;
  int shows = 0;
};

class ScriptedRewarded final : public platform::RewardedAd {
 public:
  bool canShowAd() const override { return ready && !destroyed && !shown; }
  void destroy() override { destroyed = true; }
  void show(platform::RewardCallback r) override {
    ++shows;
    shown = true;
    // Only stored: nothing is paid until the test calls earnAndClose().
    reward = std::move(r);
  }
  // Pays first and closes afterwards, the order the house network also uses. The callback is not
  // cleared, so a second call would pay again.
  void earnAndClose() {
    if (auto r = reward) r(platform::Reward{"coins", 1});
    if (auto h = onAdFullScreenContentClosed) h();
  }
  // Closes without touching `reward`, which is how a test plays a player leaving early.
  void close() {
    if (auto h = onAdFullScreenContentClosed) h();
  }
  bool ready = true;
  bool shown = false;
  bool destroyed = false;
  int shows = 0;
  platform::RewardCallback reward;
};

class ScriptedRewardedInterstitial final : public platform::RewardedInterstitialAd {
 public:
  bool canShowAd() const override { return ready && !destroyed && !shown; }
  void destroy() override { destroyed = true; }
  void show(platform::RewardCallback r) override {
    ++shows;
    shown = true;
    reward = std::move(r);
  }
  void earnAndClose() {
    if (auto r = reward) r(platform::Reward{"coins", 1});
    if (auto h = onAdFullScreenContentClosed) h();
  }
  bool ready = true;
  bool shown = false;
  bool destroyed = false;
  int shows = 0;
  platform::RewardCallback reward;
};

class ScriptedBanner final : public platform::BannerView {
 public:
  ScriptedBanner(std::string id, platform::AdSize size, platform::AdPosition position)
      : id(std::move(id)), size(size), position(position) {}
  // Only counts the call. The load stays open until the test calls loaded() or failed().
  void loadAd(const platform::AdRequest&) override { ++loads; }
  void show() override {
    ++showCalls;
    visible = true;
  }
  void hide() override {
    ++hideCalls;
    visible = false;
  }
  // Just sets a flag, so the banner can still be examined after the game has destroyed it.
  void destroy() override { destroyed = true; }

  /// The load ends: a loaded banner shows itself, then the game hears of it.
  void loaded() {
    // Set directly and not through show(), so `showCalls` counts only the calls made by the game.
    visible = true;
    if (auto h = onBannerAdLoaded) h();
  }
  void failed() {
    if (auto h = onBannerAdLoadFailed) h(platform::AdError{3, "No fill."});
  }

  std::string id;
  platform::AdSize size;
  platform::AdPosition position;
  int loads = 0;
  int showCalls = 0;
  int hideCalls = 0;
  bool visible = false;
  bool destroyed = false;
};

class ScriptedAdSdk final : public platform::AdSdk {
 public:
  // Only the callback that matches `format` is set; the other two are empty and must not be
  // called.
  struct Load {
    Format format;
    std::string id;
    float gameTime;  ///< when it was asked for
    platform::LoadCallback<platform::InterstitialAd> interstitial;
    platform::LoadCallback<platform::RewardedAd> rewarded;
    platform::LoadCallback<platform::RewardedInterstitialAd> rewardedInterstitial;
    bool ended = false;
  };

  // --- Requests ---------------------------------------------------------------
  void setGlobalOptions(const platform::GlobalOptions& o) override { options = o; }
  platform::ConsentStatus consentStatus() const override { return status; }
  // The callback waits in a list and the status does not change, so a test sets `status` itself
  // before ending the update.
  void requestConsentInfoUpdate(platform::ConsentCallback done) override {
    consentUpdates.push_back(std::move(done));
  }
  void setConsentChoice(bool personalised) override {
    choices.push_back(personalised);
    status = platform::ConsentStatus::Obtained;
  }
  void setRequestConfiguration(const platform::RequestConfiguration& c) override {
    configuration = c;
  }
  void initialize(platform::InitCallback done) override { inits.push_back(std::move(done)); }
  std::shared_ptr<platform::BannerView> createBanner(const std::string& id, platform::AdSize size,
                                                     platform::AdPosition position) override {
    // The SDK keeps a shared reference of its own, so tests can reach a banner even after the game
    // has dropped it.
    banners.push_back(std::make_shared<ScriptedBanner>(id, size, position));
    return banners.back();
  }
  void loadInterstitial(const std::string& id, const platform::AdRequest&,
                        platform::LoadCallback<platform::InterstitialAd> done) override {
    // The position in `loads` is the number that the fill functions and failLoad() take. Entries
    // are never removed, so an index stays valid for the whole test.
    loads.push_back(Load{Format::Interstitial, id, now(), std::move(done), {}, {}, false});
  }
  void loadRewarded(const std::string& id, const platform::AdRequest&,
                    platform::LoadCallback<platform::RewardedAd> done) override {
    loads.push_back(Load{Format::Rewarded, id, now(), {}, std::move(done), {}, false});
  }
  void loadRewardedInterstitial(
      const std::string& id, const platform::AdRequest&,
      platform::LoadCallback<platform::RewardedInterstitialAd> done) override {
    loads.push_back(Load{Format::RewardedInterstitial, id, now(), {}, {}, std::move(done), false});
  }
  // Delivers nothing; it only notes the engine, whose clock now() reads. Events come solely from
  // the scripted endings below.
  void pump(platform::Engine& e) override {
    engine = &e;
    ++pumps;
  }

  // --- Scripted endings ---------------------------------------------------------
  /// Ends consent update `i` (without error unless given).
  void endConsentUpdate(std::size_t i = 0, std::optional<std::string> error = std::nullopt) {
    // Copied before the call because the callback may ask for another update. That would grow the
    // vector and could move the function being run.
    auto done = consentUpdates.at(i);
    done(std::move(error));
  }
  // A missing status stands for failure. A callback stays in the list, so the same one can be
  // ended again to act out a repeated answer.
  void endInit(std::size_t i, bool ok) {
    auto done = inits.at(i);
    if (ok)
      done(platform::InitializationStatus{{{"scripted", true}}});
    else
      done(std::nullopt);
  }

  /// Fills load `i`; returns the ad handed over.
  std::shared_ptr<ScriptedInterstitial> fillInterstitial(std::size_t i) {
    Load& l = take(i, Format::Interstitial);
    auto ad = std::make_shared<ScriptedInterstitial>();
    // The callback may request the next load at once, which can reallocate `loads` and leave `l`
    // dangling. The copy is safe from that, and `l` is not used after the call.
    auto done = l.interstitial;
    done(ad, std::nullopt);
    return ad;
  }
  std::shared_ptr<ScriptedRewarded> fillRewarded(std::size_t i) {
    Load& l = take(i, Format::Rewarded);
    auto ad = std::make_shared<ScriptedRewarded>();
    auto done = l.rewarded;
    done(ad, std::nullopt);
    return ad;
  }
  std::shared_ptr<ScriptedRewardedInterstitial> fillRewardedInterstitial(std::size_t i) {
    Load& l = take(i, Format::RewardedInterstitial);
    auto ad = std::make_shared<ScriptedRewardedInterstitial>();
    auto done = l.rewardedInterstitial;
    done(ad, std::nullopt);
    return ad;
  }
  /// Load `i` ends with an error.
  void failLoad(std::size_t i) {
    Load& l = loads.at(i);
    if (l.ended) throw std::logic_error("load ended twice");
    l.ended = true;
    const platform::AdError e{3, "No fill."};
    switch (l.format) {
      case Format::Interstitial: {
        auto d = l.interstitial;
        d(nullptr, e);
        break;
      }
      case Format::Rewarded: {
        auto d = l.rewarded;
        d(nullptr, e);
        break;
      }
      case Format::RewardedInterstitial: {
        auto d = l.rewardedInterstitial;
        d(nullptr, e);
        break;
      }
    }
  }
  /// Index of the last load of `format`, asked for at or after `from`.
  std::size_t last(Format format) const {
    // Walks back from the end. The test comes before the decrement takes effect in the body, so
    // three loads are tried as 2, 1, 0 and an empty list skips the loop without wrapping below
    // zero.
    for (std::size_t i = loads.size(); i-- > 0;)
      if (loads[i].format == format) return i;
    throw std::logic_error("no such load");
  }
  // To count only new requests, note loads.size() beforehand and pass it as `from`. A value at or
  // past the end gives 0.
  int count(Format format, std::size_t from = 0) const {
    int n = 0;
    for (std::size_t i = from; i < loads.size(); ++i) n += loads[i].format == format;
    return n;
  }

  platform::ConsentStatus status = platform::ConsentStatus::NotRequired;
  std::optional<platform::GlobalOptions> options;
  std::optional<platform::RequestConfiguration> configuration;
  std::vector<platform::ConsentCallback> consentUpdates;
  std::vector<bool> choices;
  std::vector<platform::InitCallback> inits;
  std::vector<Load> loads;
  std::vector<std::shared_ptr<ScriptedBanner>> banners;
  platform::Engine* engine = nullptr;
  int pumps = 0;

 private:
  // Game time, which follows the engine's time scale. Before the first pump() no engine is known
  // and requests are stamped 0.
  float now() const { return engine ? engine->time().time() : 0.0f; }
  // Both checks come before the mark, so a wrong format throws and leaves the load open. The
  // reference holds only until `loads` grows, so callers copy the callback out before running it.
  Load& take(std::size_t i, Format f) {
    Load& l = loads.at(i);
    if (l.format != f) throw std::logic_error("load of another format");
    if (l.ended) throw std::logic_error("load ended twice");
    l.ended = true;
    return l;
  }
};

}  // namespace ads_test
