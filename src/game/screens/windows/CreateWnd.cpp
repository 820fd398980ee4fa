/*
 * Plays the credits scene in a window that slides up to the middle of the screen and later slides
 * out again. Each update moves mY by one SlideStep toward or away from RestY. The close button,
 * Escape and Enter all end in ButtonReleased, which only sets mClosing; the window then keeps
 * updating until SlideStep reports it gone and the application removes it. While closing, the
 * scene is neither updated nor drawn.
 */
#include "game/screens/windows/CreateWnd.h"

#include "app/AppCursor.h"
#include "game/comics/Comics.h"
#include "game/data/ResourceBindings.h"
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
// The part of the frame the scene shows through.
const Rect kSceneClip(42, 92, 312, 398);
}  // namespace

CreateWnd::CreateWnd(ScreenHost* app)
    : Dialog(IMAGE_W_LEVEL_REPLAY, nullptr, DIALOG_CREDITS, true, "", "", "", BUTTONS_NONE),
      mApp(app),
      mCloseButton(MakeSmallButton(kCloseId, app->GetText(39), this)),
      mComics(std::make_unique<Comics>(app->SceneHost())) {
  mFlagsAdd |= kRedrawEveryUpdate;
  const int w = ImageWidth(IMAGE_W_LEVEL_REPLAY, 400), h = ImageHeight(IMAGE_W_LEVEL_REPLAY, 560);
  mCloseButton->Move(w / 2 - mCloseButton->mWidth / 2, 500);
  AddChild(mCloseButton);
  Resize(400 - w / 2, 600, w, h);  // below the screen; it slides up
  LoadScene();
}

CreateWnd::~CreateWnd() {
  RemoveChild(mCloseButton);
  delete mCloseButton;
}

void CreateWnd::LoadScene() {
  mComics->LoadScript(kSceneFile);
}

// Centres the window on a screen 600 high: a height of 560 rests at 300 - 280 = 20.
int CreateWnd::RestY() const { return 300 - mHeight / 2; }

void CreateWnd::Update() {
  Dialog::Update();
  mApp->KeepMusicPlaying();
  MarkDirty();
  bool gone = false;
  mY = SlideStep(mY, RestY(), mClosing, &gone);
  if (gone) {
    // The application may delete the window here, so no member is touched afterwards.
    mApp->KillDialogObject(this);
    return;
  }
  if (mClosing) return;
  mApp->SetCursor(CURSOR_ARROW);
  mComics->Update();
}

void CreateWnd::Draw(Graphics* g) {
  DrawScreenVeil(g, mX, mY, SlideVeilAlpha(mY, mHeight));
  Dialog::Draw(g);
  if (mClosing) return;
  g->SetClipRect(kSceneClip);
  mComics->Draw(g);
  g->ClearClipRect();
}

void CreateWnd::KeyDown(int keyCode) {
  Dialog::KeyDown(keyCode);
  if (keyCode == KEYCODE_ESCAPE || keyCode == KEYCODE_ENTER) ButtonReleased(kCloseId);
}

void CreateWnd::ButtonReleased(int id) {
  Dialog::ButtonReleased(id);
  if (mClosing) return;
  mApp->PlaySample(SOUND_CLICK);
  if (id == kCloseId) mClosing = true;
}

}  // namespace Kiln
