/*
 * Runs a start window through one counter that serves two fades. While the window opens, Update
 * counts mFadeTick up to kFadeTicks and derives the text's opacity from it. A press of start, or
 * Enter or Escape, ends in ButtonReleased, which raises mClosing and sets the counter back to
 * zero. Update then counts the same ticks again as a fade-out and finally gives the window up to
 * the screen host. Draw changes no state and only reads what Update left.
 */
#include "game/screens/board/MiniGameWnd.h"

#include "game/data/AlignedText.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelDoor.h"
#include "game/level/LevelFile.h"
#include "game/screens/DialogMotion.h"
#include "game/screens/DialogParts.h"
#include "game/screens/ScreenHost.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/InputCodes.h"

namespace Kiln {

namespace {
constexpr int kRedrawEveryUpdate = 2;
const std::string kNoText;
}  // namespace

MiniGameWnd::MiniGameWnd(ScreenHost* app)
    : Dialog(nullptr, nullptr, DIALOG_MINI_GAME, true, "", "", "", BUTTONS_NONE), mApp(app) {
  mBackgroundImage = LevelType() == LEVEL_INLAY ? IMAGE_INLAY_WND : IMAGE_COMPLETE_WND;
  mPixelHuntTitle = app->GetTextByMarker("PH_title");
  mPixelHuntLabel = app->GetTextByMarker("PH_lable");
  mInlayTitle = app->GetTextByMarker("Inlay_title");
  mInlayLabel = app->GetTextByMarker("Inlay_lable");
  if (OwnTextsLevel()) {
    mPixelHuntLabel63 = app->GetTextByMarker("PH_lable63");
    mPixelHuntTitle63 = app->GetTextByMarker("PH_title63");
  }
  mFlagsAdd |= kRedrawEveryUpdate;
  const int w = ImageWidth(mBackgroundImage, 500), h = ImageHeight(mBackgroundImage, 420);
  mStartButton = MakeSmallButton(kStartId, app->GetText(10), this);
  mStartButton->Move(w / 2 - mStartButton->mWidth / 2, 350);
  AddChild(mStartButton);
  // Centred on (400, 300): with the fallback size of 500 by 420 the window lands at (150, 90).
  Resize(400 - w / 2, 300 - h / 2, w, h);
}

MiniGameWnd::~MiniGameWnd() {
  // The button leaves the child list before it is freed, so the list never holds a dead pointer.
  RemoveChild(mStartButton);
  delete mStartButton;
}

int MiniGameWnd::LevelType() const {
  const LevelDoor* level = mApp->Door();
  return level != nullptr ? level->View().mLevelType : LEVEL_NORMAL;
}

bool MiniGameWnd::OwnTextsLevel() const {
  const PlayerProfile* player = mApp->CurrentPlayer();
  return player != nullptr && player->mLevel == kOwnTextsLevel;
}

const std::string& MiniGameWnd::Title() const {
  switch (LevelType()) {
    case LEVEL_INLAY: return mInlayTitle;
    case LEVEL_PIXEL_HUNT: return OwnTextsLevel() ? mPixelHuntTitle63 : mPixelHuntTitle;
    default: return kNoText;
  }
}

const std::string& MiniGameWnd::Label() const {
  switch (LevelType()) {
    case LEVEL_INLAY: return mInlayLabel;
    case LEVEL_PIXEL_HUNT: return OwnTextsLevel() ? mPixelHuntLabel63 : mPixelHuntLabel;
    default: return kNoText;
  }
}

int MiniGameWnd::VeilAlpha() const {
  // Multiplying before dividing keeps the integer steps: tick 10 of 20 gives 10 * 200 / 20 = 100.
  // While closing, the same value is taken off the full veil.
  const int shown = mFadeTick * kVeilAlpha / kFadeTicks;
  return mClosing ? kVeilAlpha - shown : shown;
}

void MiniGameWnd::Update() {
  Dialog::Update();
  mApp->KeepMusicPlaying();
  MarkDirty();
  if (!mClosing) {
    if (mFadeTick < kFadeTicks) ++mFadeTick;
    mTextAlpha = mFadeTick * 255 / kFadeTicks;
    return;
  }
  ++mFadeTick;
  if (mFadeTick < kFadeTicks) {
    // At tick 19 the text still has 255 - 242 = 13; tick 20 takes the exit below instead.
    mTextAlpha = 255 - mFadeTick * 255 / kFadeTicks;
    return;
  }
  SetVisible(false);
  // Kept as the last statement, so no member is used once the host has been told to drop the
  // window.
  mApp->KillDialogObject(this);
}

void MiniGameWnd::Draw(Graphics* g) {
  DrawScreenVeil(g, mX, mY, VeilAlpha());
  Dialog::Draw(g);
  const int width = ImageWidth(IMAGE_COMPLETE_WND, mWidth);
  DrawAlignedText(g, FONT_BUTTON_SMALL, Title(), width / 2, 50, Color(255, 255, 255, mTextAlpha), 0);
  if (FONT_DEFAULT == nullptr) return;
  // The explanation fades with the title, so the closing window takes all its words with it.
  g->SetFont(FONT_DEFAULT);
  g->SetColor(Color(255, 255, 255, mTextAlpha));
  // Kept inside the frame's inner panel, whose rim is about 25 pixels wide.
  DrawWrappedText(g, Rect(40, 100, width - 80, 200), Label(), 16, 0);
}

void MiniGameWnd::KeyDown(int keyCode) {
  Dialog::KeyDown(keyCode);
  if (keyCode == KEYCODE_ENTER || keyCode == KEYCODE_ESCAPE) ButtonReleased(kStartId);
}

void MiniGameWnd::ButtonReleased(int id) {
  Dialog::ButtonReleased(id);
  // A second press during the fade-out must not set the counter back to zero, which would start
  // the fade again.
  if (mClosing || id != kStartId) return;
  mApp->PlaySample(SOUND_CLICK);
  mClosing = true;
  mFadeTick = 0;
  // A pixel hunt's own intro would only repeat what the window just said.
  if (LevelDoor* level = mApp->Door()) level->SkipIntro();
}

}  // namespace Kiln
