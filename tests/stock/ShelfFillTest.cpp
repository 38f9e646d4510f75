// The shelf fill: first wait, one step per unit wait, placing up to the unit
// counter, refilling what a shopper took meanwhile; measured in game time.
#include <vector>

#include "tests/stock/StockStore.h"

namespace stock_test {
namespace {

using ShelfFill = StockStore;

constexpr double kStep =
    0.01;  ///< frame length: every wait of the fills is a whole number of frames

/// Switches the kind's fill on and records, per frame, the game time since
/// then at which the shelf grew, until `seconds` have passed. `during` runs
/// before each frame with the time so far.
struct Placement {
  double at;
  int units;
  int key;
};
std::vector<Placement> watchFill(testing_support::TestGame& g, ProductKind k,
                                 stock::ProductsManager& pm, double seconds,
                                 const std::function<void(double)>& during = {}) {
  std::vector<Placement> seen;
  const platform::Micros start = g.engine.time().gameNowMicros();
  std::size_t last = pm.In(k).size();
  g.get("Shelves/" + std::string(info(k).robotShelfField))
      .getComponent<stock::ShelfFill>()
      ->setEnabled(true);
  while (g.engine.time().gameNowMicros() - start < platform::toMicros(seconds)) {
    const double now = platform::toSeconds(g.engine.time().gameNowMicros() - start);
    if (during) during(now);
    last = pm.In(k).size();
    g.frame(kStep);
    if (pm.In(k).size() > last)
      seen.push_back({platform::toSeconds(g.engine.time().gameNowMicros() - start),
                      static_cast<int>(pm.In(k).size()), g.prefs.getInt(info(k).shelfKey)});
  }
  return seen;
}

void expectTimes(const std::vector<Placement>& seen, const std::vector<double>& at,
                 const std::vector<int>& units) {
  ASSERT_EQ(seen.size(), at.size());
  for (std::size_t i = 0; i < at.size(); ++i) {
    EXPECT_NEAR(seen[i].at, at[i], 1e-4) << "placement " << i;
    EXPECT_EQ(seen[i].units, units[i]) << "placement " << i;
    EXPECT_EQ(seen[i].key, units[i]) << "placement " << i;
  }
}

TEST_F(ShelfFill, FourBananasOnAnEmptyShelf) {
  build();
  pm().Units(progress::ProductKind::Banana) = 4;
  const auto seen = watchFill(g, ProductKind::Banana, pm(), 3.0);
  expectTimes(seen, {0.5, 0.7, 0.9, 1.1}, {1, 2, 3, 4});
  EXPECT_EQ(shownUnits(ProductKind::Banana), 4);
}

TEST_F(ShelfFill, TwoCakesOntoThree) {
  g.prefs.setInt("cakep", 3);
  build();
  pm().Units(progress::ProductKind::Cake) = 5;
  const auto seen = watchFill(g, ProductKind::Cake, pm(), 5.0);
  expectTimes(seen, {2.5, 3.0}, {4, 5});
  EXPECT_EQ(g.prefs.getInt("cakep"), 5);
  EXPECT_EQ(g.engine.liveRoutines(), 0u);  // the fill ended with its last step
}

TEST_F(ShelfFill, AUnitTakenMidFillIsPlacedAgain) {
  g.prefs.setInt("bananap", 3);
  build();
  pm().Units(progress::ProductKind::Banana) = 5;
  bool taken = false;
  // A shopper's picking check at 1 s: the front unit back to the reserve.
  const auto seen = watchFill(g, ProductKind::Banana, pm(), 3.0, [&](double now) {
    if (taken || now < 1.0) return;
    taken = true;
    auto& in = pm().In(progress::ProductKind::Banana);
    GameObject* unit = in.front();
    unit->setActive(false);
    pm().Out(progress::ProductKind::Banana).push_back(unit);
    in.erase(in.begin());
    g.prefs.setInt("bananap", static_cast<int>(in.size()));
  });
  ASSERT_TRUE(taken);
  // The first three steps add no unit; the fourth (1.1 s) adds two and the
  // fifth (1.3 s) adds one.
  expectTimes(seen, {1.1, 1.3}, {4, 5});
  EXPECT_EQ(shownUnits(ProductKind::Banana), 5);
}

TEST_F(ShelfFill, TheWatermelonStopsAtItsOwnCounter) {
  build();
  pm().Units(progress::ProductKind::WaterLemon) = 8;
  pm().Units(progress::ProductKind::Banana) = 12;  // another kind's counter plays no part
  const auto seen = watchFill(g, ProductKind::WaterLemon, pm(), 6.0);
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_NEAR(seen.back().at, 1.0 + 7 * 0.5, 1e-4);
  EXPECT_EQ(g.prefs.getInt("tarboozp"), 8);
  EXPECT_TRUE(pm().In(progress::ProductKind::Banana).empty());
}

TEST_F(ShelfFill, AnEmptyReserveEndsTheFill) {
  build();
  pm().Units(progress::ProductKind::Orange) = 12;
  pm().Out(progress::ProductKind::Orange).resize(2);  // a shelf wired with too few slots
  const auto seen = watchFill(g, ProductKind::Orange, pm(), 8.0);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(g.prefs.getInt("orangep"), 2);
  EXPECT_EQ(g.engine.liveRoutines(), 0u);
}

TEST_F(ShelfFill, SwitchingOffDoesNotEndARunningFill) {
  build();
  pm().Units(progress::ProductKind::Donut) = 3;
  const auto seen = watchFill(g, ProductKind::Donut, pm(), 3.0, [&](double now) {
    if (now >= 1.2) fill(ProductKind::Donut).setEnabled(false);
  });
  expectTimes(seen, {1.0, 1.5, 2.0}, {1, 2, 3});
}

TEST_F(ShelfFill, StandsStillAtGameSpeedZero) {
  build();
  pm().Units(progress::ProductKind::Banana) = 4;
  const auto seen = watchFill(g, ProductKind::Banana, pm(), 0.6);
  ASSERT_EQ(seen.size(), 1u);
  g.engine.time().setTimeScale(0.0f);
  g.advance(10.0);
  EXPECT_EQ(pm().In(progress::ProductKind::Banana).size(), 1u);
  g.engine.time().setTimeScale(1.0f);
  g.advance(0.55, kStep);
  EXPECT_EQ(pm().In(progress::ProductKind::Banana).size(), 4u);
}

}  // namespace
}  // namespace stock_test
