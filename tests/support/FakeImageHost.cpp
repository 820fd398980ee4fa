#include "support/FakeImageHost.h"

#include <mutex>

#include "graphics/MemoryImage.h"

namespace testsupport {

FakeImageHost::FakeImageHost() {
  // The host hangs on the current bundle; a test without one gets an empty bundle
  // (no services) for the host's lifetime.
  if (!platform::HasCurrent()) {
    mOwnBundle = std::make_unique<platform::Platform>();
    platform::SetCurrent(mOwnBundle.get());
  }
  mBundle = &platform::Current();
  Kiln::SetImageHost(*mBundle, this);
}

FakeImageHost::~FakeImageHost() {
  // Only a bundle still current is still alive; detach only what is still this host.
  if (!platform::HasCurrent() || &platform::Current() != mBundle) return;
  if (mBundle->Attached<Kiln::ImageHost>() == this) Kiln::SetImageHost(*mBundle, nullptr);
  if (mOwnBundle) platform::SetCurrent(nullptr);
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
