// The restocking robots: one per kind, let out of the kind's van at its stop.
// A robot walks its path to the kind's shelf volume, stands there for its
// pause while the shelf's fill runs, walks back and, at the "offrobot" volume
// by the van, restarts the van and hides.
//
// The ten robot classes share one body; each keeps its own class name and the
// name of its shelf field (BanaPlace, Appleplace, ...).
#pragma once

#include "platform/Behaviour.h"
#include "platform/Routine.h"
#include "progress/Catalogue.h"

namespace platform {
class GameObject;
class PathFollower;
}  // namespace platform

namespace stock {

class ShelfFill;

class RestockRobot : public platform::Behaviour {
 public:
  /// Path speed on show and after the pause at the shelf.
  static constexpr float kWalkSpeed = 6.0f;  ///< units per second

  platform::GameObject* Take =
      nullptr;  ///< holds one holder whose children are the goods in its arms
  platform::GameObject* Van = nullptr;             ///< the robot's van, restarted at "offrobot"
  platform::GameObject* RobotPositions = nullptr;  ///< shown while at or leaving the shelf

  [[nodiscard]] progress::ProductKind kind() const { return kind_; }
  /// The shelf object carrying the kind's fill component (the class's shelf field).
  [[nodiscard]] platform::GameObject* shelf() const { return shelf_; }

  void declareWires(platform::Wiring& w) override;
  void OnEnable() override;
  void OnTriggerEnter(platform::GameObject& other) override;
  /// Stands for the kind's pause, then walks on and switches the shelf fill
  /// off (a fill still running goes on to its end).
  platform::Routine StopObj();

 protected:
  explicit RestockRobot(progress::ProductKind kind) : kind_(kind) {}
  platform::GameObject* shelf_ = nullptr;

 private:
  void setPathSpeed(float speed);
  [[nodiscard]] ShelfFill* shelfFill() const;
  progress::ProductKind kind_;
};

class BananaRobot final : public RestockRobot {
  MINIMART_COMPONENT(BananaRobot)
 public:
  BananaRobot() : RestockRobot(progress::ProductKind::Banana) {}
  platform::GameObject*& BanaPlace = shelf_;
};

class AppleRoboot final : public RestockRobot {
  MINIMART_COMPONENT(AppleRoboot)
 public:
  AppleRoboot() : RestockRobot(progress::ProductKind::RedApple) {}
  platform::GameObject*& Appleplace = shelf_;
};

class AnanasRobort final : public RestockRobot {
  MINIMART_COMPONENT(AnanasRobort)
 public:
  AnanasRobort() : RestockRobot(progress::ProductKind::Ananas) {}
  platform::GameObject*& PineApple = shelf_;
};

class TarboozRobot final : public RestockRobot {
  MINIMART_COMPONENT(TarboozRobot)
 public:
  TarboozRobot() : RestockRobot(progress::ProductKind::WaterLemon) {}
  platform::GameObject*& Tarboz = shelf_;
};

class IceCreamRobot final : public RestockRobot {
  MINIMART_COMPONENT(IceCreamRobot)
 public:
  IceCreamRobot() : RestockRobot(progress::ProductKind::IceCream) {}
  platform::GameObject*& IceCream = shelf_;
};

class CakeRobot final : public RestockRobot {
  MINIMART_COMPONENT(CakeRobot)
 public:
  CakeRobot() : RestockRobot(progress::ProductKind::Cake) {}
  platform::GameObject*& Cakes = shelf_;
};

class BurgerRobot final : public RestockRobot {
  MINIMART_COMPONENT(BurgerRobot)
 public:
  BurgerRobot() : RestockRobot(progress::ProductKind::Burger) {}
  platform::GameObject*& Burgers = shelf_;
};

class DonutBurger final : public RestockRobot {
  MINIMART_COMPONENT(DonutBurger)
 public:
  DonutBurger() : RestockRobot(progress::ProductKind::Donut) {}
  platform::GameObject*& Donut = shelf_;
};

class GreenAppleRobot final : public RestockRobot {
  MINIMART_COMPONENT(GreenAppleRobot)
 public:
  GreenAppleRobot() : RestockRobot(progress::ProductKind::GreenApple) {}
  platform::GameObject*& GreenApple = shelf_;
};

class JappaniRobort final : public RestockRobot {
  MINIMART_COMPONENT(JappaniRobort)
 public:
  JappaniRobort() : RestockRobot(progress::ProductKind::Orange) {}
  platform::GameObject*& Jappani = shelf_;
};

}  // namespace stock
