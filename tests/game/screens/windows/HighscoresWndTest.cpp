// The high-score table on the real game: it unrolls from the title, its reset
// question answered no keeps table and file, answered yes brings the default
// names back and rewrites the file, and close rolls it up.
#include "game/screens/windows/HighscoresWnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/program/GameApp.h"
#include "game/screens/title/TitleWnd.h"
#include "support/GameHarness.h"
#include "widgets/ButtonWidget.h"
#include "widgets/DialogButton.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HighscoresWndTest : public testsupport::GameHarness {
 protected:
  Kiln::HighscoresWnd* Table() { return dynamic_cast<Kiln::HighscoresWnd*>(App().GetDialog(Kiln::DIALOG_HIGH_SCORES)); }
  void ClickOn(const Kiln::Widget& parent, const Kiln::Widget& child) {
    Click(parent.mX + child.mX + child.mWidth / 2, parent.mY + child.mY + child.mHeight / 2);
    RunUpdates(40);  // apart enough not to make a double click
  }
  // Asks for a reset and answers with the question's first (yes) or second button.
  void AnswerReset(bool yes) {
    ClickOn(*Table(), *Table()->mResetButton);
    Kiln::Dialog* question = App().GetDialog(Kiln::HighscoresWnd::kResetQuestionId);
    ASSERT_NE(question, nullptr);
    SaveFrame(yes ? "menus2/highscores-reset-question" : "menus2/highscores-reset-question-no");
    // A dialog's own buttons stand on the screen, not inside the dialog.
    const Kiln::Widget& answer = yes ? *question->mButton1 : *question->mButton2;
    Click(answer.mX + answer.mWidth / 2, answer.mY + answer.mHeight / 2);
    ASSERT_TRUE(RunUpdates(2));
    EXPECT_EQ(App().GetDialog(Kiln::HighscoresWnd::kResetQuestionId), nullptr);
  }
};

TEST_F(HighscoresWndTest, UnrollsResetsOnYesOnlyAndRollsUp) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(ClickThroughToTitle("Ann"));
  Kiln::GameApp& app = App();
  ASSERT_TRUE(WaitForScreen(app.mTitleWnd.get()));

  // A table of the player's own, on disk.
  auto& entries = app.mHighScores.mEntries;
  ASSERT_EQ(entries.size(), 10u);
  entries[0].mName = "Zed";
  entries[0].mScore = 987654;
  app.SaveHighScores();
  const std::filesystem::path file = SaveDir() / "highscores.dat";
  const std::string saved = ReadFile(file);
  ASSERT_FALSE(saved.empty());

  const auto& spot = app.mTitleWnd->mSpots[Kiln::TitleWnd::SPOT_HIGH_SCORES];
  Click(spot.mX + 20, spot.mY + 20);
  ASSERT_TRUE(WaitForDialog(Kiln::DIALOG_HIGH_SCORES));
  EXPECT_FALSE(Table()->mResetButton->mVisible);  // nothing to press while it unrolls
  ASSERT_TRUE(RunUpdates(10));
  SaveFrame("menus2/highscores-unrolling");
  ASSERT_TRUE(RunUntil([&] { return Table()->mControlsShown; }, 40));
  EXPECT_EQ(Table()->mHighlightRow, -1);
  SaveFrame("menus2/highscores");

  AnswerReset(false);
  EXPECT_EQ(entries[0].mName, "Zed");
  EXPECT_EQ(ReadFile(file), saved);

  AnswerReset(true);
  ASSERT_NE(Table(), nullptr);  // the table stays open with the defaults
  ASSERT_EQ(entries.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(entries[i].mName, app.GetText(122 + i)) << i;
  EXPECT_NE(ReadFile(file), saved);
  Kiln::HighScoreTable reloaded;
  ASSERT_EQ(reloaded.Load(app, app.mSaveFolder), Kiln::SaveResult::Ok);
  EXPECT_EQ(reloaded.mEntries, entries);
  SaveFrame("menus2/highscores-after-reset");

  const Kiln::ButtonWidget& close = *Table()->mCloseButton;
  Click(Table()->mX + close.mX + close.mWidth / 2, Table()->mY + close.mY + close.mHeight / 2);
  ASSERT_TRUE(RunUpdates(1));
  EXPECT_FALSE(Table()->mControlsShown);
  EXPECT_FALSE(close.mVisible);
  ASSERT_TRUE(RunUntil([&] { return Table() == nullptr; }, 30));
}

TEST_F(HighscoresWndTest, HighlightedRowStandsOut) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(ClickThroughToTitle("Ann"));
  App().AddDialog(Kiln::DIALOG_HIGH_SCORES, new Kiln::HighscoresWnd(&App(), 0));
  ASSERT_TRUE(RunUntil([&] { return Table()->mControlsShown; }, 40));
  // Yellow somewhere on the first row, none on the second.
  const platform::CapturedFrame frame = PresentFrame();
  auto yellowIn = [&](int top, int bottom) {
    for (int y = Table()->mY + top; y < Table()->mY + bottom; ++y) {
      for (int x = Table()->mX + 200; x < Table()->mX + 400; ++x) {
        const uint32_t p = frame.RgbAt(x, y);
        const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        if (r > 220 && g > 220 && b < 60) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(yellowIn(122, 144));
  EXPECT_FALSE(yellowIn(148, 170));
  SaveFrame("menus2/highscores-highlight");
}

}  // namespace
