// Screen elements: where a rect lands on the 1280x720 screen, when a button
// takes a click, what a slider accepts, and the allocation-free number text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/Ui.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;

namespace {

// Records which of its methods ran and in what order, so a test can see both whether a click got
// through and the sequence of its bindings.
class Counter : public Behaviour {
  MINIMART_COMPONENT(Counter)
 public:
  std::vector<std::string> log;
  void First() { log.push_back("first"); }
  void Second() { log.push_back("second"); }
};
// The strings are the names that Button::bind is given in the click test; they must match for a
// binding to reach its method.
MINIMART_METHODS(Counter, {"First", &Counter::First}, {"Second", &Counter::Second})

struct RectCase {
  const char* name;
  glm::vec2 anchor, pivot, position, size;
  glm::vec2 topLeft;  ///< expected, inside a 400x200 parent whose top-left is (100, 50)
};

}  // namespace

class RectPlacement : public ::testing::TestWithParam<RectCase> {};

// The expected corner is the parent's corner + anchor * parent size + position - pivot * own size.
// For BottomRightInsideWithAMargin, x is 100 + 400 - 10 - 40 = 450 and y is 50 + 200 - 5 - 20 =
// 225.
TEST_P(RectPlacement, TheRectIsPlacedFromItsParentsAnchorPointAndItsPivot) {
  const RectCase rc = GetParam();
  TestGame g;
  RectTransform* rect = nullptr;
  g.build([&](Scene& s) {
    GameObject& panel = createRect(s, "Panel", nullptr, {0, 0}, {100, 50}, {400, 200});
    // An object without a rect in between: the nearest rect above it counts.
    GameObject& group = s.create("Group", &panel);
    rect = &s.create("Element", &group).addComponent<RectTransform>();
    rect->anchor = rc.anchor;
    rect->pivot = rc.pivot;
    rect->anchoredPosition = rc.position;
    rect->size = rc.size;
  });
  glm::vec2 topLeft, extent;
  rect->screenRect(topLeft, extent);
  // Exact comparison works because the cases use halves and whole numbers, which floats hold
  // without rounding.
  EXPECT_EQ(topLeft, rc.topLeft);
  EXPECT_EQ(extent, rc.size);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RectPlacement,
    ::testing::Values(
        RectCase{"TopLeftCorner", {0, 0}, {0, 0}, {0, 0}, {40, 20}, {100, 50}},
        RectCase{"CentredOnTheParent", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {280, 140}},
        RectCase{"BottomRightInsideWithAMargin", {1, 1}, {1, 1}, {-10, -5}, {40, 20}, {450, 225}},
        RectCase{"HangingBelowTheParent", {0.5f, 1}, {0.5f, 0}, {0, 8}, {40, 20}, {280, 258}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Ui, AScreenRectWithoutARectAboveItIsPlacedOnTheWholeScreen) {
  TestGame g;
  GameObject* corner = nullptr;
  g.build([&](Scene& s) {
    corner = &createRect(s, "Corner", nullptr, {1, 1}, {-20, -20}, {100, 40});
  });
  glm::vec2 topLeft, extent;
  corner->getComponent<RectTransform>()->screenRect(topLeft, extent);
  // The margin is measured from the rect's own bottom-right corner, so its size comes off too: 20
  // + 100 = 120 across and 20 + 40 = 60 down, giving (1160, 660) on a 1280x720 screen.
  EXPECT_EQ(topLeft, glm::vec2(kReferenceWidth - 120, kReferenceHeight - 60));
}

TEST(Ui, AButtonTakesClicksOnlyWhenShownEnabledAndInteractableAndRunsItsBindingsInOrder) {
  TestGame g;
  Counter* counter = nullptr;
  Button* button = nullptr;
  g.build([&](Scene& s) {
    GameObject& till = s.create("Till");
    counter = &till.addComponent<Counter>();
    GameObject& panel = s.create("Panel");
    button = &s.create("Pay", &panel).addComponent<Button>();
    // Bound in the opposite order to the method table, so the log tells binding order from
    // declaration order.
    button->bind(till, "Second").bind(till, "First");
  });
  // `apply` sets the obstacle when `off` is true and lifts it when false. Lambdas without captures
  // convert to this plain function pointer.
  struct Refusal {
    const char* why;
    void (*apply)(TestGame&, Button&, bool off);
  };
  const Refusal refusals[] = {
      {"parent hidden", [](TestGame& g, Button&, bool off) { g.get("Panel").setActive(!off); }},
      {"own object hidden", [](TestGame& g, Button&, bool off) { g.get("Pay").setActive(!off); }},
      {"component disabled", [](TestGame&, Button& b, bool off) { b.setEnabled(!off); }},
      {"not interactable", [](TestGame&, Button& b, bool off) { b.interactable = !off; }},
  };
  for (const Refusal& r : refusals) {
    r.apply(g, *button, true);
    EXPECT_FALSE(button->click()) << r.why;
    // Each obstacle is lifted before the next is set, so every refusal has a single cause and the
    // button is usable again for the click that must succeed.
    r.apply(g, *button, false);
  }
  // A refused click must also run no binding, not merely return false.
  EXPECT_TRUE(counter->log.empty());
  EXPECT_TRUE(button->click());
  EXPECT_EQ(counter->log, (std::vector<std::string>{"second", "first"}));
}

struct SliderCase {
  const char* name;
  bool wholeNumbers;
  float input;
  float expected;
};

class SliderRange : public ::testing::TestWithParam<SliderCase> {};

TEST_P(SliderRange, TheValueStaysInsideTheRange) {
  const SliderCase sc = GetParam();
  TestGame g;
  Slider* slider = nullptr;
  g.build([&](Scene& s) {
    slider = &s.create("Price").addComponent<Slider>();
    slider->minValue = 5;
    slider->maxValue = 20;
    slider->wholeNumbers = sc.wholeNumbers;
    // Starts at 10, which no case expects, so a setValue that did nothing would fail in each of
    // them.
    slider->setValueWithoutNotify(10);
  });
  slider->setValue(sc.input);
  EXPECT_EQ(slider->value(), sc.expected);
}

// NotANumber must land on the minimum: NaN compares false with everything, so a plain clamp could
// let it through, and NaN would never equal the expected 5.
INSTANTIATE_TEST_SUITE_P(Cases, SliderRange,
                         ::testing::Values(SliderCase{"Inside", false, 12.5f, 12.5f},
                                           SliderCase{"BelowTheLeast", false, -3, 5},
                                           SliderCase{"AboveTheMost", false, 99, 20},
                                           SliderCase{"NotANumber", false, std::nanf(""), 5},
                                           SliderCase{"RoundedToAWholeNumber", true, 12.6f, 13},
                                           SliderCase{"RoundedAfterClamping", true, 20.4f, 20}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Ui, NumberTextIsPlainDecimalAcrossTheWholeRange) {
  struct Case {
    std::int64_t value;
    const char* text;
  };
  // The last value has no positive counterpart in 64 bits, so turning it into digits by negating
  // it first would overflow.
  const Case cases[] = {{0, "0"},
                        {1300, "1300"},
                        {-25, "-25"},
                        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
                        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"}};
  // One Text serves all the cases, so going from "1300" to the shorter "-25" also shows that no
  // old digits remain.
  Text text;
  for (const Case& c : cases) {
    text.setNumber(c.value);
    EXPECT_EQ(text.text, c.text);
  }
}
