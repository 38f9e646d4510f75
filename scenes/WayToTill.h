// The sign on the floor that leads a new player from the street to the till:
// it stands at the next point of the walkway and moves on as the cashier
// reaches each one. The hint guide shows it while its hint leads there.
#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Behaviour.h"

namespace platform {
class GameObject;
class WorldText;
}  // namespace platform

namespace scenes {

class WayToTill : public platform::Behaviour {
  MINIMART_COMPONENT(WayToTill)
 public:
  platform::GameObject* cashier = nullptr;
  platform::GameObject* sign = nullptr;
  platform::WorldText* text = nullptr;
  std::vector<glm::vec3> points;  ///< the walkway, street first, the till spot last
  float reach = 0.6f;             ///< m: a point is passed this close (on the floor)
  float height = 0.5f;            ///< m above the floor the sign stands

  void declareWires(platform::Wiring& w) override;
  void Start() override;
  void Update() override;
  [[nodiscard]] std::size_t next() const { return next_; }

 private:
  void place();
  std::size_t next_ = 1;
};

}  // namespace scenes
