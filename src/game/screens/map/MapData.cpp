/*
 * Reads the two map catalogues and holds the rules that turn a player's level into what the map
 * shows. Both readers fill a local result from XML elements and hand it to the caller only when
 * the whole file was accepted, so a refused file never leaves half its data behind. The Load
 * functions merely open the file and pass it on. The rules below keep no state of their own: they
 * work on the lists and profiles passed in, and count levels from 1 while the lists count from 0.
 */
#include "game/screens/map/MapData.h"

#include <algorithm>
#include <cmath>

#include "base/ByteSource.h"
#include "files/PakInterface.h"
#include "game/data/DataFile.h"
#include "game/data/DishTypes.h"
#include "game/data/UpgradeCatalogue.h"
#include "graphics/Image.h"

namespace Kiln {

// ---- map.xml ---------------------------------------------------------------------------

CatalogueResult ReadMapFile(const std::string& fileName, std::unique_ptr<ByteSource> source, MapFile* map) {
  CatalogueReader reader(fileName, std::move(source));
  MapFile read;
  int pointsSeen = 0;
  XMLElement element;
  while (reader.Next(&element)) {
    if (element.mType != XMLElement::TYPE_START) continue;
    const std::string& name = element.mValue;
    if (name == "Point") {
      // The level is the position among the Point elements, so the third Point is level 3 and
      // reordering the file renumbers the map. Surplus points are counted but add neither a point
      // nor a help scene.
      const int level = ++pointsSeen;
      if (level > kMapPointCount) continue;
      MapPoint point;
      reader.ReadInt(element, "x", &point.mX);
      reader.ReadInt(element, "y", &point.mY);
      read.mPoints.push_back(point);
      const std::string& help = AttributeText(element, "mShowComicsHelp");
      if (!help.empty()) read.mHelpScenes.push_back({help, level});
    } else if (name == "PizzeriaPicure") {
      MapPicture picture;
      picture.mImageName = AttributeText(element, "Image");
      reader.ReadInt(element, "x", &picture.mX);
      reader.ReadInt(element, "y", &picture.mY);
      reader.ReadInt(element, "Level", &picture.mLevel);
      reader.ReadInt(element, "Pizzeria", &picture.mPizzeria);
      reader.ReadInt(element, "xSin", &picture.mXSin);
      reader.ReadInt(element, "ySin", &picture.mYSin);
      read.mPictures.push_back(std::move(picture));
    }
    // PizzeriaPoint is part of the format but places nothing.
  }
  CatalogueResult result = reader.Result();
  if (result.Loaded()) *map = std::move(read);
  return result;
}

CatalogueResult LoadMapFile(MapFile* map, const std::string& fileName) {
  return ReadMapFile(fileName, OpenFileSource(fileName), map);
}

// ---- MenuBook.xml ----------------------------------------------------------------------

namespace {

// The label's default is stored before the attribute is read, so an element without textX falls
// back to it. The centre has no such default and keeps the coordinates the caller had.
void ReadSign(CatalogueReader& reader, const XMLElement& element, MapPoint* centre, int* textX, int defaultTextX) {
  reader.ReadInt(element, "x", &centre->mX);
  reader.ReadInt(element, "y", &centre->mY);
  *textX = defaultTextX;
  reader.ReadInt(element, "textX", textX);
}

void ReadDish(CatalogueReader& reader, const XMLElement& element, MenuBookEntry* dish) {
  // A number the element leaves out repeats the dish before it.
  dish->mValid = true;
  dish->mName = AttributeText(element, "Name");
  reader.ReadInt(element, "x", &dish->mX);
  reader.ReadInt(element, "y", &dish->mY);
  reader.ReadInt(element, "Price", &dish->mPrice);
  reader.ReadInt(element, "CostBaks", &dish->mCostBaks);
  reader.ReadInt(element, "CookTime", &dish->mCookTime);
  reader.ReadInt(element, "LevelDish", &dish->mLevelDish);
  reader.ReadInt(element, "LevelQuestion", &dish->mLevelQuestion);
  reader.ReadInt(element, "CostDishY", &dish->mPriceRow);
  // The caller reuses one entry for every dish, so the state that belongs to a running map is
  // cleared here and not carried along with the repeated numbers.
  dish->mImage = nullptr;
  dish->mHovered = false;
  dish->mOwned = false;
}

}  // namespace

CatalogueResult ReadMenuBookFile(const std::string& fileName, std::unique_ptr<ByteSource> source, MenuBookFile* book) {
  CatalogueReader reader(fileName, std::move(source));
  // Starting from a copy of the caller's book lets a sign that the file does not mention keep its
  // present place.
  MenuBookFile read = *book;
  // The record is never reset between restaurants: the book collects every dish.
  MenuBookRestaurant record;
  MenuBookEntry dish;
  SignLayout& signs = read.mSigns;
  XMLElement element;
  while (reader.Next(&element)) {
    const std::string& name = element.mValue;
    if (element.mType == XMLElement::TYPE_END) {
      // Copied, not moved: the record goes on collecting dishes for the next restaurant. The
      // stored one therefore has the name and row heights of the last restaurant closed and the
      // dishes of all up to it.
      if (name == "RestoranType") read.mRecord = record;
      continue;
    }
    if (element.mType != XMLElement::TYPE_START) continue;
    if (name == "CM") {
      ReadSign(reader, element, &signs.mCoffee, &signs.mCoffeeTextX, 250);
    } else if (name == "LM") {
      ReadSign(reader, element, &signs.mBattery, &signs.mBatteryTextX, 350);
    } else if (name == "Decor") {
      ReadSign(reader, element, &signs.mDecor, &signs.mDecorTextX, 450);
    } else if (name == "Plate") {
      ReadSign(reader, element, &signs.mPlate, &signs.mPlateTextX, 550);
    } else if (name == "RestoranType") {
      record.mName = AttributeText(element, "Name");
      // The row heights, unlike the dishes, start afresh for each restaurant, so a missing
      // CostDish attribute does not inherit the previous restaurant's height.
      record.mPriceRowY = {150, 300, 150};
      reader.ReadInt(element, "CostDish1", &record.mPriceRowY[0]);
      reader.ReadInt(element, "CostDish2", &record.mPriceRowY[1]);
      reader.ReadInt(element, "CostDish3", &record.mPriceRowY[2]);
    } else if (name == "Dish") {
      ReadDish(reader, element, &dish);
      record.mDishes.push_back(dish);
    }
  }
  CatalogueResult result = reader.Result();
  if (result.Loaded()) *book = std::move(read);
  return result;
}

CatalogueResult LoadMenuBookFile(MenuBookFile* book, const std::string& fileName) {
  return ReadMenuBookFile(fileName, OpenFileSource(fileName), book);
}

// ---- rules -----------------------------------------------------------------------------

void ApplyMenuBookToDishTypes(const std::vector<MenuBookEntry>& book, std::vector<DishType>* types) {
  const size_t count = types->size();
  for (const MenuBookEntry& entry : book) {
    if (!entry.mValid) continue;
    for (size_t i = 0; i < count; ++i) {
      if ((*types)[i].mName != entry.mName) continue;
      (*types)[i].mCookTime = entry.mCookTime;
      (*types)[i].mPrice = entry.mCostBaks;
      // The rotations of a dish follow it; the last one names the main dish as
      // its next. A chain cut off by the end of the list stops there.
      while (i + 1 < count && (*types)[i].mNextRotName != (*types)[i].mMainDishName) {
        // This advances the outer loop's index as well, so the search resumes after the chain.
        // With a dish at 4 and rotations at 5 and 6, where 6 names the main dish as next, entries
        // 4 to 6 are set and the search goes on at 7.
        ++i;
        (*types)[i].mCookTime = entry.mCookTime;
        (*types)[i].mPrice = entry.mCostBaks;
      }
    }
  }
}

MapPoint PointOfLevel(const std::vector<MapPoint>& points, int level) {
  if (level < 1 || level > static_cast<int>(points.size())) return {};
  return points[static_cast<size_t>(level - 1)];
}

CursorGlide GlideForLevel(const std::vector<MapPoint>& points, int level) {
  CursorGlide glide;
  if (level > kNumLevels) {
    // With every level won there is nothing to glide to: the step count stays 0 and both ends are
    // the resting point.
    glide.mStart = glide.mTarget = PointOfLevel(points, kMapRestLevel);
    return glide;
  }
  glide.mSteps = kCursorGlideSteps;
  // There is no point before the first level: its glide starts on its own point.
  glide.mStart = PointOfLevel(points, std::max(level - 1, 1));
  glide.mTarget = PointOfLevel(points, level);
  return glide;
}

// Dividing the remaining way by the remaining steps gives an even speed: from 0 to 100 in 4 steps
// the cursor passes 25, 50 and 75. The last step divides by 1 and so lands on the target.
void StepGlide(float* x, float* y, int* steps, const MapPoint& target) {
  if (*steps <= 0) {
    *x = static_cast<float>(target.mX);
    *y = static_cast<float>(target.mY);
    *steps = 0;
    return;
  }
  // Signed: a target to the left or above is approached, not fled.
  *x += (static_cast<float>(target.mX) - *x) / static_cast<float>(*steps);
  *y += (static_cast<float>(target.mY) - *y) / static_cast<float>(*steps);
  --*steps;
}

// Relies on the pictures being grouped by place in ascending order, and by rising level within a
// place. With pictures of place 1 at levels 1, 5 and 9 and a player at level 6, the third is the
// first one out of reach, so it makes the second visible.
void UpdateShownPictures(std::vector<MapPicture>* pictures, int level) {
  std::vector<MapPicture>& p = *pictures;
  const size_t n = p.size();
  for (MapPicture& picture : p) picture.mShown = false;
  for (size_t j = 0; j < n; ++j) {
    const int k = p[j].mPizzeria;
    if (k < 1 || k > kNumRestaurants) continue;
    if (level >= p[j].mLevel) {
      // A reached picture shows itself only when no later one of its place follows; otherwise its
      // successor decides. The last place has no next place to compare with, so there the end of
      // the list marks it.
      const bool lastOfPlace = k == kNumRestaurants ? j + 1 == n : (j + 1 < n && p[j + 1].mPizzeria == k + 1);
      if (lastOfPlace) p[j].mShown = true;
    } else if (j > 0 && (k == 1 || p[j - 1].mPizzeria == k) && level >= p[j - 1].mLevel) {
      p[j - 1].mShown = true;
      p[j].mShown = false;
    }
  }
}

void SetDishFlags(std::vector<MenuBookEntry>* book, int shownLevel) {
  for (MenuBookEntry& entry : *book) {
    const bool fresh = shownLevel > 1 && entry.mLevelDish == shownLevel;
    entry.mNewThisLevel = entry.mAnnounceNew = fresh;
    // At shown level 5 a dish of level 5 is both new and not yet available, while one of level 4
    // is neither. At level 1 only dishes above level 1 are held back.
    entry.mNotYetAvailable = shownLevel > 1 ? entry.mLevelDish >= shownLevel : entry.mLevelDish > 1;
  }
}

void SetOwnedFlags(std::vector<MenuBookEntry>* book, const std::vector<std::string>& ownedDishes) {
  for (MenuBookEntry& entry : *book) {
    entry.mOwned = entry.mValid && std::find(ownedDishes.begin(), ownedDishes.end(), entry.mName) != ownedDishes.end();
  }
}

void UpdateTablePreview(const PlayerProfile* player, const std::vector<TableUpgrade>& catalogue, bool preview,
                        bool* applied) {
  *applied = false;
  if (!preview || player == nullptr) return;
  const int restaurant = player->mRestaurant;
  // The restaurant number indexes the table pairs below, so a profile outside the range gets no
  // offer.
  if (restaurant < 0 || restaurant >= kNumRestaurants) return;
  const TablePair& pair = player->mTablePairs[static_cast<size_t>(restaurant)];
  *applied = TableOffer(catalogue, pair.first, pair.second) != nullptr;
}

PlayerProfile WithProgressOf(const PlayerProfile& results, const PlayerProfile& progress) {
  // Everything not overwritten below comes from the results. A new profile field that belongs to
  // the player's standing has to be added to this list, or a save during a replay would take it
  // from the wrong side.
  PlayerProfile merged = results;
  merged.mLevel = progress.mLevel;
  merged.mRestaurant = progress.mRestaurant;
  merged.mMoney = progress.mMoney;
  merged.mOwnedDishCount = progress.mOwnedDishCount;
  merged.mOwnedDishes = progress.mOwnedDishes;
  merged.mUpgradeLevels = progress.mUpgradeLevels;
  merged.mDecor1 = progress.mDecor1;
  merged.mDecor2 = progress.mDecor2;
  merged.mTablePairs = progress.mTablePairs;
  merged.mCarriedCharge = progress.mCarriedCharge;
  return merged;
}

}  // namespace Kiln
