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
}

void TableStopper::OnDestroy() {
  if (inst == this) inst = nullptr;
}

void TableStopper::OnTriggerEnter(GameObject& other) {
  if (!isWalker(other)) return;
  const bool heldHere = std::find(held_.begin(), held_.end(), &other) != held_.end();
  if (check) {
    setWalking(other, 0.0f, false);
    if (!heldHere) held_.push_back(&other);
    return;
  }
  // The fresh enter after the closed second also reaches a shopper that
  // walked in while the gate was shut and has since stopped at the counter
  // to hand over its basket: starting it again would send it past the
  // payment point unpaid. Only a shopper this gate held, or one still
  // walking, is sent on.
  const auto* path = other.getComponent<platform::PathFollower>();
  if (heldHere || !path || path->speed > 0.0f) setWalking(other, kPassSpeed, true);
  if (heldHere) held_.erase(std::find(held_.begin(), held_.end(), &other));
  check = true;
}

void TableStopper::OnTriggerStay(GameObject& other) {
  if (!isWalker(other)) return;
  check = true;
  // A shopper held here can be set walking by something else, such as the
  // end of its queue stop when the shopper in front moves on; it would reach
  // the counter with the gate still occupied, and the two baskets would be
  // mixed up. It stays held until the gate lets it through.
  if (std::find(held_.begin(), held_.end(), &other) == held_.end()) return;
  if (auto* path = other.getComponent<platform::PathFollower>(); path && path->speed > 0.0f)
    setWalking(other, 0.0f, false);
}

void TableStopper::OnTriggerExit(GameObject& other) {
  if (!isWalker(other)) return;
  held_.erase(std::remove(held_.begin(), held_.end(), &other), held_.end());
  check = false;
  // Switching the volume off and on again reports a fresh enter for whoever
  // waits inside, which lets the next shopper through.
  if (auto* volume = gameObject().getComponent<platform::Collider>()) volume->setEnabled(false);
  invoke("NewFun", kClosedSeconds);
}

void TableStopper::NewFun() {
  if (auto* volume = gameObject().getComponent<platform::Collider>()) volume->setEnabled(true);
}

}  // namespace customers
