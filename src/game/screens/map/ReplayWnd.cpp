/*
 * Offers a finished level for another run. The window starts below the screen, and each Update
 * moves it up towards the middle or, once it is closing, down again until it has left. Drawing
 * reads the current profile's record of mLevel. Playing again puts the map into replay mode, rolls
 * the roster back to the level before and then takes one of two ways: an ordinary level returns to
 * the map and its shops, while a mini-game heads for the board, with its scene on the map first if
 * it has one.
 */
#include "game/screens/map/ReplayWnd.h"

#include "game/data/AlignedText.h"
#include "game/data/ResourceBindings.h"
#include "game/screens/DialogParts.h"
#include "game/screens/ScreenHost.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/board/Board.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/MapWnd.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/WidgetFlags.h"

namespace Kiln {

namespace {
int WindowWidth() { return ImageWidth(IMAGE_W_LEVEL_REPLAY); }
int WindowHeight() { return ImageHeight(IMAGE_W_LEVEL_REPLAY); }
}  // namespace

ReplayWnd::ReplayWnd(ScreenHost* app, MapWnd& map, Board& board)
    : Dialog(IMAGE_W_LEVEL_REPLAY, nullptr, DIALOG_REPLAY, true, "", "", "", BUTTONS_NONE),
      mApp(app),
      mMap(map),
      mBoard(board) {
  mInlayText = app->GetTextByMarker("Minigame_Inlay");
  mPixelHuntText = app->GetTextByMarker("Minigame_PixelHunt");
  DressGameDialog(*this);
  const int w = WindowWidth();
  const int x = w / 2 - SmallButtonWidth() / 2;
  mPlayButton = MakeSmallButton(kPlayButtonId, this, app->GetText(48), FONT_DEFAULT_BLUE, x, 420, true);
  AddChild(mPlayButton.get());
  mCloseButton = MakeSmallButton(kCloseButtonId, this, app->GetText(11), FONT_DEFAULT_BLUE, x, 480, true);
  AddChild(mCloseButton.get());
  Resize(400 - w / 2, 600, w, WindowHeight());
}

// The buttons belong to the unique_ptr members, so they leave the child list before those members
// free them.
ReplayWnd::~ReplayWnd() { RemoveAllChildren(false, false); }

// A level out of range counts as kind 0, an ordinary level. Levels count from 1, the flags from 0.
int ReplayWnd::LevelKind() const {
  if (mLevel < 1 || mLevel > kNumLevels) return 0;
  return mApp->InlayLevelFlag(mLevel - 1);
}

int ReplayWnd::BackdropAlpha(int y, int h) {
  // This is the way from 600 up to the resting place. For h = 400 it is 100 + 400 = 500: y = 600
  // gives alpha 0, y = 350 gives 100, and y = 100, at rest, gives 200.
  const int travel = (600 - h) / 2 + h;
  return travel > 0 ? static_cast<int>(static_cast<double>(600 - y) / travel * 200) : 200;
}

void ReplayWnd::Update() {
  Dialog::Update();
  mApp->KeepMusicPlaying();
  if (mClosing) {
    mY += kSlideStep;
    if (mY > 600) mApp->KillDialogObject(this);
    return;
  }
  const int rest = 300 - mHeight / 2;
  // The clamp shortens the last step: with a height of 400 the window rests at 100, and from 108
  // it goes to 100, not 96.
  if (mY > rest) mY = std::max(mY - kSlideStep, rest);
}

void ReplayWnd::Draw(Graphics* g) {
  g->ClearClipRect();
  DrawBackdrop(g, *this, BackdropAlpha(mY, mHeight));
  Dialog::Draw(g);
  const int w = mWidth;
  DrawAlignedText(g, FONT_BUTTON_SMALL, mApp->GetText(76) + " " + std::to_string(mLevel), w / 2, 120, Color::White, 0);
  const PlayerProfile* player = mApp->CurrentPlayer();
  // Without a profile, or with a level out of range, there is no record to index, so drawing ends
  // after the level caption.
  if (player == nullptr || mLevel < 1 || mLevel > kNumLevels) return;
  const PlayerLevelRecord& record = player->mLevels[static_cast<size_t>(mLevel - 1)];
  const std::string score = mApp->GetText(81) + " " + std::to_string(record.mScore);
  const int t = FONT_DEFAULT != nullptr ? FONT_DEFAULT->StringWidth(score) : 0;
  const int c = IMAGE_COIN_SMALL != nullptr ? IMAGE_COIN_SMALL->GetWidth() : 0;
  // Centres score, gap and coin as one block: widths of 90 and 25 make 120 with the gap, so the
  // text starts 60 left of the middle and the coin 95 after that.
  const int x = w / 2 - (t + 5 + c) / 2;
  DrawAlignedText(g, FONT_DEFAULT, score, x, 166, Color::White, -1);
  g->SetColor(Color::White);
  if (IMAGE_COIN_SMALL != nullptr) g->DrawImage(IMAGE_COIN_SMALL, x + t + 5, 145);
  switch (LevelKind()) {
    case 0:
      DrawAlignedText(g, FONT_DEFAULT_BLUE, mApp->GetText(74) + " " + Money(mApp, record.mGoal), w / 2, 200,
                      Color::White, 0);
      DrawAlignedText(g, FONT_DEFAULT, mApp->GetText(75) + " " + Money(mApp, record.mExpertGoal), w / 2, 240,
                      Color::White, 0);
      DrawAlignedText(g, FONT_DEFAULT, mApp->GetText(52) + ": " + Money(mApp, record.mEndMoney), w / 2, 280,
                      Color::White, 0);
      break;
    default:
      g->SetFont(FONT_BUTTON_SMALL);
      g->SetColor(Color::White);
      DrawWrappedText(g, Rect(40, 250, w - 80, 200), LevelKind() == 1 ? mInlayText : mPixelHuntText, 28, 0);
      break;
  }
  g->SetFont(FONT_DEFAULT_BLUE);
  g->SetColor(Color::White);
  DrawWrappedText(g, Rect(w / 2 - 150, 350, 300, 50), mApp->GetText(135), -1, 0);
}

void ReplayWnd::ButtonReleased(int id) {
  mApp->PlaySample(SOUND_CLICK);
  Dialog::ButtonReleased(id);
  if (id == kCloseButtonId) mClosing = true;
  if (id == kPlayButtonId) PlayAgain();
}

void ReplayWnd::PlayAgain() {
  MapWnd& map = mMap;
  // The real progress is put aside before the economy rolls back.
  map.BeginReplay(mLevel);
  // A replay of level 5 starts from the progress stored for level 4.
  mApp->Roster().RestoreProgressAtLevel(mLevel - 1);
  if (LevelKind() == 0) {
    map.DisownDishes();
    map.ReleaseHelpScene();
    mApp->ShowMap();
    const bool scene = mApp->MapScenePending();
    if (scene) map.ShowPlayButton(false);
    map.ExpectShopView();
    map.SetPlayCaption(scene ? mApp->GetTextByMarker("Inlay_Skip") : mApp->GetText(53));
  } else {
    // Neither PrepareLevel nor GetLevelComicsFile is given a level, so the profile has to carry
    // the replayed one before they run.
    if (PlayerProfile* player = mApp->CurrentPlayer()) player->mLevel = mLevel;
    mBoard.PrepareLevel();
    const std::string scene = mApp->GetLevelComicsFile();
    if (!scene.empty()) {
      mApp->ShowMap();
      map.ShowPlayButton(false);
    }
    map.PrepareToLeaveForBoard();
    map.ShowCloseHelpButton(false);
    // Without a scene the board is entered straight away; otherwise the map stays up, and waits
    // below if the scene is pending.
    if (scene.empty()) {
      mBoard.EnterFrom(&map);
    }
    if (!mApp->MapScenePending()) {
      map.SetPlayCaption(mApp->GetText(53));
    } else {
      map.SetPlayCaption(mApp->GetTextByMarker("Inlay_Skip"));
      map.WaitForLevelScene();
    }
  }
  mApp->KillDialogObject(this);
}

}  // namespace Kiln
