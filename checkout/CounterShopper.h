// What the counter reads of the shopper who hands over its basket
// (BtnController::CurrentCustmr): its carried-items array AllBuypr, in which
// element i shown means the shopper took ProductKind i. The shopper component
// implements this over its own AllBuypr; the counter basket finds it on the
// shopper's object.
#pragma once

#include <vector>

namespace platform {
class GameObject;
}

namespace checkout {

class CounterShopper {
 public:
  virtual ~CounterShopper() = default;
  /// The carried-items array, in ProductKind order (AllBuypr).
  [[nodiscard]] virtual const std::vector<platform::GameObject*>& carriedItems() const = 0;
  /// The checkout has packed this shopper's basket and sent it on: it has
  /// paid, and waits at the payment point for no one.
  virtual void sentOn() {}
};

}  // namespace checkout
