#pragma once
// A list of text lines, each in its own colour, with a highlight on the line
// under the mouse and one selected line, optionally kept sorted. A scroll
// position (the index of the top line, fractional while part-way) reaches it
// as a ScrollListener. Clicks are reported; selecting is the listener's call.
#include <string>
#include <vector>

#include "graphics/Color.h"
#include "widgets/ScrollListener.h"
#include "widgets/Widget.h"

namespace Kiln {

class Font;
class ListListener;

class ListWidget : public Widget, public ScrollListener {
 public:
  // Colour table rows.
  enum {
    COLOR_BKG = 0,
    COLOR_OUTLINE = 1,
    COLOR_TEXT = 2,
    COLOR_HILITE = 3,
    COLOR_SELECT = 4,
    COLOR_SELECT_TEXT = 5,
  };

  ListWidget(int id, Font* font, ListListener* listener);
  ~ListWidget() override;

  // ---- own operations ----
  virtual std::string GetSortKey(int index);
  virtual void Sort(bool ascending);
  virtual std::string GetLine(int index);
  virtual int AddLine(const std::string& text, bool sorted);
  virtual void SetLine(int index, const std::string& text);
  virtual int GetLineCount();
  virtual int FindLine(const std::string& text);
  virtual void SetLineColorByText(const std::string& text, const Color& color);
  virtual void SetLineColor(int index, const Color& color);
  // Out of range does nothing; the highlight and the selection stay on their lines.
  virtual void RemoveLine(int index);
  virtual void RemoveAll();
  virtual int GetOptimalWidth();
  virtual int GetOptimalHeight();
  virtual void SetSelect(int index);

  // ---- widget overrides ----
  void RemovedFromManager(WidgetManager* manager) override;
  void Draw(Graphics* g) override;
  void OrderChanged() override;
  void SetColor(int index, const Color& color) override;
  void Resize(int x, int y, int width, int height) override;
  void MouseLeave() override;
  void MouseMove(int x, int y) override;
  void MouseDownButton(int x, int y, int button, int clickCount) override;
  void MouseWheel(int delta) override;

  // ---- scrolling ----
  void ScrollPositionChanged(int id, double position) override;

  int mId;
  Font* mFont;       // not owned; may be null (then no text is drawn)
  int mJustify = 0;  // 0 left, 1 centred, other right
  std::vector<std::string> mLines;
  std::vector<Color> mLineColors;
  double mPosition = 0;
  double mPageSize = 0;
  int mHiliteIdx = -1;
  int mSelectIdx = -1;
  ListListener* mListener;  // may be null
  bool mDrawOutline = true;
  int mSortPadWidth = 0;
  int mItemHeight;  // -1: the font's height at each use
  bool mBarOnHilite = false;
  bool mHandOnHilite = true;

 private:
  int ItemHeight() const;
  // The line height for positions: at least 1, so that no height divides by 0.
  int StepHeight() const;
  void SetHilite(int index);
  bool IsLine(int index) const { return index >= 0 && index < static_cast<int>(mLines.size()); }
};

}  // namespace Kiln
