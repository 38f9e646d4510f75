// The store door: it swings whenever the cashier ("Player"), a shopper
// ("Finish") or a sweeper robot ("wiper") steps into or out of the doorway;
// the animation's end event switches it off again.
#pragma once

#include "platform/Behaviour.h"

namespace platform {
class Animator;
class GameObject;
}  // namespace platform

namespace customers {

class DoorAnimation : public platform::Behaviour {
  MINIMART_COMPONENT(DoorAnimation)
 public:
  platform::Animator* animator = nullptr;

  void Awake() override;
  void OnTriggerEnter(platform::GameObject& other) override;
  void OnTriggerExit(platform::GameObject& other) override;

  void StopAni();

 private:
  void swing(const platform::GameObject& other);
};

}  // namespace customers
