// The cashier: hints on the way in, taking the till, and ending the shift.
#include <gtest/gtest.h>

#include "platform/Joystick.h"
#include "progress/Keys.h"
#include "tests/checkout/CounterFixture.h"

using namespace checkout_test;
namespace keys = progress::keys;
using progress::ProductKind;

TEST(Cashier, StartsOutsideWithTheFirstHintAndNoCheckoutButton) {
  Counter c;
  EXPECT_EQ(checkout::ManagerScript::Instance, c.cashier);
  EXPECT_EQ(c.cashier->animator, &c.animatorOf("Cashier"));
  EXPECT_TRUE(c.shown("AllText0"));
  EXPECT_FALSE(c.shown("AllText1"));
  EXPECT_FALSE(c.shown("CheckOutBtn"));
  EXPECT_FALSE(c.cashier->SpeedBol);
}

TEST(Cashier, EveryDoorEntryShowsTheStoreHintsAndWelcome) {
  Counter c;
  // The second round proves that the door reacts on each entry and not just once. Only WelcomeTxt
  // is hidden again between rounds, so it is the check that carries the proof the second time.
  for (int entry = 0; entry < 2; ++entry) {
    SCOPED_TRACE(entry);
    c.get("WelcomeTxt").setActive(false);
    c.cashier->gameObject().setPosition(kDoor);
    c.g.frame(0.03);
    EXPECT_TRUE(c.shown("Btnads"));
    EXPECT_TRUE(c.shown("WelcomeTxt"));
    EXPECT_FALSE(c.shown("AllText0"));
    EXPECT_TRUE(c.shown("AllText1"));
    // The cashier has to leave the door and a frame has to pass, otherwise the next round would be
    // a continued stay and not a new entry.
    c.cashier->gameObject().setPosition(kCashierStart);
    c.g.frame(0.03);
  }
  c.cashier->Secondentry();
  EXPECT_TRUE(c.shown("InitilParti"));
}

TEST(Cashier, TakingTheTillLocksItThereHidesTheJoystick2sLaterAndStartsTheTask) {
  Counter c;
  // Earnings of 80 and a false Cutsms are planted so that the reset to 0 and the switch to true
  // are visible as effects of taking the till.
  c.setKey(keys::kTaskEarnings, 80);
  c.get("AllText1").setActive(true);
  c.handler->Cutsms = false;
  c.takeTill();
  c.mark();  // the frame in which the cashier entered the volume
  EXPECT_TRUE(c.cashier->SpeedBol);
  EXPECT_EQ(c.cashier->dumyposition, &c.get("TillSpot"));
  EXPECT_TRUE(c.cashier->gameObject().getComponent<platform::Rigidbody>()->isKinematic);
  EXPECT_TRUE(c.shown("CheckOutBtn"));
  EXPECT_EQ(c.key(keys::kTaskEarnings), 0);
  EXPECT_FALSE(c.shown("TillMarker"));
  EXPECT_TRUE(c.handler->Cutsms) << "the next shopper may come";
  EXPECT_EQ(c.animatorOf("Cashier").GetFloat("Speed"), 0.0f);
  EXPECT_FALSE(c.shown("AllText1"));
  EXPECT_TRUE(c.shown("AllText2"));
  // The joystick is checked 0.02 s on either side of the 2 s delay, so both an early and a late
  // hide fail.
  c.at(1.98);
  EXPECT_TRUE(c.shown("jystick"));
  c.at(2.02);
  EXPECT_FALSE(c.shown("jystick"));

  // Pushed away, it is back on the till spot in the next frame.
  c.cashier->gameObject().setPosition({0, 0, 0});
  c.g.frame();
  EXPECT_EQ(c.cashier->gameObject().position(), kTill);
  EXPECT_EQ(c.cashier->gameObject().rotation(), c.get("TillSpot").rotation());

  // Walking into the spot again changes nothing: a fresh enter is ignored.
  c.setKey(keys::kTaskEarnings, 50);
  // The 50 and the visible joystick act as markers. Taking the till a second time would reset the
  // first to 0 and hide the second 2 s later, which the 2.5 s wait below would catch.
  c.get("jystick").setActive(true);
  auto* volume = c.get("TillSpot").getComponent<platform::Collider>();
  // The held cashier cannot walk out, so the volume is switched off for a frame and on again,
  // which produces a fresh enter on the spot.
  volume->setEnabled(false);
  c.g.frame(0.03);
  volume->setEnabled(true);
  c.g.frame(0.03);
  c.g.advance(2.5);
  EXPECT_EQ(c.key(keys::kTaskEarnings), 50);
  EXPECT_TRUE(c.shown("jystick")) << "no second joystick hide";
}

TEST(Cashier, EndingTheShiftFreesTheCashierClearsTheStoreAndOpensTheSummary) {
  Counter c;
  c.takeTill();
  for (GameObject* s : c.shoppers) EXPECT_TRUE(s->activeInHierarchy());
  c.handOver({ProductKind::Cake});
  c.get("Bag").setActive(true);
  // Waiting 2.5 s lets the 2 s joystick hide happen first, so the joystick found visible below was
  // brought back by ending the shift.
  c.g.advance(2.5);
  c.get("CheckOutBtn").setActive(true);
  c.cashier->CheckOutFuns();
  EXPECT_FALSE(c.cashier->SpeedBol);
  EXPECT_FALSE(c.handler->Cutsms);
  EXPECT_FALSE(c.shown("CheckOutBtn"));
  EXPECT_TRUE(c.shown("ChkOutPnl"));
  EXPECT_FALSE(c.cashier->gameObject().getComponent<platform::Rigidbody>()->isKinematic);
  EXPECT_TRUE(c.shown("jystick"));
  EXPECT_EQ(c.cashier->gameObject().position(), kChkPos);
  for (GameObject* s : c.shoppers) EXPECT_FALSE(s->activeInHierarchy()) << s->name();
  EXPECT_FALSE(c.shown("ScannerBtn"));
  EXPECT_FALSE(c.shown("Bag"));
  EXPECT_FALSE(c.shown("BillTokri"));
  // While the till is held, one frame is enough to pull the cashier back to it. Staying at kChkPos
  // after this frame shows that the hold has ended.
  c.g.frame();
  EXPECT_EQ(c.cashier->gameObject().position(), kChkPos) << "no longer held at the till";
  // Walking out of the spot shows its marker again.
  c.g.frame(0.03);
  EXPECT_TRUE(c.shown("TillMarker"));
}

TEST(Cashier, AfterTheShiftTheTillCanBeTakenAgainWithFreshEarnings) {
  Counter c;
  c.takeTill();
  c.cashier->CheckOutFuns();
  // This frame lets the exit from the till spot register, so the next takeTill counts as a new
  // entry.
  c.g.frame(0.03);
  // The 120 is a marker: it survives the refused attempt behind the open summary and drops to 0
  // only when the till is really taken.
  c.setKey(keys::kTaskEarnings, 120);
  // Behind the open summary the till stays free: the shift has just ended.
  c.takeTill();
  EXPECT_FALSE(c.cashier->SpeedBol);
  EXPECT_EQ(c.key(keys::kTaskEarnings), 120);
  // Once the player has closed it, walking back in takes the till again.
  c.summary->OkBtn();
  // The refused attempt left the cashier standing in the spot, and only an entry takes the till,
  // so he is moved out for a frame first.
  c.cashier->gameObject().setPosition(kChkPos);
  c.g.frame(0.03);
  c.takeTill();
  EXPECT_TRUE(c.cashier->SpeedBol);
  EXPECT_EQ(c.key(keys::kTaskEarnings), 0);
}

TEST(Cashier, RequestsSetTwiceBeforeAFrameAreServedOnce) {
  Counter c;
  c.cashier->type = true;
  c.cashier->type = true;
  c.cashier->Caash = true;
  const std::size_t before = c.g.engine.pendingInvokes();
  c.g.frame();
  // One delayed call comes from type and one from Caash. Had each assignment been queued
  // separately, there would be three.
  EXPECT_EQ(c.g.engine.pendingInvokes(), before + 2);
  EXPECT_FALSE(c.cashier->type);
  EXPECT_FALSE(c.cashier->Caash);
  // The till is not held in this test, so the turn towards CashPoint is not overwritten by the
  // rotation of the till spot.
  EXPECT_EQ(c.cashier->gameObject().rotation(), c.get("CashPoint").rotation());
}
