#include "customers/Civillians.h"

#include <glm/glm.hpp>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Wiring.h"

namespace customers {

MINIMART_METHODS(Civillians)

namespace {
constexpr float kWalkSpeed = 1.0f;  ///< distance units per second of game time
}  // namespace

void Civillians::Start() {
  T1 = true;
  Main = true;
  animator_ = gameObject().getComponent<platform::Animator>();
}

void Civillians::FixedUpdate() {
  if (!Main) {
    if (animator_) animator_->SetBool("walk", false);
    return;
  }
  const float step = kWalkSpeed * time().deltaTime();
  // T1 and T2 hand over within this step, so the next leg moves at once; T3
  // hands back to T1, which was looked at already and moves from the next step.
  if (T1 && walkTowards(T1P, step)) {
    T1 = false;
    T2 = true;
  }
  if (T2 && walkTowards(T3P, step)) {
    T2 = false;
    T3 = true;
  }
  if (T3 && walkTowards(T4P, step)) {
    T3 = false;
    T1 = true;
  }
}

bool Civillians::walkTowards(const platform::GameObject* corner, float maxDistance) {
  if (animator_) animator_->SetBool("walk", true);
  platform::GameObject& me = gameObject();
  const glm::vec3 target = corner->position();
  const glm::vec3 from = me.position();
  const glm::vec3 d = target - from;
  const float distance = glm::length(d);
  // Face the corner along the way; standing on it (no direction) keeps the
  // facing of the leg that led there.
  me.lookAlong(d);
  if (distance <= maxDistance) {
    // Landing exactly on the corner ends the leg. Arrival is decided here
    // rather than by re-reading the position, which a parent's transform could
    // leave a rounding error away from the corner.
    me.setPosition(target);
    return true;
  }
  me.setPosition(from + d / distance * maxDistance);
  return false;
}

void Civillians::declareWires(platform::Wiring& w) {
  w.required("T1P", T1P).required("T3P", T3P).required("T4P", T4P);
}

}  // namespace customers
