// The delivery van of one kind: shown by the dispatch, it drives its route
// clip from StartPosition, halts at the "VanStop" volume (sound, notification,
// vibration) and lets its robot out 2 s later; the robot restarts it, and at
// the "VanEnding" volume it hides and asks for the next kind.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Routine.h"

namespace platform {
class AudioSource;
class GameObject;
}  // namespace platform

namespace stock {

class VanScripts : public platform::Behaviour {
  MINIMART_COMPONENT(VanScripts)
 public:
  void declareWires(platform::Wiring& w) override;
  platform::GameObject* RobotIn = nullptr;            ///< the kind's robot
  platform::GameObject* TruckNotification = nullptr;  ///< on view for 12 s from the stop
  platform::GameObject* StartPosition = nullptr;
  platform::AudioSource* notifi = nullptr;  ///< the arrival sound

  void OnEnable() override;
  void OnTriggerEnter(platform::GameObject& other) override;
  /// 2 s after the stop the robot comes out; 10 s later the notification goes.
  platform::Routine Vanoff();
};

}  // namespace stock
