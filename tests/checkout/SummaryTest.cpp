// The sales summary's tax and the task-complete panel.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "progress/Keys.h"
#include "tests/checkout/CounterFixture.h"

using namespace checkout_test;
namespace keys = progress::keys;

// Expected values for one summary. The tax is a tenth of the earnings rounded down, and moneyAfter
// is the money less that tax, held at INT32_MIN if the subtraction would go lower.
struct TaxCase {
  int earnings;
  int money;
  int tax;
  int moneyAfter;
};

class SalesSummary : public ::testing::TestWithParam<TaxCase> {};

TEST_P(SalesSummary, TakesTenPercentOfTheEarningsFromTheMoney) {
  const TaxCase tc = GetParam();
  Counter c;
  c.setKey(keys::kTaskEarnings, tc.earnings);
  c.setKey(keys::kMoney, tc.money);
  // Both stored values must be set before this line, because showing the panel is what works out
  // the tax and takes it.
  c.get("ChkOutPnl").setActive(true);
  EXPECT_EQ(c.text("totalsale"), std::to_string(tc.earnings));
  EXPECT_EQ(c.text("taxpaisa"), std::to_string(tc.tax));
  EXPECT_EQ(c.summary->tax, tc.tax);
  EXPECT_EQ(c.text("TotalIncome"), std::to_string(tc.moneyAfter));
  EXPECT_EQ(c.key(keys::kMoney), tc.moneyAfter);
  EXPECT_EQ(c.key(keys::kTaskEarnings), tc.earnings) << "the summary leaves the earnings";
}

// Earnings of 95 give a tax of 9, not 9.5, so 100 becomes 91. In the last case INT32_MAX / 10 is
// 214748364, far more than the 5 left above INT32_MIN, so the money stops there.
INSTANTIATE_TEST_SUITE_P(Cases, SalesSummary,
                         ::testing::Values(TaxCase{250, 1000, 25, 975}, TaxCase{0, 500, 0, 500},
                                           TaxCase{95, 100, 9, 91}, TaxCase{100, 100, 10, 90},
                                           TaxCase{9, 10, 0, 10},
                                           // no floor: the money goes below 0
                                           TaxCase{100, 5, 10, -5},
                                           // no wrap-around either
                                           TaxCase{INT32_MAX, INT32_MIN + 5, 214748364, INT32_MIN}),
                         [](const auto& i) {
                           // The index keeps test names unique, since several cases share a tax of
                           // 0 or 10.
                           return "earnings" + std::to_string(i.index) + "_" +
                                  std::to_string(i.param.tax);
                         });

TEST(TaskPanel, ShowsMoneyAndEarningsAndPausesUntilTheGameSpeedIsSetAgain) {
  Counter c;
  c.setKey(keys::kMoney, 640);
  c.setKey(keys::kTaskEarnings, 140);
  c.get("CompleteTask").setActive(true);
  EXPECT_EQ(c.text("TaskCoins"), "640");
  EXPECT_EQ(c.text("LvlCoins"), "140");
  EXPECT_EQ(c.g.engine.time().timeScale(), 0.0f);
  // Delayed calls stand still; buttons keep working.
  c.counter->invoke("TaskComPnl", 0.5f);
  // Hidden by hand, so that seeing the panel again can only come from the delayed call. Its 0.5 s
  // start counting once the speed is restored, and the 0.6 s advance below covers them.
  c.get("CompleteTask").setActive(false);
  c.g.advance(3.0);
  EXPECT_FALSE(c.shown("CompleteTask"));
  c.counter->TImeControlTwo();
  c.g.advance(0.6);
  EXPECT_TRUE(c.shown("CompleteTask"));
}
