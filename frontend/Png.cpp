/*
 * Checks the buffer size, then has libpng's simplified API encode straight into the opened file;
 * each failure becomes a message and a false return.
 */
#include "frontend/Png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace frontend {

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Runs before fopen truncates an existing file; a 2 x 3 image needs exactly 24 bytes.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return fail("image size does not match its pixels");
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return fail("cannot write " + path + ": " + std::strerror(errno));
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // Row stride 0 means tightly packed rows, top first.
  const int ok = png_image_write_to_stdio(&image, file, 0, rgba.data(), 0, nullptr);
  const std::string why = ok ? std::string() : std::string(image.message);
  png_image_free(&image);
  // Closed on success and failure alike; buffered bytes may fail to reach disk only here.
  const bool closed = std::fclose(file) == 0;
  if (!ok) return fail("cannot write " + path + ": " + why);
  if (!closed) return fail("cannot write " + path + ": " + std::strerror(errno));
  return true;
}

}  // namespace frontend
