#pragma once
// The shared file-layer fixture, with packs built for the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/PakFormat.h"
#include "support/FileLayerFixture.h"

namespace restest {

class ResourceTest : public testsupport::FileLayerTest {
 protected:
  // Writes a pack below the working folder.
  void WritePack(const std::string& name, const std::vector<Kiln::PakSourceFile>& files) {
    std::string pack, error;
    ASSERT_TRUE(Kiln::BuildPak(files, &pack, &error)) << error;
    mDir.Write(name, pack);
  }
};

}  // namespace restest
