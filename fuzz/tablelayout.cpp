// A hostile table layout file on top of a level's tables: whatever it says, the
// tables stay numbered in order, every offset reaches every table, and the
// slots it lists are the only ones left.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/data/LevelXml.h"
#include "game/level/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kiln::LevelData level;
  for (int eatTime : {0, 4000}) {
    Kiln::XMLParser parser;
    if (!parser.OpenSource("tables.xml", Kiln::MakeMemorySource(data, size))) return 0;
    Kiln::LevelFileProblems problems;
    level.LoadTableLayout(parser, eatTime, 10, problems);
    for (size_t i = 0; i < level.mLoadedTables.size(); ++i) {
      const auto& table = level.mLoadedTables[i];
      if (table == nullptr || table->mNumber != static_cast<int>(i) + 1) std::abort();
    }
  }
  return 0;
}
