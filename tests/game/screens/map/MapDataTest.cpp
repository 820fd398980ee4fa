// The map's two files and the rules that turn the player's level into what the
// map shows: readers, dish types set from the menu book, visible pictures, the
// cursor's glide, dish flags and the table preview.
#include "MapFixture.h"

#include <gtest/gtest.h>

#include "base/ByteSource.h"
#include "game/data/DishTypes.h"
#include "game/data/UpgradeCatalogue.h"
#include "game/screens/map/MapData.h"

namespace {

using namespace Kiln;

// Parses XML held in memory under the name of the real map file, so a test can write its input
// inline and still check the file name that the reader puts into its error text.
CatalogueResult ReadMap(const std::string& text, MapFile* map) {
  return ReadMapFile(kMapFile, MakeMemorySource(text.data(), text.size()), map);
}

// The same for the menu book. The reader's result is passed back untouched, so a test can tell a
// loaded book from a refused one.
CatalogueResult ReadBook(const std::string& text, MenuBookFile* book) {
  return ReadMenuBookFile(kMenuBookFile, MakeMemorySource(text.data(), text.size()), book);
}

// The PizzeriaPoint element must not count as a level's point: the three Point elements here plus
// the 70 added by the loop make the 73 that the limit is tested with.
TEST(MapDataTest, MapFilePointsHelpScenesAndPictures) {
  std::string text =
      "<Map>\n<Point x=\"10\" y=\"20\"/>\n<Point x=\"30\" y=\"40\" mShowComicsHelp=\"levels/help2.xml\"/>\n"
      "<Point x=\"\" y=\"7\"/>\n<PizzeriaPoint PizzeriaX=\"1\" PizzeriaY=\"2\"/>\n"
      "<PizzeriaPicure x=\"5\" y=\"6\" Pizzeria=\"2\" Level=\"12\" Image=\"images/map/r2\" xSin=\"3\"/>\n";
  for (int i = 0; i < 70; ++i) text += "<Point x=\"1\" y=\"1\" mShowComicsHelp=\"late.xml\"/>\n";
  text += "</Map>\n";
  MapFile map;
  ASSERT_TRUE(ReadMap(text, &map).Loaded());
  // The file has 73 points: only 70 levels take one, and only their help scenes count.
  ASSERT_EQ(map.mPoints.size(), 70u);
  EXPECT_EQ(map.mPoints[1].mX, 30);
  // An empty x does not drop the point. It keeps its place in the list, because the position in
  // the list decides which level a point belongs to.
  EXPECT_EQ(map.mPoints[2].mX, 0);  // empty x leaves the coordinate unset
  EXPECT_EQ(map.mPoints[2].mY, 7);
  // Point 2 brings one scene and points 4 to 70 bring 67 more, which makes 68. The scenes of
  // points 71 to 73 fall away together with their points.
  ASSERT_EQ(map.mHelpScenes.size(), 68u);
  EXPECT_EQ(map.mHelpScenes[0].mFileName, "levels/help2.xml");
  // Levels count from 1 while the list counts from 0, so the point at index 1 gives its scene
  // level 2.
  EXPECT_EQ(map.mHelpScenes[0].mLevel, 2);
  EXPECT_EQ(map.mHelpScenes.back().mLevel, 70);
  ASSERT_EQ(map.mPictures.size(), 1u);
  const MapPicture& picture = map.mPictures[0];
  EXPECT_EQ(picture.mImageName, "images/map/r2");
  EXPECT_EQ(picture.mPizzeria, 2);
  EXPECT_EQ(picture.mLevel, 12);
  EXPECT_EQ(picture.mXSin, 3);
  EXPECT_EQ(picture.mYSin, 0);
  EXPECT_FALSE(picture.mShown);
}

// A failed read must leave the caller's object as it was. Both outputs are therefore filled with a
// recognisable value first and checked again after a missing and a broken file.
TEST(MapDataTest, MissingOrBrokenFilesKeepWhatWasThere) {
  MapFile map;
  map.mPoints.push_back({1, 2});
  EXPECT_EQ(ReadMapFile(kMapFile, nullptr, &map).mStatus, CatalogueStatus::Missing);
  // The text breaks off inside the third line, after one complete point. That point must not reach
  // the map either, so a reader has to finish parsing before it hands anything over.
  const CatalogueResult broken = ReadMap("<Map>\n<Point x=\"1\"/>\n<Point", &map);
  EXPECT_EQ(broken.mStatus, CatalogueStatus::Refused);
  EXPECT_NE(broken.mError.find(std::string(kMapFile) + ", line "), std::string::npos) << broken.mError;
  ASSERT_EQ(map.mPoints.size(), 1u);
  EXPECT_EQ(map.mPoints[0].mY, 2);

  MenuBookFile book;
  book.mRecord.mName = "kept";
  EXPECT_EQ(ReadMenuBookFile(kMenuBookFile, nullptr, &book).mStatus, CatalogueStatus::Missing);
  // The name x is read before the missing end tags are noticed, and it must still not replace the
  // name already in the record.
  EXPECT_EQ(ReadBook("<Book><RestoranType Name=\"x\">", &book).mStatus, CatalogueStatus::Refused);
  EXPECT_EQ(book.mRecord.mName, "kept");
}

TEST(MapDataTest, MenuBookSignsRowsAndInheritedDishes) {
  MenuBookFile book;
  const std::string text =
      "<Book>\n<CM x=\"100\" y=\"200\"/>\n<LM x=\"1\" y=\"2\" textX=\"77\"/>\n<Decor x=\"3\"/>\n"
      "<RestoranType Name=\"First\" CostDish1=\"90\">\n"
      "<Dish Name=\"A\" x=\"10\" y=\"20\" Price=\"100\" CostBaks=\"7\" CookTime=\"300\" LevelDish=\"1\" "
      "LevelQuestion=\"1\" CostDishY=\"2\"/>\n"
      "<Dish Name=\"B\" x=\"30\" Price=\"150\" LevelDish=\"4\"/>\n</RestoranType>\n"
      "<RestoranType Name=\"Second\" CostDish2=\"250\">\n<Dish x=\"50\"/>\n</RestoranType>\n</Book>\n";
  ASSERT_TRUE(ReadBook(text, &book).Loaded());
  EXPECT_EQ(book.mSigns.mCoffee.mX, 100);
  // CM gives no textX, so a fixed default applies. The defaults do not follow from x: Decor at x 3
  // gets 450, and the plate sign, which has no element at all, gets 550.
  EXPECT_EQ(book.mSigns.mCoffeeTextX, 250);
  EXPECT_EQ(book.mSigns.mBatteryTextX, 77);
  EXPECT_EQ(book.mSigns.mDecorTextX, 450);
  EXPECT_EQ(book.mSigns.mPlateTextX, 550);
  // The second restaurant replaces name and rows but keeps every dish.
  EXPECT_EQ(book.mRecord.mName, "Second");
  // Rows start again from 150 with each restaurant. The second sets only its row 2 to 250, so the
  // 90 that the first gave row 1 does not survive.
  EXPECT_EQ(book.mRecord.mPriceRowY, (std::array<int, 3>{150, 250, 150}));
  ASSERT_EQ(book.mRecord.mDishes.size(), 3u);
  const MenuBookEntry& b = book.mRecord.mDishes[1];
  EXPECT_TRUE(b.mValid);
  EXPECT_EQ(b.mName, "B");
  EXPECT_EQ(b.mX, 30);
  EXPECT_EQ(b.mY, 20);          // from the dish before
  EXPECT_EQ(b.mCookTime, 300);  // from the dish before
  EXPECT_EQ(b.mCostBaks, 7);
  EXPECT_EQ(b.mPriceRow, 2);
  EXPECT_EQ(b.mLevelDish, 4);
  EXPECT_EQ(book.mRecord.mDishes[2].mName, "");  // a name is never inherited
  // Inheritance runs across the restaurant boundary: the price comes from B, the last dish of the
  // first restaurant, and not from A with its 100.
  EXPECT_EQ(book.mRecord.mDishes[2].mPrice, 150);
}

DishType Type(const std::string& name, const std::string& next, const std::string& main) {
  DishType type;
  type.mName = name;
  type.mNextRotName = next;
  type.mMainDishName = main;
  return type;
}

// A book entry sets its dish and then follows the next names through the rotations. The walk has
// to end both when it comes back to the main dish, as with Soup, and when the next name is not in
// the list, as with Pie3.
TEST(MapDataTest, MenuBookSetsDishTypesAndTheirRotations) {
  std::vector<DishType> types;
  types.push_back(Type("Soup", "Soup2", "Soup"));
  types.push_back(Type("Soup2", "Soup", "Soup"));  // last rotation of Soup
  types.push_back(Type("Other", "Other", "Other"));
  types.push_back(Type("Pie", "Pie2", "Pie"));
  types.push_back(Type("Pie2", "Pie3", "Pie"));  // the chain runs off the list
  MenuBookEntry soup, pie, late;
  soup.mValid = pie.mValid = late.mValid = true;
  soup.mName = "Soup";
  soup.mCookTime = 11;
  soup.mCostBaks = 5;
  pie.mName = "Pie";
  pie.mCookTime = 22;
  pie.mCostBaks = 6;
  // The copy keeps the name and the price of 5, so only the cook time can show which of the two
  // entries was applied last.
  late = soup;
  late.mCookTime = 33;  // a later entry of the same dish wins
  ApplyMenuBookToDishTypes({soup, pie, late}, &types);
  // Other has no entry in the book and keeps its zeros. Soup2 and Pie2 have none either, but
  // receive the values of their main dish.
  const int cook[] = {33, 33, 0, 22, 22};
  const int price[] = {5, 5, 0, 6, 6};
  for (size_t i = 0; i < types.size(); ++i) {
    EXPECT_EQ(types[i].mCookTime, cook[i]) << types[i].mName;
    EXPECT_EQ(types[i].mPrice, price[i]) << types[i].mName;
  }
}

TEST(MapDataTest, EachPlaceShowsItsHighestReachedPicture) {
  // Builds a fresh set for each case, so that flags set for one level cannot carry over into the
  // next.
  auto pictures = [] {
    std::vector<MapPicture> p(4);
    const int place[] = {1, 1, 2, 3}, level[] = {1, 5, 12, 24};
    for (size_t i = 0; i < 4; ++i) {
      p[i].mPizzeria = place[i];
      p[i].mLevel = level[i];
    }
    return p;
  };
  const struct {
    int level;
    std::array<bool, 4> shown;
  } cases[] = {
      {3, {true, false, false, false}},
      {7, {false, true, false, false}},
      {12, {false, true, true, false}},
      // The last picture of place 3 has no place-4 picture after it.
      {30, {false, true, true, false}},
  };
  for (const auto& c : cases) {
    std::vector<MapPicture> p = pictures();
    UpdateShownPictures(&p, c.level);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(p[i].mShown, c.shown[i]) << "level " << c.level << " picture " << i;
  }
  // A lone picture of place 7 stays hidden even at level 50.
  std::vector<MapPicture> odd(1);
  odd[0].mPizzeria = 7;
  UpdateShownPictures(&odd, 50);
  EXPECT_FALSE(odd[0].mShown);
}

// The glide for a level runs from the point of the level before to its own. Level 2 starts at
// index 0, which is (10, 1), and ends at index 1, which is (20, 2).
TEST(MapDataTest, CursorGlidesToTheLevelsPoint) {
  std::vector<MapPoint> points;
  for (int i = 1; i <= 70; ++i) points.push_back({i * 10, i});
  const struct {
    int level;
    int steps;
    MapPoint start, target;
  } cases[] = {
      {1, 200, {10, 1}, {10, 1}},  // no point before the first level
      {2, 200, {10, 1}, {20, 2}},    {70, 200, {690, 69}, {700, 70}},
      {71, 0, {600, 60}, {600, 60}},  // after the last level: rests on level 60
      {75, 0, {600, 60}, {600, 60}},
  };
  for (const auto& c : cases) {
    const CursorGlide glide = GlideForLevel(points, c.level);
    EXPECT_EQ(glide.mSteps, c.steps) << c.level;
    EXPECT_EQ(glide.mStart.mX, c.start.mX) << c.level;
    EXPECT_EQ(glide.mTarget.mX, c.target.mX) << c.level;
    EXPECT_EQ(glide.mTarget.mY, c.target.mY) << c.level;
  }
  // A map without points never reads past its table.
  EXPECT_EQ(GlideForLevel({}, 5).mTarget.mX, 0);

  // Toward a target up and to the left the cursor comes closer at every step.
  float x = 100, y = 100;
  int steps = 4;
  const MapPoint target{20, 60};
  float before = 1e9f;
  // The loop relies on StepGlide to count steps down; otherwise it would never end. The distance
  // starts at 80 + 40 = 120 and the last step must land on the target.
  while (steps > 0) {
    StepGlide(&x, &y, &steps, target);
    const float distance = std::abs(x - 20) + std::abs(y - 60);
    EXPECT_LT(distance, before);
    before = distance;
  }
  EXPECT_FLOAT_EQ(x, 20);
  EXPECT_FLOAT_EQ(y, 60);
}

TEST(MapDataTest, DishFlagsForTheLevelShown) {
  std::vector<MenuBookEntry> book(3);
  book[0].mLevelDish = 1;
  book[1].mLevelDish = 5;
  book[2].mLevelDish = 9;
  // Sets the flags beforehand, so the checks for false prove that SetDishFlags clears them and
  // does not merely leave them alone.
  for (MenuBookEntry& entry : book) entry.mAnnounceNew = entry.mNewThisLevel = entry.mNotYetAvailable = true;
  // At level 1 nothing is new, whatever a former profile left.
  SetDishFlags(&book, 1);
  for (const MenuBookEntry& entry : book) EXPECT_FALSE(entry.mNewThisLevel || entry.mAnnounceNew);
  EXPECT_FALSE(book[0].mNotYetAvailable);
  EXPECT_TRUE(book[1].mNotYetAvailable);

  SetDishFlags(&book, 5);
  EXPECT_FALSE(book[0].mNewThisLevel);
  // A dish is still not available on the very level that introduces it: 5 counts as not yet
  // reached at level 5. Level 1 is the exception, where the dish of level 1 is available at once.
  EXPECT_TRUE(book[1].mNewThisLevel && book[1].mAnnounceNew && book[1].mNotYetAvailable);
  EXPECT_FALSE(book[2].mNewThisLevel);
  EXPECT_TRUE(book[2].mNotYetAvailable);

  book[0].mValid = book[1].mValid = true;
  book[0].mName = "A";
  book[1].mName = "B";
  book[2].mName = "A";  // not valid: never owned
  // Ownership goes by name and needs a valid entry, so the third entry fails although its name is
  // on the list.
  SetOwnedFlags(&book, {"A"});
  EXPECT_TRUE(book[0].mOwned);
  EXPECT_FALSE(book[1].mOwned);
  EXPECT_FALSE(book[2].mOwned);
}

// The set on offer is the one after the current table level, and it must belong to the same
// restaurant. From level 0 it is set 1 of restaurant 0; from level 1 it is set 2, which belongs to
// restaurant 1, so nothing is offered.
TEST(MapDataTest, TablePreviewOffersTheNextSetOfTheRestaurantAndLeavesTheProfile) {
  std::vector<TableUpgrade> catalogue(4);
  catalogue[0].mRestaurant = catalogue[1].mRestaurant = 0;
  catalogue[2].mRestaurant = catalogue[3].mRestaurant = 1;
  const struct {
    const char* what;
    int restaurant, tableLevel;
    bool preview, applied;
  } cases[] = {
      {"next set is the restaurant's", 0, 0, true, true},
      {"preview off", 0, 0, false, false},
      {"next set belongs to another restaurant", 0, 1, true, false},
      {"second restaurant's own next set", 1, 2, true, true},
      {"last set of the catalogue", 1, 3, true, false},
      {"table level outside the catalogue", 1, 9, true, false},
      {"restaurant outside the five", 7, 0, true, false},
  };
  for (const auto& c : cases) {
    PlayerProfile player;
    player.mRestaurant = c.restaurant;
    // Restaurant 7 has no pair in the profile, so writing one would go past the end of the table.
    if (c.restaurant < Kiln::kNumRestaurants)
      player.mTablePairs[static_cast<size_t>(c.restaurant)].second = c.tableLevel;
    // The call gets a pointer to the profile, so the whole profile is compared with this copy
    // afterwards, also in the cases where the preview applies.
    const PlayerProfile before = player;
    // Starts as the opposite of the expected answer, so a call that never writes the flag fails
    // the test.
    bool applied = !c.applied;
    UpdateTablePreview(&player, catalogue, c.preview, &applied);
    EXPECT_EQ(applied, c.applied) << c.what;
    EXPECT_EQ(player, before) << c.what;
  }
}

// The saved profile is a mix: level, money and dishes come from the real standing, while level
// scores and expert marks come from the replay.
TEST(MapDataTest, SaveDuringReplayKeepsResultsAndRealStanding) {
  PlayerProfile real;
  real.mLevel = 12;
  real.mMoney = 900;
  real.mOwnedDishes = {"A", "B", "C"};
  PlayerProfile replaying = real;
  replaying.mLevel = 3;
  replaying.mMoney = 40;
  replaying.mOwnedDishes = {"A"};
  replaying.mLevels[2].mScore = 77;
  replaying.mExpertLevels[2] = 1;
  const PlayerProfile saved = WithProgressOf(replaying, real);
  EXPECT_EQ(saved.mLevel, 12);
  EXPECT_EQ(saved.mMoney, 900);
  EXPECT_EQ(saved.mOwnedDishes.size(), 3u);
  EXPECT_EQ(saved.mLevels[2].mScore, 77);
  EXPECT_EQ(saved.mExpertLevels[2], 1);
}

}  // namespace
