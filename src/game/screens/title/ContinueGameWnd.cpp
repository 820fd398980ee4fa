/*
 * Runs a small dialog that slides up over a darkening veil and offers continue, restart and close.
 * Closing only sets mClosing; Update then slides the window back and has the host kill it once it
 * is gone. Continue and restart skip that slide: both show the map, then hide and kill the dialog
 * at once.
 */
#include "game/screens/title/ContinueGameWnd.h"

#include <algorithm>
#include <string>

#include "game/data/AlignedText.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelDoor.h"
#include "game/screens/DialogMotion.h"
#include "game/screens/DialogParts.h"
#include "game/screens/ScreenHost.h"
#include "graphics/Graphics.h"
#include "widgets/ButtonWidget.h"
#include "widgets/InputCodes.h"

namespace Kiln {

namespace {
constexpr int kRedrawEveryUpdate = 2;
int MonitorHeight() { return ImageHeight(IMAGE_MONITOR_SMALL, 420); }
}  // namespace

ContinueGameWnd::ContinueGameWnd(ScreenHost* app)
    : Dialog(IMAGE_MONITOR_SMALL, nullptr, DIALOG_CONTINUE, true, app->GetText(39), app->GetText(37), "", BUTTONS_NONE),
      mApp(app),
      mRestartButton(MakeSmallButton(kRestartId, app->GetText(38), this)),
      mContinueButton(MakeSmallButton(kContinueId, app->GetText(39), this)),
      mCloseButton(MakeSmallButton(kCloseId, app->GetText(11), this)) {
  SetHeaderFont(FONT_BUTTON_SMALL);
  SetLinesFont(FONT_DEFAULT);
  SetButtonFont(FONT_DEFAULT_BLUE);
  SetColor(0, Color::White);
  SetColor(1, Color::White);
  mBackgroundInsets = {55, 20, 50, 35};
  mFlagsAdd |= kRedrawEveryUpdate;
  const int w = ImageWidth(IMAGE_MONITOR_SMALL, 600), h = MonitorHeight();
  const int bx = w / 2 - mContinueButton->mWidth / 2;
  mContinueButton->Move(bx, h - 160);
  mRestartButton->Move(bx, h - 110);
  mCloseButton->Move(bx, h - 60);
  for (ButtonWidget* button : {mContinueButton, mRestartButton, mCloseButton}) AddChild(button);
  Resize(400 - w / 2, 600, w, h);  // below the screen; it slides up
}

ContinueGameWnd::~ContinueGameWnd() {
  // The window owns its buttons through plain pointers, so each leaves the child list before it is
  // deleted.
  for (ButtonWidget* button : {mContinueButton, mRestartButton, mCloseButton}) {
    RemoveChild(button);
    delete button;
  }
}

void ContinueGameWnd::Update() {
  Dialog::Update();
  mApp->KeepMusicPlaying();
  bool gone = false;
  mY = SlideStep(mY, 300 - MonitorHeight() / 2, mClosing, &gone);
  MarkDirty();
  if (gone) mApp->KillDialog(mId);
}

void ContinueGameWnd::Draw(Graphics* g) {
  // The veil follows position, not time: travel is the way from y 600 to the resting y. With a
  // height of 420 the window rests at 90, travel is 510, and at mY 345 alpha is 200 * 255 / 510 =
  // 100.
  const float travel = 300.0f + static_cast<float>(MonitorHeight() / 2);
  const int alpha = static_cast<int>(200.0f * static_cast<float>(600 - mY) / travel);
  DrawScreenVeil(g, mX, mY, std::max(0, std::min(200, alpha)));
  Dialog::Draw(g);
  if (const PlayerProfile* player = mApp->CurrentPlayer()) {
    DrawAlignedText(g, FONT_DEFAULT_BLUE, mApp->GetText(106) + " " + std::to_string(player->mLevel), mWidth / 2,
                    MonitorHeight() - 170, Color::White, 0);
  }
}

void ContinueGameWnd::KeyDown(int keyCode) {
  Dialog::KeyDown(keyCode);
  if (keyCode == KEYCODE_ESCAPE) mClosing = true;
  if (keyCode == KEYCODE_ENTER && !mClosing) ButtonReleased(kContinueId);
}

void ContinueGameWnd::ButtonReleased(int id) {
  Dialog::ButtonReleased(id);
  if (mClosing) return;
  mApp->PlaySample(SOUND_CLICK);
  PlayerProfile* player = mApp->CurrentPlayer();
  // Without a current profile there is nothing to continue or restart, so any button closes the
  // window.
  if (id == kCloseId || player == nullptr) {
    mClosing = true;
    return;
  }
  if (id == kRestartId) {
    // Restart resets the level and has the door forget its hint, then goes on as continue does.
    player->mLevel = 1;
    if (LevelDoor* level = mApp->Door()) level->ForgetHint();
  }
  mApp->ShowMap();
  SetVisible(false);
  mApp->KillDialog(mId);
}

}  // namespace Kiln
