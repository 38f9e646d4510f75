/*
 * Gathers shift figures in `open_` and folds them into history rows. Money changes arrive through
 * the listener slot, the other events by direct calls. Before the first summary they only pile up;
 * from a summary until the till is taken, `counted()` writes each one through `keep()` at once.
 */
#include "checkout/ShiftReport.h"

#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "progress/Keys.h"

namespace checkout {

using progress::MoneyCause;

ShiftReport& ShiftReport::of(platform::Engine& engine) {
  return engine.runState<ShiftReport>();
}

ShiftReport::ShiftReport() : before_(progress::MoneyListener::active) {
  progress::MoneyListener::active = this;
}

ShiftReport::~ShiftReport() {
  // Restores the earlier listener only while this one is still installed, so a listener set later
  // is not knocked out.
  if (progress::MoneyListener::active == this) progress::MoneyListener::active = before_;
}

void ShiftReport::moneyChanged(MoneyCause cause, std::int64_t applied) {
  switch (cause) {
    case MoneyCause::Sale:
      open_.takings += applied;
      break;
    case MoneyCause::Tax:
      // `applied` is signed: a deduction of -30 raises the tax figure by 30.
      open_.tax -= applied;
      break;
    case MoneyCause::TaskBonus:
      open_.bonuses += applied;
      break;
    case MoneyCause::Reward:
      open_.rewards += applied;
      break;
    case MoneyCause::Purchase:
      open_.coinPacks += applied;
      break;
    case MoneyCause::Order:
      open_.stockBought -= applied;
      break;
    case MoneyCause::Refund:
      open_.refunds += applied;
      break;
    case MoneyCause::Reset:
      return;  // a fresh start, not something a shift did
  }
  counted();
}

void ShiftReport::unitSold(progress::ProductKind kind) {
  ++open_.sold[progress::index(kind)];
  open_.costOfGoods += progress::info(kind).unitCost;
  counted();
}

void ShiftReport::shelfFoundEmpty(progress::ProductKind kind) {
  ++open_.missed[progress::index(kind)];
  counted();
}

void ShiftReport::shelfRanOut(progress::ProductKind kind) {
  if (!open_.ranOutFirst) open_.ranOutFirst = kind;
  counted();
}

void ShiftReport::counted() {
  if (amending_ && prefs_) keep(*prefs_);
}

void ShiftReport::keep(platform::SettingsStore& prefs) {
  open_.moneyAtEnd = prefs.getInt(progress::keys::kMoney);
  std::size_t row = prefs.history().size();
  // Copied after `moneyAtEnd` is set, so a new row carries it too.
  progress::ShiftRecord record = open_;
  // The row is checked against the history as it stands: after a wipe (a
  // first-run reset) there is nothing to add to.
  if (amending_ && *amending_ + 1 == prefs.history().size()) {
    // Only the last row is amended: row 4 needs a history of exactly 5 rows.
    row = *amending_;
    record = progress::ShiftRecord::fromRow(prefs.history()[row]);
    record.add(open_);
  }
  prefs.putHistoryRow(row, record.toRow());
  amending_ = row;
  lastRow_ = row;
  // Emptied so the next amendment adds only what is new, not the same figures twice.
  open_ = {};
}

void ShiftReport::summaryShown(platform::SettingsStore& prefs) {
  prefs_ = &prefs;
  keep(prefs);
}

}  // namespace checkout
