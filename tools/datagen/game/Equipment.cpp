// The kitchen's equipment and the dining room's furniture: "levels\Upgrades.xml"
// (device levels with prices, table sets, decor, placement thresholds), the
// table layout files and the table, chair and plate pictures.
//
// Prices are paid from the purse, which a player fills by 10 to 30 coins a level,
// so a careful player can own most of the kitchen by the last restaurant.
#include <cmath>

#include "../art/Palette.h"
#include "../art/Pictures.h"
#include "Design.h"
#include "Xml.h"

namespace datagen::game {

namespace {

// ---- Device tables ------------------------------------------------------------
struct Level {
  const char* name;
  int price;
  double value;
};
struct Device {
  int enableLevel;  // 0: the placeholder device
  std::vector<Level> first, second;
};

const std::vector<Device> kDevices = {
    // Burner plates: field width, then cooking speed (+10 % a level).
    {3,
     {{"8 burners", 0, 8}, {"9 burners", 60, 9}, {"10 burners", 140, 10}},
     {{"Normal heat", 0, 0},
      {"Hotter", 20, 1},
      {"Hot", 40, 2},
      {"Very hot", 65, 3},
      {"Blazing", 90, 4},
      {"Inferno", 120, 5}}},
    // Coffee machine: runs needed to fill it, then how much a cup cheers a table.
    {7,
     {{"Slow", 0, 60},
      {"", 15, 55},
      {"", 25, 50},
      {"", 35, 45},
      {"", 45, 40},
      {"", 55, 35},
      {"", 70, 30},
      {"", 85, 25},
      {"Fastest", 100, 20}},
     {{"Weak", 0, 1},
      {"", 15, 1.5},
      {"", 30, 2},
      {"", 45, 2.5},
      {"", 60, 3},
      {"", 75, 3.5},
      {"", 95, 4},
      {"Strongest", 115, 4.5}}},
    // Battery: charge missing at the start, then how long a full charge burns.
    {10,
     {{"Empty", 0, 10}, {"", 20, 8}, {"", 40, 6}, {"", 60, 4}, {"", 85, 2}, {"Full", 110, 0}},
     {{"Short", 0, 5}, {"", 20, 6}, {"", 40, 7}, {"", 60, 8}, {"", 85, 9}, {"Long", 110, 10}}},
    {0, {}, {}},
    {15, {}, {}},  // the decor shop
};

// ---- Table sets and decor -------------------------------------------------------
int TableSetPrice(int restaurant, bool upgraded) { return upgraded ? 40 + 20 * restaurant : 0; }

struct Decor {
  int tip;       // % of every bill
  double heart;  // hearts a customer arrives with
  int price1, price2;
};
// Entry 0 is the room before anything is bought.
const std::vector<Decor> kDecor = {
    {0, 4.0, 0, 0}, {5, 4.5, 30, 40}, {7, 4.5, 45, 55}, {9, 5.0, 60, 70}, {12, 5.0, 75, 85}, {15, 5.0, 90, 100},
};
const int kComboThresholds[] = {3, 5, 7};

// ---- Dining-room geometry -----------------------------------------------------
// Tables queue down the left of the screen, left of the stove. The guests sit
// wide of their table: the big order bubble (124 px) hangs between their heads
// (44 px each), so it never hides a face, whatever the rows' spacing.
constexpr int kTableX = 130, kChairDx = 84, kChairDy = -6;
// Each table's column, from the top down: the order bubble (64 px, between the
// guests' heads), the number plate (24 px, from 40 to 16 above the table's
// middle) and the mood hearts in a row on the table top, just under the plate
// (18 px, centred 2 above the middle). In the four-table rooms the rows are
// 111 px apart: the bubble hangs 100 px above its table, so that its body ends
// 7 px above the plate and its top stays 4 px under the hearts of the table
// behind.
constexpr int kBubbleDx = 35, kBubbleDy = 100, kBigBubbleDx = 62, kHeartDy = -2, kNumberDy = 0;
constexpr int kTableW = 110, kTableH = 70, kChairW = 50, kChairH = 64;
// The plates a group eats from stand at the back of the table top, each on
// its guest's side, clear of the number plate and of the hearts in front.
constexpr int kPlateDx = 34, kPlateDy = -24;
const std::vector<std::vector<int>> kSlotYs = {{}, {}, {330, 500}, {250, 390, 530}, {205, 316, 427, 538}};

void WriteLayout(Output& out, int restaurant, bool upgraded, int tables) {
  Xml x;
  x.Open("Tables");
  const auto& ys = kSlotYs[size_t(tables)];
  for (int i = 0; i < tables; ++i) {
    const int y = ys[size_t(tables - 1 - i)];  // slot 0 is the front of the queue
    x.Open("Table", {{"GlobalX", Num(kTableX)},
                     {"GlobalY", Num(y)},
                     {"GlobalX1", Num(-kTableX)},
                     {"GlobalY1", Num(y)},
                     {"GlobalShopX", Num(kTableX)},
                     {"GlobalShopY", Num(y)}});
    x.Leaf("Chair", {{"dx", Num(-kChairDx)}, {"dy", Num(kChairDy)}, {"flip", "true"}});
    x.Leaf("Chair", {{"dx", Num(kChairDx)}, {"dy", Num(kChairDy)}});
    x.Leaf("Plate", {{"dx", Num(-kPlateDx)}, {"dy", Num(kPlateDy)}});
    x.Leaf("Plate", {{"dx", Num(kPlateDx)}, {"dy", Num(kPlateDy)}});
    x.Close();
  }
  // The table top is drawn under the customers, its front edge over their laps.
  x.Leaf(
      "UseClipRectTop",
      {{"left", Num(-kTableW / 2)}, {"top", Num(-kTableH / 2)}, {"width", Num(kTableW)}, {"height", Num(kTableH / 2)}});
  x.Leaf("UseClipRectBottom",
         {{"left", Num(-kTableW / 2)}, {"top", "0"}, {"width", Num(kTableW)}, {"height", Num(kTableH / 2)}});
  for (int h = 0; h < 5; ++h) x.Leaf("HeartPart", {{"dx", Num(-36 + 18 * h)}, {"dy", Num(kHeartDy)}});
  x.Leaf("CloudletNormal", {{"dx", Num(kBubbleDx)}, {"dy", Num(kBubbleDy)}});
  x.Leaf("CloudletBig", {{"dx", Num(kBigBubbleDx)}, {"dy", Num(kBubbleDy)}});
  x.Leaf("Nomer", {{"dy", Num(kNumberDy)}});
  x.Close();
  out.Text(TableLayoutFile(restaurant, upgraded, tables), x.Text());
}

// ---- Furniture pictures -------------------------------------------------------
void DrawTable(const Canvas& c, const Palette& p, bool upgraded, double w) {
  cairo_t* cr = c.Cr();
  const double h = kTableH, topH = 34;
  c.SoftShadow([&](cairo_t* cr2) { Ellipse(cr2, w / 2, h - 8, w / 2 - 6, 6); }, 0, 0, 6, ui::kShadow);
  // Legs, then the top seen slightly from above, then its front edge.
  c.Source(p.woodDark);
  for (double lx : {12.0, w - 20}) {
    c.FillAndOutline([&](cairo_t* cr2) { RoundedRect(cr2, lx, topH, 8, h - topH - 6, 2); }, ui::kInk, 1.5);
  }
  const Colour top = upgraded ? p.cloth : p.wood;
  c.VerticalGradient(4, topH, top.Lighter(0.25), top.Darker(0.05));
  c.FillAndOutline([&](cairo_t* cr2) { RoundedRect(cr2, 3, 6, w - 6, topH - 4, 12); }, ui::kInk, 2);
  if (upgraded) {  // checked cloth hanging over the edge, with a little vase
    c.Source(p.clothStripe.WithAlpha(0.55));
    for (double sx = 10; sx < w - 10; sx += 16) {
      cairo_rectangle(cr, sx, 9, 8, topH - 10);
    }
    cairo_fill(cr);
    c.VerticalGradient(topH - 2, topH + 14, p.cloth.Darker(0.05), p.cloth.Darker(0.25));
    c.FillAndOutline(
        [&](cairo_t* cr2) {
          cairo_move_to(cr2, 4, topH - 4);
          cairo_line_to(cr2, w - 4, topH - 4);
          cairo_line_to(cr2, w - 8, topH + 14);
          for (double sx = w - 8; sx > 8; sx -= 12)
            cairo_curve_to(cr2, sx - 3, topH + 18, sx - 9, topH + 18, sx - 12, topH + 14);
          cairo_close_path(cr2);
        },
        ui::kInk, 1.5);
    c.VerticalGradient(0, 18, p.accent.Lighter(0.4), p.accent);
    c.FillAndOutline([&](cairo_t* cr2) { RoundedRect(cr2, w / 2 - 5, 6, 10, 14, 4); }, ui::kInk, 1.2);
    c.Source(ui::kRed.Lighter(0.2));
    c.FillAndOutline([&](cairo_t* cr2) { Ellipse(cr2, w / 2, 4, 5, 4); }, ui::kInk, 1);
  } else {
    c.VerticalGradient(topH - 4, topH + 6, p.woodDark.Lighter(0.2), p.woodDark);
    c.FillAndOutline([&](cairo_t* cr2) { RoundedRect(cr2, 3, topH - 6, w - 6, 10, 4); }, ui::kInk, 1.5);
    c.Source(p.woodDark.WithAlpha(0.35));  // wood grain
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < 3; ++i) {
      cairo_move_to(cr, 14, 13 + i * 6);
      cairo_curve_to(cr, w * 0.4, 10 + i * 6, w * 0.6, 16 + i * 6, w - 14, 12 + i * 6);
    }
    cairo_stroke(cr);
  }
}

void DrawChair(const Canvas& c, const Palette& p, bool upgraded) {
  const Colour seat = upgraded ? p.accent : p.wood;
  c.SoftShadow([](cairo_t* cr) { Ellipse(cr, 25, 58, 20, 4); }, 0, 0, 4, ui::kShadow);
  c.Source(p.woodDark);
  c.FillAndOutline(
      [](cairo_t* cr) {
        RoundedRect(cr, 8, 38, 5, 22, 2);
        RoundedRect(cr, 37, 38, 5, 22, 2);
      },
      ui::kInk, 1.3);
  // The back rises on the right; the left chair of a table is drawn mirrored.
  c.VerticalGradient(2, 40, seat.Lighter(0.3), seat.Darker(0.15));
  c.FillAndOutline([](cairo_t* cr) { RoundedRect(cr, 32, 2, 12, 40, 5); }, ui::kInk, 1.8);
  c.VerticalGradient(32, 44, seat.Lighter(0.2), seat.Darker(0.2));
  c.FillAndOutline([](cairo_t* cr) { RoundedRect(cr, 4, 32, 42, 10, 4); }, ui::kInk, 1.8);
  if (upgraded) {
    c.Source(p.cloth);
    c.FillAndOutline([](cairo_t* cr) { RoundedRect(cr, 34, 6, 8, 24, 3); }, ui::kInk, 1);
  }
}

void DrawPlate(const Canvas& c) {
  c.SoftShadow([](cairo_t* cr) { Ellipse(cr, 15, 11, 13, 7); }, 0, 1, 3, ui::kShadow);
  c.RadialGradient(15, 10, 14, Colour::Hex(0xFFFFFF), Colour::Hex(0xD5D0C5));
  c.FillAndOutline([](cairo_t* cr) { Ellipse(cr, 15, 10, 13, 7); }, ui::kSteelDark, 1.2);
  c.Source(Colour::Hex(0xC8A165, 0.8));  // crumbs: somebody enjoyed it
  for (int i = 0; i < 4; ++i) {
    Ellipse(c.Cr(), 10 + i * 3.5, 9 + (i % 2) * 2, 1.3, 1);
    cairo_fill(c.Cr());
  }
}

}  // namespace

std::vector<int> DiningGeometry::SlotYs(int tables) const { return kSlotYs.at(size_t(tables)); }

DecorEffect DecorOf(int entry) {
  const Decor& d = kDecor.at(size_t(entry));
  return {d.tip, d.heart};
}

const DiningGeometry& Dining() {
  static const DiningGeometry g{kTableX, kChairDx, kChairDy, kBubbleDx, kBubbleDy, kBigBubbleDx, kHeartDy};
  return g;
}

std::string TableSetName(int r, bool up) { return "tables_r" + std::to_string(r + 1) + (up ? "u" : ""); }
std::string ChairSetName(int r, bool up) { return "chairs_r" + std::to_string(r + 1) + (up ? "u" : ""); }
std::string TablePicture(int r, bool up) {
  return "images/tables/r" + std::to_string(r + 1) + (up ? "u" : "") + "_table";
}
std::string ChairPicture(int r, bool up) {
  return "images/tables/r" + std::to_string(r + 1) + (up ? "u" : "") + "_chair";
}
std::string TableLayoutFile(int r, bool up, int tables) {
  return "levels/tables/r" + std::to_string(r + 1) + (up ? "u" : "") + "_" + std::to_string(tables) + ".xml";
}

void WriteUpgradesAndTables(Output& out) {
  Xml x;
  x.Open("Upgrades");
  for (const Device& d : kDevices) {
    if (d.first.empty()) {
      x.Leaf("Device", d.enableLevel ? Attributes{{"EnableLevel", Num(d.enableLevel)}} : Attributes{});
      continue;
    }
    x.Open("Device", {{"EnableLevel", Num(d.enableLevel)}});
    for (const auto* table : {&d.first, &d.second}) {
      x.Open("Param");
      for (const Level& l : *table)
        x.Leaf("Upgrade", {{"Name", l.name}, {"Price", Num(l.price)}, {"IntValue", Num(l.value, 1)}});
      x.Close();
    }
    x.Close();
  }
  for (int r = 0; r < kRestaurants; ++r)
    for (bool up : {false, true})
      x.Leaf("Table", {{"Restoran", Num(r)},
                       {"Name", TableSetName(r, up)},
                       {"NameChair", ChairSetName(r, up)},
                       {"NameFlower", ""},
                       {"Price", Num(TableSetPrice(r, up))}});
  for (size_t i = 0; i < kDecor.size(); ++i) {
    const Decor& d = kDecor[i];
    const int r = i == 0 ? 0 : int(i) - 1;
    x.Leaf("UpgradeDecor", {{"Restoran", Num(r)},
                            {"Tip", Num(d.tip)},
                            {"Price1", Num(d.price1)},
                            {"Price2", Num(d.price2)},
                            {"Heart", Num(d.heart, 1)},
                            {"Scrip1", i == 0 ? "" : DecorPatch(r + 1, 1)},
                            {"Scrip2", i == 0 ? "" : DecorPatch(r + 1, 2)}});
  }
  for (int v : kComboThresholds) x.Leaf("Combo", {{"value", Num(v)}});
  x.Close();
  out.Text("levels/Upgrades.xml", x.Text());

  for (int r = 0; r < kRestaurants; ++r) {
    const Palette& p = RestaurantPalette(r);
    for (bool up : {false, true}) {
      for (int tables = 2; tables <= 4; ++tables) WriteLayout(out, r, up, tables);
      QueuePicture(out, TablePicture(r, up), kTableW, kTableH, [&p, up](Canvas& c) { DrawTable(c, p, up, kTableW); });
      QueuePicture(out, ChairPicture(r, up), kChairW, kChairH, [&p, up](Canvas& c) { DrawChair(c, p, up); });
    }
  }
  QueuePicture(out, kLongTablePicture, 2 * kTableW, kTableH,
               [](Canvas& c) { DrawTable(c, RestaurantPalette(0), true, 2 * kTableW); });
  QueuePicture(out, kPlatePicture, 30, 20, DrawPlate);
}

}  // namespace datagen::game
