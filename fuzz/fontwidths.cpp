// The older font form: an image and a text file of widths. Whatever the widths
// file says, every glyph rectangle must lie inside the image, and the font must
// measure and draw.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "FuzzPlatform.h"
#include "RunScratch.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"
#include "graphics/MemoryImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The font reads its widths file the way the program does: through the platform.
  fuzzsupport::FuzzPlatform();
  static const std::string path = (fuzzsupport::RunScratch("widths") / "widths.txt").string();
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  static Kiln::MemoryImage glyphs;
  if (glyphs.mWidth == 0) glyphs.Create(40, 8);
  Kiln::ImageFont font(&glyphs, path);
  Kiln::FontData* fontData = font.mFontData;
  if (fontData != nullptr) {
    for (const Kiln::FontLayer& layer : fontData->mFontLayerList) {
      for (const Kiln::CharData& c : layer.mCharData) {
        const Kiln::Rect& r = c.mImageRect;
        if (r.mX < 0 || r.mWidth < 0 || r.mX + r.mWidth > glyphs.mWidth || r.mHeight > glyphs.mHeight) __builtin_trap();
      }
    }
  }
  Kiln::MemoryImage target;
  target.Create(64, 16);
  Kiln::Graphics g(&target);
  g.SetFont(&font);
  std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 32));
  font.StringWidth(text);
  g.DrawString(text, 0, 12);
  return 0;
}
