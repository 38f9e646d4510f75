// The bill calculator: typing, editing and the equals check against the bill.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "progress/Keys.h"
#include "tests/checkout/CounterFixture.h"

using namespace checkout_test;
namespace keys = progress::keys;
using progress::ProductKind;

// One bill and one typed text, with whether equals should take the payment. The rows pin down that
// the comparison is between texts, not numbers: "037" does not pay a bill of 37, and an empty
// input does not pay a bill of 0, while "0" does.
struct EqualsCase {
  const char* name;
  bool emptyBasket;  ///< bill 0; otherwise a bill of 37
  const char* typed;
  bool paid;
};

class Equals : public ::testing::TestWithParam<EqualsCase> {};

TEST_P(Equals, ComparesTheTypedTextWithTheBill) {
  const EqualsCase ec = GetParam();
  Counter c;
  if (ec.emptyBasket) {
    c.handOver({});
  } else {
    // Only Orange needs a price here; Cake keeps the default of 21 that the fixture stored, which
    // brings the bill to 37.
    c.setKey(progress::info(ProductKind::Orange).saleKey, 16);
    c.handOver({ProductKind::Orange, ProductKind::Cake});  // 16 + 21
  }
  c.scanAll();
  const int bill = c.key(keys::kBill);
  // The rest of the test is meaningless with another bill, so a wrong sum stops it here.
  ASSERT_EQ(bill, ec.emptyBasket ? 0 : 37);
  c.get("CalculatorPnl").setActive(true);
  for (const char* k = ec.typed; *k; ++k) c.calc->OnNumberButtonClick(std::string(1, *k));
  c.calc->OnEqualsButtonClick();
  EXPECT_EQ(c.shown("Incorect"), !ec.paid);
  EXPECT_EQ(c.calc->currentInput, ec.typed) << "the input is kept either way";
  EXPECT_EQ(c.shown("BillTokri"), !ec.paid);
  // The money arrives one second after a payment, so 1.1 s is enough to see it arrive, or to see
  // that a refused answer brings nothing.
  c.g.advance(1.1);
  EXPECT_EQ(c.key(keys::kMoney), kStartMoney + (ec.paid ? bill : 0));
  EXPECT_EQ(c.counter->acts, ec.paid ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Equals,
                         ::testing::Values(EqualsCase{"Bill37Typed37", false, "37", true},
                                           EqualsCase{"Bill37Typed037", false, "037", false},
                                           EqualsCase{"Bill37Typed3", false, "3", false},
                                           EqualsCase{"Bill0EmptyInput", true, "", false},
                                           EqualsCase{"Bill0Typed0", true, "0", true}),
                         [](const auto& i) { return std::string(i.param.name); });

// Types 38, deletes the 8 and types 7. This works only because a refused answer leaves the input
// in place: the second equals then compares "37".
TEST(Calculator, WrongAnswerCanBeCorrected) {
  Counter c;
  c.setKey(progress::info(ProductKind::Orange).saleKey, 16);
  c.handOver({ProductKind::Orange, ProductKind::Cake});
  c.scanAll();
  c.get("CalculatorPnl").setActive(true);
  for (const char* d : {"3", "8"}) c.calc->OnNumberButtonClick(d);
  c.calc->OnEqualsButtonClick();
  EXPECT_TRUE(c.shown("Incorect"));
  c.calc->RemoveLastCharacter();
  c.calc->OnNumberButtonClick("7");
  c.calc->OnEqualsButtonClick();
  c.g.advance(1.1);
  EXPECT_EQ(c.key(keys::kMoney), kStartMoney + 37);
}

TEST(Calculator, TheDisplayIsAlwaysTheInputAfterDigitsDeleteAndClear) {
  Counter c;
  auto& display = *c.calc->total;
  c.get("CalculatorPnl").setActive(true);
  // Written after the panel is shown, because showing it empties the display.
  display.text = "stale";
  c.calc->RemoveLastCharacter();
  EXPECT_EQ(c.calc->currentInput, "");
  EXPECT_EQ(display.text, "stale") << "delete on an empty input does not touch the display";

  const auto clicks = c.g.engine.audioCount("click");
  struct Step {
    const char* key;  ///< a digit, "<" delete, "C" clear
    const char* expected;
  };
  // The second "<" follows the clear, so it also covers deleting from an input that had content
  // before.
  for (const Step& st : {Step{"1", "1"}, Step{"2", "12"}, Step{"0", "120"}, Step{"<", "12"},
                         Step{"5", "125"}, Step{"C", ""}, Step{"<", ""}, Step{"9", "9"}}) {
    SCOPED_TRACE(st.key);
    if (std::string(st.key) == "<")
      c.calc->RemoveLastCharacter();
    else if (std::string(st.key) == "C")
      c.calc->OnClearButtonClick();
    else
      c.calc->OnNumberButtonClick(st.key);
    EXPECT_EQ(c.calc->currentInput, st.expected);
    EXPECT_EQ(display.text, st.expected);
  }
  // The digits are 1, 2, 0, 5 and 9; delete and clear add no sound.
  EXPECT_EQ(c.g.engine.audioCount("click"), clicks + 5) << "one click per digit";

  // Showing the panel again starts from an empty input.
  c.get("CalculatorPnl").setActive(false);
  // The input still holds "9" at this point, so the empty texts below come from hiding and showing
  // the panel.
  c.get("CalculatorPnl").setActive(true);
  EXPECT_EQ(c.calc->currentInput, "");
  EXPECT_EQ(display.text, "");
}
