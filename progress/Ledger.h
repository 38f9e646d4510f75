// Where the money goes. Every change of "paisa" goes through changeMoney with
// its cause, and every stock unit the player pays for is owed to the player
// (a stored count per kind) until a shelf fill places it or it is refunded.
//
// A Ledger, when one is attached (the bot runs and the tests attach one; the
// player's game does not), adds up the changes by cause so that a checker can
// reconcile them with the stored money to the coin.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "progress/Catalogue.h"

namespace platform {
class SettingsStore;
}

namespace progress {

enum class MoneyCause : std::uint8_t {
  Reset,      ///< the first-run starting money
  Sale,       ///< a bill paid at the counter
  TaskBonus,  ///< paid after a task is done
  Reward,     ///< a rewarded advert watched
  Purchase,   ///< an in-app coin pack
  Order,      ///< a stock unit paid for
  Refund,     ///< stock paid for and not delivered, given back
  Tax,        ///< taken by the sales summary
};
inline constexpr std::size_t kMoneyCauseCount = 8;

[[nodiscard]] std::string_view causeName(MoneyCause c);

/// Units of each kind paid for and not yet placed on a shelf nor refunded;
/// stored, so that an order cut short by leaving the store is settled later.
/// The key is the kind's catalogue row's.
[[nodiscard]] inline std::string_view owedKey(ProductKind k) {
  return info(k).owedKey;
}

/// Hears every change of the money as it is applied, with its cause (the
/// shift report keeps a shift's figures this way, in the player's game too).
class MoneyListener {
 public:
  /// The one that hears the changes; null when none does.
  static MoneyListener* active;
  virtual void moneyChanged(MoneyCause cause, std::int64_t applied) = 0;

 protected:
  ~MoneyListener() = default;
};

class Ledger {
 public:
  /// The ledger the game writes to; null in the player's game.
  static Ledger* active;

  std::array<std::int64_t, kMoneyCauseCount> money{};    ///< by cause, as applied
  std::array<std::int64_t, kMoneyCauseCount> changes{};  ///< changes made, by cause (0 included)
  std::array<std::int64_t, kKindCount> unitsPaid{};
  std::array<std::int64_t, kKindCount> unitsPlaced{};  ///< placed by fills against what was owed
  std::array<std::int64_t, kKindCount> unitsRefunded{};
  std::array<std::int64_t, kKindCount> unitsWiped{};  ///< owed, and deleted by a first-run reset

  [[nodiscard]] std::int64_t moneyOf(MoneyCause c) const {
    return money[static_cast<std::size_t>(c)];
  }
  [[nodiscard]] std::int64_t moneyTotal() const;
};

/// Changes the money by `amount` (held at the 32-bit ends) and notes the
/// change that was applied under `cause`. Returns the new money.
std::int32_t changeMoney(platform::SettingsStore& prefs, std::int64_t amount, MoneyCause cause);
/// Sets the money outright (the first-run reset), noting the difference.
void setMoney(platform::SettingsStore& prefs, std::int32_t value, MoneyCause cause);
/// Deletes every key (the first-run reset), noting what went: the money, as
/// a reset to 0, and the stock still owed.
void wipeProgress(platform::SettingsStore& prefs);

/// Stock bookkeeping: a unit of `kind` paid for; one placed by a fill (taken
/// off what is owed, if anything is); `n` owed units refunded at their cost.
void noteUnitPaid(platform::SettingsStore& prefs, ProductKind kind);
void noteUnitPlaced(platform::SettingsStore& prefs, ProductKind kind);
void refundOwedUnits(platform::SettingsStore& prefs, ProductKind kind, std::int32_t n);
/// Refunds every owed unit of every kind.
void refundAllOwed(platform::SettingsStore& prefs);

}  // namespace progress
