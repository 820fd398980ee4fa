// The image registry on its own: the registration order survives removals and
// a second registration of the same image.
#include <gtest/gtest.h>

#include <vector>

#include "app/ImageRegistry.h"

namespace {

using Kiln::MemoryImage;

TEST(ImageRegistryTest, WalksInRegistrationOrderNotAddressOrder) {
  // The registry never looks inside an image: distinct addresses stand for them,
  // given from high to low so that address order is the reverse.
  char storage[4];
  auto image = [&](int i) { return reinterpret_cast<MemoryImage*>(&storage[3 - i]); };
  Kiln::ImageRegistry registry;
  for (int i = 0; i < 4; ++i) registry.Add(image(i));
  registry.Add(image(0));  // again: keeps its first place
  registry.Remove(image(2));
  EXPECT_EQ(registry.InOrder(), (std::vector<MemoryImage*>{image(0), image(1), image(3)}));
  EXPECT_EQ(registry.count(image(2)), 0u);
  registry.Add(image(2));  // back in: now the newest
  EXPECT_EQ(registry.InOrder(), (std::vector<MemoryImage*>{image(0), image(1), image(3), image(2)}));
}

}  // namespace
