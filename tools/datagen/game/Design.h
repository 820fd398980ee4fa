// The game's content as design tables: restaurants, dishes, customers, levels.
// Each table lives in the file that writes its data and draws its pictures; this
// header lets the others (levels, texts, checks) read them.
#pragma once

#include <string>
#include <vector>

#include "../Datagen.h"
#include "../art/Canvas.h"

namespace datagen::game {

constexpr int kLevels = 70;
constexpr int kRestaurants = 5;
constexpr int kCell = 49;  // a field cell in pixels

// ---- Restaurants ---------------------------------------------------------------
struct Restaurant {
  std::string name;         // shown in texts
  int firstLevel;           // 1-based
  std::string composition;  // level music
};
const std::vector<Restaurant>& Restaurants();
int RestaurantOfLevel(int level);  // 0..4

// ---- Dishes --------------------------------------------------------------------
using DishDraw = void (*)(const Canvas& canvas, double w, double h);
struct Dish {
  std::string name;                // dish type name of the main rotation
  std::string title;               // menu-book name
  std::string description;         // menu-book description
  std::vector<std::string> shape;  // rows, top first; '1' = a cell of the dish
  int price;                       // recipe price in the dish shop (0: owned from the start)
  int value;                       // money a served dish pays (CostBaks)
  int cookTime;                    // ticks at cook speed 0
  int levelDish;                   // first level the recipe is offered
  DishDraw draw;                   // the food in its main orientation on a w x h box
  bool perCell;                    // food drawn once per cell (portions) rather than across the shape
};
const std::vector<Dish>& Dishes();
const Dish& FindDish(const std::string& name);

// One type of Dishes.xml: a dish in one of its distinct orientations.
struct DishRotation {
  std::string typeName;  // main name, or main + "_r" + k
  std::vector<std::string> shape;
  int quarterTurns;
};
std::vector<DishRotation> Rotations(const Dish& dish);
std::string DishImage(const std::string& typeName);  // "images/dishes/<type>"

// ---- Customers -------------------------------------------------------------
struct Customer {
  std::string name;  // customer type name
  std::string file;  // "levels/persons/<name>.xml"
};
const std::vector<Customer>& Customers();
int SeatDy();  // how far a seated figure is raised above its anchor
// A customer's idle figure scaled to the canvas height (hidden-object guests).
void DrawCustomerPortrait(const Canvas& canvas, int customer);

// ---- Tables ------------------------------------------------------------------
std::string TableSetName(int restaurant, bool upgraded);  // TImage name of the table picture
std::string ChairSetName(int restaurant, bool upgraded);
std::string TablePicture(int restaurant, bool upgraded);
std::string ChairPicture(int restaurant, bool upgraded);
inline const char* kLongTablePicture = "images/tables/long_table";
inline const char* kPlatePicture = "images/tables/plate";
std::string TableLayoutFile(int restaurant, bool upgraded, int tables);
// Where the dining room puts things (table centres, chairs relative to them).
struct DiningGeometry {
  int tableX, chairDx, chairDy;
  int bubbleDx, bubbleDy, bigBubbleDx, heartDy;
  std::vector<int> SlotYs(int tables) const;  // front of the queue last
};
const DiningGeometry& Dining();

// ---- Decor ---------------------------------------------------------------------
// What a decor entry does for the room; entry 0 is the room before anything is
// bought, entry r + 1 restaurant r's own.
struct DecorEffect {
  int tip;       // % of every bill
  double heart;  // hearts a customer arrives with
};
DecorEffect DecorOf(int entry);

// ---- Level art ---------------------------------------------------------------
std::string FieldPicture(int restaurant, int columns);  // name under images/gameplay/
int BoardLeft(int columns);
constexpr int kBoardTop = 25;
constexpr int kCoinX = 172, kCoinY = 16;     // centre of the level's coin counter
std::vector<std::string> ProductPictures();  // in kind order

// ---- Pixel hunts -------------------------------------------------------------
struct PixelHuntRoom {
  int level;
  std::string scene, personFile, groupFile;
};
std::vector<PixelHuntRoom> PixelHuntRooms();
// The hunt's right panel (drawn at x 672) holds a card per guest; the guest
// stands on y 116, 276 or 437 and what the guest wants is shown below. The
// card leaves that part open, a window that the room's scene fills with a
// plaque: the card's own cream where the wanted thing shows as a silhouette,
// a slate plaque where its name is written in white.
constexpr int kHuntPanelX = 672;
constexpr int kHuntGuestFeet[] = {116, 276, 437};
constexpr int kHuntWindowX = kHuntPanelX + 12, kHuntWindowBelowFeet = 6;
constexpr int kHuntWindowW = 104, kHuntWindowH = 62;
// The plaque overlaps the window by this much all round, under the card: the
// scene draws its pictures at float places, which may leave an edge pixel out.
constexpr int kHuntPlaqueBleed = 1;
std::string HuntPlaquePicture(bool written);

// ---- Writers -----------------------------------------------------------------
void WriteDishes(Output& out);
void WriteMenuBook(Output& out);
void WriteCustomers(Output& out);
void WriteUpgradesAndTables(Output& out);
void WriteLevels(Output& out);
void WritePixelHunts(Output& out);
void WriteParticles(Output& out);
void WriteFonts(Output& out);
void WriteLevelArt(Output& out);

std::vector<ManifestEntry> LevelArtManifest();
std::string ManifestPath(const std::string& id);  // a level-art id's picture
std::vector<ManifestEntry> FontManifest();
// After every picture is drawn: mock-ups of a level per restaurant for the
// contact sheets (not game data).
void WriteLevelPreviews(Output& out, const std::string& folder);

std::vector<LanguageText> DishTexts();
std::vector<LanguageText> PixelHuntTexts();
std::vector<LanguageText> InterfaceTexts();

}  // namespace datagen::game
