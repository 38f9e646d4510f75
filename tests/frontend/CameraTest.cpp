// The camera: where it stands while the player walks, while it is held at
// the till, and how a shake settles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/GameHost.h"
#include "frontend/Camera.h"
#include "frontend/DrawList.h"
#include "frontend/SceneView.h"
#include "frontend/ScreenLayout.h"
#include "frontend/Snapshot.h"
#include "platform/Physics.h"
#include "platform/Visual.h"
#include "scenes/PlayerWords.h"
#include "scenes/Scenes.h"
#include "scenes/StoreLayout.h"
#include "tests/frontend/XvfbDisplay.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;

namespace {

TEST(Camera, FollowsFromBehindWhileWalkingAndLooksOverTheShoulderWhileHeld) {
  TestGame g;
  GameObject* p = nullptr;
  g.build([&](Scene& s) {
    p = &s.create("P");
    p->setTag("Player");
    p->setLocalPosition({6, 0, 3.5f});
    p->addComponent<Rigidbody>();
  });
  frontend::DrawList list;
  frontend::collectScene(g.scene(), 0.0f, list);
  frontend::CameraPose walk = frontend::desiredPose(list);
  EXPECT_LT(walk.eye.z, 3.5f - 3.0f);  // behind (the street side)
  EXPECT_GT(walk.eye.y, 3.0f);         // and above
  EXPECT_GT(walk.target.z, walk.eye.z);

  // Held at the till facing the street (-z): the camera stands behind it, on the store side.
  p->getComponent<Rigidbody>()->isKinematic = true;
  p->lookAlong({0, 0, -1});
  list.clear();
  frontend::collectScene(g.scene(), 0.0f, list);
  const frontend::CameraPose held = frontend::desiredPose(list);
  EXPECT_GT(held.eye.z, 3.5f);
  EXPECT_LT(held.target.z, 3.5f);
  EXPECT_GT(held.eye.y, 4.0f);  // above, looking down over the counter

  // The rig eases towards the new pose instead of jumping, and gets there.
  frontend::CameraRig rig;
  list.clear();
  p->getComponent<Rigidbody>()->isKinematic = false;
  frontend::collectScene(g.scene(), 0.0f, list);
  rig.update(list, 1.0f / 60.0f);
  EXPECT_EQ(rig.pose().eye, walk.eye);
  p->getComponent<Rigidbody>()->isKinematic = true;
  list.clear();
  frontend::collectScene(g.scene(), 0.0f, list);
  rig.update(list, 1.0f / 60.0f);
  EXPECT_GT(glm::length(rig.pose().eye - held.eye), 1.0f);
  for (int i = 0; i < 180; ++i) rig.update(list, 1.0f / 60.0f);
  EXPECT_LT(glm::length(rig.pose().eye - held.eye), 0.01f);
}

// While a delivery van is shown, the camera at the till turns so that the
// road where the van stops shows over the front wall, and the counter and
// the queue stay in the frame. Positions are the store's: till at (6, 0, 3.5)
// facing the street, counter front at z 2.3, front wall at z -2 (3.2 high),
// the van's stop on the road at (-6, 0, -11).
TEST(Camera, ADeliveryOnItsWayTurnsTheTillViewToTheRoad) {
  TestGame g;
  GameObject* van = nullptr;
  g.build([&](Scene& s) {
    GameObject& p = s.create("P");
    p.setTag("Player");
    p.setLocalPosition({6, 0, 3.5f});
    p.addComponent<Rigidbody>().isKinematic = true;
    p.lookAlong({0, 0, -1});
    van = &s.create("Van", nullptr, false);
    van->setLocalPosition({-20, 0, -11});
    van->addComponent<Visual>(Shape::Box, glm::vec3(2, 2, 4), glm::vec4(1), "van");
  });
  const glm::vec3 road{-6, 0, -11};
  const glm::vec3 seen[] = {road, {3.0f, 1.0f, 2.3f}, {6.0f, 1.9f, 2.3f}, {2.3f, 1.7f, 1.0f}};
  for (const float aspect : {1920.0f / 1080.0f, 800.0f / 600.0f, 720.0f / 1280.0f}) {
    SCOPED_TRACE(aspect);
    frontend::DrawList list;
    frontend::collectScene(g.scene(), 0.0f, list);
    const frontend::CameraPose till = frontend::desiredPose(list, aspect);
    van->setActive(true);
    list.clear();
    frontend::collectScene(g.scene(), 0.0f, list);
    frontend::CameraRig rig;
    rig.snap(list, aspect);
    van->setActive(false);
    EXPECT_NE(rig.pose().eye, till.eye);
    const glm::mat4 m = rig.projection(aspect) * rig.view();
    for (const glm::vec3& point : seen) {
      const glm::vec4 clip = m * glm::vec4(point, 1.0f);
      ASSERT_GT(clip.w, 0.0f);
      const glm::vec2 ndc = glm::vec2(clip) / clip.w;
      EXPECT_LT(std::abs(ndc.x), 0.9f) << point.x << " " << point.z;
      EXPECT_LT(std::abs(ndc.y), 0.9f) << point.x << " " << point.z;
    }
    // The sight line to the road passes over the front wall.
    const glm::vec3 eye = rig.pose().eye;
    const float t = (eye.z - -2.0f) / (eye.z - road.z);
    EXPECT_GT(eye.y + (road.y - eye.y) * t, 3.2f + 0.3f);
  }
}

TEST(Camera, AnUprightWindowKeepsTheWidthOfViewAndSeesMoreHeight) {
  frontend::CameraRig rig;
  // How far to the side a point at depth 10 may be and still show.
  auto halfWidthAt10 = [&](float aspect) {
    const glm::mat4 p = rig.projection(aspect);
    return 10.0f / p[0][0];
  };
  const float wide = halfWidthAt10(16.0f / 9.0f);
  EXPECT_NEAR(halfWidthAt10(1.3f), halfWidthAt10(720.0f / 1280.0f),
              0.1f);  // up to the tallest view
  EXPECT_GT(halfWidthAt10(720.0f / 1280.0f), 0.7f * wide);
  EXPECT_GT(rig.projection(720.0f / 1280.0f)[0][0], 0.0f);
}

TEST(Camera, AShakeMovesTheViewBrieflyThenSettles) {
  frontend::DrawList list;
  frontend::CameraRig rig;
  rig.update(list, 0.016f);
  const glm::mat4 still = rig.view();
  rig.shake(0.35f);
  rig.update(list, 0.016f);
  EXPECT_NE(rig.view(), still);
  for (int i = 0; i < 30; ++i) rig.update(list, 0.016f);
  EXPECT_EQ(rig.view(), still);
}

TEST(Camera, TheEyeFittedToPointsShowsEachInsideItsBoxAndNoCloser) {
  const frontend::ViewBox box{{-0.6f, -0.8f}, {0.9f, 0.3f}};
  const std::vector<frontend::FramedPoint> points{
      {{0, 0, 0}, box}, {{4, 1, 2}, box}, {{-3, 2, 5}, box}, {{1, -1, 9}, box}};
  for (const float aspect : {16.0f / 9.0f, 4.0f / 3.0f, 390.0f / 844.0f}) {
    SCOPED_TRACE(aspect);
    for (const glm::vec3 look : {glm::vec3(0, -0.6f, 0.8f), glm::vec3(0.5f, -0.5f, 0.7071f)})
      for (const float low : {0.5f, 1.0f}) {
        const glm::vec3 eye = frontend::fitEye(points, look, aspect, low);
        const glm::mat4 m =
            glm::perspectiveLH_NO(frontend::fieldOfViewY(aspect), aspect, 0.1f, 250.0f) *
            glm::lookAtLH(eye, eye + look, glm::vec3(0, 1, 0));
        // Inside, and touching the box on at least one side (a step closer would lose a point).
        float tightest = 1.0f, lowest = 1.0f;
        for (const auto& p : points) {
          const glm::vec4 clip = m * glm::vec4(p.at, 1.0f);
          ASSERT_GT(clip.w, 0.0f);
          const glm::vec2 ndc = glm::vec2(clip) / clip.w;
          EXPECT_GE(ndc.x, box.lo.x - 1e-3f);
          EXPECT_LE(ndc.x, box.hi.x + 1e-3f);
          EXPECT_GE(ndc.y, box.lo.y - 1e-3f);
          EXPECT_LE(ndc.y, box.hi.y + 1e-3f);
          tightest = std::min(
              {tightest, ndc.x - box.lo.x, box.hi.x - ndc.x, ndc.y - box.lo.y, box.hi.y - ndc.y});
          lowest = std::min(lowest, ndc.y - box.lo.y);
        }
        EXPECT_LT(tightest, 0.01f);
        if (low == 1.0f) {
          EXPECT_LT(lowest, 0.01f);  // set down on the floor of its box
        }
      }
  }
}

// The real store, played by the bot until the cashier stands at the till
// with shoppers in the lane (and again while a van is on the road), looked
// at through windows of every shape a player brings.
struct WindowShape {
  const char* name;
  int width, height;
};
constexpr WindowShape kShapes[] = {{"1280x720", 1280, 720},
                                   {"1920x1080", 1920, 1080},
                                   {"800x600", 800, 600},
                                   {"720x1280", 720, 1280},
                                   {"390x844", 390, 844}};

namespace L = scenes::layout;

int shoppersInTheLane(const platform::Scene& s) {
  int n = 0;
  for (const auto& o : s.objects()) {
    const std::string& name = o->name();
    if (name.rfind("Shopper", 0) != 0 || name.size() > 8 || !o->activeInHierarchy()) continue;
    const glm::vec3 at = o->position();
    if (std::abs(at.z - L::kLaneZ) < 0.4f && at.x > L::kAisle2X && at.x < L::kDeskMaxX) ++n;
  }
  return n;
}

bool anyModal(const frontend::ScreenPlan& plan) {
  return std::any_of(plan.order.begin(), plan.order.end(),
                     [](const frontend::Placed& p) { return p.modal; });
}

class TillViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        (std::filesystem::temp_directory_path() / ("minimart-camera-" + std::to_string(::getpid())))
            .string();
    std::filesystem::remove_all(dir_);
    host_ = std::make_unique<app::GameHost>(app::HostOptions{dir_, 1, true});
    host_->engine().loadSceneNow(scenes::kSplash);
  }
  void TearDown() override {
    host_.reset();
    std::filesystem::remove_all(dir_);
  }

  /// Plays on (in game time) until `wanted` holds for the drawn store, with no panel open.
  bool playUntil(
      const std::function<bool(const frontend::DrawList&, const platform::Scene&)>& wanted) {
    platform::Engine& e = host_->engine();
    while (e.time().realtime() < 400.0) {
      bot_.tick(e);
      e.step(1.0 / 60.0);
      if (!e.scene()) continue;
      list_.clear();
      frontend::collectScene(*e.scene(), 0.0f, list_);
      if (!list_.player || !wanted(list_, *e.scene())) continue;
      ui_.clear();
      frontend::collectUi(*e.scene(), ui_);
      frontend::collectUi(e.persistentScene(), ui_);
      frontend::planScreen(ui_, {1280, 720}, plan_);
      if (!anyModal(plan_)) return true;
    }
    return false;
  }

  /// The work the till view must show, with the screen rects of the controls drawn over it.
  void expectTheWorkInView(const char* view, float skyBound) {
    platform::Engine& e = host_->engine();
    const glm::vec3 cashier = list_.player->position();
    struct Seen {
      const char* what;
      glm::vec3 at;
      bool far = false;
    };
    std::vector<Seen> seen{
        {"cashier's feet", cashier},
        {"cashier's head", cashier + glm::vec3(0, L::kCashierHeight, 0)},
        {"till display", L::kTillDisplay},
        {"scanner", L::kScanner},
        {"counter, right end", {L::kDeskMinX, L::kDeskHeight, L::kDeskZ}},
        {"counter, left end", {L::kDeskMaxX, L::kDeskHeight, L::kDeskZ}},
        {"price board", L::kPriceBoard},
    };
    // The queue: the hand-over spot and three places behind it, head and feet.
    for (int i = 0; i < 4; ++i) {
      const glm::vec3 slot = L::kHandOver - glm::vec3(1.2f * static_cast<float>(i), 0, 0);
      seen.push_back({"queue place, feet", slot});
      seen.push_back({"queue place, head", slot + glm::vec3(0, 1.8f, 0)});
    }
    // The two shelves nearest the till, both ends of each.
    for (const progress::ProductKind k :
         {progress::ProductKind::GreenApple, progress::ProductKind::Orange}) {
      const glm::vec3 shelf = L::kShelves[progress::index(k)].shelf;
      for (const float end : {-0.5f, 0.5f}) {
        seen.push_back({"shelf, foot", shelf + glm::vec3(0, 0, end * L::kShelfSize.z)});
        seen.push_back(
            {"shelf, top", shelf + glm::vec3(0, L::kShelfSize.y, end * L::kShelfSize.z)});
      }
    }
    if (list_.vanOnTheRoad) {
      seen.push_back({"van stop", L::kVanStop, true});
      seen.push_back({"van stop, roof", L::kVanStop + glm::vec3(0, 2.0f, 0), true});
    }

    for (const WindowShape& shape : kShapes) {
      SCOPED_TRACE(std::string(view) + " at " + shape.name);
      const glm::vec2 display(shape.width, shape.height);
      const float aspect = display.x / display.y;
      frontend::CameraRig rig;
      rig.snap(list_, aspect);
      const glm::mat4 m = rig.projection(aspect) * rig.view();
      auto onScreen = [&](glm::vec3 p, glm::vec2& px) {
        const glm::vec4 clip = m * glm::vec4(p, 1.0f);
        if (clip.w <= 0.0f) return false;
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        px = {(ndc.x + 1.0f) * 0.5f * display.x, (1.0f - ndc.y) * 0.5f * display.y};
        return true;
      };
      frontend::planScreen(ui_, display, plan_);
      for (const Seen& s : seen) {
        glm::vec2 px;
        ASSERT_TRUE(onScreen(s.at, px)) << s.what << " is behind the camera";
        EXPECT_TRUE(px.x >= 0 && px.y >= 0 && px.x <= display.x && px.y <= display.y)
            << s.what << " lands off the screen at " << px.x << ", " << px.y;
        // No control or plate of the screen layer drawn over it (backdrops
        // that span the screen aside).
        // Far off, the road may pass under a plate or a notice, but not a button.
        for (const frontend::Placed& p : plan_.order) {
          const glm::vec2 size = p.max - p.min;
          if (!p.drawn || size.x * size.y > 0.3f * display.x * display.y) continue;
          if (s.far && !p.clickable) continue;
          EXPECT_FALSE(p.contains(px)) << s.what << " at " << px.x << ", " << px.y << " is under "
                                       << ui_[p.element].object->name();
        }
      }
      // The cashier's body does not hide the till display or the scanner.
      glm::vec2 lo(1e9f), hi(-1e9f);
      for (const float dy : {0.0f, 0.9f, L::kCashierHeight})
        for (const float dx : {-L::kCashierRadius, L::kCashierRadius})
          for (const float dz : {-L::kCashierRadius, L::kCashierRadius}) {
            glm::vec2 px;
            ASSERT_TRUE(onScreen(cashier + glm::vec3(dx, dy, dz), px));
            lo = glm::min(lo, px);
            hi = glm::max(hi, px);
          }
      for (const glm::vec3 p : {L::kTillDisplay, L::kScanner, L::kBasketOnDesk}) {
        glm::vec2 px;
        ASSERT_TRUE(onScreen(p, px));
        EXPECT_FALSE(px.x > lo.x && px.x < hi.x && px.y > lo.y && px.y < hi.y)
            << "the cashier stands in front of " << p.x << ", " << p.y << ", " << p.z;
      }
      // Little sky: the horizon (where the level ground ends at infinity) lies
      // near the top of the window or above it.
      const glm::vec3 eye = rig.pose().eye;
      glm::vec3 level = rig.pose().target - eye;
      level.y = 0.0f;
      glm::vec2 horizon;
      ASSERT_TRUE(onScreen(eye + glm::normalize(level) * 1e4f, horizon));
      EXPECT_LE(std::max(0.0f, horizon.y) / display.y, skyBound) << "sky above the horizon";
      // Large enough to work with: the counter spans a good part of the window's width or height.
      glm::vec2 a, b;
      ASSERT_TRUE(onScreen({L::kDeskMinX, L::kDeskHeight, L::kDeskZ}, a));
      ASSERT_TRUE(onScreen({L::kDeskMaxX, L::kDeskHeight, L::kDeskZ}, b));
      EXPECT_GT(glm::length(a - b), 0.3f * std::min(display.x, display.y)) << "counter too small";
    }
    (void)e;
  }

  /// Keeps a look at each shape under build/artifacts (when a display is there).
  void keepShots(const char* view) {
    std::string why;
    if (testing_support::XvfbDisplay::ensure(&why).empty()) return;
    frontend::Snapshot shot;
    std::string error;
    ASSERT_TRUE(shot.open(1280, 720, &error)) << error;
    shot.setWording(scenes::playerWording());
    std::filesystem::create_directories(MINIMART_ARTIFACT_DIR);
    for (const WindowShape& shape : kShapes) {
      ASSERT_TRUE(shot.resize(shape.width, shape.height, &error)) << error;
      shot.render(host_->engine());
      ASSERT_TRUE(shot.savePng(
          std::string(MINIMART_ARTIFACT_DIR) + "/camera_" + view + "_" + shape.name + ".png",
          &error))
          << error;
    }
  }

  std::string dir_;
  std::unique_ptr<app::GameHost> host_;
  app::Bot bot_{1, 1 << 20};
  frontend::DrawList list_;
  std::vector<frontend::UiElement> ui_;
  frontend::ScreenPlan plan_;
};

TEST_F(TillViewTest, AtTheTillTheCounterTheQueueAndShelvesShowAtEveryWindowShape) {
  ASSERT_TRUE(playUntil([](const frontend::DrawList& l, const platform::Scene& s) {
    return l.playerHeld && !l.vanOnTheRoad && shoppersInTheLane(s) >= 1;
  })) << "the bot never had a shopper in the lane without a van on the road";
  expectTheWorkInView("till", 0.02f);
  keepShots("till");
}

TEST_F(TillViewTest, WithAVanOnTheRoadTheTillViewTakesInTheRoadAtEveryWindowShape) {
  ASSERT_TRUE(playUntil([](const frontend::DrawList& l, const platform::Scene& s) {
    return l.playerHeld && l.vanOnTheRoad && shoppersInTheLane(s) >= 1;
  })) << "the bot never had a van on the road with a shopper in the lane";
  expectTheWorkInView("road", 0.10f);
  keepShots("road");
}

// Walking in from the street, the cashier stands low in the view and the way
// ahead (the door, the floor beyond it) shows above its head, clear of the
// controls; the view keeps up with it as it walks.
TEST_F(TillViewTest, WalkingInTheWayAheadShowsAboveTheCashierAtEveryWindowShape) {
  ASSERT_TRUE(playUntil([](const frontend::DrawList& l, const platform::Scene&) {
    return !l.playerHeld && l.player->position().z > L::kCashierStart.z + 2.0f;
  })) << "the bot never walked the cashier in";
  platform::GameObject* cashier = nullptr;
  for (const auto& o : host_->engine().scene()->objects())
    if (o.get() == list_.player) cashier = o.get();
  ASSERT_TRUE(cashier && !cashier->parent());
  const glm::vec3 at = cashier->position();
  for (const WindowShape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    const glm::vec2 display(shape.width, shape.height);
    const float aspect = display.x / display.y;
    frontend::CameraRig rig;
    rig.snap(list_, aspect);
    const glm::mat4 m = rig.projection(aspect) * rig.view();
    auto pixel = [&](glm::vec3 p) {
      const glm::vec4 clip = m * glm::vec4(p, 1.0f);
      EXPECT_GT(clip.w, 0.0f);
      const glm::vec2 ndc = glm::vec2(clip) / clip.w;
      return glm::vec2((ndc.x + 1.0f) * 0.5f * display.x, (1.0f - ndc.y) * 0.5f * display.y);
    };
    const glm::vec2 feet = pixel(at), head = pixel(at + glm::vec3(0, L::kCashierHeight, 0));
    const glm::vec2 ahead = pixel(at + glm::vec3(0, 0, 5));
    frontend::planScreen(ui_, display, plan_);
    for (const glm::vec2 px : {feet, head, ahead}) {
      EXPECT_TRUE(px.x >= 0 && px.y >= 0 && px.x <= display.x && px.y <= display.y)
          << px.x << ", " << px.y;
      for (const frontend::Placed& p : plan_.order)
        EXPECT_FALSE(p.clickable && p.contains(px)) << "under " << ui_[p.element].object->name();
    }
    EXPECT_GT(feet.y, 0.5f * display.y);             // low in the view
    EXPECT_LT(ahead.y, head.y - 0.05f * display.y);  // the way ahead is above its head
    // The figure is not a giant in the foreground.
    EXPECT_LT(feet.y - head.y, 0.25f * display.y);

    // Followed: a step ahead moves the desired view by that step, and the
    // rig gets there within a second of game time at 60 frames a second.
    const glm::vec3 start = rig.pose().eye;
    cashier->setLocalPosition(at + glm::vec3(0.5f, 0, 1.0f));
    const frontend::CameraPose want = frontend::desiredPose(list_, aspect);
    EXPECT_LT(glm::length(want.eye - (start + glm::vec3(0.5f, 0, 1.0f))), 1e-3f);
    for (int i = 0; i < 60; ++i) rig.update(list_, 1.0f / 60.0f, aspect);
    EXPECT_LT(glm::length(rig.pose().eye - want.eye), 0.05f);
    cashier->setLocalPosition(at);
  }
}

}  // namespace
