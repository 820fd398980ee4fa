/*
 * Moves two rollers apart and together over a fixed number of updates and draws the paper between
 * them. A window calls StepScrollWindow on each update; that steps the PaperScroll, which works
 * out the roller places and alphas from its tick, and the drawing functions only read them.
 * StartClosing restarts the tick for the way back, and the last closing step closes the window.
 */
#include "game/screens/windows/PaperScroll.h"

#include "game/data/ResourceBindings.h"
#include "game/screens/DialogMotion.h"
#include "game/screens/DialogParts.h"
#include "game/screens/ScreenHost.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/Dialog.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

// Closed, the rollers touch in the middle of the window: with height 500 and rollers of 60, the
// top one starts at 190 and the bottom one at 250.
PaperScroll::PaperScroll(int height, int rollerTop, int rollerBottom)
    : mHeight(height),
      mRollerBottomHeight(rollerBottom),
      mTopClosedY(height / 2 - (rollerBottom + rollerTop) / 2),
      mBottomClosedY(mTopClosedY + rollerTop),
      mTopY(mTopClosedY),
      mBottomY(mBottomClosedY) {}

void PaperScroll::StartClosing() {
  mClosing = true;
  mTick = 0;
}

bool PaperScroll::Step() {
  // A finished motion stays finished, so true comes back once for each opening or closing.
  if (mTick >= kTicks) return false;
  ++mTick;
  const int travel = mHeight - mBottomClosedY - mRollerBottomHeight;
  if (mTick < kTicks) {
    const int t = mClosing ? kTicks - mTick : mTick;
    // Closing runs the opening backwards, except that the paper starts from full.
    mDimAlpha = mClosing ? kVeilAlpha - mTick * kVeilAlpha / kTicks : t * kVeilAlpha / kTicks;
    mPaperAlpha = mClosing ? 255 - mTick * 205 / kTicks : t * 205 / kTicks + kPaperStartAlpha;
    mTopY = mClosing ? mTick * mTopClosedY / kTicks : mTopClosedY - mTick * mTopClosedY / kTicks;
    mBottomY =
        mClosing ? mHeight - mTick * travel / kTicks - mRollerBottomHeight : mBottomClosedY + mTick * travel / kTicks;
    return false;
  }
  if (mClosing) {
    mDimAlpha = mPaperAlpha = 0;
    mTopY = mTopClosedY;
    mBottomY = mBottomClosedY;
  } else {
    mTopY = 0;
    mBottomY = mHeight - mRollerBottomHeight;
  }
  return true;
}

namespace {
constexpr auto Width = ImageWidth;
constexpr auto Height = ImageHeight;
}  // namespace

int ScrollWindowWidth() { return Width(IMAGE_W_WND_SCROLL_TOP, 500); }
int ScrollTopHeight() { return Height(IMAGE_W_WND_SCROLL_TOP, 60); }
// The paper reaches the middle of each roller, so half of each roller is added: rollers of 60 and
// paper of 440 give 500.
int ScrollWindowHeight() {
  return Height(IMAGE_W_WND_SCROLL_BOTTOM, 60) / 2 + ScrollTopHeight() / 2 + Height(IMAGE_W_WND_SCROLL_PAPER, 440);
}
int ScrollWindowX() { return 400 - ScrollWindowWidth() / 2; }
int ScrollWindowY() { return 300 - ScrollTopHeight() / 2 - Height(IMAGE_W_WND_SCROLL_PAPER, 440) / 2; }

void DrawScrollVeil(Graphics* g, ScreenHost* app, const PaperScroll& scroll, int x, int y) {
  if (app->TitleShown()) DrawScreenVeil(g, x, y, scroll.mDimAlpha);
}

void DrawScrollPictures(Graphics* g, const PaperScroll& scroll) {
  const int t = ScrollWindowWidth();
  const int topHalf = ScrollTopHeight() / 2;
  const int b = Height(IMAGE_W_WND_SCROLL_BOTTOM, 60);
  g->SetColor(Color(255, 255, 255, scroll.mPaperAlpha));
  g->SetColorizeImages(true);
  if (IMAGE_W_WND_SCROLL_PAPER != nullptr) {
    const int pw = IMAGE_W_WND_SCROLL_PAPER->GetWidth();
    // The paper shows only between the rollers.
    g->SetClipRect((t - pw) / 2, scroll.mTopY + topHalf, pw, scroll.mBottomY - b / 2 - scroll.mTopY);
    // The picture stays in one place while the clip follows the rollers, so the paper is
    // uncovered, not slid or stretched.
    g->DrawImage(IMAGE_W_WND_SCROLL_PAPER, (t - pw) / 2, topHalf);
    g->ClearClipRect();
  }
  if (IMAGE_W_WND_SCROLL_TOP != nullptr) g->DrawImage(IMAGE_W_WND_SCROLL_TOP, 0, scroll.mTopY);
  if (IMAGE_W_WND_SCROLL_BOTTOM != nullptr) {
    g->DrawImage(IMAGE_W_WND_SCROLL_BOTTOM, (t - IMAGE_W_WND_SCROLL_BOTTOM->GetWidth()) / 2, scroll.mBottomY);
  }
  g->SetColorizeImages(false);
}

bool StepScrollWindow(ScreenHost* app, Dialog& window, PaperScroll& scroll) {
  app->KeepMusicPlaying();
  const bool finished = scroll.Step();
  window.MarkDirty();
  if (!finished) return false;
  if (scroll.mClosing) {
    // Returning false after this keeps the caller from showing its controls on a window that is
    // closing.
    app->KillDialog(window.mId);
    return false;
  }
  return true;
}

}  // namespace Kiln
