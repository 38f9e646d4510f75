// What must hold after every frame of the game, whatever the player does:
// checked by the bot runs, the monkey player, scenarios and tests (never by
// the player's own game).
//
//   ledger        every change of the money has a cause, and the causes add
//                 up to the money to the coin; every stock unit paid for is
//                 owed until a shelf fill places it or it is refunded, and
//                 nothing is owed once the supply chain is at rest
//   shoppers      no shopper stays in the store longer than its path allows
//                 (its walk at the slowest speed, every stop, and the same
//                 again for each shopper that may queue ahead of it), not
//                 counting the time a basket waits on the player at the counter
//   counter       a basket on the counter belongs to a shopper who is there,
//                 holds at least one product, and soon offers a button to go on
//   loading       a loading screen that leads to another scene gets there in
//                 its own time
//   paused        the game stands still only under the task-complete panel or
//                 an advert's countdown, which let the player go on
//   modals        a shown panel that blocks play has a shown button inside it
//   billing       every packed basket is billed once, exactly the sum of its
//                 products at the prices they carried on the counter
//   take cash     the take-cash button (and the calculator and OK inside it)
//                 is offered only for a basket on the counter whose every
//                 product has been scanned
//   till          the cashier holds the till only while the shift is open
//                 (never behind the sales summary)
//   rewards       every reward the ad library reports as earned is paid, once
//   joystick      the joystick is shown whenever the cashier may walk
//   controls      no counter control stays shown whose press can do nothing
//   report        the shift report's history and the shift still open add up
//                 to the ledger, cause by cause: no coin counted twice or lost
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "progress/Catalogue.h"
#include "progress/Ledger.h"

namespace platform {
class Engine;
class GameObject;
class Scene;
class SettingsStore;
}  // namespace platform

namespace app {

struct InvariantLimits {
  /// Game seconds a basket may lie on the counter with no button to go on.
  double basketWithoutButtonSeconds = 5.0;
  /// Real seconds from the home button (or the menu's play button) to the next scene.
  double loadingSeconds = 30.0;
  /// Real seconds the game may stand still with nothing on screen to resume it.
  double pausedSeconds = 2.0;
  /// Extra game seconds a shopper may take beyond its derived bound.
  double shopperSlackSeconds = 20.0;
  /// When set (> 0), replaces the derived shopper bound: tests use it.
  double shopperBoundOverride = 0.0;
  /// Game seconds from packing a basket to its bill reaching the money.
  double saleSeconds = 3.0;
  /// Game seconds a counter control may stay shown with nothing to do.
  double idleControlSeconds = 3.0;
};

class InvariantChecker {
 public:
  /// Attaches its ledger to the game; the money found now is the baseline.
  InvariantChecker(platform::Engine& engine, platform::SettingsStore& prefs);
  ~InvariantChecker();
  InvariantChecker(const InvariantChecker&) = delete;
  InvariantChecker& operator=(const InvariantChecker&) = delete;

  /// Checks everything after a frame. False at the first broken invariant,
  /// with what broke in `why`.
  bool check(std::string& why);
  /// The money or a stock count was written from outside the game (a
  /// scenario's `set`): the ledger starts again from what is stored now.
  void rebase();

  const progress::Ledger& ledger() const { return ledger_; }
  std::int32_t moneyAtStart() const { return moneyStart_; }
  /// The shopper bound in force for the current store (game seconds).
  double shopperBound() const { return shopperBound_; }

  InvariantLimits limits;

 private:
  bool checkLedger(std::string& why);
  bool checkShoppers(std::string& why);
  bool checkCounter(std::string& why);
  bool checkLoading(std::string& why);
  bool checkPaused(std::string& why);
  bool checkModals(std::string& why);
  bool checkBilling(std::string& why);
  bool checkTakeCash(std::string& why);
  bool checkTill(std::string& why);
  bool checkRewards(std::string& why);
  bool checkJoystick(std::string& why);
  bool checkControls(std::string& why);
  bool checkReport(std::string& why);
  void sceneChanged();
  [[nodiscard]] bool inStore() const;
  /// The money causes as the shift report has them: the history's rows and
  /// the shift still open, in the order of progress::MoneyCause.
  std::array<std::int64_t, progress::kMoneyCauseCount> reported();

  platform::Engine& engine_;
  platform::SettingsStore& prefs_;
  progress::Ledger ledger_;
  progress::Ledger* previous_ = nullptr;
  std::int32_t moneyStart_ = 0;
  std::array<std::int32_t, progress::kKindCount> owedStart_{};
  bool inheritedOwed_ = false;  ///< owed stock found at the start, not yet settled by a store
  // The stored money and owed units, read again only when the store changed:
  // string lookups every frame would cost the headless run a tenth of its time.
  platform::ChangeWatch storeWatch_;
  std::int32_t money_ = 0;
  std::int32_t orderOpen_ = 0;
  std::array<std::int32_t, progress::kKindCount> owed_{};
  // The report's figures when the ledger started (or a wipe of the history).
  std::array<std::int64_t, progress::kMoneyCauseCount> reportedStart_{};
  std::size_t rowsAtStart_ = 0;
  // The history's rows but the last, added up once for each number of rows.
  std::size_t rowsSummed_ = 0;
  std::array<std::int64_t, progress::kMoneyCauseCount> rowsSum_{};
  std::array<std::int64_t, progress::kMoneyCauseCount> lastRow_{};
  platform::ChangeWatch historyWatch_;

  const platform::Scene* scene_ = nullptr;
  std::uint64_t loads_ = ~std::uint64_t{0};  ///< Engine::scenesLoaded() when scene_ was seen
  std::vector<platform::GameObject*> shoppers_;
  std::vector<const platform::GameObject*> modals_;  ///< the elements marked modal
  std::size_t persistentObjects_ = 0;  ///< the persistent scene's size when they were found
  void collectModals();
  const platform::GameObject* calculator_ = nullptr;
  const platform::GameObject* menuLoading_ = nullptr;
  const platform::GameObject* taskPanel_ = nullptr;
  const platform::GameObject* countdown_ = nullptr;
  platform::Micros pausedSince_ = -1;  ///< real time the game stood still with nothing to resume it
  std::unordered_map<const platform::GameObject*, platform::Micros> inside_;  ///< game time counted
  double shopperBound_ = 0;
  platform::Micros basketStuckFor_ = 0;  ///< game time with a basket and no button
  platform::Micros loadingSince_ = -1;   ///< real time the scene began to be left
  platform::Micros lastGame_ = 0;

  // Billing: the basket last seen on the counter and what it is due, and the
  // packed baskets whose bills have not reached the money yet (game time packed).
  std::uint32_t basketShows_ = 0;
  std::int64_t basketDue_ = 0;
  std::int32_t acts_ = 0;  ///< BtnController::acts last seen: it rises by one per packing
  struct Due {
    std::int64_t amount;
    platform::Micros packedAt;
  };
  std::vector<Due> dues_;
  std::int64_t salesSeen_ = 0;  ///< the ledger's sale changes already matched
  std::int64_t salesMoneySeen_ = 0;
  std::int64_t rewardsEarnedStart_ = 0;
  std::int64_t rewardsPaidStart_ = 0;
  platform::Micros scanIdle_ = 0;      ///< game time the scan button had nothing to scan
  platform::Micros checkOutIdle_ = 0;  ///< game time the checkout button had no till to end
};

}  // namespace app
