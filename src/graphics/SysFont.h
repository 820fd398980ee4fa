#pragma once
// A font of the system's text renderer: a face found by name (with
// metric-compatible stand-ins for faces the system lacks), measured with a
// per-byte advance table and drawn as coverage in the text colour.
#include <array>
#include <atomic>
#include <string>

#include "graphics/Font.h"
#include "platform/TextRasteriser.h"

namespace Kiln {

class SysFont : public Font {
 public:
  // At 96 dots per inch: 10 points are 13 pixels of character height.
  SysFont(const std::string& face, int pointSize, bool bold = false, bool italic = false, bool underline = false);
  // The same on a given rasteriser (which must outlive the font).
  SysFont(platform::TextRasteriser& rasteriser, const std::string& face, int pointSize, bool bold = false,
          bool italic = false, bool underline = false);
  // A copy draws without shadow and without simulated bold.
  SysFont(const SysFont& other);
  SysFont& operator=(const SysFont&) = delete;
  ~SysFont() override;

  int StringWidth(const std::string& text) override;
  // Draws through the context's image drawing: its translation, clip, draw mode
  // and colourising apply. The colour's alpha is not used, as on the screen.
  void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip) override;
  Font* Duplicate() override;

  // The rasteriser fonts use when none is given: the current platform bundle's
  // when there is one (the font must then go before the bundle), else one of the
  // process's own.
  static platform::TextRasteriser& DefaultRasteriser();

  platform::TextRasteriser* mRasteriser = nullptr;
  platform::FontHandle mFontHandle = platform::kNoFont;
  bool mDrawShadow = false;    // a black copy one pixel right and down
  bool mSimulateBold = false;  // drawn twice, one pixel apart

 private:
  void Init(const std::string& face, int pointSize, bool bold, bool italic, bool underline);
  int Advance(unsigned char byte);

  // Whole-pixel advance of each byte, -1 until first asked for. Measuring never
  // reaches the rasteriser (and its lock) twice for one byte.
  std::array<std::atomic<int>, 256> mAdvances;
};

}  // namespace Kiln
