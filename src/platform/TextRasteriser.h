#pragma once
// System fonts: a face found by name, measured and rendered into 8-bit coverage.
// Strings are bytes in the process code page (platform/CodePage.h).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Coverage.h"

namespace platform {

// An open font. 0 is never a font: Open gives it when nothing could be opened,
// and every operation treats it (and a closed handle) as an empty font.
using FontHandle = int32_t;
constexpr FontHandle kNoFont = 0;

struct FontMetrics {
  int ascent = 0;  // top of a line to the baseline
  int height = 0;  // ascent + descent: the line's cell height, internal leading included
};

// Largest em size Open accepts; beyond it a font is a bad value, not a font.
constexpr int kMaxEmPixels = 2048;

// Point size to em height in pixels at the fixed 96 dots per inch, rounded half
// away from zero as the system's multiply-divide does (10 pt -> 13, 14 pt -> 19).
constexpr int EmPixelsForPoints(int points) {
  const int64_t scaled = int64_t{points} * 96;
  return static_cast<int>((scaled + (scaled < 0 ? -36 : 36)) / 72);
}

class TextRasteriser {
 public:
  virtual ~TextRasteriser() = default;

  // Faces the system names that Linux lacks are mapped to metric-compatible ones;
  // an unknown face gives the default sans. Bold and italic use the family's own
  // faces when it has them and are synthesised when not. emPixels is the em
  // height (the character height, not the cell height), 1 to kMaxEmPixels.
  virtual FontHandle Open(const std::string& face, int emPixels, bool bold, bool italic, bool underline) = 0;
  // A second, independent handle to the same font, closed on its own.
  virtual FontHandle Copy(FontHandle font) = 0;
  virtual void Close(FontHandle font) = 0;

  virtual FontMetrics Metrics(FontHandle font) = 0;
  // Sum of the glyphs' whole-pixel advances: no kerning, every byte one glyph.
  virtual int Width(FontHandle font, const std::string& codePageBytes) = 0;
  // Width(text) x Metrics().height, baseline between rows ascent - 1 and ascent.
  virtual Coverage Render(FontHandle font, const std::string& codePageBytes) = 0;

  // The font file a handle draws with ("" for none): for diagnostics.
  virtual std::string FaceFile(FontHandle font) = 0;
};

// FreeType and fontconfig (platform/posix).
std::unique_ptr<TextRasteriser> CreateTextRasteriser();

}  // namespace platform
