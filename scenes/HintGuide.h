// The first-run tutorial: one hint at a time on the hint plate, leading a new
// player from the street through a whole first shift. Walk in, order stock
// (shelves start empty, and shoppers only buy what is on them), watch the van
// and its robot fill the shelf, take the till, serve, finish the task, end the
// shift and read the taxed summary.
//
// The hint follows what is in front of the player (an open panel, a basket to
// scan, cash to take) and names the control it leads to (Text::pointsAt), which
// the window marks. The steps done are kept in the settings store, one bit
// each; once all are done no hint of the tutorial shows again, on this visit
// or any later one: neither this guide's plate, nor the game's own hints, nor
// the signs that lead to the till.
#pragma once

#include <string>
#include <string_view>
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
  // What the guide watches.
  platform::GameObject* atTill = nullptr;      ///< shown while the cashier holds the till
  platform::GameObject* scan = nullptr;        ///< the scan button
  platform::GameObject* takeCash = nullptr;    ///< the take-cash button
  platform::GameObject* paid = nullptr;        ///< the paid stamp
  platform::GameObject* calculator = nullptr;  ///< the calculator panel
  platform::GameObject* welcome = nullptr;     ///< shown on entering the store
  platform::GameObject* orderPanel = nullptr;  ///< the order panel's container
  platform::GameObject* coinStore = nullptr;   ///< the coin store opened with it
  platform::GameObject* taskPanel = nullptr;   ///< the task-complete panel
  platform::GameObject* confirm = nullptr;     ///< the end-of-shift question
  platform::GameObject* summary = nullptr;     ///< the sales summary
  // What the hints lead to (by their names).
  platform::GameObject* storeButton = nullptr;
  platform::GameObject* addButton = nullptr;
  platform::GameObject* placeButton = nullptr;
  platform::GameObject* coinStoreClose = nullptr;
  platform::GameObject* okButton = nullptr;  ///< the calculator's OK
  platform::GameObject* nextTask = nullptr;
  platform::GameObject* confirmYes = nullptr;
  platform::GameObject* summaryOk = nullptr;
  platform::GameObject* way = nullptr;  ///< the sign on the floor that leads to the till
  // Where it speaks.
  platform::GameObject* serveHint = nullptr;  ///< the game's own hint at the till
  platform::GameObject* plate = nullptr;      ///< this guide's hint, on its plate
  platform::Text* text = nullptr;
  /// The game's own hints and the signs that lead to the till: kept hidden
  /// while the guide speaks, and for good once the tutorial is over.
  std::vector<platform::GameObject*> firstRunOnly;
  /// The game's own hints alone (hidden while the guide speaks).
  std::vector<platform::GameObject*> gameHints;
  /// The store's other notices: over an open panel the hint stands in the
  /// notice strip, and gives its place to any of these.
  std::vector<platform::GameObject*> notices;
  int unitsToOrder = 5;  ///< the first order asks for at least this many units

  void declareWires(platform::Wiring& w) override;
  void Start() override;
  void Update() override;
  /// Ends the guide: its hint goes, and the game's hint at the till with it.
  void finish();

  /// True once every step of the tutorial has been done, in any visit.
  [[nodiscard]] bool over() const;
  [[nodiscard]] bool done() const { return done_; }

 private:
  /// Puts up `hint`, leading to `target` (none: null).
  /// Puts up `hint`, leading to `target` (none: null); `overPanel`: about a
  /// panel the player opened, so it stands above it in the notice strip.
  void say(std::string_view hint, const platform::GameObject* target, bool overPanel = false);
  void sayServeMore();
  /// Notes a step as done, in the store too.
  void learnt(int step);
  [[nodiscard]] bool knows(int step) const { return (learnt_ & step) == step; }
  [[nodiscard]] int unitsInOrder() const;
  [[nodiscard]] bool anyShelfStocked() const;
  void hideFirstRunHints();
  bool done_ = false;
  bool entered_ = false;
  bool orderOpen_ = false;
  int learnt_ = 0;
  int leftToServe_ = -1;
  std::string served_;
  platform::ChangeWatch shelves_;
  bool stocked_ = false;
};

}  // namespace scenes
