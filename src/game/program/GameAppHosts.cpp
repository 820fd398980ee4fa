// What the level, the scenes and the pixel hunt ask of the application.
#include <algorithm>

#include "game/comics/Comics.h"
#include "game/comics/ComicsPatch.h"
#include "game/data/LanguageTable.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelDoor.h"
#include "game/level/dining/Person.h"
#include "game/level/dining/PersonAnime.h"
#include "game/program/GameApp.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/board/Board.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/board/HintWnd.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/results/GameCompleteWnd.h"
#include "graphics/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Checkbox.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

// ---- the level ---------------------------------------------------------------------------------

void GameApp::PlaySample(int soundId) { KilnAppBase::PlaySample(soundId); }

int GameApp::ProfileLevel() const {
  const PlayerProfile* player = CurrentPlayer();
  return player != nullptr ? player->mLevel : 1;
}

void GameApp::SetPointer(int x, int y) {
  mMouseX = x;
  mMouseY = y;
}

// ---- reading a level ------------------------------------------------------------------------

Image* GameApp::LoadLevelImage(const std::string& fileName) { return LoadImageFile(fileName); }

void GameApp::LoadingFrameAdvanced() {
  if (mTransition != nullptr) mTransition->MarkDirty();
}

void GameApp::RedrawLoadingScreen() {
  // The level loads inside an update: the bar moves only if the frame is drawn now.
  Redraw();
}

// ---- scenes and the pixel hunt ---------------------------------------------------------------

MemoryImage* GameApp::LoadImageFile(const std::string& fileName) {
  MemoryImage* image = KilnAppBase::LoadImageFile(fileName, true);
  // The pictures asked for here are ones the game can do without: it goes on
  // without a missing or damaged one, and says which.
  if (image == nullptr && mDisplay != nullptr) Note(fileName + ": the picture cannot be read; it is left out");
  if (image != nullptr) image->mD3DFlags |= 8;  // 32-bit texture format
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

void GameApp::SetCursor(int cursorId) { KilnAppBase::SetCursor(cursorId); }

namespace {

// A scene's figure needs its pictures at once, while the scene loads: no
// loading screen waits for them, so none is advanced or redrawn.
class SceneFigureLoader : public LevelImageLoader {
 public:
  explicit SceneFigureLoader(GameApp& app) : mApp(app) {}
  Image* LoadLevelImage(const std::string& fileName) override { return mApp.LoadImageFile(fileName); }
  void LoadingFrameAdvanced() override {}
  void RedrawLoadingScreen() override {}

 private:
  GameApp& mApp;
};

}  // namespace

std::unique_ptr<ComicsFigure> GameApp::CreateFigure(const std::string& personName, bool loadPictures) {
  LevelDoor* level = Door();
  const int type = level != nullptr ? mCatalogues.FindPersonType(personName) : -1;
  if (type < 0) return nullptr;
  SceneFigureLoader loader(*this);
  return level->CreateFigure(type, loadPictures, loader);
}

void GameApp::ClearLevelEffects() {
  if (LevelDoor* level = Door()) level->Effects().KillAll();
}

std::unique_ptr<ComicsEventPatch> GameApp::LoadEventPatch(Comics* scene, const std::string& fileName) {
  // A patch that does not load stays, empty: a click then changes nothing.
  auto patch = std::make_unique<ComicsPatch>(this, scene);
  if (!patch->Load(fileName)) Note(patch->GetErrorText());
  return patch;
}

void GameApp::DrawPixelObjects(Graphics* g, ComicsImage* node) {
  if (LevelDoor* level = Door()) level->DrawHuntObjects(g, node);
}

void GameApp::RunProcedure(const std::string& param) {
  if (param == "Continue" && mMapWnd != nullptr) mMapWnd->StartLevelFromScene();
  if (param == "GameCompleteButton" && mGameCompleteWnd != nullptr) mGameCompleteWnd->ShowButton();
}

void GameApp::DrawProcedural(Graphics* g, const std::string& name) {
  if (mMapWnd != nullptr) mMapWnd->DrawProcedural(g, name);
}

int GameApp::GetGameCompleteTotal() { return mGameCompleteWnd != nullptr ? mGameCompleteWnd->mTotalScore : 0; }

void GameApp::ShowHint(int x, int y, int placement, const std::string& text, HintClose close) {
  ShowHint(x, y, placement, text);
  // A tutorial hint never offers to turn the tutorial off from its bubble.
  mHintWnd->mShowHintsCheckbox->SetVisible(false);
  // A player who quits in the middle of the tutorial is not taught the same step again.
  SavePlayers();
  if (close == HintClose::kUnchanged) return;
  mHintWnd->mCloseButton->SetVisible(close == HintClose::kShown);
  // Without a close button a click on the bubble must not end the hint.
  if (close == HintClose::kHidden) mHintWnd->mCloseArmed = false;
}

int GameApp::InlayLevelFlag(int index) const {
  if (index < 0 || index >= static_cast<int>(mInlayLevel.size())) return 0;
  return mInlayLevel[static_cast<size_t>(index)];
}

LevelHost::MapHintView GameApp::MapHints() const { return mMapWnd != nullptr ? mMapWnd->HintView() : MapHintView{}; }

bool GameApp::CheckHintDone(int x, int y, int click) {
  LevelDoor* level = Door();
  return level == nullptr || level->CheckHintDone(x, y, click);
}

bool GameApp::HasEffect(const std::string& name) { return mCatalogues.EffectTemplate(name) != nullptr; }

void GameApp::DrawWrappedText(Graphics* g, int x, int y, int w, int h, const std::string& text, int lineSpacing,
                              int justify) {
  // Any widget can lay out text; the board is always there once a level runs.
  if (mBoard != nullptr) mBoard->DrawWrappedText(g, Rect(x, y, w, h), text, lineSpacing, justify);
}

}  // namespace Kiln
