#pragma once
// "levels\levels.xml": one Level element per level with its clock, goals, type,
// pictures, dishes, customer groups, field layout, tables and mini-game files.
// LoadLevel reads the Level whose number is the player's level into the part of
// the level state that the file fills, then builds and loads what the level needs.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/data/LevelImageList.h"
#include "game/data/LevelImageQueue.h"
#include "game/data/LevelXml.h"
#include "game/level/dining/LevelTables.h"

namespace Kiln {

struct PlayerProfile;
struct RunCatalogues;

constexpr int kFieldMaxColumns = 10;
constexpr int kFieldRows = 8;
constexpr int kBoardLayouts = 3;
// The fewest product kinds a field can be settled with.
constexpr int kMinProductKinds = 3;

enum LevelType : int { LEVEL_NORMAL = 0, LEVEL_INLAY = 1, LEVEL_PIXEL_HUNT = 2 };

// Two customer types that come together at random.
struct PersonGroup {
  int mPerson1 = -1;  // customer type index, -1 when none
  int mPerson2 = -1;
  std::vector<int> mDishCountWeights;  // ordering one dish, two dishes
  bool operator==(const PersonGroup&) const = default;
};

struct ScriptedPerson {
  std::string mType;  // customer type name, resolved when the group comes
  int mFlip = 0;
  bool operator==(const ScriptedPerson&) const = default;
};

// Dishes one group may order: an order bubble has two slots.
constexpr size_t kMaxScriptedDishes = 2;

// A group that comes by script to a given table.
struct ScriptedGroup {
  int mTime = 0;  // ticks the table must stay free first
  int mTimeOrder = 0;
  int mWaited = 0;
  int mTable = 0;
  bool mArrived = false;
  bool mFirstPerson = false;
  std::vector<ScriptedPerson> mPersons;
  std::vector<int> mDishes;  // dish type indexes
  bool operator==(const ScriptedGroup&) const = default;
};

using FieldGrid = std::array<std::array<int, kFieldRows>, kFieldMaxColumns>;    // [column][row]
using FieldMarks = std::array<std::array<bool, kFieldRows>, kFieldMaxColumns>;  // [column][row]

// What one load of the level file sets of the stove's own state, which the
// stove takes over what it has: the file writes its Board rows cell by cell
// onto the burners already there, and a value the file leaves out keeps the
// stove's, from the last attempt or level or from the equipment.
struct StoveFromFile {
  std::optional<int> mColumns;  // the last Board's width; none without a Board
  std::optional<int> mFieldX;   // the Products' left edge; none without Products
  FieldMarks mNamed{};          // cells some Board row names: they stop glowing
  FieldMarks mCold{};           // cells some Board row names "0": their burners go cold
};

// What the level loader hands to the game around it: the steps after reading
// that other parts of the game own, and the loading pass of the pictures.
class LevelLoadHooks : public LevelImageLoader {
 public:
  // The level is being entered or restarted on the board (the screen
  // transition's target is the board interface): only then are its scene, its
  // pixel-hunt files and its decor patches loaded.
  virtual bool EnteringBoard() const = 0;
  // The rest of the level state's clearing: the scene, the field, customers, trays.
  virtual void ClearLevel() = 0;
  // A PixelHuntFile element: a new pixel hunt replaces the one there is.
  virtual void NewPixelHunt() = 0;

  // After reading, in this order.
  virtual void StartBackgroundScene(const std::string& sceneFile) = 0;
  virtual void LoadPixelHunt(const std::string& descriptionFile, const std::string& groupFile) = 0;
  // A decor item's patch script, applied to the level's scene.
  virtual void ApplyDecorPatch(const std::string& script) = 0;
  // The file is read and its pictures are about to load: what it gave the
  // parts of the level that change in play is complete (the loading screen
  // draws the level, tables and all, while the pictures load).
  virtual void ReadingDone() = 0;
};

// The part of the level state that the level file fills. Fields without a
// default in the file keep what the previous level set. Only loading writes
// it: what changes in play is the room's own, taken from here at each load.
struct LevelData {
  LevelData() = default;
  ~LevelData();
  LevelData(const LevelData&) = delete;
  LevelData& operator=(const LevelData&) = delete;

  // Empties what belongs to one level: tables and their pictures, groups, dish
  // lists, the image queue and the scene's name. Numbers and the product images stay.
  void Clear();
  // Reads a table layout file: its tables join the level's, and its hearts and
  // bubble offsets reach every table. A file that cannot be opened changes nothing.
  void LoadTableLayout(const std::string& fileName, int eatTime, int tipPercent, LevelFileProblems& problems);
  // The same over an opened parser.
  void LoadTableLayout(XMLParser& parser, int eatTime, int tipPercent, LevelFileProblems& problems);

  // level run
  int mLevelType = LEVEL_NORMAL;
  bool mFrozen = false;  // the level is loading
  // goals, money, clock
  int mGoal = 500;
  int mExpertGoal = 800;
  // The level's own time in seconds: every attempt's clock starts from it.
  int mBaseTime = 120;
  // field
  int mFieldY = 52;
  int mFieldX9 = 0;
  int mFieldX10 = 0;
  int mTipsCount = 5;
  StoveFromFile mStoveFromFile;  // the stove's width, place and burners as this load gave them
  std::array<FieldGrid, kBoardLayouts> mBoardLayouts{};
  std::vector<Image*> mProductImages;  // owned; the field's product kinds
  int mLightWeight = 10;
  int mBreakPlate = 10;
  int mComboCountBomb = 0;
  int mCoinX = 150;
  int mCoinY = 10;
  // dining room: the file's tables, slots, scripted groups, dish counts and
  // first wait, which the dining room takes when the file is read (the tables
  // are handed over whole, so none stay here)
  TableList mLoadedTables;
  // The pictures of the level's tables, plates and chairs, which the tables
  // show but do not own: per table its picture, its plate and one per chair.
  struct TablePictures {
    std::unique_ptr<Image> mTable, mPlate;
    std::vector<std::unique_ptr<Image>> mChairs;
  };
  std::vector<TablePictures> mTablePictures;
  std::vector<TableSlot> mFileTableSlots;
  int mTableNumberDy = 0;
  int mTimeHeart = 0;
  int mTimePersonBorn = 0;
  std::vector<PersonGroup> mPersonGroups;
  std::vector<int> mGroupWeights;
  std::vector<ScriptedGroup> mFileScriptedGroups;
  // None when no Level of the file was read: the room then keeps its own wait.
  std::optional<int> mFileWaitFirstPerson;
  int mSwitchPlatePercent = -1;
  // dishes, one entry per dish type
  std::vector<int> mDishWeights;
  std::vector<int> mDishOwned;
  std::vector<int> mFileDishCounts;
  // scenes and pictures
  std::string mBackgroundComics;
  std::string mGameField;
  std::string mGameField1;
  std::string mGameField2;
  std::string mComposition;
  LevelImageList mLevelImages;
  LevelImageQueue mImageQueue;
  // Inlay skip button
  int mTimeButton = 0;
  int mButtonX = 0;
  int mButtonY = 0;
};

// Reads the player's level from "levels\levels.xml" into the level data, with
// names looked up in the run's catalogues, and builds what it needs: scene,
// pixel hunt, decor patches, then every queued picture (the dish and customer
// pictures into the catalogues' records, the tables' into the level data).
// Without a readable file nothing changes. Returns the problems met (each
// naming the file, and the line when known); none stops the load.
std::vector<std::string> LoadLevel(LevelData& level, PlayerProfile& player, RunCatalogues& catalogues,
                                   LevelLoadHooks& hooks);
// The same over an open parser (for data that is not on disk).
std::vector<std::string> LoadLevel(LevelData& level, PlayerProfile& player, RunCatalogues& catalogues,
                                   LevelLoadHooks& hooks, XMLParser& parser);

}  // namespace Kiln
