#include "cleaning/Sweapermahol.h"

#include "cleaning/Sweapermode.h"
#include "cleaning/ThirdSweaper.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Wiring.h"

namespace cleaning {

using platform::GameObject;
using platform::WaitForSeconds;

MINIMART_METHODS(Sweapermahol)

void Sweapermahol::OnEnable() {
  // A show starts a new run. Robots still out from a run that was cut short
  // (this object hidden while they drove) go back into the car, so each is let
  // out again with a single stage under way.
  for (GameObject* robot : RobotGet) {
    robot->setActive(false);
    for (SweeperRoute* route : robot->getComponents<SweeperRoute>()) route->clearStages();
  }
  setCarDriving(true);
  startRoutine(RobotIn(kCarDriveInSeconds));
}

void Sweapermahol::OnDisable() {
  // The car's clip starts over when the car is shown again, but only if its
  // animation is switched on as it hides; switched off (the car standing) it
  // would resume where it stood and drive off instead of in.
  setCarDriving(true);
}

void Sweapermahol::setCarDriving(bool on) {
  if (auto* anim = CarRobt->getComponent<platform::Animator>()) anim->setEnabled(on);
}

template <class Robot>
void Sweapermahol::letOut(std::size_t index) {
  if (index >= RobotGet.size()) return;  // a car with fewer robots lets out the ones it has
  GameObject* robot = RobotGet[index];
  robot->setActive(true);
  if (auto* route = robot->getComponent<Robot>()) route->T8 = true;
  robot->setPosition(Postn->position());
  robot->setRotation(Postn->rotation());
}

platform::Routine Sweapermahol::RobotIn(float delay) {
  co_await WaitForSeconds{delay};
  setCarDriving(false);
  letOut<Sweapermode>(0);
  startRoutine(RobotTwo(kRobotGapSeconds));
}

platform::Routine Sweapermahol::RobotTwo(float delay) {
  co_await WaitForSeconds{delay};
  letOut<Sweapermode>(1);
  startRoutine(RobotThree(kRobotGapSeconds));
}

platform::Routine Sweapermahol::RobotThree(float delay) {
  co_await WaitForSeconds{delay};
  letOut<ThirdSweaper>(2);
}

void Sweapermahol::declareWires(platform::Wiring& w) {
  w.required("RobotGet", RobotGet).required("Postn", Postn).required("CarRobt", CarRobt);
}

}  // namespace cleaning
