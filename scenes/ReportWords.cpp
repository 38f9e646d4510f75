/*
 * Turns one shift's counts per kind into one or two sentences: first what ran short, if anything
 * did, then what sold best or that nothing sold.
 */
#include "scenes/ReportWords.h"

#include "scenes/PlayerWords.h"

namespace scenes {

std::optional<progress::ProductKind> mostMissed(const progress::ShiftRecord& shift) {
  std::optional<progress::ProductKind> kind;
  std::int64_t most = 0;
  // The comparison is strict and starts from zero, so a kind nobody missed never wins and a tie
  // keeps the earlier catalogue entry: counts 0, 3, 3 give the second kind.
  for (const progress::KindInfo& k : progress::kCatalogue)
    if (shift.missed[progress::index(k.kind)] > most) {
      most = shift.missed[progress::index(k.kind)];
      kind = k.kind;
    }
  return kind;
}

std::vector<std::string> reportHints(const progress::ShiftRecord& shift) {
  std::vector<std::string> out;
  const auto name = [](progress::ProductKind k) { return std::string(displayName(k)); };
  // A recorded run-out takes precedence, even when another kind was missed more often.
  if (shift.ranOutFirst) {
    out.push_back(name(*shift.ranOutFirst) + " ran out first: order more next time.");
  } else if (const auto missed = mostMissed(shift)) {
    const std::int64_t n = shift.missed[progress::index(*missed)];
    out.push_back(name(*missed) + " was missed " + std::to_string(n) +
                  (n == 1 ? " time" : " times") + " on an empty shelf: order some.");
  }
  if (const auto best = shift.bestSeller()) {
    const std::int64_t n = shift.sold[progress::index(*best)];
    out.push_back(name(*best) + " sold best (" + std::to_string(n) +
                  " sold): keep its shelf full.");
  } else {
    out.push_back("Nothing sold: order stock for the shelves.");
  }
  return out;
}

}  // namespace scenes
