// The shift report: counts what happens in the store between two sales
// summaries (shoppers served and turned away, units sold, every change of
// the money by its cause) and, when the summary shows, keeps the shift's
// figures in the history (progress/ShiftHistory.h).
//
// One per run of the game (Engine::runState), so a refund settled while the
// store scene closes still counts, in the next shift. The components that
// see things happen tell it through the calls below; the money it hears by
// itself (progress::MoneyListener).
//
// A shift runs until the cashier next takes the till: what happens after its
// summary (a bill paid a moment before it, the refund of stock that can no
// longer arrive when the store closes, a summary shown again by the restart
// button) is added to the same shift's record as it happens, so every coin
// is counted in exactly one shift and none twice.
#pragma once

#include <cstddef>
#include <optional>

#include "progress/Catalogue.h"
#include "progress/Ledger.h"
#include "progress/ShiftHistory.h"

namespace platform {
class Engine;
class SettingsStore;
}  // namespace platform

namespace checkout {

class ShiftReport final : public progress::MoneyListener {
 public:
  /// The run's report; made (and listening to the money) on first use.
  static ShiftReport& of(platform::Engine& engine);

  ShiftReport();
  ~ShiftReport();
  ShiftReport(const ShiftReport&) = delete;
  ShiftReport& operator=(const ShiftReport&) = delete;

  void moneyChanged(progress::MoneyCause cause, std::int64_t applied) override;

  /// A basket was paid for: one unit of each kind it holds is sold.
  void unitSold(progress::ProductKind kind);
  /// A shopper was packed and sent on.
  void shopperServed() {
    ++open_.served;
    counted();
  }
  /// A shopper reached the kind's shelf and found it empty.
  void shelfFoundEmpty(progress::ProductKind kind);
  /// A shopper took the last unit of the kind's shelf.
  void shelfRanOut(progress::ProductKind kind);
  /// A shopper that found only empty shelves left the store with nothing.
  void leftEmptyHanded() {
    ++open_.emptyHanded;
    counted();
  }
  void taskCompleted() {
    ++open_.tasks;
    counted();
  }
  /// The cashier took the till: the next summary ends a new shift.
  void tillTaken() {
    amending_.reset();
    prefs_ = nullptr;
  }
  /// The sales summary showed (after taking its tax): the shift's figures go
  /// into the history as a new row, or are added to the row of the summary
  /// shown before it without the till taken in between.
  void summaryShown(platform::SettingsStore& prefs);

  /// What has been counted and is not in the history yet.
  [[nodiscard]] const progress::ShiftRecord& sinceLastSummary() const { return open_; }
  /// The history row the last summary wrote, if one did in this run.
  [[nodiscard]] std::optional<std::size_t> lastRow() const { return lastRow_; }

 private:
  /// After a summary, until the till is taken: what was just counted goes
  /// into that shift's row at once.
  void counted();
  /// Puts open_ into the history: added to row `amending_`, else as a new row.
  void keep(platform::SettingsStore& prefs);

  progress::ShiftRecord open_;
  platform::SettingsStore* prefs_ = nullptr;  ///< the store of the last summary
  std::optional<std::size_t> amending_;       ///< the row the next summary adds to
  std::optional<std::size_t> lastRow_;
  progress::MoneyListener* before_ = nullptr;  ///< the listener this one stood in for
};

}  // namespace checkout
