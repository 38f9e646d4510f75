// The first-run tutorial at the till, one hint at a time on the hint plate:
// the hint follows what the player has in front of them (a basket to scan,
// cash to take) and, once the first sale is made, points at ordering stock
// for a few seconds and goes away for the rest of the visit.
//
// The steps the player has done (walking to the till, scanning, taking cash,
// ordering stock) are kept in the settings store; once all are done, no hint
// of the tutorial shows again, on this visit or any later one: neither this
// guide's plate, nor the game's own hints, nor the sign over the till.
#pragma once

#include <vector>

#include "platform/Behaviour.h"
#include "platform/SettingsStore.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace scenes {

class HintGuide : public platform::Behaviour {
  MINIMART_COMPONENT(HintGuide)
 public:
  platform::GameObject* atTill = nullptr;      ///< shown while the cashier holds the till
  platform::GameObject* scan = nullptr;        ///< the scan button
  platform::GameObject* takeCash = nullptr;    ///< the take-cash button
  platform::GameObject* paid = nullptr;        ///< the paid stamp
  platform::GameObject* calculator = nullptr;  ///< while it is open it says all, and the hint waits
  platform::GameObject* serveHint = nullptr;   ///< the game's own hint at the till
  platform::GameObject* plate = nullptr;       ///< this guide's hint, on its plate
  platform::Text* text = nullptr;
  /// The game's own hints and the sign that leads to the till: kept hidden
  /// once the tutorial is over.
  std::vector<platform::GameObject*> firstRunOnly;
  float lastHintSeconds = 6.0f;  ///< game time the ordering hint stays up

  void declareWires(platform::Wiring& w) override;
  void Start() override;
  void Update() override;
  /// Ends the guide: its hint goes, and the game's hint at the till with it.
  void finish();

  enum class Step { Waiting, Scanning, TakingCash, Sold, Done };
  Step step() const { return step_; }
  /// True once every step of the tutorial has been done, in any visit.
  [[nodiscard]] bool over() const;

 private:
  void say(const char* hint);
  /// Notes a step as done, in the store too.
  void learnt(int step);
  void hideFirstRunHints();
  Step step_ = Step::Waiting;
  int learnt_ = 0;
  platform::ChangeWatch orders_;
};

}  // namespace scenes
