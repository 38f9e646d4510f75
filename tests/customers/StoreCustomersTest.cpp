// The customer pieces in the assembled store: what the pieces build, and
// shoppers released by the scheduler walking the whole store by themselves,
// buying from stocked shelves and checked out through the counter's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "checkout/BtnController.h"
#include "checkout/ManagerScript.h"
#include "customers/CustomerHandler.h"
#include "customers/Customrs.h"
#include "customers/Shappar.h"
#include "customers/TableStopper.h"
#include "platform/Animator.h"
#include "platform/PathFollower.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "progress/Catalogue.h"
#include "scenes/GameSettings.h"
#include "scenes/Scenes.h"
#include "scenes/StoreLayout.h"
#include "tests/support/TestGame.h"

using namespace platform;
using progress::info;
using progress::ProductKind;
using testing_support::TestGame;
namespace L = scenes::layout;

namespace {

/// Records the tags of the volumes a shopper's body enters, in order.
class TagProbe : public Behaviour {
  MINIMART_COMPONENT(TagProbe)
 public:
  std::vector<std::string> entered;
  void OnTriggerEnter(GameObject& other) override { entered.push_back(other.tag()); }
};
MINIMART_METHODS(TagProbe)

class AssembledStore : public ::testing::Test {
 protected:
  void build(const std::vector<std::pair<ProductKind, int>>& stock) {
    g.prefs.setInt("paisa", 200);
    for (const auto& [k, n] : stock) g.prefs.setInt(info(k).shelfKey, n);
    g.build([&](Scene& s) { scenes::buildStoreScene(s, settings); }, scenes::kStore);
    handler = customers::CustomerHandler::Instance;
    counter = checkout::BtnController::Instance;
    g.frame();
  }
  /// The cashier steps into its till volume.
  void cashierToTill() {
    g.get("Cashier").setPosition(L::kTillSpot);
    g.frame();
    ASSERT_TRUE(checkout::ManagerScript::Instance->SpeedBol);
  }
  /// No further shopper comes in: the scheduler's gate on the cashier shuts
  /// (its own timers keep running and would let the next shoppers in).
  void closeArrivals() { checkout::ManagerScript::Instance->SpeedBol = false; }
  Button& button(std::string_view name) { return *g.get(name).getComponent<Button>(); }
  bool shown(std::string_view name) { return g.get(name).activeInHierarchy(); }
  /// Plays the checkout like a quick player: scan while the scan button
  /// shows, then take the cash and press OK, for `who` only.
  void checkoutFor(const GameObject* who) {
    if (counter->CurrentCustmr != who) return;
    if (shown("ScannerBtn")) {
      EXPECT_TRUE(button("ScannerBtn").click());
    }
    if (shown("CashReceiveb")) {
      EXPECT_TRUE(button("CashReceiveb").click());  // opens the calculator
      EXPECT_TRUE(button("OkBtn").click());
    }
  }

  TestGame g{3};
  const scenes::GameSettings settings{};
  customers::CustomerHandler* handler = nullptr;
  checkout::BtnController* counter = nullptr;
};

TEST_F(AssembledStore, TheCustomerPiecesBuildSixHiddenShoppersInTheRing) {
  build({});
  ASSERT_NE(handler, nullptr);
  ASSERT_EQ(handler->Custmers.size(), 1u);
  ASSERT_EQ(handler->Temprary.size(), 5u);
  EXPECT_EQ(handler->Custmers[0]->name(), "Shopper6");
  EXPECT_EQ(handler->Temprary[0]->name(), "Shopper1");
  std::set<std::string> names;
  for (int n = 1; n <= 6; ++n) {
    const std::string id = std::to_string(n);
    GameObject& o = g.get("Shopper" + id);
    names.insert(o.name());
    EXPECT_FALSE(o.activeSelf());
    EXPECT_EQ(o.tag(), "Finish");
    ASSERT_NE(o.getComponent<Rigidbody>(), nullptr);
    EXPECT_TRUE(o.getComponent<Rigidbody>()->isKinematic);
    EXPECT_NE(o.getComponent<PathFollower>(), nullptr);
    auto* c = o.getComponent<customers::Customrs>();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->AllBuypr.size(), progress::kKindCount);
    for (const auto& k : progress::kCatalogue) {
      GameObject* item = c->AllBuypr[progress::index(k.kind)];
      EXPECT_EQ(item->name(), std::string(k.carriedItem) + "_" + id);
      EXPECT_EQ(item, c->carried[progress::index(k.kind)]);
    }
    EXPECT_EQ(g.get("Shopper" + id + "Queue").tag(), "customers");
  }
  EXPECT_EQ(names.size(), 6u);
  // The counter basket and the packing display list the kinds in the same order.
  auto* display = g.get("PackingDisplay").getComponent<customers::Shappar>();
  for (const auto& k : progress::kCatalogue)
    EXPECT_EQ(display->Products[progress::index(k.kind)]->name(),
              "Packed" + std::string(k.kindName));
  EXPECT_EQ(counter->DummyTokri, &g.get("DummyTokri"));
  EXPECT_NE(customers::TableStopper::inst, nullptr);
  // Shown only while the checkout packs: hidden with the cashier's bag.
  EXPECT_EQ(g.get("PackingDisplay").parent(), checkout::ManagerScript::Instance->Bag);
  EXPECT_FALSE(g.get("PackingDisplay").activeInHierarchy());
}

TEST_F(AssembledStore, AShopperWalksTheStoreBuysAndIsCheckedOutThroughTheButtons) {
  build({{ProductKind::Banana, 3}, {ProductKind::Cake, 2}, {ProductKind::Orange, 1}});
  GameObject& shopper = g.get("Shopper1");
  auto& probe = shopper.addComponent<TagProbe>();
  auto* logic = shopper.getComponent<customers::Customrs>();
  GameObject& display = g.get("PackingDisplay");
  std::vector<std::string> packed;
  const auto recordDisplay = [&] {
    for (GameObject* p : display.getComponent<customers::Shappar>()->Products)
      if (p->activeSelf()) packed.push_back(p->name());
  };

  EXPECT_FALSE(shopper.activeSelf());
  g.advance(5);  // no release while the cashier is away
  EXPECT_FALSE(shopper.activeSelf());
  cashierToTill();
  g.frame();
  ASSERT_TRUE(shopper.activeSelf());
  closeArrivals();

  const std::int32_t money = g.prefs.getInt("paisa");
  bool displayed = false, doorSwung = false;
  auto* door = g.get("Door").getComponent<Animator>();
  double t = 0;
  for (; t < 180 && shopper.activeSelf(); t += TestGame::kFrame) {
    g.frame();
    doorSwung = doorSwung || door->enabled();
    checkoutFor(&shopper);
    if (!displayed && display.activeInHierarchy()) {
      displayed = true;
      recordDisplay();
    }
  }
  ASSERT_FALSE(shopper.activeSelf()) << "still walking after " << t << " s";

  // It walked the volumes in the order of the store's path, one chance each
  // ("ending" hides it before the probe, which comes after Customrs, hears it).
  std::vector<std::string> met;
  const std::set<std::string> table{"tokri",    "banana",  "apple",    "pineapple", "water",
                                    "icecream", "cake",    "burger",   "donut",     "orange",
                                    "appleg",   "counter", "cashgive", "packing",   "ending"};
  for (const std::string& tag : probe.entered)
    if (table.count(tag)) met.push_back(tag);
  EXPECT_EQ(met, (std::vector<std::string>{"tokri", "banana", "apple", "pineapple", "water",
                                           "icecream", "cake", "burger", "donut", "orange",
                                           "appleg", "counter", "cashgive", "packing"}));
  EXPECT_TRUE(doorSwung);

  // It bought one of each stocked kind, paid exactly its bill and left.
  std::vector<std::string> bought;
  for (const auto& k : progress::kCatalogue)
    if (logic->AllBuypr[progress::index(k.kind)]->activeSelf()) bought.emplace_back(k.kindName);
  EXPECT_EQ(bought, (std::vector<std::string>{"Banana", "Cake", "Orange"}));
  EXPECT_EQ(packed, (std::vector<std::string>{"PackedBanana", "PackedCake", "PackedOrange"}));
  const int bill = info(ProductKind::Banana).defaultPrice + info(ProductKind::Cake).defaultPrice +
                   info(ProductKind::Orange).defaultPrice;
  EXPECT_EQ(g.prefs.getInt("paisa"), money + bill);
  EXPECT_EQ(g.prefs.getInt("allkmaie"), bill);
  EXPECT_EQ(g.prefs.getInt("bananap"), 2);
  EXPECT_EQ(g.prefs.getInt("cakep"), 1);
  EXPECT_EQ(g.prefs.getInt("orangep"), 0);
  EXPECT_TRUE(logic->shopngBg->activeSelf());
  EXPECT_NEAR(shopper.position().x, L::kShopperEnd.x, 1.2f);
  EXPECT_NEAR(shopper.position().z, L::kShopperEnd.z, 1.2f);
  EXPECT_EQ(counter->acts, 1);
}

TEST_F(AssembledStore, ShoppersReleasedCloseTogetherQueueAndAllGetOut) {
  // Every kind stocked, and a release every 4 s instead of 15 to 22 s, so the
  // six shoppers meet each other in the aisles and at the counter.
  std::vector<std::pair<ProductKind, int>> stock;
  for (const auto& k : progress::kCatalogue) stock.emplace_back(k.kind, 6);
  build(stock);
  counter->check = 100;  // one long task: no task-complete pause in between
  cashierToTill();
  std::vector<GameObject*> shoppers;
  std::vector<TagProbe*> probes;
  for (int n = 1; n <= 6; ++n) {
    shoppers.push_back(&g.get("Shopper" + std::to_string(n)));
    probes.push_back(&shoppers.back()->addComponent<TagProbe>());
  }
  int heldBeforeCounter = 0;  // frames a shopper stood at the shut gate or behind one who did
  const auto* gateVolume = g.get("CounterGate").getComponent<Collider>();
  std::vector<bool> released(6, false), left(6, false);
  const std::int32_t money = g.prefs.getInt("paisa");
  double nextRelease = 4;
  for (double t = 0; t < 600; t += TestGame::kFrame) {
    g.frame();
    for (std::size_t i = 0; i < 6; ++i) {
      if (shoppers[i]->activeSelf()) released[i] = true;
      if (released[i] && !shoppers[i]->activeSelf()) left[i] = true;
    }
    const bool allIn = std::count(released.begin(), released.end(), true) == 6;
    if (allIn) closeArrivals();
    if (t >= nextRelease && !allIn) {
      handler->MangTme();
      nextRelease = t + 4;
    }
    checkoutFor(counter->CurrentCustmr);
    for (GameObject* sh : shoppers) {
      const glm::vec3 p = sh->position();
      if (sh->activeSelf() && sh->getComponent<PathFollower>()->speed == 0.0f &&
          std::abs(p.z - L::kLaneZ) < 0.01f && p.x < L::kHandOver.x - 1.0f && p.x > 1.5f)
        ++heldBeforeCounter;
    }
    if (std::count(left.begin(), left.end(), true) == 6) break;
  }
  int queued = 0;
  for (const TagProbe* p : probes)
    queued += static_cast<int>(std::count(p->entered.begin(), p->entered.end(), "customers"));
  EXPECT_GT(queued, 0);
  EXPECT_GT(heldBeforeCounter, 0);
  EXPECT_TRUE(gateVolume->enabled());
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_TRUE(released[i]) << "Shopper" << i + 1;
    EXPECT_TRUE(left[i]) << "Shopper" << i + 1 << " never got out";
  }
  // Each shopper took one unit of every kind: six full baskets paid.
  int basket = 0;
  for (const auto& k : progress::kCatalogue) basket += k.defaultPrice;
  EXPECT_EQ(counter->acts, 6);
  EXPECT_EQ(g.prefs.getInt("paisa"), money + 6 * basket);
  for (const auto& k : progress::kCatalogue) EXPECT_EQ(g.prefs.getInt(k.shelfKey), 0);
}

}  // namespace
