// What the till asks of the customers' side of the store. Customers sit above
// checkout (a shopper hands its basket to the counter), so the checkout reaches
// back only through these two interfaces: the arrival scheduler and the
// counter gate implement them, and the store scene wires them into the
// cashier and the counter hub.
#pragma once

namespace checkout {

/// The arrival scheduler, as the cashier drives it.
class ArrivalControl {
 public:
  virtual ~ArrivalControl() = default;
  /// Taking the till lets the next release go ahead; ending the shift cancels it.
  virtual void setArrivalPending(bool pending) = 0;
  /// Ending the shift sends every shopper of the ring off the floor.
  virtual void hideAllShoppers() = 0;
};

/// The gate in front of the counter, which lets one shopper through at a time.
class CounterGateControl {
 public:
  virtual ~CounterGateControl() = default;
  /// A restart frees the gate for the next shopper.
  virtual void releaseGate() = 0;
};

}  // namespace checkout
