// What the level, the scenes and the pixel hunt ask of the application.
#include <algorithm>

#include "game/comics/Comics.h"
#include "game/comics/ComicsPatch.h"
#include "game/data/LanguageTable.h"
#include "game/data/LevelPictures.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "game/program/GameApp.h"
#include "game/screens/Board.h"
#include "game/screens/BoardInterface.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/GameCompleteWnd.h"
#include "game/screens/HintWnd.h"
#include "game/screens/MapWnd.h"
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

bool GameApp::BoardHasFocus() const {
  return mBoardInterface != nullptr && mWidgetManager->mFocusWidget == mBoardInterface.get();
}

// ---- reading a level ------------------------------------------------------------------------

void GameApp::LoadLevelFile(LevelState& level) {
  PlayerProfile* player = CurrentPlayer();
  if (player == nullptr) return;
  for (const std::string& problem : LoadLevel(level, *player, *this)) Note(problem);
  level.ShowTablePictures();
}

int GameApp::DishTypeCount() const {
  const LevelState* level = Level();
  return level != nullptr ? static_cast<int>(level->mDishTypes.size()) : 0;
}

int GameApp::FindDishType(const std::string& name) const {
  const LevelState* level = Level();
  if (level == nullptr) return -1;
  const auto& types = level->mDishTypes;
  const auto found = std::find_if(types.begin(), types.end(), [&name](const DishType& t) { return t.mName == name; });
  return found == types.end() ? -1 : static_cast<int>(found - types.begin());
}

bool GameApp::IsRecipeOwned(const std::string& name) const {
  const PlayerProfile* player = CurrentPlayer();
  return player != nullptr &&
         std::find(player->mOwnedDishes.begin(), player->mOwnedDishes.end(), name) != player->mOwnedDishes.end();
}

int GameApp::FindPersonType(const std::string& name) const {
  const LevelState* level = Level();
  return level != nullptr ? level->FindPersonType(name) : -1;
}

int GameApp::FirstTableSetIndex(int restaurant) const {
  const LevelState* level = Level();
  if (level == nullptr) return -1;
  const auto& sets = level->mUpgradeCatalogue.mTableUpgrades;
  for (size_t i = 0; i < sets.size(); ++i) {
    if (sets[i].mRestaurant == restaurant) return static_cast<int>(i);
  }
  return -1;
}

int GameApp::DecorTip(int decorIndex) const {
  const LevelState* level = Level();
  if (level == nullptr) return 0;
  const auto& decor = level->mUpgradeCatalogue.mDecorUpgrades;
  return decorIndex >= 0 && decorIndex < static_cast<int>(decor.size()) ? decor[static_cast<size_t>(decorIndex)].mTip
                                                                        : 0;
}

bool GameApp::EnteringBoard() const {
  return mTransition != nullptr && mTransition->mTarget != nullptr &&
         mTransition->mTarget == static_cast<const Widget*>(mBoardInterface.get());
}

void GameApp::ClearLevel() {
  if (LevelState* level = Level()) level->Clear();
}

void GameApp::NewPixelHunt() {
  if (LevelState* level = Level()) level->mPixelHunt = std::make_unique<PixelHunt>(this);
}

void GameApp::StartBackgroundScene(const std::string& sceneFile) {
  LevelState* level = Level();
  if (level == nullptr) return;
  level->mComics = std::make_unique<Comics>(this);
  if (!level->mComics->LoadScript(sceneFile)) Note(level->mComics->GetErrorText());
}

void GameApp::LoadPixelHunt(const std::string& descriptionFile, const std::string& groupFile) {
  LevelState* level = Level();
  if (level == nullptr) return;
  if (level->mPixelHunt == nullptr) level->mPixelHunt = std::make_unique<PixelHunt>(this);
  level->mPixelHunt->Load(descriptionFile);
  level->mPixelHunt->LoadGroups(groupFile);
}

void GameApp::QueueDishImages(LevelImageQueue& queue) {
  if (LevelState* level = Level())
    Kiln::QueueDishImages(level->mDishTypes, level->mDishWeights, level->mDishOwned, queue);
}

void GameApp::QueueTableImages(LevelImageQueue& queue) {
  LevelState* level = Level();
  const PlayerProfile* player = CurrentPlayer();
  if (level == nullptr || player == nullptr) return;
  // The record keeps the pictures; the tables are pointed at them once loaded
  // (LoadLevelFile), so that no table owns, or leaks, what it shows.
  level->mTablePictures.clear();
  level->mTablePictures.resize(level->mTables.size());
  std::vector<TablePictureSlots> slots;
  for (size_t i = 0; i < level->mTables.size(); ++i) {
    LevelState::TablePictures& pictures = level->mTablePictures[i];
    pictures.mChairs.resize(level->mTables[i]->mChairs.size());
    TablePictureSlots slot{&pictures.mTable, &pictures.mPlate, {}};
    for (auto& chair : pictures.mChairs) slot.mChairImages.push_back(&chair);
    slots.push_back(std::move(slot));
  }
  const LevelImageList& images = level->mLevelImages;
  const LevelImageLookup findFile = [&images](const std::string& name) -> const std::string* {
    const LevelImageEntry* entry = images.FindByName(name);
    return entry != nullptr ? &entry->mFileName : nullptr;
  };
  Kiln::QueueTableImages(slots, level->mLevelType, level->mUpgradeCatalogue.mTableUpgrades, *player, findFile, queue);
}

void GameApp::QueuePersonImages(LevelImageQueue& queue) {
  if (LevelState* level = Level()) level->QueuePersonImages(queue);
}

void GameApp::ApplyDecorPatch(int decorIndex, int which) {
  LevelState* level = Level();
  if (level == nullptr || level->mComics == nullptr) return;
  auto& decor = level->mUpgradeCatalogue.mDecorUpgrades;
  if (decorIndex < 0 || decorIndex >= static_cast<int>(decor.size())) return;
  const std::string& script =
      which == 1 ? decor[static_cast<size_t>(decorIndex)].mScript1 : decor[static_cast<size_t>(decorIndex)].mScript2;
  ComicsPatch patch(this, level->mComics.get());
  if (patch.Load(script)) patch.Apply();
}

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

LevelHost::ScreenTarget GameApp::TransitionTarget() const {
  const Widget* target = mTransition != nullptr ? mTransition->mTarget : nullptr;
  if (target == nullptr) return ScreenTarget::kOther;
  if (target == static_cast<const Widget*>(mBoardInterface.get())) return ScreenTarget::kBoard;
  if (target == static_cast<const Widget*>(mMapWnd.get())) return ScreenTarget::kMap;
  return ScreenTarget::kOther;
}

bool GameApp::ScreenChanging() const { return mTransition != nullptr && mWidgetManager->HasChild(mTransition.get()); }

bool GameApp::MapHasFocus() const {
  return mMapWnd != nullptr && mWidgetManager->mFocusWidget == static_cast<Widget*>(mMapWnd.get());
}

int GameApp::InlayLevelFlag(int index) const {
  if (index < 0 || index >= static_cast<int>(mInlayLevel.size())) return 0;
  return mInlayLevel[static_cast<size_t>(index)];
}

LevelHost::MapHintView GameApp::MapHints() const {
  MapHintView view;
  if (mMapWnd == nullptr) return view;
  const MapWnd& map = *mMapWnd;
  if (map.mMenuBook.size() > 1) {
    const MenuBookEntry& entry = map.mMenuBook[1];
    view.mBookEntryExists = true;
    view.mBookEntryOwned = entry.mOwned;
    view.mBookEntryHovered = entry.mHovered;
    view.mBookEntryX = entry.mX;
    view.mBookEntryY = entry.mY;
  }
  view.mHoverCoffee = map.mCoffeeSignHovered;
  view.mHoverBattery = map.mBatterySignHovered;
  view.mHoverPlate = map.mPlateSignHovered;
  view.mHoverDecor = map.mDecorSignHovered;
  view.mDecorX = map.mSigns.mDecor.mX;
  view.mDecorY = map.mSigns.mDecor.mY;
  view.mPlateX = map.mSigns.mPlate.mX;
  view.mPlateY = map.mSigns.mPlate.mY;
  view.mCoffeeX = map.mSigns.mCoffee.mX;
  view.mCoffeeY = map.mSigns.mCoffee.mY;
  view.mBatteryX = map.mSigns.mBattery.mX;
  view.mBatteryY = map.mSigns.mBattery.mY;
  return view;
}

bool GameApp::CheckHintDone(int x, int y, int click) {
  LevelState* level = Level();
  return level == nullptr || level->CheckHintDone(x, y, click);
}

int GameApp::TimeLeft() {
  const LevelState* level = Level();
  return level != nullptr ? level->mTimeLeft : 0;
}

ParticleEmitter* GameApp::SpawnEffect(const std::string& name, float x, float y) {
  LevelState* level = Level();
  return level != nullptr ? level->SpawnEffect(name, x, y) : nullptr;
}

bool GameApp::HasEffect(const std::string& name) {
  const LevelState* level = Level();
  if (level == nullptr) return false;
  const auto found = level->mEffectTemplates.find(name);
  return found != level->mEffectTemplates.end() && found->second != nullptr;
}

void GameApp::LaunchCoin(int /*x*/, int /*y*/, int startX, int startY) {
  if (LevelState* level = Level()) level->LaunchHuntCoin(startX, startY);
}

// The guest's coin is already in the purse; the level books it for its result.
void GameApp::AddBonusCoin() {
  if (LevelState* level = Level()) ++level->mBonusCoins;
}

void GameApp::AddServed() {
  if (LevelState* level = Level()) ++level->mServedCount;
}

void GameApp::DrawWrappedText(Graphics* g, int x, int y, int w, int h, const std::string& text, int lineSpacing,
                              int justify) {
  // Any widget can lay out text; the board is always there once a level runs.
  if (mBoard != nullptr) mBoard->DrawWrappedText(g, Rect(x, y, w, h), text, lineSpacing, justify);
}

}  // namespace Kiln
