// What the level asks of the application over its life: texts, its field
// picture, the map's state, music, and the windows that open at its end.
#include <algorithm>

#include "audio/MusicInterface.h"
#include "game/comics/Comics.h"
#include "game/data/LanguageTable.h"
#include "game/data/ResourceBindings.h"
#include "game/program/GameApp.h"
#include "game/screens/Board.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/DialogParts.h"
#include "game/screens/GameOverWnd.h"
#include "game/screens/LevelCompleteWnd.h"
#include "game/screens/MapWnd.h"
#include "game/screens/MiniGameWnd.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/TitleWnd.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

std::string GameApp::LevelText(int number) const { return GetText(number); }

std::string GameApp::LevelTextByMarker(const std::string& marker) const { return GetTextByMarker(marker); }

std::unique_ptr<MemoryImage> GameApp::LoadLevelPicture(const std::string& fileName) {
  return std::unique_ptr<MemoryImage>(KilnAppBase::LoadImageFile(fileName, true));
}

bool GameApp::MapReplaying() const { return mMapWnd != nullptr && mMapWnd->mReplayMode; }

bool GameApp::IntroTextsAllowed() const {
  if (mTitleWnd != nullptr && mWidgetManager->mFocusWidget == mTitleWnd.get()) return false;
  // A level prepared while the map comes in waits there unseen; it is greeted
  // when it starts on the board, from whichever view of the map it is entered.
  return mTransition == nullptr || mMapWnd == nullptr || mTransition->mTarget != mMapWnd.get();
}

void GameApp::PlayLevelMusic(const std::string& composition) {
  if (mMusicInterface != nullptr) mMusicInterface->FadeOutAll(true, 0.005);
  PlayComposition(composition);
}

void GameApp::FadeOutMusic() {
  if (mMusicInterface != nullptr) mMusicInterface->FadeOutAll(true, 1.0);
}

void GameApp::StopAllMusic() {
  if (mMusicInterface != nullptr) mMusicInterface->StopAllMusic();
}

void GameApp::OpenLevelDialog(int dialogId) {
  Dialog* window = nullptr;
  if (dialogId == DIALOG_LEVEL_COMPLETE) {
    window = new LevelCompleteWnd(this, *mBoard, *mMapWnd, *mTransition);
    const int w = ImageWidth(IMAGE_W_LEVEL_COMPLETE), h = ImageHeight(IMAGE_W_LEVEL_COMPLETE);
    window->Resize(400 - w / 2, 0, w, h);
  } else if (dialogId == DIALOG_LEVEL_FAILED) {
    window = new GameOverWnd(this, *mBoard, *mMapWnd);
    const int w = ImageWidth(IMAGE_GAME_OVER_WND), h = ImageHeight(IMAGE_GAME_OVER_WND);
    window->Resize(400 - w / 2, 600 - h / 2, w, h);
  } else {
    SetCursor(CURSOR_ARROW);
    window = new MiniGameWnd(this);  // places itself by its frame
  }
  AddDialog(dialogId, window);
  mWidgetManager->SetFocusWidget(window);
}

bool GameApp::MenuBookAllOwned() const {
  // An empty book (no menu data) must not hand out the all-recipes trophy.
  if (mMapWnd == nullptr || mMapWnd->mMenuBook.empty()) return false;
  return std::all_of(mMapWnd->mMenuBook.begin(), mMapWnd->mMenuBook.end(),
                     [](const MenuBookEntry& entry) { return entry.mOwned; });
}

void GameApp::RefreshMapRestaurant() {
  // The map shows the restaurant of the level now being played.
  if (mMapWnd != nullptr) mMapWnd->UpdatePictures();
}

void GameApp::DropMapScene() {
  if (mMapWnd != nullptr) mMapWnd->mMapComics.reset();
}

void GameApp::FloatingItemArrived(int kind, int /*life*/) {
  if (mMapWnd != nullptr) mMapWnd->FloatingItemArrived(kind);
}

}  // namespace Kiln
