/*
 * Being shown puts the van at its start, and from there two tagged volumes drive it. The stop
 * volume halts the animator and starts the routine that lets the robot out; RestockRobot later
 * enables that same animator. The end volume hides van and robot and has ProductsManager dispatch
 * the next ordered kind.
 */
#include "stock/VanScripts.h"

#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Device.h"
#include "platform/Error.h"
#include "platform/GameObject.h"
#include "platform/Wiring.h"
#include "stock/ProductsManager.h"

namespace stock {

MINIMART_METHODS(VanScripts)

namespace {
constexpr std::string_view kStopTag = "VanStop";
constexpr std::string_view kEndTag = "VanEnding";
constexpr float kRobotOutDelay = 2.0f;       ///< seconds from the stop
constexpr float kNotificationAfter = 10.0f;  ///< seconds after the robot came out
}  // namespace

void VanScripts::OnEnable() {
  gameObject().setPosition(StartPosition->position());
}

void VanScripts::OnTriggerEnter(platform::GameObject& other) {
  if (other.compareTag(kStopTag)) {
    startRoutine(Vanoff());
    if (auto* drive = gameObject().getComponent<platform::Animator>()) drive->setEnabled(false);
    notifi->Play();
    TruckNotification->setActive(true);
    device().vibrate();
  } else if (other.compareTag(kEndTag)) {
    // Hidden before Playroot runs, because Playroot may show this same van again when its kind has
    // been ordered meanwhile, and hiding it afterwards would undo that.
    gameObject().setActive(false);
    RobotIn->setActive(false);
    MINIMART_EXPECTS(ProductsManager::Instance, "a van drives in a store with its stock registry");
    ProductsManager::Instance->Playroot();
  }
}

platform::Routine VanScripts::Vanoff() {
  co_await platform::WaitForSeconds{kRobotOutDelay};
  RobotIn->setActive(true);
  co_await platform::WaitForSeconds{kNotificationAfter};
  TruckNotification->setActive(false);
}

void VanScripts::declareWires(platform::Wiring& w) {
  w.required("RobotIn", RobotIn)
      .required("TruckNotification", TruckNotification)
      .required("StartPosition", StartPosition)
      .required("notifi", notifi);
}

}  // namespace stock
