// The cashier avatar: hint texts, taking the till, the cash / typing /
// packing actions the checkout requests, and ending the shift.
#pragma once

#include <cstdint>
#include <vector>

#include "checkout/CounterStage.h"
#include "platform/Behaviour.h"

namespace platform {
class Animator;
class GameObject;
}  // namespace platform

namespace checkout {

class ArrivalControl;

class ManagerScript : public platform::Behaviour {
  MINIMART_COMPONENT(ManagerScript)
 public:
  void declareWires(platform::Wiring& w) override;
  static ManagerScript* Instance;

  platform::Animator* animator = nullptr;
  bool Caash = false;     ///< cash request, served by the next Update
  bool type = false;      ///< typing request
  bool Packing_ = false;  ///< packing request
  platform::GameObject* CashPoint = nullptr;
  platform::GameObject* Bag = nullptr;
  platform::GameObject* ChkPos = nullptr;
  platform::GameObject* WelcomeTxt = nullptr;
  platform::GameObject* jystick = nullptr;
  platform::GameObject* Btnads = nullptr;
  std::vector<platform::GameObject*> AllText;  ///< 0 outside, 1 in the store, 2 at the till
  bool SpeedBol = false;                       ///< holding the till
  platform::GameObject* dumyposition = nullptr;
  ArrivalControl* arrivals = nullptr;  ///< the store's arrival scheduler

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnTriggerEnter(platform::GameObject& other) override;
  void OnTriggerStay(platform::GameObject& other) override;
  void OnTriggerExit(platform::GameObject& other) override;

  void CashFalfi();
  void TypeFalsi();
  void PackingFalse();
  void Jystckss();
  void Secondentry();
  void CheckOutFuns();

 private:
  /// Counts the times the till was taken or let go: a delayed step stamped
  /// with an older count belongs to a stint at the till that is over.
  std::uint32_t stint_ = 0;
  DelayedStamps joystickStamps_;  ///< Jystckss
  DelayedStamps cashStamps_;      ///< CashFalfi
};

}  // namespace checkout
