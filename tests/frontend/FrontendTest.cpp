// The window front end: what it reads from a scene (shapes, figures, labels,
// screen elements), the camera, input mapping and sounds without a display;
// then real frames under Xvfb, checked pixel by pixel against the scene.
#include <gtest/gtest.h>
#include <png.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/Camera.h"
#include "frontend/Controls.h"
#include "frontend/DrawList.h"
#include "frontend/Figure.h"
#include "frontend/Png.h"
#include "frontend/SceneView.h"
#include "frontend/Sound.h"
#include "frontend/Window.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "platform/Visual.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"
#include "tests/frontend/DemoScene.h"
#include "tests/frontend/XvfbDisplay.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;

namespace {

// Tests drawing in two stages. In the first, a TestGame builds a small scene, collectScene or
// collectUi turns it into plain lists, and the numbers in those lists are compared; no window is
// needed. In the second, the Rendered fixtures draw a whole scene through a Snapshot, project()
// finds where a world point landed and at() reads the pixel there. WindowLoop adds a hidden Window
// on the same engine and feeds it SDL events. A DrawList that is used again is cleared before the
// next collection, and pictures are kept in MINIMART_ARTIFACT_DIR.
std::string artifactPath(const std::string& name) {
  std::filesystem::create_directories(MINIMART_ARTIFACT_DIR);
  return std::string(MINIMART_ARTIFACT_DIR) + "/" + name;
}

// Sums over every mesh list, so an instance that landed under the wrong mesh is counted too.
std::size_t total(const std::array<std::vector<frontend::Instance>, frontend::kMeshCount>& lists) {
  std::size_t n = 0;
  for (const auto& l : lists) n += l.size();
  return n;
}

// ---------------------------------------------------------------------------
// What is drawn of the 3D scene
// ---------------------------------------------------------------------------

TEST(SceneView, DrawsShownObjectsAtTheirWorldPlaceAndSkipsHiddenOnes) {
  TestGame g;
  g.build([](Scene& s) {
    GameObject& parent = s.create("Parent");
    parent.setLocalPosition({10, 0, 0});
    parent.setLocalScale({2, 2, 2});
    GameObject& child = s.create("Child", &parent);
    child.setLocalPosition({1, 0, 0});
    child.addComponent<Visual>(Shape::Box, glm::vec3(1, 2, 3), glm::vec4(1, 0, 0, 1));
    // Only the parent is inactive. Its child is active itself, so the child can be left out only
    // by following the parent's state.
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
  // Together with the check above this shows that no other list, opaque or blended, received
  // anything.
  EXPECT_EQ(total(list.opaque) + total(list.blended), 1u);
  const glm::mat4& m = list.opaque[0][0].model;
  // World = parent (at x 10, scale 2) * child (x 1) * visual size.
  EXPECT_FLOAT_EQ(m[3].x, 12.0f);
  // The length of a matrix column is the scale along that axis: parent scale 2 times width 1 gives
  // 2, and 2 times depth 3 gives 6.
  EXPECT_FLOAT_EQ(glm::length(glm::vec3(m[0])), 2.0f);
  EXPECT_FLOAT_EQ(glm::length(glm::vec3(m[2])), 6.0f);

  g.get("Hidden").setActive(true);
  // Emptied first, so that the count below can come only from the second collection.
  list.clear();
  frontend::collectScene(g.scene(), 0.0f, list);
  EXPECT_EQ(list.opaque[1].size(), 1u);  // shown now
}

TEST(SceneView, TranslucentColoursAreBlendedAndCapsulesAreCylinderWithEnds) {
  TestGame g;
  g.build([](Scene& s) {
    // Alpha 0.4 is what sends this box to the blended lists; its twin list of opaque boxes must
    // stay empty.
    s.create("Glass").addComponent<Visual>(Shape::Box, glm::vec3(1), glm::vec4(1, 1, 1, 0.4f));
    s.create("Pill").addComponent<Visual>(Shape::Capsule, glm::vec3(0.5f, 2.0f, 0.5f),
                                          glm::vec4(1));
  });
  frontend::DrawList list;
  frontend::collectScene(g.scene(), 0.0f, list);
  EXPECT_EQ(list.blended[0].size(), 1u);
  EXPECT_EQ(list.opaque[0].size(), 0u);
  // Asserted rather than expected, because the matrix of this first entry is read below.
  ASSERT_EQ(list.opaque[2].size(), 1u);
  EXPECT_EQ(list.opaque[1].size(), 2u);
  // The body and its two round ends span exactly the capsule's length.
  const glm::mat4& body = list.opaque[2][0].model;
  // The pill is 2.0 long and 0.5 wide, so each round end takes 0.25 and the body keeps 2.0 - 0.5 =
  // 1.5.
  EXPECT_FLOAT_EQ(glm::length(glm::vec3(body[1])), 1.5f);
  // The ends mirror each other about the pill's own height, 0. With the next check each centre
  // lies at 0.75, and 0.75 + 0.25 reaches 1.0, half the full length.
  EXPECT_FLOAT_EQ(list.opaque[1][0].model[3].y + list.opaque[1][1].model[3].y, 0.0f);
  EXPECT_FLOAT_EQ(std::abs(list.opaque[1][0].model[3].y) + 0.25f, 1.0f);
}

TEST(SceneView, FindsThePlayerItsHoldAndTheShownWorldLabels) {
  TestGame g;
  g.build([](Scene& s) {
    // An untagged object made first: the player must be found by its tag, not by being the first
    // in the scene.
    s.create("Someone");
    GameObject& p = s.create("Hero");
    p.setTag("Player");
    p.setLocalPosition({3, 0, 4});
    p.addComponent<Rigidbody>();
    GameObject& tag = s.create("Tag", &p);
    // The label hangs 2 above a hero at (3, 0, 4), which gives the world position (3, 2, 4)
    // expected below.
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

  // A kinematic body is how the scene says the player is held in place, for example at a till;
  // nothing else changes between the two collections.
  g.get("Hero").getComponent<Rigidbody>()->isKinematic = true;
  list.clear();
  frontend::collectScene(g.scene(), 0.0f, list);
  EXPECT_TRUE(list.playerHeld);
}

// ---------------------------------------------------------------------------
// Figures
// ---------------------------------------------------------------------------

struct PoseCase {
  // Animator bool switched on for the case. It also names the test, so it must be unique and made
  // of letters, digits or underscores.
  const char* flag;
  float minRightArm;  ///< radians forward, at least
  float minLeftArm;
};

class FigurePoseTest : public ::testing::TestWithParam<PoseCase> {};

// Compares the pose with one action flag set against the idle pose of the same animator.
TEST_P(FigurePoseTest, ActionsRaiseTheArms) {
  TestGame g;
  Animator* a = nullptr;
  g.build([&](Scene& s) { a = &s.create("F").addComponent<Animator>(); });
  // Taken before the flag is set, so it holds the pose of an animator with no action running.
  const frontend::FigurePose idle = frontend::poseFigure(a, 1.0f, 0.0f);
  a->SetBool(GetParam().flag, true);
  // The arms may move with time, so the lower bounds have to hold at several moments, not just at
  // the start.
  for (float t : {0.0f, 0.37f, 1.2f}) {
    const frontend::FigurePose p = frontend::poseFigure(a, t, 0.0f);
    EXPECT_GE(p.rightArm, GetParam().minRightArm) << GetParam().flag << " at " << t;
    EXPECT_GE(p.leftArm, GetParam().minLeftArm) << GetParam().flag << " at " << t;
    EXPECT_FLOAT_EQ(p.leftLeg, 0.0f);  // standing still
  }
  // Without this an arm that is raised all the time would pass the bounds above.
  EXPECT_LT(idle.rightArm, 0.1f);
}

// The first two actions mainly use the right arm, so the left has only a token bound of 0.1; the
// other four need both arms equally high.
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
  // Walking can be asked for by the bool or by the float. Each pass uses one of them alone.
  for (const char* how : {"walk", "Speed"}) {
    if (std::string(how) == "walk")
      a->SetBool("walk", true);
    else
      a->SetFloat("Speed", 1.0f);
    float lo = 0.0f, hi = 0.0f;
    // Sixty samples cover one second of walking, long enough for the leg to swing past 0.4 radians
    // both ways.
    for (int i = 0; i < 60; ++i) {
      const frontend::FigurePose p = frontend::poseFigure(a, static_cast<float>(i) / 60.0f, 0.0f);
      // The legs are exact opposites at every sample, so following the left one is enough.
      EXPECT_FLOAT_EQ(p.leftLeg, -p.rightLeg);
      lo = std::min(lo, p.leftLeg);
      hi = std::max(hi, p.leftLeg);
    }
    EXPECT_LT(lo, -0.4f) << how;
    EXPECT_GT(hi, 0.4f) << how;
    // Both inputs are reset, so the next pass starts clean and the check below sees a figure that
    // has stopped.
    a->SetBool("walk", false);
    a->SetFloat("Speed", 0.0f);
    EXPECT_FLOAT_EQ(frontend::poseFigure(a, 0.3f, 0.0f).leftLeg, 0.0f);
  }
}

struct StandCase {
  const char* name;
  Shape shape;
  // Look name handed to the Visual; an empty one leaves the shape plain.
  const char* look;
  glm::vec3 size;
  float bottom;  ///< lowest point drawn, the object standing at y = 0
  float top;     ///< highest point drawn (NAN: not checked)
};

class StandingTest : public ::testing::TestWithParam<StandCase> {};

// Measures the lowest and highest point over all the parts an object is drawn with, since one look
// may be made of several meshes.
TEST_P(StandingTest, FiguresAndFloorMachinesStandOnTheirPositionOtherShapesAreCentred) {
  const StandCase& c = GetParam();
  TestGame g;
  g.build([&](Scene& s) {
    GameObject& o = s.create("O");
    // Height 0 lets the measured extent be compared directly with the case; x and z are away from
    // the origin but play no part.
    o.setLocalPosition({5, 0, 5});
    o.addComponent<Visual>(c.shape, c.size, glm::vec4(0, 1, 0, 1), c.look);
  });
  frontend::DrawList list;
  frontend::collectScene(g.scene(), 0.0f, list);
  // The limits start reversed, so the first instance replaces both. If nothing were drawn they
  // would stay this way and the check of the bottom would fail.
  float top = -1e9f, bottom = 1e9f;
  for (const auto& l : list.opaque)
    for (const auto& in : l) {
      // Each unit mesh spans -0.5..0.5; its world y extent follows from the model matrix.
      const float half =
          0.5f * (std::abs(in.model[0].y) + std::abs(in.model[1].y) + std::abs(in.model[2].y));
      // For the plain box, 2 high and centred at 0, half is 0.5 * 2 = 1, so it spans -1 to 1.
      top = std::max(top, in.model[3].y + half);
      bottom = std::min(bottom, in.model[3].y - half);
    }
  EXPECT_NEAR(bottom, c.bottom, 0.03f);
  // NAN compares unequal even to itself, so it has to be recognised with isnan.
  if (!std::isnan(c.top)) {
    EXPECT_NEAR(top, c.top, 0.06f);
  }
}

// The figure and the plain box are both 2 high, yet the figure spans 0 to 2 and the box -1 to 1:
// that is the difference between standing and being centred.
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
    // The canvas starts at the top left and is the reference screen, so the rects below can be
    // worked out from 1280 by 720.
    cr.anchor = cr.pivot = {0, 0};
    cr.size = {1280, 720};
    GameObject& panel = s.create("Panel", &canvas);
    auto& pr = panel.addComponent<RectTransform>();
    pr.anchor = pr.pivot = {1, 1};  // bottom-right corner
    // From the bottom-right corner, negative offsets move the panel into the screen.
    pr.anchoredPosition = {-10, -20};
    pr.size = {300, 200};
    panel.addComponent<Image>();
    GameObject& group = s.create("Group", &panel);  // no rect of its own: children use the panel's
    GameObject& text = s.create("Text", &group);
    auto& tr = text.addComponent<RectTransform>();
    tr.size = {100, 40};
    text.addComponent<Text>().text = "hi";
    // Inactive, so it must be missing from the list although it has a rect.
    s.create("HiddenButton", &panel, false).addComponent<RectTransform>();
    GameObject& world = s.create("WorldLabel", &panel);
    world.addComponent<RectTransform>();
    world.addComponent<WorldText>().text = "not screen text";
  });
  std::vector<frontend::UiElement> ui;
  frontend::collectUi(g.scene(), ui);
  // Four of six objects: the group has no rect and the hidden button is not shown.
  ASSERT_EQ(ui.size(), 4u);
  EXPECT_EQ(ui[0].object->name(), "Canvas");
  EXPECT_EQ(ui[1].object->name(), "Panel");
  EXPECT_EQ(ui[2].object->name(), "Text");
  EXPECT_EQ(ui[3].object->name(), "WorldLabel");
  // The object is listed for its rect, but a WorldText does not count as screen text.
  EXPECT_EQ(ui[3].text, nullptr);
  // Compares each entry with RectTransform's own answer, so what is drawn and what the layout
  // reports cannot drift apart.
  for (const auto& e : ui) {
    glm::vec2 tl, size;
    e.object->getComponent<RectTransform>()->screenRect(tl, size);
    EXPECT_EQ(e.topLeft, tl) << e.object->name();
    EXPECT_EQ(e.size, size) << e.object->name();
  }
  // Left is 1280 - 10 - 300 = 970 and top is 720 - 20 - 200 = 500.
  EXPECT_EQ(ui[1].topLeft, glm::vec2(1280 - 10 - 300, 720 - 20 - 200));
  // The text is centred in the panel, whose middle is (1120, 600). Taking off half of 100 by 40
  // gives (1070, 580).
  EXPECT_EQ(ui[2].topLeft, glm::vec2(1280 - 10 - 150 - 50, 720 - 20 - 100 - 20));
}

TEST(ScreenElements, KeysFindTheTopmostShownButtonWithTheirCaption) {
  TestGame g;
  g.build([](Scene& s) {
    // Returns the button so that a caller can change it further, as the locked one does.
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
    // These two overlap and share a caption. The later one is drawn on top, so the key must press
    // that one.
    make("Under5", "5", {0, 0});
    make("Over5", "5", {10, 10});
    make("Hidden7", "7", {0, 0}, false);
    make("Locked8", "8", {0, 0}).interactable = false;
    // This button has no label of its own; its caption comes from the Text on the same object.
    GameObject& t = s.create("TextCaption");
    t.addComponent<RectTransform>();
    t.addComponent<Button>();
    t.addComponent<Text>().text = "DEL";
    GameObject& label = s.create("JustText");
    auto& r = label.addComponent<RectTransform>();
    r.anchor = r.pivot = {0, 0};
    r.size = {500, 500};
    label.addComponent<Text>().text = "=";
  });
  std::vector<frontend::UiElement> ui;
  frontend::collectUi(g.scene(), ui);
  // Must exist before its object's name can be read on the next line.
  ASSERT_NE(frontend::findShownButton(ui, "5"), nullptr);
  EXPECT_EQ(frontend::findShownButton(ui, "5")->gameObject().name(), "Over5");
  EXPECT_EQ(frontend::findShownButton(ui, "7"), nullptr);
  EXPECT_EQ(frontend::findShownButton(ui, "8"), nullptr);
  ASSERT_NE(frontend::findShownButton(ui, "DEL"), nullptr);
  EXPECT_EQ(frontend::findShownButton(ui, "="), nullptr);  // a label is not a button

  // Clicks: the topmost element that catches them; bare text lets them through.
  const int hit = frontend::hitTest(ui, {20, 20});
  // The point lies in Under5, Over5 and Locked8. Locked8 was made last of them, and it takes the
  // click although it cannot be pressed.
  ASSERT_GE(hit, 0);
  EXPECT_EQ(ui[static_cast<std::size_t>(hit)].object->name(), "Locked8");
  // Inside the 500 by 500 label, which has no button, so the click hits nothing.
  EXPECT_EQ(frontend::hitTest(ui, {400, 400}), -1);
}

// ---------------------------------------------------------------------------
// Camera
// ---------------------------------------------------------------------------

TEST(Camera, FollowsFromBehindWhileWalkingAndLooksOverTheShoulderWhileHeld) {
  TestGame g;
  GameObject* p = nullptr;
  g.build([&](Scene& s) {
    p = &s.create("P");
    p->setTag("Player");
    // The z of 3.5 is the reference for the checks below: less is towards the street, more is
    // towards the store.
    p->setLocalPosition({6, 0, 3.5f});
    p->addComponent<Rigidbody>();
  });
  frontend::DrawList list;
  frontend::collectScene(g.scene(), 0.0f, list);
  frontend::CameraPose walk = frontend::desiredPose(list);
  EXPECT_LT(walk.eye.z, 3.5f - 3.0f);  // behind (the street side)
  EXPECT_GT(walk.eye.y, 3.0f);         // and above
  // The view points towards greater z, the way the player walks in from the street.
  EXPECT_GT(walk.target.z, walk.eye.z);

  // Held at the till facing the street (-z): the camera stands behind it, on the store side.
  p->getComponent<Rigidbody>()->isKinematic = true;
  // The facing matters once held: turning the player to -z puts "behind" on the other side of it.
  p->lookAlong({0, 0, -1});
  list.clear();
  frontend::collectScene(g.scene(), 0.0f, list);
  const frontend::CameraPose held = frontend::desiredPose(list);
  EXPECT_GT(held.eye.z, 3.5f);
  EXPECT_LT(held.target.z, 3.5f);
  // Height is left out, so this limits the distance on the floor only.
  EXPECT_LT(glm::length(glm::vec2(held.eye.x, held.eye.z) - glm::vec2(6, 3.5f)),
            3.0f);  // close, over the shoulder

  // The rig eases towards the new pose instead of jumping, and gets there.
  frontend::CameraRig rig;
  list.clear();
  p->getComponent<Rigidbody>()->isKinematic = false;
  frontend::collectScene(g.scene(), 0.0f, list);
  rig.update(list, 1.0f / 60.0f);
  // The first update takes the wanted pose at once; there is no earlier pose to ease from.
  EXPECT_EQ(rig.pose().eye, walk.eye);
  p->getComponent<Rigidbody>()->isKinematic = true;
  list.clear();
  frontend::collectScene(g.scene(), 0.0f, list);
  rig.update(list, 1.0f / 60.0f);
  // After a single step of 1/60 second the eye must still be more than 1 away from its goal.
  EXPECT_GT(glm::length(rig.pose().eye - held.eye), 1.0f);
  // 180 steps are three seconds, enough to come within 0.01.
  for (int i = 0; i < 180; ++i) rig.update(list, 1.0f / 60.0f);
  EXPECT_LT(glm::length(rig.pose().eye - held.eye), 0.01f);
}

TEST(Camera, AShakeMovesTheViewBrieflyThenSettles) {
  // The list is empty: the rig must give a view even when the scene has no player.
  frontend::DrawList list;
  frontend::CameraRig rig;
  rig.update(list, 0.016f);
  const glm::mat4 still = rig.view();
  rig.shake(0.35f);
  rig.update(list, 0.016f);
  EXPECT_NE(rig.view(), still);
  // 30 steps of 0.016 make 0.48 seconds, by which time the shake must be over.
  for (int i = 0; i < 30; ++i) rig.update(list, 0.016f);
  // Compared exactly, so a shake may leave no small offset behind.
  EXPECT_EQ(rig.view(), still);
}

// ---------------------------------------------------------------------------
// Input and sound
// ---------------------------------------------------------------------------

TEST(Controls, KeysPadAndMouseMakeOneStickNoLongerThanOne) {
  EXPECT_EQ(frontend::keyStick(true, false, false, false), glm::vec2(0, 1));
  // Back and left together: each axis becomes 1 / 1.41, about 0.71, so a diagonal is no faster
  // than a straight walk.
  EXPECT_EQ(frontend::keyStick(false, true, true, false), glm::vec2(-1, -1) / std::sqrt(2.0f));
  // Opposite keys cancel, which must give zero and not a division by a zero length.
  EXPECT_EQ(frontend::keyStick(true, true, true, true), glm::vec2(0, 0));
  EXPECT_EQ(frontend::padStick(3000, -3000), glm::vec2(0, 0));  // inside the dead zone
  // SDL's vertical axis grows downwards, so the sign is turned. Its range is not symmetric, -32768
  // to 32767, and both extremes have to come out as 1.
  EXPECT_NEAR(frontend::padStick(0, -32768).y, 1.0f, 1e-5f);    // stick pushed up is forward
  EXPECT_NEAR(frontend::padStick(32767, 0).x, 1.0f, 1e-5f);
  // The three sources add up to (2, 2), which is then cut back to length 1.
  EXPECT_NEAR(glm::length(frontend::combineSticks({1, 0}, {0, 1}, {1, 1})), 1.0f, 1e-5f);
}

TEST(Controls, DigitBackspaceAndEnterKeysNameTheirButtons) {
  const struct {
    SDL_Keycode key;
    const char* caption;
  } cases[] = {{SDLK_0, "0"},        {SDLK_7, "7"},      {SDLK_KP_0, "0"},
               {SDLK_KP_9, "9"},     {SDLK_KP_1, "1"},   {SDLK_BACKSPACE, "DEL"},
               {SDLK_DELETE, "DEL"}, {SDLK_RETURN, "="}, {SDLK_KP_ENTER, "="},
               {SDLK_a, ""},         {SDLK_SPACE, ""},   {SDLK_ESCAPE, ""}};
  // Both the main digits and the keypad ones are covered, since SDL gives them different codes.
  // The key's name is added to the message to show which case failed.
  for (const auto& c : cases)
    EXPECT_EQ(frontend::keyCaption(c.key), c.caption) << SDL_GetKeyName(c.key);
}

TEST(Sound, ClipNamesPickTheirSoundAndEverySoundIsShortAndAudible) {
  const struct {
    const char* clip;
    frontend::Sound sound;
  } cases[] = {{"beep", frontend::Sound::Beep},       {"ScanBeep", frontend::Sound::Beep},
               {"click", frontend::Sound::Click},     {"clickbtn", frontend::Sound::Click},
               {"cash", frontend::Sound::Cash},       {"Casho", frontend::Sound::Cash},
               {"counter", frontend::Sound::Counter}, {"Billon", frontend::Sound::Counter},
               {"van", frontend::Sound::Van},         {"truck", frontend::Sound::Van},
               {"horn", frontend::Sound::Van},        {"scanner", frontend::Sound::Beep},
               {"gift", frontend::Sound::Counter},    {"notifi", frontend::Sound::Van},
               {"", frontend::Sound::SoftClick},      {"whoosh", frontend::Sound::SoftClick}};
  // Upper and lower case both occur in clip names. An empty or unknown name falls back to the soft
  // click, so no clip is left without a sound.
  for (const auto& c : cases) EXPECT_EQ(frontend::soundFor(c.clip), c.sound) << c.clip;

  std::vector<std::vector<float>> all;
  // Relies on the sounds being numbered from 0 without gaps up to kSoundCount.
  for (std::size_t i = 0; i < frontend::kSoundCount; ++i) {
    const std::vector<float> s = frontend::synthesise(static_cast<frontend::Sound>(i));
    // The last sample is read below, which needs at least one.
    ASSERT_FALSE(s.empty());
    EXPECT_LE(s.size(), static_cast<std::size_t>(frontend::kSampleRate));  // at most a second
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    // The lower bound catches a silent sound, the upper one a sound that would clip when played.
    EXPECT_GT(peak, 0.05f) << i;
    EXPECT_LE(peak, 1.0f) << i;
    EXPECT_LT(std::abs(s.back()), 0.05f) << i;  // ends quietly: no click at the cut
    // Each new sound is compared with all earlier ones, so every pair is checked once.
    for (const auto& other : all) EXPECT_NE(s, other) << i;
    all.push_back(s);
  }
}

TEST(Png, WritesWhatIsReadBackAndReportsAFailedWrite) {
  const int w = 3, h = 2;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
  // The last of the 24 bytes is 23 * 11 = 253, so nothing wraps and all bytes differ. A swapped
  // channel or row would show.
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 11);
  const std::string path = artifactPath("png_roundtrip.png");
  std::string error;
  ASSERT_TRUE(frontend::writePng(path, w, h, rgba, &error)) << error;
  png_image image;
  // libpng's simplified reader needs a zeroed struct with the version filled in before the first
  // call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  // Set between the two read calls: it chooses the layout libpng converts to, and PNG_IMAGE_SIZE
  // depends on it.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> back(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  EXPECT_EQ(back, rgba);

  EXPECT_FALSE(frontend::writePng("/nonexistent-folder/x.png", w, h, rgba, &error));
  // The message has to name the file that could not be written.
  EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
  // Three rows would need 36 bytes but only 24 are given, so the write must be refused rather than
  // read past the end.
  EXPECT_FALSE(frontend::writePng(path, w, h + 1, rgba, &error));  // pixels and size disagree
}

// ---------------------------------------------------------------------------
// Frames under Xvfb
// ---------------------------------------------------------------------------

struct Rgb {
  // Held as int so that they print as numbers in failure messages, where bytes would print as
  // characters.
  int r, g, b;
};

// Base for tests that look at pixels: it builds the showroom, and a test opens the picture size it
// needs, renders and reads the result.
class Rendered : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    // Without a display the test is skipped, not failed, and the showroom is not built.
    if (testing_support::XvfbDisplay::ensure(&why).empty()) GTEST_SKIP() << "no display: " << why;
    g.build(demo::buildShowroom);
    // Half a second of game time passes before the first picture.
    g.advance(0.5);
  }

  // Returns the result because an assertion cannot end the test from a helper; the caller returns
  // on false, so nothing is rendered without a picture.
  bool open(int w, int h) {
    std::string error;
    const bool ok = shot.open(w, h, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }
  // Pixels are rows of four bytes from the top. In a picture 1280 wide, (2, 1) starts at byte
  // (1280 + 2) * 4 = 5128. The point must lie inside the picture; it is not checked.
  Rgb at(int x, int y) const {
    const auto& p = shot.pixels();
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.width()) +
                           static_cast<std::size_t>(x)) *
                          4;
    return Rgb{p[i], p[i + 1], p[i + 2]};
  }
  /// Where a world point lands on the image.
  glm::ivec2 project(glm::vec3 p) const {
    // Dividing by w gives -1 to 1 on both axes, which is stretched to the picture: 0 becomes
    // column 640 of 1280. The y is turned over because rows count downwards. The tests render
    // first, so that the matrix belongs to the pixels they read.
    const glm::vec4 c = shot.viewProjection() * glm::vec4(p, 1.0f);
    return glm::ivec2(
        static_cast<int>((c.x / c.w + 1.0f) * 0.5f * static_cast<float>(shot.width())),
        static_cast<int>((1.0f - c.y / c.w) * 0.5f * static_cast<float>(shot.height())));
  }
  void keep(const std::string& name) {
    std::string error;
    EXPECT_TRUE(shot.savePng(artifactPath(name), &error)) << error;
  }
  /// Pixels that differ between two renders inside a box, and outside it.
  static void diff(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                   int width, glm::ivec2 lo, glm::ivec2 hi, int& inside, int& outside) {
    // Both pictures must have the same size, as one index serves both. The edges of the box count
    // as inside, and alpha is ignored.
    inside = outside = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
      if (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2]) continue;
      const int x = static_cast<int>(i / 4) % width, y = static_cast<int>(i / 4) / width;
      (x >= lo.x && x <= hi.x && y >= lo.y && y <= hi.y ? inside : outside)++;
    }
  }

  TestGame g;
  // Declared after the game, so it is destroyed before it.
  frontend::Snapshot shot;
};

TEST_F(Rendered, ShapesShowInTheirColoursWhereTheCameraSeesThemAndHiddenOnesDoNot) {
  if (!open(1280, 720)) return;
  shot.render(g.engine);
  keep("showroom.png");
  // The crate and the ball are looked up through the camera, so the check still holds if the
  // camera moves, as long as nothing covers them.
  const glm::ivec2 red = project(demo::kRedCrate), blue = project(demo::kBlueBall);
  const Rgb r = at(red.x, red.y), b = at(blue.x, blue.y);
  EXPECT_GT(r.r, 120);
  EXPECT_LT(r.g, 40);
  EXPECT_LT(r.b, 40);
  EXPECT_GT(b.b, 120);
  EXPECT_LT(b.r, 60);
  EXPECT_LT(b.g, b.b / 2 + 10);
  // The player's shirt (green-teal) where its chest is.
  const glm::ivec2 chest = project(demo::kPlayerStart + glm::vec3(0, 1.15f, 0));
  // The point is 1.15 above the feet. Lighting changes the brightness, so only the lead of green
  // over red is checked.
  const Rgb c = at(chest.x, chest.y);
  EXPECT_GT(c.g, c.r + 40) << c.r << "," << c.g << "," << c.b;
  // The hidden green crate is not drawn: no strongly green pixel anywhere.
  int green = 0;
  for (int y = 0; y < 720; y += 2)
    for (int x = 0; x < 1280; x += 2) {
      // Every second column and row is read, a quarter of the pixels, which is plenty for
      // something as large as a crate.
      const Rgb p = at(x, y);
      if (p.g > 120 && p.g > 2 * p.r && p.g > 2 * p.b) ++green;
    }
  EXPECT_EQ(green, 0);

  // Showing the crate proves that the zero above came from hiding it and not from a test that
  // cannot see green.
  g.get("HiddenCrate").setActive(true);
  shot.render(g.engine);
  keep("showroom_green_shown.png");
  const glm::ivec2 gc = project(demo::kHiddenCrate);
  const Rgb shown = at(gc.x, gc.y);
  EXPECT_GT(shown.g, 2 * shown.r);
  EXPECT_GT(shown.g, 2 * shown.b);
}

struct PanelCase {
  int width, height;
};

// Takes the display and showroom from Rendered and adds the picture size as a parameter.
class RenderedPanels : public Rendered, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(RenderedPanels, APanelFillsItsRectScaledToTheImage) {
  const int w = GetParam().width, h = GetParam().height;
  if (!open(w, h)) return;
  shot.render(g.engine);
  keep("panels_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
  // Panels are laid out for 1280 by 720. At 640 by 360 the scale is 0.5, so the layout point (20,
  // 8) is read at (10, 4).
  const glm::vec2 scale(static_cast<float>(w) / 1280.0f, static_cast<float>(h) / 720.0f);
  // Screen elements are not lit, so the colour must match within 3 of 255, which leaves room for
  // rounding.
  auto expectColour = [&](glm::vec2 ref, glm::vec4 c, const char* what) {
    const glm::ivec2 p(ref * scale);
    const Rgb got = at(p.x, p.y);
    EXPECT_NEAR(got.r, c.r * 255, 3) << what;
    EXPECT_NEAR(got.g, c.g * 255, 3) << what;
    EXPECT_NEAR(got.b, c.b * 255, 3) << what;
  };
  // Inside the money panel, clear of its centred text.
  expectColour(demo::kMoneyPanelPos + glm::vec2(20, 8), demo::kMoneyPanelColour, "money panel");
  expectColour(demo::kPadPos + glm::vec2(130, 352), demo::kPadColour, "keypad under its keys");
  // A key drawn over the keypad (children on top of their parent).
  expectColour(demo::kPadPos + glm::vec2(14, 74), {0.2f, 0.45f, 0.75f, 1}, "key over keypad");
  // Just outside the money panel it is no longer the panel's colour.
  const glm::ivec2 out(glm::vec2(demo::kMoneyPanelPos + demo::kMoneyPanelSize + glm::vec2(6, 6)) *
                       scale);
  const Rgb o = at(out.x, out.y);
  // Fails only if all three channels are close at once, as one may match by chance.
  EXPECT_FALSE(std::abs(o.r - 242) < 6 && std::abs(o.g - 191) < 6 && std::abs(o.b - 38) < 6);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RenderedPanels,
                         ::testing::Values(PanelCase{1280, 720}, PanelCase{640, 360},
                                           PanelCase{1920, 1080}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

TEST_F(Rendered, TextIsReadAgainEveryFrame) {
  if (!open(1280, 720)) return;
  // Counts in whatever was rendered last, so it is called again after each render.
  auto darkInMoneyPanel = [&] {
    int n = 0;
    for (int y = 20; y < 84; ++y)
      for (int x = 20; x < 280; ++x)
        if (at(x, y).r < 100) ++n;  // the label's near-black text on the yellow panel
    return n;
  };
  shot.render(g.engine);
  const int shortText = darkInMoneyPanel();
  EXPECT_GT(shortText, 50);
  g.get("MoneyText").getComponent<Text>()->setText("Rs 8888888");
  shot.render(g.engine);
  keep("text_changed.png");
  // The longer amount must cover clearly more pixels; a text kept from the earlier frame would
  // give the same count.
  EXPECT_GT(darkInMoneyPanel(), shortText + 50);
  g.get("MoneyText").getComponent<Text>()->setText("");
  shot.render(g.engine);
  // With no text the count is exactly 0, so the counts above came from the label alone.
  EXPECT_EQ(darkInMoneyPanel(), 0);
}

TEST_F(Rendered, AWorldLabelIsDrawnAtItsObjectAndNowhereElse) {
  if (!open(1280, 720)) return;
  shot.render(g.engine);
  // A copy, because the next render replaces the picture.
  const std::vector<std::uint8_t> with = shot.pixels();
  // Emptying the text removes the label and nothing else. The engine is not advanced in between,
  // so the rest of the two pictures must agree to the last pixel.
  g.get("PriceTag").getComponent<WorldText>()->setText("");
  shot.render(g.engine);
  const glm::ivec2 p = project(demo::kRedCrate + glm::vec3(0, 1.0f, 0));
  int inside = 0, outside = 0;
  diff(with, shot.pixels(), 1280, p - glm::ivec2(80, 30), p + glm::ivec2(80, 30), inside, outside);
  EXPECT_GT(inside, 200);
  EXPECT_EQ(outside, 0);
}

TEST_F(Rendered, ClicksPressTheButtonUnderThePointerUnlessAPanelCoversIt) {
  if (!open(1280, 720)) return;
  auto* pad = g.get("Keypad").getComponent<demo::DemoPad>();
  // A click takes three frames, pointer up, down and up again, because press and release are seen
  // as changes from one frame to the next.
  auto click = [&](glm::vec2 at) {
    frontend::Snapshot::Pointer p{at, false};
    shot.render(g.engine, &p);
    p.down = true;
    shot.render(g.engine, &p);
    p.down = false;
    shot.render(g.engine, &p);
  };
  // A point on the 5 key, 129 right and 171 down from the keypad's corner.
  const glm::vec2 key5 = demo::kPadPos + glm::vec2(10 + 82 + 37, 70 + 70 + 31);
  click(key5);
  EXPECT_EQ(pad->typed, "5");
  shot.render(g.engine);  // the display was drawn before the key took the click
  keep("keypad_typed.png");
  // The display label shows what was typed, in its own rect.
  int bright = 0;
  for (int y = 190; y < 240; ++y)
    for (int x = 1010; x < 1250; ++x)
      if (at(x, y).r > 200 && at(x, y).g > 200) ++bright;
  EXPECT_GT(bright, 20);

  // A notice over the key takes the click.
  GameObject& notice = g.get("Notice");
  // Moves the notice so that the key's point lies 200 right and 60 down inside it.
  notice.getComponent<RectTransform>()->anchoredPosition = key5 - glm::vec2(200, 60);
  notice.setActive(true);
  click(key5);
  EXPECT_EQ(pad->typed, "5");
  notice.setActive(false);
  click(key5);
  // The key works again once the notice is gone, so the click it lost left nothing stuck.
  EXPECT_EQ(pad->typed, "55");

  // A button on the notice, drawn over the key, takes the click; the key
  // beneath must not hold on to the pointer.
  notice.getComponent<RectTransform>()->anchoredPosition = key5 - glm::vec2(345, 90);
  notice.setActive(true);
  click(key5);
  // Exactly one character was added, and it is the 9 of the notice's button, not a third 5.
  EXPECT_EQ(pad->typed, "559");
  notice.setActive(false);

  // A drag on the slider sets its value through Slider::setValue (whole numbers, clamped).
  frontend::Snapshot::Pointer p{{340, 44}, false};
  shot.render(g.engine, &p);
  p.down = true;
  shot.render(g.engine, &p);
  // Still pressed while it leaves the slider, so the drag has to go on outside the rect.
  p.position = {700, 44};  // past its right end
  shot.render(g.engine, &p);
  shot.render(g.engine, &p);
  p.down = false;
  shot.render(g.engine, &p);
  // The slider stops at its upper end, 10, however far the pointer goes.
  EXPECT_EQ(pad->volume, 10.0f);
  EXPECT_GE(pad->volumeChanges, 1);
}

TEST_F(Rendered, RenderToPngWritesTheFrameAndReportsFailures) {
  const std::string path = artifactPath("render_to_png.png");
  std::string error;
  ASSERT_TRUE(frontend::renderToPng(g.engine, path, 800, 450, &error)) << error;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  EXPECT_EQ(image.width, 800u);
  EXPECT_EQ(image.height, 450u);
  // Only the header was read, so the reader must be released by hand; finishing the read would
  // have done it.
  png_image_free(&image);
  EXPECT_FALSE(frontend::renderToPng(g.engine, "/nonexistent-folder/a.png", 800, 450, &error));
  EXPECT_FALSE(error.empty());
  // A picture without width has to be refused, even though the path is good.
  EXPECT_FALSE(frontend::renderToPng(g.engine, path, 0, 450, &error));
}

TEST_F(Rendered, TheGamesStoreSceneIsDrawnFromWhatItHolds) {
  if (!open(1280, 720)) return;
  scenes::GameSettings settings;
  // A second game beside the showroom. The settings are declared before it and so outlive it.
  TestGame store;
  // The scenes have to be registered before one can be loaded by name.
  scenes::registerGameScenes(store.engine, settings);
  store.engine.loadSceneNow(scenes::kStore);
  store.advance(0.5);
  shot.render(store.engine);
  keep("store.png");
  // A screen button in its own colour inside its rect.
  std::vector<frontend::UiElement> ui;
  frontend::collectUi(*store.engine.scene(), ui);
  const frontend::UiElement* button = nullptr;
  for (const auto& e : ui)
    if (e.object->name() == "StoreBtn") button = &e;
  ASSERT_NE(button, nullptr);
  // A little inside the corner, away from the caption. The picture has the layout's own size, so
  // no scaling is needed.
  const glm::ivec2 inside(button->topLeft + glm::vec2(10, 8));
  const Rgb b = at(inside.x, inside.y);
  EXPECT_NEAR(b.r, scenes::kit::kButton.r * 255, 3);
  EXPECT_NEAR(b.g, scenes::kit::kButton.g * 255, 3);
  EXPECT_NEAR(b.b, scenes::kit::kButton.b * 255, 3);
  // The player's figure in the colour of its shirt (lit, so compare the hue).
  GameObject& cashier = store.get("Cashier");
  const Visual& v = *cashier.getComponent<Visual>();
  // About two thirds up the figure, which stands on its position, so the height comes from its own
  // size.
  const glm::ivec2 chest = project(cashier.position() + glm::vec3(0, 0.66f * v.size.y, 0));
  const Rgb c = at(chest.x, chest.y);
  const glm::vec3 seen(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b));
  // The dot product of two unit colours is the cosine of the angle between them: 1 is the same hue
  // at any brightness, and 0.97 allows about 14 degrees.
  EXPECT_GT(glm::dot(glm::normalize(seen), glm::normalize(glm::vec3(v.colour))), 0.97f)
      << c.r << "," << c.g << "," << c.b;
}

// ---------------------------------------------------------------------------
// The window's loop
// ---------------------------------------------------------------------------

class WindowLoop : public Rendered {
 protected:
  void SetUp() override {
    Rendered::SetUp();
    // A skip ends only the base SetUp, so it has to be asked for here before a window is opened.
    if (IsSkipped()) return;
    frontend::WindowOptions o;
    o.hidden = true;
    o.sound = false;
    std::string error;
    ASSERT_TRUE(window.open(o, &error)) << error;
  }
  // Puts a key press into SDL's queue, where the next window.frame() finds it. SDL copies the
  // event, so the local one may go away. No release is sent.
  void key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
    SDL_PushEvent(&e);
  }
  // Bound to the fixture's engine and destroyed before it, as the base class goes last.
  frontend::Window window{g.engine};
};

TEST_F(WindowLoop, EscapePausesTheEngineWithoutTouchingItsTimeScale) {
  const auto before = g.engine.time().frameCount();
  ASSERT_TRUE(window.frame(1.0 / 60));
  EXPECT_EQ(g.engine.time().frameCount(), before + 1);
  key(SDLK_ESCAPE);
  // The first of these frames reads the key, and already that one must not advance the engine.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(window.frame(1.0 / 60));
  EXPECT_TRUE(window.paused());
  EXPECT_EQ(g.engine.time().frameCount(), before + 1);
  // The pause belongs to the window; the time scale is left for the game to use.
  EXPECT_EQ(g.engine.time().timeScale(), 1.0f);
  key(SDLK_ESCAPE);
  ASSERT_TRUE(window.frame(1.0 / 60));
  EXPECT_FALSE(window.paused());
  EXPECT_EQ(g.engine.time().frameCount(), before + 2);
}

TEST_F(WindowLoop, DigitBackspaceAndEnterPressTheShownKeys) {
  auto* pad = g.get("Keypad").getComponent<demo::DemoPad>();
  // All five are waiting before one frame and must be handled in order: 4, 2 and 9 make 429,
  // backspace leaves 42, and Enter presses equals once.
  for (SDL_Keycode k : {SDLK_4, SDLK_KP_2, SDLK_9, SDLK_BACKSPACE, SDLK_RETURN}) key(k);
  ASSERT_TRUE(window.frame(1.0 / 60));
  EXPECT_EQ(pad->typed, "42");
  EXPECT_EQ(pad->equals, 1);
  g.get("Keypad").setActive(false);  // hidden keys are not pressed
  key(SDLK_1);
  ASSERT_TRUE(window.frame(1.0 / 60));
  EXPECT_EQ(pad->typed, "42");
}

TEST_F(WindowLoop, FollowsTheGamesVSyncRequest) {
  ASSERT_TRUE(window.frame(1.0 / 60));
  // Tries the interval directly, as SDL returns 0 only if it is supported. It also leaves it at 1,
  // so the 0 expected below must have been set by the window.
  if (SDL_GL_SetSwapInterval(1) != 0)
    GTEST_SKIP() << "this GL has no swap control (Xvfb's has none)";
  g.device.setVSyncCount(0);
  ASSERT_TRUE(window.frame(1.0 / 60));
  EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
  g.device.setVSyncCount(1);
  ASSERT_TRUE(window.frame(1.0 / 60));
  EXPECT_EQ(SDL_GL_GetSwapInterval(), 1);
}

TEST_F(WindowLoop, AQuitEventEndsTheLoop) {
  ASSERT_TRUE(window.frame(1.0 / 60));
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  // The frame that reads the quit event returns false itself, which tells the caller to stop.
  EXPECT_FALSE(window.frame(1.0 / 60));
}

TEST_F(WindowLoop, TheBeforeFrameHookRunsWithTheFramesTimeAndCanSteer) {
  double seen = 0.0;
  const glm::vec3 start = g.get("Cashier").position();
  for (int i = 0; i < 30; ++i)
    ASSERT_TRUE(window.frame(1.0 / 60, [&](double dt) {
      seen += dt;
      // The hook runs before the engine's step, so the stick set here steers this same frame; it
      // is set again each time.
      g.engine.input().stick = {0, 1};  // a bot walking forward
    }));
  // 30 frames of 1/60 second add up to 0.5, allowing for rounding.
  EXPECT_NEAR(seen, 0.5, 1e-9);
  EXPECT_GT(g.get("Cashier").position().z, start.z + 1.0f);
}

}  // namespace
