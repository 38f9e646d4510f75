// The checkout controller: scanning a basket, taking the cash and packing,
// the task's last shopper, and the store, close, home and restart buttons.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "progress/Keys.h"
#include "tests/checkout/CounterFixture.h"
#include "tests/support/StandIns.h"

using namespace checkout_test;
namespace keys = progress::keys;
using progress::ProductKind;

TEST(Scan, ThreeProductsPressByPressShowEachNameAndPriceAndRaiseTheBill) {
  Counter c;
  // Handed over in any order; billed in the basket's order: banana, cake, orange.
  c.handOver({ProductKind::Orange, ProductKind::Banana, ProductKind::Cake});
  EXPECT_EQ(c.key(keys::kBill), 0);
  struct Step {
    const char* name;
    ProductKind kind;
    bool last;
  };
  // The running total is 9 after the banana, 30 after the cake, and 30 plus the orange's price at
  // the end.
  int bill = 0;
  for (const Step& step :
       {Step{"Banana", ProductKind::Banana, false}, Step{"Cake", ProductKind::Cake, false},
        Step{"Orange", ProductKind::Orange, true}}) {
    SCOPED_TRACE(step.name);
    c.counter->ScannerBtns_();
    bill += c.priceOf(step.kind);
    EXPECT_EQ(c.text("pname"), step.name);
    EXPECT_EQ(c.text("price"), std::to_string(c.priceOf(step.kind)));
    EXPECT_EQ(c.key(keys::kBill), bill);
    EXPECT_TRUE(c.animatorOf(step.name).enabled()) << "its scan animation plays";
    // The last product's own press swaps the scan button for the cash button; no extra press is
    // needed.
    EXPECT_EQ(c.shown("ScannerBtn"), !step.last);
    EXPECT_EQ(c.shown("CashReceiveb"), step.last);
  }
  // The key changes during the press itself, but the label is refreshed by a frame, so one has to
  // run first.
  c.g.frame();
  EXPECT_EQ(c.text("total"), std::to_string(bill)) << "the bill label follows \"totalbill\"";
}

TEST(Scan, EmptyBasketFirstPressOnlyShowsTakeCash) {
  Counter c;
  // With nothing to bill, the first press must go straight to the cash step and leave the bill,
  // the labels and po as they were.
  c.handOver({});
  c.counter->ScannerBtns_();
  EXPECT_TRUE(c.shown("CashReceiveb"));
  EXPECT_FALSE(c.shown("ScannerBtn"));
  EXPECT_EQ(c.key(keys::kBill), 0);
  EXPECT_EQ(c.text("pname"), "");
  EXPECT_EQ(c.counter->po, 0);
}

TEST(Scan, EachScanMakesTheCashierType0_4sLaterForOneSecond) {
  Counter c;
  c.handOver({ProductKind::Banana, ProductKind::Cake});
  auto& cashier = c.animatorOf("Cashier");
  c.mark();
  c.counter->ScannerBtns_();
  c.at(0.38);
  EXPECT_FALSE(cashier.GetBool("type"));
  c.at(0.45);  // the request is served in the frame after 0.4 s
  EXPECT_TRUE(cashier.GetBool("type"));
  c.at(1.38);
  EXPECT_TRUE(cashier.GetBool("type"));
  c.at(1.45);
  EXPECT_FALSE(cashier.GetBool("type"));
  // This press falls at 1.45 s, so its typing is due at 1.85 s and is looked for at 1.95 s, when
  // the first scan's typing is already over.
  c.counter->ScannerBtns_();
  c.at(1.95);
  EXPECT_TRUE(cashier.GetBool("type")) << "the second scan types again";
}

// Both ways of confirming a bill run the same cash and packing steps.
struct PayCase {
  const char* name;
  // A plain function pointer, so the lambdas given as cases below must not capture anything; all
  // they need comes in through the Counter.
  void (*pay)(Counter&);
};

class Payment : public ::testing::TestWithParam<PayCase> {};

TEST_P(Payment, BillOf37IsTakenOnTheClock) {
  Counter c;
  c.takeTill();  // the cash and packing poses are within the till spot
  // The price has to be stored before the hand-over, because a product reads it when it is shown.
  // With 7 for the orange the bill is 37.
  c.setKey(progress::info(ProductKind::Orange).saleKey, 7);
  c.handOver({ProductKind::Banana, ProductKind::Cake, ProductKind::Orange});  // 9 + 21 + 7
  c.scanAll();
  // An assertion and not an expectation, since the sums below, and the digits typed on the
  // calculator, all rest on the 37.
  ASSERT_EQ(c.key(keys::kBill), 37);
  // Written after takeTill, which sets the earnings to 0. A start of 5 makes the result 42, so a
  // payment that overwrote the value would be told apart from one that adds to it.
  c.setKey(keys::kTaskEarnings, 5);
  auto& shopper = *c.shoppers[0];
  auto& flags = *shopper.getComponent<platform::Animator>();
  auto& cashier = c.animatorOf("Cashier");
  const auto cashSounds = c.g.engine.audioCount("cash");

  // Sets the zero point for the at() calls below, just before the bill is confirmed.
  c.mark();
  GetParam().pay(c);
  // At once: the labels, the basket, the bag, the shopper walks on.
  EXPECT_EQ(c.text("pname"), "--");
  EXPECT_EQ(c.text("price"), "--");
  EXPECT_FALSE(c.shown("BillTokri"));
  EXPECT_FALSE(c.shown("CashReceiveb"));
  EXPECT_TRUE(c.shown("Bag"));
  EXPECT_EQ(shopper.getComponent<platform::PathFollower>()->speed, 2.0f);
  EXPECT_TRUE(flags.GetBool("walk"));
  EXPECT_EQ(c.counter->po, 0);
  EXPECT_EQ(c.counter->acts, 1);
  EXPECT_EQ(c.text("CashReciv"), "37");
  EXPECT_EQ(c.g.engine.audioCount("cash"), cashSounds + 1);

  // By now a frame has served the cash and packing requests. Root motion is off for as long as the
  // cash flag is set, and both change back together, as checked at 1.14 s.
  c.at(0.1);
  EXPECT_TRUE(cashier.GetBool("cash"));
  EXPECT_FALSE(cashier.applyRootMotion);
  EXPECT_TRUE(cashier.GetBool("packing"));
  EXPECT_FALSE(c.shown("Stamppaid"));
  // The checks at 0.19 and 0.21 s enclose the 0.2 s step, in which the shopper's flag, the cash
  // label and the paid stamp appear.
  c.at(0.19);
  EXPECT_FALSE(flags.GetBool("tokri"));
  c.at(0.21);
  EXPECT_TRUE(flags.GetBool("tokri")) << "the shopper hands over the cash";
  EXPECT_TRUE(c.shown("CashReciv"));
  EXPECT_TRUE(c.shown("Stamppaid"));
  // The money moves at 1 s, not at the press: both balances are unchanged at 0.99 s and both have
  // grown by 37 at 1.01 s.
  c.at(0.99);
  EXPECT_EQ(c.key(keys::kMoney), kStartMoney);
  EXPECT_EQ(c.key(keys::kTaskEarnings), 5);
  c.at(1.01);
  EXPECT_EQ(c.key(keys::kMoney), kStartMoney + 37);
  EXPECT_EQ(c.key(keys::kTaskEarnings), 5 + 37);
  EXPECT_FALSE(flags.GetBool("tokri"));
  EXPECT_FALSE(c.shown("CashReciv"));
  EXPECT_TRUE(cashier.GetBool("cash"));
  c.at(1.14);  // served in the first frame, so 1.1 s after it
  EXPECT_FALSE(cashier.GetBool("cash"));
  EXPECT_TRUE(cashier.applyRootMotion);
  EXPECT_TRUE(c.shown("Stamppaid"));
  EXPECT_TRUE(cashier.GetBool("packing"));
  // Packing lasts longer than the cash pose: it was still on at 1.14 s and must have ended by now.
  c.at(1.44);
  EXPECT_FALSE(cashier.GetBool("packing"));
  // The bill key outlives the payment. It still reads 37 after the money was credited at 1 s, and
  // goes to 0 together with the stamp at 2 s.
  c.at(1.99);
  EXPECT_EQ(c.key(keys::kBill), 37);
  c.at(2.01);
  EXPECT_EQ(c.key(keys::kBill), 0);
  EXPECT_FALSE(c.shown("Stamppaid"));
  EXPECT_EQ(c.key(keys::kMoney), kStartMoney + 37) << "paid once";
}

INSTANTIATE_TEST_SUITE_P(Ways, Payment,
                         ::testing::Values(PayCase{"OkButton",
                                                   [](Counter& c) { c.counter->OkBtn(); }},
                                           PayCase{"Calculator",
                                                   [](Counter& c) {
                                                     c.get("CalculatorPnl").setActive(true);
                                                     // The digits have to spell the bill of the test
                                                     // body, 3 and then 7 for 37, so a changed price or
                                                     // basket there needs a change here.
                                                     c.calc->OnNumberButtonClick("3");
                                                     c.calc->OnNumberButtonClick("7");
                                                     c.calc->OnEqualsButtonClick();
                                                   }}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Payment, PackingWhileHoldingTheTillEndsEachFrameOnTheTillSpot) {
  Counter c;
  c.takeTill();
  c.handOver({ProductKind::Banana});
  c.scanAll();
  c.counter->OkBtn();
  c.g.frame();
  const auto& me = c.cashier->gameObject();
  // Serving the cash and packing requests turns the cashier, so the till hold must be applied
  // after them in the same frame. In the opposite order the frame would end in the packing pose.
  EXPECT_EQ(me.position(), c.get("TillSpot").position());
  EXPECT_EQ(me.rotation(), c.get("TillSpot").rotation());
}

// --- The task's last shopper ----------------------------------------------

struct TaskCase {
  int check;           ///< the counter's quota
  int packedToFinish;  ///< the packed shopper that completes the task
};

class TaskComplete : public ::testing::TestWithParam<TaskCase> {};

TEST_P(TaskComplete, LastPackedShopperOpensThePanel3sLaterAndPausesTheGame) {
  const TaskCase tc = GetParam();
  Counter c;
  c.counter->check = tc.check;
  for (int n = 1; n <= tc.packedToFinish; ++n) {
    SCOPED_TRACE(n);
    // The remainder cycles through the three shoppers, starting with index 1: 1, 2, 0, 1, 2. The
    // fifth hand-over therefore goes to shopper 2 and the sixth to shopper 0.
    c.handOver({ProductKind::Banana, ProductKind::Donut}, static_cast<std::size_t>(n % 3));
    c.scanAll();
    c.mark();
    c.counter->OkBtn();
    // Waiting 3.5 s goes past the panel's 3 s delay, so a task completed too early would show. It
    // also lets the previous payment, which takes 2 s, finish before the next basket.
    if (n < tc.packedToFinish) {
      c.at(3.5);
      EXPECT_FALSE(c.shown("CompleteTask"));
    }
  }
  // Uses the same remainder as the hand-over, so this is the shopper served last.
  auto& walker = *c.shoppers[static_cast<std::size_t>(tc.packedToFinish % 3)];
  c.at(2.99);
  EXPECT_FALSE(c.shown("CompleteTask"));
  c.at(3.01);
  ASSERT_TRUE(c.shown("CompleteTask"));
  EXPECT_EQ(c.g.engine.time().timeScale(), 0.0f);
  const int earned =
      tc.packedToFinish * (c.priceOf(ProductKind::Banana) + c.priceOf(ProductKind::Donut));
  // TaskCoins shows all the money, starting amount included, while LvlCoins shows only what this
  // task earned. The last payment is credited 1 s after packing, so it is already part of both.
  EXPECT_EQ(c.text("TaskCoins"), std::to_string(kStartMoney + earned));
  EXPECT_EQ(c.text("LvlCoins"), std::to_string(earned));
  // The shopper sent on stands still while the game is paused.
  const glm::vec3 where = walker.position();
  c.g.advance(2.0);
  EXPECT_EQ(walker.position(), where);
  // Resumes the game. The walker has to move again within 0.2 s, which shows that he was paused
  // and had not simply arrived.
  c.counter->TImeControlTwo();
  c.g.advance(0.2);
  EXPECT_NE(walker.position(), where);
}

// The packed count has to go past the quota, not just reach it: a check of 4 is completed by the
// fifth shopper and a check of 5 by the sixth.
INSTANTIATE_TEST_SUITE_P(Quotas, TaskComplete, ::testing::Values(TaskCase{4, 5}, TaskCase{5, 6}),
                         [](const auto& i) { return "check" + std::to_string(i.param.check); });

// --- Start-up and the other buttons -----------------------------------------

TEST(StartUp, CreationResetsTheTaskAndOrderKeysAndTheFirstFrameLogsTheVisit) {
  testing_support::TestGame g;
  // All three keys start away from 0, so the two that are reset can be told from the bill, which
  // must be left alone.
  g.prefs.setInt(keys::kTaskEarnings, 70);
  g.prefs.setInt(keys::kOrderOpen, 1);
  g.prefs.setInt(keys::kBill, 12);
  checkout::BtnController* counter = nullptr;
  g.build([&](platform::Scene& s) {
    counter = &s.create("BtnController").addComponent<checkout::BtnController>();
    testing_support::fillStandIns(s, *counter);
  });
  EXPECT_EQ(checkout::BtnController::Instance, counter);
  EXPECT_EQ(g.prefs.getInt(keys::kTaskEarnings), 0);
  EXPECT_EQ(g.prefs.getInt(keys::kOrderOpen), 0);
  EXPECT_EQ(g.prefs.getInt(keys::kBill), 12) << "the next basket resets the bill";
  EXPECT_EQ(counter->acts, 0);
  EXPECT_EQ(counter->check, 4);
  EXPECT_TRUE(g.analytics.events.empty());
  // Two frames are run so that a visit logged on each frame would leave two entries and fail the
  // comparison with one.
  g.frame();
  g.frame();
  EXPECT_EQ(g.analytics.events, std::vector<std::string>{"Session_Start"});
}

TEST(StoreButton, OpenOrderShowsOnlyTheNoticeOtherwiseOpensThePanels) {
  for (const int open : {1, 0}) {
    SCOPED_TRACE(open);
    // A new counter for each round, so a panel opened in the first cannot be taken for one opened
    // in the second.
    Counter c;
    c.setKey(keys::kOrderOpen, open);
    c.counter->AddProBtn();
    EXPECT_EQ(c.shown("StoreNotifications"), open == 1);
    EXPECT_EQ(c.shown("RacksCheck"), open == 0);
    EXPECT_EQ(c.shown("InappPnl"), open == 0);
    // An open order stays at 1, and a press without one raises the key from 0 to 1, so the next
    // press would meet the notice.
    EXPECT_EQ(c.key(keys::kOrderOpen), 1);
  }
}

struct AdsCase {
  int removeads;
  bool loadingShown;
};

class LoadingPanel : public ::testing::TestWithParam<AdsCase> {};

TEST_P(LoadingPanel, OnlyRemoveAds2KeepsItHiddenOnTheClosingButtons) {
  const AdsCase ac = GetParam();
  struct Handler {
    const char* name;
    void (*press)(Counter&);
  };
  for (const Handler& h :
       {Handler{"OffRackPnl", [](Counter& c) { c.counter->OffRackPnl(); }},
        Handler{"ChangrPriCross", [](Counter& c) { c.counter->ChangrPriCross(); }},
        Handler{"summary OK", [](Counter& c) { c.summary->OkBtn(); }}}) {
    SCOPED_TRACE(h.name);
    Counter c;
    c.setKey(keys::kCheckoutAdsOff, ac.removeads);
    // Both panels are opened for each handler, and the checks below look at the one that the
    // pressed button has to close.
    c.get("RacksCheck").setActive(true);
    c.get("ChkOutPnl").setActive(true);
    h.press(c);
    EXPECT_EQ(c.shown("LoadingPnl"), ac.loadingShown);
    if (std::string(h.name) == "OffRackPnl") {
      EXPECT_FALSE(c.shown("RacksCheck"));
    }
    if (std::string(h.name) == "summary OK") {
      EXPECT_FALSE(c.shown("ChkOutPnl"));
    }
  }
}

// The values 0 and 1 both let the loading panel show; only 2 keeps it hidden. Testing 1 guards
// against reading the key as a plain yes or no.
INSTANTIATE_TEST_SUITE_P(RemoveAds, LoadingPanel,
                         ::testing::Values(AdsCase{0, true}, AdsCase{1, true}, AdsCase{2, false}),
                         [](const auto& i) {
                           return "removeads" + std::to_string(i.param.removeads);
                         });

struct HomeWaitCase {
  const char* name;
  float speedAfterPress;  ///< what sets the game speed after the press
};

class HomeButton : public ::testing::TestWithParam<HomeWaitCase> {};

// The menu comes 7.5 s after the press, in game time; a pause that comes
// afterwards (a panel, an advert's countdown) does not keep it from coming.
TEST_P(HomeButton, ShowsTheLoadingPanelAndLoadsTheMenuAfter7_5s) {
  Counter c;
  // The value 2 hides the loading panel on the closing buttons, but the home button has to show it
  // all the same.
  c.setKey(keys::kCheckoutAdsOff, 2);  // shown regardless
  c.counter->HomeBtn();
  EXPECT_TRUE(c.shown("LoadingPnl"));
  // Set after the press on purpose: in the paused case the speed drops to 0 with the wait already
  // running, and the menu must still arrive.
  c.g.engine.time().setTimeScale(GetParam().speedAfterPress);
  // The scene number is read at 7.45 and 7.55 s, on either side of the 7.5 s wait, and has to
  // change from 0 to 1 in between.
  c.g.advance(7.45);
  EXPECT_EQ(c.g.engine.scene()->number(), 0);
  c.g.advance(0.1);
  EXPECT_EQ(c.g.engine.scene()->number(), 1);
}

INSTANTIATE_TEST_SUITE_P(Checkout, HomeButton,
                         ::testing::Values(HomeWaitCase{"playing", 1.0f},
                                           HomeWaitCase{"pausedAfterThePress", 0.0f}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(HomeWait, TheTaskCompletePanelDueDuringTheWaitStaysClosedAndTheMenuComes) {
  Counter c;
  c.counter->check = 0;  // the first shopper packed completes the task
  c.handOver({ProductKind::Banana});
  c.scanAll();
  c.counter->OkBtn();
  c.counter->HomeBtn();
  c.g.advance(4.0);  // the panel was due 3 s after packing
  EXPECT_FALSE(c.shown("CompleteTask"));
  // Opening the task panel would also have set the game speed to 0, so a speed of 1 shows that the
  // pause was held back along with the panel.
  EXPECT_EQ(c.g.engine.time().timeScale(), 1.0f);
  // Brings the total to 7.6 s after the press, just beyond the 7.5 s wait.
  c.g.advance(3.6);
  EXPECT_EQ(c.g.engine.scene()->number(), 1);
}

TEST(RestartButton, EndsTheShiftOpensTheGateAndHidesTheShiftClock) {
  Counter c;
  c.takeTill();
  // Set to true first so that the false expected below is a change made by the button.
  c.gate->check = true;
  // Ends the shift with the same results as the checkout button, the till released and the summary
  // open, and also resets the gate and hides the clock.
  c.counter->RestartBtn();
  EXPECT_FALSE(c.cashier->SpeedBol);
  EXPECT_TRUE(c.shown("ChkOutPnl"));
  EXPECT_FALSE(c.gate->check);
  EXPECT_FALSE(c.shown("Timering"));
}
