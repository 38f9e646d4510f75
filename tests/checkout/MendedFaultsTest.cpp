// What the counter guarantees under repeated, early or out-of-place presses:
// each shopper pays once and counts once, money and bills stop at the largest
// stored value, buttons do nothing with nobody at the till, earnings are
// taxed once, and no list is read past its end.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "progress/Keys.h"
#include "tests/checkout/CounterFixture.h"

using namespace checkout_test;
namespace keys = progress::keys;
using progress::ProductKind;

namespace {

void okButton(Counter& c) {
  c.counter->OkBtn();
}
void correctAnswer(Counter& c) {
  c.get("CalculatorPnl").setActive(true);
  c.calc->OnClearButtonClick();
  for (char d : std::to_string(c.key(keys::kBill))) c.calc->OnNumberButtonClick(std::string(1, d));
  c.calc->OnEqualsButtonClick();
}

struct RepeatCase {
  const char* name;
  void (*first)(Counter&);
  void (*second)(Counter&);
  double secondAt;  ///< seconds after the first
};

}  // namespace

class RepeatedPayment : public ::testing::TestWithParam<RepeatCase> {};

// One shopper, one payment: a second pay action for the same shopper, even
// within the 1 s the payment takes, adds no money and no served shopper.
TEST_P(RepeatedPayment, TheSameShopperPaysOnceAndCountsOnce) {
  const RepeatCase rc = GetParam();
  Counter c;
  c.counter->check = 1;  // the second packed shopper would complete the task
  c.handOver({ProductKind::Banana, ProductKind::Burger});
  c.scanAll();
  const int bill = c.key(keys::kBill);
  c.mark();
  rc.first(c);
  c.at(rc.secondAt);
  rc.second(c);
  c.at(rc.secondAt + 4.0);
  EXPECT_EQ(c.key(keys::kMoney), kStartMoney + bill);
  EXPECT_EQ(c.key(keys::kTaskEarnings), bill);
  EXPECT_EQ(c.counter->acts, 1);
  EXPECT_FALSE(c.shown("CompleteTask"));
  EXPECT_EQ(c.key(keys::kBill), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, RepeatedPayment,
    ::testing::Values(RepeatCase{"OkThenOkAt0_5s", okButton, okButton, 0.5},
                      RepeatCase{"OkThenOkAt1_5s", okButton, okButton, 1.5},
                      RepeatCase{"OkThenOkAt0s", okButton, okButton, 0.0},
                      RepeatCase{"AnswerThenAnswerAt0_5s", correctAnswer, correctAnswer, 0.5},
                      RepeatCase{"AnswerThenOkAt0_5s", correctAnswer, okButton, 0.5}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(RepeatedPayment, BillBtnTwiceForOneBasketTakesOneBill) {
  Counter c;
  c.handOver({ProductKind::Cake});
  c.scanAll();
  c.counter->BillBtn();
  c.g.advance(0.5);
  c.counter->BillBtn();
  c.g.advance(3.0);
  EXPECT_EQ(c.key(keys::kMoney), kStartMoney + c.priceOf(ProductKind::Cake));
}

TEST(RepeatedPayment, TheNextShopperPaysAgain) {
  Counter c;
  for (std::size_t shopper = 0; shopper < 2; ++shopper) {
    c.handOver({ProductKind::Cake}, shopper);
    c.scanAll();
    c.counter->OkBtn();
    c.g.advance(2.5);
  }
  EXPECT_EQ(c.key(keys::kMoney), kStartMoney + 2 * c.priceOf(ProductKind::Cake));
  EXPECT_EQ(c.counter->acts, 2);
}

// With nobody at the till, every checkout button leaves money, counts and
// panels as they were, whether or not a shopper was served before.
struct IdleCase {
  const char* name;
  void (*press)(Counter&);
};

class NoShopperAtTheCounter : public ::testing::TestWithParam<IdleCase> {};

TEST_P(NoShopperAtTheCounter, CheckoutButtonsChangeNothing) {
  for (const bool afterAShopper : {false, true}) {
    SCOPED_TRACE(afterAShopper ? "after the last shopper was packed" : "store just opened");
    Counter c;
    if (afterAShopper) {
      c.handOver({ProductKind::Banana});
      c.scanAll();
      c.counter->OkBtn();
      c.g.advance(2.5);
      c.get("Bag").setActive(false);
      c.get("CashReceiveb").setActive(false);
    }
    c.counter->check = c.counter->acts;  // a counted press would schedule the task panel
    c.setKey(keys::kBill, 12);
    const int money = c.key(keys::kMoney), earnings = c.key(keys::kTaskEarnings);
    const int acts = c.counter->acts, po = c.counter->po;
    const std::string name = c.text("pname");
    GetParam().press(c);
    c.g.advance(4.0);
    EXPECT_EQ(c.key(keys::kMoney), money);
    EXPECT_EQ(c.key(keys::kTaskEarnings), earnings);
    EXPECT_EQ(c.key(keys::kBill), 12);
    EXPECT_EQ(c.counter->acts, acts);
    EXPECT_EQ(c.counter->po, po);
    EXPECT_EQ(c.text("pname"), name);
    EXPECT_FALSE(c.shown("CashReceiveb"));
    EXPECT_FALSE(c.shown("Bag"));
    EXPECT_FALSE(c.shown("Stamppaid"));
    EXPECT_FALSE(c.shown("CompleteTask"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, NoShopperAtTheCounter,
    ::testing::Values(IdleCase{"Scan", [](Counter& c) { c.counter->ScannerBtns_(); }},
                      IdleCase{"Ok", [](Counter& c) { c.counter->OkBtn(); }},
                      IdleCase{"BillBtn", [](Counter& c) { c.counter->BillBtn(); }},
                      IdleCase{"PackingPack", [](Counter& c) { c.counter->PackingPack(); }},
                      IdleCase{"CalculatorAnswer", correctAnswer}),
    [](const auto& i) { return std::string(i.param.name); });

// Cash taken in stops at the largest stored value rather than turning negative.
TEST(MoneyLimit, CashInSaturatesInsteadOfWrapping) {
  Counter c;
  c.setKey(keys::kMoney, INT32_MAX - 10);
  c.setKey(keys::kTaskEarnings, 0);
  c.handOver({ProductKind::Cake});
  c.scanAll();
  c.counter->OkBtn();
  c.g.advance(1.1);
  EXPECT_EQ(c.key(keys::kMoney), INT32_MAX);
  EXPECT_EQ(c.key(keys::kTaskEarnings), c.priceOf(ProductKind::Cake));
}

TEST(MoneyLimit, TheBillSaturatesToo) {
  Counter c;
  c.setKey(progress::info(ProductKind::Cake).saleKey, INT32_MAX);
  c.handOver({ProductKind::Cake, ProductKind::Burger});
  c.scanAll();
  EXPECT_EQ(c.key(keys::kBill), INT32_MAX);
}

// The 10 % tax is taken once per unit of earnings: showing the summary again
// (the restart button, pressed several times) takes only the tax still due.
TEST(RepeatedSummary, EarningsAlreadyTaxedAreNotTaxedAgain) {
  Counter c;
  c.takeTill();
  c.setKey(keys::kTaskEarnings, 250);
  c.setKey(keys::kMoney, 1000);
  c.counter->RestartBtn();
  EXPECT_EQ(c.key(keys::kMoney), 975);
  c.summary->OkBtn();
  c.counter->RestartBtn();
  EXPECT_TRUE(c.shown("ChkOutPnl"));
  EXPECT_EQ(c.key(keys::kMoney), 975);
  EXPECT_EQ(c.text("totalsale"), "250");
  EXPECT_EQ(c.text("taxpaisa"), "0") << "the shift's tax was taken before: none this time";
  EXPECT_EQ(c.text("TotalIncome"), "975");

  // A bill paid just before the shift ended comes in afterwards: only it is taxed.
  c.setKey(keys::kTaskEarnings, 345);
  c.summary->OkBtn();
  c.counter->RestartBtn();
  EXPECT_EQ(c.key(keys::kMoney), 975 - 9) << "34 on 345 in all, 25 of it taken before";
  EXPECT_EQ(c.text("taxpaisa"), "9") << "what this summary took";

  // Taking the till again starts a new task whose earnings are taxed in full.
  c.summary->OkBtn();
  c.takeTill();
  c.setKey(keys::kTaskEarnings, 100);
  c.counter->RestartBtn();
  EXPECT_EQ(c.key(keys::kMoney), 966 - 10);
}

TEST(RepeatedSummary, EarningsStartedAgainByTheNextTaskAreTaxedInFull) {
  Counter c;
  c.setKey(keys::kTaskEarnings, 300);
  c.setKey(keys::kMoney, 1000);
  c.get("ChkOutPnl").setActive(true);
  EXPECT_EQ(c.key(keys::kMoney), 970);
  c.summary->OkBtn();
  c.setKey(keys::kTaskEarnings, 0);  // the next task starts its earnings from 0
  c.setKey(keys::kTaskEarnings, 50);
  c.get("ChkOutPnl").setActive(true);
  EXPECT_EQ(c.key(keys::kMoney), 965);
}

// A shopper whose carried-items list is shorter than the kind list hands over
// only the kinds the list covers.
TEST(ShortCarriedItems, TheBasketShowsOnlyTheKindsTheArrayHas) {
  Counter c;
  auto* carrier = c.shoppers[0]->getComponent<TestShopper>();
  c.handOver({ProductKind::Banana, ProductKind::Orange});
  c.get("BillTokri").setActive(false);
  carrier->AllBuypr.resize(3);
  c.get("BillTokri").setActive(true);
  ASSERT_EQ(c.basket->Dummy.size(), 1u);
  EXPECT_EQ(c.basket->Dummy[0]->name(), "Banana");
}

// Packing the basket while the bill is still printing ends the printing: no
// line appears for a basket that is gone.
TEST(BillRoutine, StopsWhenTheBasketGoesDuringItsWait) {
  Counter c;
  c.handOver({ProductKind::Banana, ProductKind::Cake});
  c.get("BillPanel").setActive(true);
  c.bill->BillerChecker();
  c.g.advance(0.6);  // the first line is printed
  c.scanAll();
  c.counter->OkBtn();  // the basket goes before the second line
  c.g.advance(1.0);
  EXPECT_EQ(c.g.engine.liveRoutines(), 0u);
  EXPECT_FALSE(c.bill->billimg[1]->activeSelf());
}

// The follow-up steps 0.2 s and 1 s after the cash act on the shopper who
// paid, even when the next shopper has reached the till by then.
TEST(PayingShopper, TheCashStepsReachTheShopperWhoPaid) {
  Counter c;
  c.handOver({ProductKind::Cake});
  c.scanAll();
  c.mark();
  c.counter->OkBtn();
  c.counter->CurrentCustmr = c.shoppers[1];  // the next shopper reaches the counter
  auto& paid = *c.shoppers[0]->getComponent<platform::Animator>();
  auto& next = *c.shoppers[1]->getComponent<platform::Animator>();
  c.at(0.21);
  EXPECT_TRUE(paid.GetBool("tokri"));
  EXPECT_FALSE(next.GetBool("tokri"));
  next.SetBool("tokri", true);  // handing over its own basket
  c.at(1.01);
  EXPECT_FALSE(paid.GetBool("tokri"));
  EXPECT_TRUE(next.GetBool("tokri"));
}
