/*
 * Searches the catalogue in table order for an exact, case-sensitive tag or product name; no match
 * gives an empty optional.
 */
#include "progress/Catalogue.h"

namespace progress {

std::optional<ProductKind> kindByTag(std::string_view tag) {
  for (const auto& k : kCatalogue)
    if (k.tag == tag) return k.kind;
  return std::nullopt;
}

std::optional<ProductKind> kindByProductName(std::string_view name) {
  for (const auto& k : kCatalogue)
    if (k.productName == name) return k.kind;
  return std::nullopt;
}

}  // namespace progress
