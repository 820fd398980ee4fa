/*
 * Shows a hint bubble whose arrow marks a point on the screen. Place sets the position, the arrow
 * offset and the text area and restarts the fade; Update advances the fade and Draw turns it into
 * an alpha. Pointer moves and drags are shifted from window to screen coordinates and handed to
 * the level, as are presses while a tray is carried. While the close button is visible, a pointer
 * move arms closing, and a later press anywhere on the bubble then hides the hint.
 */
#include "game/screens/board/HintWnd.h"

#include <algorithm>

#include "app/AppCursor.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelDoor.h"
#include "game/level/dining/DishTray.h"
#include "game/screens/DialogParts.h"
#include "game/screens/ScreenHost.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Checkbox.h"
#include "widgets/InputCodes.h"

namespace Kiln {

namespace {

constexpr int kRedrawEveryUpdate = 2;
constexpr int kScreenWidth = 800;

constexpr auto Width = ImageWidth;
constexpr auto Height = ImageHeight;
int BubbleWidth() { return Width(IMAGE_W_HINT, 300); }
int BubbleHeight() { return Height(IMAGE_W_HINT, 240); }

}  // namespace

HintWnd::HintWnd(ScreenHost* app)
    : mApp(app),
      mCloseButton(new ButtonWidget(kCloseId, this)),
      mShowHintsCheckbox(MakeHalfCheckbox(kShowHintsId, this)) {
  mFlagsAdd |= kRedrawEveryUpdate;
  const int w = BubbleWidth(), h = BubbleHeight();
  const int bw = Width(IMAGE_SMBUTTON100, 100), bh = Height(IMAGE_SMBUTTON100, 30);
  mCloseButton->Resize(w / 2 - bw / 2, h - bh - 10, bw, bh);
  mCloseButton->mLabelOnly = true;
  mCloseButton->SetColor(0, Color::White);
  mCloseButton->SetColor(1, Color::White);
  mCloseButton->SetFont(FONT_DEFAULT_BLUE);
  mCloseButton->mLabel = app->GetText(39);
  AddChild(mCloseButton);
  mShowHintsCheckbox->Move(12, 136);
  AddChild(mShowHintsCheckbox);
  Resize(0, 0, w, h);
}

HintWnd::~HintWnd() {
  // The base widget holds raw child pointers, so each child is detached before it is deleted.
  RemoveChild(mCloseButton);
  RemoveChild(mShowHintsCheckbox);
  delete mCloseButton;
  delete mShowHintsCheckbox;
}

void HintWnd::Place(int placement, int x, int y) {
  mPlacement = placement;
  mFadeTick = 0;
  const int w = BubbleWidth();
  // Only the left-arrow placements adjust to the screen edges. With a bubble 300 wide, x = 700
  // would reach past 800, so mArrowX becomes 300 + 700 - 800 = 200. For kLeftDown at x = 20, 20 -
  // 43 - 10 is negative, so mArrowX becomes 10 and the bubble starts at 0.
  if (placement == kLeftDown || placement == kLeftUp) {
    // Near the right edge the bubble stops at the edge and the arrow moves right instead.
    mArrowX = w + x - 43 > kScreenWidth ? w + x - kScreenWidth : 43;
    // Near the left edge likewise, the arrow moving left: the bubble of a tip
    // pointing at the clock in the corner would be cut off by the edge.
    const int pointOffset = placement == kLeftDown ? 10 : 1;
    if (x - mArrowX - pointOffset < 0) mArrowX = std::max(0, x - pointOffset);
  }
  switch (placement) {
    // Subtracting mArrowX here cancels the same offset in CurrentArrow, so the arrow picture
    // starts at x - 10 on the screen however far the bubble was shifted.
    case kLeftDown: Move(x - mArrowX - 10, y - 235); break;
    // Half the arrow's height is added here and subtracted in CurrentArrow, so the arrow's top
    // lands at y - 8 + 5 = y - 3 for any picture height. The offsets in the two methods must
    // change together; kRightUp works the same way with -10 and 7.
    case kLeftUp: Move(x - mArrowX - 1, y + Height(IMAGE_W_HINT_ARROW_LEFT_UP, 40) / 2 - 8); break;
    case kRightDown: Move(x - 277, y - 303); break;
    case kRightUp: Move(x - 274, y + Height(IMAGE_W_HINT_ARROW_RIGHT_UP, 40) / 2 - 10); break;
    // An unknown placement keeps the old position and text area, and CurrentArrow then returns no
    // picture.
    default: return;
  }
  mTextRect = Rect(23, 37, w - 56, 100);
}

HintWnd::Arrow HintWnd::CurrentArrow() const {
  switch (mPlacement) {
    case kLeftDown: return {IMAGE_W_HINT_ARROW_LEFT, mArrowX, 174};
    case kLeftUp: return {IMAGE_W_HINT_ARROW_LEFT_UP, mArrowX, 5 - Height(IMAGE_W_HINT_ARROW_LEFT_UP, 40) / 2};
    case kRightDown: return {IMAGE_W_HINT_ARROW_RIGHT, 223, 180};
    case kRightUp: return {IMAGE_W_HINT_ARROW_RIGHT_UP, 224, 7 - Height(IMAGE_W_HINT_ARROW_RIGHT_UP, 40) / 2};
    default: return {nullptr, 0, 0};
  }
}

void HintWnd::SyncHintsBox() {
  const PlayerProfile* player = mApp->CurrentPlayer();
  // The profile stores the opposite of what the box shows, and CheckboxToggled inverts it again.
  // Without a player the box is unchecked.
  mShowHintsCheckbox->SetChecked(player != nullptr && !player->mHintsDisabled, false);
}

void HintWnd::Update() {
  Widget::Update();
  mApp->KeepMusicPlaying();
  ++mFadeTick;
}

void HintWnd::Draw(Graphics* g) {
  // Tick 25 of 50 gives 25 * 255 / 50 = 127, and from tick 50 on the bubble is opaque. Dividing
  // first would give 0 until the end.
  const int alpha = mFadeTick < kFadeTicks ? mFadeTick * 255 / kFadeTicks : 255;
  g->SetFont(FONT_DEFAULT_BLUE);
  g->SetColor(Color(255, 255, 255, alpha));
  g->SetColorizeImages(true);
  if (IMAGE_W_HINT != nullptr) g->DrawImage(IMAGE_W_HINT, 0, 0);
  g->ClearClipRect();  // the arrow reaches outside the bubble
  const Arrow arrow = CurrentArrow();
  if (arrow.mImage != nullptr) g->DrawImage(arrow.mImage, arrow.mX, arrow.mY);
  g->SetColorizeImages(false);
  g->SetColor(Color(255, 255, 0, alpha));
  const int spacing = FONT_DEFAULT_BLUE != nullptr ? FONT_DEFAULT_BLUE->GetLineSpacing() : 18;
  DrawWrappedText(g, mTextRect, mText, spacing, 0);
  if (mShowHintsCheckbox->mVisible) {
    g->SetFont(FONT_DEFAULT);
    g->SetColor(Color(255, 255, 255, alpha));
    g->DrawString(mApp->GetText(30), mShowHintsCheckbox->mX + mShowHintsCheckbox->mWidth + 5,
                  mShowHintsCheckbox->mY + 22);
  }
  // What the player carries stays above the bubble. The carried things know
  // their place on the screen; this window draws from its own corner.
  if (LevelDoor* level = mApp->Door()) level->DrawCarried(g, mX, mY);
}

void HintWnd::KeyDown(int keyCode) {
  if (keyCode == KEYCODE_ESCAPE) mApp->HideHint();
}

void HintWnd::MouseMove(int x, int y) {
  if (LevelDoor* level = mApp->Door()) level->MouseMove(x + mX, y + mY);
  // Without a visible close button the move reaches the level but does not arm closing.
  if (!mCloseButton->mVisible) return;
  mCloseArmed = true;
  mApp->SetCursor(CURSOR_POINTING_HAND);
  mCloseButton->SetFont(FONT_DEFAULT);
}

void HintWnd::MouseDrag(int x, int y) {
  if (LevelDoor* level = mApp->Door()) level->MouseDrag(x + mX, y + mY);
}

void HintWnd::MouseDown(int x, int y, int clickCode) {
  Widget::MouseDown(x, y, clickCode);
  LevelDoor* level = mApp->Door();
  // With a tray in hand the press also counts for the level, followed by a move to the same point.
  // There is no return, so an armed bubble closes on that same press.
  if (level != nullptr && level->View().mCarryingTray) {
    level->MouseDown(x + mX, y + mY, clickCode);
    level->MouseMove(x + mX, y + mY);
  }
  if (!mCloseArmed) return;
  mApp->PlaySample(SOUND_CLICK);
  mApp->HideHint();
}

void HintWnd::ButtonReleased(int id) {
  mApp->PlaySample(SOUND_CLICK);
  if (id == kCloseId) mApp->HideHint();
}

void HintWnd::CheckboxToggled(int id, bool checked) {
  if (id != kShowHintsId) return;
  if (PlayerProfile* player = mApp->CurrentPlayer()) player->mHintsDisabled = !checked;
}

}  // namespace Kiln
