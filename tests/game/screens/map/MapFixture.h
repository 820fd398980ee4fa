#pragma once
// The world map's tests: a small map (a path of 70 points, three dishes, a world
// scene that draws the path) written over the harness's small data set, and
// the choice of data. Sanitizer builds start the game on the small set, which
// they load in a fraction of the time; the pictures are kept from the others.
#include <filesystem>
#include <fstream>
#include <string>

#include "support/GameHarness.h"

namespace maptest {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

inline void WriteMapFiles(const std::filesystem::path& data) {
  std::string map = "<Map>\n";
  for (int i = 0; i < 70; ++i) {
    const int row = i / 10, column = row % 2 == 0 ? i % 10 : 9 - i % 10;
    map += "<Point x=\"" + std::to_string(60 + column * 75) + "\" y=\"" + std::to_string(60 + row * 70) + "\"/>\n";
  }
  WriteText(data / "levels/map.xml", map + "</Map>\n");
  WriteText(
      data / "levels/MenuBook.xml",
      "<Book><CM x=\"300\" y=\"500\"/><LM x=\"400\" y=\"500\"/><Plate x=\"500\" y=\"500\"/>"
      "<Decor x=\"600\" y=\"500\"/><RestoranType Name=\"All\">"
      "<Dish Name=\"TobrelMain\" x=\"200\" y=\"200\" Price=\"0\" CostBaks=\"5\" CookTime=\"100\" LevelDish=\"1\" "
      "LevelQuestion=\"1\" CostDishY=\"1\"/><Dish Name=\"Two\" x=\"400\" Price=\"120\" LevelDish=\"2\"/>"
      "<Dish Name=\"Three\" x=\"600\" Price=\"200\" LevelDish=\"9\" LevelQuestion=\"5\"/></RestoranType></Book>\n");
  WriteText(data / "levels/ComicsMap.xml", "<Comics><ProceduraDraw Name=\"path\" Value=\"Povar\"/></Comics>\n");
}

// The harness with the choice of data for the map's tests.
class MapHarness : public testsupport::GameHarness {
 protected:
  // The small set with the map's files.
  void UseSmallData() {
    UseFixtureData();
    WriteMapFiles(DataDir());
  }
  // The generated set where it is worth its start-up time; true when chosen.
  bool UseBestData() {
    if (!kSanitized && UseGeneratedData()) return true;
    UseSmallData();
    return false;
  }
};

}  // namespace maptest
