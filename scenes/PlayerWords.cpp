/*
 * Supplies the player-facing product names: a fixed table indexed by kind, and a list of
 * replacement pairs worked out from it and the catalogue.
 */
#include "scenes/PlayerWords.h"

#include <algorithm>
#include <array>

namespace scenes {

namespace {

// Indexed by the numeric value of ProductKind, so the order must follow the enum.
constexpr std::array<std::string_view, progress::kKindCount> kDisplayNames{
    "Banana", "Red apple", "Pineapple", "Watermelon",  "Ice cream",
    "Cake",   "Burger",    "Donut",     "Green apple", "Orange"};

}  // namespace

std::string_view displayName(progress::ProductKind kind) {
  return kDisplayNames[static_cast<std::size_t>(kind)];
}

std::vector<std::pair<std::string, std::string>> playerWording() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const progress::KindInfo& k : progress::kCatalogue) {
    const std::string shown(displayName(k.kind));
    // Names already worded as shown are skipped, and a name written twice keeps its first pair.
    for (std::string_view written : {k.kindName, k.productName})
      if (written != shown &&
          std::none_of(out.begin(), out.end(), [&](const auto& p) { return p.first == written; }))
        out.emplace_back(std::string(written), shown);
  }
  return out;
}

}  // namespace scenes
