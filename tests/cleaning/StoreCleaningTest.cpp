// The store's cleaning pieces as built for the scene: the cleaning button
// calls the car, the sweepers go in through the door and round the aisles and
// come back, the run ends with the car gone; and the gift offer.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "cleaning/Sweapermahol.h"
#include "cleaning/SweeperRoute.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "scenes/SceneKit.h"
#include "scenes/StoreLayout.h"
#include "scenes/StorePieces.h"
#include "tests/cleaning/CleaningRig.h"
#include "tests/support/TestGame.h"

using namespace platform;
namespace L = scenes::layout;
using testing_support::TestGame;

namespace {

class StoreCleaningTest : public cleaning_tests::WithCounter {
 protected:
  void SetUp() override {
    g.build([&](Scene& s) {
      addCounter(s);
      scenes::GameSettings settings;
      scenes::StoreContext ctx{s, settings, nullptr, {}};
      ctx.canvas = &scenes::kit::rect(s, "Canvas", nullptr, {0, 0}, {0, 0},
                                      {kReferenceWidth, kReferenceHeight});
      scenes::buildCleaningPieces(ctx);
      for (auto& f : ctx.late) f();
    });
    car = &g.get("RobotCar");
    body = &g.get("CarRobt");
    for (std::size_t i = 0; i < 3; ++i) robots[i] = &g.get("RobotGet" + std::to_string(i));
  }
  bool clickClean() { return g.get("CleanBtn").getComponent<Button>()->click(); }

  TestGame g;
  GameObject* car = nullptr;
  GameObject* body = nullptr;
  std::array<GameObject*, 3> robots{};
};

void expectNear(glm::vec3 a, glm::vec3 b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST_F(StoreCleaningTest, TheCleanButtonCallsTheCarOnlyWhenItIsAway) {
  g.frame();
  EXPECT_FALSE(car->activeSelf());
  for (GameObject* r : robots) EXPECT_FALSE(r->activeSelf());
  ASSERT_TRUE(clickClean());
  EXPECT_TRUE(car->activeSelf());
  EXPECT_EQ(g.engine.audioCount("horn"), 1u);
  expectNear(body->position(), L::kCarStart, 1e-4f);
  g.advance(2.0);
  clickClean();  // the car is already here: its run goes on undisturbed
  g.advance(1.15);
  EXPECT_TRUE(robots[0]->activeSelf());
  expectNear(body->position(), L::kCarStop, 1e-3f);
}

// A whole run: every robot goes in and out through the door opening, reaches
// deep into the store and ends back at the car before the last one; the last
// arrival shows InitilParti, Btnads follows 1 s later, the car drives off and
// its object hides, and the button can call it again.
TEST_F(StoreCleaningTest, ACleaningRunGoesThroughTheDoorAndEndsWithTheCarGone) {
  clickClean();
  struct Track {
    float out = -1, back = -1;
    int crossings = 0;
    float deepest = -100;
    glm::vec3 last{};
    bool seen = false;
  };
  std::array<Track, 3> tracks;
  float initilAt = -1, btnadsAt = -1, carGoneAt = -1;
  const float opening = L::kDoorWidth / 2 - 0.35f;  // the robot's half width
  for (int f = 0; f < 60 * 60 && carGoneAt < 0; ++f) {
    g.frame();
    const float now = g.engine.time().time();
    for (std::size_t i = 0; i < 3; ++i) {
      Track& t = tracks[i];
      GameObject& r = *robots[i];
      if (!r.activeSelf()) {
        if (t.out >= 0 && t.back < 0) t.back = now;
        continue;
      }
      const glm::vec3 p = r.position();
      if (t.out < 0) t.out = now;
      if (t.seen && (t.last.z < L::kFrontZ) != (p.z < L::kFrontZ)) {
        ++t.crossings;
        const float u = (L::kFrontZ - t.last.z) / (p.z - t.last.z);
        const float x = t.last.x + u * (p.x - t.last.x);
        EXPECT_LT(std::abs(x - L::kDoor.x), opening) << "robot " << i << " at " << now;
      }
      t.deepest = std::max(t.deepest, p.z);
      t.last = p;
      t.seen = true;
    }
    if (initilAt < 0 && initilParti->activeSelf()) initilAt = now;
    if (btnadsAt < 0 && btnads->activeSelf()) btnadsAt = now;
    if (carGoneAt < 0 && !car->activeSelf()) carGoneAt = now;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Track& t = tracks[i];
    EXPECT_EQ(t.crossings, 2);
    EXPECT_GT(t.deepest, 13.5f);  // well into the back half of the store
    ASSERT_GE(t.back, 0.0f);
    EXPECT_LE(t.back, tracks[2].back);
    EXPECT_EQ(robots[i]->position(), L::kSweeperDrop);
  }
  EXPECT_FLOAT_EQ(initilAt, tracks[2].back);
  EXPECT_NEAR(btnadsAt - initilAt, 1.0f, 0.02f);
  ASSERT_GT(carGoneAt, btnadsAt);
  expectNear(body->position(), L::kCarEnd, 1e-3f);
  // Called again, it comes back and drives in afresh.
  ASSERT_TRUE(clickClean());
  expectNear(body->position(), L::kCarStart, 1e-4f);
  g.advance(3.2);
  EXPECT_TRUE(robots[0]->activeSelf());
  EXPECT_LE(glm::length(robots[0]->position() - L::kSweeperDrop), 2.5f * 0.1f + 1e-3f);
}

TEST_F(StoreCleaningTest, TheGiftOfferCountsDownAndCanBeTaken) {
  g.frame();
  GameObject& gift = g.get("GiftOffer");
  ASSERT_TRUE(gift.activeSelf());
  const std::string shown = g.get("timer").getComponent<Text>()->text;
  EXPECT_TRUE(shown >= "00:35" && shown <= "00:50") << shown;
  ASSERT_TRUE(g.get("GiftBtn").getComponent<Button>()->click());
  EXPECT_EQ(g.engine.audioCount("gift"), 1u);
  EXPECT_FALSE(gift.activeSelf());
}

TEST_F(StoreCleaningTest, TheGiftOfferIsGoneByFiftySeconds) {
  g.advance(50.05);
  EXPECT_FALSE(g.get("GiftOffer").activeSelf());
}
