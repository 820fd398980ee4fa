// The dialog registry on its own: one dialog per id, the opening order kept
// across removals, and a dialog found by itself rather than by an id it lost.
#include <gtest/gtest.h>

#include <list>

#include "app/DialogRegistry.h"

namespace {

using Kiln::Dialog;

// The registry never looks inside a dialog: distinct addresses stand for them.
struct Dialogs {
  char storage[4];
  Dialog* operator[](int i) { return reinterpret_cast<Dialog*>(&storage[i]); }
};

TEST(DialogRegistryTest, KeepsTheOpeningOrderAcrossRemovals) {
  Dialogs d;
  Kiln::DialogRegistry registry;
  registry.Add(30, d[0]);
  registry.Add(10, d[1]);
  registry.Add(20, d[2]);
  EXPECT_EQ(registry.Remove(10), d[1]);
  EXPECT_EQ(registry.Remove(10), nullptr);
  EXPECT_EQ(registry.InOrder(), (std::list<Dialog*>{d[0], d[2]}));
  EXPECT_EQ(registry.FirstId(), 20);
  EXPECT_EQ(registry.Find(30), d[0]);
  EXPECT_EQ(registry.Find(10), nullptr);
  registry.Remove(20);
  registry.Remove(30);
  EXPECT_TRUE(registry.empty());
  EXPECT_EQ(registry.FirstId(), std::nullopt);
}

TEST(DialogRegistryTest, ADialogIsFoundByItselfNotByTheIdItHadOnce) {
  Dialogs d;
  Kiln::DialogRegistry registry;
  registry.Add(5, d[0]);
  EXPECT_EQ(registry.IdOf(d[0]), 5);
  // The id passes to a newer dialog: the old one is no longer open.
  registry.Remove(5);
  registry.Add(5, d[1]);
  EXPECT_EQ(registry.IdOf(d[0]), std::nullopt);
  EXPECT_EQ(registry.IdOf(d[1]), 5);
}

}  // namespace
