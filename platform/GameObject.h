// Scene objects: name, tag, own active flag, parent and children, transform
// and components.
//
// Active in the hierarchy = own flag and every parent's flag. Objects are
// owned by their Scene; other code holds plain pointers that live as long as
// the scene. Transforms are local to the parent; position()/rotation() are
// world values.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Behaviour.h"

namespace platform {

class Scene;
class Engine;

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  [[nodiscard]] bool compareTag(std::string_view tag) const { return tag_ == tag; }
  /// "Root/Child/Grandchild", for messages.
  [[nodiscard]] std::string path() const;

  [[nodiscard]] bool activeSelf() const { return activeSelf_; }
  [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Shows or hides the object. Runs OnEnable/OnDisable on every component whose
  /// object changes its state in the hierarchy (this one and its descendants).
  void setActive(bool active);
  /// How many times the object has become active in the hierarchy (for
  /// components that start over when their object is shown again).
  [[nodiscard]] std::uint32_t activations() const { return activations_; }

  [[nodiscard]] GameObject* parent() const { return parent_; }
  [[nodiscard]] const std::vector<GameObject*>& children() const { return children_; }
  [[nodiscard]] GameObject* child(std::size_t i) const {
    return i < children_.size() ? children_[i] : nullptr;
  }
  /// The descendant at a relative path ("Leaf" or "Frame/Leaf"), or null.
  [[nodiscard]] GameObject* findChild(std::string_view path) const;
  /// Re-parents, keeping the local transform.
  void setParent(GameObject* parent);
  /// The nearest object up the parent chain (this one included) carrying a T.
  template <class T>
  [[nodiscard]] T* getComponentInParent() const;

  // Local transform.
  [[nodiscard]] glm::vec3 localPosition() const { return localPosition_; }
  [[nodiscard]] glm::quat localRotation() const { return localRotation_; }
  [[nodiscard]] glm::vec3 localScale() const { return localScale_; }
  // Setting the value already held (bit for bit) is not a move: shapes and
  // matrices kept for this object stay valid.
  void setLocalPosition(glm::vec3 p) {
    if (sameBits(localPosition_, p)) return;
    localPosition_ = p;
    moved();
  }
  void setLocalRotation(glm::quat r) {
    if (sameBits(localRotation_, r)) return;
    localRotation_ = r;
    moved();
  }
  void setLocalScale(glm::vec3 s) {
    if (sameBits(localScale_, s)) return;
    localScale_ = s;
    moved();
  }
  // World transform.
  [[nodiscard]] glm::vec3 position() const;
  [[nodiscard]] glm::quat rotation() const;
  void setPosition(glm::vec3 world);
  void setRotation(glm::quat world);
  /// Kept until this object or one above it moves.
  [[nodiscard]] const glm::mat4& worldMatrix() const;
  /// The inverse of worldMatrix(), kept the same way (children placed in the world use it).
  [[nodiscard]] const glm::mat4& inverseWorldMatrix() const;
  /// Goes up whenever the world transform may have changed (for caches of
  /// world-space shapes).
  [[nodiscard]] std::uint32_t worldVersion() const { return worldVersion_; }
  /// Turns the object to look along `direction` with world up; a zero direction keeps the facing.
  void lookAlong(glm::vec3 direction);

  template <class T, class... Args>
  T& addComponent(Args&&... args);
  template <class T>
  [[nodiscard]] T* getComponent() const;
  template <class T>
  [[nodiscard]] std::vector<T*> getComponents() const;
  [[nodiscard]] const std::vector<std::unique_ptr<Behaviour>>& components() const {
    return components_;
  }

  [[nodiscard]] Scene& scene() const { return *scene_; }
  [[nodiscard]] Engine& engine() const;

 private:
  friend class Engine;
  friend class Scene;
  friend class PhysicsWorld;
  Behaviour& attach(std::unique_ptr<Behaviour> component);
  /// Marks the world transform of this object and everything under it as
  /// stale. A stale object's descendants are all stale already.
  void moved() {
    if (!worldStale_) markStale();
  }
  void markStale();
  void refreshWorld() const;
  template <class V>
  static bool sameBits(const V& a, const V& b) {
    return std::memcmp(&a, &b, sizeof(V)) == 0;
  }

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::uint8_t hears_ = 0;  ///< the trigger events its components hear (Behaviour::Hears)
  std::uint16_t physicsColliders_ = 0;  ///< its colliders in the physics world, told when it moves
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  std::uint32_t activations_ = 0;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable bool worldStale_ = true;
  mutable glm::mat4 inverseWorld_{1.0f};
  mutable bool inverseStale_ = true;
  std::uint32_t worldVersion_ = 0;
  struct LookMemo {  ///< the last lookAlong: its facing and the rotation it gave
    glm::vec3 facing{0.0f};
    glm::quat local{1.0f, 0.0f, 0.0f, 0.0f};
    const GameObject* parent = nullptr;
    std::uint32_t parentVersion = 0;
    bool valid = false;
  } look_;
  std::vector<std::unique_ptr<Behaviour>> components_;
};

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *c;
  setHooks(ref);
  attach(std::move(c));
  return ref;
}

namespace detail {
/// The component as a T, or null. A class nothing derives from (final) is
/// told by its type alone, without a dynamic cast.
template <class T>
T* componentAs(Behaviour* c) {
  if constexpr (std::is_final_v<T>)
    return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}
}  // namespace detail

template <class T>
T* GameObject::getComponent() const {
  for (const auto& c : components_)
    if (T* t = detail::componentAs<T>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (T* t = detail::componentAs<T>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (T* t = o->getComponent<T>()) return t;
  return nullptr;
}

}  // namespace platform
