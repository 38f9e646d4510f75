/*
 * Two hooks bound by name switch off the object's Animator, and SecnfEvnt also deactivates the
 * object.
 */
#include "stock/AnimationProduct.h"

#include "platform/Animator.h"
#include "platform/GameObject.h"

namespace stock {

MINIMART_METHODS(AnimationProduct, {"Anof", &AnimationProduct::Anof},
                 {"SecnfEvnt", &AnimationProduct::SecnfEvnt})

void AnimationProduct::Anof() {
  // Without an Animator this does nothing, so SecnfEvnt can still hide the object.
  if (auto* anim = gameObject().getComponent<platform::Animator>()) anim->setEnabled(false);
}

void AnimationProduct::SecnfEvnt() {
  Anof();
  gameObject().setActive(false);
}

}  // namespace stock
