// What the level asks of the application over its life: texts, its field
// picture and music; and what the board tells it of the screens.
#include <algorithm>

#include "audio/MusicInterface.h"
#include "game/comics/Comics.h"
#include "game/data/LanguageTable.h"
#include "game/program/GameApp.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/title/TitleWnd.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

std::string GameApp::LevelText(int number) const { return GetText(number); }

std::string GameApp::LevelTextByMarker(const std::string& marker) const { return GetTextByMarker(marker); }

std::unique_ptr<MemoryImage> GameApp::LoadLevelPicture(const std::string& fileName) {
  return std::unique_ptr<MemoryImage>(KilnAppBase::LoadImageFile(fileName, true));
}

ScreenFacts GameApp::LevelScreenFacts() const {
  ScreenFacts facts;
  const Widget* focus = mWidgetManager->mFocusWidget;
  const Widget* target = mTransition != nullptr ? mTransition->Target() : nullptr;
  // A level prepared while the map comes in waits there unseen; it is greeted
  // when it starts on the board, from whichever view of the map it is entered.
  if (target != nullptr && target == static_cast<const Widget*>(mBoardInterface.get()))
    facts.mTransitionTarget = ScreenTarget::kBoard;
  else if (target != nullptr && target == static_cast<const Widget*>(mMapWnd.get()))
    facts.mTransitionTarget = ScreenTarget::kMap;
  facts.mScreenChanging = mTransition != nullptr && mWidgetManager->HasChild(mTransition.get());
  facts.mBoardHasFocus = mBoardInterface != nullptr && focus == mBoardInterface.get();
  facts.mMapHasFocus = mMapWnd != nullptr && focus == static_cast<const Widget*>(mMapWnd.get());
  facts.mTitleHasFocus = mTitleWnd != nullptr && focus == mTitleWnd.get();
  facts.mMapReplaying = mMapWnd != nullptr && mMapWnd->Replaying();
  // An empty book (no menu data) must not hand out the all-recipes trophy.
  facts.mMenuBookAllOwned = mMapWnd != nullptr && mMapWnd->AllDishesOwned();
  return facts;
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

void GameApp::FloatingItemArrived(int kind, int /*life*/) {
  if (mMapWnd != nullptr) mMapWnd->FloatingItemArrived(kind);
}

}  // namespace Kiln
