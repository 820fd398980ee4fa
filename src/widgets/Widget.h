#pragma once
// A visible, interactive node of the widget tree: every screen, dialog and
// control derives from it. Defaults do nothing; classes override the update,
// draw and input operations. Coordinates are relative to the parent; every
// mouse event reaches a widget in its own coordinates.
#include <string>
#include <vector>

#include "graphics/Color.h"
#include "graphics/Rect.h"
#include "widgets/InputCodes.h"
#include "widgets/WidgetContainer.h"

namespace Kiln {

class Font;
class Image;

// Margins that shrink the rectangle used for hit testing.
struct Insets {
  int mLeft = 0;
  int mTop = 0;
  int mRight = 0;
  int mBottom = 0;
};

// Cursor ids a widget may ask the application for.
enum {
  CURSOR_POINTER = 0,
  CURSOR_HAND = 1,
  CURSOR_DRAGGING = 2,
  CURSOR_TEXT = 3,
};

class Widget : public WidgetContainer {
 public:
  Widget();
  ~Widget() override;

  // ---- order, visibility, colours, state ----
  virtual void OrderChanged();
  virtual void SetVisible(bool visible);
  // Rows of {red, green, blue, alpha} (or {red, green, blue}), one per colour.
  virtual void SetColorsRGBA(const int (*colors)[4], int count);
  virtual void SetColorsRGB(const int (*colors)[3], int count);
  virtual void SetColor(int index, const Color& color);
  virtual const Color& GetColorOr(int index, const Color& defaultColor);
  virtual const Color& GetColor(int index);
  virtual void SetDisabled(bool disabled);
  virtual void ShowHandCursor(bool show);

  // ---- geometry ----
  virtual void ResizeRect(const Rect& rect);
  virtual void Resize(int x, int y, int width, int height);
  virtual void Move(int x, int y);

  // ---- focus and overlays ----
  virtual bool WantsFocus();
  virtual void DrawOverlayAtPriority(Graphics* g, int priority);
  virtual void DrawOverlay(Graphics* g);
  virtual void GotFocus();
  virtual void LostFocus();

  // ---- input ----
  virtual void KeyChar(char c);
  // A character was typed that the code page cannot hold; a widget that takes
  // text shows that it refused it.
  virtual void KeyCharRefused(char32_t codePoint);
  virtual void KeyDown(int keyCode);
  virtual void KeyUp(int keyCode);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void MouseMove(int x, int y);
  // button: 0 left, 1 right, 2 middle; clickCount 1 or 2.
  virtual void MouseDownButton(int x, int y, int button, int clickCount);
  // clickCode: 1 left, 2 left double, -1 right, -2 right double, 3 middle.
  virtual void MouseDown(int x, int y, int clickCode);
  virtual void MouseUpButton(int x, int y, int button, int clickCount);
  virtual void MouseUp(int x, int y, int clickCode);
  virtual void MouseUpAt(int x, int y);
  virtual void MouseDrag(int x, int y);
  virtual void MouseWheel(int delta);
  virtual bool IsPointOpaque(int x, int y);

  // ---- text and number helpers (through the graphics' current font) ----
  virtual Rect DrawCenteredLineShadowed(Graphics* g, int y, const std::string& text, const Color& color,
                                        const Color& shadowColor, const Point& offset);
  virtual Rect DrawCenteredLine(Graphics* g, int y, const std::string& text);
  virtual int DrawTextWithColors(Graphics* g, const std::string& text, int x, int y, int width = 0,
                                 int justification = -1, bool draw = true, int offset = 0, int length = -1,
                                 int oldColor = -1);
  virtual int DrawWrappedText(Graphics* g, const Rect& rect, const std::string& text, int lineSpacing = -1,
                              int justification = -1);
  virtual int MeasureWrappedHeight(Graphics* g, int width, const std::string& text, int lineSpacing = -1);
  virtual int CountDigits(int number);
  // The strip holds the digits 0-9 side by side; a negative number gets a
  // leading '-' drawn in the graphics' colour, one digit cell wide.
  virtual void DrawNumberFromStrip(Graphics* g, int number, int x, int y, Image* strip, int spacing);
  virtual bool ContainsPoint(int x, int y);
  virtual Rect GetInsetRect();

  bool mVisible = true;
  bool mMouseVisible = true;
  bool mDisabled = false;
  bool mHasFocus = false;
  bool mIsDown = false;
  bool mIsOver = false;
  bool mNotOpaque = false;
  std::vector<Color> mColors;
  Insets mInsets;
  bool mShowHandCursor = false;
  bool mWantsFocus = false;
  Widget* mTabPrev = nullptr;
  Widget* mTabNext = nullptr;
};

}  // namespace Kiln
