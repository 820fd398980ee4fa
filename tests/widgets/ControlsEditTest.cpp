// The edit field: typing, the editing and selection keys, the clipboard keys
// through the platform's clipboard, undo, the listener's vetoes, the limits,
// password masking, mouse and word selection, scrolling, the caret's blink and
// the field's looks on a frame.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/ControlHarness.h"
#include "support/FakePlatformFixture.h"
#include "support/StubFont.h"
#include "widgets/EditWidget.h"
#include "widgets/TextInputHost.h"

namespace {

using Kiln::Color;
using Kiln::EditWidget;
using testsupport::ControlEvents;
using testsupport::ControlHarness;
using testsupport::StubFont;
using Lines = std::vector<std::string>;

enum {
  kBackspace = 8,
  kEnter = 13,
  kShift = 16,
  kCtrl = 17,
  kEnd = 35,
  kHome = 36,
  kLeft = 37,
  kRight = 39,
  kDelete = 46
};

class EditTest : public testsupport::FakePlatformFixture {
 protected:
  // A field 100 x 20 at (10, 10) with 6-pixel characters, holding the focus.
  EditTest() : mFont(8, 10, 6), mEdit(2, &mEvents) {
    mEdit.Resize(10, 10, 100, 20);
    mEdit.SetFont(&mFont);
    mHarness.mManager.AddChild(&mEdit);
    mHarness.mManager.SetFocusWidget(&mEdit);
  }

  void Type(const std::string& text) {
    for (char c : text) mHarness.mManager.KeyChar(c);
  }
  // A key as the window delivers it: down and up, with modifiers held around it.
  void Key(int code, bool shift = false, bool ctrl = false) {
    if (shift) mHarness.mManager.KeyDown(kShift);
    if (ctrl) mHarness.mManager.KeyDown(kCtrl);
    mHarness.mManager.KeyDown(code);
    mHarness.mManager.KeyUp(code);
    if (ctrl) mHarness.mManager.KeyUp(kCtrl);
    if (shift) mHarness.mManager.KeyUp(kShift);
  }
  // Ctrl with a letter: the letter key's down and up around its control byte.
  void CtrlLetter(char letter) {
    mHarness.mManager.KeyDown(kCtrl);
    mHarness.mManager.KeyDown(letter);
    mHarness.mManager.KeyChar(static_cast<char>(letter - 'A' + 1));
    mHarness.mManager.KeyUp(letter);
    mHarness.mManager.KeyUp(kCtrl);
  }
  std::optional<std::string> Clipboard() { return Desktop().ClipboardContents(); }
  // The selection as (from, to), or the caret alone.
  std::string Selection() {
    if (!mEdit.HasSelection()) return "caret " + std::to_string(mEdit.mCursorPos);
    return std::to_string(mEdit.mAnchorPos) + "-" + std::to_string(mEdit.mCursorPos);
  }

  ControlHarness mHarness;
  ControlEvents mEvents;
  StubFont mFont;
  EditWidget mEdit;
};

// ---- typing --------------------------------------------------------------------------------

TEST_F(EditTest, TypedCharactersGoInAtTheCaret) {
  Type("held");
  Key(kLeft);
  Key(kLeft);
  Type("l");
  EXPECT_EQ(mEdit.mText, "helld");
  EXPECT_EQ(mEdit.mCursorPos, 3);
  Key(kEnd);
  Key(kBackspace);
  Type("lo");
  EXPECT_EQ(mEdit.mText, "helllo");
  Key(kHome);
  Key(kDelete);
  EXPECT_EQ(mEdit.mText, "elllo");
  Key(kEnter);
  EXPECT_EQ(mEvents.mLog.Take(), (Lines{"EditTextEntered 2,elllo"}));
}

TEST_F(EditTest, ControlBytesAreNeverTyped) {
  for (int c : {1, 8, 9, 10, 13, 27, 31, 127}) Type(std::string(1, static_cast<char>(c)));
  EXPECT_EQ(mEdit.mText, "");
  Type("a\xe9");  // bytes above 127 are text unless the application says no
  EXPECT_EQ(mEdit.mText, "a\xe9");
}

TEST_F(EditTest, LetterKeysTypeOnlyThroughTheirCharacters) {
  // The key-downs of A to Z do nothing themselves, Z included.
  for (int code = 'A'; code <= 'Z'; ++code) Key(code);
  EXPECT_EQ(mEdit.mText, "");
  Type("ab");
  CtrlLetter('Z');
  EXPECT_EQ(mEdit.mText, "");
  CtrlLetter('Z');
  EXPECT_EQ(mEdit.mText, "ab");
}

TEST_F(EditTest, TheListenerMayVetoKeysCharactersAndResults) {
  mEvents.mAllowChar = [](char c) { return c != 'x'; };
  Type("axb");
  EXPECT_EQ(mEdit.mText, "ab");

  mEvents.mAllowKey = [](int code) { return code != kBackspace; };
  Key(kBackspace);
  EXPECT_EQ(mEdit.mText, "ab");
  mEvents.mAllowKey = nullptr;

  // A refused result leaves text, caret and selection exactly as they were.
  Key(kLeft, true);
  const std::string before = Selection();
  mEvents.mAllowText = [](const std::string& text) { return text.size() >= 2; };
  Key(kBackspace);
  EXPECT_EQ(mEdit.mText, "ab");
  EXPECT_EQ(Selection(), before);
  Type("c");
  EXPECT_EQ(mEdit.mText, "ac");
}

// ---- selection and caret keys ----------------------------------------------------------------

TEST_F(EditTest, ShiftExtendsTheSelectionAndPlainArrowsCollapseIt) {
  Type("abcdef");
  Key(kLeft, true);
  Key(kLeft, true);
  EXPECT_EQ(Selection(), "6-4");
  Key(kLeft);
  EXPECT_EQ(Selection(), "caret 4");  // to the selection's left end
  Key(kRight, true);
  Key(kRight);
  EXPECT_EQ(Selection(), "caret 5");  // to its right end
  Key(kHome, true);
  EXPECT_EQ(Selection(), "5-0");
  Type("X");  // replaces everything before the caret
  EXPECT_EQ(mEdit.mText, "Xf");
  EXPECT_EQ(Selection(), "caret 1");
  Key(kEnd, true);
  Key(kDelete);
  EXPECT_EQ(mEdit.mText, "X");
}

TEST_F(EditTest, CtrlArrowsJumpByWords) {
  mEdit.SetText("ab cd_e, f", true);
  const struct {
    int key;
    int from;
    int to;
  } cases[] = {
      {kRight, 0, 3}, {kRight, 2, 3}, {kRight, 3, 9}, {kRight, 9, 10}, {kRight, 10, 10},
      {kLeft, 10, 9}, {kLeft, 9, 3},  {kLeft, 3, 0},  {kLeft, 1, 0},   {kLeft, 0, 0},
  };
  for (const auto& c : cases) {
    mEdit.mAnchorPos = -1;
    mEdit.mCursorPos = c.from;
    Key(c.key, false, true);
    EXPECT_EQ(mEdit.mCursorPos, c.to) << (c.key == kLeft ? "left from " : "right from ") << c.from;
  }
}

TEST_F(EditTest, BackspaceAtTheStartChangesNothing) {
  Type("ab");
  Key(kHome);
  Key(kBackspace);
  EXPECT_EQ(mEdit.mText, "ab");
  EXPECT_EQ(mEdit.mCursorPos, 0);
  CtrlLetter('Z');  // the undo step is still the typing
  EXPECT_EQ(mEdit.mText, "");
  Key(kEnd);
  Key(kDelete);
  EXPECT_EQ(mEdit.mText, "");
}

// ---- undo ----------------------------------------------------------------------------------------

TEST_F(EditTest, UndoTakesBackOneRunOfAdjacentEditsAndASecondUndoRedoes) {
  Type("abc");
  CtrlLetter('Z');
  EXPECT_EQ(mEdit.mText, "");
  CtrlLetter('Z');
  EXPECT_EQ(mEdit.mText, "abc");
  EXPECT_EQ(mEdit.mCursorPos, 3);

  mEdit.SetText("", true);
  Type("abc");
  Key(kHome);
  Type("xy");  // typing elsewhere starts a new step
  EXPECT_EQ(mEdit.mText, "xyabc");
  CtrlLetter('Z');
  EXPECT_EQ(mEdit.mText, "abc");

  Key(kEnd);
  Key(kBackspace);  // deleting at the end of the typing joins its step
  Key(kBackspace);
  CtrlLetter('Z');
  EXPECT_EQ(mEdit.mText, "abc");
}

// ---- clipboard -----------------------------------------------------------------------------------

TEST_F(EditTest, CopyCutAndPasteGoThroughThePlatformClipboard) {
  Type("hello world");
  Key(kLeft, true);
  Key(kLeft, true);
  CtrlLetter('C');
  EXPECT_EQ(Clipboard(), std::optional<std::string>("ld"));
  EXPECT_EQ(Selection(), "11-9");  // copying keeps the selection
  CtrlLetter('X');
  EXPECT_EQ(mEdit.mText, "hello wor");
  Key(kHome);
  CtrlLetter('V');
  EXPECT_EQ(mEdit.mText, "ldhello wor");
  EXPECT_EQ(Selection(), "caret 2");
  CtrlLetter('Z');
  EXPECT_EQ(mEdit.mText, "hello wor");
  CtrlLetter('Z');
  CtrlLetter('Z');
  EXPECT_EQ(mEdit.mText, "hello wor");  // back before the paste again
}

TEST_F(EditTest, PasteTakesTheFirstLineAndOnlyWhatTypingAccepts) {
  Type("<>");
  Key(kLeft);
  Desktop().SetClipboardText(
      "a\tb\x01"
      "c\r\nsecond line");
  mEvents.mAllowChar = [](char c) { return c != 'b'; };
  CtrlLetter('V');
  EXPECT_EQ(mEdit.mText, "<ac>");
  EXPECT_EQ(mEdit.mCursorPos, 3);

  Key(kHome, true);
  Desktop().SetClipboardText("\n");  // nothing to paste: the selection stays
  CtrlLetter('V');
  EXPECT_EQ(mEdit.mText, "<ac>");
  Desktop().SetClipboardText("Z");
  CtrlLetter('V');
  EXPECT_EQ(mEdit.mText, "Z>");
}

TEST_F(EditTest, APasswordFieldShowsMasksAndCopiesAndCutsOnlyTheMask) {
  mEdit.mPasswordChar = '*';
  Type("secret");
  mFont.mDrawn.clear();
  mHarness.Frame();
  auto* drawn = static_cast<StubFont*>(mEdit.mFont.get());
  ASSERT_FALSE(drawn->mDrawn.empty());
  EXPECT_EQ(drawn->mDrawn[0].mText, "******");

  // The selected part of what the field shows goes to the clipboard.
  Desktop().SetClipboardText("kept");
  Key(kLeft, true);
  Key(kLeft, true);
  CtrlLetter('C');
  EXPECT_EQ(Clipboard(), std::optional<std::string>("**"));
  EXPECT_EQ(mEdit.mText, "secret");
  EXPECT_EQ(Selection(), "6-4");
  Desktop().SetClipboardText("kept");
  CtrlLetter('X');  // copied likewise, then the selection is gone
  EXPECT_EQ(Clipboard(), std::optional<std::string>("**"));
  EXPECT_EQ(mEdit.mText, "secr");
  EXPECT_EQ(Selection(), "caret 4");
  CtrlLetter('Z');
  EXPECT_EQ(mEdit.mText, "secret");
  Key(kHome);
  CtrlLetter('C');  // nothing selected: nothing copied
  EXPECT_EQ(Clipboard(), std::optional<std::string>("**"));
  Desktop().SetClipboardText("kept");
  CtrlLetter('V');  // pasting into it is fine
  EXPECT_EQ(mEdit.mText, "keptsecret");
}

class HighCharsApp : public testsupport::RecordingAppHost, public Kiln::TextInputHost {
 public:
  void CopyToClipboard(const std::string& text) override { mCopied = text; }
  std::string ReadClipboardText() override { return "q\xe9r"; }
  bool AreHighCharsAllowed() override { return false; }
  std::string mCopied;
};

TEST(EditHostTest, AnApplicationHostServesTheClipboardAndMayRefuseHighBytes) {
  HighCharsApp app;
  ControlHarness harness(200, 100, &app);
  ControlEvents events;
  StubFont font;
  EditWidget edit(2, &events);
  edit.SetFont(&font);
  edit.Resize(0, 0, 100, 20);
  harness.mManager.AddChild(&edit);
  harness.mManager.SetFocusWidget(&edit);
  harness.mManager.KeyChar('\xe9');
  harness.mManager.KeyChar(22);
  EXPECT_EQ(edit.mText, "qr");
  edit.SetText("all", true);
  harness.mManager.KeyChar(3);
  EXPECT_EQ(app.mCopied, "all");
}

// ---- limits --------------------------------------------------------------------------------------

TEST_F(EditTest, ACharacterLimitRefusesFurtherCharacters) {
  mEdit.mMaxChars = 12;
  Type("abcdefghijklm");
  EXPECT_EQ(mEdit.mText, "abcdefghijkl");
  EXPECT_EQ(mEdit.mCursorPos, 12);
  Key(kHome);
  Type("Z");  // a full field keeps its end
  EXPECT_EQ(mEdit.mText, "abcdefghijkl");
  Key(kRight, true);
  Type("Z");  // replacing a character fits
  EXPECT_EQ(mEdit.mText, "Zbcdefghijkl");
}

TEST_F(EditTest, APixelLimitRefusesTheCharacterThatDoesNotFit) {
  mEdit.mMaxPixels = 30;  // five characters of 6 pixels
  Type("abcdef");
  EXPECT_EQ(mEdit.mText, "abcde");
  Key(kHome);
  Type("Z");
  EXPECT_EQ(mEdit.mText, "abcde");
  EXPECT_EQ(mEdit.mCursorPos, 0);

  // A paste keeps as much of itself as fits.
  mEdit.SetText("ab", true);
  Key(kEnd);
  Desktop().SetClipboardText("123456");
  CtrlLetter('V');
  EXPECT_EQ(mEdit.mText, "ab123");

  // A width-check font must fit too, under its own limit or the field's.
  StubFont wide(8, 10, 10);
  mEdit.SetFont(&mFont, &wide);
  mEdit.SetText("", true);
  Type("abcdef");
  EXPECT_EQ(mEdit.mText, "abc");
  mEdit.mWidthCheckFonts[0].second = 50;
  Type("def");
  EXPECT_EQ(mEdit.mText, "abcde");
}

// ---- SetText, mouse and word selection -----------------------------------------------------------

TEST_F(EditTest, SetTextSelectsEverythingWithTheCaretAtTheEnd) {
  mEdit.SetText("abc", true);
  EXPECT_EQ(Selection(), "0-3");
  EXPECT_EQ(mEdit.mFirstVisible, 0);
  mEdit.SetText(std::string(40, 'w'), false);  // 240 pixels: scrolled to the caret
  EXPECT_GT(mEdit.mFirstVisible, 0);
  mEdit.SetText(std::string(40, 'w'), true);
  EXPECT_EQ(mEdit.mFirstVisible, 0);
}

TEST_F(EditTest, AClickPutsTheCaretPastTheMiddleOfACharacter) {
  mEdit.SetText("abcdef", true);
  // Character i spans 4 + 6i to 10 + 6i; the caret goes after it from 3 + 1 + 6i + 5 on.
  const struct {
    int x;
    int index;
  } cases[] = {{0, 0}, {7, 0}, {8, 1}, {13, 1}, {14, 2}, {44, 6}, {99, 6}};
  for (const auto& c : cases) {
    mHarness.Click(10 + c.x, 20);
    EXPECT_EQ(Selection(), "caret " + std::to_string(c.index)) << "x " << c.x;
  }
}

TEST_F(EditTest, AClickLeftOfAScrolledTextPutsTheCaretAtTheFirstVisibleCharacter) {
  Type(std::string(30, 'a'));
  const int first = mEdit.mFirstVisible;
  ASSERT_GT(first, 0);
  mHarness.Click(10 + 1, 20);
  EXPECT_EQ(mEdit.mCursorPos, first);
  EXPECT_EQ(mEdit.mFirstVisible, first);
}

TEST_F(EditTest, DraggingSelectsFromThePressToTheMouse) {
  mEdit.SetText("abcdef", true);
  mHarness.Move(10 + 8, 20);
  mHarness.Press(10 + 8, 20);
  mHarness.Move(10 + 26, 20);
  mHarness.Release(10 + 26, 20);
  EXPECT_EQ(Selection(), "1-4");
  mHarness.Click(10 + 26, 20);
  EXPECT_EQ(Selection(), "caret 4");
}

TEST_F(EditTest, ADoubleClickSelectsTheWordAndTheReleaseCompletesIt) {
  mEdit.SetText("one two three", true);
  mHarness.Move(10 + 35, 20);  // inside "two"
  mHarness.Press(10 + 35, 20, 2);
  EXPECT_EQ(Selection(), "4-7");
  mHarness.Release(10 + 35, 20, 2);
  EXPECT_EQ(Selection(), "4-7");
  mHarness.Press(10 + 35, 20, 2);
  mHarness.Move(10 + 60, 20);
  mHarness.Release(10 + 60, 20, 2);  // released over "three"
  EXPECT_EQ(Selection(), "8-13");
  mEdit.SetText("a  b", true);
  mEdit.mAnchorPos = -1;
  mEdit.mCursorPos = 2;  // between two blanks: no word, the one character after the caret
  mEdit.SelectWord();
  EXPECT_EQ(Selection(), "2-3");
  mEdit.mCursorPos = 1;  // just after a word: that word
  mEdit.SelectWord();
  EXPECT_EQ(Selection(), "0-1");
}

TEST_F(EditTest, TheViewFollowsTheCaret) {
  Type(std::string(30, 'a'));
  EXPECT_GT(mEdit.mFirstVisible, 0);
  // The caret stays inside the field: 8 pixels less than its width.
  EXPECT_LT((mEdit.mCursorPos - mEdit.mFirstVisible) * 6, 100 - 8);
  Key(kHome);
  EXPECT_EQ(mEdit.mFirstVisible, 0);
  mEdit.Resize(10, 10, 5, 20);  // too narrow for a character: no endless scrolling
  Key(kEnd);
  EXPECT_LE(mEdit.mFirstVisible, 29);
}

// ---- caret, focus and looks -----------------------------------------------------------------------

TEST_F(EditTest, TheCaretBlinksEveryFortyOneUpdatesWhileFocused) {
  EXPECT_TRUE(mEdit.mCaretVisible);
  mHarness.Updates(40);
  EXPECT_TRUE(mEdit.mCaretVisible);
  mHarness.Updates(1);
  EXPECT_FALSE(mEdit.mCaretVisible);
  Type("a");  // a moved caret shows at once
  EXPECT_TRUE(mEdit.mCaretVisible);
  mHarness.mManager.SetFocusWidget(nullptr);
  EXPECT_FALSE(mEdit.mCaretVisible);
  mHarness.Updates(100);
  EXPECT_FALSE(mEdit.mCaretVisible);
}

TEST_F(EditTest, TheMouseOverTheFieldAsksForTheTextCursor) {
  mHarness.Move(20, 20);
  mHarness.Move(150, 80);
  EXPECT_EQ(mHarness.mRecordingApp.mCursors, (std::vector<int>{Kiln::CURSOR_TEXT, Kiln::CURSOR_POINTER}));
}

TEST_F(EditTest, DrawsTextCaretAndAnInvertedSelection) {
  mEdit.SetFont(&mFont);
  static_cast<StubFont*>(mEdit.mFont.get())->mPaint = true;
  mEdit.SetColor(EditWidget::COLOR_BKG, Color(0x10, 0x10, 0x10));
  mEdit.SetColor(EditWidget::COLOR_OUTLINE, Color(0x20, 0x20, 0x20));
  mEdit.SetColor(EditWidget::COLOR_TEXT, Color(0x30, 0x30, 0x30));
  mEdit.SetColor(EditWidget::COLOR_HILITE, Color(0x40, 0x40, 0x40));
  mEdit.SetColor(EditWidget::COLOR_HILITE_TEXT, Color(0x50, 0x50, 0x50));
  Type("ab");
  Key(kLeft);
  mHarness.Frame();
  // Text from x 4, its box from the baseline (20 - 10) / 2 + 8 up by the ascent.
  const int y = 10 + 5 + 4;
  EXPECT_EQ(mHarness.At(10, 10), 0xFF202020u);
  EXPECT_EQ(mHarness.At(10 + 2, y), 0xFF101010u);
  EXPECT_EQ(mHarness.At(10 + 4, y), 0xFF303030u);
  // The caret after "a": a two-pixel bar of the text drawn inverted.
  EXPECT_EQ(mHarness.At(10 + 10, y), 0xFF505050u);
  EXPECT_EQ(mHarness.At(10 + 11, y), 0xFF505050u);
  EXPECT_EQ(mHarness.At(10 + 12, y), 0xFF303030u);
  EXPECT_EQ(mHarness.At(10 + 10, 10 + 4), 0xFF101010u);  // the bar is a line high

  mHarness.Updates(41);  // the caret's off phase
  mHarness.Frame();
  EXPECT_EQ(mHarness.At(10 + 10, y), 0xFF303030u);

  Key(kEnd, true);  // "b" selected
  mHarness.Frame();
  EXPECT_EQ(mHarness.At(10 + 13, y), 0xFF505050u);
  EXPECT_EQ(mHarness.At(10 + 13, 10 + 4), 0xFF101010u);
  mHarness.mManager.SetFocusWidget(nullptr);  // without the focus no selection shows
  mHarness.Frame();
  EXPECT_EQ(mHarness.At(10 + 13, y), 0xFF303030u);
}

TEST(EditFontTest, AFieldWithoutAFontHasOneBeforeItsFirstKey) {
  testsupport::CurrentFakePlatform platform;
  ControlHarness harness;
  ControlEvents events;
  EditWidget edit(2, &events);
  edit.Resize(0, 0, 100, 20);
  harness.mManager.AddChild(&edit);
  harness.mManager.SetFocusWidget(&edit);
  harness.mManager.KeyChar('a');
  EXPECT_EQ(edit.mText, "a");
  ASSERT_NE(edit.mFont, nullptr);
  harness.Frame();
}

}  // namespace
