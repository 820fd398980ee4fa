// The generated data set (build/data): the pack holds what the game reads, the
// manifest's pictures have the sizes and cel layouts the screens are laid out
// for, the level list follows its plan, and the generator gives the same bytes
// every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>

#include "files/ImageLib.h"
#include "files/PakFormat.h"
#include "files/PakInterface.h"
#include "files/XMLParser.h"
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"
#include "graphics/ImageFontFixture.h"
#include "graphics/MemoryImage.h"
#include "support/FileLayerFixture.h"
#include "support/Pixels.h"
#include "support/TempDir.h"

namespace {

class DataSetTest : public testsupport::FileLayerTest {
 protected:
  void SetUp() override {
    FileLayerTest::SetUp();
    ASSERT_TRUE(mPlatform.files->ChangeDir(KILN_DATA_DIR)) << "build the data target first";
    ASSERT_TRUE(CurrentPakInterface()->AddPakFile("main.pak")) << CurrentPakInterface()->GetErrorText();
  }

  // Every start element of a file, in order.
  static std::vector<Kiln::XMLElement> Elements(const std::string& file) {
    Kiln::XMLParser parser;
    std::vector<Kiln::XMLElement> list;
    EXPECT_TRUE(parser.OpenFile(file)) << file;
    for (Kiln::XMLElement e; parser.NextElement(&e);)
      if (e.mType == Kiln::XMLElement::TYPE_START) list.push_back(e);
    EXPECT_FALSE(parser.HasFailed()) << file;
    return list;
  }
};

TEST_F(DataSetTest, PackHoldsTheFilesTheGameReadsUnderEverySpelling) {
  // Names as the game's code and data spell them: either slash, any case.
  const char* files[] = {
      "properties\\resources.xml",  "properties/lng.xml",        "levels\\levels.xml",
      "levels\\Dishes.xml",         "levels\\Person_Types.xml",  "levels\\Upgrades.xml",
      "levels\\MenuBook.xml",       "levels/persons/Granny.xml", "levels/tables/r3u_4.xml",
      "levels/ph/room5_groups.xml", "effects/bomb_fire.psi",     "effects/level_complete_stars.psi",
      "fonts/default_blue.txt",     "music\\music.xml",          "IMAGES/GAMEPLAY/FIELD_R5_10.PNG",
  };
  for (const char* name : files) {
    PakFileHandle* file = PakOpen(name, "rb");
    ASSERT_NE(file, nullptr) << name;
    EXPECT_TRUE(file->IsPackEntry()) << name << " must come from the pack";
    PakClose(file);
  }
  EXPECT_FALSE(std::ifstream("levels/levels.xml").good()) << "packed files are not also left loose";
}

TEST_F(DataSetTest, ParticleFilesAreOneBlockWithAFiniteLifeUnlessTheyRideACell) {
  const std::map<std::string, bool> endless = {{"star", false},    {"goal", false}, {"harts", false},
                                               {"lighting", true}, {"drink", true}, {"bomb_fire", true}};
  for (const auto& [name, isEndless] : endless) {
    PakFileHandle* file = PakOpen(("effects/" + name + ".psi").c_str(), "rb");
    ASSERT_NE(file, nullptr) << name;
    std::vector<uint8_t> bytes(200);
    const int read = PakRead(bytes.data(), 1, int(bytes.size()), file);
    PakClose(file);
    ASSERT_EQ(read, 128) << name;
    float lifetime;
    std::memcpy(&lifetime, &bytes[8], 4);
    EXPECT_EQ(lifetime < 0, isEndless) << name << " lifetime " << lifetime;
  }
}

struct PictureRule {
  const char* id;
  const char* group;
  int cols;                    // cel columns the manifest must give (1: none)
  int minW, maxW, minH, maxH;  // size of the whole picture
};

TEST_F(DataSetTest, ManifestPicturesFitWhereTheGameDrawsThem) {
  std::map<std::string, Kiln::XMLElement> byId;
  std::string group;
  for (const Kiln::XMLElement& e : Elements("properties\\resources.xml")) {
    if (e.mValue == "Resources")
      group = e.mAttributes.at("id");
    else if (e.mAttributes.count("id")) {
      byId[e.mAttributes.at("id")] = e;
      byId[e.mAttributes.at("id")].mAttributes["group"] = group;
    }
  }
  const PictureRule rules[] = {
      {"IMAGE_CUSTOM_POINTER", "Init", 1, 1, 64, 1, 64},
      {"IMAGE_CUSTOM_HAND", "Init", 1, 1, 64, 1, 64},
      // "Level n" is written at strip width / 20 + 5 and the clock drawn over
      // it: twenty cels put the caption just right of the dial, and a narrow
      // cel keeps it clear of the coin counter.
      {"IMAGE_CLOCK", "Game", 20, 20 * 40, 20 * 70, 20, 120},
      {"IMAGE_CLOCK_SMALL", "Game", 8, 16, 400, 16, 40},
      {"IMAGE_BURNER_OFF", "Game", 1, 49, 49, 49, 49},
      {"IMAGE_BURNER_ONON", "Game", 1, 49, 49, 49, 49},
      {"IMAGE_PODLOJKA_ON", "Game", 1, 49, 49, 49, 49},
      {"IMAGE_BOMB", "Game", 1, 20, 48, 20, 48},
      {"IMAGE_COIN1", "Game", 1, 20, 48, 20, 48},
      {"IMAGE_COFE_MAC", "Game", 1, 40, 800 - 555, 40, 600 - 482},  // stands at (555, 482)
      {"IMAGE_AKKUM", "Game", 1, 40, 800 - 661, 60, 600 - 511},     // at (661, 511), tall enough for its bar
      {"IMAGE_CALENDAR", "Game", 1, 120, 200, 60, 600 - 496},
      {"IMAGE_RIGHT_PANEL", "Game", 1, 128, 128, 600, 600},
      {"IMAGE_BUTTON_HINT_ACTIVE", "Game", 1, 40, 89, 30, 60},
      {"IMAGE_SMBUTTON_PAUSE", "Game", 1, 40, 100, 20, 43},
      {"IMAGE_CLOUDLET_BIG", "Game", 1, 100, 160, 40, 90},
      {"IMAGE_TRAY_DISH", "Game", 1, 30, 70, 20, 60},
  };
  for (const PictureRule& rule : rules) {
    SCOPED_TRACE(rule.id);
    ASSERT_TRUE(byId.count(rule.id));
    auto& a = byId[rule.id].mAttributes;
    EXPECT_EQ(a["group"], rule.group);
    EXPECT_EQ(a.count("cols") ? std::atoi(a["cols"].c_str()) : 1, rule.cols);
    std::unique_ptr<ImageLib::Image> image(ImageLib::GetImage(a["path"]));
    ASSERT_NE(image, nullptr) << a["path"];
    EXPECT_GE(image->mWidth, rule.minW);
    EXPECT_LE(image->mWidth, rule.maxW);
    EXPECT_GE(image->mHeight, rule.minH);
    EXPECT_LE(image->mHeight, rule.maxH);
    EXPECT_EQ(image->mWidth % rule.cols, 0) << "cels must split the strip evenly";
  }
  // Pictures drawn in one another's place must share a size.
  for (auto [a, b] : {std::pair{"IMAGE_SMBUTTON_PAUSE", "IMAGE_SMBUTTON_PAUSE_MOUSEDOWN"},
                      {"IMAGE_COIN1", "IMAGE_COIN3"},
                      {"IMAGE_TRAY_DISH", "IMAGE_TRAY_DISH_COOKING"},
                      {"IMAGE_ARROW_LEFT", "IMAGE_ARROW_RIGHT"},
                      {"IMAGE_W_BUTTON_INLAY", "IMAGE_W_BUTTON_INLAY_DISABLED"},
                      {"IMAGE_BUTTON_HINT_ACTIVE", "IMAGE_BUTTON_HINT_DISABLE"}}) {
    std::unique_ptr<ImageLib::Image> first(ImageLib::GetImage(byId[a].mAttributes["path"]));
    std::unique_ptr<ImageLib::Image> second(ImageLib::GetImage(byId[b].mAttributes["path"]));
    ASSERT_TRUE(first && second) << a << " " << b;
    EXPECT_EQ(first->mWidth, second->mWidth) << a << " " << b;
    EXPECT_EQ(first->mHeight, second->mHeight) << a << " " << b;
  }
}

// The restaurant front draws the shop labels with their feet at y 585 and the
// upgrade banner's at 605, then the map's bottom bar over everything from 565:
// what a label shows must stand above the bar, and the labels, 100 pixels
// apart, must not run into each other.
TEST_F(DataSetTest, RestaurantFrontLabelsStandAboveTheBottomBar) {
  std::map<std::string, std::string> paths;
  for (const Kiln::XMLElement& e : Elements("properties\\resources.xml")) {
    if (e.mAttributes.count("id") && e.mAttributes.count("path"))
      paths[e.mAttributes.at("id")] = e.mAttributes.at("path");
  }
  constexpr int kBarTop = 565;
  const std::pair<const char*, int> labels[] = {{"IMAGE_TEXT_RESTORAN", 585},  {"IMAGE_TEXT_PLATE", 585},
                                                {"IMAGE_TEXT_COFFE_MAC", 585}, {"IMAGE_TEXT_AKKUM", 585},
                                                {"IMAGE_COMING_SOON", 585},    {"IMAGE_TEXT_UPGRADE", 605}};
  for (const auto& [id, foot] : labels) {
    SCOPED_TRACE(id);
    std::unique_ptr<ImageLib::Image> image(ImageLib::GetImage(paths[id]));
    ASSERT_NE(image, nullptr) << paths[id];
    const int top = foot - image->mHeight;
    int shown = 0, hidden = 0;
    for (int y = 0; y < image->mHeight; ++y) {
      for (int x = 0; x < image->mWidth; ++x) {
        if ((image->mBits[size_t(y) * size_t(image->mWidth) + size_t(x)] >> 24) < 128) continue;
        (top + y < kBarTop ? shown : hidden) += 1;
      }
    }
    // Posts may go down behind the bar; the board and its lettering may not.
    EXPECT_GT(shown, 3 * hidden) << "most of the picture lies under the bar";
    if (foot == 585) {
      EXPECT_LE(image->mWidth, 100);
    }
  }
}

// Tables and chairs as one level lays them out (in the level file or the table
// layout files it names), the scene behind it, its widest stove and its table
// pictures.
struct DiningLayout {
  std::string scene;
  std::string widestStove;
  bool wideStove;                               // the stove can grow past eight columns, moving the tables left
  std::map<std::string, std::string> pictures;  // TImage name to file
  std::vector<std::string> layoutFiles;
  std::vector<Kiln::XMLElement> seats;  // Table, Chair and HeartPart elements in order
};

// A picture as placed on the screen.
struct Placed {
  std::string file;
  Kiln::Rect at;
};

Kiln::Rect Centred(int x, int y, const ImageLib::Image& picture) {
  return Kiln::Rect(x - picture.mWidth / 2, y - picture.mHeight / 2, picture.mWidth, picture.mHeight);
}

bool Overlap(const Kiln::Rect& a, const Kiln::Rect& b) {
  const Kiln::Rect both = a.Intersection(b);
  return both.mWidth > 0 && both.mHeight > 0;
}

bool Solid(const ImageLib::Image& image, int x, int y) {
  return (image.mBits[size_t(y) * size_t(image.mWidth) + size_t(x)] >> 24) >= 128;
}

// Pixels where both pictures are solid: one placed at `at`, the other over
// the whole screen from (0, 0).
int SolidOverlap(const ImageLib::Image& picture, const Kiln::Rect& at, const ImageLib::Image& screen) {
  int both = 0;
  for (int y = std::max(0, -at.mY); y < picture.mHeight && at.mY + y < screen.mHeight; ++y) {
    for (int x = std::max(0, -at.mX); x < picture.mWidth && at.mX + x < screen.mWidth; ++x) {
      if (Solid(picture, x, y) && Solid(screen, at.mX + x, at.mY + y)) ++both;
    }
  }
  return both;
}

class DiningRoomTest : public DataSetTest {
 protected:
  // The restaurant levels (hidden-object rooms have no tables), their seats
  // read from the level list and the layout files it names.
  std::vector<DiningLayout> Restaurants() {
    std::vector<DiningLayout> levels;
    for (const Kiln::XMLElement& e : Elements("levels\\levels.xml")) {
      auto a = e.mAttributes;
      // A dish-fitting level keeps the narrow stove whatever the player owns.
      const bool wide = a.count("GameField_2") > 0;
      if (e.mValue == "Level")
        levels.push_back({a["BackgroundComics"], wide ? a["GameField_2"] : a["GameField"], wide, {}, {}, {}});
      if (levels.empty()) continue;
      if (e.mValue == "TImage") levels.back().pictures[a["Name"]] = a["FileName"];
      if (e.mValue == "Tables") levels.back().layoutFiles = {a["tables"], a["tablesupgrade"]};
      if (e.mValue == "Table" || e.mValue == "Chair" || e.mValue == "HeartPart") levels.back().seats.push_back(e);
    }
    EXPECT_EQ(levels.size(), 70u);
    for (DiningLayout& level : levels) {
      for (const std::string& file : level.layoutFiles) {
        for (const Kiln::XMLElement& e : Elements(file)) {
          if (e.mValue == "Table" || e.mValue == "Chair" || e.mValue == "HeartPart") level.seats.push_back(e);
        }
      }
    }
    std::erase_if(levels, [](const DiningLayout& level) { return level.seats.empty(); });
    return levels;
  }
  // The bought decorations, where their patches paste them into the room; with
  // a room scene, only those of that room (its patches lie beside it).
  std::vector<Placed> Decorations(const std::string& scene = "") {
    const std::string room = scene.substr(0, scene.find_last_of('/') + 1);
    std::vector<Placed> decorations;
    for (const Kiln::XMLElement& e : Elements("levels\\Upgrades.xml")) {
      for (const char* script : {"Scrip1", "Scrip2"}) {
        auto found = e.mAttributes.find(script);
        if (found == e.mAttributes.end() || found->second.empty()) continue;
        if (found->second.compare(0, room.size(), room) != 0) continue;
        for (const Kiln::XMLElement& part : Elements(found->second)) {
          auto a = part.mAttributes;
          if (part.mValue != "ImagePart") continue;
          std::unique_ptr<ImageLib::Image> picture(ImageLib::GetImage(a["Image"]));
          EXPECT_NE(picture, nullptr) << a["Image"];
          if (picture == nullptr) continue;
          decorations.push_back({a["Image"], Kiln::Rect(std::atoi(a["X"].c_str()), std::atoi(a["Y"].c_str()),
                                                        picture->mWidth, picture->mHeight)});
        }
      }
    }
    EXPECT_FALSE(decorations.empty());
    return decorations;
  }
  // Each table set's and chair set's pictures where the level puts them at
  // rest, moved left by `shift`.
  static std::vector<Placed> Seats(const DiningLayout& level, int shift) {
    std::vector<Placed> placed;
    for (const auto& [setName, file] : level.pictures) {
      std::unique_ptr<ImageLib::Image> picture(ImageLib::GetImage(file));
      EXPECT_NE(picture, nullptr) << file;
      if (picture == nullptr) continue;
      const bool chairs = setName.find("chair") != std::string::npos;
      int tableX = 0, tableY = 0;
      for (const Kiln::XMLElement& seat : level.seats) {
        auto a = seat.mAttributes;
        if (seat.mValue == "Table") {
          tableX = std::atoi(a["GlobalX"].c_str());
          tableY = std::atoi(a["GlobalY"].c_str());
          if (!chairs) placed.push_back({file, Centred(tableX - shift, tableY, *picture)});
        }
        if (seat.mValue == "Chair" && chairs) {
          const int x = tableX + std::atoi(a["dx"].c_str()), y = tableY + std::atoi(a["dy"].c_str());
          placed.push_back({file, Centred(x - shift, y, *picture)});
        }
      }
    }
    return placed;
  }
  // The widest stove moves the tables this far left.
  static constexpr int kWideStoveShift = 15;
};

// The restaurant's name board, a part of the room scene of its own, stays clear
// of every table and chair of every level (also where the widest stove moves
// them left) and of the bought decorations hung in the room.
TEST_F(DiningRoomTest, RestaurantNameStandsClearOfTablesChairsAndDecorations) {
  const std::vector<Placed> decorations = Decorations();
  for (const DiningLayout& level : Restaurants()) {
    SCOPED_TRACE(level.scene);
    std::optional<Kiln::Rect> name;
    for (const Kiln::XMLElement& part : Elements(level.scene)) {
      auto a = part.mAttributes;
      if (part.mValue != "ImagePart" || a["Name"] != "name") continue;
      std::unique_ptr<ImageLib::Image> board(ImageLib::GetImage(a["Image"]));
      ASSERT_NE(board, nullptr) << a["Image"];
      name = Kiln::Rect(std::atoi(a["X"].c_str()), std::atoi(a["Y"].c_str()), board->mWidth, board->mHeight);
    }
    ASSERT_TRUE(name.has_value()) << level.scene << " has no name board";
    for (const Placed& decoration : decorations) EXPECT_FALSE(Overlap(*name, decoration.at)) << decoration.file;
    for (int shift : {0, kWideStoveShift}) {
      for (const Placed& seat : Seats(level, shift)) {
        EXPECT_FALSE(Overlap(*name, seat.at)) << seat.file << " at " << seat.at.mX << ", " << seat.at.mY;
      }
    }
  }
}

// The room scene, and the decorations pasted into it, are drawn under the
// furniture: a decoration stands clear of every table and chair of its room's
// levels, also where the widest stove moves them left, or a chair hides part
// of it.
TEST_F(DiningRoomTest, DecorationsStandClearOfTablesAndChairs) {
  for (const DiningLayout& level : Restaurants()) {
    SCOPED_TRACE(level.scene);
    const std::vector<Placed> decorations = Decorations(level.scene);
    for (int shift : {0, kWideStoveShift}) {
      for (const Placed& seat : Seats(level, shift)) {
        for (const Placed& decoration : decorations) {
          EXPECT_FALSE(Overlap(decoration.at, seat.at))
              << decoration.file << " behind " << seat.file << " at " << seat.at.mX << ", " << seat.at.mY;
        }
      }
    }
  }
}

// What stands in the dining room stays whole in view: the tables, chairs and
// decorations clear of the widest stove's wall (drawn over the room), and the
// tables and the heart rows under them inside the screen.
TEST_F(DiningRoomTest, FurnitureHeartsAndDecorationsStayInViewBesideTheWidestStove) {
  const Kiln::Rect screen(0, 0, 800, 600);
  std::map<std::string, std::string> manifest;
  for (const Kiln::XMLElement& e : Elements("properties\\resources.xml")) {
    if (e.mAttributes.count("id") && e.mAttributes.count("path"))
      manifest[e.mAttributes.at("id")] = e.mAttributes.at("path");
  }
  std::unique_ptr<ImageLib::Image> heart(ImageLib::GetImage(manifest["IMAGE_HEART1"]));
  ASSERT_NE(heart, nullptr);
  std::map<std::string, std::unique_ptr<ImageLib::Image>> stoves;
  for (const DiningLayout& level : Restaurants()) {
    SCOPED_TRACE(level.scene);
    auto& stove = stoves[level.widestStove];
    if (stove == nullptr) stove.reset(ImageLib::GetImage("images/gameplay/" + level.widestStove));
    ASSERT_NE(stove, nullptr) << level.widestStove;
    for (const Placed& seat : Seats(level, level.wideStove ? kWideStoveShift : 0)) {
      std::unique_ptr<ImageLib::Image> picture(ImageLib::GetImage(seat.file));
      EXPECT_EQ(SolidOverlap(*picture, seat.at, *stove), 0) << seat.file << " at " << seat.at.mX << ", " << seat.at.mY;
    }
    for (const Placed& seat : Seats(level, 0)) {
      EXPECT_EQ(seat.at.Intersection(screen), seat.at) << seat.file << " at " << seat.at.mX << ", " << seat.at.mY;
    }
    int lowestTable = 0, lowestHearts = 0;
    for (const Kiln::XMLElement& e : level.seats) {
      auto a = e.mAttributes;
      if (e.mValue == "Table") lowestTable = std::max(lowestTable, std::atoi(a["GlobalY"].c_str()));
      if (e.mValue == "HeartPart") lowestHearts = std::max(lowestHearts, std::atoi(a["dy"].c_str()));
    }
    EXPECT_LE(lowestTable + lowestHearts + heart->mHeight / 2, screen.mHeight) << "the front table's hearts";
  }
  // One room patch serves every stove width a player may own.
  for (const Placed& decoration : Decorations()) {
    std::unique_ptr<ImageLib::Image> picture(ImageLib::GetImage(decoration.file));
    for (const auto& [name, stove] : stoves) {
      EXPECT_EQ(SolidOverlap(*picture, decoration.at, *stove), 0) << decoration.file << " under " << name;
    }
  }
}

TEST_F(DataSetTest, LevelListFollowsItsPlan) {
  std::vector<Kiln::XMLElement::AttributeMap> levels;
  for (const Kiln::XMLElement& e : Elements("levels\\levels.xml"))
    if (e.mValue == "Level") levels.push_back(e.mAttributes);
  ASSERT_EQ(levels.size(), 70u);
  const std::map<int, std::string> special = {
      {5, "Inlay"}, {19, "Inlay"}, {61, "Inlay"}, {12, "PixelHunt"}, {63, "PixelHunt"}};
  double previousMeanGoal = 0;
  for (int r = 0; r < 5; ++r) {
    double goals = 0;
    int normal = 0;
    for (int n = r * 14 + 1; n <= r * 14 + 14; ++n) {
      auto& a = levels[size_t(n - 1)];
      SCOPED_TRACE("level " + std::to_string(n));
      EXPECT_EQ(a["Num"], std::to_string(n));
      EXPECT_EQ(a["Restoran"], std::to_string(r));
      for (const char* needed : {"Time", "Goal", "ExpertGoal"}) EXPECT_GT(std::atoi(a[needed].c_str()), 0) << needed;
      if (special.count(n)) {
        EXPECT_EQ(a["Type"], special.at(n));
      }
      if (!a["Type"].empty()) continue;
      const int goal = std::atoi(a["Goal"].c_str()), expert = std::atoi(a["ExpertGoal"].c_str());
      EXPECT_GE(expert * 100, goal * 115) << "the expert goal is well above the goal";
      goals += goal;
      ++normal;
    }
    const double mean = goals / normal;
    EXPECT_GT(mean, previousMeanGoal) << "restaurant " << r << " asks for more than the one before";
    previousMeanGoal = mean;
  }
  // The tutorial ends only at its expert goal, which asks less than the next
  // level's goal.
  EXPECT_LT(std::atoi(levels[0]["ExpertGoal"].c_str()), std::atoi(levels[1]["Goal"].c_str()));
}

// Draws a text in white on black; the picture's pixels.
std::vector<uint32_t> Drawn(Kiln::ImageFont& font, const std::string& text) {
  auto canvas = testsupport::MakeImage(200, 40, 0xFF000000);
  Kiln::Graphics g(canvas.get());
  font.DrawString(&g, 4, 30, text, Kiln::Color::White, Kiln::Rect(0, 0, 200, 40));
  return testsupport::PixelsOf(*canvas);
}

TEST_F(DataSetTest, ImageFontsDrawEachCharacterFromItsOwnGlyph) {
  for (const char* file : {"fonts/button.txt", "fonts/button_small.txt", "fonts/default.txt", "fonts/default_blue.txt",
                           "fonts/simple.txt", "fonts/test.txt"}) {
    SCOPED_TRACE(file);
    fonttest::TestFontHost host;
    Kiln::ImageFont font(&host, file);
    ASSERT_TRUE(host.mErrors.empty()) << host.mErrors.front();
    EXPECT_GT(font.StringWidth("W"), font.StringWidth("i"));
    EXPECT_GT(font.StringWidth("Level 12"), font.StringWidth("Level 1"));
    const auto blank = Drawn(font, " ");
    const auto a = Drawn(font, "A"), b = Drawn(font, "B"), quote = Drawn(font, "'"), backslash = Drawn(font, "\\");
    EXPECT_NE(a, blank);
    EXPECT_NE(a, b);
    EXPECT_NE(quote, blank);
    EXPECT_NE(backslash, quote);
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(DataSetTest, GeneratorMakesTheSamePackEveryTime) {
  testsupport::TempDir dir;
  const std::string again = (dir.Path() / "data").string();
  ASSERT_EQ(std::system((std::string(KILN_DATAGEN) + " " + again + " >/dev/null 2>&1").c_str()), 0);
  const std::string first = ReadFile(std::string(KILN_DATA_DIR) + "/main.pak");
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first == ReadFile(again + "/main.pak")) << "the pack differs between two runs";
}

// The pack's files, unscrambled, by stored name.
std::vector<Kiln::PakSourceFile> Unpack(const std::string& pack) {
  std::vector<Kiln::PakDirEntry> entries;
  std::string error;
  EXPECT_TRUE(Kiln::ReadPakDirectory(reinterpret_cast<const uint8_t*>(pack.data()), pack.size(), &entries, &error))
      << error;
  std::vector<Kiln::PakSourceFile> files;
  for (const Kiln::PakDirEntry& e : entries) {
    std::string data = pack.substr(e.mStartPos, e.mSize);
    Kiln::ScramblePakBytes(reinterpret_cast<uint8_t*>(data.data()), data.size());
    files.push_back({e.mName, e.mFileTime, data});
  }
  return files;
}

TEST_F(DataSetTest, CheckOfTheSetNamesWhatIsMissingOrBroken) {
  using Files = std::vector<Kiln::PakSourceFile>;
  auto drop = [](const std::string& name) {
    return [name](Files& files) { std::erase_if(files, [&](const auto& f) { return f.mName == name; }); };
  };
  auto edit = [](const std::string& name, std::function<void(std::string&)> change) {
    return [name, change](Files& files) {
      for (auto& f : files)
        if (f.mName == name) change(f.mData);
    };
  };
  struct Case {
    const char* what;
    std::function<void(Files&)> damage;
    const char* named;  // the check's report must say this
  };
  const Case cases[] = {
      {"a product picture is missing", drop("images\\products\\tomato.png"), "images/products/tomato"},
      {"a customer frame is missing", drop("images\\persons\\Kid_3.png"), "images/persons/Kid_3"},
      {"a hidden-object file is missing", drop("levels\\ph\\room2_groups.xml"), "levels/ph/room2_groups.xml"},
      {"the dish list is cut short", edit("levels\\Dishes.xml", [](std::string& d) { d.resize(d.size() / 2); }),
       "Dishes.xml"},
      {"a dish the levels order has no menu-book entry",
       edit("levels\\MenuBook.xml",
            [](std::string& d) { d.replace(d.find("Name=\"HotDog\""), 13, "Name=\"HotPot\""); }),
       "dish HotDog"},
      {"a wanted object's text is missing",
       edit("properties\\lng.xml",
            [](std::string& d) { d.replace(d.find("Marker=\"ph_cup\""), 15, "Marker=\"ph_cuq\""); }),
       "ph_cup"},
      {"a customer group names an unknown type",
       edit("levels\\levels.xml",
            [](std::string& d) { d.replace(d.find("Person1=\"Trucker\""), 17, "Person1=\"Truck\"  "); }),
       "no known customer type"},
      {"a picture file would be read as an alpha mask",
       [](Files& files) {
         files.push_back({"images\\field\\_select.png", 0, "x"});
       },
       "_select"},
  };
  const std::string pack = ReadFile("main.pak");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    Files files = Unpack(pack);
    c.damage(files);
    std::string damaged, error;
    ASSERT_TRUE(Kiln::BuildPak(files, &damaged, &error)) << error;
    std::ofstream(dir.Path() / "main.pak", std::ios::binary) << damaged;
    const std::string report = (dir.Path() / "report.txt").string();
    const int rc =
        std::system((std::string(KILN_DATAGEN) + " --check " + dir.Path().string() + " 2>" + report).c_str());
    EXPECT_NE(rc, 0);
    EXPECT_NE(ReadFile(report).find(c.named), std::string::npos) << ReadFile(report);
  }
}

}  // namespace
