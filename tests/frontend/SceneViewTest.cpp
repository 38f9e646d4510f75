// What the window reads from a scene: the shapes, figures and labels of the
// shown objects, and the screen elements in their rects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/DrawList.h"
#include "frontend/Figure.h"
#include "frontend/SceneView.h"
#include "frontend/ScreenLayout.h"
#include "platform/Animator.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "platform/Visual.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;

namespace {

// Summing over every mesh list catches a shape that landed in a list the test doesn't look at by
// itself.
std::size_t total(const std::array<std::vector<frontend::Instance>, frontend::kMeshCount>& lists) {
  std::size_t n = 0;
  for (const auto& l : lists) n += l.size();
  return n;
}

TEST(SceneView, DrawsShownObjectsAtTheirWorldPlaceAndSkipsHiddenOnes) {
  TestGame g;
  g.build([](Scene& s) {
    GameObject& parent = s.create("Parent");
    parent.setLocalPosition({10, 0, 0});
    parent.setLocalScale({2, 2, 2});
    GameObject& child = s.create("Child", &parent);
    child.setLocalPosition({1, 0, 0});
    child.addComponent<Visual>(Shape::Box, glm::vec3(1, 2, 3), glm::vec4(1, 0, 0, 1));
    // Only the parent is created inactive. The sphere under it is active itself, so its absence
    // shows that a hidden ancestor hides the whole subtree.
    GameObject& hidden = s.create("Hidden", nullptr, false);
    GameObject& under = s.create("UnderHidden", &hidden);
    under.addComponent<Visual>(Shape::Sphere, glm::vec3(1), glm::vec4(1));
    s.create("Off")
        .addComponent<Visual>(Shape::Cylinder, glm::vec3(1), glm::vec4(1))
        .setEnabled(false);
  });
  frontend::DrawList list;
  frontend::collectScene(g.scene(), 0.0f, list);
  ASSERT_EQ(list.opaque[0].size(),
            1u);  // only the box: the hidden subtree and the disabled visual are absent
  EXPECT_EQ(total(list.opaque) + total(list.blended), 1u);
  const glm::mat4& m = list.opaque[0][0].model;
  // World = parent (at x 10, scale 2) * child (x 1) * visual size.
  EXPECT_FLOAT_EQ(m[3].x, 12.0f);
  // The length of a matrix column is the scale along that axis: parent 2 times size 1 gives 2 for
  // x, and 2 times size 3 gives 6 for z.
  EXPECT_FLOAT_EQ(glm::length(glm::vec3(m[0])), 2.0f);
  EXPECT_FLOAT_EQ(glm::length(glm::vec3(m[2])), 6.0f);

  g.get("Hidden").setActive(true);
  // The list is emptied before the scene is collected again, so what the first pass found can't be
  // counted as a result of the second.
  list.clear();
  frontend::collectScene(g.scene(), 0.0f, list);
  EXPECT_EQ(list.opaque[1].size(), 1u);  // shown now
}

TEST(SceneView, TranslucentColoursAreBlendedAndCapsulesAreCylinderWithEnds) {
  TestGame g;
  g.build([](Scene& s) {
    // An alpha of 0.4 is what sends this box to the blended list instead of the opaque one.
    s.create("Glass").addComponent<Visual>(Shape::Box, glm::vec3(1), glm::vec4(1, 1, 1, 0.4f));
    s.create("Pill").addComponent<Visual>(Shape::Capsule, glm::vec3(0.5f, 2.0f, 0.5f),
                                          glm::vec4(1));
  });
  frontend::DrawList list;
  frontend::collectScene(g.scene(), 0.0f, list);
  EXPECT_EQ(list.blended[0].size(), 1u);
  EXPECT_EQ(list.opaque[0].size(), 0u);
  ASSERT_EQ(list.opaque[2].size(), 1u);
  EXPECT_EQ(list.opaque[1].size(), 2u);
  // The body and its two round ends span exactly the capsule's length.
  const glm::mat4& body = list.opaque[2][0].model;
  // The capsule is 2 long and 0.5 wide, so the cylinder between its ends is 2 - 0.5 = 1.5 long.
  EXPECT_FLOAT_EQ(glm::length(glm::vec3(body[1])), 1.5f);
  // A sum of zero means the two ends mirror each other about the centre. They sit at 0.75 up and
  // down, and adding their radius of 0.25 reaches 1, half the capsule's length.
  EXPECT_FLOAT_EQ(list.opaque[1][0].model[3].y + list.opaque[1][1].model[3].y, 0.0f);
  EXPECT_FLOAT_EQ(std::abs(list.opaque[1][0].model[3].y) + 0.25f, 1.0f);
}

TEST(SceneView, FindsThePlayerItsHoldAndTheShownWorldLabels) {
  TestGame g;
  g.build([](Scene& s) {
    s.create("Someone");
    GameObject& p = s.create("Hero");
    // The player is found by this tag: the object is named "Hero", and the untagged "Someone" was
    // created before it.
    p.setTag("Player");
    p.setLocalPosition({3, 0, 4});
    p.addComponent<Rigidbody>();
    GameObject& tag = s.create("Tag", &p);
    // The label's world place adds the parent's: (3, 0, 4) + (0, 2, 0) = (3, 2, 4).
    tag.setLocalPosition({0, 2, 0});
    tag.addComponent<WorldText>().text = "Rs 5";
    s.create("Empty").addComponent<WorldText>();  // no text: nothing to draw
    s.create("HiddenTag", nullptr, false).addComponent<WorldText>().text = "x";
  });
  frontend::DrawList list;
  frontend::collectScene(g.scene(), 0.0f, list);
  ASSERT_NE(list.player, nullptr);
  EXPECT_EQ(list.player->name(), "Hero");
  EXPECT_FALSE(list.playerHeld);
  ASSERT_EQ(list.labels.size(), 1u);
  EXPECT_EQ(*list.labels[0].text, "Rs 5");
  EXPECT_EQ(list.labels[0].position, glm::vec3(3, 2, 4));

  // A kinematic body is what marks the player as held; the same body before this line gave false.
  g.get("Hero").getComponent<Rigidbody>()->isKinematic = true;
  list.clear();
  frontend::collectScene(g.scene(), 0.0f, list);
  EXPECT_TRUE(list.playerHeld);
}

TEST(SceneView, ABoardsRowsAreOneTableAndOnlyAWallBetweenHidesIt) {
  TestGame g;
  g.build([](Scene& s) {
    GameObject& board = s.create("Board");
    board.setLocalPosition({0, 1, 0});
    board.addComponent<Visual>(Shape::Box, glm::vec3(1.3f, 2.5f, 0.1f),
                               glm::vec4(0.2f, 0.2f, 0.2f, 1.0f));
    auto& rows = board.addComponent<WorldBoard>();
    for (const char* n : {"A", "B"}) {
      auto& caption = s.create(std::string(n) + "Name", &board).addComponent<WorldText>();
      caption.text = n;
      auto& value = s.create(n, &board).addComponent<WorldText>();
      value.text = "9";
      // The row stores pointers to the two components, so they must stay at the same address while
      // further objects are created.
      rows.rows.push_back({&caption, &value});
    }
    GameObject& loose = s.create("Loose");
    loose.setLocalPosition({0, 1, 4});
    loose.addComponent<WorldText>().text = "on its own";
  });
  frontend::DrawList list;
  frontend::collectScene(g.scene(), 0.0f, list);
  ASSERT_EQ(list.tables.size(), 1u);
  EXPECT_EQ(list.tables[0].object->name(), "Board");
  EXPECT_EQ(list.tables[0].position, glm::vec3(0, 1, 0));
  ASSERT_EQ(list.labels.size(), 1u) << "the rows are drawn in the table, not again on their own";
  EXPECT_EQ(*list.labels[0].text, "on its own");

  // Seen along its own face, the board's box does not hide its table.
  const glm::vec3 eye(6, 1.2f, 0);
  list.hideOccludedLabels(eye);
  EXPECT_EQ(list.tables.size(), 1u);

  // A wall between the eye and the board does; a label beside it stays.
  GameObject& wall = g.scene().create("Wall");
  // The wall fills x 2.9 to 3.1 and z -1 to 1. The line to the board crosses it at z 0, while the
  // line to the loose label is already at z 2 when x is 3 and passes beside it.
  wall.setLocalPosition({3, 1.5f, 0});
  wall.addComponent<Visual>(Shape::Box, glm::vec3(0.2f, 3.0f, 2.0f),
                            glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
  // The wall was created after the last collection, so the scene has to be read again before it
  // can hide anything.
  list.clear();
  frontend::collectScene(g.scene(), 0.0f, list);
  list.hideOccludedLabels(eye);
  EXPECT_TRUE(list.tables.empty());
  EXPECT_EQ(list.labels.size(), 1u);

  // No sight-line check follows this time, so the table is missing because the board is inactive
  // and not because of the wall.
  g.get("Board").setActive(false);
  list.clear();
  frontend::collectScene(g.scene(), 0.0f, list);
  EXPECT_TRUE(list.tables.empty()) << "a hidden board";
}

// ---------------------------------------------------------------------------
// Figures
// ---------------------------------------------------------------------------

struct PoseCase {
  // The name of the Animator bool to set, used as the test's name suffix too; it must therefore be
  // unique and hold only letters, digits or underscores.
  const char* flag;
  float minRightArm;  ///< radians forward, at least
  // Also in radians. The one-handed actions ask for just 0.1 here, the two-handed ones for the
  // same as on the right.
  float minLeftArm;
};

class FigurePoseTest : public ::testing::TestWithParam<PoseCase> {};

TEST_P(FigurePoseTest, ActionsRaiseTheArms) {
  TestGame g;
  Animator* a = nullptr;
  g.build([&](Scene& s) { a = &s.create("F").addComponent<Animator>(); });
  // Taken before the flag is set, so the last check can show that the raised arm comes from the
  // flag and not from the resting pose.
  const frontend::FigurePose idle = frontend::poseFigure(a, 1.0f, 0.0f);
  a->SetBool(GetParam().flag, true);
  // Several moments are tried because the arms may move during an action and must stay above the
  // minimum at each of them.
  for (float t : {0.0f, 0.37f, 1.2f}) {
    const frontend::FigurePose p = frontend::poseFigure(a, t, 0.0f);
    EXPECT_GE(p.rightArm, GetParam().minRightArm) << GetParam().flag << " at " << t;
    EXPECT_GE(p.leftArm, GetParam().minLeftArm) << GetParam().flag << " at " << t;
    EXPECT_FLOAT_EQ(p.leftLeg, 0.0f);  // standing still
  }
  EXPECT_LT(idle.rightArm, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, FigurePoseTest,
    ::testing::Values(PoseCase{"pick", 1.7f, 0.1f}, PoseCase{"cash", 1.2f, 0.1f},
                      PoseCase{"type", 0.85f, 0.85f}, PoseCase{"packing", 0.8f, 0.8f},
                      PoseCase{"pack", 0.85f, 0.85f}, PoseCase{"tokri", 0.7f, 0.7f}),
    [](const auto& info) { return std::string(info.param.flag); });

TEST(FigurePose, WalkingSwingsTheLegsInTurnAndSpeedZeroStops) {
  TestGame g;
  Animator* a = nullptr;
  g.build([&](Scene& s) { a = &s.create("F").addComponent<Animator>(); });
  // Either the "walk" bool or a "Speed" above zero must start the legs. Both are reset at the end
  // of a pass, so the second pass tests "Speed" alone.
  for (const char* how : {"walk", "Speed"}) {
    if (std::string(how) == "walk")
      a->SetBool("walk", true);
    else
      a->SetFloat("Speed", 1.0f);
    // Starting from 0 makes the checks ask for a swing to both sides: a leg that only went forward
    // would leave lo at 0 and fail.
    float lo = 0.0f, hi = 0.0f;
    // Sixty samples cover one second of walking, within which a leg must pass 0.4 radians both
    // ways.
    for (int i = 0; i < 60; ++i) {
      const frontend::FigurePose p = frontend::poseFigure(a, static_cast<float>(i) / 60.0f, 0.0f);
      EXPECT_FLOAT_EQ(p.leftLeg, -p.rightLeg);
      lo = std::min(lo, p.leftLeg);
      hi = std::max(hi, p.leftLeg);
    }
    EXPECT_LT(lo, -0.4f) << how;
    EXPECT_GT(hi, 0.4f) << how;
    a->SetBool("walk", false);
    a->SetFloat("Speed", 0.0f);
    EXPECT_FLOAT_EQ(frontend::poseFigure(a, 0.3f, 0.0f).leftLeg, 0.0f);
  }
}

struct StandCase {
  // Used only as the test's name suffix; the look handed to the Visual is the separate field
  // below.
  const char* name;
  Shape shape;
  const char* look;
  glm::vec3 size;
  float bottom;  ///< lowest point drawn, the object standing at y = 0
  float top;     ///< highest point drawn (NAN: not checked)
};

class StandingTest : public ::testing::TestWithParam<StandCase> {};

TEST_P(StandingTest, FiguresAndFloorMachinesStandOnTheirPositionOtherShapesAreCentred) {
  const StandCase& c = GetParam();
  TestGame g;
  g.build([&](Scene& s) {
    GameObject& o = s.create("O");
    o.setLocalPosition({5, 0, 5});
    o.addComponent<Visual>(c.shape, c.size, glm::vec4(0, 1, 0, 1), c.look);
  });
  frontend::DrawList list;
  frontend::collectScene(g.scene(), 0.0f, list);
  // These start beyond any real extent, so if nothing opaque is drawn they stay there and the
  // bottom check fails.
  float top = -1e9f, bottom = 1e9f;
  for (const auto& l : list.opaque)
    for (const auto& in : l) {
      // Each unit mesh spans -0.5..0.5; its world y extent follows from the model matrix.
      const float half =
          0.5f * (std::abs(in.model[0].y) + std::abs(in.model[1].y) + std::abs(in.model[2].y));
      // Adding the absolute y parts of the three axes allows for rotated parts: exact for a box,
      // an upper bound for round meshes. An upright box 2 high at y 0 has half = 1 and spans -1 to
      // 1.
      top = std::max(top, in.model[3].y + half);
      bottom = std::min(bottom, in.model[3].y - half);
    }
  EXPECT_NEAR(bottom, c.bottom, 0.03f);
  // NAN never equals itself, so isnan is needed to recognise a case without a top.
  if (!std::isnan(c.top)) {
    EXPECT_NEAR(top, c.top, 0.06f);
  }
}

// A standing shape has its bottom at 0 and, where checked, its top at its full height. A centred
// one reaches half its height below: the robotcar, 1.6 high, starts at -0.8.
INSTANTIATE_TEST_SUITE_P(
    Looks, StandingTest,
    ::testing::Values(
        StandCase{"figure", Shape::Figure, "", {0.5f, 2.0f, 0.35f}, 0.0f, 2.0f},
        StandCase{"cashier", Shape::Figure, "cashier", {0.5f, 1.8f, 0.35f}, 0.0f, 1.8f},
        StandCase{"robot", Shape::Capsule, "robot", {0.6f, 1.2f, 0.6f}, 0.0f, NAN},
        StandCase{"sweeper", Shape::Cylinder, "sweeper", {0.7f, 0.35f, 0.7f}, 0.0f, NAN},
        StandCase{"box", Shape::Box, "", {1.0f, 2.0f, 1.0f}, -1.0f, 1.0f},
        StandCase{"van", Shape::Box, "van", {1.8f, 2.0f, 4.4f}, -1.0f, 1.0f},
        StandCase{"robotcar", Shape::Box, "robotcar", {1.8f, 1.6f, 3.6f}, -0.8f, NAN}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Screen elements
// ---------------------------------------------------------------------------

TEST(ScreenElements, RectsFollowAnchorsThroughParentsInDrawingOrder) {
  TestGame g;
  g.build([](Scene& s) {
    GameObject& canvas = s.create("Canvas");
    auto& cr = canvas.addComponent<RectTransform>();
    cr.anchor = cr.pivot = {0, 0};
    cr.size = {1280, 720};
    GameObject& panel = s.create("Panel", &canvas);
    auto& pr = panel.addComponent<RectTransform>();
    pr.anchor = pr.pivot = {1, 1};  // bottom-right corner
    pr.anchoredPosition = {-10, -20};
    pr.size = {300, 200};
    panel.addComponent<Image>();
    GameObject& group = s.create("Group", &panel);  // no rect of its own: children use the panel's
    GameObject& text = s.create("Text", &group);
    auto& tr = text.addComponent<RectTransform>();
    // The anchor and pivot keep their defaults, which the expected rect shows to be the centre of
    // the parent.
    tr.size = {100, 40};
    text.addComponent<Text>().text = "hi";
    s.create("HiddenButton", &panel, false).addComponent<RectTransform>();
    GameObject& world = s.create("WorldLabel", &panel);
    world.addComponent<RectTransform>();
    world.addComponent<WorldText>().text = "not screen text";
  });
  std::vector<frontend::UiElement> ui;
  frontend::collectUi(g.scene(), ui);
  // Group is left out because it has no rect, and HiddenButton because it is inactive.
  ASSERT_EQ(ui.size(), 4u);
  EXPECT_EQ(ui[0].object->name(), "Canvas");
  EXPECT_EQ(ui[1].object->name(), "Panel");
  EXPECT_EQ(ui[2].object->name(), "Text");
  EXPECT_EQ(ui[3].object->name(), "WorldLabel");
  // The object has a rect and so is listed, but its WorldText must not be taken for screen text.
  EXPECT_EQ(ui[3].text, nullptr);
  for (const auto& e : ui) {
    glm::vec2 tl, size;
    e.object->getComponent<RectTransform>()->screenRect(tl, size);
    EXPECT_EQ(e.topLeft, tl) << e.object->name();
    EXPECT_EQ(e.size, size) << e.object->name();
  }
  // The panel's bottom-right corner is at (1270, 700), which puts its top left at (970, 500). Its
  // centre is then (1120, 600), and half the text's size off that gives (1070, 580).
  EXPECT_EQ(ui[1].topLeft, glm::vec2(1280 - 10 - 300, 720 - 20 - 200));
  EXPECT_EQ(ui[2].topLeft, glm::vec2(1280 - 10 - 150 - 50, 720 - 20 - 100 - 20));
}

TEST(ScreenElements, KeysFindTheTopmostShownButtonWithTheirCaption) {
  TestGame g;
  g.build([](Scene& s) {
    auto make = [&](const char* name, const char* caption, glm::vec2 pos,
                    bool active = true) -> Button& {
      GameObject& o = s.create(name, nullptr, active);
      auto& r = o.addComponent<RectTransform>();
      r.anchor = r.pivot = {0, 0};
      r.anchoredPosition = pos;
      r.size = {50, 50};
      Button& b = o.addComponent<Button>();
      b.label = caption;
      return b;
    };
    make("Under5", "5", {0, 0});
    make("Over5", "5", {10, 10});
    make("Hidden7", "7", {0, 0}, false);
    // It sits exactly over Under5 and is created after both "5" buttons, which matters for the
    // click test below.
    make("Locked8", "8", {0, 0}).interactable = false;
    GameObject& t = s.create("TextCaption");
    t.addComponent<RectTransform>();
    // This button gets no label, so its caption has to come from the Text on the same object.
    t.addComponent<Button>();
    t.addComponent<Text>().text = "DEL";
    GameObject& label = s.create("JustText");
    auto& r = label.addComponent<RectTransform>();
    r.anchor = r.pivot = {0, 0};
    // Created last and large enough to cover both clicked points, so it would take those clicks if
    // bare text caught them.
    r.size = {500, 500};
    label.addComponent<Text>().text = "=";
  });
  std::vector<frontend::UiElement> ui;
  frontend::collectUi(g.scene(), ui);
  ASSERT_NE(frontend::findShownButton(ui, "5"), nullptr);
  // Both "5" buttons are shown; the one created later is drawn on top and must win.
  EXPECT_EQ(frontend::findShownButton(ui, "5")->gameObject().name(), "Over5");
  EXPECT_EQ(frontend::findShownButton(ui, "7"), nullptr);
  EXPECT_EQ(frontend::findShownButton(ui, "8"), nullptr);
  ASSERT_NE(frontend::findShownButton(ui, "DEL"), nullptr);
  EXPECT_EQ(frontend::findShownButton(ui, "="), nullptr);  // a label is not a button

  // Clicks: the topmost element that catches them; bare text lets them through.
  frontend::ScreenPlan plan;
  frontend::planScreen(ui, {1280, 720}, plan);
  // The point (20, 20) is inside Under5, Over5, Locked8 and the text. Locked8 is the topmost that
  // catches clicks: a button that can't be pressed still blocks those below, though
  // findShownButton passes it over.
  const int hit = plan.hitTest({20, 20});
  ASSERT_GE(hit, 0);
  // The hit is an index into plan.order, whose entry gives the index into ui. It is -1 when
  // nothing is hit, so it must be checked before the cast.
  EXPECT_EQ(ui[plan.order[static_cast<std::size_t>(hit)].element].object->name(), "Locked8");
  // Here the point lies on the 500 by 500 text but on none of the buttons placed at the top left.
  EXPECT_EQ(plan.hitTest({400, 400}), -1);
}

}  // namespace
