/*
 * Swaps listed words in drawn text, applying the pairs in order so a later pair also sees words an
 * earlier one put in.
 */
#include "frontend/Wording.h"

#include <cctype>

namespace frontend {

namespace {

bool wordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

const std::string& reworded(const std::string& text, const Wording& wording, std::string& scratch) {
  const std::string* current = &text;
  for (const auto& [from, to] : wording) {
    if (from.empty() || current->find(from) == std::string::npos) continue;
    std::string out;
    std::size_t at = 0;
    for (;;) {
      const std::size_t hit = current->find(from, at);
      if (hit == std::string::npos) break;
      const std::size_t end = hit + from.size();
      // A hit counts as whole only between non-alphanumerics or the text's ends: "Lemon" inside
      // "WaterLemon" is copied unchanged.
      const bool whole = (hit == 0 || !wordChar((*current)[hit - 1])) &&
                         (end == current->size() || !wordChar((*current)[end]));
      out.append(*current, at, hit - at);
      out += whole ? to : from;
      at = end;
    }
    out.append(*current, at, std::string::npos);
    // Assigned only once out is complete, because current may already point to scratch.
    scratch = std::move(out);
    current = &scratch;
  }
  return *current;
}

}  // namespace frontend
