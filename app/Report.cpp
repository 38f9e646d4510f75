/*
 * Prints a list of shift records in two forms, CSV with a column for each product and a
 * fixed-width table with a summary below it. Both walk the list in order and number a row as
 * firstShift plus its index, so a caller can print a later part of the history under its true
 * numbers. Nothing is kept between calls.
 */
#include "app/Report.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "scenes/PlayerWords.h"
#include "scenes/ReportWords.h"

namespace app {

namespace {

/// A kind's player name as a column name: lower case, '_' for spaces.
std::string column(std::string_view what, progress::ProductKind k) {
  // Only A to Z are lowered, whatever the locale; "sold" with a kind shown as "Oat Bar" gives
  // "sold_oat_bar".
  std::string s(what);
  s += '_';
  for (char c : scenes::displayName(k))
    s += c == ' ' ? '_' : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

// No kind gives an empty string, so a CSV row keeps its number of columns.
std::string kindOrNone(const std::optional<progress::ProductKind>& k) {
  return k ? std::string(scenes::displayName(*k)) : std::string();
}

}  // namespace

void printHistoryCsv(std::ostream& out, const std::vector<progress::ShiftRecord>& shifts,
                     std::size_t firstShift) {
  // These 17 names must stay in step with the 17 values written for each row below.
  out << "shift,served,empty_handed,units_sold,takings,cost_of_goods,tax,profit,tasks,bonuses,"
         "rewards,coin_packs,stock_bought,refunds,money,ran_out_first,best_seller";
  for (const auto& k : progress::kCatalogue) out << "," << column("sold", k.kind);
  for (const auto& k : progress::kCatalogue) out << "," << column("missed", k.kind);
  out << "\n";
  for (std::size_t i = 0; i < shifts.size(); ++i) {
    const progress::ShiftRecord& s = shifts[i];
    out << firstShift + i << "," << s.served << "," << s.emptyHanded << "," << s.unitsSold() << ","
        << s.takings << "," << s.costOfGoods << "," << s.tax << "," << s.profit() << "," << s.tasks
        << "," << s.bonuses << "," << s.rewards << "," << s.coinPacks << "," << s.stockBought << ","
        << s.refunds << "," << s.moneyAtEnd << "," << kindOrNone(s.ranOutFirst) << ","
        << kindOrNone(s.bestSeller());
    // The headings follow the order of kCatalogue and the values that of the arrays, so the two
    // orders must agree.
    for (std::int64_t n : s.sold) out << "," << n;
    for (std::int64_t n : s.missed) out << "," << n;
    out << "\n";
  }
}

void printHistoryTable(std::ostream& out, const std::vector<progress::ShiftRecord>& shifts,
                       std::size_t firstShift) {
  char line[200];
  // The widths here repeat those of the row format below; change both together.
  std::snprintf(line, sizeof line, "%6s %7s %6s %5s %8s %8s %6s %8s  %-12s %s\n", "shift", "served",
                "turned", "sold", "takings", "cost", "tax", "profit", "ran out", "best seller");
  out << line;
  for (std::size_t i = 0; i < shifts.size(); ++i) {
    const progress::ShiftRecord& s = shifts[i];
    // The casts make each count match %lld, as std::int64_t may be a plain long. The temporary
    // strings last until the call returns.
    std::snprintf(line, sizeof line, "%6zu %7lld %6lld %5lld %8lld %8lld %6lld %8lld  %-12s %s\n",
                  firstShift + i, static_cast<long long>(s.served),
                  static_cast<long long>(s.emptyHanded), static_cast<long long>(s.unitsSold()),
                  static_cast<long long>(s.takings), static_cast<long long>(s.costOfGoods),
                  static_cast<long long>(s.tax), static_cast<long long>(s.profit()),
                  kindOrNone(s.ranOutFirst).c_str(), kindOrNone(s.bestSeller()).c_str());
    out << line;
  }
  const progress::HistoryTotals t = progress::totalsOf(shifts);
  out << "  totals: " << t.shifts << " shift(s), " << t.served << " shoppers served, "
      << t.unitsSold << " units sold, takings " << t.takings << ", tax " << t.tax << ", profit "
      << t.profit << "\n";
  // best is an index into shifts, so with firstShift 5 and best 2 the line names shift 7 and reads
  // shifts[2].
  if (t.best)
    out << "  best shift: " << firstShift + *t.best << " (takings " << shifts[*t.best].takings
        << ", profit " << shifts[*t.best].profit() << ")\n";
  // back() needs at least one record, so an empty history ends after the totals.
  if (!shifts.empty())
    for (const std::string& hint : scenes::reportHints(shifts.back()))
      out << "  last shift: " << hint << "\n";
}

}  // namespace app
