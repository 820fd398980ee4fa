// The list: adding, sorting, finding and removing lines; the highlight under
// the mouse, clicks and scrolling with what they report; its looks on a frame;
// and lists without a font or a line height.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ControlHarness.h"
#include "support/StubFont.h"
#include "widgets/ListWidget.h"

namespace {

using Kiln::Color;
using Kiln::ListWidget;
using testsupport::ControlEvents;
using testsupport::ControlHarness;
using testsupport::StubFont;
using Lines = std::vector<std::string>;

// Seven lines of 10 pixels sit in a view that holds five, so tests can reach lines on screen,
// scrolled away and past the end. Mouse calls go through the harness, whose manager passes them to
// the list, and what the list reports is read back from mEvents as text.
class ListTest : public ::testing::Test {
 protected:
  // The font's 8, 10 and 5 return in the expectations as baseline, line height and width of a
  // character. The list's 3 leads each event it logs.
  ListTest() : mFont(8, 10, 5), mList(3, &mFont, &mEvents) {
    mList.Resize(0, 0, 100, 58);  // five lines of 10 between the 4-pixel borders
    for (const char* line : {"zero", "one", "two", "three", "four", "five", "six"}) mList.AddLine(line, false);
    mHarness.mManager.AddChild(&mList);
  }

  std::vector<std::string> AllLines() { return mList.mLines; }

  ControlHarness mHarness;
  ControlEvents mEvents;
  StubFont mFont;
  // Declared last, so the font and the listener it points to are built before it and outlive it.
  ListWidget mList;
};

// ---- lines -----------------------------------------------------------------------------

TEST(ListLinesTest, SortedAddsGoBeforeTheFirstGreaterLine) {
  // The starting lines are added unsorted and stay in the given order, so just the last add looks
  // for a place. With "a", "c" and a new "b", the first greater line is "c" at 1, and "b" takes
  // that index.
  const struct {
    std::vector<std::string> lines;
    std::string added;
    int index;
  } cases[] = {
      {{"a", "c"}, "b", 1},
      {{"b"}, "b", 1},  // after an equal line
      {{}, "x", 0},
      {{"ab", "b"}, "a", 0},    // a prefix before the longer line
      {{"a", "\xe9"}, "z", 1},  // bytes compare unsigned
  };
  for (const auto& c : cases) {
    ListWidget list(1, nullptr, nullptr);
    for (const std::string& line : c.lines) list.AddLine(line, false);
    EXPECT_EQ(list.AddLine(c.added, true), c.index) << c.added;
    EXPECT_EQ(list.GetLine(c.index), c.added);
  }
  ListWidget list(1, nullptr, nullptr);
  list.AddLine("b", false);
  EXPECT_EQ(list.AddLine("a", false), 1);  // unsorted: at the end
}

TEST(ListLinesTest, SortingPadsKeysAndCarriesTheColours) {
  ListWidget list(1, nullptr, nullptr);
  // Padding to three characters makes text order match number order: the keys are "010", "009",
  // "100", "009". Unpadded, "100" would come before "9".
  list.mSortPadWidth = 3;
  for (const char* line : {"10", "9", "100", "9"}) list.AddLine(line, false);
  list.SetLineColor(1, Color(1, 1, 1));
  list.SetLineColor(3, Color(3, 3, 3));
  EXPECT_EQ(list.GetSortKey(1), "009");
  list.Sort(true);
  EXPECT_EQ(list.mLines, (std::vector<std::string>{"9", "9", "10", "100"}));
  EXPECT_EQ(list.mLineColors[0], Color(1, 1, 1));  // equal keys keep their order
  EXPECT_EQ(list.mLineColors[1], Color(3, 3, 3));
  // Descending is more than the ascending result reversed: the first "9" still precedes the
  // second, so index 2 has its colour.
  list.Sort(false);
  EXPECT_EQ(list.mLines, (std::vector<std::string>{"100", "10", "9", "9"}));
  EXPECT_EQ(list.mLineColors[2], Color(1, 1, 1));
}

TEST_F(ListTest, FindAndColourLinesAndIgnoreIndexesOutOfRange) {
  EXPECT_EQ(mList.FindLine("two"), 2);
  EXPECT_EQ(mList.FindLine("TWO"), -1);
  mList.SetLineColorByText("two", Color(9, 9, 9));
  EXPECT_EQ(mList.mLineColors[2], Color(9, 9, 9));
  mList.SetLineColor(7, Color(1, 1, 1));
  mList.SetLineColor(-1, Color(1, 1, 1));
  mList.SetLineColorByText("none", Color(1, 1, 1));
  EXPECT_EQ(mList.mLineColors.size(), 7u);
  EXPECT_EQ(mList.mLineColors[0], Color(0, 0, 0));  // colour 2 of a new line
  EXPECT_EQ(mList.GetOptimalWidth(), 25 + 16);      // "three"
  EXPECT_EQ(mList.GetOptimalHeight(), 7 * 10 + 8);
}

TEST_F(ListTest, RemovingALineKeepsHighlightAndSelectionOnTheirLines) {
  mHarness.Move(50, 4 + 35);  // line 3
  mList.SetSelect(4);
  mEvents.mLog.Clear();
  // Both indexes lie past the removed line and must drop by one, the highlight from 3 to 2 and the
  // selection from 4 to 3. The highlighted text is the same, so nothing is reported.
  mList.RemoveLine(1);
  EXPECT_EQ(AllLines(), (Lines{"zero", "two", "three", "four", "five", "six"}));
  EXPECT_EQ(mList.GetLine(mList.mHiliteIdx), "three");
  EXPECT_EQ(mList.GetLine(mList.mSelectIdx), "four");
  EXPECT_TRUE(mEvents.mLog.Lines().empty());

  // Now the highlighted line itself goes, which is a change: the event gives the list, the old
  // index 2 and the new -1.
  mList.RemoveLine(mList.mHiliteIdx);
  EXPECT_EQ(mList.mHiliteIdx, -1);
  EXPECT_EQ(mEvents.mLog.Take(), (Lines{"ListHiliteChanged 3,2,-1"}));
  mList.RemoveLine(mList.mSelectIdx);
  EXPECT_EQ(mList.mSelectIdx, -1);

  for (int index : {-1, 4, 99, -7}) mList.RemoveLine(index);
  EXPECT_EQ(AllLines(), (Lines{"zero", "two", "five", "six"}));
  mList.RemoveAll();
  EXPECT_EQ(mList.GetLineCount(), 0);
  EXPECT_EQ(mList.mLineColors.size(), 0u);
}

// ---- mouse and scrolling ----------------------------------------------------------------

TEST_F(ListTest, TheHighlightFollowsTheMouseAndClicksReportIt) {
  mHarness.Move(50, 4 + 25);
  mHarness.Move(50, 4 + 29);  // the same line: nothing
  mHarness.Move(50, 4 + 35);
  // The 2 given to the press comes back as the last number of ListItemClicked, after the list and
  // the line.
  mHarness.Press(50, 4 + 35, 2);
  mHarness.Release(50, 4 + 35, 2);
  mHarness.Move(150, 50);
  EXPECT_EQ(mEvents.mLog.Take(), (Lines{"ListHiliteChanged 3,-1,2", "ListHiliteChanged 3,2,3", "ListItemClicked 3,3,2",
                                        "ListHiliteChanged 3,3,-1"}));
  EXPECT_EQ(mList.mSelectIdx, -1);  // selecting is the listener's choice
  EXPECT_EQ(mHarness.mRecordingApp.mCursors,
            (std::vector<int>{Kiln::CURSOR_HAND, Kiln::CURSOR_HAND, Kiln::CURSOR_POINTER}));
}

TEST_F(ListTest, TheTopBorderCountsAsTheTopLineAndPastTheLastIsNoLine) {
  mHarness.Move(50, 1);
  EXPECT_EQ(mList.mHiliteIdx, 0);
  mList.Resize(0, 0, 100, 200);
  mHarness.Move(50, 4 + 75);
  EXPECT_EQ(mList.mHiliteIdx, -1);
  mHarness.Press(50, 4 + 75);
  EXPECT_TRUE(mEvents.mLog.Matching("ListItemClicked").empty());
}

TEST_F(ListTest, AScrollPositionMovesTheLinesUnderTheMouseAndOnScreen) {
  mList.ScrollPositionChanged(0, 2.5);
  mHarness.Move(50, 4 + 1);  // half way into line 2
  EXPECT_EQ(mList.mHiliteIdx, 2);
  mHarness.Move(50, 4 + 6);
  EXPECT_EQ(mList.mHiliteIdx, 3);
  mHarness.Move(150, 50);

  mFont.mDrawn.clear();
  mHarness.Frame();
  // Lines 2 to 2 + 5 + 1 = 8, held to the last: 2 to 6, the first half scrolled away.
  EXPECT_EQ(mFont.DrawnTextJoined(), "two|three|four|five|six");
  EXPECT_EQ(mFont.mDrawn[0].mY, 8 - 5 + 4);
  EXPECT_EQ(mFont.mDrawn[1].mY, 8 + 5 + 4);
}

TEST_F(ListTest, TellsTheListenerWhenItLeavesTheScreen) {
  mHarness.mManager.RemoveChild(&mList);
  EXPECT_EQ(mEvents.mLog.Take(), (Lines{"ListClosed 3"}));
}

// ---- looks -------------------------------------------------------------------------------

TEST_F(ListTest, DrawsBackgroundOutlineSelectionBarAndLineColours) {
  mFont.mPaint = true;
  mList.SetColor(ListWidget::COLOR_BKG, Color(0x10, 0x10, 0x10));
  mList.SetColor(ListWidget::COLOR_OUTLINE, Color(0x20, 0x20, 0x20));
  mList.SetColor(ListWidget::COLOR_SELECT_TEXT, Color(0x50, 0x50, 0x50));
  mList.SetLineColor(0, Color(0x60, 0x60, 0x60));
  mList.SetSelect(1);
  mHarness.Move(50, 4 + 25);  // line 2 under the mouse
  mHarness.Frame();
  // Text starts at x 4 and a character is 5 wide, so x 5 hits the first one; x 90 is right of all
  // the texts, so it shows the line's background.
  auto lineTextAt = [&](int line) { return mHarness.At(5, 4 + line * 10 + 2); };
  auto lineBackAt = [&](int line) { return mHarness.At(90, 4 + line * 10 + 2); };
  EXPECT_EQ(mHarness.At(0, 0), 0xFF202020u);
  EXPECT_EQ(mHarness.At(99, 57), 0xFF202020u);
  EXPECT_EQ(lineBackAt(0), 0xFF101010u);
  EXPECT_EQ(lineTextAt(0), 0xFF606060u);  // its own colour
  EXPECT_EQ(lineBackAt(1), 0xFF000080u);  // the selection bar
  EXPECT_EQ(lineTextAt(1), 0xFF505050u);  // selected text
  EXPECT_EQ(lineTextAt(2), 0xFF00C000u);  // under the mouse
  EXPECT_EQ(lineBackAt(2), 0xFF101010u);  // no bar for it by default
  mList.mBarOnHilite = true;
  mHarness.Frame();
  EXPECT_EQ(lineBackAt(2), 0xFF000080u);

  // A table of five colours has no selected-text colour: the line's own.
  mList.mColors.resize(5);
  mHarness.Frame();
  EXPECT_EQ(lineTextAt(1), 0xFF000000u);
}

TEST_F(ListTest, JustificationPlacesTheText) {
  const struct {
    int justify;
    int x;
  } cases[] = {{0, 4}, {1, (100 - 20) / 2}, {2, 100 - 20 - 4}};
  for (const auto& c : cases) {
    mList.mJustify = c.justify;
    mFont.mDrawn.clear();
    mHarness.Frame();
    EXPECT_EQ(mFont.mDrawn[0].mX, c.x) << c.justify;  // "zero", 20 pixels
  }
}

TEST(ListWithoutMetricsTest, NoFontOrAZeroLineHeightBreaksNothing) {
  ControlHarness harness;
  ControlEvents events;
  ListWidget noFont(1, nullptr, &events);
  EXPECT_EQ(noFont.mItemHeight, -1);
  noFont.AddLine("a", false);
  noFont.AddLine("b", false);
  noFont.Resize(0, 0, 50, 50);
  harness.mManager.AddChild(&noFont);
  harness.Move(10, 20);
  harness.Press(10, 20);
  harness.Release(10, 20);
  harness.Frame();
  EXPECT_EQ(noFont.GetOptimalWidth(), 16);

  StubFont font;
  ListWidget flat(2, &font, &events);
  // A zero height must not end up as a divisor when a y is turned into a line or a view into a
  // count of lines.
  flat.mItemHeight = 0;
  flat.AddLine("a", false);
  flat.Resize(60, 0, 50, 50);
  harness.mManager.AddChild(&flat);
  harness.Move(70, 20);
  harness.Frame();
  // 1e300 does not fit an int, and C++ leaves such a conversion undefined, so the position has to
  // be held in range before it becomes a line index.
  flat.ScrollPositionChanged(0, 1e300);
  harness.Frame();
  flat.ScrollPositionChanged(0, -5);
  harness.Frame();
  EXPECT_EQ(flat.GetOptimalHeight(), 8);
}

}  // namespace
