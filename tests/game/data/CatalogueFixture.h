#pragma once
// Catalogue files written by the test under the names the game uses, and the
// check that a broken one is refused with its file and line.
#include <gtest/gtest.h>

#include <string>

#include "game/data/CatalogueFile.h"
#include "support/FileLayerFixture.h"

namespace gametest {

// A file the loader must refuse, and the line its error names.
struct RefusedCase {
  const char* what;
  std::string text;
  int line;
};

class CatalogueTest : public testsupport::FileLayerTest {
 protected:
  static void ExpectRefused(const Kiln::CatalogueResult& result, const std::string& fileName, const RefusedCase& c) {
    EXPECT_EQ(result.mStatus, Kiln::CatalogueStatus::Refused) << c.what;
    const std::string start = fileName + ", line " + std::to_string(c.line) + ": ";
    EXPECT_EQ(result.mError.rfind(start, 0), 0u) << c.what << ": " << result.mError;
  }
};

}  // namespace gametest
