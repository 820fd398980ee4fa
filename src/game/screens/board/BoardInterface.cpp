/*
 * Lays the pause button and the animation editor's buttons over the board and passes mouse and key
 * input on to the level through its door. The constructor creates the buttons hidden; Draw then
 * shows and moves the pause button according to the level's ticks. Button clicks are sorted by id
 * in ButtonReleased: two of them open the menu, the others reach the level only while the editor
 * is on.
 */
#include "game/screens/board/BoardInterface.h"

#include "game/data/ResourceBindings.h"
#include "game/screens/ScreenHost.h"
#include "game/screens/board/Board.h"
#include "graphics/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/InputCodes.h"
#include "widgets/WidgetFlags.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {
// Where an editor button sits and what it says.
struct EditorButtonLayout {
  const char* mLabel;  // null: a language text
  int mText;
  int mX, mY, mWidth, mHeight;
};

// The up and down labels are the animation editor's own (code page 1251 words).
constexpr EditorButtonLayout kEditorButtons[BoardInterface::kNumEditorButtons] = {
    {"<", 0, 150, 0, 50, 50},
    {">", 0, 700, 0, 50, 50},
    {"\xC2\xE2\xE5\xF0\xF5", 0, 750, 200, 50, 50},
    {"\xC2\xED\xE8\xE7", 0, 750, 250, 50, 50},
    {"\xC2\xE2\xE5\xF0\xF5", 0, 750, 400, 50, 50},
    {"\xC2\xED\xE8\xE7", 0, 750, 450, 50, 50},
    {"Add", 0, 750, 300, 50, 50},
    {"Delete", 0, 750, 350, 50, 50},
    {"Add", 0, 750, 500, 50, 50},
    {"Delete", 0, 750, 550, 50, 50},
    {nullptr, 92, 600, 550, 100, 50},
    {nullptr, 134, 500, 550, 100, 50},
};

// The slide starts here, right of the 800-pixel screen, and covers 600 pixels, so it heads for x =
// 700.
constexpr int kPauseOffX = 1300;
constexpr int kPixelHuntPauseX = 698, kPixelHuntPauseY = 557;
}  // namespace

BoardInterface::BoardInterface(ScreenHost* app, Board& board) : mApp(app), mBoard(board) {
  mFlagsAdd |= WIDGETFLAG_MARK_DIRTY;
  // The caller keeps the returned pointer in a member, which owns the button; AddChild is given
  // only the raw pointer.
  auto make = [this](int id) {
    auto button = std::make_unique<ButtonWidget>(id, this);
    button->SetFont(FONT_DEFAULT);
    button->SetColor(0, Color::White);
    button->SetColor(1, Color::White);
    button->ShowHandCursor(true);
    return button;
  };
  mPauseButton = make(kPauseButtonId);
  mPauseButton->mButtonImage = IMAGE_SMBUTTON_PAUSE;
  mPauseButton->mOverImage = IMAGE_SMBUTTON_PAUSE_OVER;
  mPauseButton->mDownImage = IMAGE_SMBUTTON_PAUSE_MOUSEDOWN;
  if (IMAGE_SMBUTTON_PAUSE != nullptr) {
    mPauseButton->Resize(700, 0, IMAGE_SMBUTTON_PAUSE->GetWidth(), IMAGE_SMBUTTON_PAUSE->GetHeight());
  }
  mPauseButton->SetVisible(false);
  AddChild(mPauseButton.get());
  for (int i = 0; i < kNumEditorButtons; ++i) {
    const EditorButtonLayout& layout = kEditorButtons[i];
    auto button = make(kFirstEditorButtonId + i);
    button->mLabel = layout.mLabel != nullptr ? layout.mLabel : app->GetText(layout.mText);
    button->Resize(layout.mX, layout.mY, layout.mWidth, layout.mHeight);
    // Hidden until the animation editor opens: a stray click must never
    // rewrite an animation file.
    button->SetVisible(false);
    AddChild(button.get());
    mEditorButtons[static_cast<size_t>(i)] = std::move(button);
  }
}

// The unique_ptr members own the buttons, so the buttons are detached while still alive; the
// members are destroyed after this body and before the Widget base.
BoardInterface::~BoardInterface() { RemoveAllChildren(false, false); }

LevelDoor& BoardInterface::Door() const { return mBoard.Door(); }

bool BoardInterface::EditorOn() const { return Door().View().mEditorOn; }

void BoardInterface::ShowEditorButtons(bool show) {
  for (auto& button : mEditorButtons) button->SetVisible(show);
}

// ---- drawing ---------------------------------------------------------------------------------

void BoardInterface::PlacePauseButton() {
  const LevelView level = Door().View();
  ButtonWidget& pause = *mPauseButton;
  const int t = level.mTick, s = level.mIntroStartTick, e = level.mIntroEndTick;
  if (level.mLevelType == LEVEL_PIXEL_HUNT) {
    pause.SetVisible(true);
    pause.Resize(kPixelHuntPauseX, kPixelHuntPauseY, pause.mWidth, pause.mHeight);
  } else if (t == s) {
    // The intro's first tick parks the button off screen, ready to slide in.
    pause.SetVisible(true);
    pause.Resize(kPauseOffX, 1, pause.mWidth, pause.mHeight);
  } else if (s < t && t < e) {
    pause.SetVisible(true);
    // With s = 100 and e = 200, tick 150 gives -50 * 600 / 100 + 1300 = 1000 and tick 199 gives
    // 706. From e on no branch moves the button, so it stays where the last drawn tick left it.
    // The condition above guarantees e > s, so the division is never by zero, and multiplying
    // first keeps the fraction that integer division would drop.
    pause.Resize((s - t) * 600 / (e - s) + kPauseOffX, 1, pause.mWidth, pause.mHeight);
  }
}

void BoardInterface::Draw(Graphics* g) {
  (void)g;
  // Nothing is painted here; Draw serves as the per-frame moment to place the pause button.
  PlacePauseButton();
}

// ---- buttons and keys ---------------------------------------------------------------------

void BoardInterface::ButtonReleased(int id) {
  mApp->PlaySample(SOUND_CLICK);
  // Id 4 + 10 = 14 is the editor button at index 10 of the table. It opens the same menu as the
  // pause button, but only while the editor is on.
  if (id == kPauseButtonId || id == kFirstEditorButtonId + 10) {
    if (id != kPauseButtonId && !EditorOn()) return;
    if (Door().View().mActiveHint == -1) mBoard.OpenMenu();
    return;
  }
  if (EditorOn()) EditorButton(id);
}

void BoardInterface::EditorButton(int id) {
  // Until the editor is open its buttons do nothing.
  Door().EditorButton(id);
}

void BoardInterface::KeyDown(int keyCode) {
  LevelDoor& level = Door();
  if (keyCode == KEYCODE_ESCAPE) {
    // OpenMenu refuses while a hint is shown, so with a hint up Escape only hides the hint, and
    // otherwise it opens the menu. Hiding the hint first could let one press do both. Escape
    // returns before the level's own key handling.
    if (mHasFocus) mBoard.OpenMenu();
    if (level.View().mActiveHint != -1) mApp->HideHint();
    return;
  }
  level.KeyDown(keyCode);
  if (keyCode == KEYCODE_SHIFT) mShiftDown = true;
}

void BoardInterface::KeyUp(int keyCode) {
  if (keyCode == KEYCODE_SHIFT) mShiftDown = false;
}

// ---- the mouse --------------------------------------------------------------------------------

void BoardInterface::MouseMove(int x, int y) {
  Door().MouseMove(x, y);
  Door().UpdateHintHover(x, y);
}

void BoardInterface::MouseDown(int x, int y, int clickCode) {
  Widget::MouseDown(x, y, clickCode);
  Door().MouseDown(x, y, clickCode);
}

void BoardInterface::MouseUp(int x, int y, int clickCode) {
  Widget::MouseUp(x, y, clickCode);
  Door().MouseUp(clickCode);
}

void BoardInterface::MouseDrag(int x, int y) { Door().MouseDrag(x, y); }

void BoardInterface::MouseWheel(int delta) { Door().MouseWheel(delta); }

}  // namespace Kiln
