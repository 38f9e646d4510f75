// The store's history: one record per finished shift, kept beside the keys
// in the progress file (SettingsStore::history), so that backups and
// restores carry it and a file from before it existed reads as no shifts.
//
// A record holds what happened between two sales summaries: shoppers served
// and turned away, units sold, and every change of the money by its cause.
// The names of its stored fields are fixed: a stored row must read the same
// in every later version.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "progress/Catalogue.h"

namespace platform {
class SettingsStore;
struct HistoryRow;
}  // namespace platform

namespace progress {

struct ShiftRecord {
  std::int64_t served = 0;       ///< shoppers checked out
  std::int64_t emptyHanded = 0;  ///< shoppers who found empty shelves and left with nothing
  std::array<std::int64_t, kKindCount> sold{};    ///< units sold
  std::array<std::int64_t, kKindCount> missed{};  ///< shoppers who found the shelf empty
  /// The kind whose shelf a shopper emptied first in the shift, if any did.
  std::optional<ProductKind> ranOutFirst;
  std::int64_t takings = 0;      ///< bills paid: the money the sales brought in
  std::int64_t costOfGoods = 0;  ///< the units sold at their unit cost
  std::int64_t tax = 0;          ///< taken by the sales summary (a positive amount)
  std::int64_t tasks = 0;        ///< tasks completed
  std::int64_t bonuses = 0;      ///< task bonuses paid
  std::int64_t rewards = 0;      ///< paid for rewarded adverts
  std::int64_t coinPacks = 0;    ///< coins from the store panel's money buttons
  std::int64_t stockBought = 0;  ///< paid for stock units (a positive amount)
  std::int64_t refunds = 0;      ///< stock money given back
  std::int64_t moneyAtEnd = 0;   ///< the money once the summary had taken its tax

  /// Takings less the cost of the goods sold and the tax.
  [[nodiscard]] std::int64_t profit() const { return takings - costOfGoods - tax; }
  /// Every change of the money in the shift, by all causes together.
  [[nodiscard]] std::int64_t moneyChange() const {
    return takings - tax + bonuses + rewards + coinPacks - stockBought + refunds;
  }
  [[nodiscard]] std::int64_t unitsSold() const;
  /// The kind sold most (the first in catalogue order among equals); none
  /// when nothing was sold.
  [[nodiscard]] std::optional<ProductKind> bestSeller() const;
  /// Adds the counts of `later` (a stretch of the same shift after this one).
  void add(const ShiftRecord& later);

  [[nodiscard]] platform::HistoryRow toRow() const;
  [[nodiscard]] static ShiftRecord fromRow(const platform::HistoryRow& row);
};

/// Every shift in the history, oldest first.
[[nodiscard]] std::vector<ShiftRecord> shiftHistory(const platform::SettingsStore& prefs);

/// What the history adds up to.
struct HistoryTotals {
  std::size_t shifts = 0;
  std::int64_t served = 0, unitsSold = 0, takings = 0, tax = 0, profit = 0;
  /// The shift with the largest takings (the earliest among equals), as an
  /// index into the history; none for an empty history.
  std::optional<std::size_t> best;
};
[[nodiscard]] HistoryTotals totalsOf(const std::vector<ShiftRecord>& shifts);

}  // namespace progress
