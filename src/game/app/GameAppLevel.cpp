// What the level asks of the application over its life: texts, its field
// picture, the map's state, music, and the windows that open at its end.
#include <algorithm>

#include "audio/MusicInterface.h"
#include "game/app/GameApp.h"
#include "game/app/LanguageTable.h"
#include "game/app/ResourceBindings.h"
#include "game/level/Board.h"
#include "game/level/LevelState.h"
#include "game/screens/MapWnd.h"
#include "game/screens/PlaceholderDialog.h"
#include "game/screens/TitleWnd.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {

// PLACEHOLDER for the mini-game intro, the level result and the level-failed
// windows: a message window behind the same dialog id. The result goes back to
// the map; the failed window's first button plays the level again.
class LevelEndWindow : public PlaceholderDialog {
 public:
  LevelEndWindow(GameApp* app, int id, const std::string& header, const std::string& lines, int buttonMode)
      : PlaceholderDialog(app, id, header, lines, buttonMode) {}

  void ButtonReleased(int buttonId) override {
    const int dialog = mId;
    GameApp* app = mApp;
    PlaceholderDialog::ButtonReleased(buttonId);
    LevelState* level = app->Level();
    if (level == nullptr || dialog == LevelState::kDialogMiniGame) return;
    if (dialog == LevelState::kDialogLevelFailed && buttonId == 1000) {
      app->mBoard->PrepareLevel();
      level->StartLevel();
      return;
    }
    // Far from 0, the clock keeps the end check quiet while the board fades out.
    level->mTimeLeft = 1000;
    app->ShowMap();
  }
};

}  // namespace

std::string GameApp::LevelText(int number) const { return GetText(number); }

std::string GameApp::LevelTextByMarker(const std::string& marker) const { return GetTextByMarker(marker); }

std::unique_ptr<MemoryImage> GameApp::LoadLevelPicture(const std::string& fileName) {
  return std::unique_ptr<MemoryImage>(KilnAppBase::LoadImageFile(fileName, true));
}

bool GameApp::MapReplaying() const { return mMapWnd != nullptr && mMapWnd->mReplayMode; }

bool GameApp::IntroTextsAllowed() const {
  if (mTitleWnd != nullptr && mWidgetManager->mFocusWidget == mTitleWnd.get()) return false;
  return mMapWnd == nullptr || (!mMapWnd->mActive && !mMapWnd->mPlayStarted);
}

void GameApp::PlayLevelMusic(const std::string& composition) {
  if (mMusicInterface != nullptr) mMusicInterface->FadeOutAll(true, 0.005);
  PlayComposition(composition);
}

void GameApp::StopAllMusic() {
  if (mMusicInterface != nullptr) mMusicInterface->StopAllMusic();
}

void GameApp::OpenLevelDialog(int dialogId) {
  const LevelState* level = Level();
  const PlayerProfile* player = CurrentPlayer();
  const std::string title = GetText(76) + " " + std::to_string(player != nullptr ? player->mLevel : 1);
  const std::string money = level != nullptr ? std::to_string(level->mMoney) + GetText(61) : "";
  const int buttons = dialogId == LevelState::kDialogLevelFailed ? 2 : 3;
  auto* window = new LevelEndWindow(this, dialogId, title, money, buttons);
  AddDialog(dialogId, window);
  mWidgetManager->SetFocusWidget(window);
}

bool GameApp::MenuBookAllOwned() const {
  // An empty book (no menu data) must not hand out the all-recipes trophy.
  if (mMapWnd == nullptr || mMapWnd->mMenuBook.empty()) return false;
  return std::all_of(mMapWnd->mMenuBook.begin(), mMapWnd->mMenuBook.end(),
                     [](const MenuBookEntry& entry) { return entry.mOwned; });
}

}  // namespace Kiln
