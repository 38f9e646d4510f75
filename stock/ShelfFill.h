// The shelf fill: once the restocking robot for a kind switches it on, it
// puts that kind's reserve units out one by one, stopping when the shelf
// shows the number ProductsManager counts for the kind.
//
// One class serves the ten kinds. Each goes by its kind's fill class name
// from the catalogue (the banana's is BoxBanana), which is what the scene and
// its checks see; the kind's lists, counter, key and waits come from the
// same row.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Routine.h"
#include "progress/Catalogue.h"

namespace stock {

class ShelfFill final : public platform::Behaviour {
  MINIMART_COMPONENT_NAMED(ShelfFill, progress::info(kind_).fillClass)

 public:
  explicit ShelfFill(progress::ProductKind kind) : kind_(kind) {}
  [[nodiscard]] progress::ProductKind kind() const { return kind_; }
  void declareWires(platform::Wiring& w) override;

  /// A "+1" over the shelf (carrying PlusOneAni), shown again for each unit
  /// placed; its own animation hides it. Optional.
  platform::GameObject* PlusOne = nullptr;

  /// Each switch-on starts a new fill; switching off does not end one.
  void OnEnable() override;

  /// The fill (the banana's BanaAdds): after the kind's first wait, step i
  /// (from 0, while i is below the unit counter, read again at each step)
  /// tops the shelf up to i + 1 units, then waits the kind's per-unit wait.
  /// Ends at once when the reserve runs out.
  platform::Routine fill();

 private:
  progress::ProductKind kind_;
};

}  // namespace stock
