// The price board: sliders set from the stored prices on show, whole-number
// values written to the selling price keys, labels refreshed while shown.
#include "stock/RackOnePrices.h"
#include "tests/stock/StockStore.h"
#include "tests/support/StandIns.h"

namespace stock_test {
namespace {

using PriceBoard = StockStore;

std::string text(testing_support::TestGame& g, std::string_view object) {
  return g.get(object).getComponent<platform::Text>()->text;
}

// The slider's object name comes from the catalogue; the object must carry a Slider, as the result
// is dereferenced unchecked.
platform::Slider& slider(testing_support::TestGame& g, ProductKind k) {
  return *g.get(info(k).priceSlider).getComponent<platform::Slider>();
}

TEST_F(PriceBoard, ShowsTheStoredPricesOnItsSlidersAndTexts) {
  build();
  click("PriceBtn");
  ASSERT_TRUE(shown("PriceBoard"));
  // The texts are refreshed by a frame, not by the opening click, so they are read only after one
  // has run.
  g.frame();
  for (const auto& k : progress::kCatalogue) {
    EXPECT_EQ(slider(g, k.kind).value(), static_cast<float>(k.defaultPrice)) << k.kindName;
    EXPECT_EQ(text(g, k.priceTag), std::to_string(k.defaultPrice));
    EXPECT_EQ(text(g, "Price" + std::string(k.priceLabel)), std::to_string(k.defaultPrice));
    EXPECT_EQ(g.prefs.getInt(k.saleKey), k.defaultPrice);
  }
}

TEST_F(PriceBoard, APriceSetOnTheBoardLastsUntilTheNextStoreStart) {
  build();
  click("PriceBtn");
  slider(g, ProductKind::Banana).setValue(12.0f);
  // The key is written within setValue itself, while the label needs the frame that follows.
  EXPECT_EQ(g.prefs.getInt("bananasale"), 12);
  g.frame();
  EXPECT_EQ(text(g, "Btxt"), "12");
  EXPECT_TRUE(click("PriceCloseBtn"));
  EXPECT_FALSE(shown("PriceBoard"));
  // Reopening sets the slider from the stored price, so 12 must come back from the key.
  click("PriceBtn");
  EXPECT_EQ(slider(g, ProductKind::Banana).value(), 12.0f);

  // A store start writes the default prices over the stored ones, so the 12 gives way to banana's
  // default of 9.
  restart();
  EXPECT_EQ(g.prefs.getInt("bananasale"), 9);
  click("PriceBtn");
  EXPECT_EQ(slider(g, ProductKind::Banana).value(), 9.0f);
}

TEST_F(PriceBoard, ClosedItLeavesItsTextsAlone) {
  build();
  click("PriceBtn");
  g.frame();
  click("PriceCloseBtn");
  // Written straight to the key, past the slider: with the board closed the label keeps cake's
  // default of 21 although the stored price is now 30.
  g.prefs.setInt("cakesale", 30);
  g.frame();
  EXPECT_EQ(text(g, "Caktxt"), "21");
}

// A board whose sliders give fractions: the setter drops the fraction.
struct Fraction {
  float value;
  int written;
};
class FractionalSlider : public ::testing::TestWithParam<Fraction> {};

// Only a board is built, not the whole store, so the range can be chosen freely. The value passes
// from the slider through the method bound by name into the key, and from there to both texts on
// the next frame.
TEST_P(FractionalSlider, WritesTheWholeNumberBelow) {
  testing_support::TestGame g;
  platform::Slider* s = nullptr;
  g.build([&](platform::Scene& sc) {
    auto& board = sc.create("Board");
    auto& prices = board.addComponent<stock::RackOnePrices>();
    auto& o = sc.create("bannaslider", &board);
    s = &o.addComponent<platform::Slider>();
    // Reaching below zero lets a negative fraction through: -3.5 becomes -3, not -4, so the
    // fraction is cut towards zero. At the other end 1000 is held at the maximum and written as
    // 60.
    s->minValue = -60;
    s->maxValue = 60;
    s->bind(board, "BananaPrice");
    prices.priceSlider[0] = s;
    prices.priceLabel[0] = &sc.create("BananaAvl", &board).addComponent<platform::Text>();
    prices.priceTag[0] = &sc.create("Btxt", &board).addComponent<platform::Text>();
    testing_support::fillStandIns(sc, prices);  // the other nine kinds
  });
  s->setValue(GetParam().value);
  EXPECT_EQ(g.prefs.getInt("bananasale"), GetParam().written);
  g.frame();
  EXPECT_EQ(g.get("BananaAvl").getComponent<platform::Text>()->text,
            std::to_string(GetParam().written));
  EXPECT_EQ(g.get("Btxt").getComponent<platform::Text>()->text, std::to_string(GetParam().written));
}

INSTANTIATE_TEST_SUITE_P(Values, FractionalSlider,
                         ::testing::Values(Fraction{12.7f, 12}, Fraction{59.99f, 59},
                                           Fraction{-3.5f, -3}, Fraction{1000.0f, 60}));

// A slider holds its value within its range, so a default price outside it would be shown as the
// nearest limit instead of the real price.
TEST_F(PriceBoard, EverySliderRangeHoldsItsDefaultPrice) {
  build();
  for (const auto& k : progress::kCatalogue) {
    const auto& s = slider(g, k.kind);
    EXPECT_LE(s.minValue, k.defaultPrice);
    EXPECT_GE(s.maxValue, k.defaultPrice);
  }
}

}  // namespace
}  // namespace stock_test
