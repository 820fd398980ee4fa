// The animation editor in the running game: Ctrl+E over a level does nothing
// until the developer keys are on (Ctrl+Alt+D); then it opens the editor, whose
// clicks edit a customer set and write it where the set reader finds it.
#include <gtest/gtest.h>

#include "game/level/dining/PersonAnime.h"
#include "game/level/editor/AnimationEditor.h"
#include "game/program/GameApp.h"
#include "game/screens/board/Board.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/title/TitleWnd.h"
#include "support/GameHarness.h"
#include "support/LevelRooms.h"
#include "widgets/ButtonWidget.h"

namespace {

constexpr int kCtrl = 17, kAlt = 18;

class AnimationEditorGameTest : public testsupport::GameHarness {
 protected:
  void CtrlKey(int key) {
    HoldKey(kCtrl);
    Key(key);
    ReleaseKey(kCtrl);
    ASSERT_TRUE(RunUpdates(2));
  }
};

TEST_F(AnimationEditorGameTest, DeveloperKeysOpenTheEditorOverALevelAndItsEditsAreSaved) {
  if (!UseCopyOfGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(WaitForLoading());
  ASSERT_TRUE(ClickThroughToTitle("Ann"));
  Kiln::GameApp& app = App();
  ASSERT_TRUE(WaitForScreen(app.mTitleWnd.get()));
  Click(app.mTitleWnd->mSpots[0].mX + 20, app.mTitleWnd->mSpots[0].mY + 20);
  ASSERT_TRUE(WaitForScreen(app.mMapWnd.get()));
  const Kiln::ButtonWidget& play = *app.mMapWnd->mPlayButton;
  Click(play.mX + play.mWidth / 2, play.mY + play.mHeight / 2);
  ASSERT_TRUE(WaitForScreen(app.mBoardInterface.get()));
  ASSERT_TRUE(RunUpdates(350));
  testsupport::LevelRooms level(app);

  // A normal game: the shortcut means nothing.
  CtrlKey('E');
  EXPECT_EQ(level.Run().mEditorMode, 0);
  EXPECT_FALSE(app.mBoardInterface->mEditorButtons[0]->mVisible);

  HoldKey(kCtrl);
  HoldKey(kAlt);
  Key('D');
  ReleaseKey(kAlt);
  ReleaseKey(kCtrl);
  ASSERT_TRUE(RunUpdates(2));
  ASSERT_TRUE(app.Aids().mKeysOn);
  CtrlKey('E');
  ASSERT_EQ(level.Run().mEditorMode, 1);
  ASSERT_NE(level.AnimationEditor(), nullptr);
  EXPECT_TRUE(app.mBoardInterface->mEditorButtons[0]->mVisible);
  Kiln::AnimationEditor& editor = *level.AnimationEditor();
  Kiln::PersonAnime& set = *editor.EditedSet();
  ASSERT_GE(set.mImageNames.size(), 2u);

  // Select the first state of eating, then give it the second picture.
  Click(160, 210);
  ASSERT_EQ(editor.mEditorState, 0);
  Click(210, 410);
  ASSERT_TRUE(RunUpdates(30));
  MoveMouse(210, 410);
  ASSERT_TRUE(RunUpdates(2));
  EXPECT_TRUE(SaveFrame("editor/animation_editor"));

  EXPECT_EQ(set.mAnimes[0].mStates[0].mImage, 1);
  Kiln::PersonAnime again;
  ASSERT_TRUE(again.Load(set.mFileName).Loaded()) << set.mFileName;
  EXPECT_EQ(again.mAnimes[0].mStates[0].mImage, 1);
  EXPECT_EQ(again.mImageNames, set.mImageNames);
}

}  // namespace
