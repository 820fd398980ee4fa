#pragma once
// An image host that stands in for the application and its display: it keeps
// the set of registered memory images under a lock, reports a pixel layout (the
// plain 32-bit one unless told otherwise) and records what it was asked. While
// it lives it is the current host.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "graphics/ImageHost.h"
#include "platform/Platform.h"
#include "platform/Threads.h"

namespace testsupport {

class FakeImageHost : public Kiln::ImageHost {
 public:
  FakeImageHost();
  ~FakeImageHost() override;

  void AddMemoryImage(Kiln::MemoryImage* image) override;
  void RemoveMemoryImage(Kiln::MemoryImage* image) override;
  void RemoveImageDisplayData(Kiln::MemoryImage* image) override;
  const Kiln::NativePixelFormat* GetNativePixelFormat() const override;
  bool Is3DAccelerated() const override { return mIs3D; }
  bool ImageUsesD3D(const Kiln::Image* image) const override;
  bool RecoverImageBits(Kiln::MemoryImage* image) override;

  bool IsRegistered(const Kiln::MemoryImage* image) const;
  size_t RegisteredCount() const;

  bool mHasDisplay = true;
  Kiln::NativePixelFormat mFormat;
  bool mIs3D = false;
  const Kiln::Image* mD3DImage = nullptr;  // the one image that "draws through 3-D"
  // When set, RecoverImageBits fills the pixels with this word and succeeds.
  bool mRecoverSucceeds = false;
  uint32_t mRecoverWord = 0;
  std::vector<const Kiln::MemoryImage*> mDisplayDataDropped;

 private:
  mutable platform::Lock mLock;
  std::set<const Kiln::MemoryImage*> mImages;
  std::unique_ptr<platform::Platform> mOwnBundle;
  platform::Platform* mBundle = nullptr;
};

}  // namespace testsupport
