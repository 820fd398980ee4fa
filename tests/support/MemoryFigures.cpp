/*
 * Gathers memory figures from three sources: resident pages per mapping from /proc/self/smaps, the
 * allocator's totals from mallinfo2, and sizes worked out from the buffers each live image holds.
 * The resident bytes are split by mapping path into four parts that add up to mResident. The
 * allocator and image figures overlap those parts, so they must not be added to them.
 */
#include "support/MemoryFigures.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "display/DDImage.h"
#include "graphics/MemoryImage.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace testsupport {

namespace {

constexpr double kMB = 1024.0 * 1024.0;

// "7f94845ef000-7f94849f0000 rw-p 00000000 00:00 0    [path]": a mapping's first line.
bool ReadMappingPath(const std::string& line, std::string& path) {
  std::istringstream in(line);
  std::string range, perms, offset, device, inode;
  // Field lines such as "AnonHugePages: 0 kB" also begin with a hex digit, but they have too few
  // words for five reads and fail here.
  if (!(in >> range >> perms >> offset >> device >> inode)) return false;
  if (range.find('-') == std::string::npos || device.find(':') == std::string::npos) return false;
  // A nameless mapping leaves getline nothing to read, and path would otherwise keep the previous
  // mapping's name.
  path.clear();
  std::getline(in >> std::ws, path);
  return true;
}

bool IsCode(const std::string& path) {
  // Searched anywhere in the path, so a versioned name such as libm.so.6 counts as well.
  return path.find(".so") != std::string::npos || path.find("/test_") != std::string::npos ||
         path.find("/emberdish") != std::string::npos;
}

void AddResident(MemoryFigures& figures, const std::string& path, int64_t bytes) {
  figures.mResident += bytes;
  if (path == "[heap]") {
    figures.mHeap += bytes;
  } else if (path.empty() || path[0] == '[') {
    // Bracketed names other than the heap, such as [stack], are counted with the nameless maps.
    figures.mAnonymous += bytes;
  } else if (IsCode(path)) {
    figures.mCode += bytes;
  } else {
    figures.mDataFiles += bytes;
  }
}

// The same parts as the developer's image list counts.
int64_t ImageBytes(const Kiln::MemoryImage& image) {
  // Widened before multiplying, so a large picture can't overflow int. A 100 x 50 image with only
  // mBits counts 4 * 5001 = 20004 bytes; mRLAlphaData would add 5000.
  const int64_t n = static_cast<int64_t>(image.mWidth) * image.mHeight;
  int64_t bytes = 0;
  if (image.mBits) bytes += 4 * (n + 1);
  if (image.HasPalette()) bytes += n + 1024;
  if (image.mNativeAlphaData) bytes += image.HasPalette() ? 1024 : 4 * n;
  if (image.mRLAlphaData) bytes += n;
  if (image.mRLAdditiveData) bytes += n;
  if (const auto* surfaceImage = dynamic_cast<const Kiln::DDImage*>(&image); surfaceImage && surfaceImage->mSurface)
    bytes += 4 * n;
  return bytes;
}

}  // namespace

MemoryFigures MeasureMemory(const std::vector<Kiln::MemoryImage*>& liveImages) {
  MemoryFigures figures;
  std::ifstream maps("/proc/self/smaps");
  std::string line, path;
  while (std::getline(maps, line)) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && ReadMappingPath(line, path)) continue;
    long kb = 0;
    // Matches only the Rss line, whose pages belong to the mapping last stored in path.
    if (std::sscanf(line.c_str(), "Rss: %ld kB", &kb) == 1) AddResident(figures, path, int64_t{kb} * 1024);
  }
#if defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  // uordblks leaves out the blocks malloc maps separately; hblkhd adds them.
  figures.mInUse = static_cast<int64_t>(info.uordblks + info.hblkhd);
  figures.mKeptFree = static_cast<int64_t>(info.fordblks);
#endif
  // The list must hold no null pointers, as each is dereferenced.
  for (const Kiln::MemoryImage* image : liveImages) figures.mImages += ImageBytes(*image);
  figures.mImageCount = static_cast<int64_t>(liveImages.size());
  return figures;
}

std::string DescribeMemory(const MemoryFigures& f) {
  char text[240];
  std::snprintf(text, sizeof text,
                "rss %.1f MB (heap %.1f, anon %.1f, files %.1f, code %.1f); in use %.1f, kept free %.1f; "
                "images %lld, %.1f MB",
                f.mResident / kMB, f.mHeap / kMB, f.mAnonymous / kMB, f.mDataFiles / kMB, f.mCode / kMB,
                f.mInUse / kMB, f.mKeptFree / kMB, static_cast<long long>(f.mImageCount), f.mImages / kMB);
  return text;
}

}  // namespace testsupport
