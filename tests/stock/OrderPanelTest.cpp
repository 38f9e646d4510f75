// The order panel: a fresh order on every opening, its texts, place and
// cancel with the refund.
#include <climits>

#include "tests/stock/StockStore.h"

namespace stock_test {
namespace {

using OrderPanel = StockStore;

std::string text(testing_support::TestGame& g, std::string_view object) {
  return g.get(object).getComponent<platform::Text>()->text;
}

TEST_F(OrderPanel, CancelGivesBackTheWholeOrder) {
  g.prefs.setInt("paisa", 100);
  build();
  openOrderPanel();
  add(ProductKind::Banana, 3);
  add(ProductKind::Cake);
  EXPECT_EQ(g.prefs.getInt("paisa"), 65);
  g.frame();
  EXPECT_EQ(text(g, "Bunits"), "3");
  EXPECT_EQ(text(g, "Bprice"), "18");
  EXPECT_EQ(text(g, "Ckprice"), "17");
  EXPECT_EQ(text(g, "TotalBuy"), "35");

  g.engine.time().setTimeScale(0.0f);  // a pausing advert was on when the player cancelled
  EXPECT_TRUE(click("CancelOrderBtn"));
  EXPECT_EQ(g.prefs.getInt("paisa"), 100);
  EXPECT_EQ(g.prefs.getInt("storebtn"), 0);
  EXPECT_FALSE(shown("RacksCheck"));
  EXPECT_TRUE(shown("LoadingPnl"));
  EXPECT_EQ(g.engine.time().timeScale(), 1.0f);
  EXPECT_FALSE(van(ProductKind::Banana).activeSelf());
}

TEST_F(OrderPanel, ARefundNeverWrapsTheMoney) {
  g.prefs.setInt("paisa", 100);
  build();
  openOrderPanel();
  add(ProductKind::Banana, 3);
  add(ProductKind::Cake);
  g.prefs.setInt("paisa", INT_MAX - 10);  // money won meanwhile (an advert's reward)
  click("CancelOrderBtn");
  EXPECT_EQ(g.prefs.getInt("paisa"), INT_MAX);
}

TEST_F(OrderPanel, PlacingSendsTheFirstKindAndChargesNothingMore) {
  g.prefs.setInt("paisa", 100);
  build();
  openOrderPanel();
  add(ProductKind::Banana, 3);
  add(ProductKind::Cake);
  EXPECT_TRUE(click("PlaceOrderBtn"));
  EXPECT_TRUE(van(ProductKind::Banana).activeSelf());
  EXPECT_EQ(g.prefs.getInt("bnanarobot"), 0);
  EXPECT_EQ(g.prefs.getInt("cakerobot"), 1);
  EXPECT_EQ(g.prefs.getInt("paisa"), 65);
  EXPECT_EQ(g.prefs.getInt("storebtn"), 1);
  EXPECT_FALSE(shown("RacksCheck"));
  EXPECT_TRUE(shown("LoadingPnl"));
}

TEST_F(OrderPanel, PlacingNothingEndsTheOrderAtOnce) {
  build();
  openOrderPanel();
  click("PlaceOrderBtn");
  EXPECT_EQ(g.prefs.getInt("storebtn"), 0);
  for (const auto& k : progress::kCatalogue) EXPECT_FALSE(van(k.kind).activeSelf()) << k.kindName;
}

TEST_F(OrderPanel, OpeningStartsAFreshOrderFromTheShelves) {
  g.prefs.setInt("paisa", 500);
  g.prefs.setInt("donutsp", 4);
  build();
  openOrderPanel();
  add(ProductKind::Banana, 2);
  add(ProductKind::Donut);
  click("PlaceOrderBtn");
  // As after the deliveries: the order is over and nothing is owed any more.
  g.prefs.setInt("storebtn", 0);
  g.prefs.setInt("bowed", 0);
  g.prefs.setInt("dnowed", 0);
  openOrderPanel();
  g.frame();
  for (const auto& k : progress::kCatalogue) {
    EXPECT_EQ(g.prefs.getInt(k.deliveryKey), 0) << k.deliveryKey;
    EXPECT_EQ(text(g, k.orderCostText), "0");
    EXPECT_EQ(text(g, k.orderUnitsText), "0");
    EXPECT_FALSE(pm().Positions[static_cast<std::size_t>(k.marker)]->activeSelf());
  }
  EXPECT_EQ(text(g, "TotalBuy"), "0");
  EXPECT_EQ(pm().Units(ProductKind::Donut), 4);  // the shelf, not the earlier order
  EXPECT_EQ(pm().Units(ProductKind::Banana), 0);
  EXPECT_EQ(g.prefs.getInt("paisa"), 500 - 12 - 12);  // money spent stays spent
}

}  // namespace
}  // namespace stock_test
