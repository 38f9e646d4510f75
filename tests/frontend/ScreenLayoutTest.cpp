// The screen plan: which element is drawn over which, what a click reaches,
// and where elements land in windows of other shapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/SceneView.h"
#include "frontend/ScreenLayout.h"
#include "platform/Ui.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;

namespace {

const glm::vec2 kFull{1280, 720};

GameObject& element(Scene& s, const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size, bool active = true) {
  GameObject& o = createRect(s, name, parent, anchor, pos, size, active);
  o.addComponent<Image>().colour = {0.1f, 0.1f, 0.1f, 1.0f};
  return o;
}

Button& button(Scene& s, const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
               glm::vec2 size) {
  GameObject& o = element(s, name, parent, anchor, pos, size);
  Button& b = o.addComponent<Button>();
  b.label = name;
  return b;
}

/// A store-like screen: a canvas with a HUD button, two panels, a notice.
void buildScreen(Scene& s) {
  GameObject& canvas = createRect(s, "Canvas", nullptr, {0, 0}, {0, 0}, kFull);
  button(s, "Restart", &canvas, {1, 0}, {-20, 12}, {120, 48});
  GameObject& board = element(s, "Board", &canvas, {0.5f, 0.5f}, {0, 0}, {800, 560}, false);
  setLayer(board, Layer::Panel, true);
  button(s, "BoardClose", &board, {1, 0}, {-8, 8}, {44, 44});
  GameObject& order = element(s, "Order", &canvas, {0.5f, 0.5f}, {0, 0}, {800, 560}, false);
  setLayer(order, Layer::Panel, true);
  button(s, "OrderClose", &order, {1, 0}, {-8, 8}, {44, 44});
  GameObject& notice = element(s, "Notice", &canvas, {0.5f, 0.5f}, {0, 0}, {440, 150}, false);
  setLayer(notice, Layer::Notice);
  GameObject& ads = createRect(s, "Ads", nullptr, {0, 0}, {0, 0}, kFull);
  GameObject& banner = element(s, "Banner", &ads, {0.5f, 0}, {0, 0}, {1280, 90}, false);
  setLayer(banner, Layer::Overlay).keepsEdgeClear = true;
}

struct Screen {
  std::vector<frontend::UiElement> ui;
  frontend::ScreenPlan plan;
  void read(TestGame& g, glm::vec2 display = kFull) {
    ui.clear();
    frontend::collectUi(g.scene(), ui);
    frontend::planScreen(ui, display, plan);
  }
  std::vector<std::string> drawnOrder() const {
    std::vector<std::string> out;
    for (const auto& p : plan.order)
      if (p.drawn) out.push_back(ui[p.element].object->name());
    return out;
  }
  const frontend::Placed& placed(const std::string& name) const {
    for (const auto& p : plan.order)
      if (ui[p.element].object->name() == name) return p;
    ADD_FAILURE() << name << " is not on the screen";
    return plan.order.front();
  }
  glm::vec2 centre(const std::string& name) const {
    const auto& p = placed(name);
    return 0.5f * (p.min + p.max);
  }
  /// The name of what a click at `p` reaches, or "" for nothing.
  std::string clickAt(glm::vec2 p) const {
    const int k = plan.hitTest(p);
    return k < 0 ? "" : ui[plan.order[static_cast<std::size_t>(k)].element].object->name();
  }
};

}  // namespace

TEST(ScreenPlan, ThePanelShownLastIsOnTopWhicheverWasBuiltFirst) {
  TestGame g;
  g.build(buildScreen);
  Screen sc;
  for (const char* first : {"Board", "Order"}) {
    const std::string second = std::string(first) == "Board" ? "Order" : "Board";
    g.get("Board").setActive(false);
    g.get("Order").setActive(false);
    g.get(first).setActive(true);
    g.get(second).setActive(true);
    sc.read(g);
    const auto order = sc.drawnOrder();
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[1], first);
    EXPECT_EQ(order[3], second);
    EXPECT_EQ(sc.clickAt(sc.centre(second + "Close")), second + "Close");
    // The lower panel's cross sits at the same spot: the click cannot reach it.
    EXPECT_FALSE(sc.placed(std::string(first) + "Close").clickable);
    // Hiding the top one gives the player the lower one back.
    g.get(second).setActive(false);
    sc.read(g);
    EXPECT_EQ(sc.clickAt(sc.centre(std::string(first) + "Close")), std::string(first) + "Close");
  }
}

TEST(ScreenPlan, AModalPanelDimsAndBlocksWhatIsBeneathANoticeStaysAboveIt) {
  TestGame g;
  g.build(buildScreen);
  Screen sc;
  sc.read(g);
  EXPECT_EQ(sc.plan.dimBefore, -1);
  EXPECT_EQ(sc.clickAt(sc.centre("Restart")), "Restart");

  g.get("Notice").setActive(true);
  g.get("Board").setActive(true);  // opened after the notice, still beneath it
  sc.read(g);
  const auto order = sc.drawnOrder();
  EXPECT_EQ(order.back(), "Notice");
  ASSERT_GE(sc.plan.dimBefore, 0);
  EXPECT_EQ(
      sc.ui[sc.plan.order[static_cast<std::size_t>(sc.plan.dimBefore)].element].object->name(),
      "Board");
  EXPECT_TRUE(sc.placed("Restart").blocked);
  EXPECT_FALSE(sc.placed("Restart").clickable);
  EXPECT_EQ(sc.clickAt(sc.centre("Restart")), "") << "the dim takes a click beside the panel";
  EXPECT_EQ(sc.clickAt(sc.centre("Notice")), "Notice");
  EXPECT_TRUE(sc.placed("BoardClose").clickable);
}

TEST(ScreenPlan, ABannerKeepsItsEdgeClearSoTheControlsBelowItStayReachable) {
  TestGame g;
  g.build(buildScreen);
  g.get("Order").setActive(true);
  g.get("Banner").setActive(true);
  Screen sc;
  for (glm::vec2 display : {glm::vec2(1280, 720), glm::vec2(720, 1280), glm::vec2(800, 600)}) {
    SCOPED_TRACE(std::to_string(display.x) + "x" + std::to_string(display.y));
    sc.read(g, display);
    const auto& banner = sc.placed("Banner");
    EXPECT_EQ(banner.min.y, 0.0f);
    EXPECT_GT(sc.plan.topInset, 0.0f);
    EXPECT_EQ(sc.plan.topInset, banner.max.y);
    for (const char* name : {"Restart", "Order", "OrderClose"})
      EXPECT_GE(sc.placed(name).min.y, banner.max.y) << name;
    EXPECT_EQ(sc.clickAt(sc.centre("OrderClose")), "OrderClose");
  }
}

struct ShapeCase {
  const char* name;
  glm::vec2 display;
};

class ScreenShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ScreenShapes, ElementsKeepTheirShapeHangFromTheirAnchorAndStayInside) {
  TestGame g;
  g.build(buildScreen);
  g.get("Board").setActive(true);
  Screen sc;
  const glm::vec2 d = GetParam().display;
  sc.read(g, d);
  const float s = frontend::uiScale(d);
  const auto& restart = sc.placed("Restart");
  // Not stretched: the reference shape, at one scale.
  EXPECT_NEAR((restart.max.x - restart.min.x) / (restart.max.y - restart.min.y), 120.0f / 48.0f,
              0.01f);
  EXPECT_NEAR(restart.max.x - restart.min.x, 120.0f * s, 0.5f);
  // Hung from the top-right corner, whatever the window's shape.
  EXPECT_NEAR(restart.max.x, d.x - 20.0f * s, 0.5f);
  EXPECT_NEAR(restart.min.y, 12.0f * s, 0.5f);
  // The panel: centred, inside the window, its cross at its own top-right.
  const auto& board = sc.placed("Board");
  EXPECT_NEAR(0.5f * (board.min.x + board.max.x), 0.5f * d.x, 0.5f);
  EXPECT_GE(board.min.x, 0.0f);
  EXPECT_LE(board.max.x, d.x);
  EXPECT_LE(board.max.y, d.y);
  EXPECT_NEAR(sc.placed("BoardClose").max.x, board.max.x - 8.0f * board.scale, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenShapes,
                         ::testing::Values(ShapeCase{"Landscape", {1280, 720}},
                                           ShapeCase{"Large", {1920, 1080}},
                                           ShapeCase{"FourByThree", {800, 600}},
                                           ShapeCase{"Portrait", {720, 1280}},
                                           ShapeCase{"NarrowPortrait", {400, 900}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenPlan, KeysReachOnlyTheButtonsAPlayerCouldClick) {
  TestGame g;
  g.build(buildScreen);
  Screen sc;
  sc.read(g);
  EXPECT_NE(frontend::findReachableButton(sc.ui, sc.plan, "Restart"), nullptr);
  g.get("Board").setActive(true);
  sc.read(g);
  EXPECT_EQ(frontend::findReachableButton(sc.ui, sc.plan, "Restart"), nullptr);
  EXPECT_NE(frontend::findReachableButton(sc.ui, sc.plan, "BoardClose"), nullptr);
}
