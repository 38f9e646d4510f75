// A scene: the objects of one level, built by a C++ builder function.
//
// Builders create objects and components and declare bindings (button clicks,
// slider setters, animation events) by object and method name. When the
// builder returns, the engine resolves every binding and checks every
// component's required wires; an unknown name or an empty required wire is a
// SceneBuildError naming the object's path.
//
// Design decisions
// - Ownership. The scene owns its objects (in creation order); each object
//   owns its components. The engine owns the scene and decides when it goes.
// - Pointer lifetimes. Builders keep plain GameObject* and component pointers
//   in component fields: they stay valid for the scene's life, or until the
//   object is destroyed. A builder never holds on to the Scene itself.
// - Build, then run. Nothing of a scene runs while its builder does: Awake and
//   OnEnable come once every binding has resolved, Start on the scene's first
//   frame, so a component can rely on its wires when it first runs.
// - Names. find() returns the first object of a name in creation order, or
//   follows a path ("Parent/Child"); get() makes a missing name a build error.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Binding.h"
#include "platform/Error.h"
#include "platform/GameObject.h"

namespace platform {

class Engine;

class SceneBuildError : public Error {
 public:
  using Error::Error;
};

class Scene {
 public:
  Scene(Engine& engine, int number, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  [[nodiscard]] int number() const { return number_; }
  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] Engine& engine() const { return *engine_; }

  /// Creates an object. `active` is its own flag; an object created under a
  /// hidden parent is inactive in the hierarchy.
  GameObject& create(std::string name, GameObject* parent = nullptr, bool active = true);

  /// The first object with this name, or with this path ("Parent/Child").
  [[nodiscard]] GameObject* find(std::string_view nameOrPath) const;
  /// Like find, but a missing object is a SceneBuildError.
  [[nodiscard]] GameObject& get(std::string_view nameOrPath) const;

  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  /// Resolves every binding of every component (the engine calls this after
  /// the builder). Throws SceneBuildError naming the first unknown one.
  void resolveBindings();
  /// Resolves one binding against its target's components; `owner` names the
  /// object that holds the binding in the error message.
  static void resolve(Binding& b, const GameObject& owner);
  /// Checks the wires every component declares (the engine calls this after
  /// resolving the bindings). Throws one SceneBuildError listing every
  /// required wire left empty, by object path and field.
  void checkWires() const;

 private:
  friend class Engine;
  friend class GameObject;
  Engine* engine_;
  int number_;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  bool built_ = false;

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  /// First object of each name, in creation order; rebuilt after a destroy.
  mutable std::unordered_map<std::string, GameObject*, NameHash, std::equal_to<>> byName_;
  mutable bool byNameDirty_ = true;
};

using SceneBuilder = std::function<void(Scene&)>;

}  // namespace platform
