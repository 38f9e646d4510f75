/*
 * Publishes one method by name, which disables the Animator on its own object, or does nothing
 * without one.
 */
#include "customers/TokriAnimation.h"

#include "platform/Animator.h"
#include "platform/GameObject.h"

namespace customers {

MINIMART_METHODS(TokriAnimation, {"AnimationControl", &TokriAnimation::AnimationControl})

void TokriAnimation::AnimationControl() {
  if (auto* animator = gameObject().getComponent<platform::Animator>()) animator->setEnabled(false);
}

}  // namespace customers
