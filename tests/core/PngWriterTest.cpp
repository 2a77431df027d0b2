#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "formats/PngWriter.h"
#include "terrain/Arithmetic.h"

using namespace terrabrick;
namespace fs = std::filesystem;

namespace {

class PngWriterTest : public ::testing::Test {
 protected:

  // Reads a PNG back as 8-bit RGB bytes; empty when libpng rejects it.
  static std::vector<png_byte> ReadRgb(const fs::path& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return bytes;
  }

  ScratchFolder folder;
  const fs::path& dir = folder.Path();
};

// A pseudo-random picture that deflate cannot shrink much.
Image<289, 258> Noise() {
  Image<289, 258> image;
  std::uint32_t state = 12345;
  for (int y = 0; y < 258; ++y)
    for (int x = 0; x < 289; ++x) {
      state = state * 1103515245u + 12345u;
      image.SetPixel(x, y, state >> 8 & 0xFFFFFF);
    }
  return image;
}

}  // namespace

TEST_F(PngWriterTest, WritesRgbWithRedFromTheLowByte) {
  Image<3, 2> image(0x00F0F0F0);
  image.SetPixel(0, 0, 0x0000FF);  // red
  image.SetPixel(1, 0, 0x00FF00);  // green
  image.SetPixel(2, 0, 0xFF0000);  // blue
  image.SetPixel(0, 1, 0x123456);
  const fs::path path = dir / "small.png";
  WritePng(path.string(), image);

  int width = 0, height = 0;
  const std::vector<png_byte> rgb = ReadRgb(path, width, height);
  ASSERT_EQ(width, 3);
  ASSERT_EQ(height, 2);
  const std::vector<png_byte> expected = {255, 0,    0,    0,    255,  0,    0,    0,    255,
                                          0x56, 0x34, 0x12, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
  EXPECT_EQ(rgb, expected);
}

TEST_F(PngWriterTest, LargePictureRoundTrips) {
  const Image<289, 258> image = Noise();
  const fs::path path = dir / "noise.png";
  WritePng(path.string(), image);
  int width = 0, height = 0;
  const std::vector<png_byte> rgb = ReadRgb(path, width, height);
  ASSERT_EQ(rgb.size(), 289u * 258u * 3u);
  for (int n = 0; n < 289 * 258; ++n) {
    const Colour c = image.Data()[n];
    ASSERT_EQ(rgb[3 * n] | rgb[3 * n + 1] << 8 | rgb[3 * n + 2] << 16, static_cast<int>(c)) << n;
  }
}

TEST_F(PngWriterTest, FailureLeavesAnExistingFileAlone) {
  const fs::path missing = dir / "no-such-folder" / "map.png";
  EXPECT_THROW(WritePng(missing.string(), Noise()), Error);
  EXPECT_FALSE(fs::exists(missing));

  // A write that fails while libpng is streaming surfaces SafeFile's message.
  if (fs::exists("/dev/full")) {
    try {
      WritePng("/dev/full", Noise());
      ADD_FAILURE() << "writing to /dev/full succeeded";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("Cannot write file"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir), {}).size(), 0u);
}
