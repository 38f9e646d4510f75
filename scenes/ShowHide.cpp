/*
 * Switches the component's own object on or off through two methods registered by name.
 */
#include "scenes/ShowHide.h"

#include "platform/GameObject.h"

namespace scenes {

MINIMART_METHODS(ShowHide, {"Show", &ShowHide::Show}, {"Hide", &ShowHide::Hide})

void ShowHide::Show() {
  gameObject().setActive(true);
}
void ShowHide::Hide() {
  gameObject().setActive(false);
}

}  // namespace scenes
