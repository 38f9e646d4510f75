// The store as the build checks it: one wire taken out of the finished store
// either stops the build, naming the object and the field, or, for a wire the
// game can do without, leaves the store playable.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "checkout/BtnController.h"
#include "checkout/ManagerScript.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "scenes/GameSettings.h"
#include "scenes/Scenes.h"
#include "stock/ProductsManager.h"
#include "tests/support/TestGame.h"

using namespace platform;

namespace {

struct UnwireCase {
  const char* name;
  std::function<void(Scene&)> unwire;
  const char* expected;  ///< in the build's message; empty: the store builds
};

class StoreWiring : public ::testing::TestWithParam<UnwireCase> {};

TEST_P(StoreWiring, AWireTakenOutIsNamedOrToleratedAsDeclared) {
  const UnwireCase& c = GetParam();
  const scenes::GameSettings settings;
  testing_support::TestGame g;
  auto build = [&] {
    g.build([&](Scene& s) {
      scenes::buildStoreScene(s, settings);
      c.unwire(s);
    });
  };
  if (std::string(c.expected).empty()) {
    ASSERT_NO_THROW(build());
    g.advance(1.0);  // and it runs
    return;
  }
  try {
    build();
    FAIL() << "the store built";
  } catch (const SceneBuildError& e) {
    EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
  }
}

template <class C>
C& on(Scene& s, const char* object) {
  return *s.get(object).getComponent<C>();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreWiring,
    ::testing::Values(
        UnwireCase{
            "ScanButton",
            [](Scene& s) { on<checkout::BtnController>(s, "BtnController").ScannerBtn = nullptr; },
            "BtnController: BtnController.ScannerBtn is not wired"},
        UnwireCase{"OneHintText",
                   [](Scene& s) { on<checkout::ManagerScript>(s, "Cashier").AllText[1] = nullptr; },
                   "Cashier: ManagerScript.AllText[1] is not wired"},
        UnwireCase{"OneKindsVan",
                   [](Scene& s) {
                     on<stock::ProductsManager>(s, "ProductsManager").delivery[7] = nullptr;
                   },
                   "ProductsManager: ProductsManager.DonutRobot is not wired"},
        UnwireCase{
            "CounterGateIsOptional",
            [](Scene& s) { on<checkout::BtnController>(s, "BtnController").counterGate = nullptr; },
            ""},
        UnwireCase{
            "RacksCheckIsOptional",
            [](Scene& s) { on<checkout::BtnController>(s, "BtnController").RacksCheck = nullptr; },
            ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The store's pause button asks the window for its menu; the game itself runs on.
TEST(StorePause, ThePauseButtonAsksForThePauseMenuOnce) {
  const scenes::GameSettings settings;
  testing_support::TestGame g;
  g.build([&](Scene& s) { scenes::buildStoreScene(s, settings); });
  g.frame();
  EXPECT_FALSE(g.engine.input().pauseAsked);
  ASSERT_TRUE(g.get("PauseBtn").getComponent<Button>()->click());
  EXPECT_TRUE(g.engine.input().pauseAsked);
  EXPECT_EQ(g.engine.time().timeScale(), 1.0f);
}

}  // namespace
