#pragma once
// The abstract font through which every text is measured and drawn. Strings
// are bytes in the application's code page; the y given to DrawString is the
// baseline.
#include <string>

#include "graphics/Color.h"
#include "graphics/Rect.h"

namespace Kiln {

class Graphics;

class Font {
 public:
  Font() = default;
  Font(const Font& other) = default;
  Font& operator=(const Font&) = delete;
  virtual ~Font() = default;

  virtual int GetAscent() { return mAscent; }
  virtual int GetAscentPadding() { return mAscentPadding; }
  virtual int GetDescent() { return mHeight - mAscent; }
  virtual int GetHeight() { return mHeight; }
  virtual int GetLineSpacingOffset() { return mLineSpacingOffset; }
  virtual int GetLineSpacing() { return mHeight + mLineSpacingOffset; }
  virtual int StringWidth(const std::string& text);
  virtual int CharWidth(char c);
  // The previous character is ignored here: fonts that kern override this.
  virtual int CharWidthKern(char c, char previous);
  // (x, y) are in the context's coordinates, y the baseline.
  virtual void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip);
  // A new copy, owned by the caller.
  virtual Font* Duplicate() = 0;

  int mAscent = 0;
  int mAscentPadding = 0;
  int mHeight = 0;
  int mLineSpacingOffset = 0;
};

}  // namespace Kiln
