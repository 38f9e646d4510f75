// A small fixture for component tests: an engine with in-memory services and
// one scene built by the test.
//
//   TestGame g;
//   g.build([&](platform::Scene& s) { ... });   // loads it as scene 0
//   g.advance(1.1);                              // game time through the clock
#pragma once

#include <functional>

#include "platform/Analytics.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"

namespace testing_support {

class TestGame {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit TestGame(std::uint64_t seed = 1)
      : random(seed), engine(platform::Services{&prefs, &random, &device, &analytics, nullptr}) {}

  /// Registers `builder` as scene `number` and loads it at once (Awake/OnEnable run).
  void build(std::function<void(platform::Scene&)> builder, int number = 0) {
    engine.registerScene(number, "test", std::move(builder));
    engine.loadSceneNow(number);
  }
  /// One frame of `dt` seconds of real time.
  void frame(double dt = kFrame) { engine.step(dt); }
  /// Frames of `dt` until `seconds` of real time have passed.
  void advance(double seconds, double dt = kFrame) { engine.run(seconds, dt); }
  platform::GameObject& get(std::string_view name) {
    platform::GameObject* o = engine.find(name);
    if (!o) throw std::runtime_error("no object " + std::string(name));
    return *o;
  }
  platform::Scene& scene() { return *engine.scene(); }

  platform::MemorySettingsStore prefs;
  platform::Random random;
  platform::FakeDevice device;
  platform::MemoryAnalytics analytics;
  platform::Engine engine;
};

}  // namespace testing_support
