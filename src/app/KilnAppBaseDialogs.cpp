// The application's dialogs by id, its framework texts, system message boxes and
// fatal errors (a log file instead in screen-saver mode), and opening web pages.
#include <algorithm>
#include <cstdio>
#include <thread>

#include "app/KilnAppBase.h"
#include "app/ResourceManager.h"
#include "base/Common.h"
#include "display/DDInterface.h"
#include "platform/CodePage.h"
#include "widgets/Dialog.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

// ---- framework texts ----------------------------------------------------------------------------

void KilnAppBase::StoreDefaultStrings() {
  for (const FrameworkText& text : texts::kStoredTexts) mStringTable[text.mId] = StringToWide(text.mDefault);
}

std::string KilnAppBase::GetString(const std::string& id, const std::string& defaultText) {
  auto it = mStringTable.find(id);
  return it == mStringTable.end() ? defaultText : WideToString(it->second);
}

void KilnAppBase::SetString(const std::string& id, const std::u16string& text) { mStringTable[id] = text; }

// ---- dialogs by id ------------------------------------------------------------------------------

Dialog* KilnAppBase::MakeDialog(int id, bool isModal, const std::string& header, const std::string& lines,
                                const std::string& footer, int buttonMode) {
  return new Dialog(nullptr, nullptr, id, isModal, header, lines, footer, buttonMode);
}

Dialog* KilnAppBase::DoDialog(int id, bool isModal, const std::string& header, const std::string& lines,
                              const std::string& footer, int buttonMode) {
  KillDialog(id);
  Dialog* dialog = MakeDialog(id, isModal, header, lines, footer, buttonMode);
  AddDialog(id, dialog);
  return dialog;
}

Dialog* KilnAppBase::GetDialog(int id) { return mDialogs.Find(id); }

void KilnAppBase::AddDialogObject(Dialog* dialog) {
  if (dialog != nullptr) AddDialog(dialog->mId, dialog);
}

void KilnAppBase::AddDialog(int id, Dialog* dialog) {
  if (dialog == nullptr) return;
  // Adding the open dialog again must not close and delete the very object.
  if (GetDialog(id) == dialog) return;
  KillDialog(id);

  if (dialog->mWidth == 0) {
    // Half the screen wide, centred across, its top at a fifth of the height.
    const int width = mWidth / 2;
    const int height = dialog->GetPreferredHeight(width);
    dialog->Resize((mWidth - width) / 2, mHeight / 5, width, height);
  }
  mDialogs.Add(id, dialog);
  mWidgetManager->AddChild(dialog);
  if (dialog->IsModal()) {
    mWidgetManager->PushModalDefault(dialog);
    DialogAdded();
  }
}

bool KilnAppBase::KillDialogObject(Dialog* dialog) {
  // Found by the object, not its id: a newer dialog under the same id stays.
  const std::optional<int> id = mDialogs.IdOf(dialog);
  return id && KillDialog(*id);
}

bool KilnAppBase::KillDialog(int id) { return KillDialogFull(id, true, true); }

bool KilnAppBase::KillDialogFull(int id, bool removeWidget, bool deleteWidget) {
  Dialog* dialog = mDialogs.Remove(id);
  if (dialog == nullptr) return false;
  // Closed without a button: its result says so.
  dialog->NoteClosed();
  if (removeWidget || deleteWidget) mWidgetManager->RemoveChild(dialog);
  if (dialog->IsModal()) {
    DialogRemoved();
    mWidgetManager->PopModal(dialog);
  }
  // Never inside this call: a dialog may close itself from its own button.
  if (deleteWidget) DeferredDelete(dialog);
  return true;
}

void KilnAppBase::DeleteAllDialogs() {
  while (std::optional<int> id = mDialogs.FirstId()) KillDialogFull(*id, true, true);
  // Outside every pump: the dialogs just queued go now.
  ProcessDeferredDeletes();
}

void KilnAppBase::DialogButtonPressed(int dialogId, int buttonId) {
  if (buttonId == Dialog::ID_YES)
    ButtonPressed(2000 + dialogId);
  else if (buttonId == Dialog::ID_NO)
    ButtonPressed(3000 + dialogId);
}

void KilnAppBase::DialogButtonReleased(int dialogId, int buttonId) {
  if (buttonId == Dialog::ID_YES)
    ButtonReleased(2000 + dialogId);
  else if (buttonId == Dialog::ID_NO)
    ButtonReleased(3000 + dialogId);
}

// ---- popups, message boxes and fatal errors -------------------------------------------------------

void KilnAppBase::BeginPopup() {
  // In full screen the system's box would be hidden behind our surfaces.
  if (!mMainWindow.PhysWindowed() && mDisplay != nullptr && mDisplay->HasDirectDraw()) {
    mDisplay->Device()->FlipToDesktop();
    mInSystemPopup = true;
  }
}

void KilnAppBase::EndPopup() {
  if (!mMainWindow.PhysWindowed()) mInSystemPopup = false;
  // The time the box was up is not caught up, and keys and buttons released
  // while it had the input are released here too.
  ClearUpdateBacklog();
  ClearKeysDown();
  if (mWidgetManager->mHeldButtons != 0) {
    mWidgetManager->ReleasePressedWidget();
    ReleaseCapture();
  }
}

namespace {
platform::MessageButtons ButtonsOf(unsigned type) {
  switch (type & 0xF) {
    case MB_YESNO: return platform::MessageButtons::YesNo;
    case MB_RETRYCANCEL: return platform::MessageButtons::RetryCancel;
    default: return platform::MessageButtons::Ok;
  }
}
platform::MessageIcon IconOf(unsigned type) {
  switch (type & 0xF0) {
    case MB_ICONERROR: return platform::MessageIcon::Error;
    case MB_ICONQUESTION: return platform::MessageIcon::Question;
    case MB_ICONWARNING: return platform::MessageIcon::Warning;
    default: return platform::MessageIcon::None;
  }
}
}  // namespace

int KilnAppBase::ShowMessageBox(const std::string& text, const std::string& caption, unsigned type) {
  if (mIsScreenSaver) {
    LogScreenSaverError(text);
    return IDOK;
  }
  BeginPopup();
  const int answer =
      mPlatform.desktop ? mPlatform.desktop->ShowMessageBox(text, caption, ButtonsOf(type), IconOf(type)) : IDOK;
  EndPopup();
  return answer;
}

namespace {
// Wide text as the program's code page for the box service: a character the
// code page lacks becomes '?', rather than the whole text being lost.
std::string WideToBoxText(const std::u16string& text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (char16_t unit : text) bytes += static_cast<char>(platform::UnicodeToByte(unit));
  return bytes;
}
}  // namespace

int KilnAppBase::ShowMessageBoxWide(const std::u16string& text, const std::u16string& caption, unsigned type) {
  return ShowMessageBox(WideToBoxText(text), WideToBoxText(caption), type);
}

void KilnAppBase::FatalError(const std::string& text) {
  if (mIsScreenSaver) {
    LogScreenSaverError(text);
    return;
  }
  if (mPrimaryThreadId != std::thread::id() && std::this_thread::get_id() != mPrimaryThreadId) {
    // A box may only open on the main thread (the loading thread reports font
    // errors here): it shows there at its next wait, and this thread goes on.
    Trace(text + "\n");
    mPlatform.mainThreadTasks.Post([text] {
      if (KilnAppBase* app = CurrentApp()) app->ShowFatalErrorBox(text);
    });
    return;
  }
  ShowFatalErrorBox(text);
  // Said on the debug output too, for a player who started the game from a terminal.
  Trace(text + "\n");
}

void KilnAppBase::ShowFatalErrorBox(const std::string& text) {
  BeginPopup();
  if (!mShutdown && mPlatform.desktop) {
    mPlatform.desktop->ShowMessageBox(text, GetString(texts::kFatalError), platform::MessageButtons::Ok,
                                      platform::MessageIcon::Error);
  }
  EndPopup();
}

void KilnAppBase::NoteProblem(const std::string& text) { mProblemNotes.Add(text); }

void KilnAppBase::FatalErrorWide(const std::u16string& text) { FatalError(WideToBoxText(text)); }

bool KilnAppBase::LoadResourceManifest() {
  if (mResourceManager->ParseResourcesFile("properties\\resources.xml")) return true;
  ShowResourceError(true);
  return false;
}

void KilnAppBase::ShowResourceError(bool exit) {
  // The manager names files as the data set does; the reader sees this system's paths.
  FatalError(ForwardSlashes(mResourceManager->GetErrorText()));
  // A game that cannot load its resources has failed: the exit code says so.
  if (exit) ExitWithCode(1);
}

void KilnAppBase::LogScreenSaverError(const std::string& text) {
  if (!mPlatform.files) return;
  // The first error of a run replaces an older file; later ones are appended.
  std::FILE* file = mPlatform.files->Open("ScrError.txt", mScreenSaverLogStarted ? "a+" : "w");
  if (file == nullptr) return;
  mScreenSaverLogStarted = true;
  const platform::LocalTime now = mPlatform.clock->Now();
  std::fprintf(file, "%s %02d:%02d:%02d %u\n", text.c_str(), now.hour, now.minute, now.second,
               mPlatform.clock->NowMs());
  std::fclose(file);
}

// ---- web pages ----------------------------------------------------------------------------------

namespace {
// Only pages go to the browser: no local files, no other programs' schemes, and
// no control bytes that an opener might read as something else.
bool IsWebAddress(const std::string& url) {
  const std::string lower = StringToLower(url);
  const size_t prefix = lower.starts_with("http://") ? 7 : lower.starts_with("https://") ? 8 : 0;
  if (prefix == 0 || url.size() == prefix) return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}
}  // namespace

bool KilnAppBase::OpenUrl(const std::string& url, bool shutdownAfter) {
  // A repeated request while the browser is still coming up is not a second page.
  if (mUrlPending && url == mPendingUrl) return true;
  if (!IsWebAddress(url)) return false;
  mShutdownAfterUrl = shutdownAfter;
  mUrlPending = true;
  mPendingUrl = url;
  mUrlOpenTime = mPlatform.clock->NowMs();
  if (mPlatform.desktop && mPlatform.desktop->OpenUrl(url)) return true;
  UrlOpenFailed(url);
  return false;
}

}  // namespace Kiln
