#include "support/FakeImageHost.h"

#include <mutex>

#include "graphics/MemoryImage.h"

namespace testsupport {

FakeImageHost::FakeImageHost() : mPrevious(&Kiln::CurrentImageHost()) { Kiln::SetCurrentImageHost(this); }

FakeImageHost::~FakeImageHost() {
  // Only restore what was there when this host was made the current one.
  if (&Kiln::CurrentImageHost() == this) Kiln::SetCurrentImageHost(nullptr);
}

void FakeImageHost::AddMemoryImage(Kiln::MemoryImage* image) {
  std::lock_guard<platform::Lock> hold(mLock);
  mImages.insert(image);
}

void FakeImageHost::RemoveMemoryImage(Kiln::MemoryImage* image) {
  {
    std::lock_guard<platform::Lock> hold(mLock);
    mImages.erase(image);
  }
  RemoveImageDisplayData(image);
}

void FakeImageHost::RemoveImageDisplayData(Kiln::MemoryImage* image) {
  std::lock_guard<platform::Lock> hold(mLock);
  mDisplayDataDropped.push_back(image);
}

const Kiln::NativePixelFormat* FakeImageHost::GetNativePixelFormat() const { return mHasDisplay ? &mFormat : nullptr; }

bool FakeImageHost::ImageUsesD3D(const Kiln::Image* image) const { return image != nullptr && image == mD3DImage; }

bool FakeImageHost::RecoverImageBits(Kiln::MemoryImage* image) {
  if (!mRecoverSucceeds) return false;
  size_t count = static_cast<size_t>(image->mWidth) * image->mHeight;
  for (size_t i = 0; i < count; ++i) image->mBits[i] = mRecoverWord;
  return true;
}

bool FakeImageHost::IsRegistered(const Kiln::MemoryImage* image) const {
  std::lock_guard<platform::Lock> hold(mLock);
  return mImages.count(image) != 0;
}

size_t FakeImageHost::RegisteredCount() const {
  std::lock_guard<platform::Lock> hold(mLock);
  return mImages.size();
}

}  // namespace testsupport
