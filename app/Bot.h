// A player that plays only through what a player has: the joystick and
// clicks on shown buttons. It reads only what is on screen (which buttons
// are shown, label texts). It walks into the store and to the till, serves
// every shopper, starts each next task, orders stock when shelves run low
// and it can pay, changes a price now and then, watches a rewarded ad when
// one is offered, ends the shift, closes the summary, goes home and plays again.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Walker.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "progress/Catalogue.h"

namespace app {

/// What the bot saw happen, counted from the screen.
struct BotStats {
  int shifts = 0;
  int tasks = 0;
  int shoppersServed = 0;
  std::array<int, progress::kKindCount> unitsSold{};
  std::int64_t earnings = 0;     ///< bills paid
  std::int64_t tax = 0;          ///< from the sales summaries
  int bonuses = 0;               ///< task bonuses paid (50 each)
  int rewards = 0;               ///< rewarded ads that paid (100 each)
  std::int64_t stockBought = 0;  ///< money spent on orders placed
  int ordersPlaced = 0;
  int priceChanges = 0;
  int paidWithOk = 0;
  int paidByTyping = 0;
};

class Bot {
 public:
  Bot(std::uint64_t seed, int shifts, int tasksPerShift = 2);

  /// Looks at the screen and acts for this frame (stick and clicks).
  void tick(platform::Engine& e);
  bool done() const { return done_; }
  const BotStats& stats() const { return stats_; }
  /// The last thing it did, for progress lines and failure messages.
  const std::string& lastAction() const { return lastAction_; }

 private:
  /// The object of that name, as find() gives it; the bot asks for the same
  /// few names many times a second, so it keeps the answers while the
  /// engine's objects stand as they were.
  platform::GameObject* find(platform::Engine& e, const char* name) const;
  bool shown(platform::Engine& e, const char* name) const;
  bool click(platform::Engine& e, const char* name);
  std::string text(platform::Engine& e, const char* name) const;
  int number(platform::Engine& e, const char* name) const;
  bool clickLabel(platform::Engine& e, const char* panel, const std::string& label);
  bool dismissNotices(platform::Engine& e);
  void store(platform::Engine& e);
  bool pay(platform::Engine& e);
  bool order(platform::Engine& e);
  bool changePrice(platform::Engine& e);
  bool watchAd(platform::Engine& e);

  struct Found {
    const char* asked;  ///< where the name was (a name is a constant of the game's)
    std::string name;   ///< what it said
    platform::GameObject* object;
  };
  mutable std::vector<Found> found_;
  mutable const platform::Engine* foundIn_ = nullptr;
  mutable std::uint64_t foundAt_ = 0;  ///< the engine's names version they are good for
  platform::Random rng_;
  int shifts_;
  int tasksPerShift_;
  Walker walker_;
  BotStats stats_;
  std::string lastAction_;
  bool done_ = false;
  platform::Micros nextActionAt_ = 0;  ///< real time: a player needs a moment between clicks
  // Store visit state.
  int sceneSeen_ = -1;
  bool atTill_ = false;
  bool walking_ = false;
  bool endingShift_ = false;
  bool summaryClosed_ = false;
  bool goingHome_ = false;
  int servedThisTask_ = 0;
  int orderStage_ = 0;              ///< 0 idle, 1 adding units, 2 placing
  std::vector<std::string> toAdd_;  ///< add buttons still to press, last first
  int tasksThisShift_ = 0;
  bool payByTyping_ = false;
  enum class Paying { None, Ok, Typed } paying_ = Paying::None;  ///< a payment waiting to show
  std::string typing_;  ///< digits still to type on the calculator
  bool billCounted_ = false;
  bool watchingAd_ = false;
  platform::Micros adStartedAt_ = 0;
  int shoppersSinceOrder_ = 99;  // a fresh store is checked for stock at once
  int shoppersSincePrice_ = 0;
  platform::Micros lastOrderLook_ = 0;  ///< real time
};

}  // namespace app
