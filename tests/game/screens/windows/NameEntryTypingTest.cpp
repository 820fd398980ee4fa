// The first player's name typed into the real game on the generated data, as
// the desktop delivers typed text (UTF-8): letters of the code page beyond
// ASCII are taken, shown and stored; a character the code page cannot hold is
// refused with a flash of the field; the blanks at a name's ends are not kept.
#include <gtest/gtest.h>

#include <string>

#include "game/data/PlayerProfile.h"
#include "game/program/GameApp.h"
#include "game/screens/title/TitleScreen.h"
#include "game/screens/windows/DialogWithEdit.h"
#include "support/GameHarness.h"
#include "support/Pixels.h"
#include "support/TracingFont.h"
#include "widgets/EditWidget.h"
#include "widgets/HyperlinkWidget.h"

namespace {

class NameEntryTypingTest : public testsupport::GameHarness {
 protected:
  void SetUp() override {
    if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
    ASSERT_TRUE(StartGame());
    ASSERT_TRUE(WaitForLoading());
    Kiln::TitleScreen* loading = App().mTitleScreen;
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(RunUntil([loading] { return loading->mContinueLink->mVisible; }, 3000));
    const Kiln::HyperlinkWidget& link = *loading->mContinueLink;
    Click(link.mX + link.mWidth / 2, link.mY + link.mHeight / 2);
    ASSERT_TRUE(WaitForDialog(Kiln::DIALOG_NAME_ENTRY));
    ASSERT_TRUE(RunUpdates(30));          // the dialog at rest
    for (int i = 0; i < 20; ++i) Key(8);  // the offered name goes
    // The caret stays lit, so that frames differ only by what is typed.
    Field().mBlinkDelay = 1000000;
    Field().mCaretVisible = true;
  }

  Kiln::EditWidget& Field() {
    auto* dialog = dynamic_cast<Kiln::DialogWithEdit*>(App().GetDialog(Kiln::DIALOG_NAME_ENTRY));
    EXPECT_NE(dialog, nullptr);
    return *dialog->mEdit;
  }

  // The field's pixels in the presented frame.
  std::vector<uint32_t> FieldPixels() {
    const platform::CapturedFrame frame = PresentFrame();
    Kiln::EditWidget& field = Field();
    const Kiln::Point at = field.GetAbsolutePosition();
    std::vector<uint32_t> pixels;
    for (int y = at.mY; y < at.mY + field.mHeight; ++y)
      for (int x = at.mX; x < at.mX + field.mWidth; ++x) pixels.push_back(frame.RgbAt(x, y));
    return pixels;
  }

  std::string StoredName() {
    const Kiln::PlayerProfile* player = App().CurrentPlayer();
    return player != nullptr ? player->mName : std::string("(none)");
  }
};

// The board's wooden frame (its shadow margin and the frame) is this wide on
// every side but the slim sill: the words stand on the panel inside it, clear
// of the rim.
constexpr int kBoardRim = 8 + 24, kClearOfRim = 6;

// The new player's question as it stands, and the high score's with the widest
// score, each drawn where the open one stands with the game's fonts traced.
TEST_F(NameEntryTypingTest, TheHeaderAndThePromptStandOnThePanelClearOfItsRim) {
  auto* open = dynamic_cast<Kiln::DialogWithEdit*>(App().GetDialog(Kiln::DIALOG_NAME_ENTRY));
  ASSERT_NE(open, nullptr);
  const Kiln::Point field = Field().GetAbsolutePosition();
  const struct {
    std::string header, prompt;
  } cases[] = {
      {open->mHeader, open->mLines},
      {App().GetText(47) + " 9999999!", App().GetText(43)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    std::vector<testsupport::PlacedText> placed;
    {
      testsupport::FontSwap swap(&placed);
      Kiln::DialogWithEdit dialog(&App(), c.header, c.prompt, "");
      dialog.Resize(open->mX, open->mY, open->mWidth, open->mHeight);
      auto canvas = testsupport::MakeImage(800, 600, 0xFF000000);
      Kiln::Graphics g(canvas.get());
      g.Translate(dialog.mX, dialog.mY);
      dialog.Draw(&g);
    }
    ASSERT_GE(placed.size(), 2u) << "a header and a prompt";
    const Kiln::Rect panel(open->mX + kBoardRim, open->mY + kBoardRim, open->mWidth - 2 * kBoardRim,
                           open->mHeight - 2 * kBoardRim);
    for (const testsupport::PlacedText& text : placed) {
      const Kiln::Rect& box = text.mBox;
      EXPECT_GE(box.mY, panel.mY + kClearOfRim) << "\"" << text.mText << "\" touches the board's top rim";
      EXPECT_GE(box.mX, panel.mX + kClearOfRim) << text.mText;
      EXPECT_LE(box.mX + box.mWidth, panel.mX + panel.mWidth - kClearOfRim) << text.mText;
      EXPECT_LE(box.mY + box.mHeight, field.mY) << "\"" << text.mText << "\" runs into the name's field";
    }
  }
  EXPECT_TRUE(SaveFrame("tour/name-entry-words"));
}

TEST_F(NameEntryTypingTest, ALetterOfTheCodePageIsTakenShownAndStored) {
  TypeText("Mara ");
  const std::vector<uint32_t> withoutLetter = FieldPixels();
  TypeText("\xC3\x9C");  // "Ü"
  EXPECT_EQ(Field().mText, "Mara \xDC");
  EXPECT_GT(Field().mFont->CharWidth('\xDC'), 0) << "the font has the letter";
  EXPECT_NE(FieldPixels(), withoutLetter) << "the letter is drawn";
  ASSERT_TRUE(SaveFrame("play/name-mara-u"));

  Key(Kiln::KEYCODE_ENTER);
  ASSERT_TRUE(RunUntil([this] { return App().mRoster.mCurrentPlayer != -1; }, 50));
  EXPECT_EQ(StoredName(), "Mara \xDC");
  // And so it is read back from players.dat.
  ASSERT_TRUE(RestartGame());
  ASSERT_TRUE(WaitForLoading());
  EXPECT_EQ(StoredName(), "Mara \xDC");
}

TEST_F(NameEntryTypingTest, ACharacterTheCodePageLacksIsRefusedWithAFlash) {
  TypeText("Mara");
  RunUpdates(Kiln::EditWidget::kRefusalFlashTicks + 1);
  const std::vector<uint32_t> before = FieldPixels();
  TypeText("\xC5\x82");  // "ł": not in the game's code page
  EXPECT_EQ(Field().mText, "Mara");
  EXPECT_EQ(Field().mCursorPos, 4);
  const std::vector<uint32_t> flashing = FieldPixels();
  EXPECT_NE(flashing, before) << "the refusal shows";
  ASSERT_TRUE(SaveFrame("play/name-refused"));
  RunUpdates(Kiln::EditWidget::kRefusalFlashTicks + 1);
  EXPECT_EQ(FieldPixels(), before) << "the flash ends";

  // What the code page holds is still typed after it.
  TypeText("\xE2\x82\xAC");  // "€"
  EXPECT_EQ(Field().mText, "Mara\x80");
}

TEST_F(NameEntryTypingTest, BlanksAtTheEndsAreNotKept) {
  TypeText("   ");
  Key(Kiln::KEYCODE_ENTER);
  RunUpdates(5);
  EXPECT_TRUE(Dialog(Kiln::DIALOG_NAME_ENTRY)) << "a name of blanks is no name";
  EXPECT_EQ(App().mRoster.mCurrentPlayer, -1);

  TypeText(" Mara ");
  Key(Kiln::KEYCODE_ENTER);
  ASSERT_TRUE(RunUntil([this] { return App().mRoster.mCurrentPlayer != -1; }, 50));
  EXPECT_EQ(StoredName(), "Mara");
}

}  // namespace
