// A scene's way to show or hide an object from a button or a clip event: put
// ShowHide on the object and bind "Show" or "Hide" to it. Bindings reach a
// component of a hidden object too, so a button can open a hidden panel.
#pragma once

#include "platform/Behaviour.h"

namespace scenes {

class ShowHide : public platform::Behaviour {
  MINIMART_COMPONENT(ShowHide)
 public:
  void Show();
  void Hide();
};

}  // namespace scenes
