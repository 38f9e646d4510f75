// The counter basket, the product prices, the scanner, the price display and
// the bill panel.
#include <gtest/gtest.h>

#include "checkout/PrctScript.h"
#include "checkout/Price.h"
#include "checkout/ProducPrices.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "progress/Keys.h"
#include "tests/checkout/CounterFixture.h"

using namespace checkout_test;
namespace keys = progress::keys;
using progress::ProductKind;

namespace {
// Names come out in list order, so comparing the result with an expected vector checks order and
// count as well as content. Each pointer is dereferenced, so the list must not hold a null.
std::vector<std::string> names(const std::vector<GameObject*>& list) {
  std::vector<std::string> out;
  for (const GameObject* o : list) out.push_back(o->name());
  return out;
}
}  // namespace

TEST(Basket, ShowsExactlyTheCarriedKindsInBasketOrderAndStartsTheBillAt0) {
  Counter c;
  // A bill of 55 is planted first, so the 0 read below can only come from the hand-over itself.
  c.setKey(keys::kBill, 55);
  // Cake is named before Banana on purpose. Dummy still lists Banana first, because the basket's
  // own order decides and not the order in the shopper's hands.
  c.handOver({ProductKind::Cake, ProductKind::Banana});
  EXPECT_EQ(checkout::BuyerProduct::instance, c.basket);
  EXPECT_EQ(c.key(keys::kBill), 0);
  EXPECT_EQ(names(c.basket->Dummy), (std::vector<std::string>{"Banana", "Cake"}));
  for (GameObject* p : c.basket->Products)
    EXPECT_EQ(p->activeInHierarchy(), p->name() == "Banana" || p->name() == "Cake") << p->name();
  // Each shown product took its selling price when shown; later changes are not picked up.
  EXPECT_EQ(c.basket->Dummy[1]->getComponent<checkout::Price>()->price,
            c.priceOf(ProductKind::Cake));
  // The stored price moves from 21 to 99 while the cake is on show. The component must keep 21,
  // the amount it read when it appeared.
  c.setKey(progress::info(ProductKind::Cake).saleKey, 99);
  EXPECT_EQ(c.basket->Dummy[1]->getComponent<checkout::Price>()->price, 21);

  // Hiding the basket has to undo the showing: Dummy is emptied and each product is switched off.
  // The loop reads activeSelf because that is the product's own flag, which a hidden parent cannot
  // turn false.
  c.get("BillTokri").setActive(false);
  EXPECT_TRUE(c.basket->Dummy.empty());
  for (GameObject* p : c.basket->Products) EXPECT_FALSE(p->activeSelf()) << p->name();
  // The next shopper's basket is rebuilt from that shopper, at the new price.
  c.handOver({ProductKind::Cake}, 1);
  EXPECT_EQ(names(c.basket->Dummy), std::vector<std::string>{"Cake"});
  // This is the 99 written while the previous basket was up. It is read only now, because the cake
  // has been shown anew.
  EXPECT_EQ(c.basket->Dummy[0]->getComponent<checkout::Price>()->price, 99);
}

TEST(Basket, AScannedProductWaitsForItsNextScanInTheNextBasket) {
  Counter c;
  c.handOver({ProductKind::Donut});
  c.scanAll();
  EXPECT_TRUE(c.animatorOf("Donut").enabled());
  c.counter->OkBtn();
  c.handOver({ProductKind::Donut}, 1);
  // Both shoppers use the same Donut object, and the first scan left its animator enabled. Unless
  // that is reset between baskets, the second donut would play its scan animation before anyone
  // scanned it.
  EXPECT_FALSE(c.animatorOf("Donut").enabled());
}

TEST(Basket, MeetingTheScannerStopsTheSlideBeepsAndShowsTheScanButton) {
  Counter c;
  c.handOver({ProductKind::Burger});
  // The button is hidden by hand so that finding it shown afterwards proves the contact brought it
  // back.
  c.get("ScannerBtn").setActive(false);
  // The count is cumulative, so it is taken as a base here and the contact must add exactly one to
  // it.
  const auto beeps = c.g.engine.audioCount("scanner");
  c.get("BillTokri").setPosition(kScannerAt);
  c.g.frame(0.03);
  EXPECT_EQ(c.g.engine.audioCount("scanner"), beeps + 1);
  EXPECT_FALSE(c.animatorOf("BillTokri").enabled());
  EXPECT_TRUE(c.shown("ScannerBtn"));
}

TEST(Basket, VolumesWithOtherTagsAreIgnored) {
  Counter c;
  c.handOver({ProductKind::Burger});
  c.get("ScannerBtn").setActive(false);
  // Only the tag differs from the test above; basket, position and frame are the same. The
  // animator that stays enabled and the button that stays hidden therefore show that the tag
  // decides, not the overlap.
  c.get("Scanner").setTag("counter");
  c.get("BillTokri").setPosition(kScannerAt);
  c.g.frame(0.03);
  EXPECT_TRUE(c.animatorOf("BillTokri").enabled());
  EXPECT_FALSE(c.shown("ScannerBtn"));
}

TEST(Price, EachProductNameSelectsItsSellingPriceKeyAndOthersKeepTheirPrice) {
  testing_support::TestGame g;
  std::vector<checkout::Price*> prices;
  checkout::Price* stranger = nullptr;
  // Each key gets its own number, 100 for the first catalogue entry, 101 for the second and so on,
  // so a product that reads another product's key shows a wrong price.
  for (std::size_t i = 0; i < progress::kKindCount; ++i)
    g.prefs.setInt(progress::kCatalogue[i].saleKey, 100 + static_cast<int>(i));
  g.build([&](platform::Scene& s) {
    // The objects are created inactive, so the prices are taken at the setActive calls further
    // down, once name and component are both in place.
    for (const auto& k : progress::kCatalogue)
      prices.push_back(
          &s.create(std::string(k.productName), nullptr, false).addComponent<checkout::Price>());
    stranger = &s.create("Mystery", nullptr, false).addComponent<checkout::Price>();
    // The 3 is set before the object becomes active. If it survives activation, an unknown name
    // leaves the field alone instead of clearing it.
    stranger->price = 3;
  });
  for (checkout::Price* p : prices) p->gameObject().setActive(true);
  stranger->gameObject().setActive(true);
  // The table of names: "Pineapple" is the ananas and "Donut" reads "donutssale".
  const std::vector<std::pair<std::string, std::string>> expected{
      {"Banana", "bananasale"},         {"RedApple", "redapplesale"},
      {"Pineapple", "ananassale"},      {"WaterLemon", "waterlemonsale"},
      {"IceCream", "icecreamsale"},     {"Cake", "cakesale"},
      {"Burger", "burgersale"},         {"Donut", "donutssale"},
      {"GreenApple", "greenapplesale"}, {"Orange", "orangesale"}};
  // Both lists are matched by position, so the expected rows must follow the catalogue's order,
  // and a new kind needs a row at the same index. The name check reports a row that has slipped.
  for (std::size_t i = 0; i < prices.size(); ++i) {
    EXPECT_EQ(prices[i]->gameObject().name(), expected[i].first);
    // The price is looked up by the literal key and not through saleKey, so a changed key spelling
    // in the catalogue fails here too.
    EXPECT_EQ(prices[i]->price, g.prefs.getInt(expected[i].second)) << expected[i].first;
  }
  EXPECT_EQ(stranger->price, 3);
}

TEST(ScannerBeep, PlaysForProductsTaggedPrctOnly) {
  testing_support::TestGame g;
  platform::GameObject *product = nullptr, *other = nullptr;
  g.build([&](platform::Scene& s) {
    auto& head = s.create("prct");
    // The head is raised to y 5, away from where the two products are created, so nothing overlaps
    // until the test moves one of them there.
    head.setLocalPosition({0, 5, 0});
    platform::Collider::box(head, {1, 1, 1}, true);
    head.addComponent<checkout::PrctScript>().scan =
        &head.addComponent<platform::AudioSource>("beep");
    // The loop runs over the addresses of the two local pointers so that it can fill them in. Both
    // objects get the same kinematic body and trigger box, which leaves the tag as the difference
    // that matters.
    for (auto* o : {&product, &other}) {
      *o = &s.create(o == &product ? "Banana" : "Box");
      (*o)->addComponent<platform::Rigidbody>().isKinematic = true;
      platform::Collider::box(**o, {0.1f, 0.1f, 0.1f}, true);
    }
    product->setTag("prct");
  });
  // The untagged box goes in first and stays there, so the single beep counted at the end belongs
  // to the tagged product's arrival.
  other->setPosition({0, 5, 0});
  g.frame(0.03);
  EXPECT_EQ(g.engine.audioCount("beep"), 0u);
  product->setPosition({0, 5, 0});
  g.frame(0.03);
  EXPECT_EQ(g.engine.audioCount("beep"), 1u);
}

TEST(PriceDisplay, ShowsTheTenPricesAndTheBillAsStoredEveryFrame) {
  testing_support::TestGame g;
  checkout::ProducPrices* board = nullptr;
  g.build([&](platform::Scene& s) {
    board = &s.create("PriceDisplay").addComponent<checkout::ProducPrices>();
    auto label = [&](const char* n) { return &s.create(n).addComponent<platform::Text>(); };
    // The slot number decides which price a label shows: 0 banana, 1 red apple, 2 ananas, 3 water
    // lemon, 4 ice cream, 5 cake, 6 burger, 7 donut, 8 green apple, 9 orange. The order of these
    // assignments has no effect.
    board->price[0] = label("BananaAvl");
    board->price[4] = label("CreamAvl");
    board->price[1] = label("RedApAvl");
    board->price[5] = label("CakeAvl");
    board->price[2] = label("AnanasAvl");
    board->price[6] = label("BurgerAvl");
    board->price[9] = label("OrangAvl");
    board->price[3] = label("LemonAvl");
    board->price[7] = label("DonutAvl");
    board->price[8] = label("GreenAplAvl");
    board->totalbill = label("totalbill");
  });
  const std::vector<std::pair<platform::Text*, const char*>> rows{
      {board->price[0], "bananasale"},   {board->price[1], "redapplesale"},
      {board->price[4], "icecreamsale"}, {board->price[5], "cakesale"},
      {board->price[2], "ananassale"},   {board->price[6], "burgersale"},
      {board->price[9], "orangesale"},   {board->price[3], "waterlemonsale"},
      {board->price[7], "donutssale"},   {board->price[8], "greenapplesale"},
      {board->totalbill, "totalbill"}};
  // The eleven rows get the values 11 to 21, all different, so two swapped labels cannot pass.
  int v = 11;
  for (const auto& [label, key] : rows) g.prefs.setInt(key, v++);
  g.frame();
  v = 11;
  for (const auto& [label, key] : rows) EXPECT_EQ(label->text, std::to_string(v++)) << key;
  // Cake held 14 from the loop above. Changing it after a first display shows that the label is
  // refreshed, and the minus sign shows that the number is neither clamped nor reformatted.
  g.prefs.setInt("cakesale", -4);
  g.frame();
  EXPECT_EQ(board->price[5]->text, "-4");
}

// --- The bill panel ---------------------------------------------------------

namespace {
// Walks the fixture's hierarchy: the line's first child holds the cells, and each cell's first
// child carries the text. Cell 0 is the product name and cell 1 its price. Nothing is checked for
// null, so a changed layout must be followed here.
std::string lineText(GameObject* line, std::size_t cell) {
  return line->child(0)->child(cell)->child(0)->getComponent<platform::Text>()->text;
}
}  // namespace

TEST(BillPanel, ShowingItRestartsTheScanAndCheckingWithTheStripHiddenDoesNothing) {
  Counter c;
  c.handOver({ProductKind::Banana, ProductKind::Cake});
  // One product is scanned before the panel opens, so the 0 expected of po below is the panel's
  // doing.
  c.counter->ScannerBtns_();
  c.get("BillPanel").setActive(true);
  EXPECT_EQ(c.counter->po, 0);
  c.get("mover").setActive(false);
  c.bill->BillerChecker();
  // At one line every 0.5 s, two seconds would be enough for several lines, so hidden lines and no
  // live routine mean that printing never began.
  c.g.advance(2.0);
  EXPECT_EQ(c.g.engine.liveRoutines(), 0u);
  for (GameObject* line : c.bill->billimg) EXPECT_FALSE(line->activeSelf());
}

TEST(BillPanel, PrintsOneLineEachDelayAndAddsEachPrice) {
  Counter c;
  c.handOver({ProductKind::Banana, ProductKind::Cake, ProductKind::Orange});
  c.get("BillPanel").setActive(true);
  // Known starting values make the steps easy to follow. Each line adds 110 to one and takes 110
  // from twn: 120 and -110 after the first line, 340 and -330 after the third.
  c.bill->one = 10.0f;
  c.bill->twn = 0.0f;
  c.mark();
  c.bill->BillerChecker();
  const std::vector<std::pair<std::string, ProductKind>> lines{{"Banana", ProductKind::Banana},
                                                               {"Cake", ProductKind::Cake},
                                                               {"Orange", ProductKind::Orange}};
  int bill = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    // Lines are due at 0.5, 1.0 and 1.5 s, and each is checked 0.02 s before and after its moment.
    const double due = 0.5 * static_cast<double>(i + 1);
    c.at(due - 0.02);
    EXPECT_FALSE(c.bill->billimg[i]->activeSelf());
    c.at(due + 0.02);
    ASSERT_TRUE(c.bill->billimg[i]->activeSelf());
    bill += c.priceOf(lines[i].second);
    EXPECT_EQ(lineText(c.bill->billimg[i], 0), lines[i].first);
    EXPECT_EQ(lineText(c.bill->billimg[i], 1), std::to_string(c.priceOf(lines[i].second)));
    EXPECT_EQ(c.key(keys::kBill), bill);
    EXPECT_FLOAT_EQ(c.bill->one, 10.0f + 110.0f * static_cast<float>(i + 1));
    EXPECT_FLOAT_EQ(c.bill->twn, -110.0f * static_cast<float>(i + 1));
    // Pivot 1: the strip's position is twn x (2 - 1).
    EXPECT_FLOAT_EQ(c.bill->mover->anchoredPosition.y, c.bill->twn);
  }
  // Only three products were carried, so the routine has to end by itself and leave the fourth
  // line hidden.
  c.g.advance(1.0);
  EXPECT_FALSE(c.bill->billimg[3]->activeSelf());
  EXPECT_EQ(c.g.engine.liveRoutines(), 0u);

  // Hiding the panel must clear the texts as well as the lines, or the next bill could show old
  // entries. The strip returns to height 0, while twn keeps its -330.
  c.get("BillPanel").setActive(false);
  for (GameObject* line : c.bill->billimg) {
    EXPECT_FALSE(line->activeSelf());
    EXPECT_EQ(lineText(line, 0), "");
    EXPECT_EQ(lineText(line, 1), "");
  }
  EXPECT_EQ(c.bill->mover->anchoredPosition.y, 0.0f);
  EXPECT_EQ(c.bill->movertwo->anchoredPosition, glm::vec2(5, 0)) << "vertical only";
  EXPECT_FLOAT_EQ(c.bill->twn, -330.0f) << "kept on hide";
}
