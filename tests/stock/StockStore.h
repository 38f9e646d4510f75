// A store holding only the stock pieces (shelves, registry, order panel,
// price board, vans and robots), built by the store's own stock builder, with
// the few objects of other pieces that the stock logic reaches: the Hero with
// its notices and a stand-in checkout controller holding the loading panel.
// The stand-in's object stays hidden, so none of its own steps run.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "checkout/BtnController.h"
#include "platform/Animator.h"
#include "platform/PathFollower.h"
#include "platform/Ui.h"
#include "progress/Catalogue.h"
#include "progress/Hero.h"
#include "scenes/GameSettings.h"
#include "scenes/SceneKit.h"
#include "scenes/StorePieces.h"
#include "stock/ProductsManager.h"
#include "stock/RestockRobot.h"
#include "stock/ShelfFill.h"
#include "stock/VanScripts.h"
#include "tests/support/StandIns.h"
#include "tests/support/TestGame.h"

namespace stock_test {

using platform::GameObject;
using progress::info;
using progress::ProductKind;

inline std::string name(ProductKind k) {
  return std::string(info(k).kindName);
}

inline void buildStockOnly(platform::Scene& s) {
  static const scenes::GameSettings settings;
  GameObject& hero = s.create("Hero");
  auto& h = hero.addComponent<progress::Hero>();
  h.LowCash = &s.create("LowCash", nullptr, false);
  h.FullRack = &s.create("FullRack", nullptr, false);
  GameObject& btnObject = s.create("BtnController", nullptr, false);
  auto& btn = btnObject.addComponent<checkout::BtnController>();
  btn.LoadingPnl = &s.create("LoadingPnl", nullptr, false);
  testing_support::fillStandIns(s, h);
  testing_support::fillStandIns(s, btn);
  GameObject& canvas = scenes::kit::rect(s, "Canvas", nullptr, {0, 0}, {0, 0},
                                         {platform::kReferenceWidth, platform::kReferenceHeight});
  scenes::StoreContext ctx{s, settings, &canvas, {}};
  scenes::buildStockPieces(ctx);
  for (auto& f : ctx.late) f();
}

class StockStore : public ::testing::Test {
 public:
  ~StockStore() override {
    if (checkout::BtnController::Instance == btn_) checkout::BtnController::Instance = nullptr;
  }

  /// Builds the store; set keys in `g.prefs` before, as a stored game would.
  void build() {
    g.build(buildStockOnly);
    btn_ = g.get("BtnController").getComponent<checkout::BtnController>();
    checkout::BtnController::Instance = btn_;
  }
  /// Builds the store again, as the next visit would.
  void restart() {
    checkout::BtnController::Instance = nullptr;
    g.engine.loadSceneNow(0);
    btn_ = g.get("BtnController").getComponent<checkout::BtnController>();
    checkout::BtnController::Instance = btn_;
  }

  stock::ProductsManager& pm() { return *stock::ProductsManager::Instance; }
  GameObject& shelf(ProductKind k) {
    return g.get("Shelves/" + std::string(info(k).robotShelfField));
  }
  stock::ShelfFill& fill(ProductKind k) { return *shelf(k).getComponent<stock::ShelfFill>(); }
  GameObject& van(ProductKind k) { return g.get(info(k).deliveryObject); }
  GameObject& robot(ProductKind k) { return g.get("RobotIn" + name(k)); }
  GameObject& notice(ProductKind k) { return g.get("TruckNotification" + name(k)); }
  bool shown(std::string_view object) { return g.get(object).activeInHierarchy(); }
  int shownUnits(ProductKind k) {
    int n = 0;
    for (GameObject* o : pm().In(k)) n += o->activeInHierarchy() ? 1 : 0;
    for (GameObject* o : pm().Out(k)) n += o->activeInHierarchy() ? 1 : 0;
    return n;
  }

  /// What the store button does when no order is open.
  void openOrderPanel() {
    g.prefs.setInt("storebtn", 1);
    g.get("RacksCheck").setActive(true);
  }
  bool click(std::string_view button) {
    return g.get(button).getComponent<platform::Button>()->click();
  }
  void add(ProductKind k, int times = 1) {
    for (int i = 0; i < times; ++i) click(info(k).addMethod);
  }

  /// Frames until `done` holds; false when `limit` seconds passed first.
  bool runUntil(const std::function<bool()>& done, double limit,
                double dt = testing_support::TestGame::kFrame) {
    for (double t = 0; t < limit; t += dt) {
      if (done()) return true;
      g.frame(dt);
    }
    return done();
  }

  testing_support::TestGame g;

 private:
  checkout::BtnController* btn_ = nullptr;
};

}  // namespace stock_test
