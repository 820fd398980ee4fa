/*
 * Lines and their colours live in two parallel vectors, so an insert, a removal or a sort changes
 * both at the same index. Draw and MouseMove convert between line numbers and pixels through the
 * shared mPosition and the same 4 pixel border, and must be changed together. A mouse move sets
 * the highlight, and a press reports the highlighted line without looking at its own coordinates,
 * so it relies on the move before it. Resize derives the page size from which Draw works out the
 * last line to visit.
 */
#include "widgets/ListWidget.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "widgets/ControlSupport.h"
#include "widgets/ListListener.h"

namespace Kiln {

namespace {

// The rows stand in the order of the COLOR_ enum, from background to selected text. The
// constructor passes their number by hand, so a new row needs that count raised too.
const int kListColors[][3] = {
    {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {0, 192, 0}, {0, 0, 128}, {255, 255, 255},
};

}  // namespace

// ---- construction ----------------------------------------------------------------------

ListWidget::ListWidget(int id, Font* font, ListListener* listener)
    : mId(id), mFont(font), mListener(listener), mItemHeight(font != nullptr ? font->GetHeight() : -1) {
  SetColorsRGB(kListColors, 6);
}

ListWidget::~ListWidget() = default;

int ListWidget::ItemHeight() const {
  // The constructor copies the font's height into mItemHeight, so a font assigned later changes
  // the line height only if mItemHeight is -1.
  if (mItemHeight != -1) return mItemHeight;
  return mFont != nullptr ? mFont->GetHeight() : 0;
}

int ListWidget::StepHeight() const { return std::max(1, ItemHeight()); }

// ---- lines -----------------------------------------------------------------------------

std::string ListWidget::GetSortKey(int index) {
  // With mSortPadWidth 4, "7" becomes "0007" and "42" becomes "0042", so 7 sorts first; unpadded,
  // "42" would come before "7". A line already that long is used as it is.
  if (!IsLine(index)) return std::string();
  const std::string& line = mLines[static_cast<size_t>(index)];
  // Padding with "0" sorts numbers of different lengths by value.
  const size_t pad = mSortPadWidth > 0 && line.size() < static_cast<size_t>(mSortPadWidth)
                         ? static_cast<size_t>(mSortPadWidth) - line.size()
                         : 0;
  return std::string(pad, '0') + line;
}

void ListWidget::Sort(bool ascending) {
  // The keys are collected before any line is moved, because moving a string out leaves nothing
  // dependable to compare. It also runs the virtual GetSortKey once per line instead of twice per
  // comparison.
  std::vector<std::string> keys;
  keys.reserve(mLines.size());
  for (int i = 0; i < GetLineCount(); ++i) keys.push_back(GetSortKey(i));
  std::vector<size_t> order(mLines.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Stable: equal keys keep their order either way. Strings compare byte-wise
  // as unsigned values, a prefix before the longer string.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return ascending ? keys[a] < keys[b] : keys[b] < keys[a]; });
  std::vector<std::string> lines;
  std::vector<Color> colors;
  lines.reserve(order.size());
  colors.reserve(order.size());
  for (size_t i : order) {
    lines.push_back(std::move(mLines[i]));
    colors.push_back(mLineColors[i]);
  }
  mLines = std::move(lines);
  mLineColors = std::move(colors);
  MarkDirty();
}

std::string ListWidget::GetLine(int index) {
  return IsLine(index) ? mLines[static_cast<size_t>(index)] : std::string();
}

int ListWidget::AddLine(const std::string& text, bool sorted) {
  // An unsorted line goes to the end. Adding "c" sorted to a, c, c, e finds "e" as the first
  // greater line and returns index 3.
  size_t at = mLines.size();
  if (sorted) {
    // Before the first greater line (after every equal one), whether or not
    // the lines are in order.
    auto greater = std::find_if(mLines.begin(), mLines.end(), [&](const std::string& line) { return text < line; });
    at = static_cast<size_t>(greater - mLines.begin());
  }
  mLines.insert(mLines.begin() + static_cast<std::ptrdiff_t>(at), text);
  // The colour is copied from the table now, so a later change of COLOR_TEXT does not recolour
  // lines already added.
  mLineColors.insert(mLineColors.begin() + static_cast<std::ptrdiff_t>(at), GetColor(COLOR_TEXT));
  MarkDirty();
  return static_cast<int>(at);
}

void ListWidget::SetLine(int index, const std::string& text) {
  if (!IsLine(index)) return;
  mLines[static_cast<size_t>(index)] = text;
  MarkDirty();
}

int ListWidget::GetLineCount() { return static_cast<int>(mLines.size()); }

int ListWidget::FindLine(const std::string& text) {
  auto it = std::find(mLines.begin(), mLines.end(), text);
  return it == mLines.end() ? -1 : static_cast<int>(it - mLines.begin());
}

void ListWidget::SetLineColorByText(const std::string& text, const Color& color) {
  // Only the first of several equal lines is coloured. Without a match FindLine gives -1, which
  // SetLineColor ignores.
  SetLineColor(FindLine(text), color);
}

void ListWidget::SetLineColor(int index, const Color& color) {
  if (!IsLine(index)) return;
  mLineColors[static_cast<size_t>(index)] = color;
  MarkDirty();
}

void ListWidget::RemoveLine(int index) {
  if (!IsLine(index)) return;
  mLines.erase(mLines.begin() + index);
  mLineColors.erase(mLineColors.begin() + index);
  // The highlight and the selection follow their lines; on the removed line they end.
  if (mHiliteIdx == index) {
    // Going through SetHilite lets the listener hear of the change. The line has already been
    // erased by then, so the old index it receives no longer names that line.
    SetHilite(-1);
  } else if (mHiliteIdx > index) {
    --mHiliteIdx;
  }
  if (mSelectIdx == index) {
    mSelectIdx = -1;
  } else if (mSelectIdx > index) {
    --mSelectIdx;
  }
  MarkDirty();
}

void ListWidget::RemoveAll() {
  mLines.clear();
  mLineColors.clear();
  mHiliteIdx = -1;
  mSelectIdx = -1;
  MarkDirty();
}

int ListWidget::GetOptimalWidth() {
  int widest = 0;
  if (mFont != nullptr) {
    for (const std::string& line : mLines) widest = std::max(widest, mFont->StringWidth(line));
  }
  // The text clip in Draw takes 4 pixels on each side; the other 8 are spare room.
  return widest + 16;
}

int ListWidget::GetOptimalHeight() { return ItemHeight() * GetLineCount() + 8; }

void ListWidget::SetSelect(int index) {
  mSelectIdx = index;
  MarkDirty();
}

// ---- widget overrides ------------------------------------------------------------------

void ListWidget::RemovedFromManager(WidgetManager* manager) {
  Widget::RemovedFromManager(manager);
  if (mListener != nullptr) mListener->ListClosed(mId);
}

void ListWidget::Draw(Graphics* g) {
  g->SetColor(GetColor(COLOR_BKG));
  g->FillRect(0, 0, mWidth, mHeight);

  Graphics text(*g);
  text.ClipRect(4, 4, mWidth - 8, mHeight - 8);
  text.SetFont(mFont);
  Graphics bar(*g);
  // The bars span the full width and keep clear only of the top and bottom borders, while text is
  // clipped on all four sides.
  bar.ClipRect(0, 4, mWidth, mHeight - 8);

  const int count = GetLineCount();
  // A position from outside is held to the lines, so that it indexes nothing else.
  const double position = std::isfinite(mPosition) ? std::clamp(mPosition, 0.0, static_cast<double>(count)) : 0;
  const int first = static_cast<int>(position);
  // The page size is bounded before the cast, since converting a double too large for an int is
  // undefined and the sum below could overflow.
  const int pageLines = std::isfinite(mPageSize) ? static_cast<int>(std::clamp(mPageSize, 0.0, 1e6)) : 0;
  // One line beyond the page covers a top line that is partly scrolled away. An empty list gives
  // last = -1, so the loop does not run.
  const int last = std::min(pageLines + first + 1, count - 1);
  const int height = ItemHeight();
  // Centres the font in a taller line: item height 20 and font height 14 move the text down by 3.
  const int textOffset = mItemHeight == -1 || mFont == nullptr ? 0 : (mItemHeight - mFont->GetHeight()) / 2;
  // A table cut to fewer than six rows has no selected text colour; the selected line then keeps
  // its own colour instead of GetColor's black fallback.
  const bool hasSelectColor = mColors.size() >= 6;

  for (int i = first; i <= last; ++i) {
    const int top = static_cast<int>((i - position) * height);
    if (i == mSelectIdx || (i == mHiliteIdx && mBarOnHilite)) {
      bar.SetColor(GetColor(COLOR_SELECT));
      bar.FillRect(0, top + 4, mWidth, height);
    }
    if (mFont == nullptr) continue;
    const std::string& line = mLines[static_cast<size_t>(i)];
    if (i == mHiliteIdx) {
      text.SetColor(GetColor(COLOR_HILITE));
    } else if (i == mSelectIdx && hasSelectColor) {
      text.SetColor(GetColor(COLOR_SELECT_TEXT));
    } else {
      text.SetColor(mLineColors[static_cast<size_t>(i)]);
    }
    const int width = mFont->StringWidth(line);
    const int x = mJustify == 0 ? 4 : mJustify == 1 ? (mWidth - width) / 2 : mWidth - width - 4;
    text.DrawString(line, x, mFont->GetAscent() + top + textOffset + 4);
  }

  if (mDrawOutline) {
    g->SetColor(GetColor(COLOR_OUTLINE));
    g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
  }
}

void ListWidget::OrderChanged() {}

void ListWidget::SetColor(int index, const Color& color) { Widget::SetColor(index, color); }

void ListWidget::Resize(int x, int y, int width, int height) {
  Widget::Resize(x, y, width, height);
  const int step = StepHeight();
  // The 8 is the top and bottom border. A height of 108 with 20 pixel lines gives a page of 5; a
  // widget too low for more than one line counts as a page of 1.
  mPageSize = step + 8 < mHeight ? static_cast<double>(mHeight - 8) / step : 1;
}

// ---- input -----------------------------------------------------------------------------

void ListWidget::SetHilite(int index) {
  if (index == mHiliteIdx) return;
  const int old = mHiliteIdx;
  // The new index is stored before the report, so a listener that reads the widget back sees the
  // current highlight.
  mHiliteIdx = index;
  if (mListener != nullptr) mListener->ListHiliteChanged(mId, old, index);
  MarkDirty();
}

void ListWidget::MouseMove(int x, int y) {
  (void)x;
  // Truncated toward zero: the border strip above the first line still counts
  // as the top line.
  const double at = static_cast<double>(y - 4) / StepHeight() + mPosition;
  const int line = at > -1 && at < GetLineCount() ? static_cast<int>(at) : -1;
  if (line == mHiliteIdx) return;
  SetHilite(line);
  SetAppCursor(this, line != -1 && mHandOnHilite ? CURSOR_HAND : CURSOR_POINTER);
}

void ListWidget::MouseLeave() {
  SetHilite(-1);
  MarkDirty();
  SetAppCursor(this, CURSOR_POINTER);
}

void ListWidget::MouseDownButton(int x, int y, int button, int clickCount) {
  (void)x;
  (void)y;
  (void)button;
  if (mHiliteIdx != -1 && mListener != nullptr) mListener->ListItemClicked(mId, mHiliteIdx, clickCount);
}

void ListWidget::MouseWheel(int delta) { (void)delta; }

void ListWidget::ScrollPositionChanged(int id, double position) {
  (void)id;
  // Stored as received; Draw limits it to the lines when it is used.
  mPosition = position;
  MarkDirty();
}

}  // namespace Kiln
