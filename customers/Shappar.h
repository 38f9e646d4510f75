// The packing display: when shown, it shows the products that the shopper at
// the counter carries, and 1.1 s later the packed bag instead.
#pragma once

#include <vector>

#include "platform/Behaviour.h"
#include "platform/Time.h"

namespace platform {
class GameObject;
}

namespace customers {

class Shappar : public platform::Behaviour {
  MINIMART_COMPONENT(Shappar)
 public:
  void declareWires(platform::Wiring& w) override;
  /// Product models in ProductKind order, like the shopper's AllBuypr.
  std::vector<platform::GameObject*> Products;
  platform::GameObject* Shopr = nullptr;  ///< the packed bag

  void OnEnable() override;
  void OnDisable() override;

  void Tokinside();

 private:
  platform::Micros bagDue_ = 0;  ///< game time at which this show's bag is due
};

}  // namespace customers
