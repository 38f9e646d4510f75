#include "platform/GameObject.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Scene.h"

namespace platform {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

Engine& GameObject::engine() const {
  return scene_->engine();
}

std::string GameObject::path() const {
  std::string p = name_;
  for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  if (!scene_->built_) return;  // the engine works out the hierarchy when the scene starts
  const bool parentActive = !parent_ || parent_->activeInHierarchy_;
  const bool should = active && parentActive;
  if (should && !activeInHierarchy_)
    engine().objectActivated(*this);
  else if (!should && activeInHierarchy_)
    engine().objectDeactivated(*this);
}

GameObject* GameObject::findChild(std::string_view path) const {
  const GameObject* cur = this;
  while (cur && !path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const GameObject* ch : cur->children_)
      if (ch->name_ == part && !ch->destroyed_) {
        next = ch;
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

void GameObject::setParent(GameObject* parent) {
  if (parent_ == parent) return;
  if (parent_) {
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  moved();
}

void GameObject::markStale() {
  worldStale_ = true;
  ++worldVersion_;
  if (physicsColliders_) engine().physics().moved(*this);
  for (GameObject* ch : children_)
    if (!ch->worldStale_) ch->markStale();
}

void GameObject::refreshWorld() const {
  // Translation x rotation x scale, written out: the rotation's columns scaled,
  // the position as the last column (the products with the zeros and ones of
  // the full matrices add nothing).
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  const glm::mat4 local(glm::vec4(r[0] * localScale_.x, 0.0f),
                        glm::vec4(r[1] * localScale_.y, 0.0f),
                        glm::vec4(r[2] * localScale_.z, 0.0f), glm::vec4(localPosition_, 1.0f));
  if (parent_) {
    world_ = parent_->worldMatrix() * local;
    worldRotation_ = parent_->rotation() * localRotation_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  worldStale_ = false;
  inverseStale_ = true;
}

const glm::mat4& GameObject::inverseWorldMatrix() const {
  if (worldStale_ || inverseStale_) {
    inverseWorld_ = glm::inverse(worldMatrix());
    inverseStale_ = false;
  }
  return inverseWorld_;
}

const glm::mat4& GameObject::worldMatrix() const {
  if (worldStale_) refreshWorld();
  return world_;
}

glm::vec3 GameObject::position() const {
  if (!parent_) return localPosition_;
  return glm::vec3(parent_->worldMatrix() * glm::vec4(localPosition_, 1.0f));
}

glm::quat GameObject::rotation() const {
  if (worldStale_) refreshWorld();
  return worldRotation_;
}

void GameObject::setPosition(glm::vec3 world) {
  setLocalPosition(parent_ ? glm::vec3(parent_->inverseWorldMatrix() * glm::vec4(world, 1.0f))
                           : world);
}

void GameObject::setRotation(glm::quat world) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void GameObject::lookAlong(glm::vec3 direction) {
  const float len = glm::length(direction);
  if (!(len > 1e-12f)) return;  // standing on the point: keep the last facing
  const glm::vec3 f = direction / len;
  // Walkers face the same way step after step: the same facing under the
  // same parent gives the same rotation, so it is kept instead of worked out.
  // A walker's direction to its goal wobbles in the last bits from step to
  // step; within a millionth it is the same facing.
  constexpr float kSameFacing = 1e-6f;
  const std::uint32_t parentVersion = parent_ ? parent_->worldVersion_ : 0;
  if (look_.valid &&
      glm::all(glm::lessThanEqual(glm::abs(look_.facing - f), glm::vec3(kSameFacing))) &&
      look_.parent == parent_ && look_.parentVersion == parentVersion &&
      look_.local == localRotation_)
    return;
  const glm::vec3 up = std::abs(f.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  setRotation(glm::quatLookAtLH(f, up));
  look_ = {f, localRotation_, parent_, parent_ ? parent_->worldVersion_ : 0, true};
}

Behaviour& GameObject::attach(std::unique_ptr<Behaviour> component) {
  Behaviour& c = *component;
  c.object_ = this;
  c.engine_ = &engine();
  const std::uint8_t heard = hears_;
  hears_ |= c.hears_;
  // Physics looks at the colliders of an object that came to hear more.
  if (hears_ != heard && physicsColliders_) engine().physics().moved(*this);
  components_.push_back(std::move(component));
  engine().registerComponent(c);
  return c;
}

}  // namespace platform
