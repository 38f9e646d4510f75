// The screen plan: which element is drawn over which, what a click reaches,
// and where elements land in windows of other shapes.
#include <gtest/gtest.h>

#include <algorithm>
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
  // The HUD's hint plate and bottom row, and two more notices where their builder put them.
  element(s, "Hint", &canvas, {0.5f, 0}, {0, 72}, {560, 44});
  button(s, "Scan", &canvas, {0.5f, 1}, {0, -20}, {140, 64});
  button(s, "Stick", &canvas, {0, 1}, {240, -20}, {180, 180});
  for (const char* name : {"Delivery", "Refused"}) {
    GameObject& n = element(s, name, &canvas, {0.5f, 0}, {0, 80}, {420, 50}, false);
    setLayer(n, Layer::Notice);
    button(s, (std::string(name) + "Close").c_str(), &n, {1, 0}, {-8, 8}, {40, 32});
  }
  GameObject& ads = createRect(s, "Ads", nullptr, {0, 0}, {0, 0}, kFull);
  GameObject& banner = element(s, "Banner", &ads, {0.5f, 0}, {0, 0}, {1280, 90}, false);
  setLayer(banner, Layer::Banner).keepsEdgeClear = true;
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
    ASSERT_EQ(order.size(), 8u);
    EXPECT_EQ(order[4], first);
    EXPECT_EQ(order[6], second);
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
  g.get("Delivery").setActive(true);
  Screen sc;
  for (glm::vec2 display : {glm::vec2(1280, 720), glm::vec2(720, 1280), glm::vec2(800, 600)}) {
    SCOPED_TRACE(std::to_string(display.x) + "x" + std::to_string(display.y));
    sc.read(g, display);
    const auto& banner = sc.placed("Banner");
    EXPECT_EQ(banner.min.y, 0.0f);
    EXPECT_GT(sc.plan.topInset, 0.0f);
    EXPECT_EQ(sc.plan.topInset, banner.max.y);
    for (const char* name : {"Restart", "Order", "OrderClose", "Hint", "Delivery"})
      EXPECT_GE(sc.placed(name).min.y, banner.max.y) << name;
    EXPECT_EQ(sc.clickAt(sc.centre("OrderClose")), "OrderClose");
  }
  // With no panel up, a notice stands under the top bar, below the banner, clear of the hint.
  g.get("Order").setActive(false);
  for (glm::vec2 display : {glm::vec2(1280, 720), glm::vec2(720, 1280), glm::vec2(800, 600)}) {
    sc.read(g, display);
    const auto& notice = sc.placed("Delivery");
    const auto& hint = sc.placed("Hint");
    EXPECT_GE(notice.min.y, sc.plan.topInset + kTopBarHeight * frontend::uiScale(display) - 0.5f);
    EXPECT_GE(notice.min.y, hint.max.y) << "the notice is over the hint";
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

namespace {

bool apart(const frontend::Placed& a, const frontend::Placed& b) {
  return a.max.x <= b.min.x + 0.5f || b.max.x <= a.min.x + 0.5f || a.max.y <= b.min.y + 0.5f ||
         b.max.y <= a.min.y + 0.5f;
}

const ShapeCase kShapes[] = {{"Landscape", {1280, 720}},
                             {"Large", {1920, 1080}},
                             {"FourByThree", {800, 600}},
                             {"Portrait", {720, 1280}}};

}  // namespace

TEST(ScreenPlan, NoticesStackInTheirStripClearOfEachOtherTheHintAndTheControls) {
  TestGame g;
  g.build(buildScreen);
  // Shown one after another: over the HUD they stack downwards under the
  // hint, over a modal panel upwards from the bottom edge.
  for (const char* name : {"Delivery", "Notice", "Refused"}) g.get(name).setActive(true);
  Screen sc;
  for (const ShapeCase& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    for (bool modal : {false, true}) {
      SCOPED_TRACE(modal ? "with a panel up" : "over the HUD");
      g.get("Order").setActive(modal);
      sc.read(g, shape.display);
      const char* notices[] = {"Delivery", "Notice", "Refused"};
      for (int i = 0; i < 3; ++i) {
        const auto& n = sc.placed(notices[i]);
        EXPECT_NEAR(0.5f * (n.min.x + n.max.x), 0.5f * shape.display.x, 0.5f) << notices[i];
        EXPECT_GE(n.min.y, 0.0f) << notices[i];
        EXPECT_LE(n.max.y, shape.display.y) << notices[i];
        EXPECT_TRUE(apart(n, sc.placed("Hint"))) << notices[i] << " over the hint";
        if (i > 0) {
          const auto& before = sc.placed(notices[i - 1]);
          if (modal)
            EXPECT_TRUE(apart(n, before)) << notices[i] << " over " << notices[i - 1];
          else
            EXPECT_GE(n.min.y, before.max.y) << notices[i] << " not below " << notices[i - 1];
        }
        if (!modal) {
          // Over the HUD: every notice keeps clear of the controls the player can press.
          EXPECT_TRUE(apart(n, sc.placed("Scan"))) << notices[i] << " over Scan";
          EXPECT_TRUE(apart(n, sc.placed("Stick"))) << notices[i] << " over the stick";
        }
      }
      // A notice's own button goes with it and takes the click.
      EXPECT_EQ(sc.clickAt(sc.centre("RefusedClose")), "RefusedClose");
      if (modal) {
        // The panel opens below the top bar and leaves the strip's first slot free.
        const auto& panel = sc.placed("Order");
        EXPECT_GE(panel.min.y, platform::kTopBarHeight * frontend::uiScale(shape.display) - 0.5f);
        EXPECT_TRUE(apart(panel, sc.placed("Delivery")));
        EXPECT_EQ(sc.clickAt(sc.centre("OrderClose")), "OrderClose");
      }
    }
  }
  // A notice that goes lets the ones after it move up into its place.
  g.get("Order").setActive(false);
  sc.read(g);
  const float refusedTop = sc.placed("Refused").min.y;
  g.get("Delivery").setActive(false);
  sc.read(g);
  EXPECT_LT(sc.placed("Refused").min.y, refusedTop);
}

/// The store's way of building a panel: a whole-screen holder in the panel
/// band with the plate the player sees inside it.
void buildHeldPanel(Scene& s) {
  buildScreen(s);
  GameObject& holder = createRect(s, "Holder", s.find("Canvas"), {0, 0}, {0, 0}, kFull, false);
  setLayer(holder, Layer::Panel, true);
  element(s, "HeldPlate", &holder, {0.5f, 0.5f}, {0, 0}, {800, 560});
}

TEST(ScreenPlan, OverAModalPanelNoticesGoJustUnderItWhereTheWindowLeavesRoom) {
  for (const char* panelName : {"Order", "Holder"}) {
    SCOPED_TRACE(panelName);
    TestGame g;
    g.build(buildHeldPanel);
    for (const char* name : {panelName, "Delivery", "Refused"}) g.get(name).setActive(true);
    Screen sc;
    struct Case {
      ShapeCase shape;
      bool underThePanel;  ///< a tall window has room under the panel
    };
    const Case cases[] = {{kShapes[3], true}, {{"Phone", {390, 844}}, true}, {kShapes[0], false}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.shape.name);
      sc.read(g, c.shape.display);
      const auto& panel = sc.placed(std::string(panelName) == "Order" ? "Order" : "HeldPlate");
      const auto& first = sc.placed("Delivery");
      const auto& second = sc.placed("Refused");
      EXPECT_TRUE(apart(first, panel)) << "the first notice over the open panel";
      for (const auto* n : {&first, &second}) EXPECT_LE(n->max.y, c.shape.display.y);
      EXPECT_TRUE(apart(first, second));
      if (c.underThePanel) {
        // The first one right under the panel, the next under it: near the press
        // that raised them, not at the far bottom edge of a tall screen.
        EXPECT_NEAR(first.min.y - panel.max.y,
                    platform::kNoticeGap * frontend::uiScale(c.shape.display), 0.5f);
        EXPECT_GE(second.min.y, first.max.y);
        EXPECT_TRUE(apart(second, panel));
      } else {
        EXPECT_GT(first.min.y, second.min.y) << "climbing from the bottom edge";
      }
    }
  }
}

TEST(ScreenPlan, ABannerIsBeneathEveryOpenedPanelWhicheverCameFirst) {
  TestGame g;
  g.build(buildScreen);
  g.get("Order").setActive(true);
  g.get("Banner").setActive(true);  // shown after the panel opened
  Screen sc;
  sc.read(g);
  const auto order = sc.drawnOrder();
  const auto at = [&](const char* name) {
    return std::find(order.begin(), order.end(), name) - order.begin();
  };
  EXPECT_LT(at("Banner"), at("Order"));
  EXPECT_GT(at("Banner"), at("Restart")) << "the banner goes over the HUD";
  EXPECT_TRUE(sc.placed("Banner").blocked) << "the panel's dim covers the banner";
  EXPECT_LT(sc.plan.positionOf(sc.placed("Banner").element), sc.plan.dimBefore);
}

namespace {

/// A panel of two side-by-side halves that stand one above the other on a
/// narrow screen; and a HUD hint hung from the top centre beside a
/// left-column button and a readout hung from the right.
void buildNarrowScreen(Scene& s) {
  GameObject& canvas = createRect(s, "Canvas", nullptr, {0, 0}, {0, 0}, kFull);
  button(s, "LeftBtn", &canvas, {0, 0}, {20, 72}, {180, 48});
  element(s, "Readout", &canvas, {1, 0}, {-20, 72}, {200, 40});
  element(s, "Hint", &canvas, {0.5f, 0}, {0, 72}, {560, 44});
  button(s, "Scan", &canvas, {0.5f, 1}, {0, -20}, {140, 64});
  button(s, "Clean", &canvas, {0, 1}, {16, -20}, {190, 60});
  GameObject& panel = element(s, "Panel", &canvas, {0.5f, 0.5f}, {0, 0}, {800, 560}, false);
  panel.getComponent<RectTransform>()->setNarrow({0, 0}, {400, 700});
  setLayer(panel, Layer::Panel, true);
  element(s, "LeftHalf", &panel, {0, 0}, {10, 60}, {380, 300});
  element(s, "RightHalf", &panel, {0, 0}, {410, 60}, {380, 300})
      .getComponent<RectTransform>()
      ->setNarrow({10, 370}, {380, 300});
}

}  // namespace

TEST(ScreenPlan, ANarrowScreenStacksAPanelsHalvesAndFillsItsWidthWiderScreensKeepThemSideBySide) {
  TestGame g;
  g.build(buildNarrowScreen);
  g.get("Panel").setActive(true);
  const struct {
    glm::vec2 display;
    bool narrow;
  } cases[] = {{{390, 844}, true},
               {{400, 900}, true},
               {{844, 390}, false},
               {{720, 1280}, false},
               {{1280, 720}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.display.x) + "x" + std::to_string(c.display.y));
    Screen sc;
    sc.read(g, c.display);
    const auto& panel = sc.placed("Panel");
    const auto& left = sc.placed("LeftHalf");
    const auto& right = sc.placed("RightHalf");
    EXPECT_GE(panel.min.x, -0.5f);
    EXPECT_LE(panel.max.x, c.display.x + 0.5f);
    EXPECT_LE(panel.max.y, c.display.y + 0.5f);
    if (c.narrow) {
      EXPECT_NEAR(right.min.x, left.min.x, 0.5f);
      EXPECT_GE(right.min.y, left.max.y - 0.5f) << "the second half is not under the first";
      EXPECT_GT(panel.max.x - panel.min.x, 0.9f * c.display.x)
          << "the panel does not fill the width";
      EXPECT_GT(panel.scale, frontend::uiScale(c.display)) << "not drawn larger than the HUD";
    } else {
      EXPECT_NEAR(right.min.y, left.min.y, 0.5f);
      EXPECT_GE(right.min.x, left.max.x - 0.5f) << "the halves are not side by side";
    }
  }
}

TEST(ScreenPlan, OnANarrowScreenTheHudsReadoutsAndCentredElementsStepClearOfTheSideControls) {
  TestGame g;
  g.build(buildNarrowScreen);
  for (glm::vec2 display : {glm::vec2(390, 844), glm::vec2(1280, 720), glm::vec2(844, 390)}) {
    SCOPED_TRACE(std::to_string(display.x) + "x" + std::to_string(display.y));
    Screen sc;
    sc.read(g, display);
    const float s = frontend::uiScale(display);
    const char* names[] = {"LeftBtn", "Readout", "Hint", "Scan", "Clean"};
    for (const char* a : names)
      for (const char* b : names)
        if (std::string(a) < b) {
          EXPECT_TRUE(apart(sc.placed(a), sc.placed(b))) << a << " overlaps " << b;
        }
    // The side controls keep the places they hang from.
    EXPECT_NEAR(sc.placed("LeftBtn").min.y, 72.0f * s, 0.5f);
    EXPECT_NEAR(sc.placed("Clean").max.y, display.y - 20.0f * s, 0.5f);
    if (display.x >= 960.0f * s) {
      // Where the layout fits as it was made, the hint stays where it hangs.
      EXPECT_NEAR(sc.placed("Hint").min.y, 72.0f * s, 0.5f);
    }
  }
}

TEST(ScreenPlan, AControlTooSmallForAFingertipIsReachedAroundItUnlessANeighbourIsThatClose) {
  TestGame g;
  g.build([](Scene& s) {
    GameObject& canvas = createRect(s, "Canvas", nullptr, {0, 0}, {0, 0}, kFull);
    GameObject& panel = element(s, "Panel", &canvas, {0.5f, 0.5f}, {0, 0}, {800, 560});
    setLayer(panel, Layer::Panel, true);
    button(s, "Cross", &panel, {1, 0}, {-8, 8}, {30, 24});
    // Two small buttons a few reference pixels apart, and a big one.
    button(s, "PlusA", &panel, {0, 0}, {20, 300}, {40, 30});
    button(s, "PlusB", &panel, {0, 0}, {20, 336}, {40, 30});
    button(s, "Big", &panel, {0, 0}, {300, 300}, {300, 120});
  });
  Screen sc;
  sc.read(g, {844, 390});  // a phone on its side: everything small
  const auto& cross = sc.placed("Cross");
  ASSERT_LT(cross.max.x - cross.min.x, frontend::kLeastReach) << "the case needs a small cross";
  const glm::vec2 c = sc.centre("Cross");
  const float outside = 0.5f * (cross.max.y - cross.min.y) + 4.0f;  // past its drawn edge
  const auto& a = sc.placed("PlusA");
  const auto& b = sc.placed("PlusB");
  const auto& big = sc.placed("Big");
  const struct {
    glm::vec2 at;
    const char* reaches;
  } presses[] = {
      {c, "Cross"},
      {c + glm::vec2(0, outside), "Cross"},  // a fingertip just under the cross
      {c - glm::vec2(0, outside), "Cross"},  // and just over it
      {sc.centre("PlusA"), "PlusA"},
      {sc.centre("PlusB"), "PlusB"},
      // Between the two close buttons a press reaches neither: the panel takes it.
      {glm::vec2(0.5f * (a.min.x + a.max.x), 0.5f * (a.max.y + b.min.y)), "Panel"},
      // Beside a large button nothing widens it.
      {glm::vec2(big.min.x - 3.0f, 0.5f * (big.min.y + big.max.y)), "Panel"},
  };
  for (const auto& p : presses)
    EXPECT_EQ(sc.clickAt(p.at), p.reaches) << "at " << p.at.x << ", " << p.at.y;
}
