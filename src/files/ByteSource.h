#pragma once
// Where a reader's bytes come from: a file opened through the file layer, or a
// block of memory. Parsers and image decoders read through this, so the same code
// serves files, packs and in-memory data.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct PakFileHandle;

namespace Kiln {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to count bytes; fewer only at the end. Never negative.
  virtual int Read(void* buffer, int count) = 0;
  // Moves to a position from the start, clamped to the data; false when it cannot.
  virtual bool Seek(int64_t pos) = 0;
  virtual int64_t Tell() = 0;
  virtual int64_t Size() = 0;
};

// A file through the file layer (pack first, then the disk), opened with mode
// "rb"; null when neither holds it.
std::unique_ptr<ByteSource> OpenFileSource(const std::string& fileName);

// Borrows the bytes; they must outlive the source.
std::unique_ptr<ByteSource> MakeMemorySource(const void* data, size_t size);

}  // namespace Kiln
