// Push buttons, text links and dialog buttons: what each reports to its
// listener, and how each state looks on a drawn frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ControlHarness.h"
#include "support/StubFont.h"
#include "widgets/ButtonWidget.h"
#include "widgets/DialogButton.h"
#include "widgets/HyperlinkWidget.h"

namespace {

using Kiln::ButtonWidget;
using Kiln::Color;
using Kiln::Rect;
using testsupport::ControlEvents;
using testsupport::ControlHarness;
using testsupport::StubFont;
using Lines = std::vector<std::string>;

// These have the form in which At() returns a pixel, so tests compare them directly. A colour set
// on a widget is wrapped in Color first.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kGrey = 0xFF808080;

// One button with id 7 covers x 20 to 59 and y 20 to 39 of the frame. Tests send mouse input
// through mHarness, then read either the listener's log or pixels of a drawn frame. Members are
// built in declaration order and destroyed in reverse, so the manager and the listener must stay
// declared before mButton, which is tied to both.
class ButtonTest : public ::testing::Test {
 protected:
  ButtonTest() : mButton(7, &mEvents) {
    mButton.Resize(20, 20, 40, 20);
    mHarness.mManager.AddChild(&mButton);
  }

  // Take also empties the log, so a second call returns only what was logged since the first.
  Lines Events() { return mEvents.mLog.Take(); }

  ControlHarness mHarness;
  ControlEvents mEvents;
  ButtonWidget mButton;
};

// ---- listener calls -------------------------------------------------------------------

TEST_F(ButtonTest, AClickReportsHoverPressAndReleaseWithTheId) {
  mHarness.Move(30, 25);
  mHarness.Move(31, 26);
  mHarness.Press(31, 26);
  mHarness.Release(31, 26);
  mHarness.Move(100, 80);
  // The whole log is compared, so a missing, extra or reordered call fails. Hover positions are
  // relative to the button's corner at (20, 20): 30 - 20 = 10 and 25 - 20 = 5, then 11 and 6 after
  // the second move.
  EXPECT_EQ(Events(),
            (Lines{"ButtonHoverBegin 7", "ButtonHoverMove 7,10,5", "ButtonHoverMove 7,11,6",
                   "ButtonPressedWithClicks 7,1", "ButtonPressed 7", "ButtonReleased 7", "ButtonHoverEnd 7"}));
}

TEST_F(ButtonTest, RightAndDoubleClicksArePressesAndClicksToo) {
  mHarness.Click(30, 25, -1);
  mHarness.Click(30, 25, 2);
  // The click passed as -1 is logged with a count of 1, while the double click keeps its 2.
  EXPECT_EQ(mEvents.mLog.Matching("ButtonPressedWithClicks"),
            (Lines{"ButtonPressedWithClicks 7,1", "ButtonPressedWithClicks 7,2"}));
  EXPECT_EQ(mEvents.mLog.Matching("ButtonReleased"), (Lines{"ButtonReleased 7", "ButtonReleased 7"}));
}

TEST_F(ButtonTest, AReleaseCountsOnlyOverTheButtonWithTheWindowFocused) {
  // Out and released outside: no click.
  mHarness.Move(30, 25);
  mHarness.Press(30, 25);
  mHarness.mManager.MousePosition(100, 80);
  mHarness.Release(100, 80);
  // Out and back in before the release: a click.
  mHarness.Move(30, 25);
  mHarness.Press(30, 25);
  mHarness.mManager.MousePosition(100, 80);
  mHarness.mManager.MousePosition(35, 25);
  mHarness.Release(35, 25);
  // Two presses were made but only the second release landed on the button, so exactly one line is
  // expected. The log is then cleared so that the focus case below starts from nothing.
  EXPECT_EQ(mEvents.mLog.Matching("ButtonReleased"), (Lines{"ButtonReleased 7"}));
  mEvents.mLog.Clear();

  // The window lost the focus while the button was held: no click.
  mHarness.Press(30, 25);
  // The mouse never leaves the button in this round, so the lost focus alone must cancel the
  // click.
  mHarness.mManager.AppLostFocus();
  mHarness.Release(30, 25);
  EXPECT_TRUE(mEvents.mLog.Matching("ButtonReleased").empty());
}

TEST_F(ButtonTest, HeldTicksCountUpdatesWhileHeldOverTheButton) {
  mHarness.Move(30, 25);
  mHarness.Press(30, 25);
  mHarness.Updates(3);
  mHarness.mManager.MousePosition(100, 80);
  mHarness.Updates(2);
  mHarness.Release(100, 80);
  mHarness.Updates(2);
  // Seven updates ran: three held over the button, two held outside it and two after the release.
  // Only the first three may tick.
  EXPECT_EQ(mEvents.mLog.Matching("ButtonHeldTick").size(), 3u);
}

// ---- looks --------------------------------------------------------------------------------

TEST_F(ButtonTest, TheDrawnLookIsRaisedAndPushedInWhilePressed) {
  auto& raised = mHarness.Frame();
  (void)raised;
  EXPECT_EQ(mHarness.At(30, 30), 0xFFD4D4D4u);  // face
  EXPECT_EQ(mHarness.At(20, 20), 0xFFFFFFFFu);  // light top-left
  // The button's last pixel: 20 + 40 - 1 across and 20 + 20 - 1 down. The inner shadow lies one
  // pixel further in, at row 38 and column 58.
  EXPECT_EQ(mHarness.At(59, 39), 0xFF000000u);  // dark bottom-right
  EXPECT_EQ(mHarness.At(30, 38), 0xFF848484u);  // inner shadow along the bottom
  EXPECT_EQ(mHarness.At(58, 30), 0xFF848484u);  // and the right

  mHarness.Move(30, 25);
  mHarness.Press(30, 25);
  mHarness.Frame();
  // Pressing swaps the light and dark corners and moves the shadow to the top and left, so row 38,
  // shadowed above, now shows the plain face.
  EXPECT_EQ(mHarness.At(20, 20), 0xFF000000u);
  EXPECT_EQ(mHarness.At(59, 39), 0xFFFFFFFFu);
  EXPECT_EQ(mHarness.At(30, 21), 0xFF848484u);  // shadow now along the top
  EXPECT_EQ(mHarness.At(21, 30), 0xFF848484u);
  EXPECT_EQ(mHarness.At(30, 38), 0xFFD4D4D4u);

  // The button is still held here and has no label text, so with the bevel gone the backdrop shows
  // through.
  mButton.mLabelOnly = true;
  mHarness.Frame();
  EXPECT_EQ(mHarness.At(30, 30), ControlHarness::kBackdrop);
}

TEST_F(ButtonTest, TheLabelTakesTheHoverColourAndMovesWhilePressed) {
  StubFont font(8, 10, 4);
  font.mPaint = true;
  mButton.SetFont(&font);
  mButton.mLabel = "ab";
  mButton.SetColor(ButtonWidget::COLOR_LABEL, Color(kRed));
  mButton.SetColor(ButtonWidget::COLOR_LABEL_HILITE, Color(kGreen));
  // The draw record is read from the font the widget holds, not from the local font object. That
  // is also why mPaint is set before SetFont.
  auto* drawn = static_cast<StubFont*>(mButton.mFont.get());

  mHarness.Frame();
  ASSERT_EQ(drawn->mDrawn.size(), 1u);
  // In the button's coordinates: centred, (40 - 8) / 2 across; (8 + 20 - 1 - 1) / 2
  // down to the baseline.
  EXPECT_EQ(drawn->mDrawn[0].mX, 16);
  EXPECT_EQ(drawn->mDrawn[0].mY, 13);
  // Column 36 is the button's left edge plus the label's x, 20 + 16, so this is the label's first
  // column. Row 30 lies inside its box, which starts 8 above the baseline at 20 + 13.
  EXPECT_EQ(mHarness.At(36, 30), kRed);

  mHarness.Move(30, 25);
  mHarness.Frame();
  EXPECT_EQ(mHarness.At(36, 30), kGreen);
  mHarness.Press(30, 25);
  mHarness.Frame();
  // One pixel right and down from (16, 13). The record grows with each frame, so back() is the
  // latest draw.
  EXPECT_EQ(drawn->mDrawn.back().mX, 17);
  EXPECT_EQ(drawn->mDrawn.back().mY, 14);
}

TEST_F(ButtonTest, LabelJustification) {
  StubFont font(8, 10, 4);
  mButton.SetFont(&font);
  mButton.mLabel = "abc";  // 12 pixels
  auto* drawn = static_cast<StubFont*>(mButton.mFont.get());
  // With 12 pixels of text in a width of 40, centring gives (40 - 12) / 2 = 14 and right alignment
  // gives 40 - 12 = 28. Both 2 and -1 start the text at the left edge.
  const struct {
    int justify;
    int x;
  } cases[] = {{0, 14}, {1, 28}, {2, 0}, {-1, 0}};
  for (const auto& c : cases) {
    mButton.mLabelJustify = c.justify;
    mHarness.Frame();
    EXPECT_EQ(drawn->mDrawn.back().mX, c.x) << "justification " << c.justify;
  }
}

// Adds a strip of four cells, one colour per state, each the size of the button, so one corner
// pixel tells which state was drawn. The button is given a plain pointer, and the fixture keeps
// ownership of the strip.
class ImageButtonTest : public ButtonTest {
 protected:
  ImageButtonTest() : mStrip(testsupport::MakeStrip(40, 20, {kRed, kGreen, kBlue, kGrey})) {
    mButton.mButtonImage = mStrip.get();
    mButton.mNormalRect = Rect(0, 0, 40, 20);
    mButton.mOverRect = Rect(40, 0, 40, 20);
    mButton.mDownRect = Rect(80, 0, 40, 20);
    mButton.mDisabledRect = Rect(120, 0, 40, 20);
  }

  std::unique_ptr<Kiln::MemoryImage> mStrip;
};

TEST_F(ImageButtonTest, EachStateShowsItsCell) {
  mHarness.Frame();
  EXPECT_EQ(mHarness.At(20, 20), kRed);
  mHarness.Move(30, 25);
  mHarness.Frame();
  EXPECT_EQ(mHarness.At(20, 20), kGreen);
  mHarness.Press(30, 25);
  mHarness.Frame();
  EXPECT_EQ(mHarness.At(20, 20), kBlue);
  mHarness.Release(30, 25);
  // The mouse is still over the button after the release, so the inverted look must also win over
  // the hover cell.
  mButton.mInverted = true;  // the pressed look when not pressed
  mHarness.Frame();
  EXPECT_EQ(mHarness.At(20, 20), kBlue);
  // Taken back before disabling, so that the grey cell comes from the disabled state alone. It
  // must show even though the mouse is still over the button.
  mButton.mInverted = false;
  mButton.SetDisabled(true);
  mHarness.Frame();
  EXPECT_EQ(mHarness.At(20, 20), kGrey);
}

TEST_F(ImageButtonTest, WithoutAPressedLookTheHoverLookShiftsByOnePixel) {
  // An empty rectangle stands for no pressed cell. The hover cell is then drawn from (21, 21),
  // which leaves the button's first row and column as backdrop.
  mButton.mDownRect = Rect();
  mHarness.Move(30, 25);
  mHarness.Press(30, 25);
  mHarness.Frame();
  EXPECT_EQ(mHarness.At(20, 20), ControlHarness::kBackdrop);
  EXPECT_EQ(mHarness.At(21, 21), kGreen);
  EXPECT_EQ(mHarness.At(59, 39), kGreen);
}

TEST_F(ImageButtonTest, HoverShowsAtOnceAndFadesOutByTheSpeedPerUpdate) {
  mButton.mOverAlphaFadeOutSpeed = 0.1;
  mHarness.Move(30, 25);
  mHarness.Updates(1);
  // Without a fade-in speed the alpha stays 0 while the mouse is over the button, yet the hover
  // cell shows in full. An alpha of 0 therefore does not by itself mean that no hover look is
  // drawn.
  EXPECT_EQ(mButton.mOverAlpha, 0);
  mHarness.Frame();
  EXPECT_EQ(mHarness.At(20, 20), kGreen);

  mHarness.Move(100, 80);
  EXPECT_EQ(mButton.mOverAlpha, 1);  // the fade starts at full strength
  mHarness.Frame();
  EXPECT_EQ(mHarness.At(20, 20), kGreen);
  mHarness.Updates(5);
  // Five updates at 0.1 take the alpha from 1 to 0.5. The pixel is then an even mix of the red
  // normal cell and the green hover cell, about 128 and 127, with a margin for rounding.
  EXPECT_NEAR(mButton.mOverAlpha, 0.5, 1e-9);
  mHarness.Frame();
  const Color mixed(mHarness.At(20, 20));
  EXPECT_NEAR(mixed.mRed, 128, 2);
  EXPECT_NEAR(mixed.mGreen, 127, 2);
  // Eleven updates in all, one more than the ten that 0.1 needs, so rounding cannot leave a small
  // remainder. The exact 0 also shows that the alpha stops there and does not go negative.
  mHarness.Updates(6);
  EXPECT_EQ(mButton.mOverAlpha, 0);
  mHarness.Frame();
  EXPECT_EQ(mHarness.At(20, 20), kRed);
}

TEST_F(ImageButtonTest, HoverFadesInByTheSpeedPerUpdate) {
  mButton.mOverAlphaFadeInSpeed = 0.25;
  mHarness.Move(30, 25);
  mHarness.Updates(2);
  EXPECT_NEAR(mButton.mOverAlpha, 0.5, 1e-9);
  // Seven updates at 0.25 would add up to 1.75, so this checks that the alpha stops at 1.
  mHarness.Updates(5);
  EXPECT_EQ(mButton.mOverAlpha, 1);
  mHarness.Move(100, 80);  // no fade-out speed: gone at once
  EXPECT_EQ(mButton.mOverAlpha, 0);
}

TEST_F(ButtonTest, AButtonWithOnlyAPressedImageShowsNothingUntilPressed) {
  auto down = testsupport::MakeImage(40, 20, kBlue);
  // Only the pressed image is set. Having any image turns the drawn bevel off, so the idle button
  // leaves the backdrop visible.
  mButton.mDownImage = down.get();
  mHarness.Frame();
  EXPECT_EQ(mHarness.At(30, 30), ControlHarness::kBackdrop);  // no bevel either
  mHarness.Move(30, 25);
  mHarness.Press(30, 25);
  mHarness.Frame();
  EXPECT_EQ(mHarness.At(30, 30), kBlue);
}

// ---- text link ----------------------------------------------------------------------------

TEST(HyperlinkTest, DrawsItsUnderlinedLabelInTheHoverColourUnderTheMouse) {
  ControlHarness harness;
  ControlEvents events;
  Kiln::HyperlinkWidget link(1, &events);
  link.Resize(10, 10, 60, 20);
  StubFont font(8, 10, 5);
  font.mPaint = true;
  link.SetFont(&font);
  link.mLabel = "link";  // 20 pixels
  link.mTextColor = Color(kRed);
  link.mTextOverColor = Color(kGreen);
  link.mUnderlineThickness = 2;
  harness.mManager.AddChild(&link);

  harness.Frame();
  // x = (60 - 20) / 2, baseline y = (8 + 20) / 2 - 1, underline 3 below it, 2 rows.
  EXPECT_EQ(harness.At(10 + 20, 10 + 13 - 4), kRed);
  // The label covers columns 20 to 39 of the link, so column 39 is the underline's last and column
  // 40 is already clear. Its two rows are 13 + 3 = 16 and 17, which leaves row 18 clear.
  EXPECT_EQ(harness.At(10 + 39, 10 + 16), kRed);
  EXPECT_EQ(harness.At(10 + 39, 10 + 17), kRed);
  EXPECT_EQ(harness.At(10 + 39, 10 + 18), ControlHarness::kBackdrop);
  EXPECT_EQ(harness.At(10 + 40, 10 + 16), ControlHarness::kBackdrop);

  harness.Move(40, 20);
  // The full list is compared, so entering the link must ask for the hand cursor exactly once.
  EXPECT_EQ(harness.mRecordingApp.mCursors, (std::vector<int>{Kiln::CURSOR_HAND}));
  harness.Frame();
  EXPECT_EQ(harness.At(10 + 39, 10 + 16), kGreen);
  harness.Click(40, 20);
  EXPECT_EQ(events.mLog.Matching("ButtonReleased"), (Lines{"ButtonReleased 1"}));
}

// ---- dialog button ------------------------------------------------------------------------

TEST(DialogButtonTest, CellsStretchOverTheButtonAndTheLabelShiftsWhilePressed) {
  ControlHarness harness;
  ControlEvents events;
  auto strip = testsupport::MakeStrip(9, 9, {kRed, kGreen, kBlue});
  Kiln::DialogButton button(1000, strip.get(), &events);
  button.Resize(10, 10, 60, 30);
  button.mNormalRect = Rect(0, 0, 9, 9);
  button.mOverRect = Rect(9, 0, 9, 9);
  button.mDownRect = Rect(18, 0, 9, 9);
  button.mPressShiftX = 2;
  StubFont font(8, 10, 4);
  font.mPaint = true;
  button.SetFont(&font);
  button.mLabel = "OK";
  harness.mManager.AddChild(&button);
  auto* drawn = static_cast<StubFont*>(button.mFont.get());

  harness.Frame();
  // Two opposite corners and a point left of the label show that the 9 x 9 cell fills all 60 x 30
  // pixels.
  EXPECT_EQ(harness.At(10, 10), kRed);
  EXPECT_EQ(harness.At(69, 39), kRed);
  EXPECT_EQ(harness.At(15, 25), kRed);
  // The label, 8 x 10 pixels: centred at x 26, its baseline at (8 + 30 - 1 - 1) / 2.
  EXPECT_EQ(drawn->mDrawn.back().mX, 26);
  EXPECT_EQ(drawn->mDrawn.back().mY, 18);
  EXPECT_EQ(harness.At(10 + 26, 10 + 10), 0xFFFFFFFFu);
  // Just outside the label, which covers x 26 to 33 and y 10 to 19 of the button. The same point
  // is tested again once the button is pressed.
  EXPECT_EQ(harness.At(10 + 35, 10 + 20), kRed);

  harness.Move(15, 25);
  harness.Frame();
  EXPECT_EQ(harness.At(15, 25), kGreen);
  harness.Press(15, 25);
  harness.Frame();
  EXPECT_EQ(harness.At(10, 10), kBlue);  // the cell does not move; the label does
  // The pressed label covers x 28 to 35 and y 11 to 20: two right, as set above, and one down
  // without being set. Its old first pixel now shows the cell, and its new last pixel is white.
  EXPECT_EQ(harness.At(10 + 26, 10 + 10), kBlue);
  EXPECT_EQ(harness.At(10 + 35, 10 + 20), 0xFFFFFFFFu);
}

TEST(DialogButtonTest, AWholeImageMovesWithThePressAndNoImageDrawsTheBevel) {
  ControlHarness harness;
  auto box = testsupport::MakeImage(9, 9, kBlue);
  // No cell rectangles are set, so the image is used whole. There is no listener either, and the
  // press must still work.
  Kiln::DialogButton button(1001, box.get(), nullptr);
  button.Resize(10, 10, 30, 30);
  harness.mManager.AddChild(&button);
  harness.Move(20, 20);
  harness.Press(20, 20);
  harness.Frame();
  EXPECT_EQ(harness.At(10, 10), ControlHarness::kBackdrop);
  EXPECT_EQ(harness.At(11, 11), kBlue);
  EXPECT_EQ(harness.At(39, 39), kBlue);

  // The button is still held, so the bevel that replaces the image is drawn in its pushed-in form.
  button.mBoxImage = nullptr;
  harness.Frame();
  EXPECT_EQ(harness.At(10, 10), 0xFF000000u);  // the pushed-in bevel's dark edge
  EXPECT_EQ(harness.At(25, 25), 0xFFD4D4D4u);
}

}  // namespace
