// The menu: every dish, its shape on the stove, its price and cooking time, and
// how it looks. Writes "levels\Dishes.xml", "levels\MenuBook.xml" and the dish
// pictures (on the stove, icon on the order tray, covered plate, shop badges).
//
// Sections: food drawings, the dish table, rotations, files, pictures.
#include <cmath>
#include <stdexcept>

#include "../art/Palette.h"
#include "../art/Pictures.h"
#include "Design.h"
#include "Xml.h"

namespace datagen::game {

namespace {

// ---- Food drawings --------------------------------------------------------------
// Each draws one food in its main orientation on a w x h box at the origin.

const Colour kCrust = Colour::Hex(0xE0A458), kSauce = Colour::Hex(0xC8331E), kCheese = Colour::Hex(0xFFD966);
const Colour kPepperoni = Colour::Hex(0xA52A1E), kBasil = Colour::Hex(0x3E8E2F), kBun = Colour::Hex(0xE3A857);
const Colour kSausage = Colour::Hex(0xB5482F), kMustard = Colour::Hex(0xF2C81B), kEggWhite = Colour::Hex(0xFFFDF4);
const Colour kYolk = Colour::Hex(0xFFB319), kMeat = Colour::Hex(0x7B3F24), kFishSkin = Colour::Hex(0x9DB7C9);
const Colour kLemon = Colour::Hex(0xF7E04A), kLettuce = Colour::Hex(0x7CC242), kRice = Colour::Hex(0xFAFAF2);
const Colour kNori = Colour::Hex(0x24352A), kSalmon = Colour::Hex(0xF58B5A), kDough = Colour::Hex(0xF4E6C8);
const Colour kFrosting = Colour::Hex(0xF7A8C4), kSponge = Colour::Hex(0xF3D59B), kCherry = Colour::Hex(0xD0142C);
const Colour kRoast = Colour::Hex(0xC26A25);
const Colour kFoodInk = Colour::Hex(0x3A2216);
constexpr double kInk = 2.0;  // outline width of food

// Lays a translucent white ellipse over what is already drawn. It leaves white as the canvas
// source, so anything drawn after it must set its own colour; the foods that use it draw it as
// their final step.
void Shine(const Canvas& c, double cx, double cy, double rx, double ry) {
  c.Source(Colour{1, 1, 1, 0.55});
  Ellipse(c.Cr(), cx, cy, rx, ry);
  cairo_fill(c.Cr());
}

// Works from the crust inwards, each layer covering the middle of the last. On the 98 x 98 box of
// a 2 x 2 dish the radius is 45, and with half the outline outside it the crust ends 3 pixels from
// the edge, the same margin that DrawPlatter leaves.
void DrawPizza(const Canvas& c, double w, double h) {
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 4;
  c.RadialGradient(cx, cy, r, kCrust.Lighter(0.3), kCrust.Darker(0.15));
  c.FillAndOutline([&](cairo_t* cr) { Ellipse(cr, cx, cy, r, r); }, kFoodInk, kInk);
  c.RadialGradient(cx, cy, r * 0.85, kSauce.Lighter(0.2), kSauce);
  c.FillAndOutline([&](cairo_t* cr) { Ellipse(cr, cx, cy, r * 0.82, r * 0.82); }, kSauce.Darker(0.3), 1);
  for (int i = 0; i < 9; ++i) {  // melted cheese
    // A fixed scatter, so the picture is the same on each run. The angle steps by 2.4 radians
    // while (i * 37) % 10 gives 0, 7, 4, 1, 8, 5, 2, 9, 6, which spreads the blobs between 0.15
    // and 0.645 of the radius. With their own width of 0.2 they may cross the sauce edge but not
    // the crust's.
    const double a = i * 2.4, d = r * (0.15 + 0.55 * ((i * 37) % 10) / 10.0);
    c.Source(kCheese.WithAlpha(0.9));
    Ellipse(c.Cr(), cx + d * std::cos(a), cy + d * std::sin(a), r * 0.2, r * 0.14);
    cairo_fill(c.Cr());
  }
  for (int i = 0; i < 6; ++i) {  // pepperoni
    // Six slices, 60 degrees apart on a ring at half the radius. Their outer edge reaches 0.64 r,
    // inside the sauce at 0.82 r, and neighbouring centres are 0.5 r apart, so slices 0.28 r wide
    // cannot touch.
    const double a = i * M_PI / 3 + 0.4, d = r * 0.5;
    c.RadialGradient(cx + d * std::cos(a), cy + d * std::sin(a), r * 0.14, kPepperoni.Lighter(0.25), kPepperoni);
    c.FillAndOutline([&](cairo_t* cr) { Ellipse(cr, cx + d * std::cos(a), cy + d * std::sin(a), r * 0.14, r * 0.14); },
                     kPepperoni.Darker(0.4), 1);
  }
  c.Source(kBasil);
  Ellipse(c.Cr(), cx, cy, r * 0.12, r * 0.07);
  cairo_fill(c.Cr());
  Shine(c, cx - r * 0.35, cy - r * 0.5, r * 0.2, r * 0.08);
}

// The sausage runs from 2 to w - 2 while the bun runs from 5 to w - 5, so 3 pixels of sausage show
// at each end. In both shapes the corner radius is half the height, which makes the ends round.
void DrawHotDog(const Canvas& c, double w, double h) {
  const double m = 5, bh = h - 2 * m;
  c.VerticalGradient(m, h - m, kBun.Lighter(0.25), kBun.Darker(0.2));
  c.FillAndOutline([&](cairo_t* cr) { RoundedRect(cr, m, m, w - 2 * m, bh, bh / 2); }, kFoodInk, kInk);
  c.VerticalGradient(h * 0.35, h * 0.65, kSausage.Lighter(0.3), kSausage.Darker(0.2));
  c.FillAndOutline([&](cairo_t* cr) { RoundedRect(cr, 2, h * 0.33, w - 4, h * 0.34, h * 0.17); }, kSausage.Darker(0.5),
                   kInk);
  cairo_t* cr = c.Cr();
  c.Source(kMustard);
  cairo_set_line_width(cr, 3);
  cairo_move_to(cr, 12, h / 2);
  // x starts at 12 and steps by 8, so int(x) / 8 runs 1, 2, 3 and its parity flips at each point:
  // -4, +4, -4 about the middle line. Another step width would need the same divisor to keep the
  // zigzag regular.
  for (double x = 12; x < w - 12; x += 8) cairo_line_to(cr, x + 4, h / 2 + ((int(x) / 8) % 2 ? -4 : 4));
  cairo_stroke(cr);
  Shine(c, w * 0.3, h * 0.22, w * 0.12, 2.5);
}

void DrawFriedEgg(const Canvas& c, double w, double h) {
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 4;
  c.Source(kEggWhite);
  c.FillAndOutline(
      [&](cairo_t* cr) {
        cairo_new_sub_path(cr);
        for (int i = 0; i <= 12; ++i) {
          // Points 30 degrees apart with an uneven radius: (i * 5) % 3 repeats 0, 2, 1, giving
          // 0.85 r, r and 0.925 r. Point 12 has the radius of point 0 and lies a full turn on, so
          // the outline meets its start without a step. After cairo_new_sub_path the first
          // cairo_line_to acts as a move.
          const double a = i * M_PI / 6, rr = r * (0.85 + 0.15 * ((i * 5) % 3) / 2.0);
          cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
        }
        cairo_close_path(cr);
      },
      kFoodInk.Lighter(0.4), 1.5);
  c.RadialGradient(cx + 2, cy + 1, r * 0.42, kYolk.Lighter(0.4), kYolk.Darker(0.1));
  c.FillAndOutline([&](cairo_t* cr) { Ellipse(cr, cx + 2, cy + 1, r * 0.4, r * 0.4); }, kYolk.Darker(0.35), 1.5);
  Shine(c, cx - r * 0.05, cy - r * 0.12, r * 0.12, r * 0.07);
}

// Drawn once per cell, so the sauce must fit in 49 x 49 too. There r is 17.5 and the sauce pool is
// 22.5 by 18 around a centre 4 pixels below the middle, which puts its lowest edge at 46.5.
void DrawMeatball(const Canvas& c, double w, double h) {
  const double cx = w / 2, cy = h / 2 + 1, r = std::min(w, h) / 2 - 7;
  c.Source(kSauce.WithAlpha(0.9));
  Ellipse(c.Cr(), cx, cy + 3, r + 5, r * 0.8 + 4);
  cairo_fill(c.Cr());
  c.RadialGradient(cx, cy, r, kMeat.Lighter(0.35), kMeat.Darker(0.25));
  c.FillAndOutline([&](cairo_t* cr) { Ellipse(cr, cx, cy, r, r); }, kFoodInk, kInk);
  c.Source(kBasil.Lighter(0.2));
  Ellipse(c.Cr(), cx + r * 0.3, cy - r * 0.45, 3, 2);
  cairo_fill(c.Cr());
  Shine(c, cx - r * 0.35, cy - r * 0.4, r * 0.25, r * 0.12);
}

void DrawFish(const Canvas& c, double w, double h) {
  const double cy = h / 2, bodyEnd = w * 0.78;
  // Body and tail are two closed subpaths of one path, so they share one gradient. The tail starts
  // 4 pixels inside the body to leave no gap, and both run the same way round, so the overlap
  // stays filled under the winding rule.
  auto body = [&](cairo_t* cr) {
    cairo_move_to(cr, 6, cy);
    cairo_curve_to(cr, w * 0.2, cy - h * 0.42, bodyEnd * 0.8, cy - h * 0.42, bodyEnd, cy);
    cairo_curve_to(cr, bodyEnd * 0.8, cy + h * 0.42, w * 0.2, cy + h * 0.42, 6, cy);
    cairo_close_path(cr);
    cairo_move_to(cr, bodyEnd - 4, cy);
    cairo_line_to(cr, w - 4, cy - h * 0.36);
    cairo_line_to(cr, w - 10, cy);
    cairo_line_to(cr, w - 4, cy + h * 0.36);
    cairo_close_path(cr);
  };
  c.VerticalGradient(4, h - 4, kFishSkin.Lighter(0.35), kFishSkin.Darker(0.25));
  c.FillAndOutline(body, kFoodInk, kInk);
  cairo_t* cr = c.Cr();
  c.Source(kMeat.WithAlpha(0.7));  // grill marks
  cairo_set_line_width(cr, 3);
  // The marks are gathered into one path and stroked once, so the translucent colour has the same
  // strength along all of them. Stopping 8 pixels before the body's end leaves room for the slant
  // of 8.
  for (double x = w * 0.25; x < bodyEnd - 8; x += w * 0.12) {
    cairo_move_to(cr, x, cy - h * 0.22);
    cairo_line_to(cr, x + 8, cy + h * 0.22);
  }
  cairo_stroke(cr);
  c.Source(kFoodInk);
  Ellipse(cr, w * 0.14, cy - h * 0.08, 2.5, 2.5);
  cairo_fill(cr);
  c.RadialGradient(w * 0.45, cy, 9, kLemon.Lighter(0.4), kLemon);
  c.FillAndOutline([&](cairo_t* cr2) { Ellipse(cr2, w * 0.45, cy + 1, 8, 8); }, kLemon.Darker(0.4), 1.5);
}

// The layers are drawn from the bottom up, each hiding the upper edge of the one before: lower
// bun, patty, cheese, lettuce, upper bun. Changing the order would expose edges that are meant to
// be covered.
void DrawBurger(const Canvas& c, double w, double h) {
  const double l = 5, r = w - 5, cw = r - l;
  c.VerticalGradient(h * 0.6, h - 6, kBun.Lighter(0.1), kBun.Darker(0.25));  // bottom bun
  c.FillAndOutline([&](cairo_t* cr) { RoundedRect(cr, l + 2, h * 0.66, cw - 4, h * 0.22, 6); }, kFoodInk, kInk);
  c.VerticalGradient(h * 0.5, h * 0.68, kMeat.Lighter(0.2), kMeat.Darker(0.3));  // patty
  c.FillAndOutline([&](cairo_t* cr) { RoundedRect(cr, l, h * 0.5, cw, h * 0.17, 6); }, kFoodInk, kInk);
  c.Source(kCheese);  // cheese corner drips
  c.FillAndOutline(
      [&](cairo_t* cr) {
        cairo_move_to(cr, l + 2, h * 0.46);
        cairo_line_to(cr, r - 2, h * 0.46);
        cairo_line_to(cr, r - 8, h * 0.58);
        cairo_line_to(cr, l + 10, h * 0.56);
        cairo_close_path(cr);
      },
      kCheese.Darker(0.35), 1.2);
  c.Source(kLettuce);
  c.FillAndOutline(
      [&](cairo_t* cr) {
        cairo_move_to(cr, l - 1, h * 0.44);
        // Seven points alternate between 0.42 h and 0.5 h. The upper ones disappear behind the top
        // bun, whose base is at 0.44 h, so only the hanging points are seen as a frill.
        for (int i = 0; i <= 6; ++i) cairo_line_to(cr, l + i * cw / 6, h * (i % 2 ? 0.5 : 0.42));
        cairo_line_to(cr, r + 1, h * 0.44);
        cairo_close_path(cr);
      },
      kLettuce.Darker(0.4), 1.2);
  c.VerticalGradient(h * 0.12, h * 0.45, kBun.Lighter(0.35), kBun.Darker(0.1));  // top bun
  c.FillAndOutline(
      [&](cairo_t* cr) {
        cairo_move_to(cr, l, h * 0.44);
        cairo_curve_to(cr, l, h * 0.05, r, h * 0.05, r, h * 0.44);
        cairo_close_path(cr);
      },
      kFoodInk, kInk);
  c.Source(kEggWhite);  // sesame
  for (int i = 0; i < 5; ++i) {
    Ellipse(c.Cr(), l + cw * (0.25 + 0.12 * i), h * (0.26 + 0.04 * (i % 2)), 1.6, 1);
    cairo_fill(c.Cr());
  }
}

// Concentric discs for one roll: nori, rice at 0.78 of the radius, salmon at 0.36, then a bit of
// green off centre. The dish is drawn per cell, so this runs four times for its four cells.
void DrawSushi(const Canvas& c, double w, double h) {
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 5;
  c.Source(kNori);
  c.FillAndOutline([&](cairo_t* cr) { Ellipse(cr, cx, cy, r, r); }, kFoodInk, kInk);
  c.Source(kRice);
  Ellipse(c.Cr(), cx, cy, r * 0.78, r * 0.78);
  cairo_fill(c.Cr());
  c.RadialGradient(cx, cy, r * 0.4, kSalmon.Lighter(0.3), kSalmon);
  c.FillAndOutline([&](cairo_t* cr) { Ellipse(cr, cx, cy, r * 0.36, r * 0.36); }, kSalmon.Darker(0.3), 1);
  c.Source(kLettuce);
  Ellipse(c.Cr(), cx + r * 0.2, cy + r * 0.2, r * 0.12, r * 0.12);
  cairo_fill(c.Cr());
}

void DrawDumpling(const Canvas& c, double w, double h) {
  const double cx = w / 2, cy = h / 2 + 4, r = std::min(w, h) / 2 - 5;
  c.VerticalGradient(cy - r, cy + r * 0.5, kDough.Lighter(0.4), kDough.Darker(0.15));
  c.FillAndOutline(
      [&](cairo_t* cr) {
        cairo_move_to(cr, cx - r, cy + r * 0.35);
        // The curve does not reach its control points: the top of the dome comes to about 0.66 r
        // above the centre, not r. The pleats start from that height, so change the two together.
        cairo_curve_to(cr, cx - r, cy - r * 1.0, cx + r, cy - r * 1.0, cx + r, cy + r * 0.35);
        cairo_curve_to(cr, cx + r * 0.4, cy + r * 0.55, cx - r * 0.4, cy + r * 0.55, cx - r, cy + r * 0.35);
        cairo_close_path(cr);
      },
      kFoodInk, kInk);
  cairo_t* cr = c.Cr();
  c.Source(kDough.Darker(0.35));
  cairo_set_line_width(cr, 1.5);
  for (int i = -2; i <= 2; ++i) {  // pleats
    // The middle pleat starts 0.6 r above the centre, just under the dome's top, and each step
    // outwards starts 0.12 r lower to follow its slope. The factors 0.3 at the top and 0.22 at the
    // foot make the pleats lean together downwards.
    cairo_move_to(cr, cx + i * r * 0.3, cy - r * 0.6 + std::abs(i) * r * 0.12);
    cairo_line_to(cr, cx + i * r * 0.22, cy - r * 0.2);
  }
  cairo_stroke(cr);
  Shine(c, cx - r * 0.35, cy - r * 0.25, r * 0.2, r * 0.1);
}

void DrawCake(const Canvas& c, double w, double h) {
  const double l = 10, r = w - 10, top = h * 0.3, bottom = h - 10, rim = h * 0.1;
  c.VerticalGradient(top, bottom, kSponge.Lighter(0.2), kSponge.Darker(0.2));
  c.FillAndOutline(
      [&](cairo_t* cr) {
        cairo_move_to(cr, l, top);
        cairo_line_to(cr, l, bottom - rim);
        // The bottom edge bulges like the front of a round cake. With ends at bottom - rim and
        // control points at bottom + 0.4 rim, its lowest point lies only 0.05 rim below bottom.
        cairo_curve_to(cr, l, bottom + rim * 0.4, r, bottom + rim * 0.4, r, bottom - rim);
        cairo_line_to(cr, r, top);
        cairo_close_path(cr);
      },
      kFoodInk, kInk);
  c.Source(kFrosting.Darker(0.05));  // cream layer
  // Inset by 1 pixel on each side, which is the inner half of the 2-pixel outline, so the cream
  // does not paint over it.
  cairo_rectangle(c.Cr(), l + 1, (top + bottom) / 2 - 3, r - l - 2, 6);
  cairo_fill(c.Cr());
  c.VerticalGradient(top - rim, top + rim * 1.5, kFrosting.Lighter(0.35), kFrosting);
  c.FillAndOutline(
      [&](cairo_t* cr) {
        Ellipse(cr, w / 2, top, (r - l) / 2, rim);
        // The drips join the icing's ellipse in one path and take the same gradient. Their centres
        // run from l + 6 to r - 6, and being 6 wide to either side they end flush with the cake.
        // For a box 98 wide they stand at 16, 32.5, 49, 65.5 and 82.
        for (int i = 0; i < 5; ++i) Ellipse(cr, l + 6 + i * (r - l - 12) / 4, top + rim * 0.9, 6, 7);
      },
      kFrosting.Darker(0.3), 1.5);
  for (int i = 0; i < 3; ++i) {
    const double x = w / 2 + (i - 1) * (r - l) * 0.28, y = top - rim * 0.5;
    c.RadialGradient(x, y, 7, kCherry.Lighter(0.4), kCherry);
    c.FillAndOutline([&](cairo_t* cr) { Ellipse(cr, x, y, 6, 6); }, kCherry.Darker(0.5), 1.2);
  }
}

// Drawn from back to front: garnish, then each drumstick with its bone under its meat, then the
// body. The drumsticks are centred on the body's left and right ends at 0.3 w, so the body must
// come last to hide their inner halves.
void DrawRoast(const Canvas& c, double w, double h) {
  const double cx = w / 2, cy = h / 2 + 4;
  c.Source(kLettuce);  // garnish around the bird
  for (int i = 0; i < 8; ++i) {
    Ellipse(c.Cr(), cx + std::cos(i * 0.8) * w * 0.4, cy + std::sin(i * 0.8) * h * 0.36, 9, 6);
    cairo_fill(c.Cr());
  }
  for (int side = -1; side <= 1; side += 2) {  // drumsticks
    const double x = cx + side * w * 0.3, y = cy + h * 0.1;
    c.Source(kEggWhite);
    c.FillAndOutline([&](cairo_t* cr) { Ellipse(cr, x + side * 12, y + 10, 5, 5); }, kFoodInk, 1.5);
    c.RadialGradient(x, y, 16, kRoast.Lighter(0.35), kRoast.Darker(0.2));
    c.FillAndOutline([&](cairo_t* cr) { Ellipse(cr, x, y, 15, 11); }, kFoodInk, kInk);
  }
  c.RadialGradient(cx, cy - 4, w * 0.32, kRoast.Lighter(0.45), kRoast.Darker(0.25));
  c.FillAndOutline([&](cairo_t* cr) { Ellipse(cr, cx, cy - 2, w * 0.3, h * 0.32); }, kFoodInk, kInk);
  Shine(c, cx - w * 0.1, cy - h * 0.18, w * 0.1, h * 0.06);
}

// ---- The dish table -------------------------------------------------------------
// Prices are recipe prices paid from the purse (which grows by 10 to 30 a level);
// value and cook time set how much a dish earns and how long it blocks burners:
// bigger shapes cook longer and pay more. A table's bill outweighs what the
// stove's cascades pay meanwhile, so a day's money is mostly its service. A
// bought recipe pays near the pizza or more: guests order it in place of the
// pizza, and a player who buys recipes must not earn less for it.
const std::vector<Dish> kDishes = {
    // name         title               description                                          shape                 price
    // value cook level draw       perCell
    {"TobrelMain",
     "Pepperoni Pizza",
     "The house classic: thin crust, tomato and melted cheese.",
     {"11", "11"},
     0,
     60,
     600,
     1,
     DrawPizza,
     false},
    {"HotDog",
     "Hot Dog",
     "A grilled sausage in a soft bun with a mustard zigzag.",
     {"11"},
     15,
     54,
     350,
     3,
     DrawHotDog,
     false},
    {"FriedEgg", "Fried Egg", "Sunny side up, ready in a flash.", {"1"}, 25, 48, 250, 7, DrawFriedEgg, false},
    {"Meatballs",
     "Meatballs",
     "Three juicy meatballs in tomato sauce.",
     {"10", "11"},
     40,
     66,
     500,
     11,
     DrawMeatball,
     true},
    {"GrilledFish",
     "Grilled Fish",
     "A whole fish off the grill with a slice of lemon.",
     {"111"},
     55,
     72,
     550,
     17,
     DrawFish,
     false},
    {"Burger",
     "Cheeseburger",
     "Beef, cheese and crisp lettuce in a sesame bun.",
     {"1"},
     70,
     66,
     300,
     23,
     DrawBurger,
     false},
    {"Sushi", "Sushi Set", "Four salmon rolls, made to order.", {"111", "010"}, 85, 78, 600, 31, DrawSushi, true},
    {"Dumplings",
     "Dumplings",
     "Steamed dumplings with a savoury filling.",
     {"011", "110"},
     100,
     80,
     600,
     38,
     DrawDumpling,
     true},
    {"Cake",
     "Cherry Cake",
     "Layers of sponge and cream with cherries on top.",
     {"11", "11"},
     115,
     90,
     650,
     45,
     DrawCake,
     false},
    {"Roast",
     "Roast Turkey",
     "The showpiece: a golden roast turkey for a feast.",
     {"111", "111"},
     130,
     126,
     800,
     52,
     DrawRoast,
     false},
};

// ---- Rotations ----------------------------------------------------------------
std::vector<std::string> TurnClockwise(const std::vector<std::string>& shape) {
  // The shape needs at least one row, and all rows must be as long as the first, whose length is
  // taken for the whole grid.
  const size_t rows = shape.size(), cols = shape[0].size();
  std::vector<std::string> out(cols, std::string(rows, '0'));
  // The top row becomes the right-hand column, so column c is read from the bottom up to make new
  // row c. Meatballs, {"10", "11"}, turn into {"11", "10"}: the corner moves from bottom left to
  // top left.
  for (size_t r = 0; r < rows; ++r)
    for (size_t c = 0; c < cols; ++c) out[c][rows - 1 - r] = shape[r][c];
  return out;
}

// Positions outside the grid count as empty, so DrawPlatter may ask for the neighbour beyond the
// last row or column. The bounds are tested before the character is read, and the ints are signed
// so that a negative index is caught.
bool IsCell(const std::vector<std::string>& shape, int r, int c) {
  return r >= 0 && c >= 0 && r < int(shape.size()) && c < int(shape[0].size()) && shape[size_t(r)][size_t(c)] == '1';
}

// ---- Pictures -------------------------------------------------------------------
const Colour kPlatter = Colour::Hex(0xF4F1EA), kPlatterRim = Colour::Hex(0xC9C2B4);

// The platter under the food: the union of the shape's cells with rounded corners.
void DrawPlatter(const Canvas& c, const std::vector<std::string>& shape) {
  // The path is a function because it is traced twice, once for the shadow and once for the
  // platter itself.
  auto path = [&](cairo_t* cr) {
    for (int r = 0; r < int(shape.size()); ++r)
      for (int col = 0; col < int(shape[0].size()); ++col) {
        if (!IsCell(shape, r, col)) continue;
        const double x = col * kCell, y = r * kCell;
        RoundedRect(cr, x + 3, y + 3, kCell - 6, kCell - 6, 10);
        // Each cell is a 43-pixel square with a margin of 3, which leaves 6 pixels between
        // neighbours. A bridge from this cell's middle to the next one's closes that gap and
        // squares off the rounded corners there. Looking right and down is enough, since the left
        // and upper neighbours have already made their own bridges.
        if (IsCell(shape, r, col + 1)) cairo_rectangle(cr, x + kCell / 2.0, y + 3, kCell, kCell - 6);
        if (IsCell(shape, r + 1, col)) cairo_rectangle(cr, x + 3, y + kCell / 2.0, kCell - 6, kCell);
      }
  };
  c.SoftShadow(path, 1, 2, 4, ui::kShadow);
  // The bridges overlap the squares. The winding rule fills such overlaps, where the even-odd rule
  // would cut holes in them.
  cairo_set_fill_rule(c.Cr(), CAIRO_FILL_RULE_WINDING);
  c.VerticalGradient(0, c.Height(), kPlatter, kPlatterRim.Lighter(0.3));
  c.FillAndOutline(path, kPlatterRim.Darker(0.3), 1.5);
}

// The food of a dish drawn for one orientation; the canvas is the shape's box.
void DrawFood(const Canvas& c, const Dish& dish, const DishRotation& rot) {
  cairo_t* cr = c.Cr();
  // For portions only the places turn: the cells come from the turned shape, but each portion is
  // drawn upright in its own cell, and rot.quarterTurns is not used.
  if (dish.perCell) {
    for (int r = 0; r < int(rot.shape.size()); ++r)
      for (int col = 0; col < int(rot.shape[0].size()); ++col) {
        if (!IsCell(rot.shape, r, col)) continue;
        cairo_save(cr);
        cairo_translate(cr, col * kCell, r * kCell);
        dish.draw(c, kCell, kCell);
        cairo_restore(cr);
      }
    return;
  }
  // The size is that of the unturned shape, as the drawing function expects its main orientation.
  // The canvas has the turned size.
  const double w = double(dish.shape[0].size()) * kCell, h = double(dish.shape.size()) * kCell;
  cairo_save(cr);
  // Cairo applies the last transform first: the box is centred on the origin, turned, then moved
  // to the canvas centre. "HotDog_r1" has a canvas of 49 x 98 and a food box of 98 x 49, which
  // after a quarter turn covers the canvas exactly. With y pointing down a positive angle turns
  // clockwise, matching TurnClockwise.
  cairo_translate(cr, c.Width() / 2.0, c.Height() / 2.0);
  cairo_rotate(cr, rot.quarterTurns * M_PI / 2);
  cairo_translate(cr, -w / 2, -h / 2);
  dish.draw(c, w, h);
  cairo_restore(cr);
}

// The food shrunk into a square (order-tray icon, shop badges).
void DrawFoodInSquare(const Canvas& c, const Dish& dish, double size) {
  const double w = double(dish.shape[0].size()) * kCell, h = double(dish.shape.size()) * kCell;
  // The longer side decides, so the food keeps its proportions. Sushi is 147 x 98, and at size 36
  // it becomes 36 x 24.
  const double scale = size / std::max(w, h);
  cairo_t* cr = c.Cr();
  cairo_save(cr);
  // The move comes before the scaling, so it is in canvas pixels. The 36 x 24 sushi on a 40 x 40
  // icon starts at (2, 8).
  cairo_translate(cr, (c.Width() - w * scale) / 2, (c.Height() - h * scale) / 2);
  cairo_scale(cr, scale, scale);
  if (dish.perCell) {
    DishRotation main{dish.name, dish.shape, 0};
    DrawFood(c, dish, main);
  } else {
    // Called directly rather than through DrawFood, which would centre the food by the canvas
    // size, and that no longer fits once the context is scaled. The per-cell branch of DrawFood
    // does not look at the canvas size, so it can be used above.
    dish.draw(c, w, h);
  }
  cairo_restore(cr);
}

// Queues one stove picture per distinct rotation, but the icon, the plate and the two badges once
// per dish, under its main name. DishImages has to use the same suffixes.
void QueueDishPictures(Output& out, const Dish& dish) {
  for (const DishRotation& rot : Rotations(dish)) {
    const int w = int(rot.shape[0].size()) * kCell, h = int(rot.shape.size()) * kCell;
    // The rotation is captured by value because it lives in a temporary list that ends with the
    // loop. The dish is captured by reference, so the caller must pass one that outlives the
    // drawing, such as an entry of kDishes.
    QueuePicture(out, DishImage(rot.typeName), w, h, [&dish, rot](Canvas& c) {
      DrawPlatter(c, rot.shape);
      DrawFood(c, dish, rot);
    });
  }
  const std::string base = DishImage(dish.name);
  QueuePicture(out, base + "_icon", 40, 40, [&dish](Canvas& c) { DrawFoodInSquare(c, dish, 36); });
  // The covered plate waiting in the bubble while the tray is away.
  QueuePicture(out, base + "_plate", 40, 30, [](Canvas& c) {
    c.VerticalGradient(20, 30, kPlatter, kPlatterRim);
    c.FillAndOutline([](cairo_t* cr) { Ellipse(cr, 20, 25, 18, 4); }, kPlatterRim.Darker(0.4), 1);
    // The dome is drawn after the plate and hides the back of its rim. Its curve peaks at y 10.5,
    // exactly where the knob, centred at 8 with a half-height of 2.5, ends; moving one means
    // moving the other.
    c.VerticalGradient(4, 24, ui::kSteel.Lighter(0.6), ui::kSteel.Darker(0.1));
    c.FillAndOutline(
        [](cairo_t* cr) {
          cairo_move_to(cr, 5, 24);
          cairo_curve_to(cr, 5, 6, 35, 6, 35, 24);
          cairo_close_path(cr);
          Ellipse(cr, 20, 8, 3, 2.5);
        },
        ui::kSteelDark, 1.2);
  });
  for (bool active : {true, false}) {
    QueuePicture(out, base + (active ? "_on" : "_off"), 64, 64, [&dish, active](Canvas& c) {
      const Colour ring = active ? ui::kGold : ui::kSteel;
      c.RadialGradient(32, 32, 30, ring.Lighter(0.6), ring);
      c.FillAndOutline([](cairo_t* cr) { Ellipse(cr, 32, 32, 29, 29); }, ui::kInk, 2);
      DrawFoodInSquare(c, dish, 46);
      if (!active) {  // a grey veil: the recipe is not on the menu yet
        // ATOP tints only what has been painted and keeps its transparency, so the veil does not
        // fill the corners around the round badge. At 0.75 opacity a quarter of the original
        // colour shows through.
        cairo_set_operator(c.Cr(), CAIRO_OPERATOR_ATOP);
        c.Source(Colour{0.55, 0.55, 0.55, 0.75});
        cairo_paint(c.Cr());
      }
    });
  }
}

// Only the stove picture depends on the rotation; the other four names come from the main dish,
// since those pictures exist just once per dish.
Attributes DishImages(const std::string& typeName, const std::string& mainName) {
  const std::string base = DishImage(mainName);
  return {{"ImageMain", DishImage(typeName)},
          {"ImagePlate", base + "_plate"},
          {"ImageIcon", base + "_icon"},
          {"ImageActive", base + "_on"},
          {"ImageOff", base + "_off"}};
}

}  // namespace

// The table is filled when the program starts up, so other files must not call this from
// initialisers of their own globals, which may run earlier.
const std::vector<Dish>& Dishes() { return kDishes; }

// Matches main names exactly. A rotation's name such as "HotDog_r1" is not found and throws, as
// does a misspelt one, so a wrong name in another table stops the run instead of yielding an empty
// dish.
const Dish& FindDish(const std::string& name) {
  for (const Dish& d : kDishes)
    if (d.name == name) return d;
  throw std::runtime_error("no dish named " + name);
}

std::vector<DishRotation> Rotations(const Dish& dish) {
  std::vector<DishRotation> out{{dish.name, dish.shape, 0}};
  std::vector<std::string> shape = TurnClockwise(dish.shape);
  // Stops as soon as a turn gives the first shape again, so no two types have the same cells. The
  // pizza's square yields 1 entry, the hot dog 2 and the meatballs 4. Since the loop ends at the
  // first repeat, the "_r" numbers have no gaps and equal the clockwise quarter turns.
  for (int turns = 1; turns < 4 && shape != dish.shape; ++turns, shape = TurnClockwise(shape))
    out.push_back({dish.name + "_r" + std::to_string(turns), shape, turns});
  return out;
}

std::string DishImage(const std::string& typeName) { return "images/dishes/" + typeName; }

void WriteDishes(Output& out) {
  Xml x;
  x.Open("DishTypes");
  for (const Dish& dish : kDishes) {
    const auto rotations = Rotations(dish);
    for (size_t i = 0; i < rotations.size(); ++i) {
      const DishRotation& rot = rotations[i];
      // The rotations form a ring: next is one step clockwise, and the last leads back to the
      // first. Adding the size before subtracting 1 keeps the unsigned index from wrapping below
      // zero: with 4 entries, entry 0 gets 3. A dish with one rotation names itself both ways.
      const std::string& next = rotations[(i + 1) % rotations.size()].typeName;
      const std::string& prev = rotations[(i + rotations.size() - 1) % rotations.size()].typeName;
      x.Open("Type",
             {{"Name", rot.typeName}, {"NextRotName", next}, {"PrevRotName", prev}, {"MainDishName", dish.name}});
      x.Leaf("Images", DishImages(rot.typeName, dish.name));
      // SizeX counts columns and SizeY rows, and the rows follow top first. The numbers come from
      // the turned shape, so they swap for a quarter turn.
      x.Open("Grid", {{"SizeX", Num(int(rot.shape[0].size()))}, {"SizeY", Num(int(rot.shape.size()))}});
      for (const std::string& row : rot.shape) x.TextElement("l", {}, row);
      x.Close();
      x.Close();
    }
    // The dish is a reference into kDishes, which lasts as long as the program, as the queued
    // drawings require.
    QueueDishPictures(out, dish);
  }
  x.Close();
  out.Text("levels/Dishes.xml", x.Text());
}

void WriteMenuBook(Output& out) {
  // The restaurant view's product panel: two rows of five on the menu board,
  // clear of the captions at the top left and of the signs along the bottom.
  // The dishes of a row stand on one line, the tallest two cells high; just
  // under it an unbought dish shows its price, so every price stands right
  // under its own dish, and the next row keeps well below. An owned dish's
  // SOLD stamp hangs under it (its picture puts it there).
  constexpr int kColumns = 5, kLeft = 160, kPitchX = 120;
  constexpr int kHalfTallest = kCell;  // half of two cells
  constexpr int kRow1 = 122;           // the tallest dishes' tops clear the purse line at 62
  // The price line: the label's base line under the row's centre (that of its
  // tallest dishes); the price and its coin go down to 25 pixels below it.
  constexpr int kLabelDrop = kHalfTallest + 16, kLineFoot = kLabelDrop + 25;
  constexpr int kRowGap = 38;  // from a price line to the tops of the next row's dishes
  // Adds up to 122 + 90 + 38 + 49 = 299. The first price line ends at 212 and the second row's
  // tallest dishes start at 250, which leaves the gap of 38.
  constexpr int kRow2 = kRow1 + kLineFoot + kRowGap + kHalfTallest;
  // These come to 187 and 364, both 65 below their row's centre.
  constexpr int kPriceRow1 = kRow1 + kLabelDrop, kPriceRow2 = kRow2 + kLabelDrop;
  // Two rows of five hold ten dishes, as many as the table has. An eleventh would index past this
  // array, so a longer table needs another row here and a price line of its own.
  constexpr int kRowY[2] = {kRow1, kRow2};
  // A dish's centre, standing on its row's line: a dish one cell tall lower.
  auto centreY = [&](size_t i) {
    // The row's line is at kRowY + 49, and the dish's box ends on it. In the first row a dish two
    // cells tall gets 122 + 49 - 98 + 49 = 122, and one cell tall gets 122 + 49 - 49 + 24 = 146,
    // the half cell being rounded down.
    const int tall = int(kDishes[i].shape.size()) * kCell;
    return kRowY[i / kColumns] + kHalfTallest - tall + tall / 2;
  };
  Xml x;
  x.Open("MenuBook");
  x.Leaf("CM", {{"x", "120"}, {"y", "480"}, {"textX", "120"}});
  x.Leaf("LM", {{"x", "300"}, {"y", "480"}, {"textX", "300"}});
  x.Leaf("Decor", {{"x", "500"}, {"y", "480"}, {"textX", "500"}});
  x.Leaf("Plate", {{"x", "680"}, {"y", "480"}, {"textX", "680"}});
  x.Open("RestoranType", {{"Name", "Menu"},
                          {"CostDish1", Num(kPriceRow1)},
                          {"CostDish2", Num(kPriceRow2)},
                          {"CostDish3", Num(kPriceRow1)}});  // no dish uses a third line
  for (size_t i = 0; i < kDishes.size(); ++i) {
    const Dish& d = kDishes[i];
    // CostDishY is the 1-based row and matches the number in CostDish1 and CostDish2 above.
    // LevelQuestion comes two levels before the recipe but not below 1: Fried Egg at level 7 gives
    // 5, the pizza at level 1 gives 1. Dumplings, at index 7, land at x 400 and y 299 with
    // CostDishY 2.
    x.Leaf("Dish", {{"Name", d.name},
                    {"x", Num(kLeft + int(i % kColumns) * kPitchX)},
                    {"y", Num(centreY(i))},
                    {"Price", Num(d.price)},
                    {"CostBaks", Num(d.value)},
                    {"CookTime", Num(d.cookTime)},
                    {"LevelDish", Num(d.levelDish)},
                    {"LevelQuestion", Num(std::max(1, d.levelDish - 2))},
                    {"CostDishY", Num(1 + int(i / kColumns))}});
  }
  x.Close();
  x.Close();
  out.Text("levels/MenuBook.xml", x.Text());
}

// Makes two texts per dish, keyed by its main name, for example "Cake_name" and
// "Cake_description". Rotated types get no texts of their own, and renaming a dish changes its
// keys as well.
std::vector<LanguageText> DishTexts() {
  std::vector<LanguageText> texts;
  for (const Dish& d : kDishes) {
    texts.push_back({0, d.name + "_name", d.title});
    texts.push_back({0, d.name + "_description", d.description});
  }
  return texts;
}

}  // namespace datagen::game
