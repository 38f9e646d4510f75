// Labels in the 3D scene as the window draws them: a board's rows together
// as one table a player reads at a glance, and labels that crowd one spot
// never drawn over each other, at every window shape.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "examples/DemoScene.h"
#include "frontend/LayoutReport.h"
#include "platform/Ui.h"
#include "platform/Visual.h"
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
  const testing_support::LayoutElement* v = layout().findPath("Board/Value3");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->text, "123456");
  EXPECT_TRUE(testing_support::tableProblems(layout(), "Board", rows, 14.0).empty());

  g.get("Board").setActive(false);
  shot.render(g.engine);
  for (const auto& e : layout().elements) EXPECT_NE(e.path.rfind("Board", 0), 0u) << e.path;
}
