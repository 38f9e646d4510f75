// A whole delivery in the assembled store: the order is put together and
// placed with the panel's buttons, and everything after that happens by
// itself, through the vans' clips, the robots' paths and the trigger volumes.
#include <gtest/gtest.h>

#include "platform/Ui.h"
#include "progress/Catalogue.h"
#include "scenes/GameSettings.h"
#include "scenes/Scenes.h"
#include "stock/ProductsManager.h"
#include "stock/ShelfFill.h"
#include "tests/support/TestGame.h"

namespace {

using platform::GameObject;
using progress::info;
using progress::ProductKind;
using testing_support::TestGame;

bool click(TestGame& g, std::string_view button) {
  return g.get(button).getComponent<platform::Button>()->click();
}

TEST(StoreScene, BananasThenOrangesArriveOneVanAfterTheOther) {
  TestGame g;
  const scenes::GameSettings settings;
  g.prefs.setInt("paisa", 200);
  g.prefs.setInt("storebtn", 1);  // an order left open in an earlier visit
  g.build([&](platform::Scene& s) { scenes::buildStoreScene(s, settings); }, scenes::kStore);
  g.frame();

  ASSERT_TRUE(click(g, "StoreBtn"));
  ASSERT_TRUE(g.get("RacksCheck").activeInHierarchy());
  EXPECT_EQ(g.prefs.getInt("storebtn"), 1);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(click(g, "AddBanana"));
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(click(g, "AddOrange"));
  EXPECT_EQ(g.prefs.getInt("paisa"), 200 - 3 * 6 - 2 * 6);
  ASSERT_TRUE(click(g, "PlaceOrderBtn"));
  EXPECT_FALSE(g.get("RacksCheck").activeInHierarchy());

  GameObject& bananaVan = g.get(info(ProductKind::Banana).deliveryObject);
  GameObject& orangeVan = g.get(info(ProductKind::Orange).deliveryObject);
  auto* bananaFill = g.get("Shelves/BanaPlace").getComponent<stock::ShelfFill>();
  auto* orangeFill = g.get("Shelves/Jappani").getComponent<stock::ShelfFill>();
  auto& pm = *stock::ProductsManager::Instance;
  EXPECT_TRUE(bananaVan.activeSelf());
  EXPECT_FALSE(orangeVan.activeSelf());

  // Each step must come before the next; a stalled chain fails on its step.
  double t = 0;
  const auto until = [&](const char* step, auto done) {
    for (; t < 120.0 && !done(); t += TestGame::kFrame) g.frame();
    ASSERT_TRUE(done()) << step << " by " << t << " s";
  };
  until("the banana robot at its shelf", [&] { return bananaFill->enabled(); });
  EXPECT_FALSE(orangeVan.activeSelf());
  until("three bananas on the shelf",
        [&] { return pm.In(progress::ProductKind::Banana).size() == 3u; });
  until("the banana van gone", [&] { return !bananaVan.activeSelf(); });
  EXPECT_TRUE(orangeVan.activeSelf());
  EXPECT_EQ(g.prefs.getInt("storebtn"), 1);
  until("the orange robot at its shelf", [&] { return orangeFill->enabled(); });
  until("the orange van gone", [&] { return !orangeVan.activeSelf(); });
  EXPECT_EQ(g.prefs.getInt("storebtn"), 0);

  EXPECT_EQ(g.prefs.getInt("bananap"), 3);
  EXPECT_EQ(g.prefs.getInt("orangep"), 2);
  EXPECT_EQ(pm.In(progress::ProductKind::Orange).size(), 2u);
  for (GameObject* unit : pm.In(progress::ProductKind::Orange))
    EXPECT_TRUE(unit->activeInHierarchy());
  EXPECT_EQ(g.prefs.getInt("paisa"), 170);

  // The supply chain is idle: the store button opens a fresh order.
  ASSERT_TRUE(click(g, "StoreBtn"));
  EXPECT_TRUE(g.get("RacksCheck").activeInHierarchy());
  EXPECT_EQ(pm.Units(progress::ProductKind::Banana), 3);
  EXPECT_EQ(pm.Units(progress::ProductKind::Orange), 2);
}

}  // namespace
