// A player who knows nothing of the game but what the screen shows: it reads
// the hint on the screen and the control the hint leads to (both named in the
// frame's layout report, frontend/LayoutReport.h) and does only that, with
// pointer presses on the drawn controls and drags of the drawn stick. Where a
// hint leads to something in the store (a sign on the floor) it steers the
// figure towards it; where no hint shows and a panel asks something, it reads
// for a moment and then takes the panel's first answer.
//
// followHints plays a fresh game that way in the window's renderer and
// reports the milestones of a new player's first shift as they are reached,
// in game time, or where it got stuck, with the hint it was reading.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/LayoutReport.h"

namespace platform {
class Engine;
}
namespace frontend {
class Snapshot;
}

namespace app {

class GameHost;

class HintFollower {
 public:
  /// Real microseconds between two looks at the screen (a player's reaction).
  static constexpr double kLookSeconds = 0.25;
  /// How long a panel with a question and no hint is read before it is answered.
  static constexpr double kReadSeconds = 2.0;

  explicit HintFollower(frontend::Snapshot& shot) : shot_(shot) {}

  /// Looks at the screen once (a render at the snapshot's size) and does what
  /// the hint says: a press (two more renders, down and up) or a drag of the stick.
  void look(platform::Engine& e);
  /// The stick as the last render left it: what the engine gets every frame.
  [[nodiscard]] glm::vec2 stick() const { return stick_; }
  /// The hint read at the last look; empty when none showed.
  [[nodiscard]] const std::string& hint() const { return hint_; }
  /// What the hint led to at the last look.
  [[nodiscard]] const std::string& target() const { return target_; }
  /// The names of the controls pressed, in order.
  [[nodiscard]] const std::vector<std::string>& pressed() const { return pressed_; }
  /// Renders the screen as it stands (the stick kept as held), for a screenshot.
  void render(platform::Engine& e);

 private:
  void press(platform::Engine& e, const frontend::LayoutEntry& control);
  void steer(platform::Engine& e, const frontend::LayoutReport& screen,
             const frontend::LayoutEntry& towards);
  void release(platform::Engine& e);

  frontend::Snapshot& shot_;
  bool dragging_ = false;
  glm::vec2 pointer_{0.0f};
  glm::vec2 stick_{0.0f};
  std::string hint_, target_;
  std::vector<std::string> pressed_;
  std::string asking_;  ///< the panel with a question and no hint, since askedAt_
  double askedAt_ = 0.0;
};

struct FollowOptions {
  double limitSeconds = 900.0;  ///< real (frame) seconds the whole run may take
  double stuckSeconds = 240.0;  ///< real seconds without a new milestone that count as stuck
  std::string shotsDir;         ///< when set: a screenshot per milestone and where it got stuck
  std::string shotsPrefix;      ///< put before each screenshot's name
  bool shotPerHint = false;     ///< also a screenshot the first time each hint is read
};

struct Milestone {
  std::string name;
  double gameSeconds = 0.0;  ///< game time since the game started
  double sincePlay = -1.0;   ///< game time since the play button was pressed; -1 before it
};

struct FollowResult {
  bool ok = false;  ///< every milestone reached, in order
  std::vector<Milestone> reached;
  std::string stuck;      ///< where it stopped and the hint it read; empty when ok
  std::string stuckShot;  ///< the screenshot of that moment, when shotsDir was set
  std::vector<std::string> pressed;
};

/// The milestones of a new player's first shift, in the order they must come.
const std::vector<std::string>& firstShiftMilestones();

/// Plays `host`'s game from its splash scene with a HintFollower.
FollowResult followHints(GameHost& host, frontend::Snapshot& shot, const FollowOptions& options);

}  // namespace app
