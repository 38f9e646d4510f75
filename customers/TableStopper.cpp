#include "customers/TableStopper.h"

#include <algorithm>

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/PathFollower.h"
#include "platform/Physics.h"

namespace customers {

using platform::GameObject;

TableStopper* TableStopper::inst = nullptr;

MINIMART_METHODS(TableStopper, {"NewFun", &TableStopper::NewFun})

namespace {

constexpr float kClosedSeconds = 1.0f;  ///< the gate stays shut this long after a shopper leaves it
constexpr float kPassSpeed = 2.0f;      ///< path speed of the shopper let through

bool isWalker(const GameObject& o) {
  return o.compareTag("Finish");
}

void setWalking(GameObject& walker, float speed, bool walk) {
  if (auto* path = walker.getComponent<platform::PathFollower>()) path->setSpeed(speed);
  if (auto* animator = walker.getComponent<platform::Animator>()) animator->SetBool("walk", walk);
}

}  // namespace

void TableStopper::Awake() {
  inst = this;
  check = false;
  passing_ = nullptr;
  held_.clear();
  held_.reserve(16);  // room for a crowd at the counter before the first frame
}

void TableStopper::OnDestroy() {
  if (inst == this) inst = nullptr;
}

void TableStopper::OnTriggerEnter(GameObject& other) {
  if (!isWalker(other)) return;
  if (check) {
    hold(other);
    return;
  }
  // Let through. A shopper that walked in while the gate was shut and now
  // stands for a reason of its own (handing over its basket, taking a unit)
  // is not sent on: only one that walks or that this gate held.
  const auto held = std::find(held_.begin(), held_.end(), &other);
  const auto* path = other.getComponent<platform::PathFollower>();
  if (held != held_.end() || (path && path->speed > 0.0f)) setWalking(other, kPassSpeed, true);
  if (held != held_.end()) held_.erase(held);
  check = true;
  passing_ = &other;
}

void TableStopper::hold(GameObject& walker) {
  setWalking(walker, 0.0f, false);
  if (std::find(held_.begin(), held_.end(), &walker) == held_.end()) held_.push_back(&walker);
}

void TableStopper::OnTriggerStay(GameObject& other) {
  if (!isWalker(other)) return;
  check = true;
  // A shopper held here may also stand in another shopper's queue volume;
  // leaving that volume sets it walking again, which would take it past the
  // gate onto the counter while the one in front is still being served.
  if (passing_ && &other != passing_) hold(other);
}

void TableStopper::FixedUpdate() {
  // A hidden shopper's overlaps end without an exit (the shift ended while it
  // stood in the gate): the gate would stay shut for good and hold everyone
  // behind it. It is let go as if the shopper had walked out.
  std::erase_if(held_, [](const GameObject* w) { return !w->activeInHierarchy(); });
  if (passing_ && !passing_->activeInHierarchy()) OnTriggerExit(*passing_);
}

void TableStopper::OnTriggerExit(GameObject& other) {
  if (!isWalker(other)) return;
  check = false;
  passing_ = nullptr;
  // Switching the volume off and on again reports a fresh enter for whoever
  // waits inside, which lets the next shopper through.
  if (auto* volume = gameObject().getComponent<platform::Collider>()) volume->setEnabled(false);
  invoke<&TableStopper::NewFun>(kClosedSeconds);
}

void TableStopper::NewFun() {
  if (auto* volume = gameObject().getComponent<platform::Collider>()) volume->setEnabled(true);
}

}  // namespace customers
