#pragma once
// Image font tests: a fake platform, a temporary folder that the tests write
// descriptors, widths files and glyph pictures into, and a font host over a real
// shared-image cache that keeps the fatal errors it is shown.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/ImageLib.h"
#include "graphics/FontData.h"
#include "graphics/ImageFont.h"
#include "graphics/MemoryImage.h"
#include "graphics/SharedImage.h"
#include "support/FakePlatformFixture.h"
#include "support/Pixels.h"
#include "support/TempDir.h"

namespace fonttest {

class TestFontHost : public Kiln::FontHost {
 public:
  Kiln::SharedImageRef GetSharedImage(const std::string& fileName, const std::string& variant, bool* isNew,
                                      uint32_t alphaColor) override {
    return mCache.GetSharedImage(fileName, variant, isNew, alphaColor);
  }
  void FatalError(const std::string& text) override { mErrors.push_back(text); }

  Kiln::SharedImageCache mCache;
  std::vector<std::string> mErrors;
};

// Glyph pictures: a row of cells, each filled with one colour.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

class ImageFontTest : public testsupport::FakePlatformFixture {
 protected:
  std::string Path(const std::string& name) const { return mDir.File(name); }

  void WriteText(const std::string& name, const std::string& text) const { mDir.Write(name, text); }

  // A PNG of width x height pixels given row by row.
  void WritePicture(const std::string& name, int width, int height, const std::vector<uint32_t>& pixels) const {
    ImageLib::Image picture;
    picture.mWidth = width;
    picture.mHeight = height;
    picture.mBits.reset(new uint32_t[pixels.size()]);
    std::copy(pixels.begin(), pixels.end(), picture.mBits.get());
    ASSERT_TRUE(ImageLib::WritePNGImage(Path(name), &picture));
  }

  // Cells of cellWidth x height side by side, one colour each.
  void WriteStrip(const std::string& name, int cellWidth, int height, const std::vector<uint32_t>& colors) const {
    const int width = cellWidth * int(colors.size());
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels[size_t(y) * width + x] = colors[size_t(x / cellWidth)];
    WritePicture(name, width, height, pixels);
  }

  // Writes the descriptor and loads a font from it.
  std::unique_ptr<Kiln::ImageFont> LoadFont(const std::string& descriptor, const std::string& name = "font.txt") {
    WriteText(name, descriptor);
    return std::make_unique<Kiln::ImageFont>(&mHost, Path(name));
  }

  // The text FontData reports for a failing command.
  std::string ErrorText(const std::string& file, const std::string& message, int line,
                        const std::string& command) const {
    return "Font Descriptor Error in " + Path(file) + "\r\n" + message + " on Line " + std::to_string(line) +
           ":\r\n\r\n" + command;
  }

  testsupport::TempDir mDir;
  TestFontHost mHost;
};

}  // namespace fonttest
