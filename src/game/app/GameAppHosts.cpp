// What the level, the scenes and the pixel hunt ask of the application.
#include "game/app/GameApp.h"
#include "game/app/LanguageTable.h"
#include "game/app/ResourceBindings.h"
#include "game/level/Board.h"
#include "game/level/BoardInterface.h"
#include "game/level/LevelState.h"
#include "game/screens/GameCompleteWnd.h"
#include "game/screens/MapWnd.h"
#include "graphics/Image.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

// ---- the level ---------------------------------------------------------------------------------

void GameApp::PlaySample(int soundId) { KilnAppBase::PlaySample(soundId); }

int GameApp::ProfileLevel() const {
  const PlayerProfile* player = CurrentPlayer();
  return player != nullptr ? player->mLevel : 1;
}

void GameApp::ShowCascadeTexts(int x, int y, int extraRuns) {
  (void)x;
  (void)y;
  (void)extraRuns;
}

void GameApp::AnnounceGoal(bool expert) { (void)expert; }

void GameApp::SetPointer(int x, int y) {
  mMouseX = x;
  mMouseY = y;
}

bool GameApp::BoardHasFocus() const {
  return mBoardInterface != nullptr && mWidgetManager->mFocusWidget == mBoardInterface.get();
}

// ---- scenes and the pixel hunt ---------------------------------------------------------------

MemoryImage* GameApp::LoadImageFile(const std::string& fileName) {
  MemoryImage* image = KilnAppBase::LoadImageFile(fileName, true);
  if (image != nullptr) image->mD3DFlags |= 8;   // 32-bit texture format
  return image;
}

Font* GameApp::GetFont(const std::string& id) {
  // A scene may name a font that is not loaded at this moment: it gets none.
  return mResourceManager->FindLoadedFont(id);
}

int GameApp::GetSound(const std::string& id) {
  try {
    return mResourceManager->GetSoundThrow(id);
  } catch (const ResourceManagerException&) {
    // A sound of a group not loaded now (or never) is skipped, and said once.
    Note("Sound not loaded: " + id);
    return -1;
  }
}

Font* GameApp::GetLayoutFont() { return FONT_DEFAULT; }

Comics* GameApp::Scene() {
  LevelState* level = Level();
  return level != nullptr ? level->mComics.get() : nullptr;
}

void GameApp::SetCursor(int cursorId) { KilnAppBase::SetCursor(cursorId); }

void GameApp::RunProcedure(const std::string& param) {
  if (param == "Continue" && mMapWnd != nullptr) mMapWnd->StartLevelFromScene();
  if (param == "GameCompleteButton" && mGameCompleteWnd != nullptr) mGameCompleteWnd->ShowButton();
}

void GameApp::DrawProcedural(Graphics* g, const std::string& name) {
  if (mMapWnd != nullptr) mMapWnd->DrawProcedural(g, name);
}

int GameApp::GetGameCompleteTotal() { return mGameCompleteWnd != nullptr ? mGameCompleteWnd->mTotalScore : 0; }

bool GameApp::HintShown() {
  const LevelState* level = Level();
  return level != nullptr && level->mActiveHint != -1;
}

int GameApp::TimeLeft() {
  const LevelState* level = Level();
  return level != nullptr ? level->mTimeLeft : 0;
}

void GameApp::DrawWrappedText(Graphics* g, int x, int y, int w, int h, const std::string& text, int lineSpacing,
                              int justify) {
  // Any widget can lay out text; the board is always there once a level runs.
  if (mBoard != nullptr) mBoard->DrawWrappedText(g, Rect(x, y, w, h), text, lineSpacing, justify);
}

}  // namespace Kiln
