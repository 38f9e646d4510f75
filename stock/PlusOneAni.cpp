/*
 * Deactivates the object it sits on when AnimOf is called by name.
 */
#include "stock/PlusOneAni.h"

#include "platform/GameObject.h"

namespace stock {

MINIMART_METHODS(PlusOneAni, {"AnimOf", &PlusOneAni::AnimOf})

void PlusOneAni::AnimOf() {
  gameObject().setActive(false);
}

}  // namespace stock
