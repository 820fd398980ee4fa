#pragma once
// Bytes in memory handed out in pieces: a read stops at each of the chosen cut
// positions, as one from a pipe or a slow device may. A reader that fills its
// block with one read then sees its block end wherever a test or a fuzz input
// puts it, without data as long as its block.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "base/ByteSource.h"

namespace testsupport {

class PiecedSource : public Kiln::ByteSource {
 public:
  PiecedSource(std::string bytes, std::set<size_t> cuts) : mBytes(std::move(bytes)), mCuts(std::move(cuts)) {}
  // Cut every `piece` bytes.
  static std::set<size_t> Every(size_t piece, size_t size) {
    std::set<size_t> cuts;
    for (size_t at = piece; at < size; at += piece) cuts.insert(at);
    return cuts;
  }

  int Read(void* buffer, int count) override {
    if (count <= 0) return 0;
    const auto cut = mCuts.upper_bound(mPos);
    const size_t stop = std::min(cut == mCuts.end() ? mBytes.size() : *cut, mBytes.size());
    const size_t n = std::min(size_t(count), stop - mPos);
    if (n) std::memcpy(buffer, mBytes.data() + mPos, n);
    mPos += n;
    return int(n);
  }
  bool Seek(int64_t pos) override {
    if (pos < 0) return false;
    mPos = std::min<size_t>(size_t(pos), mBytes.size());
    return true;
  }
  int64_t Tell() override { return int64_t(mPos); }
  int64_t Size() override { return int64_t(mBytes.size()); }

 private:
  std::string mBytes;
  std::set<size_t> mCuts;
  size_t mPos = 0;
};

}  // namespace testsupport
