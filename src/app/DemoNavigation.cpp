// Steering a replay from the keyboard: speed, pause, single steps, jumps ahead to
// a time before the end or to a marker. A replay cannot go back; every jump is a
// fast-forward done by the main loop while the update count is below the target.
#include "app/DemoNavigation.h"

#include <algorithm>
#include <cstdlib>

#include "app/KilnAppBase.h"
#include "base/Common.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "widgets/ControlSupport.h"
#include "widgets/DialogButton.h"
#include "widgets/EditWidget.h"
#include "widgets/ListWidget.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

// Works on the updates left times the milliseconds of one, widened to 64 bits before the product.
// Each field is cut down, not rounded. With frameTime 10 and 372500 updates left, t is 3725000: 1
// hour, 62 % 60 = 2 minutes, 3725 - 62 * 60 = 5 seconds, shown as "(01:02:05)".
std::string FormatDemoMarker(const std::string& name, int update, int demoLength, int frameTime) {
  const int64_t t = static_cast<int64_t>(demoLength - update) * frameTime;
  const int hours = static_cast<int>(t / 3600000);
  const int minutes = static_cast<int>((t / 60000) % 60);
  const int seconds = static_cast<int>(t / 1000 - (t / 60000) * 60);
  return StrFormat("%s (%02d:%02d:%02d)", name.c_str(), hours, minutes, seconds);
}

// Each further part multiplies what came before by 60, so "1:30" goes from 1 to 1 * 60 + 30 = 90.
// An empty part counts as 0 ("5:" gives 300), and parts above 59 are accepted.
int ParseDemoJumpSeconds(const std::string& text) {
  int64_t seconds = 0;
  size_t start = 0;
  while (true) {
    const size_t colon = text.find(':', start);
    const std::string part = text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    seconds = seconds * 60 + std::strtol(part.c_str(), nullptr, 10);
    // Absurd entries stay absurd but do not overflow.
    if (seconds > 0x7FFFFFFF / 1000) seconds = 0x7FFFFFFF / 1000;
    // strtol takes a sign, so the sum can be negative as well. Held within 2147483 either way, it
    // fits the int returned.
    if (seconds < -(0x7FFFFFFF / 1000)) seconds = -(0x7FFFFFFF / 1000);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return static_cast<int>(seconds);
}

int DemoJumpTarget(const std::string& text, int demoLength, int frameTime) {
  const int64_t seconds = ParseDemoJumpSeconds(text);
  if (frameTime <= 0) return demoLength;
  // One second more than typed is taken off: with length 10000 and frameTime 10, "1:30" gives
  // 10000 - 91 * 1000 / 10 = 900. An entry longer than the recording gives a negative target,
  // which no update count is below, so nothing is skipped.
  return static_cast<int>(demoLength - (seconds + 1) * 1000 / frameTime);
}

// Unlike DemoJumpTarget this adds no extra second: 30000 ms at a frame time of 10 is exactly 3000
// updates before the end.
int KilnAppBase::DemoUpdateBeforeEnd(int milliseconds) const {
  const int length = mDemo.mDemoLength;
  return mFrameTime > 0 ? length - milliseconds / mFrameTime : length;
}

// Speed changes compound: two presses of '+' give 2.25 times the speed, and '=' returns to 1. The
// digit keys and the windows share one seek target, so a later jump replaces an earlier one.
void KilnAppBase::DemoPlaybackKey(char key) {
  switch (key) {
    case '+': mUpdateMultiplier *= 1.5; break;
    case '-': mUpdateMultiplier /= 1.5; break;
    case '=': mUpdateMultiplier = 1.0; break;
    case 'P':
    case 'p':
      mPaused = !mPaused;
      // The time spent paused is not caught up.
      ClearUpdateBacklog();
      break;
    case 'N':
    case 'n': mDemo.StepOnce(); break;
    case 'M':
    case 'm': mDemo.mDemoRunToEnd = true; break;
    case 'L':
    case 'l': ShowDemoMarkerList(); break;
    case 'J':
    case 'j': ShowDemoJumpToTime(); break;
    case 'S':
    case 's':
      mLevels.ToggleSilence();
      ApplyVolumes();
      break;
    case '0': mDemo.mDemoSeekTarget = mDemo.mDemoLength; break;
    case '4': mDemo.mDemoSeekTarget = DemoUpdateBeforeEnd(120000); break;
    case '5': mDemo.mDemoSeekTarget = DemoUpdateBeforeEnd(90000); break;
    case '6': mDemo.mDemoSeekTarget = DemoUpdateBeforeEnd(60000); break;
    case '7': mDemo.mDemoSeekTarget = DemoUpdateBeforeEnd(30000); break;
    case '8': mDemo.mDemoSeekTarget = DemoUpdateBeforeEnd(10000); break;
    case '9': mDemo.mDemoSeekTarget = DemoUpdateBeforeEnd(5000); break;
    default: break;
  }
}

// ---- the windows ---------------------------------------------------------------------------------

namespace {

constexpr int kKeyEscape = 27;
constexpr int kInset = 10;
// Both windows stand at the same place near the top left of the screen.
constexpr int kWindowX = 15, kWindowY = 16;
constexpr int kMaxJumpChars = 500;
constexpr uint32_t kMaxJumpBytes = 1000;

}  // namespace

// The window is its own dialog listener, so button releases arrive at the DialogButtonReleased of
// the derived window.
DemoNavigationWindow::DemoNavigationWindow(KilnAppBase* app, int id, const std::string& caption,
                                           const std::string& footer, int buttonMode)
    : Dialog(nullptr, nullptr, id, true, caption, "", footer, buttonMode),
      mApp(app),
      mFont(MakeDefaultControlFont(10)) {
  mDialogListener = this;
  mBackgroundInsets = {kInset, kInset, kInset, kInset};
  mSpaceAfterHeader = kInset;
  mButtonHeight = 22;
  SetHeaderFont(mFont.get());
  SetLinesFont(mFont.get());
  SetButtonFont(mFont.get());
}

// Defined here because the header only forward-declares Font, and the unique_ptr needs the
// complete type to delete it.
DemoNavigationWindow::~DemoNavigationWindow() = default;

// Top inset, one caption line and the gap below it; it follows the font, so both the painting and
// the layouts ask here.
int DemoNavigationWindow::ClientTop() { return kInset + mFont->GetHeight() + mSpaceAfterHeader; }

void DemoNavigationWindow::Draw(Graphics* g) {
  // A plain system-like panel: the framework dialog itself draws no box without an image.
  g->SetColor(Color(212, 208, 200));
  g->FillRect(0, 0, mWidth, mHeight);
  g->SetColor(Color(10, 36, 106));
  g->FillRect(0, 0, mWidth, ClientTop() - kInset / 2);
  g->SetColor(Color(64, 64, 64));
  g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
  // Comes last so that whatever the dialog draws lands on top of the panel and the caption bar.
  Dialog::Draw(g);
}

void DemoNavigationWindow::KeyDown(int keyCode) {
  if (keyCode == kKeyEscape) Close();
}

// Callers in these windows make this their last step and touch no member afterwards. Keep it so,
// as the application removes the window here.
void DemoNavigationWindow::Close() { mApp->CloseDemoNavigation(mId); }

DemoMarkerListWindow::DemoMarkerListWindow(KilnAppBase* app)
    : DemoNavigationWindow(app, DIALOG_DEMO_MARKER_LIST, "Marker List", "Close", BUTTONS_FOOTER),
      mList(new ListWidget(DEMO_NAV_CONTROL, mFont.get(), this)) {
  mList->SetColor(ListWidget::COLOR_BKG, Color(255, 255, 255));
  mList->SetColor(ListWidget::COLOR_TEXT, Color(0, 0, 0));
  // Only markers still ahead: the replay cannot go back.
  for (const auto& [name, update] : app->Demo().mDemoMarkers) {
    if (update <= app->mUpdateCount) continue;
    mList->AddLine(FormatDemoMarker(name, update, app->Demo().mDemoLength, app->FrameTime()), false);
    mUpdates.push_back(update);
  }
  AddChild(mList);
  // Wide enough for the widest line and an average character more.
  const int width = std::max(300, mList->GetOptimalWidth() + mFont->StringWidth("x") + 2 * kInset);
  Resize(kWindowX, kWindowY, width, 325);
}

// The window owns the list. It leaves the children before it is deleted, and the font it was given
// lives on in the base class until this destructor is done.
DemoMarkerListWindow::~DemoMarkerListWindow() {
  RemoveChild(mList);
  delete mList;
}

void DemoMarkerListWindow::Resize(int x, int y, int width, int height) {
  DemoNavigationWindow::Resize(x, y, width, height);
  if (mList == nullptr) return;
  const int top = ClientTop();
  // Leaves room for the footer button with an inset above and below it: a height of 325 puts the
  // bottom of the list at 325 - 10 - 22 - 10 = 283.
  const int bottom = mHeight - kInset - mButtonHeight - kInset;
  mList->Resize(kInset, top, mWidth - 2 * kInset, std::max(bottom - top, 0));
}

// One click selects the line; a double click also sets the seek target and closes. An index
// without an entry in mUpdates is ignored.
void DemoMarkerListWindow::ListItemClicked(int id, int lineIndex, int clickCount) {
  (void)id;
  if (lineIndex < 0 || lineIndex >= static_cast<int>(mUpdates.size())) return;
  mList->SetSelect(lineIndex);
  if (clickCount != 2) return;
  const int update = mUpdates[static_cast<size_t>(lineIndex)];
  if (update <= mApp->mUpdateCount) return;
  mApp->Demo().mDemoSeekTarget = update;
  Close();
}

// The footer button leaves the seek target as it was.
void DemoMarkerListWindow::DialogButtonReleased(int dialogId, int buttonId) {
  (void)dialogId;
  (void)buttonId;
  Close();
}

DemoJumpToTimeWindow::DemoJumpToTimeWindow(KilnAppBase* app)
    : DemoNavigationWindow(app, DIALOG_DEMO_JUMP_TO_TIME, "Jump To Time", "", BUTTONS_OK_CANCEL),
      mEdit(new EditWidget(DEMO_NAV_CONTROL, this)) {
  mButton1->mLabel = "Ok";
  mButton2->mLabel = "Cancel";
  mEdit->SetFont(mFont.get());
  mEdit->mMaxChars = kMaxJumpChars;
  mEdit->SetColor(EditWidget::COLOR_BKG, Color(255, 255, 255));
  mEdit->SetColor(EditWidget::COLOR_TEXT, Color(0, 0, 0));
  // The last confirmed entry, all selected so that typing replaces it.
  uint8_t bytes[kMaxJumpBytes];
  uint32_t type = 0, size = sizeof(bytes);
  if (app->RegistryRead(kDemoJumpTimeValue, &type, bytes, &size, true) &&
      type == static_cast<uint32_t>(platform::ValueType::String)) {
    std::string text(reinterpret_cast<const char*>(bytes), size);
    // Confirm stores the text with its NUL, which must not end up in the edit box; without a NUL
    // the whole text is kept.
    text = text.substr(0, text.find('\0'));
    mEdit->SetText(text);
    mEdit->mAnchorPos = 0;
    // Taken from the edit box, not from the stored text, so the selection ends where the text it
    // really holds ends.
    mEdit->mCursorPos = static_cast<int>(mEdit->mText.size());
  }
  AddChild(mEdit);
  Resize(kWindowX, kWindowY, 300, ClientTop() + 24 + kInset + mButtonHeight + kInset);
}

DemoJumpToTimeWindow::~DemoJumpToTimeWindow() {
  RemoveChild(mEdit);
  delete mEdit;
}

void DemoJumpToTimeWindow::Resize(int x, int y, int width, int height) {
  DemoNavigationWindow::Resize(x, y, width, height);
  if (mEdit != nullptr) mEdit->Resize(kInset, ClientTop(), mWidth - 2 * kInset, 24);
}

void DemoJumpToTimeWindow::GotFocus() {
  // Typing goes to the edit box.
  if (mWidgetManager != nullptr) mWidgetManager->SetFocusWidget(mEdit);
}

// Any button other than Ok closes without storing the text or moving the target.
void DemoJumpToTimeWindow::DialogButtonReleased(int dialogId, int buttonId) {
  (void)dialogId;
  if (buttonId == ID_OK) {
    Confirm();
  } else {
    Close();
  }
}

// Enter in the edit box does the same as Ok; Confirm reads the text from the box itself.
void DemoJumpToTimeWindow::EditTextEntered(int id, const std::string& text) {
  (void)id;
  (void)text;
  Confirm();
}

// The edit box has the focus, so Escape is caught here and not left to the window's KeyDown.
bool DemoJumpToTimeWindow::EditAllowKey(int id, int keyCode) {
  (void)id;
  if (keyCode != kKeyEscape) return true;
  Close();
  return false;
}

// The text is stored as typed, before it is parsed. Empty or unreadable text counts as 0 seconds
// and so seeks to one second before the end.
void DemoJumpToTimeWindow::Confirm() {
  // At most 500 characters plus the NUL, which fits the 1000 bytes the constructor reads back.
  const std::string text = mEdit->mText.substr(0, kMaxJumpChars);
  // Kept with its terminating NUL, as a text value of the settings store is.
  const std::string stored = text + '\0';
  mApp->RegistryWrite(kDemoJumpTimeValue, static_cast<uint32_t>(platform::ValueType::String),
                      reinterpret_cast<const uint8_t*>(stored.data()), static_cast<uint32_t>(stored.size()), true);
  mApp->Demo().mDemoSeekTarget = DemoJumpTarget(text, mApp->Demo().mDemoLength, mApp->FrameTime());
  Close();
}

// ---- the application's side ----------------------------------------------------------------------

void KilnAppBase::ShowDemoMarkerList() { OpenDemoNavigation(new DemoMarkerListWindow(this)); }

void KilnAppBase::ShowDemoJumpToTime() { OpenDemoNavigation(new DemoJumpToTimeWindow(this)); }

// Takes ownership of the window: it is deleted at once when either navigation window is already up
// or there is no widget manager. The window is built before this check, so its constructor must
// not change the replay.
void KilnAppBase::OpenDemoNavigation(Dialog* window) {
  if (DemoNavigationOpen() || mWidgetManager == nullptr) {
    delete window;
    return;
  }
  AddDialog(window->mId, window);
  mWidgetManager->SetFocusWidget(window);
  mDemo.SetNavigationUp(true);
}

// Does nothing when no such dialog is up, so a repeated close cannot release the hold or clear the
// backlog twice.
void KilnAppBase::CloseDemoNavigation(int dialogId) {
  if (!KillDialog(dialogId)) return;
  mDemo.SetNavigationUp(false);
  // The time the window was up is not caught up, and the widgets see the
  // replayed mouse again instead of the live one.
  ClearUpdateBacklog();
  MarkAllDirty();  // what the window covered is drawn again
  if (mDemo.mPlayingDemo && mWidgetManager != nullptr) ReplayMousePosition();
}

bool KilnAppBase::DemoNavigationOpen() const {
  return mDialogs.Contains(DIALOG_DEMO_MARKER_LIST) || mDialogs.Contains(DIALOG_DEMO_JUMP_TO_TIME);
}

}  // namespace Kiln
