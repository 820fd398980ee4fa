/*
 * Passes updates and drawing on to the level state the board owns, and readies the current profile
 * for play. The interface and the map arrive through Connect rather than the constructor, so
 * EnterFrom has no interface to show or focus until that call is made. PrepareLevel touches the
 * profile but does not start play; StartLevel hands that to the level state.
 */
#include "game/screens/Board.h"

#include "app/PerfTimer.h"
#include "game/level/LevelState.h"
#include "game/screens/BoardInterface.h"
#include "game/screens/MapWnd.h"
#include "game/screens/MenuWnd.h"
#include "game/screens/ScreenHost.h"
#include "graphics/Graphics.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetFlags.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

Board::Board(ScreenHost* app)
    : mApp(app), mLevel(std::make_unique<LevelState>(app, app->Catalogues())), mDoor(*mLevel) {
  mLevel->Init();
  mFlagsAdd |= WIDGETFLAG_MARK_DIRTY;
}

Board::~Board() = default;

void Board::Connect(BoardInterface& boardInterface, const MapWnd& map) {
  mBoardInterface = &boardInterface;
  mMap = &map;
}

void Board::Update() {
  ProfileBegin("Start_Of_Update");
  Widget::Update();
  mLevel->Update();
  ProfileEnd("Start_Of_Update");
}

void Board::Draw(Graphics* g) {
  ProfileBegin("Start_Of_Draw");
  // Lifting the clip lets the level paint outside the board's own rectangle.
  g->ClearClipRect();
  mLevel->Draw(g);
  // Floating items and particles move in every frame; under them the level
  // mostly stands still.
  g->EndGround();
  mLevel->DrawFloatingItems(g);
  ProfileEnd("Start_Of_Draw");
}

bool Board::PrepareLevel() {
  mDoor.EditorOff();
  if (mBoardInterface != nullptr) mBoardInterface->mPauseButton->SetVisible(false);
  PlayerProfile* player = mApp->CurrentPlayer();
  const bool replaying = mMap != nullptr && mMap->mReplayMode;
  // Without the replay test, a replay by a profile still at level 1 would lose its money and
  // upgrades. An unconnected map counts as no replay.
  if (player != nullptr && player->mLevel == 1 && !replaying) {
    // A fresh start of the game: the economy, not the records, trophies or hints.
    player->mMoney = 0;
    player->mReserved = 0;
    player->mCarriedCharge = 0;
    player->mUpgradeLevels.fill(0);
    player->mReservedFlags = {1, 0, 0, 0, 0, 0, 0, 0};
    player->mTablePairs = StartTablePairs();
    player->mDecor1 = player->mDecor2 = 0;
    player->mExpertLevels.fill(0);
    player->mLastLevelScore = 0;
  }
  return true;
}

void Board::StartLevel() { mLevel->StartLevel(); }

// The swap adds widgets in list order, so the board goes in before the interface that lies over
// it.
void Board::EnterFrom(Widget* leaving) { mApp->StartTransition({this, mBoardInterface}, {leaving}, mBoardInterface); }

void Board::OpenMenu() {
  if (mDoor.View().mActiveHint != -1) return;
  auto* menu = new MenuWnd(mApp, *this);
  mApp->AddDialog(DIALOG_MENU, menu);
  mApp->Widgets().SetFocusWidget(menu);
}

}  // namespace Kiln
