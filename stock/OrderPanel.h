// The order panel: opening it starts a fresh order, its texts show what the
// order holds so far, placing sends the first ordered kind on its way and
// cancelling gives back what the order cost. Each add button on the panel
// calls the matching add method of ProductsManager.
#pragma once

#include <array>

#include "platform/Behaviour.h"
#include "platform/SettingsStore.h"
#include "progress/Catalogue.h"

namespace platform {
class Text;
}

namespace stock {

class OrderPanel : public platform::Behaviour {
  MINIMART_COMPONENT(OrderPanel)
 private:
  platform::ChangeWatch labels_;  ///< labels are set again only after a stored value changed

 public:
  void declareWires(platform::Wiring& w) override;
  /// The order panel's shared instance, set when the panel is first shown and
  /// cleared with it; null while no order panel has been shown.
  static OrderPanel* instance;

  // Per kind, indexed by ProductKind: the order cost and order units texts,
  // wired under the names in the kind's catalogue row (Bprice, Bunits, ...).
  std::array<platform::Text*, progress::kKindCount> costText{};
  std::array<platform::Text*, progress::kKindCount> unitsText{};

  platform::Text* TotalBuy = nullptr;

  void Awake() override;
  /// A fresh order: every delivery flag, order cost and order units key and
  /// the order total at 0, the unit counters loaded, the order markers hidden.
  void OnEnable() override;
  /// The 21 texts show their keys.
  void Update() override;
  /// Closing the panel any other way than placing gives the order back.
  void OnDisable() override;
  void OnDestroy() override;

  /// Closes the panel and dispatches the first ordered kind; no money moves
  /// here, since each unit was already paid for as it went into the order.
  void PlaceOrder();
  /// Closes the panel, gives back the order's total and ends the order.
  void CancelOrder();

 private:
  /// Gives back every unit of the open order and ends it.
  void refundOrder();

  bool open_ = false;  ///< shown, and neither placed nor cancelled yet
};

}  // namespace stock
