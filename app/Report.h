// The store's history as text: one row per shift, for a reader or (as CSV)
// for a spreadsheet or a plotting tool. `minimart report` prints it from the
// progress file; a headless run ends with it for the shifts it played.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <vector>

#include "progress/ShiftHistory.h"

namespace app {

/// Comma-separated, a header line and then one line per shift; `firstShift`
/// is the number of the first one (shifts are numbered from 1).
void printHistoryCsv(std::ostream& out, const std::vector<progress::ShiftRecord>& shifts,
                     std::size_t firstShift = 1);
/// A table for reading, then the totals, the best shift and the last shift's hints.
void printHistoryTable(std::ostream& out, const std::vector<progress::ShiftRecord>& shifts,
                       std::size_t firstShift = 1);

}  // namespace app
