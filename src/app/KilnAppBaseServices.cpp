// Services of the application object: the image registry. Volumes, mute and
// shared images are KilnAppBaseMedia.cpp.
#include <algorithm>
#include <mutex>
#include <vector>

#include "app/KilnAppBase.h"
#include "base/Common.h"
#include "display/D3DInterface.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

// ---- button listener -----------------------------------------------------------------------------

void KilnAppBase::ButtonPressedWithClicks(int id, int clicks) {
  (void)clicks;
  ButtonPressed(id);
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
  WithImageLock([&] { mMemoryImageSet.Add(image); });
}

void KilnAppBase::RemoveMemoryImage(MemoryImage* image) {
  WithImageLock([&] { mMemoryImageSet.Remove(image); });
  RemoveImageDisplayData(image);
}

void KilnAppBase::RemoveImageDisplayData(MemoryImage* image) {
  if (mDisplay != nullptr) mDisplay->RemoveImageTexture(image);
}

std::vector<MemoryImage*> KilnAppBase::RegisteredImages() const { return mMemoryImageSet.InOrder(); }

const NativePixelFormat* KilnAppBase::GetNativePixelFormat() const {
  return mHasNativeFormat ? &mNativeFormat : nullptr;
}

bool KilnAppBase::ImageUsesD3D(const Image* image) const { return DDImage::ImageUsesD3D(image); }

bool KilnAppBase::RecoverImageBits(MemoryImage* image) {
  // Only the 3-D renderer holds pixels outside the images.
  return D3DInterface::RecoverImageBits(image);
}

void KilnAppBase::ReoptimizeAllImages() {
  for (MemoryImage* image : RegisteredImages()) image->ReInit();
}

void KilnAppBase::FreeAllImageCaches() {
  for (MemoryImage* image : RegisteredImages()) image->DeleteNativeData();
}

void KilnAppBase::DeleteAllImageBuffers() {
  WithImageLock([&] {
    for (MemoryImage* image : RegisteredImages()) image->DeleteExtraBuffers();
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
