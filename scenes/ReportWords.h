// The shift report's hints, in the player's words: the kind that ran out
// first and the one that sold best, so that the next order is an informed
// one. The report panel, the history screen and `minimart report` say the same.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "progress/ShiftHistory.h"

namespace scenes {

/// One or two sentences for the shift: what ran out (or was most often
/// looked for on an empty shelf) and what sold best; or, for a shift without
/// a sale, what to do about it.
std::vector<std::string> reportHints(const progress::ShiftRecord& shift);

/// The kind a shopper could not find most often; none when none was missed.
std::optional<progress::ProductKind> mostMissed(const progress::ShiftRecord& shift);

}  // namespace scenes
