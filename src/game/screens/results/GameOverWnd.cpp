/*
 * Shows a lost level's goal and earnings and leads on from there. Update moves the window towards
 * RestY by way of SlideStep, and Draw sets the backdrop's darkness by how far it still has to go.
 * Both amounts are read from the level state on each draw. Retry prepares and starts the board at
 * once; the map button rolls the profile back to its first unfinished level, ends a running replay
 * and shows the map.
 */
#include "game/screens/results/GameOverWnd.h"

#include "audio/MusicInterface.h"
#include "game/data/AlignedText.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelDoor.h"
#include "game/screens/DialogParts.h"
#include "game/screens/ScreenHost.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/board/Board.h"
#include "game/screens/map/MapWnd.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/WidgetFlags.h"

namespace Kiln {

namespace {
int MonitorHeight() { return ImageHeight(IMAGE_MONITOR); }
}  // namespace

GameOverWnd::GameOverWnd(ScreenHost* app, Board& board, MapWnd& map)
    : Dialog(IMAGE_GAME_OVER_WND, nullptr, DIALOG_LEVEL_FAILED, true, "", "", "", BUTTONS_NONE),
      mApp(app),
      mBoard(board),
      mMap(map) {
  mPurposeText = app->GetTextByMarker("Level_Purpose");
  DressGameDialog(*this);
  app->FadeOutMusic();
  const int x = 320 - SmallButtonWidth() / 2;
  mRetryButton = MakeSmallButton(kRetryButtonId, this, app->GetText(48), FONT_DEFAULT_BLUE, x, 430, false);
  AddChild(mRetryButton.get());
  mMapButton = MakeSmallButton(kMapButtonId, this, app->GetText(118), FONT_DEFAULT_BLUE, x, 490, true);
  AddChild(mMapButton.get());
  const int w = ImageWidth(IMAGE_GAME_OVER_WND), h = ImageHeight(IMAGE_GAME_OVER_WND);
  Resize(400 - w / 2, 300 - h / 2, w, h);
}

// Detaches the buttons before their unique_ptr members free them.
GameOverWnd::~GameOverWnd() { RemoveAllChildren(false, false); }

int GameOverWnd::RestY() { return 600 - MonitorHeight(); }

// A position at or above the resting place comes back unchanged. The last step is cut short: with
// the rest at 100, 105 gives 100 and not 93.
int GameOverWnd::SlideStep(int y) {
  const int rest = RestY();
  if (y <= rest) return y;
  return std::max(y - kSlideStep, rest);
}

void GameOverWnd::Update() {
  Dialog::Update();
  mApp->KeepMusicPlaying();
  mY = SlideStep(mY);
}

void GameOverWnd::Draw(Graphics* g) {
  g->ClearClipRect();
  const int m = MonitorHeight();
  // The share of the monitor's height still to slide, which equals (mY - RestY()) / m. With m =
  // 500 the rest is 100: mY = 600 gives 1 and alpha 0, mY = 350 gives 0.5 and alpha 64, and the
  // rest gives 128. The test on m prevents a division by zero.
  const double f = m > 0 ? static_cast<double>(m + mY - 600) / m : 0.0;
  DrawBackdrop(g, *this, static_cast<int>((1 - f) * 128));
  Dialog::Draw(g);
  const Rect panel = ResultPanel(mWidth, mHeight);
  const int cx = panel.mX + panel.mWidth / 2;
  DrawAlignedText(g, FONT_BUTTON, mApp->GetText(77), cx, 140, Color::White, 0);
  g->SetFont(FONT_DEFAULT_BLUE);
  g->SetColor(Color::White);
  DrawWrappedText(g, PanelTextArea(panel, 160, 50), mApp->GetText(84), -1, 0);
  const LevelDoor* level = mApp->Door();
  // Without a level state both amounts show as 0.
  const int goal = level != nullptr ? level->View().mGoal : 0;
  const int money = level != nullptr ? level->View().mMoney : 0;
  DrawAlignedText(g, FONT_DEFAULT, mApp->GetText(85), cx, 260, Color::White, 0);
  DrawAlignedText(g, FONT_DEFAULT, mApp->GetText(86), cx, 300, Color::White, 0);
  DrawAlignedText(g, FONT_DEFAULT_BLUE, mPurposeText + ": " + Money(mApp, goal), cx, 350, Color::White, 0);
  DrawAlignedText(g, FONT_DEFAULT_BLUE, mApp->GetText(136) + " " + Money(mApp, money), cx, 390, Color::White, 0);
}

void GameOverWnd::ButtonReleased(int id) {
  mApp->PlaySample(SOUND_CLICK);
  Dialog::ButtonReleased(id);
  if (id == kRetryButtonId) {
    mApp->KillDialogObject(this);
    mApp->FocusBoardInterface();
    // This branch does not end replay mode, so a failed replay that is tried again stays a replay.
    mBoard.PrepareLevel();
    mBoard.StartLevel();
    return;
  }
  if (id != kMapButtonId) return;
  PlayerRoster& roster = mApp->Roster();
  if (PlayerProfile* player = roster.Current()) {
    // If level 8 is the first unfinished one, the progress stored for level 7 is brought back.
    player->mLevel = roster.GetFirstUnfinishedLevel();
    roster.RestoreProgressAtLevel(player->mLevel - 1);
  }
  MapWnd& map = mMap;
  // Read before EndReplay, because ShowMap below still needs the answer.
  const bool replay = map.Replaying();
  if (replay) map.EndReplay();
  // A failed replay after the last level goes back to the map, not the ending.
  mApp->ShowMap(!replay);
  if (LevelDoor* level = mApp->Door()) level->CloseResult();
  mApp->KillDialogObject(this);
}

}  // namespace Kiln
