#pragma once
// What the world map reads once for the whole run: "levels\map.xml" (a point
// per level, the restaurant pictures that appear as the player advances, the
// help scenes of particular levels) and "levels\MenuBook.xml" (the four shop
// signs of the restaurant view and the menu book of dishes). Also the rules that
// turn the player's level into the cursor's glide, the visible pictures, the
// dish flags and the table preview. Everything here is plain data and free
// functions, so the data generator checks its files with the same readers.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/data/CatalogueFile.h"
#include "game/data/PlayerProfile.h"

namespace Kiln {

class ByteSource;
class Image;
struct DishType;
struct TableUpgrade;

inline constexpr const char* kMapFile = "levels\\map.xml";
inline constexpr const char* kMenuBookFile = "levels\\MenuBook.xml";
// Levels with a point on the map; further Point elements are ignored.
constexpr int kMapPointCount = kNumLevels;
// Where the cursor rests once every level is won.
constexpr int kMapRestLevel = 60;
constexpr int kCursorGlideSteps = 200;

struct MapPoint {
  int mX = 0, mY = 0;
};

// A scene played over the world map while the player stands at that level.
struct MapHelpScene {
  std::string mFileName;
  int mLevel = 0;
};

// One restaurant picture ("PizzeriaPicure").
struct MapPicture {
  std::string mImageName;
  std::unique_ptr<Image> mImage;  // null until loaded, or when it cannot be
  int mX = 0, mY = 0;
  int mLevel = 0;     // from this level on the picture can show
  int mPizzeria = 0;  // place 1..5
  int mXSin = 0, mYSin = 0;
  bool mShown = false;
};

struct MapFile {
  std::vector<MapPoint> mPoints;  // level n at n - 1
  std::vector<MapHelpScene> mHelpScenes;
  std::vector<MapPicture> mPictures;
};

// Centres of the four signs of the restaurant view and the x of their labels.
struct SignLayout {
  MapPoint mCoffee, mBattery, mPlate, mDecor;
  int mCoffeeTextX = 250, mBatteryTextX = 350, mDecorTextX = 450, mPlateTextX = 550;
};

struct MenuBookEntry {
  std::string mName;
  std::string mTitle;
  std::string mDescription;
  bool mValid = false;
  int mX = 0, mY = 0;
  int mPrice = 0;
  Image* mImage = nullptr;  // not owned; null until resolved
  bool mHovered = false;
  bool mOwned = false;
  int mLevelDish = 0;
  int mLevelQuestion = 0;
  int mCookTime = 0;
  int mCostBaks = 0;
  int mPriceRow = 1;  // 1..3
  bool mNewThisLevel = false;
  bool mAnnounceNew = false;
  bool mNotYetAvailable = false;
};

struct MenuBookRestaurant {
  std::string mName;
  std::array<int, 3> mPriceRowY{150, 300, 150};
  std::vector<MenuBookEntry> mDishes;
};

struct MenuBookFile {
  SignLayout mSigns;
  MenuBookRestaurant mRecord;
};

// ---- readers -----------------------------------------------------------------------
// source null: the file could not be opened. A missing or refused file leaves
// *map (or *book) as it was; the result names the file and line of a fault.
CatalogueResult ReadMapFile(const std::string& fileName, std::unique_ptr<ByteSource> source, MapFile* map);
CatalogueResult LoadMapFile(MapFile* map, const std::string& fileName = kMapFile);
CatalogueResult ReadMenuBookFile(const std::string& fileName, std::unique_ptr<ByteSource> source, MenuBookFile* book);
CatalogueResult LoadMenuBookFile(MenuBookFile* book, const std::string& fileName = kMenuBookFile);

// ---- rules -------------------------------------------------------------------------
// The menu book sets the cooking time and money value of the dish types of the
// same name and of the rotations that follow each of them.
void ApplyMenuBookToDishTypes(const std::vector<MenuBookEntry>& book, std::vector<DishType>* types);

// The point of a level; (0, 0) for a level without one.
MapPoint PointOfLevel(const std::vector<MapPoint>& points, int level);

// The glide of the level cursor when the map is shown at the player's level.
struct CursorGlide {
  int mSteps = 0;
  MapPoint mStart, mTarget;
};
CursorGlide GlideForLevel(const std::vector<MapPoint>& points, int level);
// One update of the glide: each coordinate moves 1/steps of the way to the
// target; with no steps left the cursor sits on the target.
void StepGlide(float* x, float* y, int* steps, const MapPoint& target);

// Each place shows the picture with the highest level the player reached.
void UpdateShownPictures(std::vector<MapPicture>* pictures, int level);

// Flags of the menu book for the map shown at `shownLevel`. Nothing is new at
// level 1, where every profile starts with the dishes of that level.
void SetDishFlags(std::vector<MenuBookEntry>* book, int shownLevel);
void SetOwnedFlags(std::vector<MenuBookEntry>* book, const std::vector<std::string>& ownedDishes);

// Whether the decor shop opened now offers the restaurant's next table set: only
// while the map previews it and that set belongs to the restaurant. The profile
// is left alone: its table level is raised when the set is paid for, so a save
// while the map or the shop is open stores only what was bought.
void UpdateTablePreview(const PlayerProfile* player, const std::vector<TableUpgrade>& catalogue, bool preview,
                        bool* applied);

// The profile with its results (records, expert marks, trophies, hints) from
// `results` and its standing (level and economy) from `progress`: what a save
// during a replay writes.
PlayerProfile WithProgressOf(const PlayerProfile& results, const PlayerProfile& progress);

}  // namespace Kiln
