// The shelf registry: rebuild from the stored counts (damaged counts
// included), default prices, stock texts, the add check and the dispatch.
#include <climits>
#include <vector>

#include "tests/stock/StockStore.h"

namespace stock_test {
namespace {

using Registry = StockStore;

TEST_F(Registry, FiveStoredBananasComeFromTheEndOfTheReserveAllShown) {
  // Stored counts have to be in place before build(), because the registry reads them as the store
  // starts.
  g.prefs.setInt("bananap", 5);
  build();
  std::vector<GameObject*> slots;
  for (int n = 0; n < 12; ++n) slots.push_back(&g.get("BananaSlot" + std::to_string(n)));

  const auto& in = pm().In(progress::ProductKind::Banana);
  ASSERT_EQ(in.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    // Units move from the back of the reserve: unit 0 is slot 11 and unit 4 is slot 7, which
    // leaves slots 0 to 6 in the reserve in their old order.
    EXPECT_EQ(in[i], slots[11 - i]) << "unit " << i;
    EXPECT_TRUE(in[i]->activeInHierarchy());
  }
  EXPECT_EQ(pm().Out(progress::ProductKind::Banana),
            std::vector<GameObject*>(slots.begin(), slots.begin() + 7));
  EXPECT_EQ(shownUnits(ProductKind::Banana), 5);
  EXPECT_EQ(shownUnits(ProductKind::Orange), 0);
  // The stock texts follow the shelves on a frame, so they are checked only after one.
  g.frame();
  EXPECT_EQ(g.get("Shelves/BanaPlace/BananaAvl").getComponent<platform::WorldText>()->text, "5");
  EXPECT_EQ(g.get("Shelves/Tarboz/LemonAvl").getComponent<platform::WorldText>()->text, "0");
}

// A damaged or edited settings file can hold any count; the shelf shows what
// it can and the key is written back, so that count and shown units agree.
struct StoredCount {
  ProductKind kind;
  int stored;
  int shelved;
};
// StockStore is already a gtest fixture, so the parameter is mixed in through WithParamInterface
// instead of TestWithParam, which would bring in a second Test base.
class DamagedCount : public StockStore, public ::testing::WithParamInterface<StoredCount> {};

TEST_P(DamagedCount, IsClampedToWhatTheShelfShowsAndWrittenBack) {
  const StoredCount c = GetParam();
  const std::string key(info(c.kind).shelfKey);
  g.prefs.setInt(key, c.stored);
  // Ends the test here if the build fails fatally, since the checks below need a running registry.
  ASSERT_NO_FATAL_FAILURE(build());
  EXPECT_EQ(static_cast<int>(pm().In(c.kind).size()), c.shelved);
  EXPECT_EQ(shownUnits(c.kind), c.shelved);
  EXPECT_EQ(g.prefs.getInt(key), c.shelved);
  // No unit may be lost or held twice: shelf and reserve together always make up the capacity, so
  // a stored 13 bananas gives 12 on the shelf and none in reserve.
  EXPECT_EQ(pm().In(c.kind).size() + pm().Out(c.kind).size(),
            static_cast<std::size_t>(info(c.kind).capacity));
}

// The counts sit on both sides of each limit: below zero, the extremes of int, one above a
// capacity of 12 and of 8, exactly full, and empty.
INSTANTIATE_TEST_SUITE_P(Counts, DamagedCount,
                         ::testing::Values(StoredCount{ProductKind::Banana, -3, 0},
                                           StoredCount{ProductKind::Banana, INT_MIN, 0},
                                           StoredCount{ProductKind::Banana, 13, 12},
                                           StoredCount{ProductKind::Cake, INT_MAX, 12},
                                           StoredCount{ProductKind::WaterLemon, 9, 8},
                                           StoredCount{ProductKind::WaterLemon, 8, 8},
                                           StoredCount{ProductKind::Orange, 0, 0}));

TEST_F(Registry, ASoundCountIsNotRewritten) {
  g.prefs.setInt("cakep", 7);
  // The baseline is taken after the test's own write, so the difference holds only what the store
  // start writes. An extra write would mean that a valid count was stored again.
  const auto before = g.prefs.writeCount();
  build();
  // Ten prices are written at every start; no shelf count.
  EXPECT_EQ(g.prefs.writeCount() - before, progress::kKindCount);
  EXPECT_EQ(g.prefs.getInt("cakep"), 7);
}

TEST_F(Registry, EveryStartWritesTheDefaultSellingPrices) {
  // One price above and one below what the store would set: both must be replaced, so the start
  // does not merely fill in missing prices.
  g.prefs.setInt("bananasale", 40);
  g.prefs.setInt("waterlemonsale", 1);
  build();
  for (const auto& k : progress::kCatalogue)
    EXPECT_EQ(g.prefs.getInt(k.saleKey), k.defaultPrice) << k.saleKey;
}

TEST_F(Registry, ASecondRegistryDoesNotReplaceTheFirst) {
  build();
  // The address is taken before the second registry exists, as pm() could otherwise hand back the
  // newcomer and hide a replacement.
  stock::ProductsManager* first = &pm();
  GameObject& extra = g.scene().create("SecondRegistry");
  extra.addComponent<stock::ProductsManager>();
  EXPECT_EQ(stock::ProductsManager::Instance, first);
}

// The add check: money first (it must exceed the unit cost), then capacity.
struct AddCase {
  const char* what;
  ProductKind kind;
  // Buying needs more than the unit cost, not just as much: a banana costs 6, so 7 coins buy one
  // and 6 do not.
  int money;
  int onShelf;
  int presses;
  // Presses beyond this number are refused and must leave money, cost and units untouched.
  int added;
  const char* notice;  ///< shown after the last press, or null
};
class Adds : public StockStore, public ::testing::WithParamInterface<AddCase> {};

TEST_P(Adds, ChargeAtOnceOrShowTheirNotice) {
  const AddCase c = GetParam();
  const auto& k = info(c.kind);
  g.prefs.setInt("paisa", c.money);
  g.prefs.setInt(k.shelfKey, c.onShelf);
  build();
  openOrderPanel();
  add(c.kind, c.presses);

  // Units already includes what is on order, though no van has left yet; this is why the capacity
  // check can refuse a press while the shelf itself still has room.
  EXPECT_EQ(pm().Units(c.kind), c.onShelf + c.added);
  EXPECT_EQ(g.prefs.getInt("paisa"), c.money - c.added * k.unitCost);
  EXPECT_EQ(g.prefs.getInt(k.orderCostKey), c.added * k.unitCost);
  EXPECT_EQ(g.prefs.getInt(k.orderUnitsKey), c.added);
  EXPECT_EQ(g.prefs.getInt("Totalcostbuy"), c.added * k.unitCost);
  // The delivery key is a flag and not a count: it is 1 whether one unit or twelve were added.
  EXPECT_EQ(g.prefs.getInt(k.deliveryKey), c.added > 0 ? 1 : 0);
  EXPECT_EQ(pm().Positions[static_cast<std::size_t>(k.marker)]->activeSelf(), c.added > 0);
  const std::string notice = c.notice ? c.notice : "";
  // Both notices are compared in every case, so the wrong one showing fails the test as surely as
  // the right one missing.
  EXPECT_EQ(shown("LowCash"), notice == "LowCash");
  EXPECT_EQ(shown("FullRack"), notice == "FullRack");
  // The click sounds for every press, refused ones included.
  EXPECT_EQ(g.engine.audioCount("click"), static_cast<std::uint64_t>(c.presses));
}

// Some cases stop part of the way. With 5 bananas shelved, seven of eight presses fit, as 5 + 7 =
// 12. Cake costs 17, so 18 coins pay for the first and the 1 coin left is too little for the
// second.
INSTANTIATE_TEST_SUITE_P(
    Cases, Adds,
    ::testing::Values(
        AddCase{"SevenCoinsBuyABanana", ProductKind::Banana, 7, 0, 1, 1, nullptr},
        AddCase{"SixCoinsDoNot", ProductKind::Banana, 6, 0, 1, 0, "LowCash"},
        AddCase{"MoneyIsCheckedBeforeAFullShelf", ProductKind::Banana, 6, 12, 1, 0, "LowCash"},
        AddCase{"TwelfthBananaFitsTheThirteenthDoesNot", ProductKind::Banana, 1000, 0, 13, 12,
                "FullRack"},
        AddCase{"TwelveBananasFit", ProductKind::Banana, 1000, 0, 12, 12, nullptr},
        AddCase{"EighthAddOnFiveBananas", ProductKind::Banana, 1000, 5, 8, 7, "FullRack"},
        AddCase{"NinthWatermelon", ProductKind::WaterLemon, 1000, 0, 9, 8, "FullRack"},
        AddCase{"CakeNeedsEighteen", ProductKind::Cake, 18, 0, 2, 1, "LowCash"}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(Registry, DispatchIsOneKindAtATimeInCatalogueOrder) {
  g.prefs.setInt("paisa", 100);
  build();
  openOrderPanel();
  add(ProductKind::Cake);  // added first, delivered second
  add(ProductKind::RedApple);

  // The registry is driven directly and no game time passes, so the vans do not move and each end
  // of a route is played by a call to Playroot.
  pm().ProductPlacing();
  EXPECT_TRUE(van(ProductKind::RedApple).activeSelf());
  EXPECT_FALSE(van(ProductKind::Cake).activeSelf());
  // A kind's key is cleared when its van is sent, not when the goods arrive; cake keeps its 1
  // because it is still waiting.
  EXPECT_EQ(g.prefs.getInt("applerobot"), 0);
  EXPECT_EQ(g.prefs.getInt("cakerobot"), 1);
  EXPECT_EQ(g.prefs.getInt("storebtn"), 1);

  pm().Playroot();  // the red apple van's route ended
  EXPECT_TRUE(van(ProductKind::Cake).activeSelf());
  EXPECT_EQ(g.prefs.getInt("cakerobot"), 0);
  EXPECT_EQ(g.prefs.getInt("storebtn"), 1);

  // Nothing is waiting any more, so this call sends no van and closes the order instead.
  pm().Playroot();
  EXPECT_EQ(g.prefs.getInt("storebtn"), 0);
}

TEST_F(Registry, TheCatalogueNamesTheBoundMethodsAndClasses) {
  build();
  for (const auto& k : progress::kCatalogue) {
    // The catalogue holds method and class names as plain strings, which the compiler cannot check
    // against the code; a renamed method or class would show up here.
    EXPECT_NE(pm().methods().find(k.addMethod), nullptr) << k.addMethod;
    EXPECT_EQ(fill(k.kind).typeName(), k.fillClass);
    auto* r = robot(k.kind).getComponent<stock::RestockRobot>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->typeName(), k.robotClass);
    // Each robot must point at the shelf of its own kind, or its goods would be put on another
    // one.
    EXPECT_EQ(r->shelf, &shelf(k.kind));
    EXPECT_EQ(r->kind(), k.kind);
    // The delivery array is read by the kind's index, so its wiring has to follow the catalogue's
    // order.
    EXPECT_EQ(pm().delivery[progress::index(k.kind)], &van(k.kind));
  }
}

}  // namespace
}  // namespace stock_test
