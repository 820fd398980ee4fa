// The seventy levels: "levels\levels.xml".
//
// Five restaurants of fourteen levels each. In every restaurant the fifth level
// is a dish-fitting level ("Inlay") and one level is a hidden-object room
// ("PixelHunt"); the rest are normal service levels.
//
// Difficulty: n = level 1..70, r = restaurant 0..4, i = level within it 0..13.
//   Time            = 140 + 15 r + 2 i seconds
//   tables          = 2 (levels 1-6), 3 after
//   timePersonBorn  = 700 - 60 r - 5 i ticks between arrivals
//   timeHeart       = 600, 750, 1050, 1200, 1400 ticks per half heart of patience
//   TipsCount       = 5, 5, 6, 6, 7 product kinds by restaurant
//   two-dish orders = weight 1 against 4 for one dish (none on 1-2)
//   dishes ordered  = the pizza plus the four newest recipes offered before n
// Patience grows with the restaurant, and long: a slow hand (an act every 3.3
// seconds) then serves every table of the busier rooms, while a player who
// serves one group in three finds the others sitting at the tables all the
// longer, so serving is what pays. Guests seated while the clock runs are
// served after it stops, and a busy room is full then: three tables at most
// and few two-dish orders leave few dishes to cook at closing time: a steady
// hand's day closes within a minute of the clock, most days within thirty
// seconds.
// Goals follow the days persons play. Every normal level was played on five
// days (random streams of their own) by three hands, slow, steady (an act
// every two seconds) and brisk (every second), the pointer travelling to each
// click, serving every table, and by a brisk and a steady hand serving one
// group in three; each with the two kits a player may hold there, the saver's
// (kitchen, decor, stove) and the collector's (every recipe first), bought with
// the coins of every earlier goal. kPersonsDays keeps, per level, over both
// kits: the slow hand's worst day, the steady hand's lowest and highest median
// day, the brisk hand's lowest median day, and the best day of a third; a
// median here counts the first day too, which is the one the goals check in
// CI plays. From those:
//   Goal       = between what a third's best day must stay 10 % under and
//                what the slow hand's worst day and the steady hand's median
//                (over 1.15) still reach, rounded down to 5: half way up in
//                the first restaurant and higher in each one after, so the
//                pass mark rises with the restaurants;
//   ExpertGoal = halfway between the steady and the brisk hand's medians,
//                and 1.15 Goal at least.
// The days are measured again (scripts/goals-sweep) whenever the levels'
// numbers, the kits or the game's service change.
// Level 1 is the tutorial: it ends only at its expert goal, and both goals are
// counted in pizzas.
#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "Design.h"
#include "Xml.h"

namespace datagen::game {

namespace {

const std::vector<Restaurant> kRestaurantTable = {
    {"Rosie's Roadside Diner", 1, "Level_1"}, {"The Seaside Grill", 15, "Level_2"},
    {"The Garden Bistro", 29, "Level_3"},     {"The Lantern House", 43, "Level_4"},
    {"The Grand Palace", 57, "Level_5"},
};

const std::vector<int> kInlayLevels = {5, 19, 33, 47, 61};
const int kInlaySeconds = 390;
const std::vector<int> kPixelHuntLevels = {12, 26, 40, 54, 63};

// Field placement: the stove sits right of the dining room, its bottom clear of
// the coffee machine and battery.
const int kBoardX8 = BoardLeft(8), kBoardX9 = BoardLeft(9), kBoardX10 = BoardLeft(10), kBoardY = kBoardTop;

bool Contains(const std::vector<int>& list, int n) { return std::find(list.begin(), list.end(), n) != list.end(); }

// ---- The normal levels' numbers ---------------------------------------------
struct Plan {
  int n, r, i;
  int time, tables, personBorn, heart, tips, lightWeight, breakPlate, wait;
  int weight1, weight2;
  bool switchPlate;                                 // a stove with many lit burners asks for two dishes
  std::vector<std::pair<std::string, int>> dishes;  // name, weight
  int goal, expert;
};

// The dishes on the order list: the pizza always (a player always owns it),
// then the newest recipes offered before this level.
std::vector<std::pair<std::string, int>> OrderList(int n) {
  std::vector<std::pair<std::string, int>> list{{"TobrelMain", 4}};
  std::vector<const Dish*> offered;
  for (const Dish& d : Dishes())
    if (d.name != "TobrelMain" && d.levelDish < n) offered.push_back(&d);
  const size_t from = offered.size() > 4 ? offered.size() - 4 : 0;
  for (size_t k = from; k < offered.size(); ++k) list.push_back({offered[k]->name, k + 1 == offered.size() ? 4 : 3});
  return list;
}

// What persons' days paid on each normal level (see above).
struct PersonsDays {
  int slowWorst, steadyLow, steadyHigh, briskLow, thirdBest;
};
const std::map<int, PersonsDays> kPersonsDays = {
    {2, {958, 1443, 1443, 1507, 440}},   {3, {1170, 1452, 1499, 1565, 538}},  {4, {1046, 1420, 1572, 1744, 564}},
    {6, {1112, 1531, 1662, 1652, 540}},  {7, {1122, 1720, 1776, 1924, 713}},  {8, {1198, 1602, 1871, 1713, 765}},
    {9, {1094, 1578, 1899, 1963, 740}},  {10, {1494, 1890, 1947, 1952, 754}}, {11, {1165, 1595, 1854, 1990, 764}},
    {13, {1189, 1504, 1804, 1899, 829}}, {14, {1058, 1749, 1874, 1996, 850}}, {15, {1077, 1502, 1668, 1822, 673}},
    {16, {1075, 1583, 1869, 1993, 640}}, {17, {939, 1403, 1864, 2045, 695}},  {18, {1137, 1257, 1884, 2076, 691}},
    {20, {1292, 1962, 2041, 2194, 887}}, {21, {1208, 1973, 2005, 2177, 739}}, {22, {1148, 1648, 2071, 2275, 698}},
    {23, {1292, 1844, 2123, 2353, 800}}, {24, {1303, 1905, 2018, 2248, 805}}, {25, {1358, 1815, 2065, 2342, 831}},
    {27, {1511, 2097, 2356, 2563, 844}}, {28, {1357, 2106, 2335, 2622, 911}}, {29, {1324, 1510, 2063, 2150, 714}},
    {30, {1154, 1901, 2184, 2369, 707}}, {31, {1165, 1778, 2289, 2395, 657}}, {32, {1236, 1822, 2157, 2367, 734}},
    {34, {1159, 1911, 2249, 2619, 724}}, {35, {1332, 2159, 2251, 2335, 715}}, {36, {1430, 2021, 2438, 2528, 767}},
    {37, {1067, 2038, 2309, 2402, 800}}, {38, {1405, 1913, 2314, 2587, 759}}, {39, {1415, 1729, 2242, 2598, 869}},
    {41, {1291, 1996, 2606, 2617, 790}}, {42, {1327, 1914, 2539, 2732, 901}}, {43, {1514, 2016, 2611, 2703, 671}},
    {44, {1278, 2382, 2496, 2416, 707}}, {45, {1276, 2203, 2631, 2865, 753}}, {46, {1483, 2079, 2780, 2657, 653}},
    {48, {1291, 2071, 2692, 2773, 710}}, {49, {1448, 2218, 2497, 2692, 647}}, {50, {1318, 1948, 2747, 2625, 736}},
    {51, {1625, 2063, 2649, 2907, 674}}, {52, {1262, 2177, 2727, 3017, 741}}, {53, {1610, 2260, 2589, 3079, 717}},
    {55, {1664, 2439, 2515, 3095, 836}}, {56, {1680, 2560, 2592, 2968, 859}}, {57, {1240, 1999, 2252, 2725, 649}},
    {58, {1604, 1591, 2363, 2334, 715}}, {59, {1219, 1902, 2304, 2664, 720}}, {60, {1363, 1835, 2347, 2692, 735}},
    {62, {1367, 2186, 2744, 2824, 756}}, {64, {1458, 2321, 2558, 3096, 697}}, {65, {1401, 2088, 2270, 2903, 737}},
    {66, {1484, 2490, 2846, 2858, 706}}, {67, {1355, 2503, 2629, 2650, 689}}, {68, {1561, 2428, 2594, 2747, 764}},
    {69, {1220, 2454, 2461, 3147, 673}}, {70, {1528, 2196, 2704, 3253, 769}},
};
// A third's best day under the goal, the steady hand's median over it, and
// the expert goal over the goal, at least.
constexpr double kThirdUnder = 0.9, kSteadyOver = 1.15, kExpertOverGoal = 1.15;
// Where the goal stands between those bounds, by restaurant.
constexpr double kGoalPlace[] = {0.5, 0.55, 0.6, 0.65, 0.75};
// The tutorial's goals in pizzas: its clock waits at its last second until the
// expert goal, so a slow first day goes on until most of its guests are served.
constexpr int kTutorialGoalPizzas = 8, kTutorialExpertPizzas = 11;

int RoundTo5(double x) { return std::max(5, int(std::lround(x / 5.0)) * 5); }
int FloorTo5(double x) { return 5 * int(std::floor(x / 5)); }
int CeilTo5(double x) { return 5 * int(std::ceil(x / 5)); }

Plan NormalPlan(int n) {
  Plan p{};
  p.n = n;
  p.r = RestaurantOfLevel(n);
  p.i = n - kRestaurantTable[size_t(p.r)].firstLevel;
  p.time = 140 + 15 * p.r + 2 * p.i;
  p.tables = n <= 6 ? 2 : 3;
  p.personBorn = 700 - 60 * p.r - 5 * p.i;
  p.heart = std::vector<int>{600, 750, 1050, 1200, 1400}[size_t(p.r)];
  p.tips = std::vector<int>{5, 5, 6, 6, 7}[size_t(p.r)];
  p.lightWeight = 10 + 5 * p.r;
  p.breakPlate = p.r == 0 ? 0 : 5 + 4 * p.r;
  p.wait = n == 1 ? 0 : 100;
  p.weight1 = 4;
  p.weight2 = n <= 2 ? 0 : 1;
  p.switchPlate = p.r >= 2;
  p.dishes = OrderList(n);
  if (const auto days = kPersonsDays.find(n); days != kPersonsDays.end()) {
    const PersonsDays& d = days->second;
    const double highest = std::min(d.slowWorst - 5.0, d.steadyLow / kSteadyOver), lowest = d.thirdBest / kThirdUnder;
    const double upTheWay = kGoalPlace[size_t(p.r)];
    p.goal = std::max(FloorTo5(lowest + upTheWay * (highest - lowest)), CeilTo5(lowest));
    if (p.goal > highest) throw std::runtime_error("level " + std::to_string(n) + ": no goal fits the days played");
    const int between = d.steadyHigh < d.briskLow ? (d.steadyHigh + d.briskLow) / 2 : d.briskLow - 5;
    p.expert = std::max(CeilTo5(kExpertOverGoal * p.goal), FloorTo5(between));
    if (p.expert >= d.briskLow)
      throw std::runtime_error("level " + std::to_string(n) + ": no expert goal fits the days played");
  }
  if (n == 1) {  // the tutorial's clock waits for its expert goal
    const int pizza = FindDish("TobrelMain").value;
    p.goal = kTutorialGoalPizzas * pizza;
    p.expert = kTutorialExpertPizzas * pizza;
  }
  return p;
}

// Customer groups by restaurant: singles early, couples and families later.
struct GroupPlan {
  const char* person1;
  const char* person2;  // "" = alone
  int weight;
};
const std::vector<std::vector<GroupPlan>> kGroups = {
    {{"Trucker", "", 4}, {"Lady", "", 3}, {"Kid", "", 2}, {"Granny", "", 2}, {"Trucker", "Lady", 1}},
    {{"Tourist", "", 3}, {"Lady", "", 2}, {"Student", "", 2}, {"Tourist", "Lady", 2}, {"Kid", "Granny", 1}},
    {{"Granny", "", 3}, {"Student", "", 2}, {"Lady", "Kid", 2}, {"Trucker", "", 2}, {"Tourist", "Tourist", 1}},
    {{"Student", "", 2}, {"Tourist", "", 2}, {"Lady", "Trucker", 2}, {"Granny", "Kid", 2}, {"Student", "Student", 2}},
    {{"Lady", "Trucker", 3}, {"Granny", "", 2}, {"Tourist", "Lady", 2}, {"Kid", "Student", 2}, {"Trucker", "", 1}},
};

void WriteCommonAttributes(Attributes& a, int n, int r, const char* type) {
  a.push_back({"Num", Num(n)});
  a.push_back({"Restoran", Num(r)});
  if (type) a.push_back({"Type", type});
  const std::string comics = LevelCutScene(n);
  if (!comics.empty()) a.push_back({"Comics", comics});
  a.push_back({"Composition", kRestaurantTable[size_t(r)].composition});
}

void WriteFieldPictures(Attributes& a, int r) {
  a.push_back({"GameField", FieldPicture(r, 8)});
  a.push_back({"GameField_1", FieldPicture(r, 9)});
  a.push_back({"GameField_2", FieldPicture(r, 10)});
}

void WriteDishList(Xml& x, const std::vector<std::pair<std::string, int>>& dishes) {
  x.Leaf("DishWeights");
  for (const auto& [name, weight] : dishes) x.Leaf("Dish", {{"Name", name}, {"Weight", Num(weight)}});
}

void WriteProducts(Xml& x) {
  x.Leaf("Coin", {{"X", Num(kCoinX)}, {"Y", Num(kCoinY)}});
  x.Leaf(
      "Products",
      {{"BoardX", Num(kBoardX8)}, {"BoardX9", Num(kBoardX9)}, {"BoardX10", Num(kBoardX10)}, {"BoardY", Num(kBoardY)}});
  for (const std::string& prod : ProductPictures()) x.Leaf("Prod", {{"Name", prod}});
}

void WriteTablePictures(Xml& x, int r) {
  for (bool up : {false, true}) {
    x.Leaf("TImage", {{"Name", TableSetName(r, up)}, {"FileName", TablePicture(r, up)}});
    x.Leaf("TImage", {{"Name", ChairSetName(r, up)}, {"FileName", ChairPicture(r, up)}});
  }
}

// A scripted arrival: one group at a table, ordering the given dishes.
void WriteScriptedGroup(Xml& x, int time, int timeOrder, int table, const std::vector<std::string>& persons,
                        const std::vector<std::string>& dishes, bool firstPerson = false) {
  Attributes a{{"Time", Num(time)}, {"TimeOrder", Num(timeOrder)}, {"Table", Num(table)}};
  if (firstPerson) a.push_back({"FirstPerson", "1"});
  x.Open("Person1", a);
  for (size_t k = 0; k < persons.size(); ++k)
    x.Leaf("PersonType",
           k == 1 ? Attributes{{"Type", persons[k]}, {"Chair", "flip"}} : Attributes{{"Type", persons[k]}});
  for (const std::string& d : dishes) x.Leaf("DishType", {{"Dish", d}});
  x.Close();
}

// The plans of all normal levels, by number.
const std::map<int, Plan>& NormalPlans() {
  static const std::map<int, Plan> plans = [] {
    std::map<int, Plan> m;
    for (int n = 1; n <= kLevels; ++n) {
      if (Contains(kInlayLevels, n) || Contains(kPixelHuntLevels, n)) continue;
      m[n] = NormalPlan(n);
    }
    return m;
  }();
  return plans;
}

void WriteNormalLevel(Xml& x, int n) {
  const Plan& p = NormalPlans().at(n);
  Attributes a;
  WriteCommonAttributes(a, n, p.r, nullptr);
  a.insert(a.end(), {{"Time", Num(p.time)},
                     {"Goal", Num(p.goal)},
                     {"ExpertGoal", Num(p.expert)},
                     {"TipsCount", Num(p.tips)},
                     {"LightWeight", Num(p.lightWeight)},
                     {"BreakPlate", Num(p.breakPlate)},
                     {"WaitFirstPerson", Num(p.wait)},
                     {"ComboCountBomb", "4"},
                     {"BackgroundComics", RestaurantRoomScene(p.r + 1)}});
  WriteFieldPictures(a, p.r);
  x.Open("Level", a);
  WriteDishList(x, p.dishes);
  WriteProducts(x);
  x.Open("GroupPersons", {{"SwitchPlateProcent", p.switchPlate ? "60" : "-1"}});
  for (const GroupPlan& g : kGroups[size_t(p.r)]) {
    Attributes ga{{"Person1", g.person1}};
    if (*g.person2) ga.push_back({"Person2", g.person2});
    ga.insert(ga.end(), {{"Weight", Num(g.weight)}, {"WeightDish1", Num(p.weight1)}, {"WeightDish2", Num(p.weight2)}});
    x.Leaf("Group", ga);
  }
  x.Close();
  WriteTablePictures(x, p.r);
  x.Leaf("Tables", {{"timeHeart", Num(p.heart)},
                    {"timeEat", "100"},
                    {"timePersonBorn", Num(p.personBorn)},
                    {"tables", TableLayoutFile(p.r, false, p.tables)},
                    {"tablesupgrade", TableLayoutFile(p.r, true, p.tables)}});
  if (n == 1) {  // the tutorial's first guest orders the pizza the hints walk through
    x.Open("Persons");
    WriteScriptedGroup(x, 0, 150, 0, {"Trucker"}, {"TobrelMain"}, true);
    x.Close();
  }
  x.Close();
}

// ---- Inlay levels ---------------------------------------------------------------
// Each stage lights exactly the burners its dishes fill when fitted together, so
// the player's task is to find the fit (turning dishes where needed).
struct Placement {
  std::string type;  // dish type (a rotation)
  int column, row;   // top-left cell, rows counted from the top
};
struct Stage {
  std::vector<std::string> persons;
  std::vector<Placement> dishes;
};

std::vector<std::vector<Stage>> InlayStages() {
  return {
      {{{"Trucker"}, {{"TobrelMain", 3, 2}}},
       {{"Lady", "Kid"}, {{"TobrelMain", 2, 2}, {"HotDog_r1", 4, 2}}},
       {{"Granny", "Trucker"}, {{"HotDog", 2, 3}, {"TobrelMain", 4, 3}}}},
      {{{"Tourist"}, {{"Meatballs", 3, 2}, {"FriedEgg", 4, 2}}},
       {{"Lady", "Student"}, {{"GrilledFish", 2, 4}, {"Meatballs_r2", 4, 2}}},
       {{"Kid", "Granny"}, {{"TobrelMain", 2, 3}, {"GrilledFish_r1", 4, 2}}}},
      {{{"Granny"}, {{"Sushi", 2, 3}, {"Burger", 4, 4}}},
       {{"Lady", "Kid"}, {{"Meatballs_r1", 3, 2}, {"Meatballs_r3", 4, 3}}},
       {{"Trucker", "Tourist"}, {{"Sushi", 2, 2}, {"Sushi_r2", 3, 3}}}},
      {{{"Student"}, {{"Dumplings", 2, 3}, {"Dumplings", 4, 3}}},
       {{"Granny", "Kid"}, {{"Sushi_r1", 3, 2}, {"Dumplings_r1", 5, 2}}},
       {{"Lady", "Trucker"}, {{"Cake", 2, 3}, {"GrilledFish_r1", 4, 2}}}},
      {{{"Lady"}, {{"Roast", 2, 3}, {"Burger", 5, 4}}},
       {{"Tourist", "Student"}, {{"Roast_r1", 2, 2}, {"Cake", 4, 3}}},
       {{"Granny", "Kid"}, {{"Dumplings_r1", 2, 2}, {"Sushi_r3", 4, 2}}}},
  };
}

DishRotation FindRotation(const std::string& type, std::string* mainName) {
  for (const Dish& d : Dishes())
    for (const DishRotation& rot : Rotations(d))
      if (rot.typeName == type) {
        *mainName = d.name;
        return rot;
      }
  throw std::runtime_error("Inlay stage names no dish type " + type);
}

// The 8 x 8 burner picture of a stage, rows from the top ("r1" first).
std::vector<std::string> StageBurners(const Stage& stage, int level) {
  std::vector<std::string> rows(8, std::string(8, '0'));
  for (const Placement& pl : stage.dishes) {
    std::string main;
    const DishRotation rot = FindRotation(pl.type, &main);
    for (size_t r = 0; r < rot.shape.size(); ++r)
      for (size_t c = 0; c < rot.shape[0].size(); ++c) {
        if (rot.shape[r][c] != '1') continue;
        const size_t row = size_t(pl.row) + r, col = size_t(pl.column) + c;
        if (row >= 8 || col >= 8 || rows[row][col] != '0')
          throw std::runtime_error("Inlay level " + std::to_string(level) + ": " + pl.type + " does not fit");
        rows[row][col] = '1';
      }
  }
  return rows;
}

void WriteInlayLevel(Xml& x, int n, int which) {
  const int r = RestaurantOfLevel(n);
  const auto stages = InlayStages()[size_t(which)];
  int total = 0;
  std::vector<std::pair<std::string, int>> dishes;
  for (const Stage& s : stages)
    for (const Placement& pl : s.dishes) {
      std::string main;
      FindRotation(pl.type, &main);
      total += FindDish(main).value;
      if (std::none_of(dishes.begin(), dishes.end(), [&](const auto& d) { return d.first == main; }))
        dishes.push_back({main, 1});
    }
  Attributes a;
  WriteCommonAttributes(a, n, r, "Inlay");
  // The clock pays a coin for every ten seconds left once the last stage is
  // served: a quick fitter finishes with more than five minutes to spare, which
  // is worth the thirty extra coins of the "Big tipper" trophy.
  a.insert(a.end(), {{"Time", Num(kInlaySeconds)},
                     {"Goal", Num(RoundTo5(total * 0.5))},
                     {"ExpertGoal", Num(RoundTo5(total))},
                     {"TimeButton", "600"},
                     {"ButtonX", "650"},
                     {"ButtonY", "550"},
                     {"BackgroundComics", RestaurantRoomScene(r + 1)},
                     {"GameField", FieldPicture(r, 8)}});
  x.Open("Level", a);
  WriteDishList(x, dishes);
  x.Leaf("Products", {{"BoardX", Num(kBoardX8)}, {"BoardY", Num(kBoardY)}});
  x.Leaf("Coin", {{"X", Num(kCoinX)}, {"Y", Num(kCoinY)}});
  for (const Stage& s : stages) {
    Attributes board{{"SX", "8"}};
    const auto rows = StageBurners(s, n);
    for (size_t k = 0; k < rows.size(); ++k) board.push_back({"r" + std::to_string(k + 1), rows[k]});
    x.Leaf("Board", board);
  }
  x.Leaf("TImage", {{"Name", "_table_long"}, {"FileName", kLongTablePicture}});
  x.Leaf("TImage", {{"Name", ChairSetName(r, false)}, {"FileName", ChairPicture(r, false)}});
  x.Leaf("TImage", {{"Name", ChairSetName(r, true)}, {"FileName", ChairPicture(r, true)}});
  x.Open("Table", {{"GlobalX", "135"}, {"GlobalY", "400"}, {"GlobalX1", "-135"}, {"GlobalY1", "400"}});
  x.Leaf("Chair", {{"dx", "-95"}, {"dy", "-6"}, {"flip", "true"}});
  x.Leaf("Chair", {{"dx", "95"}, {"dy", "-6"}});
  x.Leaf("CloudletNormal", {{"dx", "35"}, {"dy", "115"}});
  x.Leaf("CloudletBig", {{"dx", "62"}, {"dy", "115"}});
  x.Close();
  for (int h = 0; h < 5; ++h) x.Leaf("HeartPart", {{"dx", Num(-36 + 18 * h)}, {"dy", "44"}});
  x.Open("Persons");
  for (const Stage& s : stages) {
    std::vector<std::string> mains;
    for (const Placement& pl : s.dishes) {
      std::string main;
      FindRotation(pl.type, &main);
      mains.push_back(main);
    }
    WriteScriptedGroup(x, 0, 1, 0, s.persons, mains);
  }
  x.Close();
  x.Close();
}

// ---- Pixel-hunt levels ----------------------------------------------------------
void WritePixelHuntLevel(Xml& x, int n, const PixelHuntRoom& room) {
  const int r = RestaurantOfLevel(n);
  Attributes a;
  WriteCommonAttributes(a, n, r, "PixelHunt");
  a.insert(a.end(), {{"Time", "180"}, {"Goal", "60"}, {"ExpertGoal", "120"}, {"BackgroundComics", room.scene}});
  x.Open("Level", a);
  x.Leaf("PixelHuntFile", {{"Name", room.groupFile}, {"NamePersonFile", room.personFile}});
  x.Close();
}

}  // namespace

const std::vector<Restaurant>& Restaurants() { return kRestaurantTable; }

int RestaurantOfLevel(int level) {
  if (level < 1 || level > kLevels) throw std::out_of_range("no level " + std::to_string(level));
  return (level - 1) / 14;
}

void WriteLevels(Output& out) {
  const auto rooms = PixelHuntRooms();
  Xml x;
  x.Open("Levels");
  for (int n = 1; n <= kLevels; ++n) {
    if (Contains(kInlayLevels, n)) {
      WriteInlayLevel(x, n, int(std::find(kInlayLevels.begin(), kInlayLevels.end(), n) - kInlayLevels.begin()));
    } else if (Contains(kPixelHuntLevels, n)) {
      auto room = std::find_if(rooms.begin(), rooms.end(), [n](const PixelHuntRoom& r) { return r.level == n; });
      if (room == rooms.end()) throw std::runtime_error("no pixel-hunt room for level " + std::to_string(n));
      WritePixelHuntLevel(x, n, *room);
    } else {
      WriteNormalLevel(x, n);
    }
  }
  x.Close();
  out.Text("levels/levels.xml", x.Text());
}

}  // namespace datagen::game
