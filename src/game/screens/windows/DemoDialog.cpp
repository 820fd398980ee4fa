/*
 * Runs the options dialog on a paper scroll that unrolls, shows its controls and rolls up again.
 * Update steps the scroll and reveals the controls once it is open; StartClosing hides them, and
 * the dialog is removed when the closing roll ends. Slider, checkbox and button events arrive
 * through the listener methods: volumes and the hints choice act at once, while the 3-D and
 * full-screen boxes are only read when OK is released. mControlsShown ties the labels and keys to
 * the visible controls.
 */
#include "game/screens/windows/DemoDialog.h"

#include <initializer_list>

#include "game/data/AlignedText.h"
#include "game/data/ResourceBindings.h"
#include "game/screens/DialogParts.h"
#include "game/screens/ScreenHost.h"
#include "game/screens/windows/CreateWnd.h"
#include "game/screens/windows/SliderTesto.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Checkbox.h"
#include "widgets/InputCodes.h"
#include "widgets/Slider.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {
// As plain function pointers these names carry no default arguments, so each call passes the
// second one itself.
constexpr auto Width = ImageWidth;
constexpr auto Height = ImageHeight;
}  // namespace

// The controls are made in the initializer list because the body sets, adds, hides and lays them
// out. Slider and button ids overlap (0 and 1), which is harmless as they reach different listener
// methods.
DemoDialog::DemoDialog(ScreenHost* app)
    : Dialog(nullptr, IMAGE_SMBUTTON, DIALOG_OPTIONS, true, "", "", "", BUTTONS_NONE),
      mApp(app),
      mMusicSlider(new SliderTesto(IMAGE_SLIDER_TRACK, IMAGE_SLIDER_THUMB, kMusicSliderId, this)),
      mSfxSlider(new SliderTesto(IMAGE_SLIDER_TRACK, IMAGE_SLIDER_THUMB, kSfxSliderId, this)),
      m3DCheckbox(MakeHalfCheckbox(k3DId, this)),
      mFullscreenCheckbox(MakeHalfCheckbox(kFullscreenId, this)),
      mHintsCheckbox(MakeHalfCheckbox(kHintsId, this)),
      mOkButton(MakeSmallButton(kOkId, app->GetText(10), this)),
      mCreditsButton(MakeSmallButton(kCreditsId, app->GetTextByMarker("Create"), this)),
      mScroll(ScrollWindowHeight(), ScrollTopHeight(), Height(IMAGE_W_WND_SCROLL_BOTTOM, 60)) {
  mBackgroundInsets = {40, 20, 40, 20};
  mSpaceAfterHeader = 30;
  SetHeaderFont(FONT_BUTTON_SMALL);
  SetLinesFont(FONT_DEFAULT);
  SetButtonFont(FONT_DEFAULT);
  SetColor(0, Color::White);
  SetColor(1, Color::White);
  mMusicSlider->SetValue(app->Settings().MusicVolume());
  mSfxSlider->SetValue(app->Settings().SfxVolume());
  // The boxes show what is, not what was last asked for.
  m3DCheckbox->SetChecked(app->Settings().Drawing3D(), false);
  mFullscreenCheckbox->SetChecked(!app->Settings().Windowed(), false);
  const PlayerProfile* player = app->CurrentPlayer();
  // The profile stores the opposite of the tick, and without a player the box starts unticked.
  mHintsCheckbox->SetChecked(player != nullptr && !player->mHintsDisabled, false);
  for (Widget* child :
       {static_cast<Widget*>(mMusicSlider), static_cast<Widget*>(mSfxSlider), static_cast<Widget*>(m3DCheckbox),
        static_cast<Widget*>(mFullscreenCheckbox), static_cast<Widget*>(mHintsCheckbox),
        static_cast<Widget*>(mOkButton), static_cast<Widget*>(mCreditsButton)}) {
    AddChild(child);
  }
  ShowControls(false);
  // Inside the constructor this reaches DemoDialog's own Resize, so every control must already
  // exist.
  Resize(ScrollWindowX(), ScrollWindowY(), ScrollWindowWidth(), ScrollWindowHeight());
}

DemoDialog::~DemoDialog() {
  for (Widget* child :
       {static_cast<Widget*>(mMusicSlider), static_cast<Widget*>(mSfxSlider), static_cast<Widget*>(m3DCheckbox),
        static_cast<Widget*>(mFullscreenCheckbox), static_cast<Widget*>(mHintsCheckbox),
        static_cast<Widget*>(mOkButton), static_cast<Widget*>(mCreditsButton)}) {
    // Each control leaves the child list before it is deleted, so the dialog never holds a
    // dangling child.
    RemoveChild(child);
    delete child;
  }
}

// Stacks the controls downward from the scroll's top piece, each row starting from the one before.
// With the fallback sizes (text 16, thumb 30, box 20) the music slider sits 21 below it, the
// effects slider 72, the first boxes 107, and full screen and credits 132. OK alone is placed from
// the bottom edge.
void DemoDialog::Resize(int x, int y, int width, int height) {
  Dialog::Resize(x, y, width, height);
  const int f = FONT_DEFAULT_BLUE != nullptr ? FONT_DEFAULT_BLUE->GetHeight() : 16;
  const int trackW = Width(IMAGE_SLIDER_TRACK, 300), thumbH = Height(IMAGE_SLIDER_THUMB, 30);
  const int boxW = Width(IMAGE_CHECKBOX, 40) / 2, boxH = Height(IMAGE_CHECKBOX, 20);
  const int t = ScrollWindowWidth(), p = Width(IMAGE_W_WND_SCROLL_PAPER, t - 60);
  const int top = ScrollTopHeight();
  mMusicSlider->Resize(t / 2 - trackW / 2, top + f + 5, trackW, thumbH);
  const int y2 = top + 2 * f + thumbH + 10;
  mSfxSlider->Resize(t / 2 - trackW / 2, y2, trackW, thumbH);
  const int y3 = y2 + thumbH + 5;
  m3DCheckbox->Resize((t - p) / 2 + 50, y3, boxW, boxH);
  mHintsCheckbox->Resize(t / 2 + 20, y3, boxW, boxH);
  const int y4 = y3 + boxH + 5;
  mFullscreenCheckbox->Resize((t - p) / 2 + 50, y4, boxW, boxH);
  const int bw = Width(IMAGE_SMBUTTON, 150), bh = Height(IMAGE_SMBUTTON, 40);
  mOkButton->Resize(width / 2 - bw / 2, height - bh - 40, bw, bh);
  mCreditsButton->Resize(t / 2 - bw / 2 + 20, y4, bw, bh);
}

void DemoDialog::ShowControls(bool shown) {
  mControlsShown = shown;
  for (Widget* child :
       {static_cast<Widget*>(mMusicSlider), static_cast<Widget*>(mSfxSlider), static_cast<Widget*>(m3DCheckbox),
        static_cast<Widget*>(mFullscreenCheckbox), static_cast<Widget*>(mHintsCheckbox),
        static_cast<Widget*>(mOkButton), static_cast<Widget*>(mCreditsButton)}) {
    child->SetVisible(shown);
  }
}

// A repeated call does nothing, so a scroll already closing is not started over.
void DemoDialog::StartClosing() {
  if (mScroll.mClosing) return;
  mScroll.StartClosing();
  mScroll.mPaperAlpha = 255;
  ShowControls(false);
}

void DemoDialog::Update() {
  mApp->KeepMusicPlaying();
  const bool finished = mScroll.Step();
  MarkDirty();
  if (finished && mScroll.mClosing) {
    mApp->KillDialog(mId);
    // The dialog may be deleted by the call above, so Dialog::Update must not run after it.
    return;
  }
  if (finished) ShowControls(true);
  Dialog::Update();
}

void DemoDialog::Draw(Graphics* g) {
  DrawScrollVeil(g, mApp, mScroll, mX, mY);
  Dialog::Draw(g);
  DrawScrollPictures(g, mScroll);
  if (mControlsShown) DrawLabels(g);
}

// Labels take their places from the controls, so they follow any change in Resize. With a box
// picture 20 high, the text goes 20 / 2 + 2 = 12 below the box's top.
void DemoDialog::DrawLabels(Graphics* g) {
  const int t = ScrollWindowWidth();
  DrawAlignedText(g, FONT_BUTTON_SMALL, mApp->GetText(22), t / 2, ScrollTopHeight() / 2 + 15, Color::White, 0);
  DrawAlignedText(g, FONT_DEFAULT_BLUE, mApp->GetText(26), mMusicSlider->mX, mMusicSlider->mY - 5, Color::White, -1);
  DrawAlignedText(g, FONT_DEFAULT_BLUE, mApp->GetText(27), mSfxSlider->mX, mSfxSlider->mY - 5, Color::White, -1);
  const int half = Height(IMAGE_CHECKBOX, 20) / 2 + 2;
  const std::initializer_list<std::pair<Checkbox*, int>> boxes = {
      {m3DCheckbox, 28}, {mFullscreenCheckbox, 29}, {mHintsCheckbox, 30}};
  for (const auto& [box, text] : boxes) {
    DrawAlignedText(g, FONT_DEFAULT_BLUE, mApp->GetText(text), box->mX + box->mWidth + 10, box->mY + half, Color::White,
                    -1);
  }
}

void DemoDialog::KeyDown(int keyCode) {
  Dialog::KeyDown(keyCode);
  // Enter and Escape both close as OK does: the sliders have already taken effect.
  if (mControlsShown && (keyCode == KEYCODE_ENTER || keyCode == KEYCODE_ESCAPE)) ButtonReleased(kOkId);
}

void DemoDialog::SliderValueChanged(int id, double value) {
  if (id == kMusicSliderId) mApp->Settings().ChangeMusicVolume(value);
  if (id != kSfxSliderId) return;
  mApp->Settings().ChangeSfxVolume(value);
  // A sample of the new volume, once: on a click on the track or at the end of a drag.
  if (!mSfxSlider->mDragging) mApp->PlaySample(SOUND_CLICK);
}

// Ticks for 3-D and full screen are only checked here and take effect on OK. Unsupported 3-D is
// unticked again with a message; supported but not recommended 3-D gets a warning and keeps its
// tick.
void DemoDialog::CheckboxToggled(int id, bool checked) {
  if (id == k3DId && checked) {
    if (!mApp->Settings().Drawing3DSupported()) {
      m3DCheckbox->SetChecked(false, false);
      mApp->DoDialog(kMessageId, true, mApp->GetText(31), mApp->GetText(33), mApp->GetText(10), BUTTONS_FOOTER);
    } else if (!mApp->Settings().Drawing3DRecommended()) {
      mApp->DoDialog(kMessageId, true, mApp->GetText(32), mApp->GetText(34), mApp->GetText(10), BUTTONS_FOOTER);
    }
  }
  // Where windowed mode cannot be had, the box says why and is ticked again.
  if (id == kFullscreenId && !checked && mApp->Settings().WindowedRefused()) {
    mApp->DoDialog(kMessageId, true, mApp->GetText(35), mApp->GetText(36), mApp->GetText(10), BUTTONS_FOOTER);
    // The tick has to return because OK passes its opposite as the windowed choice.
    mFullscreenCheckbox->SetChecked(true, true);
  }
  if (id == kHintsId) {
    // Changes the profile at once, though it is saved on OK; without a player the toggle changes
    // nothing.
    if (PlayerProfile* player = mApp->CurrentPlayer()) player->mHintsDisabled = !checked;
  }
}

void DemoDialog::ButtonReleased(int id) {
  Dialog::ButtonReleased(id);
  if (mScroll.mClosing) return;
  mApp->PlaySample(SOUND_CLICK);
  if (id == kOkId) {
    // Closing starts first, so further releases are ignored; the dialog itself lives on until the
    // roll ends, and its boxes can still be read below.
    StartClosing();
    mApp->Settings().ChangeScreenMode(!mFullscreenCheckbox->mChecked, m3DCheckbox->mChecked);
    mApp->SavePlayers();
    mApp->FocusBoardInterface();
  } else if (id == kCreditsId) {
    auto* credits = new CreateWnd(mApp);
    mApp->AddDialog(DIALOG_CREDITS, credits);
    // The options stay open beneath; with the focus moved, Escape and Enter go to the credits
    // instead of closing this dialog.
    mApp->Widgets().SetFocusWidget(credits);
  }
}

}  // namespace Kiln
