// Text on the drawing context: one line with inline colour tags and
// justification, and word-wrapped blocks with their height. Everything is
// measured with the context's font; without a font nothing is drawn and every
// measure is 0.
//
// A colour tag is 8 characters: a caret, six hex digits RRGGBB (or "oldclr" for
// the colour the text started in) and a closing character that is not examined.
// Two carets are one literal caret. Tags take no room.
#include <algorithm>
#include <cstdint>

#include "graphics/Font.h"
#include "graphics/Graphics.h"

namespace Kiln {

namespace {

constexpr int kTagLength = 8;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;  // anything else counts as 0
}

// The 0xRRGGBB value of the tag whose caret is at text[at]; at least
// kTagLength characters follow from there.
uint32_t TagColor(const std::string& text, size_t at, int oldColor) {
  if (text.compare(at + 1, 6, "oldclr") == 0) return static_cast<uint32_t>(oldColor);
  if (text[at + 1] == 'o') return 0;
  uint32_t value = 0;
  for (size_t i = 1; i <= 6; ++i) value = value * 16 + static_cast<uint32_t>(HexDigit(text[at + i]));
  return value;
}

int ClampWidth(int64_t width) { return static_cast<int>(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX)); }

}  // namespace

void Graphics::DrawString(const std::string& text, int x, int y) {
  if (mFont == nullptr) return;
  mFont->DrawString(this, x, y, text, mColor, mClipRect);
}

int Graphics::WriteString(const std::string& text, int x, int y, int width, int justification, bool draw, int offset,
                          int length, int oldColor) {
  Font* font = mFont;
  if (font == nullptr) return 0;
  if (oldColor == -1) oldColor = static_cast<int>(mColor.ToInt());

  if (draw && (justification == 0 || justification == 1)) {
    const int measured = WriteString(text, x, y, width, -1, false, offset, length, oldColor);
    const int64_t room = int64_t{width} - measured;
    x = ClampWidth(int64_t{x} + (justification == 0 ? room / 2 : room));
  }

  const int64_t size = static_cast<int64_t>(text.size());
  const int64_t start = std::clamp<int64_t>(offset, 0, size);
  const int64_t end =
      (length < 0 || int64_t{offset} + length > size) ? size : std::max<int64_t>(start, int64_t{offset} + length);

  int64_t advance = 0;
  std::string pending;
  for (int64_t i = start; i < end;) {
    const char c = text[static_cast<size_t>(i)];
    if (c != '^' || !mWriteColoredString) {
      pending += c;
      ++i;
      continue;
    }
    if (i + 1 < end && text[static_cast<size_t>(i + 1)] == '^') {
      pending += '^';
      i += 2;
      continue;
    }
    // A tag cut short by the end of the range ends the text: neither it nor what
    // follows is drawn or measured.
    if (i > end - kTagLength) break;
    const uint32_t value = TagColor(text, static_cast<size_t>(i), oldColor);
    if (draw) {
      if (!pending.empty()) DrawString(pending, ClampWidth(x + advance), y);
      SetColor(Color(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                     static_cast<int>(value & 0xFF), mColor.mAlpha));
    }
    advance += font->StringWidth(pending);
    pending.clear();
    i += kTagLength;
  }
  if (draw && !pending.empty()) DrawString(pending, ClampWidth(x + advance), y);
  return ClampWidth(advance + font->StringWidth(pending));
}

int Graphics::WriteWrappedLine(const std::string& text, int x, int y, int width, int justification, int offset,
                               int length, int oldColor) {
  const int64_t size = static_cast<int64_t>(text.size());
  if (int64_t{offset} + length > size) {
    const int64_t left = size - offset;
    if (left <= 0) return -1;
    length = static_cast<int>(left);
  }
  return WriteString(text, x, y, width, justification, true, offset, length, oldColor);
}

int Graphics::WriteWordWrapped(const Rect& rect, const std::string& text, int lineSpacing, int justification) {
  Font* font = mFont;
  if (font == nullptr) return 0;
  const Color savedColor = mColor;
  // Opaque as alpha 0, which still reads back as opaque, so that the old colour
  // never collides with -1 ("the current colour").
  uint32_t packed = mColor.ToInt();
  if ((packed >> 24) == 0xFF) packed &= 0x00FFFFFF;
  const int oldColor = static_cast<int>(packed);

  int64_t yOffset = font->GetAscent() - font->GetAscentPadding();
  if (lineSpacing == -1) lineSpacing = font->GetLineSpacing();

  const int size = static_cast<int>(std::min<size_t>(text.size(), INT32_MAX));
  int lineStart = 0;
  int64_t lineWidth = 0;
  char previous = 0;
  int lastBlank = -1;
  char lastExamined = 0;
  int i = 0;
  while (i < size) {
    const int charStart = i;
    char c = text[static_cast<size_t>(i)];
    lastExamined = c;
    if (c == '^' && mWriteColoredString && i + 1 < size) {
      if (text[static_cast<size_t>(i + 1)] == '^') {
        ++i;  // a literal caret, measured once
      } else {
        i += kTagLength;  // a tag takes no room
        continue;
      }
    }
    if (c == ' ') {
      lastBlank = i;
    } else if (c == '\n') {
      lastBlank = i;
      lineWidth = int64_t{rect.mWidth} + 1;  // forces the break
    }
    lineWidth += font->CharWidthKern(c, previous);
    previous = c;
    if (lineWidth <= rect.mWidth) {
      ++i;
      continue;
    }

    int resume;
    const int lineY = ClampWidth(int64_t{rect.mY} + yOffset);
    if (lastBlank != -1) {
      // Lines outside the clip are skipped but keep their room.
      const int row = static_cast<int>(mTransY + static_cast<float>(rect.mY + yOffset));
      if (row >= mClipRect.mY && int64_t{row} < int64_t{mClipRect.mY} + mClipRect.mHeight + lineSpacing) {
        WriteWrappedLine(text, rect.mX, lineY, rect.mWidth, justification, lineStart, lastBlank - lineStart, oldColor);
      }
      resume = lastBlank + 1;
      if (text[static_cast<size_t>(lastBlank)] != '\n') {
        while (resume < size && text[static_cast<size_t>(resume)] == ' ') ++resume;
      }
    } else {
      // A word wider than the area is cut before the character that overflowed,
      // keeping at least one character on the line.
      int lineEnd = charStart;
      if (lineEnd == lineStart) lineEnd = i + 1;
      const int drawn =
          WriteWrappedLine(text, rect.mX, lineY, rect.mWidth, justification, lineStart, lineEnd - lineStart, oldColor);
      if (drawn == -1) {
        lineStart = size;
        break;
      }
      resume = lineEnd;
    }
    yOffset += lineSpacing;
    lineStart = resume;
    i = resume;
    lineWidth = 0;
    previous = 0;
    lastBlank = -1;
  }

  if (lineStart < size) {
    const int lineY = ClampWidth(int64_t{rect.mY} + yOffset);
    if (WriteWrappedLine(text, rect.mX, lineY, rect.mWidth, justification, lineStart, size - lineStart, oldColor) !=
        -1) {
      yOffset += lineSpacing;
    }
  } else if (lastExamined == '\n') {
    yOffset += lineSpacing;  // a trailing newline adds an empty line
  }

  mColor = savedColor;
  return ClampWidth(font->GetDescent() + yOffset - lineSpacing);
}

int Graphics::GetWordWrappedHeight(int width, const std::string& text, int lineSpacing) {
  Graphics measure(nullptr);
  measure.mFont = mFont;
  return measure.WriteWordWrapped(Rect(0, 0, width, 0), text, lineSpacing, -1);
}

}  // namespace Kiln
