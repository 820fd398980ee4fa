#pragma once
// Pictures a level names in the level file: a name other data refers to and the
// file behind it. One file is listed once; names may repeat.
#include <memory>
#include <string>
#include <vector>

namespace Kiln {

struct LevelImageEntry {
  std::string mName;
  std::string mFileName;
};

class LevelImageList {
 public:
  // Appends the pair unless the file is listed already (exact, case included).
  void Add(const std::string& name, const std::string& fileName);
  // Index of the entry of that file, -1 when none.
  int Find(const std::string& fileName) const;
  // The first entry of that name, null when none.
  const LevelImageEntry* FindByName(const std::string& name) const;
  void Clear();

  std::vector<LevelImageEntry> mEntries;
};

}  // namespace Kiln
