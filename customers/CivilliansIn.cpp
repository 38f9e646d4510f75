/*
 * Each show looks the animator up again and sets its "walk" flag; without an animator nothing
 * happens.
 */
#include "customers/CivilliansIn.h"

#include "platform/Animator.h"
#include "platform/GameObject.h"

namespace customers {

MINIMART_METHODS(CivilliansIn)

void CivilliansIn::OnEnable() {
  animator = gameObject().getComponent<platform::Animator>();
  if (animator) animator->SetBool("walk", true);
}

}  // namespace customers
