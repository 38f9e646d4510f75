// A call of a public method by name on one of an object's components, as the
// scene wires it (button click, slider setter, animation event).
#pragma once

#include <functional>
#include <string>

namespace platform {

class Behaviour;
class GameObject;
struct Method;

struct Binding {
  GameObject* target = nullptr;
  std::string method;
  std::string argument;  ///< passed to methods that take a text argument
  // Filled in when the scene is built (Scene::resolve).
  Behaviour* component = nullptr;
  const Method* resolved = nullptr;

  /// Runs the bound method; an unresolved binding does nothing.
  void fire() const;
};

using BindingVisitor = std::function<void(Binding&)>;

}  // namespace platform
