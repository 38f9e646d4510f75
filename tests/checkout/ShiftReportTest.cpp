// The shift report at the counter: what a checkout and a summary put in the
// history, and that showing the summary again (the restart button) or a bill
// paid a moment before it counts nothing twice and loses nothing.
#include <gtest/gtest.h>

#include "checkout/BtnController.h"
#include "checkout/ShiftReport.h"
#include "platform/Engine.h"
#include "progress/Keys.h"
#include "progress/ShiftHistory.h"
#include "tests/checkout/CounterFixture.h"

using namespace checkout_test;
using progress::ProductKind;
using progress::ShiftRecord;
namespace keys = progress::keys;

namespace {

/// One shopper with `kinds` checked out with the OK button, all of it paid.
void checkOut(Counter& c, std::initializer_list<ProductKind> kinds) {
  c.handOver(kinds);
  c.scanAll();
  c.counter->OkBtn();
  c.g.advance(2.5);
}

void showSummary(Counter& c) {
  c.get("ChkOutPnl").setActive(false);
  c.get("ChkOutPnl").setActive(true);
}

ShiftRecord row(Counter& c, std::size_t i) {
  EXPECT_LT(i, c.g.prefs.history().size());
  return i < c.g.prefs.history().size() ? ShiftRecord::fromRow(c.g.prefs.history()[i])
                                        : ShiftRecord{};
}

}  // namespace

TEST(ShiftReport, ASummaryKeepsTheShiftsSalesCostTaxAndProfit) {
  Counter c;
  c.takeTill();
  checkOut(c, {ProductKind::Banana, ProductKind::Cake});
  checkOut(c, {ProductKind::Cake});
  const int takings = c.priceOf(ProductKind::Banana) + 2 * c.priceOf(ProductKind::Cake);
  showSummary(c);
  ASSERT_EQ(c.g.prefs.history().size(), 1u);
  const ShiftRecord r = row(c, 0);
  EXPECT_EQ(r.served, 2);
  EXPECT_EQ(r.sold[progress::index(ProductKind::Banana)], 1);
  EXPECT_EQ(r.sold[progress::index(ProductKind::Cake)], 2);
  EXPECT_EQ(r.unitsSold(), 3);
  EXPECT_EQ(r.takings, takings);
  EXPECT_EQ(r.costOfGoods, progress::info(ProductKind::Banana).unitCost +
                               2 * progress::info(ProductKind::Cake).unitCost);
  EXPECT_EQ(r.tax, takings / 10);
  EXPECT_EQ(r.profit(), r.takings - r.costOfGoods - r.tax);
  EXPECT_EQ(r.moneyAtEnd, c.key(keys::kMoney));
  EXPECT_EQ(r.bestSeller(), ProductKind::Cake);
}

TEST(ShiftReport, TheSummaryShownAgainCountsNothingTwiceAndTheNextShiftGetsItsOwnRow) {
  Counter c;
  c.takeTill();
  checkOut(c, {ProductKind::Burger, ProductKind::Donut, ProductKind::Orange});
  showSummary(c);
  const ShiftRecord first = row(c, 0);
  // The restart button ends the shift again without the till taken: the
  // same row, the same figures.
  c.counter->RestartBtn();
  showSummary(c);
  ASSERT_EQ(c.g.prefs.history().size(), 1u);
  EXPECT_EQ(row(c, 0).toRow(), first.toRow());

  c.summary->OkBtn();  // the till is taken again once the summary is closed
  c.cashier->gameObject().setPosition(kCashierStart);
  c.g.frame(0.03);
  c.takeTill();
  checkOut(c, {ProductKind::Banana});
  showSummary(c);
  ASSERT_EQ(c.g.prefs.history().size(), 2u);
  EXPECT_EQ(row(c, 0).toRow(), first.toRow());
  EXPECT_EQ(row(c, 1).served, 1);
  EXPECT_EQ(row(c, 1).takings, c.priceOf(ProductKind::Banana));
}

TEST(ShiftReport, ABillPaidJustBeforeTheSummaryJoinsThatShiftsRow) {
  Counter c;
  c.takeTill();
  c.handOver({ProductKind::IceCream});
  c.scanAll();
  c.counter->OkBtn();
  showSummary(c);  // the money comes in 1 s after the cash is taken
  EXPECT_EQ(row(c, 0).takings, 0);
  c.g.advance(2.5);
  ASSERT_EQ(c.g.prefs.history().size(), 1u);
  EXPECT_EQ(row(c, 0).takings, c.priceOf(ProductKind::IceCream));
  EXPECT_EQ(row(c, 0).sold[progress::index(ProductKind::IceCream)], 1);
  EXPECT_TRUE(checkout::ShiftReport::of(c.g.engine).sinceLastSummary().toRow() ==
              ShiftRecord{}.toRow());
}
