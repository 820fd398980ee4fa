#pragma once
// Small writers of image files for the reader tests: PNG and JPEG through the
// libraries themselves, GIF and TGA by hand, JPEG 2000 with the openjp2 encoder.
#include <cstdint>
#include <string>
#include <vector>

namespace restest {

struct PngFixture {
  int width = 0, height = 0;
  int colorType = 0;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<std::vector<uint8_t>> rows;  // packed as the file stores them
  std::vector<uint8_t> palette;            // r, g, b triples
  std::vector<uint8_t> transparency;       // tRNS entries for a palette
};
inline PngFixture Png(int width, int height, int colorType, int bitDepth, bool interlaced,
                      std::vector<std::vector<uint8_t>> rows, std::vector<uint8_t> palette = {},
                      std::vector<uint8_t> transparency = {}) {
  PngFixture fixture;
  fixture.width = width;
  fixture.height = height;
  fixture.colorType = colorType;
  fixture.bitDepth = bitDepth;
  fixture.interlaced = interlaced;
  fixture.rows = std::move(rows);
  fixture.palette = std::move(palette);
  fixture.transparency = std::move(transparency);
  return fixture;
}
bool WritePngFile(const std::string& path, const PngFixture& fixture);

// A greyscale JPEG of one flat value.
bool WriteGreyJpegFile(const std::string& path, int width, int height, uint8_t value);

struct GifFixture {
  int width = 0, height = 0;
  std::vector<uint32_t> palette;  // 0xRRGGBB; empty: no colour table at all
  std::vector<uint8_t> indices;   // rows from the top
  bool interlaced = false;
  int transparent = -1;
  bool clearWhenFull = true;  // false: the encoder goes on with a full table
  int minCodeSize = 8;
};
std::string MakeGif(const GifFixture& fixture);

// An uncompressed 32-bit TGA with the top-left origin unless told otherwise.
std::string MakeTga(int width, int height, const std::vector<uint32_t>& pixels, int depth = 32, int descriptor = 0x28,
                    int imageType = 2, const std::string& id = "");

// Lossless JPEG 2000 of 8-bit components (1 = grey, 3 = RGB) from 0xRRGGBB pixels.
bool WriteJpeg2000File(const std::string& path, bool jp2, int width, int height, int components,
                       const std::vector<uint32_t>& pixels);

}  // namespace restest
