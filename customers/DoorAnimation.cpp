/*
 * Entering and leaving both end in swing, which merely enables the animator; StopAni, registered
 * by name, disables it again, and without an animator all of them do nothing.
 */
#include "customers/DoorAnimation.h"

#include "platform/Animator.h"
#include "platform/GameObject.h"

namespace customers {

MINIMART_METHODS(DoorAnimation, {"StopAni", &DoorAnimation::StopAni})

void DoorAnimation::Awake() {
  animator = gameObject().getComponent<platform::Animator>();
}

void DoorAnimation::OnTriggerEnter(platform::GameObject& other) {
  swing(other);
}
void DoorAnimation::OnTriggerExit(platform::GameObject& other) {
  swing(other);
}

void DoorAnimation::swing(const platform::GameObject& other) {
  if (!animator) return;
  // Bodies with other tags leave the animator as it is.
  if (other.compareTag("Player") || other.compareTag("Finish") || other.compareTag("wiper"))
    animator->setEnabled(true);
}

void DoorAnimation::StopAni() {
  if (animator) animator->setEnabled(false);
}

}  // namespace customers
