/*
 * Two trigger volumes steer the robot. At the one tagged for its kind it halts, switches the
 * shelf's fill on and starts the timed pause; at the other it wakes the van's animator and hides
 * itself. The pause routine is what sets it walking again.
 */
#include "stock/RestockRobot.h"

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/PathFollower.h"
#include "platform/Wiring.h"
#include "stock/ShelfFill.h"

namespace stock {

MINIMART_METHODS(RestockRobot)

namespace {
constexpr std::string_view kOffRobotTag = "offrobot";
}

void RestockRobot::setPathSpeed(float speed) {
  if (auto* path = gameObject().getComponent<platform::PathFollower>()) path->setSpeed(speed);
}

ShelfFill* RestockRobot::shelfFill() const {
  // Kind is matched as well as type, so a fill of another kind on the same object is passed over.
  for (const auto& c : shelf->components())  // no list built: this runs during frames
    if (auto* f = dynamic_cast<ShelfFill*>(c.get()); f && f->kind() == kind_) return f;
  return nullptr;
}

void RestockRobot::OnEnable() {
  setPathSpeed(kWalkSpeed);
  // Each trip out of the van starts with the goods in its arms: the last trip
  // put them on the shelf (hid them), and this one brings more.
  if (platform::GameObject* load = Take->child(0))
    for (platform::GameObject* item : load->children()) item->setActive(true);
}

void RestockRobot::OnTriggerEnter(platform::GameObject& other) {
  if (other.compareTag(progress::info(kind_).tag)) {
    startRoutine(StopObj());
    setPathSpeed(0.0f);
    // Enabling starts the fill routine, whose fillStarted call tells ProductsManager that this
    // kind is no longer on its way.
    if (ShelfFill* fill = shelfFill()) fill->setEnabled(true);
    if (platform::GameObject* load = Take->child(0))
      for (platform::GameObject* item : load->children()) item->setActive(false);
    RobotPositions->setActive(true);
  } else if (other.compareTag(kOffRobotTag)) {
    if (auto* drive = Van->getComponent<platform::Animator>()) drive->setEnabled(true);
    gameObject().setActive(false);
    RobotPositions->setActive(false);
  }
}

platform::Routine RestockRobot::StopObj() {
  co_await platform::WaitForSeconds{progress::info(kind_).robotPause};
  setPathSpeed(kWalkSpeed);
  // Off again, so that the next trip's switch-on runs OnEnable and starts a new fill.
  if (ShelfFill* fill = shelfFill()) fill->setEnabled(false);
}

void RestockRobot::declareWires(platform::Wiring& w) {
  w.required("Take", Take)
      .required("Van", Van)
      .required("RobotPositions", RobotPositions)
      .required(progress::info(kind_).robotShelfField, shelf);
}

}  // namespace stock
