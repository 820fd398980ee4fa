#include "game/screens/windows/HowDialog.h"

#include <algorithm>

#include "game/comics/Comics.h"
#include "game/data/AlignedText.h"
#include "game/data/ResourceBindings.h"
#include "game/screens/DialogParts.h"
#include "game/screens/ScreenHost.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/InputCodes.h"

namespace Kiln {

namespace {
constexpr int kNextX = 555;
constexpr int kPageLineRight = kNextX - 10;
constexpr int kLineGap = 10;

// A greyed button keeps its plain look and a grey label, and does not light up
// under the mouse, so it reads as out of use.
void SetUsable(ButtonWidget* button, bool usable) {
  button->SetDisabled(!usable);
  button->mDisabledImage = IMAGE_SMBUTTON;
  const Color label = usable ? Color::White : Color(150, 150, 150);
  for (int colour : {0, 1}) button->SetColor(colour, label);
}
}  // namespace

HowDialog::HowDialog(ScreenHost* app)
    : Dialog(IMAGE_MONITOR, nullptr, DIALOG_HOW_TO_PLAY, true, "", "", "", BUTTONS_NONE),
      mCloseButton(MakeSmallButton(kCloseId, app->GetText(50), this)),
      mApp(app),
      mNextButton(MakeSmallButton(kNextId, app->GetText(104), this)),
      mPrevButton(MakeSmallButton(kPrevId, app->GetText(105), this)) {
  SetHeaderFont(FONT_DEFAULT);
  SetLinesFont(FONT_DEFAULT);
  SetButtonFont(FONT_DEFAULT);
  SetColor(0, Color::White);
  SetColor(1, Color::White);
  // The previous button stands left of the page line, the next button right of
  // it, each kept a little apart from the words.
  const int lineWidth = FONT_DEFAULT != nullptr ? FONT_DEFAULT->StringWidth(PageLine(1)) : 100;
  mCloseButton->Move(50, 500);
  mNextButton->Move(kNextX, 500);
  mPrevButton->Move(kPageLineRight - lineWidth - kLineGap - mPrevButton->mWidth, 500);
  for (ButtonWidget* button : {mCloseButton, mNextButton, mPrevButton}) AddChild(button);
  for (int page = 1; page <= kPageCount; ++page) {
    mPages[page - 1] = std::make_unique<Comics>(app->SceneHost());
    mPages[page - 1]->LoadScript(PageFile(page));
  }
  const int w = ImageWidth(IMAGE_MONITOR, 800), h = ImageHeight(IMAGE_MONITOR, 600);
  Resize(400 - w / 2, 600 - h, w, h);
}

HowDialog::~HowDialog() {
  for (ButtonWidget* button : {mCloseButton, mNextButton, mPrevButton}) {
    RemoveChild(button);
    delete button;
  }
}

std::string HowDialog::PageFile(int page) { return "levels/HowToPlay/HowToPlayComics" + std::to_string(page) + ".xml"; }

std::string HowDialog::PageLine(int page) const {
  return mApp->GetText(102) + " " + std::to_string(page) + " " + mApp->GetText(103) + " " + std::to_string(mPageCount);
}

void HowDialog::Update() {
  Dialog::Update();
  CurrentPage().Update();
  mApp->KeepMusicPlaying();
  MarkDirty();
}

void HowDialog::Draw(Graphics* g) {
  Dialog::Draw(g);
  DrawAlignedText(g, FONT_DEFAULT, PageLine(mPage), kPageLineRight, 530, Color::White, 1);
  CurrentPage().Draw(g);
}

void HowDialog::KeyDown(int keyCode) {
  Dialog::KeyDown(keyCode);
  if (keyCode == KEYCODE_ESCAPE) ButtonReleased(kCloseId);
}

void HowDialog::TurnPage(int step) {
  mPage = std::clamp(mPage + step, 1, mPageCount);
  // The button that led to an end goes grey there; the other one always works.
  ButtonWidget* forward = step > 0 ? mNextButton : mPrevButton;
  ButtonWidget* back = step > 0 ? mPrevButton : mNextButton;
  if (mPage == (step > 0 ? mPageCount : 1)) SetUsable(forward, false);
  SetUsable(back, true);
}

void HowDialog::ButtonReleased(int id) {
  Dialog::ButtonReleased(id);
  mApp->PlaySample(SOUND_CLICK);
  switch (id) {
    case kCloseId: mApp->KillDialogObject(this); break;
    case kNextId: TurnPage(1); break;
    case kPrevId: TurnPage(-1); break;
    default: break;
  }
}

}  // namespace Kiln
