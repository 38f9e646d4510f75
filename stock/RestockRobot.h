// The restocking robots: one per kind, let out of the kind's van at its stop.
// A robot walks its path to the kind's shelf volume, stands there for its
// pause while the shelf's fill runs, walks back and, at the "offrobot" volume
// by the van, restarts the van and hides.
//
// One class serves the ten kinds; each robot goes by its kind's robot class
// name from the catalogue (BananaRobot, AppleRoboot, ...) and wires its shelf
// under the kind's shelf field name (BanaPlace, Appleplace, ...).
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

class RestockRobot final : public platform::Behaviour {
  MINIMART_COMPONENT_NAMED(RestockRobot, progress::info(kind_).robotClass)

 public:
  /// Path speed on show and after the pause at the shelf.
  static constexpr float kWalkSpeed = 6.0f;  ///< units per second

  explicit RestockRobot(progress::ProductKind kind) : kind_(kind) {}

  platform::GameObject* Take =
      nullptr;  ///< holds one holder whose children are the goods in its arms
  platform::GameObject* Van = nullptr;             ///< the robot's van, restarted at "offrobot"
  platform::GameObject* RobotPositions = nullptr;  ///< shown while at or leaving the shelf
  /// The shelf object carrying the kind's fill component: the robot's shelf
  /// field, wired under the kind's name for it (the banana's BanaPlace).
  platform::GameObject* shelf = nullptr;

  [[nodiscard]] progress::ProductKind kind() const { return kind_; }

  void declareWires(platform::Wiring& w) override;
  void OnEnable() override;
  void OnTriggerEnter(platform::GameObject& other) override;
  /// Stands for the kind's pause, then walks on and switches the shelf fill
  /// off (a fill still running goes on to its end).
  platform::Routine StopObj();

 private:
  void setPathSpeed(float speed);
  [[nodiscard]] ShelfFill* shelfFill() const;
  progress::ProductKind kind_;
};

}  // namespace stock
