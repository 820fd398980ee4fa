// Text layout over arbitrary bytes: colour tags cut anywhere, carets, newlines,
// blanks and bytes above 127, at any width, spacing, justification and range.
// Checks that measuring agrees with drawing and that nothing reaches outside
// the image.
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/SysFont.h"

namespace {

// Widths that vary with the byte, zero included, so that lines of any make-up occur.
class VaryingFont : public Kiln::Font {
 public:
  VaryingFont() {
    mAscent = 8;
    mHeight = 11;
    mLineSpacingOffset = 1;
  }
  int StringWidth(const std::string& text) override {
    int width = 0;
    for (char c : text) width += static_cast<unsigned char>(c) % 7;
    return width;
  }
  void DrawString(Kiln::Graphics* g, int x, int y, const std::string& text, const Kiln::Color& color,
                  const Kiln::Rect& clip) override {
    (void)clip;
    g->PushState();
    g->SetColor(color);
    g->FillRect(x, y - mAscent, StringWidth(text), mHeight);
    g->PopState();
  }
  Kiln::Font* Duplicate() override { return new VaryingFont(*this); }
};

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

Kiln::SysFont* gSysFont = nullptr;

}  // namespace

// The font configuration library keeps a few blocks of its own without a
// pointer to them until exit; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// The system font is opened once, before any input: the font configuration's
// own one-time allocations are not leaks of the code under test.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  (void)argc, (void)argv;
  gSysFont = new Kiln::SysFont("Arial", 9);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const int width = data[0] - 16;               // negative widths too
  const int justification = (data[1] % 4) - 1;  // -1, 0, 1, 2
  const int lineSpacing = (data[2] % 3 == 0) ? -1 : data[2] % 40 - 5;
  const int offset = data[3] % 64 - 4;
  const int length = data[4] % 80 - 8;
  const bool tags = (data[5] & 1) == 0;
  const std::string text(reinterpret_cast<const char*>(data + 6), size - 6);

  static VaryingFont font;
  Kiln::MemoryImage image;
  image.Create(64, 48);
  Kiln::Graphics g(&image);
  g.SetFont(&font);
  g.mWriteColoredString = tags;
  g.Translate(data[5] % 16 - 8, data[4] % 16 - 8);
  const Kiln::Color start(data[0], data[1], data[2], data[3] | 1);
  g.SetColor(start);

  const int measured = g.WriteString(text, 3, 20, width, justification, false, offset, length);
  Check(g.GetColor() == start);
  Check(measured >= 0);
  const int drawn = g.WriteString(text, 3, 20, width, justification, true, offset, length);
  Check(drawn == measured);
  g.WriteWrappedLine(text, 0, 30, width, justification, offset, length, -1);

  g.SetColor(start);
  const int height = g.WriteWordWrapped(Kiln::Rect(2, 1, width, 40), text, lineSpacing, justification);
  Check(g.GetColor() == start);
  if (tags) Check(height == g.GetWordWrappedHeight(width, text, lineSpacing));
  Check(image.GetBits()[64 * 48] == Kiln::MemoryImage::kGuardWord);

  // The system font over the same bytes, in the process's code page.
  const std::string shortText = text.substr(0, 64);
  g.SetFont(gSysFont);
  Check(gSysFont->StringWidth(shortText) >= 0);
  g.WriteWordWrapped(Kiln::Rect(0, 0, width, 40), shortText, -1, justification);
  Check(image.GetBits()[64 * 48] == Kiln::MemoryImage::kGuardWord);
  return 0;
}
