// The route step the sweeper robots share: eight target points driven in the
// stage order T8, T1, T2, ..., T7, straight at 2.5 units per second of game
// time, facing the point driven to. Sweapermode and ThirdSweaper are the two
// robots built on it; they differ only in what happens at the end of T7.
#pragma once

#include <glm/glm.hpp>

#include "platform/Behaviour.h"

namespace platform {
class Animator;
class GameObject;
}  // namespace platform

namespace cleaning {

inline constexpr float kSweeperSpeed = 2.5f;  ///< distance units per second of game time

class SweeperRoute : public platform::Behaviour {
 public:
  void declareWires(platform::Wiring& w) override;
  // The route's target points, driven to in the order T8P, T1P, ..., T7P.
  platform::GameObject* T1P = nullptr;
  platform::GameObject* T2P = nullptr;
  platform::GameObject* T3P = nullptr;
  platform::GameObject* T4P = nullptr;
  platform::GameObject* T5P = nullptr;
  platform::GameObject* T6P = nullptr;
  platform::GameObject* T7P = nullptr;
  platform::GameObject* T8P = nullptr;
  platform::Animator* animator_ =
      nullptr;  ///< the robot's own animation; the route does not use it
  // One flag per leg of the route, true while the robot heads for that
  // waypoint. The robot car raises T8 on release; the route raises the rest.
  bool T1 = false;
  bool T2 = false;
  bool T3 = false;
  bool T4 = false;
  bool T5 = false;
  bool T6 = false;
  bool T7 = false;
  bool T8 = false;

  void Update() override;

  /// Ends whatever stage is under way; the robot stands until it is let out again.
  void clearStages();
  /// Whether a stage is under way.
  [[nodiscard]] bool driving() const;

 protected:
  SweeperRoute() = default;
  /// The robot stands on T7P and T7 has just been cleared; the route step
  /// stops after this.
  virtual void routeEnded() = 0;

 private:
  /// Moves towards `target` by at most `step` and faces it. Returns whether the
  /// robot now stands exactly on it.
  bool driveTowards(glm::vec3 target, float step);
};

}  // namespace cleaning
