// Services of the application object: framework texts, message boxes and fatal
// errors, volumes and mute, the image registry, and the places where dialogs
// join in.
#include <cstdio>
#include <mutex>
#include <vector>

#include "app/Common.h"
#include "app/KilnAppBase.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

// ---- button and dialog listener -----------------------------------------------------------------

void KilnAppBase::ButtonPressedWithClicks(int id, int clicks) {
  (void)clicks;
  ButtonPressed(id);
}

void KilnAppBase::DialogButtonPressed(int dialogId, int buttonId) {
  if (buttonId == 1000) ButtonPressed(2000 + dialogId);
  else if (buttonId == 1001) ButtonPressed(3000 + dialogId);
}

void KilnAppBase::DialogButtonReleased(int dialogId, int buttonId) {
  if (buttonId == 1000) ButtonReleased(2000 + dialogId);
  else if (buttonId == 1001) ButtonReleased(3000 + dialogId);
}

Dialog* KilnAppBase::GetDialog(int id) {
  auto it = mDialogMap.find(id);
  return it == mDialogMap.end() ? nullptr : it->second;
}

// ---- texts and messages -------------------------------------------------------------------------

std::string KilnAppBase::GetString(const std::string& id, const std::string& defaultText) {
  auto it = mStringTable.find(id);
  return it == mStringTable.end() ? defaultText : WideToString(it->second);
}

void KilnAppBase::SetString(const std::string& id, const std::u16string& text) { mStringTable[id] = text; }

void KilnAppBase::BeginPopup() {
  if (!mIsPhysWindowed && mDisplay != nullptr && mDisplay->HasDirectDraw()) {
    mDisplay->Device()->FlipToDesktop();
    mInSystemPopup = true;
  }
}

void KilnAppBase::EndPopup() {
  if (!mIsPhysWindowed) mInSystemPopup = false;
  // The time the box was up is not caught up.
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
  int answer = mPlatform.desktop ? mPlatform.desktop->ShowMessageBox(text, caption, ButtonsOf(type), IconOf(type))
                                 : IDOK;
  EndPopup();
  return answer;
}

int KilnAppBase::ShowMessageBoxWide(const std::u16string& text, const std::u16string& caption, unsigned type) {
  return ShowMessageBox(WideToString(text), WideToString(caption), type);
}

void KilnAppBase::FatalError(const std::string& text) {
  if (mIsScreenSaver) {
    LogScreenSaverError(text);
    return;
  }
  BeginPopup();
  if (!mShutdown && mPlatform.desktop) {
    mPlatform.desktop->ShowMessageBox(text, GetString("FATAL_ERROR", "FATAL ERROR"), platform::MessageButtons::Ok,
                                      platform::MessageIcon::Error);
  }
  EndPopup();
  // Said on the terminal too, for a player who started the game from one.
  Trace(text + "\n");
}

void KilnAppBase::FatalErrorWide(const std::u16string& text) { FatalError(WideToString(text)); }

void KilnAppBase::LogScreenSaverError(const std::string& text) {
  if (!mPlatform.files) return;
  // The first error of a run replaces an older file; later ones are appended.
  std::FILE* file = mPlatform.files->Open("ScrError.txt", mScreenSaverLogStarted ? "a+" : "w");
  if (file == nullptr) return;
  mScreenSaverLogStarted = true;
  platform::LocalTime now = mPlatform.clock->Now();
  std::fprintf(file, "%s %02d:%02d:%02d %u\n", text.c_str(), now.hour, now.minute, now.second,
               mPlatform.clock->NowMs());
  std::fclose(file);
}

// ---- volumes and mute -------------------------------------------------------------------------------

// The devices take the volumes once the sound manager and the music interface
// exist; muting keeps the stored volumes and only the devices get 0.
void KilnAppBase::SetMusicVolume(double volume) { mMusicVolume = volume; }

void KilnAppBase::SetSfxVolume(double volume) { mSfxVolume = volume; }

void KilnAppBase::Mute(bool autoMute) {
  ++mMuteCount;
  if (autoMute) ++mAutoMuteCount;
  SetMusicVolume(mMusicVolume);
  SetSfxVolume(mSfxVolume);
}

void KilnAppBase::Unmute(bool autoMute) {
  if (mMuteCount <= 0) return;
  --mMuteCount;
  if (autoMute) --mAutoMuteCount;
  SetMusicVolume(mMusicVolume);
  SetSfxVolume(mSfxVolume);
}

// ---- the image registry ---------------------------------------------------------------------------

template <typename Work>
void KilnAppBase::WithImageLock(Work work) {
  // The display's lock, shared with its surface work; before there is a display
  // (images made early) a lock of the application's own.
  if (mDisplay != nullptr) {
    std::lock_guard lock(mDisplay->mCritSect);
    work();
  } else {
    std::lock_guard lock(mImageLockWithoutDisplay);
    work();
  }
}

void KilnAppBase::AddMemoryImage(MemoryImage* image) {
  WithImageLock([&] { mMemoryImageSet.insert(image); });
}

void KilnAppBase::RemoveMemoryImage(MemoryImage* image) {
  WithImageLock([&] { mMemoryImageSet.erase(image); });
  RemoveImageDisplayData(image);
}

void KilnAppBase::RemoveImageDisplayData(MemoryImage* image) {
  if (mDisplay != nullptr) mDisplay->RemoveImageTexture(image);
}

const NativePixelFormat* KilnAppBase::GetNativePixelFormat() const {
  return mHasNativeFormat ? &mNativeFormat : nullptr;
}

bool KilnAppBase::ImageUsesD3D(const Image* image) const { return DDImage::ImageUsesD3D(image); }

bool KilnAppBase::RecoverImageBits(MemoryImage* image) {
  // Only the 3-D renderer holds pixels outside the images.
  (void)image;
  return false;
}

void KilnAppBase::ReoptimizeAllImages() {
  std::vector<MemoryImage*> images(mMemoryImageSet.begin(), mMemoryImageSet.end());
  for (MemoryImage* image : images) image->ReInit();
}

void KilnAppBase::FreeAllImageCaches() {
  std::vector<MemoryImage*> images(mMemoryImageSet.begin(), mMemoryImageSet.end());
  for (MemoryImage* image : images) image->DeleteNativeData();
}

void KilnAppBase::DeleteAllImageBuffers() {
  WithImageLock([&] {
    std::vector<MemoryImage*> images(mMemoryImageSet.begin(), mMemoryImageSet.end());
    for (MemoryImage* image : images) image->DeleteExtraBuffers();
  });
}

bool KilnAppBase::LockScreenImage(Image* screenImage) {
  auto* surfaceImage = dynamic_cast<DDImage*>(screenImage);
  return surfaceImage != nullptr && surfaceImage->Lock();
}

void KilnAppBase::UnlockScreenImage(Image* screenImage) {
  if (auto* surfaceImage = dynamic_cast<DDImage*>(screenImage)) surfaceImage->Unlock();
}

}  // namespace Kiln
