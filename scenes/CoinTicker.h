// The money as the player sees it: the shown count runs up (or down) to the
// stored money over a moment instead of jumping, and each rise shows a short
// "+N" beside it. Real time, so it also runs while the game is paused.
#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/SettingsStore.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace scenes {

class CoinTicker : public platform::Behaviour {
  MINIMART_COMPONENT(CoinTicker)
 public:
  platform::Text* shown = nullptr;       ///< the count the player reads
  platform::GameObject* gain = nullptr;  ///< the "+N" plate, hidden between rises
  platform::Text* gainText = nullptr;
  std::string key;              ///< the stored money
  float catchUpSeconds = 0.6f;  ///< how long the count takes to reach the money
  float gainSeconds = 1.5f;     ///< how long a "+N" stays

  void declareWires(platform::Wiring& w) override;
  void Start() override;
  void Update() override;

  /// The count shown now.
  long long showing() const { return showing_; }

 private:
  long long showing_ = 0;
  long long last_ = 0;  ///< the money at the last frame
  long long from_ = 0;  ///< where the run to the money began
  float run_ = 0.0f;    ///< seconds into that run
  float gainLeft_ = 0.0f;
  platform::ChangeWatch watch_;  ///< the money is read again only after a write
  long long stored_ = 0;
};

}  // namespace scenes
