/*
 * Records method names absent from a component's table, letting the chain continue, and switches
 * objects on or off, ignoring null pointers.
 */
#include "platform/Wiring.h"

#include "platform/Behaviour.h"
#include "platform/GameObject.h"

namespace platform {

Wiring& Wiring::callsByName(std::string_view method) {
  if (!component_.methods().find(method)) unknownMethods_.emplace_back(method);
  return *this;
}

void show(GameObject* object) {
  if (object) object->setActive(true);
}

void hide(GameObject* object) {
  if (object) object->setActive(false);
}

}  // namespace platform
