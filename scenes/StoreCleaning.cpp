// The cleaning run and the gift offer.
//
// When the car comes: the player calls it with the HUD's "CleanBtn" (CarCall),
// which shows the "RobotCar" object if it is hidden. The car then drives in,
// lets out its three sweepers (Sweapermahol), waits for the last one to finish
// (ThirdSweaper) and drives off; at the end of its drive-off it hides its own
// object (CarDepart), which makes it callable again. While it is at the store
// the button does nothing.
//
// "RobotCar" sits at the world origin with no rotation or scale, so its
// children's local positions are world positions: the car's clip keys and the
// robots' placement read the same numbers as the layout.
#include <array>

#include <glm/gtc/quaternion.hpp>

#include "cleaning/CarCall.h"
#include "cleaning/CarDepart.h"
#include "cleaning/Sweapermahol.h"
#include "cleaning/Sweapermode.h"
#include "cleaning/ThirdSweaper.h"
#include "platform/Time.h"
#include "progress/GiftTimer.h"
#include "progress/PlaySound.h"
#include "scenes/SceneKit.h"
#include "scenes/StoreLayout.h"
#include "scenes/StorePieces.h"
#include "stock/AdProdctin.h"

namespace scenes {

using namespace platform;
namespace L = layout;

namespace {

glm::quat facing(glm::vec3 direction) {
  return glm::quatLookAtLH(glm::normalize(direction), glm::vec3(0, 1, 0));
}

// The car stands this long at its stop before the drive-off part of its clip
// begins: the longest frame's worth of fixed steps, so that a long frame that
// carries the clip past 3.1 s before the robot-in routine switches it off still
// leaves the car standing exactly at its stop.
constexpr float kCarHoldSeconds = toSeconds(kFixedStepMicros * kMaxFixedStepsPerFrame);

/// One clip for the car: in from kCarStart to kCarStop in 3.1 s, a short hold,
/// then off to kCarEnd at the same speed, ending with CarLeft.
Clip carClip() {
  const float inSpeed = glm::length(L::kCarStop - L::kCarStart) / cleaning::kCarDriveInSeconds;
  const float offSeconds = glm::length(L::kCarEnd - L::kCarStop) / inSpeed;
  const glm::quat inRot = facing(L::kCarStop - L::kCarStart);
  const glm::quat offRot = facing(L::kCarEnd - L::kCarStop);
  Clip c;
  const float hold = cleaning::kCarDriveInSeconds + kCarHoldSeconds;
  c.keys = {
      Keyframe{0.0f, L::kCarStart, inRot},
      Keyframe{cleaning::kCarDriveInSeconds, L::kCarStop, inRot},
      Keyframe{hold, L::kCarStop, offRot},
      Keyframe{hold + offSeconds, L::kCarEnd, offRot},
  };
  c.length = hold + offSeconds;
  ClipEvent left;
  left.time = c.length;
  left.method = "CarLeft";
  c.events.push_back(left);
  return c;
}

// Route points of each sweeper in stage order T8P, T1P, ..., T7P: out of the
// drop point to the door, through it, round the aisles and back through the
// door to the car. The rounds are close in length (58 to 60 units, about 24 s
// each), so the robots, let out a second apart, come back in the order they
// left and the last one out is the one that ends the run.
using Route = std::array<glm::vec3, 8>;
constexpr glm::vec3 kInsideDoor{0.0f, 0.0f, L::kFrontZ + 1.4f};
constexpr glm::vec3 kOutsideDoor{0.0f, 0.0f, L::kFrontZ - 1.2f};
constexpr glm::vec3 kBackAtCar = L::kSweeperDrop;
constexpr std::array<Route, 3> kRoutes{{
    // Aisle 1 up, aisle 2 down.
    {{kOutsideDoor + glm::vec3(0.3f, 0, 0),
      kInsideDoor + glm::vec3(0.3f, 0, 0),
      {L::kAisle1X, 0, L::kAisleBottomZ},
      {L::kAisle1X, 0, L::kAisleTopZ},
      {L::kAisle2X, 0, L::kAisleTopZ},
      {L::kAisle2X, 0, L::kAisleBottomZ},
      kInsideDoor + glm::vec3(-0.3f, 0, 0),
      kBackAtCar}},
    // The open floor behind the till.
    {{kOutsideDoor,
      kInsideDoor,
      {1.0f, 0, 6.0f},
      {9.0f, 0, 6.0f},
      {9.0f, 0, 14.0f},
      {1.0f, 0, 14.0f},
      kInsideDoor,
      kBackAtCar}},
    // Aisle 2 up, aisle 1 down.
    {{kOutsideDoor + glm::vec3(-0.3f, 0, 0),
      kInsideDoor + glm::vec3(-0.3f, 0, 0),
      {L::kAisle2X, 0, L::kAisleBottomZ},
      {L::kAisle2X, 0, L::kAisleTopZ},
      {L::kAisle1X, 0, L::kAisleTopZ},
      {L::kAisle1X, 0, L::kAisleBottomZ},
      kInsideDoor,
      kBackAtCar}},
}};

constexpr glm::vec3 kSweeperSize{0.7f, 0.35f, 0.7f};

/// A sweeper robot under the car with its route points under `routes`.
template <class Robot>
GameObject& sweeper(Scene& s, GameObject& car, GameObject& routes, int index) {
  const std::string n = std::to_string(index);
  GameObject& robot = kit::shape(s, "RobotGet" + n, Shape::Cylinder, L::kSweeperDrop, kSweeperSize,
                                 {0.85f, 0.30f, 0.25f, 1.0f}, &car, false, "sweeper");
  robot.setTag("wiper");
  // The door reacts to the robot's volume; a kinematic body is moved only by
  // the route, and a trigger volume never pushes the cashier aside.
  robot.addComponent<Rigidbody>().isKinematic = true;
  Collider::box(robot, kSweeperSize, true, {0, kSweeperSize.y / 2, 0});
  Robot& route = robot.addComponent<Robot>();
  route.animator_ = &robot.addComponent<Animator>();
  GameObject* cleaning::SweeperRoute::*const fields[] = {
      &cleaning::SweeperRoute::T8P, &cleaning::SweeperRoute::T1P, &cleaning::SweeperRoute::T2P,
      &cleaning::SweeperRoute::T3P, &cleaning::SweeperRoute::T4P, &cleaning::SweeperRoute::T5P,
      &cleaning::SweeperRoute::T6P, &cleaning::SweeperRoute::T7P};
  static constexpr const char* kNames[] = {"T8P", "T1P", "T2P", "T3P", "T4P", "T5P", "T6P", "T7P"};
  for (std::size_t i = 0; i < 8; ++i) {
    GameObject& p = kit::node(s, std::string(kNames[i]) + "_" + n, &routes,
                              kRoutes[static_cast<std::size_t>(index)][i]);
    route.*fields[i] = &p;
  }
  return robot;
}

}  // namespace

void buildCleaningPieces(StoreContext& ctx) {
  Scene& s = ctx.scene;

  // --- The robot car and its sweepers (hidden until called) -----------------
  GameObject& car = kit::node(s, "RobotCar", nullptr, {}, false);
  auto& mahol = car.addComponent<cleaning::Sweapermahol>();

  GameObject& body = kit::shape(s, "CarRobt", Shape::Box, L::kCarStart, {1.8f, 1.6f, 3.6f},
                                {0.95f, 0.80f, 0.20f, 1.0f}, &car, true, "robotcar");
  body.setLocalRotation(facing(L::kCarStop - L::kCarStart));
  body.addComponent<Animator>().setClip(carClip());
  body.addComponent<cleaning::CarDepart>();
  mahol.CarRobt = &body;

  // The robots leave facing the door.
  GameObject& drop = kit::node(s, "Postn", &car, L::kSweeperDrop);
  drop.setLocalRotation(facing(kOutsideDoor - L::kSweeperDrop));
  mahol.Postn = &drop;

  GameObject& routes = kit::node(s, "SweeperRoutes");
  mahol.RobotGet = {
      &sweeper<cleaning::Sweapermode>(s, car, routes, 0),
      &sweeper<cleaning::Sweapermode>(s, car, routes, 1),
      &sweeper<cleaning::ThirdSweaper>(s, car, routes, 2),
  };

  // --- HUD: the cleaning button and the gift offer (bottom of the left column)
  GameObject* canvas = ctx.canvas;
  Button& clean =
      kit::button(s, "CleanBtn", canvas, {0.0f, 1.0f}, {16.0f, -24.0f}, {190.0f, 60.0f}, "Clean");
  clean.gameObject().addComponent<cleaning::CarCall>().RobotCar = &car;
  clean.gameObject().addComponent<AudioSource>("horn");
  clean.gameObject().addComponent<progress::PlaySound>();
  clean.bind(clean.gameObject(), "CallCar");
  clean.bind(clean.gameObject(), "PlayMusc");

  // A limited offer: shown when the store opens, gone after 35 to 50 s, or
  // when the player takes it.
  GameObject& gift = kit::panel(s, "GiftOffer", canvas, {0.0f, 1.0f}, {16.0f, -96.0f},
                                {190.0f, 116.0f}, {0.45f, 0.15f, 0.45f, 0.92f});
  kit::label(s, "GiftTitle", &gift, {0.5f, 0.0f}, {0.0f, 6.0f}, {170.0f, 26.0f}, "Gift", 20.0f);
  auto& timer =
      kit::label(s, "timer", &gift, {0.5f, 0.0f}, {0.0f, 32.0f}, {170.0f, 26.0f}, "00:00", 22.0f);
  gift.addComponent<progress::GiftTimer>().timer = &timer;
  gift.addComponent<stock::AdProdctin>();
  Button& take =
      kit::button(s, "GiftBtn", &gift, {0.5f, 1.0f}, {0.0f, -6.0f}, {150.0f, 44.0f}, "Take");
  take.gameObject().addComponent<AudioSource>("gift");
  take.gameObject().addComponent<progress::PlaySound>();
  take.bind(take.gameObject(), "PlayMusc");
  take.bind(gift, "Adpon");
}

}  // namespace scenes
