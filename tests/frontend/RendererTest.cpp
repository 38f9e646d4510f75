// The 3D view frame after frame: what moved, went away or came in numbers
// is drawn where the scene has it now, never as an earlier frame had it; and
// the sight-line checks that fade walls and hide labels behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "app/Bot.h"
#include "examples/DemoScene.h"
#include "frontend/DrawList.h"
#include "frontend/Renderer.h"
#include "platform/Scene.h"
#include "platform/Visual.h"
#include "scenes/Scenes.h"
#include "tests/frontend/RenderedFixture.h"

using namespace platform;

namespace {

using testing_support::Rendered;
using testing_support::Rgb;

bool reddish(Rgb p) {
  return p.r > 120 && p.g < 60 && p.b < 60;
}

TEST_F(Rendered, AShapeThatMovesOrHidesIsDrawnWhereItIsNowOnTheNextFrame) {
  if (!open(640, 360)) return;
  shot.render(g.engine);
  const glm::ivec2 before = project(demo::kRedCrate);
  ASSERT_TRUE(reddish(at(before.x, before.y)));

  GameObject& crate = g.get("RedCrate");
  const glm::vec3 moved = demo::kRedCrate + glm::vec3(-1.5f, 0.0f, 2.0f);
  crate.setPosition(moved);
  shot.render(g.engine);
  const glm::ivec2 now = project(moved);
  EXPECT_TRUE(reddish(at(now.x, now.y))) << "not drawn where it went";
  EXPECT_FALSE(reddish(at(before.x, before.y))) << "still drawn where it was";

  crate.setActive(false);
  shot.render(g.engine);
  EXPECT_FALSE(reddish(at(now.x, now.y))) << "drawn after it was hidden";

  crate.setActive(true);  // and back, in the same place
  shot.render(g.engine);
  EXPECT_TRUE(reddish(at(now.x, now.y)));
}

/// How many pixels of `shot` differ from the engine's state drawn by a
/// renderer that has kept nothing yet: what every frame must look like,
/// whatever earlier frames left in the buffer.
int unlikeAFreshRenderer(const frontend::Snapshot& shot, platform::Engine& engine) {
  frontend::Snapshot fresh;
  std::string error;
  EXPECT_TRUE(fresh.open(shot.width(), shot.height(), &error)) << error;
  for (int i = 0; i < 3; ++i) fresh.render(engine);  // the screen layer settles; nothing is kept
  EXPECT_EQ(fresh.renderStats().keptShapes, 0);
  int differ = 0;
  for (std::size_t i = 0; i < shot.pixels().size(); i += 4)
    if (!std::equal(&shot.pixels()[i], &shot.pixels()[i] + 3, &fresh.pixels()[i])) ++differ;
  return differ;
}

/// Renders until the shapes that stay the same are kept in the buffer (and a fresh set is made).
void settle(frontend::Snapshot& shot, platform::Engine& engine) {
  for (int i = 0; i <= frontend::Renderer::kFramesToSettle; ++i) shot.render(engine);
}

TEST_F(Rendered, AKeptBoxThatMovesHidesReturnsOrIsRecolouredIsDrawnAsItIsNow) {
  if (!open(480, 270)) return;
  settle(shot, g.engine);
  ASSERT_GT(shot.renderStats().keptInstances, 0);
  GameObject& crate = g.get("RedCrate");
  Visual* look = crate.getComponent<Visual>();
  ASSERT_NE(look, nullptr);
  const glm::vec3 moved = demo::kRedCrate + glm::vec3(-1.5f, 0.0f, 2.0f);
  struct Change {
    const char* what;
    std::function<void()> apply;
    glm::vec3 at;  ///< where the crate is to be seen afterwards
    bool red;      ///< whether it is to be red there
  };
  const Change changes[] = {
      {"moved", [&] { crate.setPosition(moved); }, demo::kRedCrate, false},
      {"hidden", [&] { crate.setActive(false); }, moved, false},
      {"shown again", [&] { crate.setActive(true); }, moved, true},
      {"recoloured",
       [&] {
         look->colour = {0.1f, 0.2f, 0.9f, 1.0f};
       },
       moved, false},
      {"moved back", [&] { crate.setPosition(demo::kRedCrate); }, moved, false},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    ASSERT_GT(shot.renderStats().keptShapes, 0);
    c.apply();
    // On the very next frame, and again once the shapes have settled anew.
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 0)
        shot.render(g.engine);
      else
        settle(shot, g.engine);
      const glm::ivec2 p = project(c.at);
      EXPECT_EQ(reddish(at(p.x, p.y)), c.red) << "pass " << pass;
      EXPECT_EQ(unlikeAFreshRenderer(shot, g.engine), 0) << "pass " << pass;
    }
  }
}

TEST_F(Rendered, AnotherSceneDrawsNothingKeptFromTheLastOne) {
  if (!open(480, 270)) return;
  settle(shot, g.engine);
  ASSERT_GT(shot.renderStats().keptShapes, 0);
  g.build(demo::buildBusyStore, 1);
  shot.render(g.engine);
  EXPECT_EQ(shot.renderStats().keptInstances, 0);
  EXPECT_EQ(unlikeAFreshRenderer(shot, g.engine), 0);
  settle(shot, g.engine);  // its own shapes are kept in their turn
  EXPECT_GT(shot.renderStats().keptInstances, 0);
  EXPECT_EQ(unlikeAFreshRenderer(shot, g.engine), 0);
}

TEST_F(Rendered, TheStoreWhileItIsPlayedLooksAsAFreshRendererDrawsIt) {
  if (!open(640, 360)) return;
  // Shoppers walk, the cashier works, goods come and go; walls and shelves stay.
  scenes::GameSettings settings;
  testing_support::TestGame store;
  scenes::registerGameScenes(store.engine, settings);
  store.engine.loadSceneNow(scenes::kStore);
  app::Bot bot(3, 1000);
  int keptFrames = 0;
  for (int frame = 1; frame <= 4 * frontend::Renderer::kFramesToSettle; ++frame) {
    for (int i = 0; i < 10; ++i) {  // a sixth of a second of play between frames
      bot.tick(store.engine);
      store.engine.step(1.0 / 60.0);
    }
    shot.render(store.engine);
    if (shot.renderStats().keptInstances > 0) ++keptFrames;
    if (frame % 20 != 0) continue;
    SCOPED_TRACE(frame);
    // A table pushed aside by the counter's work keeps its spot from frame to
    // frame; the fresh renderer has no such past, so this frame starts from none.
    shot.forgetPlaces();
    shot.render(store.engine);
    EXPECT_EQ(unlikeAFreshRenderer(shot, store.engine), 0);
  }
  EXPECT_GT(keptFrames, 2 * frontend::Renderer::kFramesToSettle);
  EXPECT_GT(shot.renderStats().keptShapes, 50);
}

TEST_F(Rendered, AFrameWithFarMoreShapesThanTheLastDrawsEveryOne) {
  if (!open(640, 360)) return;
  shot.render(g.engine);  // the buffers are sized for the showroom now

  // A floating sheet of small cubes, more than the showroom holds, the last
  // ones added at the far end: lost if the buffers kept their old size.
  const glm::vec4 yellow{1.0f, 0.85f, 0.0f, 1.0f};
  std::vector<glm::vec3> cubes;
  for (int row = 0; row < 24; ++row)
    for (int column = 0; column < 24; ++column) {
      const glm::vec3 at(-3.0f + 0.25f * static_cast<float>(column), 2.2f,
                         1.0f + 0.3f * static_cast<float>(row));
      GameObject& o = g.engine.scene()->create("Cube" + std::to_string(cubes.size()));
      o.setLocalPosition(at);
      o.addComponent<Visual>(Shape::Box, glm::vec3(0.12f), yellow);
      cubes.push_back(at);
    }
  shot.render(g.engine);
  keep("many_cubes.png");
  // Labels and figures cover a few; the far rows (added last) must show as well as the rest.
  auto yellowAt = [&](const glm::vec3& c) {
    const glm::ivec2 p = project(c);
    if (p.x < 0 || p.y < 0 || p.x >= shot.width() || p.y >= shot.height()) return false;
    const Rgb px = at(p.x, p.y);
    return px.r > 2 * px.b + 40 && px.g > 2 * px.b + 30;
  };
  int seen = 0, farSeen = 0;
  for (std::size_t i = 0; i < cubes.size(); ++i)
    if (yellowAt(cubes[i])) {
      ++seen;
      if (i >= cubes.size() - 48) ++farSeen;
    }
  EXPECT_GE(seen, static_cast<int>(cubes.size()) * 9 / 10);
  EXPECT_GE(farSeen, 43);
}

TEST_F(Rendered, AFieldReachingTheHorizonShowsItsOwnColourNearTheEye) {
  if (!open(640, 360)) return;
  // The fog is worked out at the corners of what is drawn: a field whose
  // corners are all far away must not come out fog-coloured all over.
  g.get("Floor").setActive(false);
  g.get("Road").setActive(false);
  GameObject& field = g.engine.scene()->create("Field");
  field.setLocalPosition({0.0f, -0.05f, 0.0f});
  field.addComponent<Visual>(Shape::Box, glm::vec3(500.0f, 0.1f, 500.0f),
                             glm::vec4(0.2f, 0.7f, 0.2f, 1.0f));
  shot.render(g.engine);
  keep("field.png");
  const glm::ivec2 near = project(demo::kRedCrate + glm::vec3(0.0f, -0.5f, -1.0f));
  const Rgb n = at(near.x, near.y);
  EXPECT_GT(n.g, n.b + 40) << n.r << "," << n.g << "," << n.b;
}

// --- sight lines, without a display ---------------------------------------

glm::mat4 boxAt(glm::vec3 centre, glm::vec3 size) {
  return glm::scale(glm::translate(glm::mat4(1.0f), centre), size);
}

struct Sight : ::testing::Test {
  frontend::DrawList list;
  const glm::vec3 eye{0.0f, 4.0f, -10.0f};
  const glm::vec3 player{0.0f, 1.0f, 0.0f};
  void SetUp() override {
    list.add(frontend::Mesh::Box, boxAt({0, 2, -5}, {8, 4, 0.3f}), {0.9f, 0.9f, 0.8f, 1});  // wall
    // A crate on a high shelf, right on the sight line to the player.
    list.add(frontend::Mesh::Box, boxAt({0, 3.1f, -7}, {0.5f, 0.5f, 0.5f}), {0.2f, 0.2f, 0.9f, 1});
    list.add(frontend::Mesh::Box, boxAt({6, 2, 0}, {0.3f, 4, 8}), {0.5f, 0.5f, 0.5f, 1});  // aside
    list.add(frontend::Mesh::Box, boxAt({0, -0.05f, 0}, {20, 0.1f, 20}),
             {0.8f, 0.8f, 0.7f, 1});  // floor
  }
  const std::vector<frontend::Instance>& boxes() const { return list.opaque[0]; }
};

TEST_F(Sight, OnlyLargeBoxesAcrossTheSightLineTurnSeeThroughAndTheRestKeepTheirOrder) {
  // The small crate sits on the line too, but goods never hide the player.
  const std::vector<glm::vec3> targets{player, player + glm::vec3(0, 1, 0)};
  EXPECT_EQ(list.fadeOccluders(eye, targets), 1);
  ASSERT_EQ(boxes().size(), 3u);
  EXPECT_FLOAT_EQ(boxes()[0].model[3].z, -7.0f);  // crate, aside, floor: as they were listed
  EXPECT_FLOAT_EQ(boxes()[1].model[3].x, 6.0f);
  EXPECT_FLOAT_EQ(boxes()[2].model[3].y, -0.05f);
  ASSERT_EQ(list.blended[0].size(), 1u);
  EXPECT_FLOAT_EQ(list.blended[0][0].model[3].z, -5.0f);
  EXPECT_LT(list.blended[0][0].colour.a, 0.5f);
  // Nothing in the way any more: a second pass fades nothing.
  EXPECT_EQ(list.fadeOccluders(eye, targets), 0);
}

TEST_F(Sight, LabelsBehindALargeBoxAreDroppedThoseInFrontOrOnItsFaceStay) {
  const std::string text = "label";
  const glm::vec3 at[] = {
      player,               // behind the wall: dropped
      {0, 2, -8},           // in front of it: kept
      {0, 2, -5.3f},        // on the wall's near face: kept
      {0, 2.875f, -6.25f},  // behind the small crate: kept
      {10, 1, -2},          // past the wall's end and the box aside: kept
  };
  for (const glm::vec3& p : at)
    list.labels.push_back(frontend::WorldLabel{nullptr, p, &text, 20.0f, glm::vec4(1.0f)});
  list.hideOccludedLabels(eye);
  ASSERT_EQ(list.labels.size(), 4u);
  for (const frontend::WorldLabel& l : list.labels) EXPECT_NE(l.position, player);

  // Once the wall has faded it no longer hides anything.
  list.labels.push_back(frontend::WorldLabel{nullptr, player, &text, 20.0f, glm::vec4(1.0f)});
  list.fadeOccluders(eye, {player});
  list.hideOccludedLabels(eye);
  EXPECT_EQ(list.labels.size(), 5u);
}

}  // namespace
