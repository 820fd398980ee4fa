/*
 * Drives two full-screen windows. In the first, two buttons and their decorations slide in over a
 * darkening veil; either button resets the current profile, saves and starts a transition from the
 * title to the story window. The story window's button prepares the level and hands over to the
 * board. Both windows own their buttons and only lend them to the widget tree.
 */
#include "game/screens/title/StoryScreens.h"

#include "game/data/ResourceBindings.h"
#include "game/screens/ScreenHost.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/board/Board.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/title/TitleWnd.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/WidgetFlags.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

// ---- game mode ----------------------------------------------------------------------------

GameModeWnd::GameModeWnd(ScreenHost* app, HistoryWnd& history, TitleWnd& title)
    : mApp(app), mHistory(history), mTitle(title) {
  mFlagsAdd |= WIDGETFLAG_MARK_DIRTY;
  const Layout rest = LayoutAt(kSlideTicks);
  for (int i = 0; i < 2; ++i) {
    auto button = MakeSmallButton(i, this, "", nullptr, rest.mButtons[i].mX, rest.mButtons[i].mY, false);
    button->mOverImage = button->mDownImage = IMAGE_SMBUTTON;
    AddChild(button.get());
    mButtons[i] = std::move(button);
  }
}

// The unique_ptrs delete the buttons after this body, so the child list has to let go of them
// first.
GameModeWnd::~GameModeWnd() { RemoveAllChildren(false, false); }

GameModeWnd::Layout GameModeWnd::LayoutAt(int t) {
  Layout layout;
  // Both pairs move in straight lines to their rest, the first from the lower right in 30 ticks,
  // the second from the lower left in 40. At t = 15, x0 is 15 * 417 / 30 = 208 and y0 is 250, so
  // button 0 stands at 642, 614.
  const int x0 = t < 30 ? (30 - t) * 417 / 30 : 0, y0 = t < 30 ? (30 - t) * 501 / 30 : 0;
  layout.mButtons[0] = {434 + x0, 364 + y0};
  layout.mDecorations[0] = {383 + x0, 99 + y0};
  const int dx = t < 40 ? (t - 40) * 400 / 40 : 0, dy = t < 40 ? (40 - t) * 516 / 40 : 0;
  layout.mButtons[1] = {254 + dx, 352 + dy};
  layout.mDecorations[1] = {184 + dx, 84 + dy};
  return layout;
}

void GameModeWnd::Update() {
  Widget::Update();
  mApp->KeepMusicPlaying();
  if (++mTick > kSlideTicks) return;
  const Layout layout = LayoutAt(mTick);
  for (int i = 0; i < 2; ++i) {
    mButtons[i]->Move(layout.mButtons[i].mX, layout.mButtons[i].mY);
    mDecorations[static_cast<size_t>(i)] = layout.mDecorations[i];
  }
}

void GameModeWnd::Draw(Graphics* g) {
  // Alpha climbs to 150 over 50 ticks and stays there: it is 75 at tick 25.
  g->SetColor(Color(0, 0, 0, std::min(mTick, 50) * 150 / 50));
  g->FillRect(0, 0, 800, 600);
  g->SetColor(Color::White);
  if (IMAGE_SMBUTTON == nullptr) return;
  for (const MapPoint& at : mDecorations) g->DrawImage(IMAGE_SMBUTTON, at.mX, at.mY);
}

void GameModeWnd::ButtonReleased(int) {
  mApp->PlaySample(SOUND_CLICK);
  mApp->Widgets().RemoveChild(this);
  if (PlayerProfile* player = mApp->CurrentPlayer()) {
    player->EmptyMoney();
    player->mLevel = 1;
  }
  mApp->SavePlayers();
  // Draw skips a null picture, so the story window can be shown after this.
  mHistory.ReleasePicture();
  mApp->StartTransition({&mHistory}, {&mTitle}, &mHistory);
}

// ---- story ----------------------------------------------------------------------------------

HistoryWnd::HistoryWnd(ScreenHost* app, Board& board) : mApp(app), mBoard(board) {
  mFlagsAdd |= WIDGETFLAG_MARK_DIRTY;
  mButton = MakeSmallButton(0, this, app->GetText(39), FONT_DEFAULT, 500, 530, false);
  mButton->mDownImage = IMAGE_SMBUTTON_OVER;
  AddChild(mButton.get());
}

HistoryWnd::~HistoryWnd() { RemoveAllChildren(false, false); }

void HistoryWnd::ReleasePicture() { mPicture.reset(); }

void HistoryWnd::Update() {
  Widget::Update();
  mApp->KeepMusicPlaying();
  // The button calls for attention until the pointer finds it.
  if (!mButton->mIsOver) mButton->mButtonImage = mApp->UpdateCount() % 100 > 49 ? IMAGE_SMBUTTON_OVER : IMAGE_SMBUTTON;
}

void HistoryWnd::Draw(Graphics* g) {
  if (mPicture != nullptr) g->DrawImage(mPicture.get(), 0, 0);
}

void HistoryWnd::ButtonReleased(int) {
  mApp->PlaySample(SOUND_CLICK);
  mBoard.PrepareLevel();
  mBoard.EnterFrom(this);
}

}  // namespace Kiln
