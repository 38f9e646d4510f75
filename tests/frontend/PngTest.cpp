// The PNG writer: what it writes reads back, a failed write says so.
#include <gtest/gtest.h>

#include <png.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/Png.h"
#include "tests/frontend/RenderedFixture.h"

namespace {

using testing_support::artifactPath;

TEST(Png, WritesWhatIsReadBackAndReportsAFailedWrite) {
  const int w = 3, h = 2;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
  // The 24 bytes run from 0 to 253 without wrapping, so no two are equal and a swapped channel,
  // pixel or row would show. Alpha varies as well.
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 11);
  const std::string path = artifactPath("png_roundtrip.png");
  std::string error;
  ASSERT_TRUE(frontend::writePng(path, w, h, rgba, &error)) << error;
  png_image image;
  // libpng wants the struct zeroed and its version set before the read begins.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  // The format is set after the header is read and before PNG_IMAGE_SIZE, which works out the
  // buffer size from it; finish_read then converts to this layout.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> back(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  EXPECT_EQ(back, rgba);

  EXPECT_FALSE(frontend::writePng("/nonexistent-folder/x.png", w, h, rgba, &error));
  EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
  // Three rows of three pixels need 36 bytes, but rgba holds 24.
  EXPECT_FALSE(frontend::writePng(path, w, h + 1, rgba, &error));  // pixels and size disagree
}

}  // namespace
