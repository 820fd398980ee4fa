#pragma once
// The paper scroll that unrolls between two rollers over a dimmed screen, and
// rolls up again before its window closes. Only the motion lives here; the
// window draws the pictures at the rollers' places.
// Over the title it dims the screen too; the host says when the title is up.
namespace Kiln {

class Dialog;
class ScreenHost;
class Graphics;

class PaperScroll {
 public:
  static constexpr int kTicks = 25;
  static constexpr int kVeilAlpha = 180;
  static constexpr int kPaperStartAlpha = 50;

  // height: of the window; rollerTop, rollerBottom: heights of the two roller pictures.
  PaperScroll(int height, int rollerTop, int rollerBottom);

  // One update. True on the update the scroll finishes opening or closing.
  bool Step();
  void StartClosing();

  bool Opened() const { return !mClosing && mTick >= kTicks; }
  bool Closed() const { return mClosing && mTick >= kTicks; }

  int mHeight, mRollerBottomHeight;
  int mTopClosedY, mBottomClosedY;
  int mTopY, mBottomY;
  int mDimAlpha = 0;
  int mPaperAlpha = kPaperStartAlpha;
  int mTick = 0;
  bool mClosing = false;
};

// The scroll window's height and place for the scroll pictures: the rollers
// at top and bottom and the paper between them, centred on the screen.
int ScrollWindowWidth();
int ScrollWindowHeight();
int ScrollWindowX();
int ScrollWindowY();
int ScrollTopHeight();

// The veil over the title menu (none over a level: the menu there has its own),
// then the paper between the rollers and the rollers, all at the scroll's alphas.
void DrawScrollVeil(Graphics* g, ScreenHost* app, const PaperScroll& scroll, int x, int y);
void DrawScrollPictures(Graphics* g, const PaperScroll& scroll);

// What every scroll window does on its update after the dialog's own: keeps the
// music going and steps the scroll; once rolled up the window is closed. True
// on the update the scroll has unrolled, when the window shows its controls.
bool StepScrollWindow(ScreenHost* app, Dialog& window, PaperScroll& scroll);

}  // namespace Kiln
