// Releases the store's shoppers from a ring, one at a time on random gaps,
// while the cashier holds the till; carries the next-task button.
#pragma once

#include <cstdint>
#include <vector>

#include "checkout/CustomerSide.h"
#include "platform/Behaviour.h"

namespace platform {
class GameObject;
}

namespace customers {

class CustomerHandler : public platform::Behaviour, public checkout::ArrivalControl {
  MINIMART_COMPONENT(CustomerHandler)
 public:
  void declareWires(platform::Wiring& w) override;
  static CustomerHandler* Instance;

  std::vector<platform::GameObject*> Custmers;  ///< head slot: the shopper released last
  std::vector<platform::GameObject*> Temprary;  ///< the waiting part of the ring, front first
  bool Cutsms = false;                          ///< a release is pending
  std::int32_t act = 0;
  std::int32_t check = 4;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void RandomTim();
  void MangTme();
  void NextBtn();
  void NxtCashoff();
  void NexBt();

  void setArrivalPending(bool pending) override;
  void hideAllShoppers() override;
};

}  // namespace customers
