/*
 * Serves bytes to readers through one interface, either from a handle of the file layer or from a
 * borrowed memory block. Two factory functions pick the kind; each source keeps its own read
 * position, which Read advances and Seek sets.
 */
#include "files/ByteSource.h"

#include <algorithm>
#include <cstring>

#include "files/PakInterface.h"

namespace Kiln {

namespace {

// Owns the handle from construction on and closes it when destroyed.
class FileSource : public ByteSource {
 public:
  explicit FileSource(PakFileHandle* handle) : mHandle(handle) {}
  ~FileSource() override { PakClose(mHandle); }

  int Read(void* buffer, int count) override {
    return count <= 0 ? 0 : std::max(0, PakRead(buffer, 1, count, mHandle));
  }
  bool Seek(int64_t pos) override {
    if (pos < 0 || pos > 0x7FFFFFFF) return false;
    return PakSeek(mHandle, long(pos), SEEK_SET) == 0;
  }
  int64_t Tell() override { return PakTell(mHandle); }
  int64_t Size() override {
    // Measuring moves the handle's own position to the end, so it is put back before the next
    // Read. The result is kept for later calls.
    if (mSize < 0) {
      int here = PakTell(mHandle);
      PakSeek(mHandle, 0, SEEK_END);
      mSize = std::max(0, PakTell(mHandle));
      PakSeek(mHandle, here, SEEK_SET);
    }
    return mSize;
  }

 private:
  PakFileHandle* mHandle;
  int64_t mSize = -1;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const void* data, size_t size) : mData(static_cast<const uint8_t*>(data)), mSize(size) {}

  int Read(void* buffer, int count) override {
    if (count <= 0) return 0;
    // mPos never exceeds mSize, so the subtraction cannot wrap; with 10 bytes and mPos 8, a count
    // of 5 yields 2.
    size_t n = std::min(size_t(count), mSize - mPos);
    if (n) std::memcpy(buffer, mData + mPos, n);
    mPos += n;
    return int(n);
  }
  bool Seek(int64_t pos) override {
    if (pos < 0) return false;
    // Clamping keeps that bound: Seek(25) in 10 bytes stops at 10 and still returns true.
    mPos = std::min<uint64_t>(uint64_t(pos), mSize);
    return true;
  }
  int64_t Tell() override { return int64_t(mPos); }
  int64_t Size() override { return int64_t(mSize); }

 private:
  const uint8_t* mData;
  size_t mSize;
  size_t mPos = 0;
};

}  // namespace

std::unique_ptr<ByteSource> OpenFileSource(const std::string& fileName) {
  PakFileHandle* handle = PakOpen(fileName.c_str(), "rb");
  if (handle == nullptr) return nullptr;
  return std::make_unique<FileSource>(handle);
}

std::unique_ptr<ByteSource> MakeMemorySource(const void* data, size_t size) {
  return std::make_unique<MemorySource>(data, size);
}

}  // namespace Kiln
