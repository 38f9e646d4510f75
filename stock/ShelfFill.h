// The shelf fill: once the restocking robot for a kind switches it on, it
// puts that kind's reserve units out one by one, stopping when the shelf
// shows the number ProductsManager counts for the kind.
//
// The ten fill components share one body; each keeps its own class name and
// the name of its fill routine (the banana's is BanaAdds).
#pragma once

#include "platform/Behaviour.h"
#include "platform/Routine.h"
#include "progress/Catalogue.h"

namespace stock {

class ShelfFill : public platform::Behaviour {
 public:
  [[nodiscard]] progress::ProductKind kind() const { return kind_; }

  /// Each switch-on starts a new fill; switching off does not end one.
  void OnEnable() override;

 protected:
  explicit ShelfFill(progress::ProductKind kind) : kind_(kind) {}
  /// The class's own fill routine (BanaAdds, ...).
  virtual platform::Routine adds() = 0;
  /// After the kind's first wait, step i (from 0, while i is below the unit
  /// counter, read again at each step) tops the shelf up to i + 1 units, then
  /// waits the kind's per-unit wait. Ends at once when the reserve runs out.
  platform::Routine fill();

 private:
  progress::ProductKind kind_;
};

class BoxBanana final : public ShelfFill {
  MINIMART_COMPONENT(BoxBanana)
 public:
  BoxBanana() : ShelfFill(progress::ProductKind::Banana) {}
  platform::Routine BanaAdds() { return fill(); }

 protected:
  platform::Routine adds() override { return BanaAdds(); }
};

class RedApple final : public ShelfFill {
  MINIMART_COMPONENT(RedApple)
 public:
  RedApple() : ShelfFill(progress::ProductKind::RedApple) {}
  platform::Routine RedAppleAdds() { return fill(); }

 protected:
  platform::Routine adds() override { return RedAppleAdds(); }
};

class PineAppleBox final : public ShelfFill {
  MINIMART_COMPONENT(PineAppleBox)
 public:
  PineAppleBox() : ShelfFill(progress::ProductKind::Ananas) {}
  platform::Routine PineAppleAdds() { return fill(); }

 protected:
  platform::Routine adds() override { return PineAppleAdds(); }
};

class TarboozBox final : public ShelfFill {
  MINIMART_COMPONENT(TarboozBox)
 public:
  TarboozBox() : ShelfFill(progress::ProductKind::WaterLemon) {}
  platform::Routine TarboozAdds() { return fill(); }

 protected:
  platform::Routine adds() override { return TarboozAdds(); }
};

class IceCreamBox final : public ShelfFill {
  MINIMART_COMPONENT(IceCreamBox)
 public:
  IceCreamBox() : ShelfFill(progress::ProductKind::IceCream) {}
  platform::Routine IceCreamAdds() { return fill(); }

 protected:
  platform::Routine adds() override { return IceCreamAdds(); }
};

class CakeBox final : public ShelfFill {
  MINIMART_COMPONENT(CakeBox)
 public:
  CakeBox() : ShelfFill(progress::ProductKind::Cake) {}
  platform::Routine CakeAdds() { return fill(); }

 protected:
  platform::Routine adds() override { return CakeAdds(); }
};

class BurgerBox final : public ShelfFill {
  MINIMART_COMPONENT(BurgerBox)
 public:
  BurgerBox() : ShelfFill(progress::ProductKind::Burger) {}
  platform::Routine BurgerAdds() { return fill(); }

 protected:
  platform::Routine adds() override { return BurgerAdds(); }
};

class DonutBox final : public ShelfFill {
  MINIMART_COMPONENT(DonutBox)
 public:
  DonutBox() : ShelfFill(progress::ProductKind::Donut) {}
  platform::Routine DonutAdds() { return fill(); }

 protected:
  platform::Routine adds() override { return DonutAdds(); }
};

class GreenApple final : public ShelfFill {
  MINIMART_COMPONENT(GreenApple)
 public:
  GreenApple() : ShelfFill(progress::ProductKind::GreenApple) {}
  platform::Routine GreenAppleAdds() { return fill(); }

 protected:
  platform::Routine adds() override { return GreenAppleAdds(); }
};

class JappaniBox final : public ShelfFill {
  MINIMART_COMPONENT(JappaniBox)
 public:
  JappaniBox() : ShelfFill(progress::ProductKind::Orange) {}
  platform::Routine JappaniAdds() { return fill(); }

 protected:
  platform::Routine adds() override { return JappaniAdds(); }
};

}  // namespace stock
