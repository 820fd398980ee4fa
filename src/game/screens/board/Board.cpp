#include "game/screens/board/Board.h"

#include "app/AppCursor.h"
#include "app/PerfTimer.h"
#include "game/comics/Comics.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "game/screens/DialogParts.h"
#include "game/screens/ScreenHost.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/board/MenuWnd.h"
#include "game/screens/board/MiniGameWnd.h"
#include "graphics/Graphics.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetFlags.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

Board::Board(ScreenHost* app)
    : mApp(app),
      mLevel(std::make_unique<LevelState>(app, app->Catalogues())),
      mDoor(*mLevel, [app] { return app->LevelScreenFacts(); }) {
  mLevel->Init();
  mFlagsAdd |= WIDGETFLAG_MARK_DIRTY;
}

Board::~Board() = default;

void Board::Connect(BoardInterface& boardInterface) { mBoardInterface = &boardInterface; }

void Board::Update() {
  ProfileBegin("Start_Of_Update");
  Widget::Update();
  mLevel->mScreens = mApp->LevelScreenFacts();
  mLevel->Update();
  TakeOutbox();
  ProfileEnd("Start_Of_Update");
}

void Board::Draw(Graphics* g) {
  ProfileBegin("Start_Of_Draw");
  g->ClearClipRect();
  mLevel->Draw(g);
  // Floating items and particles move in every frame; under them the level
  // mostly stands still.
  g->EndGround();
  mLevel->DrawFloatingItems(g);
  ProfileEnd("Start_Of_Draw");
}

void Board::Dim(int step, int most) {
  if (mDimLevel < most) mDimLevel += step;
}

bool Board::PrepareLevel() {
  mDoor.EditorOff();
  if (mBoardInterface != nullptr) mBoardInterface->mPauseButton->SetVisible(false);
  PlayerProfile* player = mApp->CurrentPlayer();
  const bool replaying = mApp->MapReplaying();
  if (player != nullptr && player->mLevel == 1 && !replaying) {
    // A fresh start of the game: the economy, not the records, trophies or hints.
    player->ResetEconomy();
  }
  return true;
}

void Board::StartLevel() {
  mLevel->mScreens = mApp->LevelScreenFacts();
  mLevel->StartLevel();
  TakeOutbox();
}

// ---- what the level did --------------------------------------------------------------------

void Board::TakeOutbox() {
  // Emptied before anything acts, so an action that reaches the level again
  // finds it clear.
  std::vector<LevelEvent> events;
  events.swap(mLevel->mOutbox);
  for (LevelEvent event : events) ActOn(event);
}

void Board::ActOn(LevelEvent event) {
  switch (event) {
    case LevelEvent::kMiniGameIntro:
      mApp->SetCursor(CURSOR_ARROW);
      OpenWindow(DIALOG_MINI_GAME, new MiniGameWnd(mApp));  // places itself by its frame
      break;
    case LevelEvent::kWon: mApp->OpenLevelCompleteWindow(*this); break;
    case LevelEvent::kFailed: mApp->OpenGameOverWindow(*this); break;
    case LevelEvent::kRestaurantChanged:
      // The map shows the restaurant of the level now being played.
      mApp->UpdateMapPictures();
      break;
    case LevelEvent::kMapSceneDone: mApp->DropMapShopScene(); break;
  }
}

void Board::OpenWindow(int dialogId, Dialog* window) {
  mApp->AddDialog(dialogId, window);
  mApp->Widgets().SetFocusWidget(window);
}

void Board::EnterFrom(Widget* leaving) { mApp->StartTransition({this, mBoardInterface}, {leaving}, mBoardInterface); }

void Board::OpenMenu() {
  if (mDoor.View().mActiveHint != -1) return;
  auto* menu = new MenuWnd(mApp, *this);
  mApp->AddDialog(DIALOG_MENU, menu);
  mApp->Widgets().SetFocusWidget(menu);
}

}  // namespace Kiln
