/*
 * Lists the registered images by the number each got when added, because the map that holds them
 * is ordered by pointer.
 */
#include "app/ImageRegistry.h"

#include <algorithm>
#include <utility>

namespace Kiln {

std::vector<MemoryImage*> ImageRegistry::InOrder() const {
  std::vector<std::pair<uint64_t, MemoryImage*>> ordered;
  ordered.reserve(mOrder.size());
  // The number goes first so that the sort compares it first.
  for (const auto& [image, order] : mOrder) ordered.emplace_back(order, image);
  std::sort(ordered.begin(), ordered.end());
  std::vector<MemoryImage*> images;
  images.reserve(ordered.size());
  for (const auto& entry : ordered) images.push_back(entry.second);
  return images;
}

}  // namespace Kiln
