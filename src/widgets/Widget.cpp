/*
 * Supplies the default behaviour that concrete widgets override, along with shared colour,
 * geometry and drawing helpers. Changes to visibility, bounds or the disabled state mark the
 * widget for repainting and inform the manager, if there is one, since they can affect which
 * widget the mouse is on. Mouse presses and releases arrive as one click code and are split here
 * into button and click count for the more specific handlers. The text helpers draw through the
 * font and state of the Graphics they are given, and those that switch its colour code flag put it
 * back afterwards.
 */
#include "widgets/Widget.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

Widget::Widget() = default;

Widget::~Widget() {
  // Leave the tree while the widget is still a widget, so that the manager drops
  // every reference to it and its parent repaints where it was.
  if (mParent != nullptr) mParent->RemoveChild(this);
  // Children are detached, not deleted. Clearing their parent pointer keeps a child destroyed
  // later from calling RemoveChild on this widget after it is gone.
  for (Widget* child : mChildren) child->mParent = nullptr;
  mChildren.clear();
}

// ---- order, visibility, colours, state ----------------------------------------------

void Widget::OrderChanged() {}

void Widget::SetVisible(bool visible) {
  if (mVisible == visible) return;
  mVisible = visible;
  if (visible) {
    MarkDirty();
  } else {
    MarkDirtyFull();
  }
  // Showing or hiding a widget can change what lies under a mouse that has not moved.
  if (mWidgetManager != nullptr) mWidgetManager->RehupMouse();
}

void Widget::SetColorsRGBA(const int (*colors)[4], int count) {
  // The old table is dropped first, so a shorter one leaves no rows behind. Each row then goes
  // through the virtual SetColor, where a subclass can act on it.
  mColors.clear();
  for (int i = 0; i < count; ++i) {
    SetColor(i, Color(colors[i][0], colors[i][1], colors[i][2], colors[i][3]));
  }
  MarkDirty();
}

void Widget::SetColorsRGB(const int (*colors)[3], int count) {
  mColors.clear();
  for (int i = 0; i < count; ++i) SetColor(i, Color(colors[i][0], colors[i][1], colors[i][2], 255));
  MarkDirty();
}

void Widget::SetColor(int index, const Color& color) {
  if (index < 0) return;
  if (static_cast<size_t>(index) >= mColors.size()) {
    // Skipped rows become opaque black: setting index 4 in an empty table also creates rows 0 to
    // 3.
    mColors.resize(static_cast<size_t>(index) + 1, Color(0, 0, 0, 255));
  }
  mColors[static_cast<size_t>(index)] = color;
  MarkDirty();
}

const Color& Widget::GetColorOr(int index, const Color& defaultColor) {
  // The result is a reference to the caller's default or to a table row. Do not keep it past the
  // life of a temporary default or past a SetColor that may grow the table.
  if (index < 0 || static_cast<size_t>(index) >= mColors.size()) return defaultColor;
  return mColors[static_cast<size_t>(index)];
}

const Color& Widget::GetColor(int index) {
  // Static, because the reference handed out must outlive this call.
  static const Color kMissing(0, 0, 0, 255);
  return GetColorOr(index, kMissing);
}

void Widget::SetDisabled(bool disabled) {
  if (mDisabled == disabled) return;
  mDisabled = disabled;
  // The manager drops the widget as soon as it is disabled.
  if (disabled && mWidgetManager != nullptr) mWidgetManager->ForgetWidget(this);
  MarkDirty();
  if (!disabled && mWidgetManager != nullptr && ContainsPoint(mWidgetManager->mMouseX, mWidgetManager->mMouseY)) {
    // Replays the last known mouse position, so that a widget enabled under a resting mouse need
    // not wait for the next real move.
    mWidgetManager->MouseMove(mWidgetManager->mMouseX, mWidgetManager->mMouseY);
  }
}

void Widget::ShowHandCursor(bool show) {
  if (mWidgetManager != nullptr && mWidgetManager->mApp != nullptr) {
    mWidgetManager->mApp->SetCursor(show ? CURSOR_HAND : CURSOR_POINTER);
  }
}

// ---- geometry -----------------------------------------------------------------------

void Widget::ResizeRect(const Rect& rect) { Resize(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }

void Widget::Resize(int x, int y, int width, int height) {
  if (mX == x && mY == y && mWidth == width && mHeight == height) return;
  // The old bounds must be marked before the fields change and the new ones after, or the place
  // the widget leaves would not be repainted.
  MarkDirtyFull();
  mX = x;
  mY = y;
  mWidth = width;
  mHeight = height;
  MarkDirty();
  if (mWidgetManager != nullptr) mWidgetManager->RehupMouse();
}

void Widget::Move(int x, int y) { Resize(x, y, mWidth, mHeight); }

// ---- focus and overlays ---------------------------------------------------------------

bool Widget::WantsFocus() { return mWantsFocus; }

void Widget::DrawOverlayAtPriority(Graphics* g, int priority) {
  (void)priority;
  // The default ignores the priority, so a widget with a single overlay overrides only
  // DrawOverlay.
  DrawOverlay(g);
}

void Widget::DrawOverlay(Graphics* g) { (void)g; }

void Widget::GotFocus() { mHasFocus = true; }

void Widget::LostFocus() { mHasFocus = false; }

// ---- input --------------------------------------------------------------------------

void Widget::KeyChar(char c) { (void)c; }

// Nothing to refuse where nothing is typed.
void Widget::KeyCharRefused(char32_t codePoint) { (void)codePoint; }

void Widget::KeyDown(int keyCode) {
  if (keyCode != KEYCODE_TAB || mWidgetManager == nullptr) return;
  // Tab follows mTabNext, and Shift+Tab follows mTabPrev. A null link leaves the focus where it
  // is. An override that does not call this method loses Tab navigation.
  Widget* next = mWidgetManager->IsKeyHeld(KEYCODE_SHIFT) ? mTabPrev : mTabNext;
  if (next != nullptr) mWidgetManager->SetFocusWidget(next);
}

void Widget::KeyUp(int keyCode) { (void)keyCode; }

void Widget::MouseEnter() {}

void Widget::MouseLeave() {}

void Widget::MouseMove(int x, int y) { (void)x, (void)y; }

void Widget::MouseDownButton(int x, int y, int button, int clickCount) {
  (void)x, (void)y, (void)button, (void)clickCount;
}

namespace {

// Click code to (button, click count): 3 is the middle button, negative codes
// the right button, the rest the left.
void DecodeClick(int clickCode, int* button, int* clickCount) {
  // The middle button is tested first, or its positive code would pass for a left press with three
  // clicks. Code -2 becomes the right button with count 2. INT32_MIN has no positive counterpart
  // in an int, so it becomes INT32_MAX.
  if (clickCode == CLICK_MIDDLE) {
    *button = 2;
    *clickCount = 1;
  } else if (clickCode < 0) {
    *button = 1;
    *clickCount = clickCode == INT32_MIN ? INT32_MAX : -clickCode;
  } else {
    *button = 0;
    *clickCount = clickCode;
  }
}

}  // namespace

void Widget::MouseDown(int x, int y, int clickCode) {
  int button = 0, count = 0;
  DecodeClick(clickCode, &button, &count);
  // A subclass may override MouseDown for the raw code or MouseDownButton for the decoded one;
  // overriding MouseDown without calling this one cuts off MouseDownButton.
  MouseDownButton(x, y, button, count);
}

void Widget::MouseUpButton(int x, int y, int button, int clickCount) {
  (void)x, (void)y, (void)button, (void)clickCount;
}

void Widget::MouseUp(int x, int y, int clickCode) {
  // A release reaches two handlers, first the one that needs only the position, then the one that
  // gets the button.
  MouseUpAt(x, y);
  int button = 0, count = 0;
  DecodeClick(clickCode, &button, &count);
  MouseUpButton(x, y, button, count);
}

void Widget::MouseUpAt(int x, int y) { (void)x, (void)y; }

void Widget::MouseDrag(int x, int y) { (void)x, (void)y; }

void Widget::MouseWheel(int delta) { (void)delta; }

bool Widget::IsPointOpaque(int x, int y) {
  (void)x, (void)y;
  return true;
}

// ---- text and number helpers ----------------------------------------------------------

Rect Widget::DrawCenteredLineShadowed(Graphics* g, int y, const std::string& text, const Color& color,
                                      const Color& shadowColor, const Point& offset) {
  Font* font = g->GetFont();
  if (font == nullptr) return Rect();
  const int width = font->StringWidth(text);
  const int x = (mWidth - width) / 2;
  // The shadow goes first so that the text covers it where they overlap.
  g->SetColor(shadowColor);
  g->DrawString(text, x + offset.mX, y + offset.mY);
  g->SetColor(color);
  g->DrawString(text, x, y);
  // The rectangle encloses both text and shadow, with y as the baseline. For a text 40 wide and
  // offset (-2, 3), it starts 2 pixels further left, is 42 wide, and gains 3 pixels at the bottom.
  return Rect(x + std::min(offset.mX, 0), y + std::min(offset.mY, 0) - font->GetAscent(), width + std::abs(offset.mX),
              font->GetHeight() + std::abs(offset.mY));
}

Rect Widget::DrawCenteredLine(Graphics* g, int y, const std::string& text) {
  Font* font = g->GetFont();
  if (font == nullptr) return Rect();
  const int width = font->StringWidth(text);
  const int x = (mWidth - width) / 2;
  g->DrawString(text, x, y);
  return Rect(x, y - font->GetAscent(), width, font->GetHeight());
}

int Widget::DrawTextWithColors(Graphics* g, const std::string& text, int x, int y, int width, int justification,
                               bool draw, int offset, int length, int oldColor) {
  // The flag belongs to the caller's Graphics, so its previous value is restored once the text is
  // written.
  const bool saved = g->mWriteColoredString;
  g->mWriteColoredString = true;
  const int result = g->WriteString(text, x, y, width, justification, draw, offset, length, oldColor);
  g->mWriteColoredString = saved;
  return result;
}

int Widget::DrawWrappedText(Graphics* g, const Rect& rect, const std::string& text, int lineSpacing,
                            int justification) {
  const bool saved = g->mWriteColoredString;
  g->mWriteColoredString = true;
  const int result = g->WriteWordWrapped(rect, text, lineSpacing, justification);
  g->mWriteColoredString = saved;
  return result;
}

int Widget::MeasureWrappedHeight(Graphics* g, int width, const std::string& text, int lineSpacing) {
  return g->GetWordWrappedHeight(width, text, lineSpacing);
}

int Widget::CountDigits(int number) {
  int count = 1;
  // 64 bits: the power above the largest int would overflow an int.
  for (int64_t power = 10; power <= number; power *= 10) ++count;
  return count;
}

void Widget::DrawNumberFromStrip(Graphics* g, int number, int x, int y, Image* strip, int spacing) {
  if (strip == nullptr) return;
  const int cellWidth = strip->GetWidth() / 10;
  const int height = strip->GetHeight();
  if (cellWidth <= 0 || height <= 0) return;

  // The magnitude in 64 bits, so that the most negative int has one too.
  const int64_t magnitude = number < 0 ? -int64_t{number} : int64_t{number};
  // Finds the place value of the leading digit: 305 ends at 100, and 0 stays at 1 so that one
  // digit is still drawn. Dividing the magnitude, not multiplying the divisor, keeps the test free
  // of overflow.
  int64_t divisor = 1;
  while (divisor <= magnitude / 10) divisor *= 10;

  int offset = 0;
  if (number < 0) {
    // The strip has no minus sign: a bar in the current colour, one cell wide.
    const int thickness = std::max(1, height / 8);
    g->FillRect(x, y + (height - thickness) / 2, cellWidth, thickness);
    offset += cellWidth + spacing;
  }
  for (; divisor > 0; divisor /= 10) {
    const int digit = static_cast<int>((magnitude / divisor) % 10);
    // Each digit gets its own Graphics, so its clip affects neither the next digit nor the
    // caller's.
    std::unique_ptr<Graphics> clipped(g->Create());
    clipped->ClipRect(x + offset, y, cellWidth, height);
    // The whole strip is shifted left until the wanted cell lies in the clip: with 8 pixel cells,
    // digit 3 draws the strip 24 pixels to the left.
    clipped->DrawImage(strip, x + offset - cellWidth * digit, y);
    offset += cellWidth + spacing;
  }
}

bool Widget::ContainsPoint(int x, int y) {
  // The far edges are excluded: mX = 10 and width 5 contain 10 to 14, and a width of 0 contains
  // nothing. The sums use 64 bits so that a large position plus a size cannot overflow.
  return x >= mX && int64_t{x} < int64_t{mX} + mWidth && y >= mY && int64_t{y} < int64_t{mY} + mHeight;
}

Rect Widget::GetInsetRect() {
  // Left and top insets move the origin, and the size shrinks by both sides: x 10 and width 100
  // with insets 5 and 15 give x 15 and width 80.
  return Rect(mX + mInsets.mLeft, mY + mInsets.mTop, mWidth - mInsets.mLeft - mInsets.mRight,
              mHeight - mInsets.mTop - mInsets.mBottom);
}

}  // namespace Kiln
