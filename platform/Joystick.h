// The on-screen joystick and the third-person movement controller.
//
// The joystick's input vector is set by whatever steers: the window (keys,
// mouse drag, gamepad), the bot or a scenario, through Engine input. It reads
// as zero while the joystick's object is hidden. The mover walks its object
// on the horizontal plane when its body is not kinematic, faces the walking
// direction and sets the animator's "Speed".
#pragma once

#include <glm/glm.hpp>

#include "platform/Behaviour.h"

namespace platform {

class Animator;
class Rigidbody;

class Joystick : public Behaviour {
  MINIMART_COMPONENT(Joystick)
 public:
  /// The stick as the player holds it: x right, y forward, length at most 1.
  [[nodiscard]] glm::vec2 value() const;
};

class ThirdPersonMover : public Behaviour {
  MINIMART_COMPONENT(ThirdPersonMover)
 public:
  ThirdPersonMover() { movesBodies(); }
  Joystick* joystick = nullptr;
  float walkSpeed = 4.0f;  ///< distance units per second at full stick

  void Awake() override;
  void MoveBody(float dt) override;

 private:
  Rigidbody* body_ = nullptr;
  Animator* animator_ = nullptr;
};

}  // namespace platform
