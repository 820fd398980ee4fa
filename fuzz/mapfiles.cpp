// The world map's two files on arbitrary bytes: reading never crashes, a
// refused file leaves what was read before, and the rules that run on what was
// read (visible pictures, glide, dish flags, dish types) stay inside their tables.
#include <cstdint>
#include <string>

#include "base/ByteSource.h"
#include "game/data/DishTypes.h"
#include "game/screens/map/MapData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kiln::MapFile map;
  Kiln::ReadMapFile(Kiln::kMapFile, Kiln::MakeMemorySource(data, size), &map);
  if (map.mPoints.size() > static_cast<size_t>(Kiln::kNumLevels)) __builtin_trap();
  for (int level : {0, 1, 2, 60, 70, 71, 1000}) {
    Kiln::UpdateShownPictures(&map.mPictures, level);
    Kiln::GlideForLevel(map.mPoints, level);
  }

  Kiln::MenuBookFile book;
  Kiln::ReadMenuBookFile(Kiln::kMenuBookFile, Kiln::MakeMemorySource(data, size), &book);
  std::vector<Kiln::DishType> types(3);
  types[0].mName = "A";
  types[0].mNextRotName = "B";
  types[0].mMainDishName = "A";
  types[1].mName = "B";
  types[1].mNextRotName = "C";
  types[1].mMainDishName = "A";
  types[2].mName = "C";
  types[2].mNextRotName = "D";  // a chain that runs off the list
  types[2].mMainDishName = "A";
  Kiln::ApplyMenuBookToDishTypes(book.mRecord.mDishes, &types);
  for (int level : {1, 2, 70}) Kiln::SetDishFlags(&book.mRecord.mDishes, level);
  return 0;
}
