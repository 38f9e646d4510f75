/*
 * Changes the stored money and the owed-unit counts, and mirrors each change into the attached
 * Ledger if there is one. changeMoney and setMoney also tell the active MoneyListener, while
 * wipeProgress tells the ledger alone. An owed count rises in noteUnitPaid and falls in
 * noteUnitPlaced or refundOwedUnits.
 */
#include "progress/Ledger.h"

#include <algorithm>

#include "platform/SettingsStore.h"
#include "progress/Keys.h"

namespace progress {

Ledger* Ledger::active = nullptr;
MoneyListener* MoneyListener::active = nullptr;

std::string_view causeName(MoneyCause c) {
  // Indexed by the enum's value, so the names must stand in MoneyCause's order.
  static constexpr std::array<std::string_view, kMoneyCauseCount> kNames{
      "reset", "sales", "task bonuses", "rewards", "coin packs", "stock orders", "refunds", "tax"};
  return kNames[static_cast<std::size_t>(c)];
}

std::int64_t Ledger::moneyTotal() const {
  std::int64_t sum = 0;
  for (std::int64_t v : money) sum += v;
  return sum;
}

std::int32_t changeMoney(platform::SettingsStore& prefs, std::int64_t amount, MoneyCause cause) {
  const std::int32_t before = prefs.getInt(keys::kMoney);
  const std::int32_t after = addToKey(prefs, keys::kMoney, amount);
  if (Ledger* l = Ledger::active) {
    // Notes what was applied, not what was asked: adding 100 to 2147483600 stops at 2147483647, so
    // 47 is noted and the ledger still matches the store.
    l->money[static_cast<std::size_t>(cause)] += after - before;
    ++l->changes[static_cast<std::size_t>(cause)];
  }
  if (MoneyListener* m = MoneyListener::active) m->moneyChanged(cause, after - before);
  return after;
}

void setMoney(platform::SettingsStore& prefs, std::int32_t value, MoneyCause cause) {
  // Held in 64 bits so that the difference from the new value cannot overflow.
  const std::int64_t before = prefs.getInt(keys::kMoney);
  prefs.setInt(keys::kMoney, value);
  if (Ledger* l = Ledger::active) {
    l->money[static_cast<std::size_t>(cause)] += value - before;
    ++l->changes[static_cast<std::size_t>(cause)];
  }
  if (MoneyListener* m = MoneyListener::active) m->moneyChanged(cause, value - before);
}

void wipeProgress(platform::SettingsStore& prefs) {
  if (Ledger* l = Ledger::active) {
    // The old figures must be read before deleteAll. With 350 stored, Reset gets -350, and a
    // following setMoney to 200 brings it to -150.
    l->money[static_cast<std::size_t>(MoneyCause::Reset)] -= prefs.getInt(keys::kMoney);
    ++l->changes[static_cast<std::size_t>(MoneyCause::Reset)];
    for (const auto& k : kCatalogue) l->unitsWiped[index(k.kind)] += prefs.getInt(owedKey(k.kind));
  }
  prefs.deleteAll();
}

void noteUnitPaid(platform::SettingsStore& prefs, ProductKind kind) {
  addToKey(prefs, owedKey(kind), 1);
  if (Ledger* l = Ledger::active) ++l->unitsPaid[index(kind)];
}

void noteUnitPlaced(platform::SettingsStore& prefs, ProductKind kind) {
  if (prefs.getInt(owedKey(kind)) <= 0) return;  // a refill beyond what was paid for
  addToKey(prefs, owedKey(kind), -1);
  if (Ledger* l = Ledger::active) ++l->unitsPlaced[index(kind)];
}

void refundOwedUnits(platform::SettingsStore& prefs, ProductKind kind, std::int32_t n) {
  // Asking for 5 with 3 owed refunds 3, so no unit is paid back twice.
  n = std::min(n, prefs.getInt(owedKey(kind)));
  if (n <= 0) return;
  addToKey(prefs, owedKey(kind), -n);
  changeMoney(prefs, static_cast<std::int64_t>(n) * info(kind).unitCost, MoneyCause::Refund);
  if (Ledger* l = Ledger::active) l->unitsRefunded[index(kind)] += n;
}

void refundAllOwed(platform::SettingsStore& prefs) {
  for (const auto& k : kCatalogue) refundOwedUnits(prefs, k.kind, prefs.getInt(owedKey(k.kind)));
}

}  // namespace progress
