// The robot car of a cleaning run. Each time its object is shown the car
// drives in, stops after 3.1 s and lets out its three sweeper robots one
// second apart from the drop point; the last robot sends it away again when
// its route is done (ThirdSweaper). All waits are in game time and belong to
// this object: hiding it stops a sequence still under way.
#pragma once

#include <vector>

#include "platform/Behaviour.h"

namespace platform {
class GameObject;
}

namespace cleaning {

inline constexpr float kCarDriveInSeconds = 3.1f;  ///< from the show to the first robot out
inline constexpr float kRobotGapSeconds = 1.0f;    ///< between two robots leaving the car

class Sweapermahol : public platform::Behaviour {
  MINIMART_COMPONENT(Sweapermahol)
 public:
  void declareWires(platform::Wiring& w) override;
  /// The robots in the order they leave: 0 and 1 carry Sweapermode, 2 carries
  /// ThirdSweaper. They are children of this object.
  std::vector<platform::GameObject*> RobotGet;
  platform::GameObject* Postn = nullptr;    ///< drop point: position and rotation for each robot
  platform::GameObject* CarRobt = nullptr;  ///< the car; its animation runs while it drives

  void OnEnable() override;
  void OnDisable() override;

  platform::Routine RobotIn(float delay);
  platform::Routine RobotTwo(float delay);
  platform::Routine RobotThree(float delay);

  /// Switches the car's animation on (it drives) or off (it stands).
  void setCarDriving(bool on);

 private:
  /// Shows robot `index`, sets its first stage and places it at the drop point.
  template <class Robot>
  void letOut(std::size_t index);
};

}  // namespace cleaning
