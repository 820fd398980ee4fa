/*
 * Finds the player's Level element in the level XML, copies its values into LevelData, then queues
 * and loads the pictures it needs. LoadLevel builds a LevelReader and runs Read, then
 * AfterReading, which works on what Read gathered. Tags are handled as they come, so their order
 * in the file matters: DishWeights must size the lists before a Dish can fill them, and PersonType
 * and DishType entries pile up until their Person1 ends. Bad values are replaced or skipped, many
 * with a note in a shared problem list, and the load carries on.
 */
#include "game/level/LevelFile.h"

#include <algorithm>

#include "base/Common.h"
#include "game/data/LevelPictures.h"
#include "game/data/PlayerProfile.h"
#include "game/level/RunCatalogues.h"
#include "graphics/Image.h"

namespace Kiln {

// --- the level data ---------------------------------------------------------------------------

LevelData::~LevelData() {
  // An entry is still null if its picture was never loaded; deleting null does nothing.
  for (Image* image : mProductImages) delete image;
}

void LevelData::Clear() {
  mFileDishCounts.clear();
  mBackgroundComics.clear();
  mDishWeights.clear();
  mLoadedTables.clear();
  mGroupWeights.clear();
  mPersonGroups.clear();
  // Queued requests hold addresses of picture entries, so the queue is emptied before
  // mTablePictures frees those entries.
  mImageQueue.Clear();
  // The tables that showed them are gone.
  mTablePictures.clear();
}

void LevelData::LoadTableLayout(const std::string& fileName, int eatTime, int tipPercent, LevelFileProblems& problems) {
  XMLParser parser;
  if (!parser.OpenFile(fileName)) {
    problems.AddForFile(fileName, "Table layout file cannot be opened");
    // Leaving before the other overload runs keeps the slots listed so far, because that one
    // starts by clearing them.
    return;
  }
  LoadTableLayout(parser, eatTime, tipPercent, problems);
}

void LevelData::LoadTableLayout(XMLParser& parser, int eatTime, int tipPercent, LevelFileProblems& problems) {
  // The file's slots replace every slot listed so far, the level element's too.
  mFileTableSlots.clear();
  // mLoadedTables is not cleared, so the file's tables join those already read from the Level
  // element. This word reader is separate from LevelReader's mWords.
  TableWordReader words({mLoadedTables, mFileTableSlots, mTableNumberDy}, true, tipPercent);
  XMLElement element;
  while (NextLevelTag(parser, element)) {
    if (element.mType == XMLElement::TYPE_START)
      words.Start(element, eatTime, parser, problems);
    else if (element.mValue == "Table")
      words.TableEnded();
  }
  // The loop just stops when no more tags come, so the parser is asked afterwards whether it
  // failed. Tables read before a failure stay.
  problems.AddParserFailure(parser);
  // Done after the loop so that the offsets also reach tables read before the tag that set them.
  words.CopyOffsetsToAll();
}

// --- reading the level file -------------------------------------------------------------------

namespace {

// The working state of a single load, holding what must outlast one tag. Call Read once, then
// AfterReading once: mChosen, mBoardsEnded and mProducts are never reset, so a new load needs a
// new reader.
class LevelReader {
 public:
  // TipPercent runs while the members are still being set up and uses mCatalogues and mPlayer.
  // Members are initialised in declaration order, so both must stay declared above mWords.
  LevelReader(LevelData& level, PlayerProfile& player, RunCatalogues& catalogues, LevelLoadHooks& hooks,
              XMLParser& parser)
      : mLevel(level),
        mPlayer(player),
        mCatalogues(catalogues),
        mHooks(hooks),
        mParser(parser),
        mWords({level.mLoadedTables, level.mFileTableSlots, level.mTableNumberDy}, false, TipPercent()) {}

  void Read();
  void AfterReading();
  LevelFileProblems mProblems;

 private:
  int TipPercent() const { return mCatalogues.DecorTip(mPlayer.mDecor1); }
  bool IsRecipeOwned(const std::string& name) const;
  void ApplyLevelAttributes(const XMLElement& element);
  void EnterRestaurant(int restaurant);
  void Start(const XMLElement& element);
  void End(const XMLElement& element);
  void ReadDish(const XMLElement& element);
  void ReadGroup(const XMLElement& element);
  void ReadBoard(const XMLElement& element);
  void ReadPerson1(const XMLElement& element);
  void CheckScriptedGroup();
  void ReadTables(const XMLElement& element);
  void QueueProductImages();
  void QueueTableImages();
  void QueuePersonImages();
  void ApplyDecorPatch(int decorIndex, int which);

  LevelData& mLevel;
  PlayerProfile& mPlayer;
  RunCatalogues& mCatalogues;
  LevelLoadHooks& mHooks;
  XMLParser& mParser;
  TableWordReader mWords;

  // Turns true at the Level whose Num matches. Before that other tags are ignored; after it the
  // next Level end tag stops the read.
  bool mChosen = false;
  int mEatTime = 0;         // before any Tables element
  int mBoardsEnded = 0;     // the layout the next Board fills
  ScriptedGroup mScripted;  // the current scripted group, one record for the load
  // Prod names in file order: entry i becomes mProductImages[i].
  std::vector<std::string> mProducts;
  // Set even when the PixelHuntFile element has no names, so that AfterReading can tell a missing
  // element from one with empty names.
  bool mPixelHuntMade = false;
  std::string mPixelHuntGroups;
  std::string mPixelHuntDescription;
};

void LevelReader::Read() {
  // What the previous level built goes; the numbers stay.
  mLevel.mFrozen = true;
  // These fields are reset one by one because LevelData::Clear does not touch them.
  mLevel.mStoveFromFile = {};
  mLevel.mFileScriptedGroups.clear();
  mLevel.mFileTableSlots.clear();
  mLevel.mFileWaitFirstPerson.reset();
  mLevel.mLevelType = LEVEL_NORMAL;
  mLevel.Clear();
  mHooks.ClearLevel();

  XMLElement element;
  while (NextLevelTag(mParser, element)) {
    // End tags count only once a level is chosen. Otherwise the Boards of the levels passed over
    // would push mBoardsEnded beyond the first layout before the right level began.
    if (element.mType == XMLElement::TYPE_START) {
      Start(element);
    } else if (mChosen) {
      if (element.mValue == "Level") break;
      End(element);
    }
  }
  mProblems.AddParserFailure(mParser);
  if (!mChosen) mProblems.AddForFile(mParser.GetFileName(), StrFormat("No Level numbered %d", mPlayer.mLevel));
}

void LevelReader::Start(const XMLElement& element) {
  const std::string& name = element.mValue;
  if (name == "Level") {
    // Once a level is chosen, a Level nested in it applies its attributes too.
    if (!mChosen) {
      // A Level whose Num cannot be read is passed over, even when the player's level is 0, the
      // value that number starts with.
      if (int number = 0; !mProblems.ReadNumber(mParser, element, "Num", &number) || number != mPlayer.mLevel) return;
      mChosen = true;
    }
    ApplyLevelAttributes(element);
    return;
  }
  if (!mChosen) return;
  // Table words get the first look, and a tag the word reader accepts is not compared with the
  // names below.
  if (mWords.Start(element, mEatTime, mParser, mProblems)) return;
  if (name == "DishWeights") {
    // One entry per dish type in all three lists: with 12 types, 12 weights of 0, 12 marks of not
    // owned and 12 counts of 1. Dish elements then overwrite the first two lists for the dishes
    // they name.
    const size_t count = static_cast<size_t>(std::max(0, static_cast<int>(mCatalogues.mDishTypes.size())));
    mLevel.mDishWeights.assign(count, 0);
    mLevel.mDishOwned.assign(count, 0);
    mLevel.mFileDishCounts.assign(count, 1);
  } else if (name == "Dish") {
    ReadDish(element);
  } else if (name == "Coin") {
    mLevel.mCoinX = mProblems.Number(mParser, element, "X", 150);
    mLevel.mCoinY = mProblems.Number(mParser, element, "Y", 10);
  } else if (name == "Products") {
    // A Products element without BoardX still gives the stove a left edge, 212. Without any
    // Products element mFieldX stays empty and the stove keeps its own.
    mLevel.mStoveFromFile.mFieldX = mProblems.Number(mParser, element, "BoardX", 212);
    mLevel.mFieldX9 = mProblems.Number(mParser, element, "BoardX9", 212);
    mLevel.mFieldX10 = mProblems.Number(mParser, element, "BoardX10", 212);
    mLevel.mFieldY = mProblems.Number(mParser, element, "BoardY", 25);
  } else if (name == "Prod") {
    if (HasAttribute(element, "Name")) mProducts.push_back(AttributeText(element, "Name"));
  } else if (name == "GroupPersons") {
    // The -1 is for a GroupPersons element without the attribute. A level without the element
    // keeps the previous level's value.
    mLevel.mSwitchPlatePercent = mProblems.Number(mParser, element, "SwitchPlateProcent", -1);
  } else if (name == "Group") {
    ReadGroup(element);
  } else if (name == "Board") {
    ReadBoard(element);
  } else if (name == "Person1") {
    ReadPerson1(element);
  } else if (name == "PersonType") {
    // The type name is kept as text and not looked up here, unlike the dish names of DishType.
    mScripted.mPersons.push_back({AttributeText(element, "Type"), AttributeText(element, "Chair") == "flip" ? 1 : 0});
  } else if (name == "DishType") {
    if (!HasAttribute(element, "Dish")) return;
    const int dish = mCatalogues.FindDishType(AttributeText(element, "Dish"));
    if (dish < 0) {
      mProblems.Add(mParser, "DishType names no dish type '" + AttributeText(element, "Dish") + "'");
      return;
    }
    // Any number of dishes is accepted here; CheckScriptedGroup shortens the list when the Person1
    // ends.
    mScripted.mDishes.push_back(dish);
  } else if (name == "TImage") {
    // QueueTableImages searches this list by name after reading, so a TImage may stand before or
    // after the tables that use it.
    if (HasAttribute(element, "Name") && HasAttribute(element, "FileName"))
      mLevel.mLevelImages.Add(AttributeText(element, "Name"), AttributeText(element, "FileName"));
  } else if (name == "Tables") {
    ReadTables(element);
  } else if (name == "PixelHuntFile") {
    // The hunt is made at once, but its file names wait for AfterReading, which loads them only
    // for a PixelHunt level that is being entered.
    mHooks.NewPixelHunt();
    mPixelHuntMade = true;
    if (HasAttribute(element, "Name")) mPixelHuntGroups = AttributeText(element, "Name");
    if (HasAttribute(element, "NamePersonFile")) mPixelHuntDescription = AttributeText(element, "NamePersonFile");
  }
}

void LevelReader::End(const XMLElement& element) {
  const std::string& name = element.mValue;
  if (name == "Person1") {
    CheckScriptedGroup();
    // The record is copied and only its two lists are emptied. After a Person1 with Time 50 and
    // Table 2, one that gives only Table 3 therefore has Time 50 and Table 3.
    mLevel.mFileScriptedGroups.push_back(mScripted);
    mScripted.mPersons.clear();
    mScripted.mDishes.clear();
  } else if (name == "Board") {
    // Counted at the end tag, so while the second Board is read the value is 1 and it fills
    // mBoardLayouts[1].
    ++mBoardsEnded;
  } else if (name == "Table") {
    if (mLevel.mLevelType == LEVEL_INLAY) mWords.CopyBubblesToLastTable();
  }
}

void LevelReader::ApplyLevelAttributes(const XMLElement& element) {
  // This changes the player's profile. ReadTables picks the table set by the restaurant set here,
  // and AfterReading compares the decor with it. Without the attribute the player stays in the
  // current restaurant.
  if (int restaurant = 0; mProblems.ReadNumber(mParser, element, "Restoran", &restaurant)) EnterRestaurant(restaurant);
  // A level without its own time gets the default, never what the last attempt
  // left on the clock.
  mLevel.mBaseTime = mProblems.Number(mParser, element, "Time", 120);
  // ReadNumber leaves its target alone when the attribute is absent, so these four keep the
  // previous level's value, while Number puts in a default.
  mProblems.ReadNumber(mParser, element, "Goal", &mLevel.mGoal);
  mProblems.ReadNumber(mParser, element, "ExpertGoal", &mLevel.mExpertGoal);
  mProblems.ReadNumber(mParser, element, "LightWeight", &mLevel.mLightWeight);
  mProblems.ReadNumber(mParser, element, "BreakPlate", &mLevel.mBreakPlate);
  // Only the lower limit can be checked here, since the Prod elements come later; AfterReading
  // applies the upper one. A TipsCount of 2 becomes 3.
  mLevel.mTipsCount = mProblems.Number(mParser, element, "TipsCount", 5);
  // With fewer than three kinds every new field is full of runs and never settles.
  if (mLevel.mTipsCount < kMinProductKinds) {
    mProblems.Add(mParser, StrFormat("TipsCount %d is below %d; the field uses %d", mLevel.mTipsCount, kMinProductKinds,
                                     kMinProductKinds));
    mLevel.mTipsCount = kMinProductKinds;
  }
  // The optional gets a value even when the attribute is absent, so once a Level is read the room
  // no longer keeps its own wait.
  mLevel.mFileWaitFirstPerson = mProblems.Number(mParser, element, "WaitFirstPerson");
  mLevel.mBackgroundComics = AttributeText(element, "BackgroundComics");
  if (HasAttribute(element, "GameField")) mLevel.mGameField = AttributeText(element, "GameField");
  if (HasAttribute(element, "GameField_1")) mLevel.mGameField1 = AttributeText(element, "GameField_1");
  if (HasAttribute(element, "GameField_2")) mLevel.mGameField2 = AttributeText(element, "GameField_2");
  mLevel.mComposition = HasAttribute(element, "Composition") ? AttributeText(element, "Composition") : "Level_1";
  const std::string& type = AttributeText(element, "Type");
  // Any other Type, or none at all, means a normal level.
  mLevel.mLevelType = LEVEL_NORMAL;
  if (type == "Inlay") {
    mLevel.mLevelType = LEVEL_INLAY;
    // Only Inlay levels write the three button values; other types leave the old ones in place.
    mLevel.mTimeButton = mProblems.Number(mParser, element, "TimeButton", 300);
    mLevel.mButtonX = mProblems.Number(mParser, element, "ButtonX", 650);
    mLevel.mButtonY = mProblems.Number(mParser, element, "ButtonY", 550);
  } else if (type == "PixelHunt") {
    mLevel.mLevelType = LEVEL_PIXEL_HUNT;
  }
  mLevel.mComboCountBomb = mProblems.Number(mParser, element, "ComboCountBomb", 4);
}

void LevelReader::EnterRestaurant(int restaurant) {
  if (restaurant == 0) {
    mPlayer.mRestaurant = 0;
    if (mPlayer.mOwnedDishes.empty()) mPlayer.mOwnedDishes.push_back(kStarterDish);
  } else if (restaurant >= 1 && restaurant < kNumRestaurants) {
    mPlayer.mRestaurant = restaurant;
    // Entering a restaurant gives it at least its first table set.
    const int first = mCatalogues.FirstTableSetIndex(restaurant);
    int& tableSet = mPlayer.mTablePairs[static_cast<size_t>(restaurant)].second;
    // The set is raised but never lowered. If the restaurant's first set is 4, a player with set 2
    // gets 4 and one with set 6 keeps 6. A negative first changes nothing.
    if (first >= 0 && tableSet < first) tableSet = first;
  }
}

void LevelReader::ReadDish(const XMLElement& element) {
  if (!HasAttribute(element, "Name")) return;
  const std::string& name = AttributeText(element, "Name");
  const int dish = mCatalogues.FindDishType(name);
  // An unknown dish name is skipped without a note.
  if (dish < 0) return;
  const size_t index = static_cast<size_t>(dish);
  // Clear empties mDishWeights, so until this level's DishWeights is read every index fails this
  // test.
  if (index >= mLevel.mDishWeights.size() || index >= mLevel.mDishOwned.size()) {
    mProblems.Add(mParser, "Dish '" + name + "' before the level's DishWeights ignored");
    return;
  }
  mLevel.mDishWeights[index] = mProblems.Number(mParser, element, "Weight");
  // The Level's attributes were applied earlier, so a starter dish handed out by EnterRestaurant
  // already counts as owned.
  mLevel.mDishOwned[index] = IsRecipeOwned(name) ? 1 : 0;
}

void LevelReader::ReadGroup(const XMLElement& element) {
  PersonGroup group;
  // An absent Person1 or Person2 leaves -1, and the group is added all the same.
  if (HasAttribute(element, "Person1")) group.mPerson1 = mCatalogues.FindPersonType(AttributeText(element, "Person1"));
  if (HasAttribute(element, "Person2")) group.mPerson2 = mCatalogues.FindPersonType(AttributeText(element, "Person2"));
  group.mDishCountWeights = {mProblems.Number(mParser, element, "WeightDish1"),
                             mProblems.Number(mParser, element, "WeightDish2")};
  // A group without a weight leaves the two lists out of step, as the data expects.
  // A damaged weight is said and never chosen: the weights after it keep their groups.
  if (HasAttribute(element, "Weight")) mLevel.mGroupWeights.push_back(mProblems.Number(mParser, element, "Weight"));
  mLevel.mPersonGroups.push_back(std::move(group));
}

void LevelReader::ReadBoard(const XMLElement& element) {
  int columns = mProblems.Number(mParser, element, "SX", 8);
  if (columns < 1 || columns > kFieldMaxColumns) {
    mProblems.Add(mParser, StrFormat("Board SX %d outside 1 to %d; clamped", columns, kFieldMaxColumns));
    columns = std::clamp(columns, 1, kFieldMaxColumns);
  }
  // A Board also starts the Inlay stages again from the first layout.
  mLevel.mStoveFromFile.mColumns = columns;
  // The width was stored before this test, so a fourth Board still sets the stove's columns
  // although its rows are ignored.
  if (mBoardsEnded >= kBoardLayouts) {
    mProblems.Add(mParser, "More than three Board layouts; the extra one is ignored");
    return;
  }
  FieldGrid& layout = mLevel.mBoardLayouts[static_cast<size_t>(mBoardsEnded)];
  for (int n = 1; n <= kFieldRows; ++n) {
    const std::string& cells = AttributeText(element, StrFormat("r%d", n).c_str());
    // The file counts rows from the bottom: "r1" goes to row 7.
    const size_t row = static_cast<size_t>(kFieldRows - n);  // "r8" is the top row 0
    // Up to ten cells are taken whatever SX says. A row of 6 characters writes columns 0 to 5, and
    // the other columns keep what mBoardLayouts held before.
    const size_t used = std::min<size_t>(cells.size(), kFieldMaxColumns);
    for (size_t c = 0; c < used; ++c) {
      mLevel.mStoveFromFile.mNamed[c][row] = true;
      if (cells[c] == '0') {
        // Marks add up over all the Boards of a load: a cell that is '0' in the first layout and
        // '1' in the second stays marked cold.
        mLevel.mStoveFromFile.mCold[c][row] = true;
        layout[c][row] = 0;
      } else {
        layout[c][row] = 1;
      }
    }
  }
}

void LevelReader::ReadPerson1(const XMLElement& element) {
  // Time and Table carry over from the load's previous Person1 when absent.
  if (mProblems.ReadNumber(mParser, element, "Time", &mScripted.mTime)) mScripted.mWaited = 0;
  // Unlike Time and Table, TimeOrder is set afresh for each Person1.
  mScripted.mTimeOrder = mProblems.Number(mParser, element, "TimeOrder");
  mProblems.ReadNumber(mParser, element, "Table", &mScripted.mTable);
  // The attribute's presence is what counts; its value is not read.
  mScripted.mFirstPerson = HasAttribute(element, "FirstPerson");
  mScripted.mArrived = false;
}

// Runs before the group is copied and corrects mScripted itself, so a corrected Time is also what
// the next Person1 inherits.
void LevelReader::CheckScriptedGroup() {
  // An order bubble has two slots.
  if (mScripted.mDishes.size() > kMaxScriptedDishes) {
    mProblems.Add(mParser, StrFormat("Person1 orders %d dishes; only the first %d are kept",
                                     static_cast<int>(mScripted.mDishes.size()), static_cast<int>(kMaxScriptedDishes)));
    mScripted.mDishes.resize(kMaxScriptedDishes);
  }
  if (mLevel.mLevelType != LEVEL_INLAY) return;
  // An Inlay stage calls its groups in once: a group that waits longer would
  // never come, and one that orders later would never order.
  if (mScripted.mTime != 0 && mScripted.mTime != 1) {
    mProblems.Add(mParser, StrFormat("Inlay Person1 Time %d must be 0 or 1; 0 is used", mScripted.mTime));
    mScripted.mTime = 0;
  }
  if (mScripted.mTimeOrder != 1) {
    mProblems.Add(mParser, StrFormat("Inlay Person1 TimeOrder %d must be 1; 1 is used", mScripted.mTimeOrder));
    mScripted.mTimeOrder = 1;
  }
}

void LevelReader::ReadTables(const XMLElement& element) {
  mLevel.mTimeHeart = mProblems.Number(mParser, element, "timeHeart", 500);
  mEatTime = mProblems.Number(mParser, element, "timeEat", 100);
  mLevel.mTimePersonBorn = mProblems.Number(mParser, element, "timePersonBorn", 200);
  // Stays 0 when the restaurant is out of range, which selects the plain layout below.
  int tableSet = 0;
  if (mPlayer.mRestaurant >= 0 && mPlayer.mRestaurant < kNumRestaurants) {
    tableSet = mPlayer.mTablePairs[static_cast<size_t>(mPlayer.mRestaurant)].second;
  } else {
    mProblems.Add(mParser, StrFormat("The player's restaurant %d has no table set", mPlayer.mRestaurant));
  }
  // Even table sets (0 to 8) use the plain layout, the others the upgraded one.
  const bool plain = tableSet >= 0 && tableSet <= 8 && tableSet % 2 == 0;
  // Table set 4 reads the "tables" file, while sets 5 and 10 read "tablesupgrade". With no file
  // name, the slots listed in the Level element remain.
  const std::string& file = AttributeText(element, plain ? "tables" : "tablesupgrade");
  if (!file.empty()) mLevel.LoadTableLayout(file, mEatTime, TipPercent(), mProblems);
}

// --- after reading ----------------------------------------------------------------------------

void LevelReader::QueueProductImages() {
  // Clear leaves the previous level's product pictures, so they are deleted here before assign
  // overwrites the pointers.
  for (Image* image : mLevel.mProductImages) delete image;
  // Sized before queuing: each request holds the address of its entry.
  mLevel.mProductImages.assign(mProducts.size(), nullptr);
  for (size_t i = 0; i < mProducts.size(); ++i) mLevel.mImageQueue.Queue(&mLevel.mProductImages[i], mProducts[i]);
}

bool LevelReader::IsRecipeOwned(const std::string& name) const {
  const auto& owned = mPlayer.mOwnedDishes;
  return std::find(owned.begin(), owned.end(), name) != owned.end();
}

void LevelReader::QueueTableImages() {
  // The level data keeps the pictures; the tables are pointed at them once
  // loaded, so that no table owns, or leaks, what it shows.
  mLevel.mTablePictures.clear();
  // Both this list and each mChairs get their final size before addresses are taken. Growing
  // either one later would move its entries and leave the queue with dangling pointers.
  mLevel.mTablePictures.resize(mLevel.mLoadedTables.size());
  std::vector<TablePictureSlots> slots;
  for (size_t i = 0; i < mLevel.mLoadedTables.size(); ++i) {
    LevelData::TablePictures& pictures = mLevel.mTablePictures[i];
    pictures.mChairs.resize(mLevel.mLoadedTables[i]->mChairs.size());
    TablePictureSlots slot{&pictures.mTable, &pictures.mPlate, {}};
    for (auto& chair : pictures.mChairs) slot.mChairImages.push_back(&chair);
    slots.push_back(std::move(slot));
  }
  const LevelImageList& images = mLevel.mLevelImages;
  // Gives null for a name the level has no TImage for. The pointer leads into mLevelImages, so
  // that list must not change while it is in use.
  const LevelImageLookup findFile = [&images](const std::string& name) -> const std::string* {
    const LevelImageEntry* entry = images.FindByName(name);
    return entry != nullptr ? &entry->mFileName : nullptr;
  };
  // The Kiln:: prefix is needed: inside this class the bare name finds the member function, which
  // takes no arguments.
  Kiln::QueueTableImages(slots, mLevel.mLevelType, mCatalogues.mUpgradeCatalogue.mTableUpgrades, mPlayer, findFile,
                         mLevel.mImageQueue);
}

void LevelReader::QueuePersonImages() {
  // Covers every customer type in the catalogue, not just those this level names.
  for (const std::unique_ptr<PersonAnime>& anime : mCatalogues.mPersonAnimes) anime->LoadImages(mLevel.mImageQueue);
}

void LevelReader::ApplyDecorPatch(int decorIndex, int which) {
  const auto& decor = mCatalogues.mUpgradeCatalogue.mDecorUpgrades;
  if (decorIndex < 0 || decorIndex >= static_cast<int>(decor.size())) return;
  const DecorUpgrade& entry = decor[static_cast<size_t>(decorIndex)];
  // A which of 1 picks the first script and any other value the second.
  mHooks.ApplyDecorPatch(which == 1 ? entry.mScript1 : entry.mScript2);
}

void LevelReader::AfterReading() {
  const bool entering = mHooks.EnteringBoard();
  if (!mLevel.mBackgroundComics.empty() && entering) mHooks.StartBackgroundScene(mLevel.mBackgroundComics);
  if (mLevel.mLevelType == LEVEL_PIXEL_HUNT && entering) {
    if (mPixelHuntMade)
      mHooks.LoadPixelHunt(mPixelHuntDescription, mPixelHuntGroups);
    else
      mProblems.AddForFile(mParser.GetFileName(), StrFormat("PixelHunt level %d has no PixelHuntFile", mPlayer.mLevel));
  }
  // Waits until all tables are read, so that those from a layout file get their hearts too.
  if (mLevel.mLevelType == LEVEL_INLAY) mWords.CopyHeartsToAll();
  // Every product kind in play needs its picture.
  const int pictures = static_cast<int>(mProducts.size());
  // With TipsCount 5 and 4 products, 4 is used. With fewer than three products TipsCount is left
  // alone, because lowering it would break the minimum kept by ApplyLevelAttributes.
  if (pictures >= kMinProductKinds && mLevel.mTipsCount > pictures) {
    mProblems.AddForFile(mParser.GetFileName(), StrFormat("TipsCount %d exceeds the level's %d products; %d used",
                                                          mLevel.mTipsCount, pictures, pictures));
    mLevel.mTipsCount = pictures;
  }
  QueueProductImages();
  Kiln::QueueDishImages(mCatalogues.mDishTypes, mLevel.mDishWeights, mLevel.mDishOwned, mLevel.mImageQueue);
  QueueTableImages();
  QueuePersonImages();
  if (mLevel.mLevelType == LEVEL_NORMAL && entering) {
    // A decor item applies in one restaurant, the one numbered one below it: decor 3 is patched in
    // only in restaurant 2.
    if (mPlayer.mDecor1 == mPlayer.mRestaurant + 1) ApplyDecorPatch(mPlayer.mDecor1, 1);
    if (mPlayer.mDecor2 == mPlayer.mRestaurant + 1) ApplyDecorPatch(mPlayer.mDecor2, 2);
  }
  // The tables may be handed over here, before loading. The queued addresses stay good because
  // they point into mTablePictures and not into the tables.
  mHooks.ReadingDone();
  // Pictures are written through the queued addresses, so the lists that hold them must not be
  // resized before this returns.
  mLevel.mImageQueue.LoadAll(mHooks);
  mLevel.mFrozen = false;
}

}  // namespace

std::vector<std::string> LoadLevel(LevelData& level, PlayerProfile& player, RunCatalogues& catalogues,
                                   LevelLoadHooks& hooks, XMLParser& parser) {
  LevelReader reader(level, player, catalogues, hooks, parser);
  reader.Read();
  // Runs even when no Level matched, which also clears the mFrozen flag that Read set.
  reader.AfterReading();
  return reader.mProblems.List();
}

std::vector<std::string> LoadLevel(LevelData& level, PlayerProfile& player, RunCatalogues& catalogues,
                                   LevelLoadHooks& hooks) {
  // A file that cannot be read gives the stove nothing.
  level.mStoveFromFile = {};
  XMLParser parser;
  // Returning here, before a LevelReader exists, leaves the player and the hooks untouched;
  // mStoveFromFile is the one part of the level that was reset.
  if (!parser.OpenFile(kLevelFileName)) return {parser.GetErrorText()};
  return LoadLevel(level, player, catalogues, hooks, parser);
}

}  // namespace Kiln
