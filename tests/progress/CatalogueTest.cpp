// The product catalogue against the game's tables, including the irregular
// names that stored progress and the scenes rely on.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "progress/Catalogue.h"
#include "progress/Keys.h"

using namespace progress;

// Compares the product catalogue row by row with literal copies of its expected values, so that a
// changed string or number fails here. The first two tests pair rows with kCatalogue by position:
// one covers keys and prices, the other ordering, delivery and filling. The third checks lookups
// by kind, tag and product name, and that keys and markers do not repeat. The last one checks
// saturatingAdd at both ends of the int32 range.
TEST(Catalogue, KindsInCatalogueOrderWithTheirKeys) {
  struct Row {
    ProductKind kind;
    const char *tag, *product, *shelf, *sale;
    int price;
    const char *cost, *units, *delivery;
  };
  const Row rows[] = {
      {ProductKind::Banana, "banana", "Banana", "bananap", "bananasale", 9, "bbuy", "bunit",
       "bnanarobot"},
      {ProductKind::RedApple, "apple", "RedApple", "redapplep", "redapplesale", 10, "rabuy",
       "raunit", "applerobot"},
      {ProductKind::Ananas, "pineapple", "Pineapple", "ananasp", "ananassale", 7, "anbuy", "anunit",
       "ananasrobot"},
      {ProductKind::WaterLemon, "water", "WaterLemon", "tarboozp", "waterlemonsale", 6, "wlbuy",
       "wlunit", "watermelon"},
      {ProductKind::IceCream, "icecream", "IceCream", "icecreamp", "icecreamsale", 18, "icbuy",
       "icunit", "icecreamrobot"},
      {ProductKind::Cake, "cake", "Cake", "cakep", "cakesale", 21, "ckbuy", "ckunit", "cakerobot"},
      {ProductKind::Burger, "burger", "Burger", "burgerp", "burgersale", 18, "brbuy", "brunit",
       "burgerrobot"},
      {ProductKind::Donut, "donut", "Donut", "donutsp", "donutssale", 16, "dnbuy", "dnunit",
       "donutsrobot"},
      {ProductKind::GreenApple, "appleg", "GreenApple", "greenapplep", "greenapplesale", 8,
       "gapbuy", "gapunit", "greenapplerobot"},
      {ProductKind::Orange, "orange", "Orange", "orangep", "orangesale", 9, "ornbuy", "ornunit",
       "orangerobot"},
  };
  // Must stop the test on a mismatch, because the loop below reads rows[i] up to kKindCount and
  // would run past a shorter table.
  ASSERT_EQ(std::size(rows), kKindCount);
  for (std::size_t i = 0; i < kKindCount; ++i) {
    const Row& r = rows[i];
    const KindInfo& k = kCatalogue[i];
    // Adds the kind's name to a failure message, which would otherwise show only the two values
    // and not the row.
    SCOPED_TRACE(std::string(k.kindName));
    EXPECT_EQ(k.kind, r.kind);
    // A kind's index must equal its position in the table. Moving a row without its enumerator, or
    // the other way round, breaks this.
    EXPECT_EQ(index(k.kind), i);
    EXPECT_EQ(k.tag, r.tag);
    EXPECT_EQ(k.productName, r.product);
    EXPECT_EQ(k.shelfKey, r.shelf);
    EXPECT_EQ(k.saleKey, r.sale);
    EXPECT_EQ(k.defaultPrice, r.price);
    EXPECT_EQ(k.orderCostKey, r.cost);
    EXPECT_EQ(k.orderUnitsKey, r.units);
    EXPECT_EQ(k.deliveryKey, r.delivery);
  }
}

// The rows follow the same order as kCatalogue, since they are matched by position and carry no
// kind of their own. The irregular spellings, such as "AppleRoboot" or "JappaniRobort", are the
// expected values and must stay as they are.
TEST(Catalogue, OrderingDeliveryAndFillPerKind) {
  struct Row {
    const char* add;
    int cost, marker, capacity;
    const char *robot, *shelfField, *fill;
    float pause, first, perUnit;
  };
  const Row rows[] = {
      {"AddBanana", 6, 0, 12, "BananaRobot", "BanaPlace", "BoxBanana", 5, 0.5f, 0.2f},
      {"AddRedApple", 8, 1, 12, "AppleRoboot", "Appleplace", "RedApple", 5, 0.2f, 0.2f},
      {"AddAnanas", 5, 4, 12, "AnanasRobort", "PineApple", "PineAppleBox", 7, 1, 0.5f},
      {"AddWaterLemon", 4, 2, 8, "TarboozRobot", "Tarboz", "TarboozBox", 5, 1, 0.5f},
      {"AddIceCream", 15, 8, 12, "IceCreamRobot", "IceCream", "IceCreamBox", 8, 1, 0.5f},
      {"AddCake", 17, 6, 12, "CakeRobot", "Cakes", "CakeBox", 8, 1, 0.5f},
      {"AddBurger", 15, 7, 12, "BurgerRobot", "Burgers", "BurgerBox", 8, 1, 0.5f},
      {"AddDonuts", 12, 9, 12, "DonutBurger", "Donut", "DonutBox", 5, 1, 0.5f},
      {"AddGreenApple", 5, 3, 12, "GreenAppleRobot", "GreenApple", "GreenApple", 5, 1, 0.5f},
      {"AddOrange", 6, 5, 12, "JappaniRobort", "Jappani", "JappaniBox", 5, 1, 0.5f},
  };
  for (std::size_t i = 0; i < kKindCount; ++i) {
    const Row& r = rows[i];
    const KindInfo& k = kCatalogue[i];
    SCOPED_TRACE(std::string(k.kindName));
    EXPECT_EQ(k.addMethod, r.add);
    EXPECT_EQ(k.unitCost, r.cost);
    // The money needed is one more than the cost: a Banana order costs 6 and needs 7.
    EXPECT_EQ(k.moneyNeeded(), r.cost + 1) << "money equal to the cost is refused";
    // The marker is not the row's position. Ananas stands third with marker 4, while WaterLemon
    // stands fourth with marker 2, so one cannot be used in place of the other.
    EXPECT_EQ(k.marker, r.marker);
    EXPECT_EQ(k.capacity, r.capacity);
    EXPECT_EQ(k.robotClass, r.robot);
    EXPECT_EQ(k.robotShelfField, r.shelfField);
    EXPECT_EQ(k.fillClass, r.fill);
    // The waits are compared with a tolerance of a few rounding steps, as values like 0.2f have no
    // exact binary form.
    EXPECT_FLOAT_EQ(k.robotPause, r.pause);
    EXPECT_FLOAT_EQ(k.fillFirstWait, r.first);
    EXPECT_FLOAT_EQ(k.fillUnitWait, r.perUnit);
  }
}

// Pins the pairs that are easy to mix up, such as "apple" for RedApple against "appleg" for
// GreenApple. Tidying one of these strings would break the match with progress already stored
// under it.
TEST(Catalogue, NamesThatMustNotBeConfused) {
  EXPECT_EQ(info(ProductKind::WaterLemon).tag, "water");
  EXPECT_EQ(info(ProductKind::WaterLemon).capacity, 8);
  EXPECT_EQ(info(ProductKind::Banana).deliveryKey, "bnanarobot");
  EXPECT_EQ(info(ProductKind::GreenApple).tag, "appleg");
  EXPECT_EQ(info(ProductKind::RedApple).tag, "apple");
  // Orange's two label names differ by a single letter, "OrangAvl" and "OrangeAvl", and each
  // belongs to its own field.
  EXPECT_EQ(info(ProductKind::Orange).stockText, "OrangAvl");
  EXPECT_EQ(info(ProductKind::Orange).priceLabel, "OrangeAvl");
  EXPECT_EQ(kindByTag("appleg"), ProductKind::GreenApple);
  EXPECT_EQ(kindByTag("water"), ProductKind::WaterLemon);
  // "watermelon" is WaterLemon's delivery key, not its tag, so the lookup by tag finds nothing and
  // returns nullopt.
  EXPECT_EQ(kindByTag("watermelon"), std::nullopt);
  EXPECT_EQ(kindByProductName("Pineapple"), ProductKind::Ananas);
  // The product name is "Pineapple"; the enumerator's own name is not accepted in its place.
  EXPECT_EQ(kindByProductName("Ananas"), std::nullopt);
  // Every tag, key and order marker is used once.
  std::set<std::string_view> tags, keys;
  std::set<int> markers;
  for (const auto& k : kCatalogue) {
    tags.insert(k.tag);
    markers.insert(k.marker);
    // All five key columns go into one set, so a key shared between two columns or two kinds shows
    // up as well as a repeat within a column.
    for (auto key : {k.shelfKey, k.saleKey, k.orderCostKey, k.orderUnitsKey, k.deliveryKey})
      keys.insert(key);
  }
  EXPECT_EQ(tags.size(), kKindCount);
  EXPECT_EQ(markers.size(), kKindCount);
  // A set drops duplicates, so one repeated key makes it smaller. With 10 kinds the full size is
  // 50.
  EXPECT_EQ(keys.size(), 5 * kKindCount);
}

TEST(Money, AddsSaturateInsteadOfWrapping) {
  // The true sum is 90 above INT32_MAX, so the result stays at the limit; a wrapped sum would turn
  // a large balance negative.
  EXPECT_EQ(saturatingAdd(INT32_MAX - 10, 100), INT32_MAX);
  EXPECT_EQ(saturatingAdd(INT32_MIN + 5, -100), INT32_MIN);
  EXPECT_EQ(saturatingAdd(200, -250), -50) << "no floor at 0";
}
