// Writes RGBA images as PNG files (libpng).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

/// Writes `rgba` (rows top first, 4 bytes a pixel). False with `error` on failure.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* error);

}  // namespace frontend
