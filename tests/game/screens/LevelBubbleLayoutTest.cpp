// The bubbles and labels a level shows while it is played, on the real game:
// each tutorial tip (the time-up one included) lies with its arrow inside the
// screen and off the level's signs, and the words of a cascade stay on the stove
// whose run they answer, wherever on the stove the run was.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/comics/Comics.h"
#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "game/program/GameApp.h"
#include "game/screens/HintWnd.h"
#include "graphics/Font.h"
#include "graphics/Image.h"
#include "support/LayoutBoxes.h"
#include "support/TestPlayer.h"
#include "widgets/WidgetManager.h"

namespace {

using testsupport::Box;
using testsupport::Describe;
using testsupport::Inside;
using testsupport::OpaqueBox;

class LevelBubbleLayoutTest : public testsupport::TestPlayer {
 protected:
  // The bubble with its arrow, in screen coordinates.
  Box HintBox() {
    const Kiln::HintWnd& hint = *App().mHintWnd;
    Kiln::Rect box(hint.mX, hint.mY, hint.mWidth, hint.mHeight);
    const Kiln::HintWnd::Arrow arrow = hint.CurrentArrow();
    if (arrow.mImage != nullptr) {
      box = testsupport::Union(
          box, Kiln::Rect(hint.mX + arrow.mX, hint.mY + arrow.mY, arrow.mImage->GetWidth(), arrow.mImage->GetHeight()));
    }
    return {"tip " + std::to_string(Level().mActiveHint), box};
  }

  // Where a floating text's letters are drawn: centred on its point, the
  // base line half the font's height above it.
  static Kiln::Rect TextBox(const Kiln::FloatingItem& item) {
    Kiln::Font& font = *item.mFont;
    const int width = font.StringWidth(item.mText);
    const int baseline = static_cast<int>(item.mY - static_cast<float>(font.GetHeight() / 2));
    return Kiln::Rect(static_cast<int>(item.mX - static_cast<float>(width / 2)), baseline - font.GetAscent(), width,
                      font.GetHeight());
  }

  // The restaurant's name board hanging in the dining room, when the room's
  // scene has one.
  std::optional<Box> NameBoard() {
    const Kiln::Comics* room = Level().mComics.get();
    const Kiln::ComicsImage* board = room != nullptr ? room->FindImage("name") : nullptr;
    if (board == nullptr || board->mImage == nullptr) return std::nullopt;
    return Box{"the restaurant's name board",
               OpaqueBox(board->mImage, static_cast<int>(board->mX), static_cast<int>(board->mY))};
  }

  // The stove's cells on the screen.
  Kiln::Rect Stove() {
    const Kiln::LevelState& level = Level();
    return Kiln::Rect(level.mFieldX, level.mFieldY, level.mColumns * level.mCellSize, level.mRows * level.mCellSize);
  }

  // The words of a cascade: its cry and the money line under it.
  bool CascadeWords(const Kiln::FloatingItem& item) {
    return item.mHasText && item.mFont == Kiln::FONT_BUTTON_SMALL &&
           (item.mText == App().GetText(55) || item.mText.rfind(App().GetText(61), 0) == 0);
  }

  // Checks what the level shows now; each fault is told once.
  void Watch() {
    if (App().Level() == nullptr) return;
    if (App().mWidgetManager->HasChild(App().mHintWnd.get()) && Level().mActiveHint >= 0) {
      const Box tip = HintBox();
      mTipsSeen.insert(Level().mActiveHint);
      if (!Inside(tip.mRect)) Fault(tip.mName, Describe(tip) + " leaves the screen");
      const std::optional<Box> board = NameBoard();
      if (board && testsupport::Overlap(tip.mRect, board->mRect)) {
        Fault(tip.mName + " on the board", Describe(tip) + " covers " + Describe(*board));
      }
    }
    for (const auto& item : Level().mFloatingItems) {
      if (item->mDead || item->mDelay > 0 || item->mAlpha == 0 || !item->mHasText || item->mFont == nullptr) continue;
      const Box text{"text \"" + item->mText + "\"", TextBox(*item)};
      if (!Inside(text.mRect)) {
        Fault(std::to_string(reinterpret_cast<uintptr_t>(item.get())) + "screen",
              Describe(text) + " leaves the screen");
      }
      if (!CascadeWords(*item)) continue;
      ++mCascadeWordsSeen;
      // One picture of a cascade's words in full view, a run at the stove's foot if there is one.
      const bool low = item->mY > static_cast<float>(Stove().mY + Stove().mHeight - 2 * Level().mCellSize);
      if (item->mAlpha == 255 && (low || !mComboSaved)) {
        if (low && !mLowComboSaved) mLowComboSaved = mComboSaved = SaveFrame("layout/combo");
        if (!mComboSaved) mComboSaved = SaveFrame("layout/combo");
      }
      const Box words{"cascade words \"" + item->mText + "\"", TextBox(*item)};
      if (!Inside(words.mRect, Stove())) {
        Fault(std::to_string(reinterpret_cast<uintptr_t>(item.get())),
              Describe(words) + " leave the stove " + Describe(Stove()));
      }
    }
  }
  // A fault of the same tip or text is told only where it is first seen.
  void Fault(const std::string& what, const std::string& fault) {
    if (mFaults.insert(what).second) ADD_FAILURE() << fault;
  }

  std::set<std::string> mFaults;
  std::set<int> mTipsSeen;
  int mCascadeWordsSeen = 0;
  bool mComboSaved = false, mLowComboSaved = false;
};

// A new player's first level with the tutorial on, played to its end: every
// tip, the one telling that the time is up among them.
TEST_F(LevelBubbleLayoutTest, EveryTipOfTheFirstLevelLiesInsideTheScreen) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartNewGame("Ann"));
  ASSERT_TRUE(EnterLevelFromMap());
  constexpr int kTimeUpTip = 22;
  bool timeUpSaved = false;
  mEachUpdate = [&] {
    Watch();
    if (!timeUpSaved && Level().mActiveHint == kTimeUpTip && App().mHintWnd->mFadeTick >= 0) {
      timeUpSaved = true;
      // Looked at once the bubble has faded in.
      RunUpdates(Kiln::HintWnd::kFadeTicks);
      SaveFrame("layout/time-up");
    }
  };
  const testsupport::LevelOutcome day = PlayLevelToEnd(60000);
  mEachUpdate = nullptr;
  ASSERT_TRUE(day.mEnded);
  EXPECT_TRUE(mTipsSeen.count(kTimeUpTip)) << "the level ended without telling the time was up";
  EXPECT_GT(mCascadeWordsSeen, 0);
}

// The levels after it, played in a row with the tutorial on: the tips of the
// dish turned, the field's coins, bombs and lightning, the coffee machine and
// the battery, the mini-games, each where it first comes up.
TEST_F(LevelBubbleLayoutTest, EveryTipOfTheNextLevelsLiesInsideTheScreen) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  if (testsupport::kSanitizedBuild) GTEST_SKIP() << "nine whole levels belong to the plain build";
  constexpr int kFirst = 2, kLast = 10;
  ASSERT_TRUE(StartPreparedGame("Ann", kFirst));
  App().CurrentPlayer()->mHintsDisabled = false;
  for (int level = kFirst; level <= kLast; ++level) {
    ASSERT_TRUE(EnterLevelFromMap()) << "level " << level;
    mEachUpdate = [this] { Watch(); };
    const testsupport::LevelOutcome day = PlayLevelToEnd(60000);
    mEachUpdate = nullptr;
    ASSERT_TRUE(day.mWon) << "level " << level;
    ASSERT_TRUE(LeaveResultWindow()) << "after level " << level;
  }
  std::string seen;
  for (int tip : mTipsSeen) seen += " " + std::to_string(tip);
  EXPECT_GE(mTipsSeen.size(), 5u) << "the levels taught less than they should:" << seen;
}

}  // namespace
