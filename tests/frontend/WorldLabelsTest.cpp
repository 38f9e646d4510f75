// Labels in the 3D scene as the window draws them: a board's rows together
// as one table a player reads at a glance, kept steady when pushed aside, and
// labels that crowd one spot never drawn over each other, at every window shape.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "examples/DemoScene.h"
#include "frontend/LayoutReport.h"
#include "platform/Ui.h"
#include "platform/Visual.h"
#include "scenes/SceneKit.h"
#include "tests/frontend/LayoutFile.h"
#include "tests/frontend/RenderedFixture.h"

using namespace platform;
using testing_support::Rendered;

namespace {

constexpr int kRows = 11;
const glm::vec3 kCrowdAt = demo::kRedCrate + glm::vec3(0.0f, 2.2f, 0.0f);

class WorldLabels : public Rendered {
 protected:
  void SetUp() override {
    Rendered::SetUp();
    if (IsSkipped()) return;
    // A board beside the red crate whose row labels all stand on one point:
    // drawn one by one they would be a heap; as a table they line up.
    Scene& s = g.scene();
    GameObject& board = s.create("Board");
    board.setLocalPosition(demo::kRedCrate + glm::vec3(-4.0f, 0.5f, 1.0f));
    board.addComponent<Visual>(Shape::Box, glm::vec3(1.0f, 2.0f, 0.1f),
                               glm::vec4(0.2f, 0.2f, 0.2f, 1.0f));
    auto& table = board.addComponent<WorldBoard>();
    table.title = "Prices";
    for (int i = 0; i < kRows; ++i) {
      const std::string n = std::to_string(i);
      auto& caption = s.create("Name" + n, &board).addComponent<WorldText>();
      caption.text = "Item number " + n;
      caption.fontSize = 14.0f;
      auto& value = s.create("Value" + n, &board).addComponent<WorldText>();
      value.text = std::to_string(7 * i);
      value.fontSize = 14.0f;
      table.rows.push_back({&caption, &value});
      rows.emplace_back("Name" + n, "Value" + n);
    }
    // Three labels on one spot, above the crate.
    for (int i = 0; i < 3; ++i) {
      GameObject& o = s.create("Crowd" + std::to_string(i));
      o.setLocalPosition(kCrowdAt);
      o.addComponent<WorldText>().text = "Crowded sign " + std::to_string(i);
    }
    g.advance(0.1);
  }
  testing_support::LayoutFile layout() {
    testing_support::LayoutFile f;
    std::string why;
    EXPECT_TRUE(testing_support::LayoutReader::parse(frontend::layoutJson(shot.layout()), f, why))
        << why;
    return f;
  }
  std::vector<std::pair<std::string, std::string>> rows;
};

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "\n  " + l;
  return out;
}

}  // namespace

TEST_F(WorldLabels, ABoardIsOneReadableTableAndCrowdedLabelsNeverCoverEachOther) {
  const glm::ivec2 sizes[] = {{1280, 720}, {1920, 1080}, {800, 600}, {720, 1280}};
  if (!open(1280, 720)) return;
  int clearSpots = 0;
  for (glm::ivec2 size : sizes) {
    const std::string name = std::to_string(size.x) + "x" + std::to_string(size.y);
    SCOPED_TRACE(name);
    std::string error;
    ASSERT_TRUE(shot.resize(size.x, size.y, &error)) << error;
    shot.render(g.engine);
    keep("world_labels_" + name + ".png");
    const testing_support::LayoutFile f = layout();
    EXPECT_TRUE(testing_support::layoutProblems(f).empty()) << joined(layoutProblems(f));
    const auto table = testing_support::tableProblems(f, "Board", rows, 14.0);
    EXPECT_TRUE(table.empty()) << joined(table);
    const testing_support::LayoutElement* plate = f.findPath("Board");
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->text, "Prices");
    // Each row is drawn once, in the table, and nowhere else.
    int cells = 0, crowd = 0;
    for (const auto& e : f.elements) {
      cells += e.path.rfind("Board/", 0) == 0;
      crowd += e.name.rfind("Crowd", 0) == 0;
    }
    EXPECT_EQ(cells, 2 * kRows);
    // Where the crowded spot is clear of everything else drawn, one of them shows.
    const glm::vec2 spot(project(kCrowdAt));
    bool clear = spot.x > 80 && spot.y > 20 && spot.x < size.x - 80 && spot.y < size.y - 20;
    for (const auto& e : f.elements)
      clear = clear && (e.name.rfind("Crowd", 0) == 0 || spot.x + 80 < e.rect[0] ||
                        spot.x - 80 > e.rect[0] + e.rect[2] || spot.y + 20 < e.rect[1] ||
                        spot.y - 20 > e.rect[1] + e.rect[3]);
    if (clear) {
      ++clearSpots;
      EXPECT_GE(crowd, 1) << "the nearest of the crowded labels is drawn";
    }
  }
  EXPECT_GE(clearSpots, 1) << "the crowded spot was never in the clear";
}

TEST_F(WorldLabels, ARowsNewTextIsDrawnTheNextFrameAndAHiddenBoardDrawsNothing) {
  if (!open(1280, 720)) return;
  g.get("Board/Value3").getComponent<WorldText>()->setNumber(123456);
  shot.render(g.engine);
  const testing_support::LayoutFile changed = layout();
  const testing_support::LayoutElement* v = changed.findPath("Board/Value3");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->text, "123456");
  EXPECT_TRUE(testing_support::tableProblems(changed, "Board", rows, 14.0).empty());

  g.get("Board").setActive(false);
  shot.render(g.engine);
  for (const auto& e : layout().elements) EXPECT_NE(e.path.rfind("Board", 0), 0u) << e.path;
}

TEST_F(WorldLabels, ATablePushedAsideKeepsItsSideWhileTheViewShakes) {
  if (!open(1280, 720)) return;
  shot.render(g.engine);
  const testing_support::LayoutFile unblocked = layout();
  const testing_support::LayoutElement* free = unblocked.findPath("Board");
  ASSERT_NE(free, nullptr);
  const double freeX = free->rect[0], width = free->rect[2];
  // A tall panel over the table's own spot, as wide to its left as to its
  // right: the free spots either side of it are equally near the board.
  const float blockWidth = static_cast<float>(width) + 40.0f;
  scenes::kit::panel(g.scene(), "Blocker", nullptr, {0, 0},
                     {static_cast<float>(freeX + 0.5 * width) - 0.5f * blockWidth, 0},
                     {blockWidth, 720});
  GameObject& board = g.get("Board");
  const glm::vec3 at = board.localPosition();
  std::vector<double> xs;
  for (int frame = 0; frame < 12; ++frame) {
    // The board's place on screen jiggles about ten pixels each way, as in a camera shake.
    board.setLocalPosition(at + glm::vec3(frame % 2 ? 0.12f : -0.12f, 0.0f, 0.0f));
    shot.render(g.engine);
    const testing_support::LayoutFile shaken = layout();
    const testing_support::LayoutElement* t = shaken.findPath("Board");
    ASSERT_NE(t, nullptr) << "frame " << frame;
    xs.push_back(t->rect[0]);
  }
  EXPECT_NE(xs[0], freeX) << "the panel pushed the table aside";
  for (double x : xs) EXPECT_NEAR(x, xs[0], 0.5 * width) << "the table jumped to the other side";
}
