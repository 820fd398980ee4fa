#pragma once
// Every live memory image, so that the application can reach them all when the
// display changes (re-made textures, freed caches). Images come and go from any
// thread: the caller holds the lock that guards the registry.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace Kiln {

class MemoryImage;

class ImageRegistry {
 public:
  // Registering an image already there keeps its first place.
  void Add(MemoryImage* image) { mOrder.emplace(image, mRegistrations++); }
  void Remove(MemoryImage* image) { mOrder.erase(image); }
  size_t count(MemoryImage* image) const { return mOrder.count(image); }
  size_t size() const { return mOrder.size(); }
  // The images in the order they were registered: walks over them (dumps,
  // re-made textures) come out the same from run to run.
  std::vector<MemoryImage*> InOrder() const;

 private:
  std::map<MemoryImage*, uint64_t> mOrder;
  uint64_t mRegistrations = 0;
};

}  // namespace Kiln
