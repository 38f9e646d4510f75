// The checkout pieces in the store scene: the cashier steered with the
// joystick from the street through the door to the till, a shopper's basket
// slid to the scanner, scanned, paid on the calculator, and the shift ended.
#include <gtest/gtest.h>

#include "checkout/BtnController.h"
#include "checkout/ManagerScript.h"
#include "platform/Engine.h"
#include "progress/Hero.h"
#include "progress/Keys.h"
#include "scenes/Scenes.h"
#include "scenes/StoreLayout.h"
#include "tests/checkout/CounterFixture.h"

using namespace checkout_test;
using platform::Button;
namespace keys = progress::keys;
namespace L = scenes::layout;

namespace {

struct Store {
  testing_support::TestGame g;
  scenes::GameSettings settings;

  Store() {
    g.prefs.setInt(keys::kMoney, 300);
    for (const auto& k : progress::kCatalogue) g.prefs.setInt(k.saleKey, k.defaultPrice);
    g.build([this](platform::Scene& s) { scenes::buildStoreScene(s, settings); }, scenes::kStore);
    // The cashier's own hints are checked here; the first-run guide that
    // speaks in their place is the scenes' test's.
    g.get("HintGuide").setActive(false);
    g.frame();
  }
  bool shown(std::string_view name) { return g.get(name).activeInHierarchy(); }
  bool click(std::string_view name) { return g.get(name).getComponent<Button>()->click(); }
  GameObject& cashier() { return g.get("Cashier"); }

  /// Steers the cashier along the walkway with the joystick until it holds
  /// the till or `seconds` of game time have passed.
  bool walkToTheTill(double seconds) {
    std::size_t next = 0;
    const double end = g.engine.time().time() + seconds;
    while (g.engine.time().time() < end) {
      if (checkout::ManagerScript::Instance->SpeedBol) {
        g.engine.input().stick = {0, 0};
        return true;
      }
      const glm::vec3 here = cashier().position();
      glm::vec3 to = L::kCashierWalk[next] - here;
      to.y = 0;
      if (glm::length(to) < 0.15f && next + 1 < L::kCashierWalk.size()) {
        ++next;
        continue;
      }
      const glm::vec2 stick{to.x, to.z};
      g.engine.input().stick = glm::length(stick) > 1e-4f ? glm::normalize(stick) : glm::vec2(0);
      g.frame();
    }
    return false;
  }
};

}  // namespace

TEST(StorePieces, TheCashierWalksInWithTheJoystickAndServesAShopper) {
  Store st;
  auto& g = st.g;
  EXPECT_TRUE(st.shown("AllText0"));
  EXPECT_FALSE(st.shown("CheckOutBtn"));
  EXPECT_EQ(st.cashier().position(), L::kCashierStart);

  // Street -> door -> till.
  ASSERT_TRUE(st.walkToTheTill(30.0));
  EXPECT_TRUE(st.shown("AllText2"));
  EXPECT_TRUE(st.shown("WelcomeTxt")) << "passed the door";
  EXPECT_TRUE(st.shown("CheckOutBtn"));
  EXPECT_FALSE(st.shown("TillMarker"));
  g.frame();
  EXPECT_EQ(st.cashier().position(), g.get("TillSpot").position());
  g.advance(2.1);
  EXPECT_FALSE(st.shown("jystick"));
  // The welcome answers itself a few seconds after the door.
  g.advance(4.0);
  EXPECT_FALSE(st.shown("WelcomeTxt"));
  EXPECT_TRUE(st.shown("InitilParti"));

  // A shopper carrying a banana and a cake hands over its basket.
  GameObject& shopper = g.scene().create("TestShopper");
  shopper.setLocalPosition(L::kPayPoint);
  auto& carrier = shopper.addComponent<TestShopper>();
  for (const auto& k : progress::kCatalogue) {
    const bool taken =
        k.kind == progress::ProductKind::Banana || k.kind == progress::ProductKind::Cake;
    carrier.AllBuypr.push_back(
        &g.scene().create("Carried" + std::string(k.kindName), &shopper, taken));
  }
  shopper.addComponent<platform::PathFollower>().waypoints = {L::kPayPoint, L::kPackPoint};
  shopper.addComponent<platform::Animator>();
  auto* counter = checkout::BtnController::Instance;
  counter->CurrentCustmr = &shopper;
  counter->BillTokri->setActive(true);
  const int bill = g.prefs.getInt("bananasale") + g.prefs.getInt("cakesale");
  ASSERT_GT(bill, 0);

  // The basket slides along the desk until the scanner shows the scan button.
  EXPECT_FALSE(st.shown("ScannerBtn"));
  g.advance(2.0);
  ASSERT_TRUE(st.shown("ScannerBtn"));
  EXPECT_EQ(g.engine.audioCount("scanner"), 1u);
  const auto beeps = g.engine.audioCount("beep");
  EXPECT_TRUE(st.click("ScannerBtn"));
  g.advance(0.7);  // the banana passes through the scanner head
  EXPECT_EQ(g.engine.audioCount("beep"), beeps + 1);
  EXPECT_EQ(g.get("pname").getComponent<platform::Text>()->text, "Banana");
  EXPECT_TRUE(st.click("ScannerBtn"));
  EXPECT_FALSE(st.shown("ScannerBtn"));
  EXPECT_EQ(g.prefs.getInt(keys::kBill), bill);

  // Take cash opens the calculator; a wrong amount shows the notice, the right one pays.
  EXPECT_TRUE(st.click("CashReceiveb"));
  ASSERT_TRUE(st.shown("CalculatorPnl"));
  EXPECT_TRUE(st.click("Key9"));
  EXPECT_TRUE(st.click("KeyEquals"));
  EXPECT_TRUE(st.shown("Incorect"));
  EXPECT_TRUE(st.click("KeyClear"));
  EXPECT_FALSE(st.shown("Incorect"));
  for (char d : std::to_string(bill)) EXPECT_TRUE(st.click(std::string("Key") + d));
  EXPECT_EQ(g.get("CalculatorPnl/total").getComponent<platform::Text>()->text,
            std::to_string(bill));
  EXPECT_TRUE(st.click("KeyEquals"));
  EXPECT_FALSE(st.shown("CalculatorPnl")) << "closed with the take-cash button";
  EXPECT_FALSE(st.shown("BillTokri"));
  g.advance(2.1);
  EXPECT_EQ(g.prefs.getInt(keys::kMoney), 300 + bill);
  EXPECT_EQ(g.prefs.getInt(keys::kTaskEarnings), bill);
  EXPECT_EQ(g.get("TotalCoins").getComponent<platform::Text>()->text, std::to_string(300 + bill));

  // The checkout button ends the shift at ChkPos with the summary open; with
  // a shopper in the store (the till let one in) it asks first.
  EXPECT_TRUE(st.click("CheckOutBtn"));
  ASSERT_TRUE(st.shown("EndShiftConfirm"));
  EXPECT_FALSE(st.shown("ChkOutPnl"));
  EXPECT_TRUE(st.click("EndShiftNo"));
  EXPECT_FALSE(st.shown("EndShiftConfirm"));
  EXPECT_TRUE(st.shown("CheckOutBtn")) << "still at the till";
  EXPECT_TRUE(st.click("CheckOutBtn"));
  EXPECT_TRUE(st.click("EndShiftYes"));
  EXPECT_TRUE(st.shown("ChkOutPnl"));
  EXPECT_EQ(g.prefs.getInt(keys::kMoney), 300 + bill - bill / 10);
  EXPECT_EQ(st.cashier().position(), g.get("ChkPos").position());
  EXPECT_TRUE(st.shown("jystick"));
  EXPECT_TRUE(st.click("ChkOutOkBtn"));
  EXPECT_FALSE(st.shown("ChkOutPnl"));
  EXPECT_TRUE(st.shown("LoadingPnl"));
}

TEST(StorePieces, TheDoorSwingsItsLeafAndLeavesItsVolumeInPlace) {
  Store st;
  GameObject& door = st.g.get("Door");
  GameObject& leaf = st.g.get("DoorLeaf");
  const glm::quat shut = leaf.localRotation();
  door.getComponent<platform::Animator>()->setEnabled(true);  // as the door's own logic does
  st.g.advance(L::kDoorSwingSeconds / 2);
  EXPECT_GT(glm::angle(leaf.localRotation() * glm::inverse(shut)), glm::radians(60.0f));
  EXPECT_EQ(door.position(), L::kDoor);
}

TEST(StorePieces, PanelsOpenAndCloseFromTheirButtons) {
  Store st;
  auto* hero = progress::Hero::Instance;
  ASSERT_NE(hero, nullptr);
  for (const char* notice : {"FullRack", "LowCash", "StoreNotifications"}) {
    SCOPED_TRACE(notice);
    EXPECT_FALSE(st.shown(notice));
    st.g.get(notice).setActive(true);
    EXPECT_TRUE(st.click(std::string(notice) + "Close"));
    EXPECT_FALSE(st.shown(notice));
  }
  EXPECT_EQ(hero->InappPnl, &st.g.get("InappPnl"));
  EXPECT_FALSE(st.shown("InappPnl"));
  // The basket's products are the ten kinds in catalogue order.
  const auto& products =
      checkout::BtnController::Instance->BillTokri->getComponent<checkout::BuyerProduct>()
          ->Products;
  ASSERT_EQ(products.size(), progress::kKindCount);
  for (std::size_t i = 0; i < products.size(); ++i)
    EXPECT_EQ(products[i]->name(), progress::kCatalogue[i].productName);
}
