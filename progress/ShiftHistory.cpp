/*
 * Turns finished shifts into stored rows and back, and sums them up. ShiftRecord counts in 64
 * bits, while toRow narrows each figure to the 32 bits a row is given, and fromRow reads the same
 * field names again. shiftHistory rebuilds the records from the settings store in its order, and
 * totalsOf adds up such a list. Both directions must change together when a field is added.
 */
#include "progress/ShiftHistory.h"

#include <string>
#include <string_view>

#include "platform/SettingsStore.h"
#include "progress/Keys.h"

namespace progress {

namespace {

// Stored field names. Never rename one: rows already in players' files use them.
constexpr std::string_view kServed = "served";
constexpr std::string_view kEmptyHanded = "emptyhanded";
constexpr std::string_view kRanOut = "ranout";  ///< kind index + 1; 0 for none
constexpr std::string_view kTakings = "takings";
constexpr std::string_view kCostOfGoods = "cogs";
constexpr std::string_view kTax = "tax";
constexpr std::string_view kTasks = "tasks";
constexpr std::string_view kBonuses = "bonuses";
constexpr std::string_view kRewards = "rewards";
constexpr std::string_view kCoinPacks = "coinpacks";
constexpr std::string_view kStock = "stock";
constexpr std::string_view kRefunds = "refunds";
constexpr std::string_view kMoney = "money";

// Joins the two parts with a dot, as in "sold." followed by the kind's name. The catalogue's
// kindName is thus part of the stored format: changing one would cut old rows off from their
// figures.
std::string perKind(std::string_view what, const KindInfo& k) {
  std::string name(what);
  name += '.';
  name += k.kindName;
  return name;
}

// Clamps to the 32-bit range instead of wrapping: 3000000000 is stored as 2147483647.
std::int32_t held(std::int64_t v) {
  return saturatingAdd(0, v);
}

}  // namespace

std::int64_t ShiftRecord::unitsSold() const {
  std::int64_t n = 0;
  for (std::int64_t s : sold) n += s;
  return n;
}

std::optional<ProductKind> ShiftRecord::bestSeller() const {
  std::optional<ProductKind> best;
  // Starting at 0 with a strict comparison leaves the result empty when nothing was sold, and lets
  // a later kind win only by selling more.
  std::int64_t most = 0;
  for (const KindInfo& k : kCatalogue)
    if (sold[index(k.kind)] > most) {
      most = sold[index(k.kind)];
      best = k.kind;
    }
  return best;
}

void ShiftRecord::add(const ShiftRecord& later) {
  served += later.served;
  emptyHanded += later.emptyHanded;
  for (std::size_t i = 0; i < kKindCount; ++i) {
    sold[i] += later.sold[i];
    missed[i] += later.missed[i];
  }
  // This record is the earlier stretch, so its own first empty shelf stands and the later one only
  // fills a gap.
  if (!ranOutFirst) ranOutFirst = later.ranOutFirst;
  takings += later.takings;
  costOfGoods += later.costOfGoods;
  tax += later.tax;
  tasks += later.tasks;
  bonuses += later.bonuses;
  rewards += later.rewards;
  coinPacks += later.coinPacks;
  stockBought += later.stockBought;
  refunds += later.refunds;
  // A balance, not a flow: the later figure replaces the earlier one instead of being added to it.
  moneyAtEnd = later.moneyAtEnd;
}

platform::HistoryRow ShiftRecord::toRow() const {
  platform::HistoryRow row;
  row.fields.reserve(14 + 2 * kKindCount);
  const auto put = [&](std::string_view name, std::int64_t v) {
    row.fields.emplace_back(std::string(name), held(v));
  };
  put(kServed, served);
  put(kEmptyHanded, emptyHanded);
  for (const KindInfo& k : kCatalogue) {
    row.fields.emplace_back(perKind("sold", k), held(sold[index(k.kind)]));
    row.fields.emplace_back(perKind("missed", k), held(missed[index(k.kind)]));
  }
  // Shifted by one so that 0 is free to mean none: index 2 is stored as 3, and fromRow takes the 1
  // off again. The number follows the catalogue's order, so reordering the kinds would change what
  // old rows say.
  put(kRanOut, ranOutFirst ? static_cast<std::int64_t>(index(*ranOutFirst)) + 1 : 0);
  put(kTakings, takings);
  put(kCostOfGoods, costOfGoods);
  put(kTax, tax);
  put(kTasks, tasks);
  put(kBonuses, bonuses);
  put(kRewards, rewards);
  put(kCoinPacks, coinPacks);
  put(kStock, stockBought);
  put(kRefunds, refunds);
  put(kMoney, moneyAtEnd);
  return row;
}

ShiftRecord ShiftRecord::fromRow(const platform::HistoryRow& row) {
  ShiftRecord r;
  r.served = row.get(kServed);
  r.emptyHanded = row.get(kEmptyHanded);
  for (const KindInfo& k : kCatalogue) {
    r.sold[index(k.kind)] = row.get(perKind("sold", k));
    r.missed[index(k.kind)] = row.get(perKind("missed", k));
  }
  // A stored kind out of the catalogue's range reads as none.
  const std::int32_t ranOut = row.get(kRanOut);
  // The check must come before the subtraction and cast, since a 0 would otherwise become a huge
  // index.
  if (ranOut >= 1 && ranOut <= static_cast<std::int32_t>(kKindCount))
    r.ranOutFirst = kCatalogue[static_cast<std::size_t>(ranOut - 1)].kind;
  r.takings = row.get(kTakings);
  r.costOfGoods = row.get(kCostOfGoods);
  r.tax = row.get(kTax);
  r.tasks = row.get(kTasks);
  r.bonuses = row.get(kBonuses);
  r.rewards = row.get(kRewards);
  r.coinPacks = row.get(kCoinPacks);
  r.stockBought = row.get(kStock);
  r.refunds = row.get(kRefunds);
  r.moneyAtEnd = row.get(kMoney);
  return r;
}

std::vector<ShiftRecord> shiftHistory(const platform::SettingsStore& prefs) {
  std::vector<ShiftRecord> out;
  out.reserve(prefs.history().size());
  for (const platform::HistoryRow& row : prefs.history()) out.push_back(ShiftRecord::fromRow(row));
  return out;
}

// Profit is worked out afresh from each record's takings, costs and tax, as rows do not store it.
// The index in best is good only for the list passed in.
HistoryTotals totalsOf(const std::vector<ShiftRecord>& shifts) {
  HistoryTotals t;
  t.shifts = shifts.size();
  for (std::size_t i = 0; i < shifts.size(); ++i) {
    const ShiftRecord& s = shifts[i];
    t.served += s.served;
    t.unitsSold += s.unitsSold();
    t.takings += s.takings;
    t.tax += s.tax;
    t.profit += s.profit();
    // The first shift is taken whatever its takings, even 0, and a later one must beat it
    // outright: takings of 50, 80 and 80 give index 1.
    if (!t.best || s.takings > shifts[*t.best].takings) t.best = i;
  }
  return t;
}

}  // namespace progress
