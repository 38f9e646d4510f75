// Steers the cashier with the joystick, as a player would: along the store's
// walkway points to a target object.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Engine.h"

namespace app {

class Walker {
 public:
  /// `walkway`: points a player can walk between in order, street to till.
  explicit Walker(std::vector<glm::vec3> walkway);

  /// Starts a walk to `target` (an object); false if there is no such object or no cashier.
  bool begin(platform::Engine& engine, const std::string& target, std::string& why);
  /// Sets the stick for this frame. Returns true once arrived (the stick is then released).
  bool steer(platform::Engine& engine);
  bool walking() const { return !route_.empty(); }
  void cancel(platform::Engine& engine);

  /// Walks to `target`, stepping the engine in frames of `dt`, for at most 60 s of game time.
  bool walkTo(platform::Engine& engine, const std::string& target, double dt, std::string& why);

  /// The object the player steers (tagged "Player").
  static platform::GameObject* player(platform::Engine& engine);

 private:
  std::vector<glm::vec3> walkway_;
  std::vector<glm::vec3> route_;
  platform::GameObject* target_ = nullptr;
};

}  // namespace app
