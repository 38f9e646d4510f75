// A fixture for ad tests: an engine with in-memory services and the ad SDK
// the test chooses (usually the scripted one), plus the facade built the way
// the scenes build it.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "ads/AdsController.h"
#include "platform/Analytics.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"
#include "scenes/AdFacade.h"
#include "scenes/GameSettings.h"

namespace ads_test {

/// Ad settings for tests: three banner units, one of each full-screen format,
/// production identifiers, no low-memory rule.
inline scenes::GameSettings testSettings() {
  scenes::GameSettings s;
  s.ads.testMode = false;
  s.ads.stopShowingAdsOnLowEndDevices = false;
  s.ads.minRamSizeGB = 1;
  s.ads.banners = {
      {"top", "", platform::AdPosition::Top, ads::BannerAdSize::adaptiveSize, {}},
      {"rect", "", platform::AdPosition::BottomLeft, ads::BannerAdSize::MediumRectangle, {}},
      {"bottom", "", platform::AdPosition::Bottom, ads::BannerAdSize::Banner, {}},
  };
  s.ads.interstitials = {{"inter", ""}};
  s.ads.rewarded = {{"rewarded", ""}};
  s.ads.rewardedInterstitials = {{"rewinter", ""}};
  return s;
}

class AdsGame {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit AdsGame(platform::AdSdk* sdk, int memoryMB = 4096)
      : device(memoryMB), engine(platform::Services{&prefs, &random, &device, &analytics, sdk}) {}

  void build(std::function<void(platform::Scene&)> builder, int number = 0) {
    engine.registerScene(number, "test", std::move(builder));
    engine.loadSceneNow(number);
  }
  /// A scene holding only the facade built from `settings` (kept by the fixture).
  void buildFacade(scenes::GameSettings s = testSettings(),
                   std::function<void(platform::Scene&)> more = {}) {
    settings = std::move(s);
    build([this, more](platform::Scene& sc) {
      scenes::buildAdFacade(sc, settings);
      if (more) more(sc);
    });
  }
  void frame(double dt = kFrame) { engine.step(dt); }
  void advance(double seconds, double dt = kFrame) { engine.run(seconds, dt); }
  platform::GameObject& get(std::string_view name) {
    platform::GameObject* o = engine.find(name);
    if (!o) throw std::runtime_error("no object " + std::string(name));
    return *o;
  }
  bool shown(std::string_view name) {
    platform::GameObject* o = engine.find(name);
    return o && o->activeInHierarchy();
  }
  ads::AdsController& facade() {
    if (!ads::AdsController::Instance) throw std::runtime_error("no facade");
    return *ads::AdsController::Instance;
  }
  ads::AdmobManager& manager() { return *facade()._admobManager; }

  platform::MemorySettingsStore prefs;
  platform::Random random;
  platform::FakeDevice device;
  platform::MemoryAnalytics analytics;
  scenes::GameSettings settings;
  platform::Engine engine;
};

}  // namespace ads_test
