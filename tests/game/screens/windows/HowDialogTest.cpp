// How to play on the real game: opened from the title, its pages turned by the
// buttons with the ends greyed, and a page left half-way going on from there.
#include "game/screens/windows/HowDialog.h"

#include <gtest/gtest.h>

#include "game/comics/Comics.h"
#include "game/program/GameApp.h"
#include "game/screens/title/TitleWnd.h"
#include "support/GameHarness.h"
#include "widgets/ButtonWidget.h"

namespace {

class HowDialogTest : public testsupport::GameHarness {
 protected:
  Kiln::HowDialog* How() { return dynamic_cast<Kiln::HowDialog*>(App().GetDialog(Kiln::DIALOG_HOW_TO_PLAY)); }
  void Press(const Kiln::ButtonWidget& button) {
    Click(How()->mX + button.mX + button.mWidth / 2, How()->mY + button.mY + button.mHeight / 2);
    RunUpdates(40);  // apart enough not to make a double click
  }
  Kiln::HowDialog* OpenFromTitle() {
    if (!StartGame() || !ClickThroughToTitle("Ann") || !WaitForScreen(App().mTitleWnd.get())) return nullptr;
    const Kiln::Rect& how = App().mTitleWnd->mHowRect;
    MoveMouse(how.mX + how.mWidth / 2, how.mY + how.mHeight / 2);
    RunUpdates(2);
    Click(how.mX + how.mWidth / 2, how.mY + how.mHeight / 2);
    return WaitForDialog(Kiln::DIALOG_HOW_TO_PLAY) ? How() : nullptr;
  }
};

TEST_F(HowDialogTest, PagesTurnBetweenGreyedEnds) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  Kiln::HowDialog* how = OpenFromTitle();
  ASSERT_NE(how, nullptr);
  for (int page = 1; page <= 6; ++page) {
    EXPECT_EQ(how->mPages[page - 1]->mImages.empty(), false) << "page " << page << " has no scene";
  }
  EXPECT_EQ(how->mPage, 1);
  EXPECT_FALSE(how->mPrevButton->mDisabled);  // on page 1 it works until pressed once

  struct Step {
    bool next;
    int page;
    bool prevDisabled, nextDisabled;
  };
  const Step steps[] = {
      {false, 1, true, false},  // previous on page 1 stays and greys itself
      {true, 2, false, false},  {true, 3, false, false}, {true, 4, false, false},
      {true, 5, false, false},  {true, 6, false, true},  // five nexts reach the end
      {false, 5, false, false},
  };
  for (const Step& step : steps) {
    Press(step.next ? *how->mNextButton : *how->mPrevButton);
    ASSERT_EQ(How(), how);
    EXPECT_EQ(how->mPage, step.page);
    EXPECT_EQ(how->mPrevButton->mDisabled, step.prevDisabled) << "page " << step.page;
    EXPECT_EQ(how->mNextButton->mDisabled, step.nextDisabled) << "page " << step.page;
    ASSERT_TRUE(RunUpdates(30));  // the page's picture fades in
    SaveFrame("menus2/howto-page" + std::to_string(step.page));
  }

  Press(*how->mCloseButton);
  ASSERT_TRUE(RunUpdates(2));
  EXPECT_EQ(How(), nullptr);
}

TEST_F(HowDialogTest, OnlyThePageOnShowRunsAndALeftPageGoesOn) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  Kiln::HowDialog* how = OpenFromTitle();
  ASSERT_NE(how, nullptr);
  ASSERT_TRUE(RunUpdates(10));
  EXPECT_GT(how->mPages[0]->mTick, 0);
  EXPECT_EQ(how->mPages[1]->mTick, 0);

  Press(*how->mNextButton);
  const int firstTick = how->mPages[0]->mTick;
  ASSERT_TRUE(RunUpdates(20));
  EXPECT_EQ(how->mPages[0]->mTick, firstTick);  // the hidden page stands still
  const int secondTick = how->mPages[1]->mTick;
  EXPECT_GT(secondTick, 20);

  Press(*how->mPrevButton);
  EXPECT_GT(how->mPages[0]->mTick, firstTick);  // on from where it was left
  EXPECT_LT(how->mPages[0]->mTick, firstTick + 50);
  EXPECT_LT(how->mPages[1]->mTick, secondTick + 3);
}

}  // namespace
