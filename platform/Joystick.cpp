/*
 * Turns the engine's stick input into a capped vector and walks an object by it, then pushes the
 * object out of solid boxes.
 */
#include "platform/Joystick.h"

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"

namespace platform {

MINIMART_METHODS(Joystick)
MINIMART_METHODS(ThirdPersonMover)

glm::vec2 Joystick::value() const {
  if (!isLive()) return glm::vec2(0.0f);
  glm::vec2 v = const_cast<Joystick*>(this)->engine().input().stick;
  const float len = glm::length(v);
  // Only over-long input is scaled: (1, 1) becomes about (0.71, 0.71), while a half-pushed stick
  // keeps half speed.
  return len > 1.0f ? v / len : v;
}

void ThirdPersonMover::Awake() {
  body_ = gameObject().getComponent<Rigidbody>();
  animator_ = gameObject().getComponent<Animator>();
}

void ThirdPersonMover::MoveBody(float dt) {
  if (body_ && body_->isKinematic) return;  // held in place (at the till)
  const glm::vec2 v = joystick ? joystick->value() : glm::vec2(0.0f);
  const float amount = glm::length(v);
  // Set before the early return, so releasing the stick brings the value back to 0.
  if (animator_) animator_->SetFloat("Speed", amount);
  if (amount <= 1e-4f) return;
  // Stick forward walks along +z (into the store), right along +x.
  const glm::vec3 dir(v.x, 0.0f, v.y);
  GameObject& o = gameObject();
  o.setPosition(o.position() + dir * (walkSpeed * dt));
  o.lookAlong(dir);
  engine().physics().resolvePenetration(o);
}

}  // namespace platform
