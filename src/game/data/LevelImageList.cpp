/*
 * Keeps a level's pictures in the order they were added and finds them by linear scan: by file for
 * the duplicate check, by name for readers.
 */
#include "game/data/LevelImageList.h"

namespace Kiln {

void LevelImageList::Add(const std::string& name, const std::string& fileName) {
  if (Find(fileName) >= 0) return;
  mEntries.push_back({name, fileName});
}

int LevelImageList::Find(const std::string& fileName) const {
  for (size_t i = 0; i < mEntries.size(); ++i) {
    if (mEntries[i].mFileName == fileName) return static_cast<int>(i);
  }
  return -1;
}

// The pointer leads into the vector, so a later Add or Clear can leave it dangling.
const LevelImageEntry* LevelImageList::FindByName(const std::string& name) const {
  for (const LevelImageEntry& entry : mEntries) {
    if (entry.mName == name) return &entry;
  }
  return nullptr;
}

void LevelImageList::Clear() {
  mEntries.clear();
  mEntries.shrink_to_fit();
}

}  // namespace Kiln
