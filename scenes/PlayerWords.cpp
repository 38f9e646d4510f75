/*
 * Builds the window's word list from the catalogue, so a kind added there needs no change here.
 */
#include "scenes/PlayerWords.h"

#include <algorithm>
#include <array>

namespace scenes {

std::string_view displayName(progress::ProductKind kind) {
  return progress::info(kind).displayName;
}

std::vector<std::pair<std::string, std::string>> playerWording() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const progress::KindInfo& k : progress::kCatalogue) {
    const std::string shown(displayName(k.kind));
    // A name equal to the shown one is left out, and a name already listed keeps its first
    // wording.
    for (std::string_view written : {k.kindName, k.productName})
      if (written != shown &&
          std::none_of(out.begin(), out.end(), [&](const auto& p) { return p.first == written; }))
        out.emplace_back(std::string(written), shown);
  }
  return out;
}

}  // namespace scenes
