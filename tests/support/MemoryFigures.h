#pragma once
// Where the process's memory is, as the kernel and the allocator see it, and how
// much of it the game's images hold: for tables of memory over a long game.
// Linux and glibc give the figures; elsewhere they read 0. Figures in bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiln {
class MemoryImage;
}

namespace testsupport {

struct MemoryFigures {
  int64_t mResident = 0;   // every resident page
  int64_t mHeap = 0;       // resident in the main heap
  int64_t mAnonymous = 0;  // resident in other private maps: the allocator's large blocks and arenas, stacks
  int64_t mDataFiles = 0;  // resident pages of mapped data files (the pack)
  int64_t mCode = 0;       // resident pages of the program and its libraries
  int64_t mInUse = 0;      // what the allocator has handed out and not taken back
  int64_t mKeptFree = 0;   // freed memory the allocator keeps
  int64_t mImages = 0;     // pixels and derived copies of the live images
  int64_t mImageCount = 0;
};

MemoryFigures MeasureMemory(const std::vector<Kiln::MemoryImage*>& liveImages);
// "rss 93.7 MB (heap 44.3, anon 24.0, files 7.6, code 12.5); in use 53.3, kept free 7.7; images 280, 30.4 MB"
std::string DescribeMemory(const MemoryFigures& figures);

}  // namespace testsupport
