// The hidden-object rooms: one per restaurant. Each room is a scene with one big,
// cluttered picture and the pieces that stand in front of it (a curtain, an
// armchair, crates, a basket); three guests on the right panel each want two of
// their three things, hidden around the room among look-alikes, turned, shrunk
// and partly behind those pieces. Finding a whole group pins a gold star to the wall.
//
// Writes per room: the scene, the person file, the group file, the group patches,
// the room and basket pictures, the guests' portraits and the hidden things.
#include <cmath>
#include <iterator>

#include "../art/Palette.h"
#include "../art/Pictures.h"
#include "Design.h"
#include "Xml.h"

namespace datagen::game {

namespace {

// ---- Things to find -------------------------------------------------------------
using ThingDraw = void (*)(const Canvas&, const Colour&);
struct Thing {
  std::string name;   // object name and file stem
  std::string title;  // wanted-list text
  Colour colour;
  ThingDraw draw;  // on a 44 x 44 box
};

const Colour kInk = Colour::Hex(0x2B1B12);

void DrawCup(const Canvas& c, const Colour& col) {
  c.VerticalGradient(10, 38, col.Lighter(0.4), col.Darker(0.1));
  c.FillAndOutline(
      [](cairo_t* cr) {
        cairo_move_to(cr, 8, 12);
        cairo_line_to(cr, 32, 12);
        cairo_line_to(cr, 29, 36);
        cairo_line_to(cr, 11, 36);
        cairo_close_path(cr);
      },
      kInk, 2);
  cairo_set_line_width(c.Cr(), 4);
  c.Source(kInk);
  cairo_arc(c.Cr(), 33, 22, 6, -M_PI / 2, M_PI / 2);
  cairo_stroke(c.Cr());
}
void DrawKey(const Canvas& c, const Colour& col) {
  c.RadialGradient(14, 22, 10, col.Lighter(0.5), col);
  c.FillAndOutline(
      [](cairo_t* cr) {
        Ellipse(cr, 13, 22, 9, 9);
        cairo_rectangle(cr, 20, 19, 20, 6);
        cairo_rectangle(cr, 32, 25, 4, 7);
        cairo_rectangle(cr, 26, 25, 4, 5);
      },
      kInk, 1.8);
  c.Source(Colour{0, 0, 0, 0});
  cairo_set_operator(c.Cr(), CAIRO_OPERATOR_CLEAR);
  Ellipse(c.Cr(), 13, 22, 3.5, 3.5);
  cairo_fill(c.Cr());
  cairo_set_operator(c.Cr(), CAIRO_OPERATOR_OVER);
}
void DrawApple(const Canvas& c, const Colour& col) {
  c.RadialGradient(22, 26, 17, col.Lighter(0.45), col.Darker(0.1));
  c.FillAndOutline(
      [](cairo_t* cr) {
        cairo_move_to(cr, 22, 13);
        cairo_curve_to(cr, 40, 4, 44, 36, 22, 40);
        cairo_curve_to(cr, 0, 36, 4, 4, 22, 13);
        cairo_close_path(cr);
      },
      kInk, 2);
  c.Source(Colour::Hex(0x4C8C2B));
  c.FillAndOutline([](cairo_t* cr) { Ellipse(cr, 28, 9, 6, 3); }, kInk, 1.2);
}
void DrawBook(const Canvas& c, const Colour& col) {
  c.VerticalGradient(6, 38, col.Lighter(0.3), col.Darker(0.15));
  c.FillAndOutline([](cairo_t* cr) { RoundedRect(cr, 8, 6, 28, 32, 3); }, kInk, 2);
  c.Source(Colour::Hex(0xFFF8E1));
  cairo_rectangle(c.Cr(), 10, 33, 25, 4);
  cairo_fill(c.Cr());
  c.Source(ui::kGold);
  cairo_rectangle(c.Cr(), 14, 14, 16, 4);
  cairo_fill(c.Cr());
}
void DrawSpoon(const Canvas& c, const Colour& col) {
  c.RadialGradient(15, 14, 10, col.Lighter(0.6), col);
  c.FillAndOutline(
      [](cairo_t* cr) {
        Ellipse(cr, 14, 14, 8, 10);
        cairo_move_to(cr, 18, 21);
        cairo_line_to(cr, 38, 40);
        cairo_line_to(cr, 35, 42);
        cairo_line_to(cr, 15, 23);
        cairo_close_path(cr);
      },
      kInk, 1.6);
}
void DrawHatThing(const Canvas& c, const Colour& col) {
  c.VerticalGradient(8, 36, col.Lighter(0.35), col.Darker(0.2));
  c.FillAndOutline(
      [](cairo_t* cr) {
        Ellipse(cr, 22, 32, 20, 6);
        RoundedRect(cr, 11, 8, 22, 24, 6);
      },
      kInk, 2);
  c.Source(ui::kRed);
  cairo_rectangle(c.Cr(), 11, 24, 22, 5);
  cairo_fill(c.Cr());
}
void DrawBottle(const Canvas& c, const Colour& col) {
  c.VerticalGradient(4, 42, col.Lighter(0.4), col.Darker(0.2));
  c.FillAndOutline(
      [](cairo_t* cr) {
        cairo_move_to(cr, 18, 4);
        cairo_line_to(cr, 26, 4);
        cairo_line_to(cr, 26, 14);
        cairo_curve_to(cr, 33, 18, 33, 20, 33, 26);
        cairo_line_to(cr, 33, 40);
        cairo_line_to(cr, 11, 40);
        cairo_line_to(cr, 11, 26);
        cairo_curve_to(cr, 11, 20, 11, 18, 18, 14);
        cairo_close_path(cr);
      },
      kInk, 2);
  c.Source(Colour::Hex(0xFFF8E1));
  cairo_rectangle(c.Cr(), 13, 26, 18, 8);
  cairo_fill(c.Cr());
}
void DrawCandle(const Canvas& c, const Colour& col) {
  c.VerticalGradient(14, 40, col.Lighter(0.4), col);
  c.FillAndOutline([](cairo_t* cr) { RoundedRect(cr, 15, 16, 14, 24, 3); }, kInk, 2);
  c.RadialGradient(22, 10, 7, Colour::Hex(0xFFF6A0), Colour::Hex(0xFF8C1A));
  c.FillAndOutline(
      [](cairo_t* cr) {
        cairo_move_to(cr, 22, 2);
        cairo_curve_to(cr, 30, 10, 26, 15, 22, 15);
        cairo_curve_to(cr, 18, 15, 14, 10, 22, 2);
        cairo_close_path(cr);
      },
      Colour::Hex(0xC0561A), 1.2);
}
void DrawTeapot(const Canvas& c, const Colour& col) {
  c.RadialGradient(20, 24, 16, col.Lighter(0.5), col.Darker(0.1));
  c.FillAndOutline(
      [](cairo_t* cr) {
        Ellipse(cr, 20, 26, 14, 12);
        cairo_move_to(cr, 32, 24);
        cairo_line_to(cr, 42, 14);
        cairo_line_to(cr, 42, 18);
        cairo_line_to(cr, 33, 30);
        cairo_close_path(cr);
        Ellipse(cr, 20, 13, 5, 3);
      },
      kInk, 2);
  cairo_set_line_width(c.Cr(), 3.5);
  c.Source(kInk);
  cairo_arc(c.Cr(), 6, 26, 6, M_PI / 2, 3 * M_PI / 2);
  cairo_stroke(c.Cr());
}
void DrawWatch(const Canvas& c, const Colour& col) {
  c.Source(col.Darker(0.2));
  c.FillAndOutline([](cairo_t* cr) { RoundedRect(cr, 17, 2, 10, 40, 3); }, kInk, 1.5);
  c.RadialGradient(22, 22, 12, Colour::Hex(0xFFFFFF), ui::kSteel);
  c.FillAndOutline([](cairo_t* cr) { Ellipse(cr, 22, 22, 11, 11); }, kInk, 2);
  c.Source(kInk);
  cairo_set_line_width(c.Cr(), 1.8);
  cairo_move_to(c.Cr(), 22, 22);
  cairo_line_to(c.Cr(), 22, 15);
  cairo_move_to(c.Cr(), 22, 22);
  cairo_line_to(c.Cr(), 27, 24);
  cairo_stroke(c.Cr());
}
void DrawGlasses(const Canvas& c, const Colour& col) {
  c.Source(Colour::Hex(0xBFE3F2, 0.7));
  c.FillAndOutline(
      [](cairo_t* cr) {
        Ellipse(cr, 12, 24, 9, 8);
        Ellipse(cr, 32, 24, 9, 8);
      },
      col.Darker(0.3), 3);
  c.Source(col.Darker(0.3));
  cairo_set_line_width(c.Cr(), 3);
  cairo_move_to(c.Cr(), 20, 22);
  cairo_curve_to(c.Cr(), 21, 19, 23, 19, 24, 22);
  cairo_stroke(c.Cr());
}
void DrawLadle(const Canvas& c, const Colour& col) {
  c.RadialGradient(14, 32, 10, col.Lighter(0.5), col);
  c.FillAndOutline(
      [](cairo_t* cr) {
        cairo_arc(cr, 14, 30, 10, 0, M_PI);
        cairo_close_path(cr);
        cairo_move_to(cr, 22, 30);
        cairo_line_to(cr, 38, 4);
        cairo_line_to(cr, 41, 6);
        cairo_line_to(cr, 25, 31);
        cairo_close_path(cr);
      },
      kInk, 1.8);
}
void DrawBall(const Canvas& c, const Colour& col) {
  c.RadialGradient(22, 22, 18, col.Lighter(0.5), col.Darker(0.15));
  c.FillAndOutline([](cairo_t* cr) { Ellipse(cr, 22, 22, 16, 16); }, kInk, 2);
  c.Source(Colour::Hex(0xFFFFFF));
  cairo_set_line_width(c.Cr(), 3);
  cairo_arc(c.Cr(), 22, 22, 16, -0.6, 0.6);
  cairo_stroke(c.Cr());
  cairo_arc(c.Cr(), 22, 22, 16, M_PI - 0.6, M_PI + 0.6);
  cairo_stroke(c.Cr());
}

const std::vector<Thing> kThings = {
    {"cup", "Tea cup", Colour::Hex(0x3FA7D6), DrawCup},
    {"key", "Golden key", ui::kGold, DrawKey},
    {"apple", "Red apple", Colour::Hex(0xD62828), DrawApple},
    {"book", "Recipe book", Colour::Hex(0x2A9D8F), DrawBook},
    {"spoon", "Silver spoon", ui::kSteel, DrawSpoon},
    {"hat", "Top hat", Colour::Hex(0x3D3D5C), DrawHatThing},
    {"bottle", "Olive oil", Colour::Hex(0x7FB800), DrawBottle},
    {"candle", "Candle", Colour::Hex(0xF4E1C1), DrawCandle},
    {"teapot", "Teapot", Colour::Hex(0xE76F51), DrawTeapot},
    {"watch", "Pocket watch", ui::kGold, DrawWatch},
    {"glasses", "Glasses", Colour::Hex(0x6D4C41), DrawGlasses},
    {"ladle", "Ladle", ui::kSteel, DrawLadle},
    {"ball", "Ball", Colour::Hex(0xF77F00), DrawBall},
};
constexpr int kThingSize = 44;
// Guest portraits: the first guest's stands with its foot at y 116 under the
// clock (its letters reach down to about y 72), so a portrait is a short bust.
constexpr int kPortraitW = 96, kPortraitH = 40;

// ---- The rooms ------------------------------------------------------------------
struct Guest {
  int customer;  // index into the customer types (portrait)
  std::string name;
  std::vector<int> wants;  // indexes into kThings; each thing belongs to one guest
};
struct Room {
  int level;
  bool contour;  // guests show the picture of what they want; else a list of texts
  std::vector<Guest> guests;
};

const std::vector<Room> kRooms = {
    {12, true, {{0, "Bert", {0, 1, 2}}, {1, "Mia", {3, 4, 5}}, {2, "Tim", {12, 7, 8}}}},
    {26, false, {{5, "Hugo", {9, 10, 11}}, {3, "Nan", {0, 3, 6}}, {4, "Sam", {2, 5, 8}}}},
    {40, true, {{3, "Edna", {1, 4, 7}}, {2, "Lily", {12, 9, 2}}, {0, "Gus", {6, 10, 11}}}},
    {54, false, {{4, "Raj", {0, 5, 9}}, {1, "Ava", {3, 8, 11}}, {5, "Ned", {1, 6, 12}}}},
    {63, true, {{1, "Greta", {2, 7, 10}}, {5, "Otto", {4, 9, 12}}, {3, "Rosa", {0, 6, 8}}}},
};

std::string RoomStem(size_t k) { return "levels/ph/room" + std::to_string(k + 1); }
std::string RoomPicture(size_t k) { return "images/ph/room" + std::to_string(k + 1); }
std::string BasketPicture(size_t k) { return "images/ph/basket" + std::to_string(k + 1); }
std::string ThingPicture(const Thing& t) { return "images/ph/" + t.name; }
std::string WantPicture(const Thing& t) { return "images/ph/want_" + t.name; }
std::string GuestPicture(const Guest& g) { return "images/ph/guest_" + g.name; }
std::string Marker(const Thing& t) { return "ph_" + t.name; }

// ---- Hiding places --------------------------------------------------------------
// Every room has the same furniture, mirrored in every other room, and twelve
// places to hide a thing in it: on shelves and sills among look-alikes, turned
// and shrunk, and behind the pieces that stand in front of the room (a curtain,
// an armchair, crates, the basket), which the scene draws over the thing and
// through whose open parts it must be clicked. The k-th thing of a room takes
// place 5 (k + room) mod 12: no two share one, each thing hides elsewhere in
// each room, and the nine places of rooms 1 to 5 all take in the basket (4).
constexpr int kRoomW = 672, kRoomH = 600;
constexpr double kFloorY = 432;

struct Cover {
  const char* name;  // scene picture name and file stem
  int x, y, w, h;    // top-left and size in room pixels (unmirrored)
};
const Cover kCurtain{"curtain", 404, 14, 76, 270};
const Cover kArmchair{"armchair", 440, 300, 210, 250};
const Cover kCrates{"crates", 12, 470, 200, 130};

struct Place {
  int x, y;      // centre of the thing, unmirrored
  double angle;  // half turns
  double scale;
  const Cover* cover;
};
constexpr int kBasketPlace = 4;
const Place kPlaces[12] = {
    {525, 112, 0.0, 0.8, nullptr},      // top shelf, between the jars
    {604, 232, 0.12, 0.85, nullptr},    // lower shelf, leaning on the books
    {418, 150, -0.15, 0.9, &kCurtain},  // behind the curtain's edge
    {300, 176, 0.06, 0.7, nullptr},     // on the window sill
    {330, 500, 0.0, 1.0, nullptr},      // in the basket (placed by the basket)
    {262, 452, 0.3, 0.85, nullptr},     // on the floor by the dresser
    {480, 336, 0.22, 0.9, &kArmchair},  // behind the armchair's back
    {548, 418, -0.25, 0.75, nullptr},   // on the armchair's seat
    {176, 545, 0.15, 0.9, &kCrates},    // behind the crates
    {176, 266, -0.1, 0.8, nullptr},     // on the dresser, by the vase
    {372, 562, 0.45, 0.8, nullptr},     // on the rug, turned over
    {112, 214, -0.2, 0.75, nullptr},    // hung on the coat hook
};

bool Mirrored(size_t room) { return room % 2 == 1; }
size_t PlaceOf(size_t room, size_t k) { return (k + room) * 5 % 12; }

Place PlaceIn(size_t room, size_t place) {
  Place p = kPlaces[place];
  if (Mirrored(room)) {
    p.x = kRoomW - p.x;
    p.angle = -p.angle;
  }
  return p;
}
int CoverLeft(size_t room, const Cover& c) { return Mirrored(room) ? kRoomW - c.x - c.w : c.x; }
std::string CoverPicture(size_t room, const Cover& c) {
  return "images/ph/" + std::string(c.name) + std::to_string(room + 1);
}

// ---- Room pictures --------------------------------------------------------------
// One of the things drawn into the room itself, at its centre, turned (half
// turns) and scaled: the look-alikes that hide the real ones.
void PaintThing(cairo_t* cr, const Thing& t, const Colour& colour, double x, double y, double angle, double scale) {
  Canvas shape(kThingSize, kThingSize);
  t.draw(shape, colour);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle * M_PI);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, cairo_get_target(shape.Cr()), -kThingSize / 2.0, -kThingSize / 2.0);
  cairo_paint(cr);
  cairo_restore(cr);
}

void Jar(const Canvas& c, double x, double bottom, double w, double h, const Colour& col) {
  c.VerticalGradient(bottom - h, bottom, col.Lighter(0.35), col.Darker(0.15));
  c.FillAndOutline([&](cairo_t* cr) { RoundedRect(cr, x - w / 2, bottom - h, w, h, w / 4); }, ui::kInk, 1.5);
  c.Source(ui::kCream.Darker(0.1));
  c.FillAndOutline([&](cairo_t* cr) { cairo_rectangle(cr, x - w / 2 - 2, bottom - h - 6, w + 4, 7); }, ui::kInk, 1.5);
}
void Book(const Canvas& c, double x, double bottom, double w, double h, const Colour& col) {
  c.VerticalGradient(bottom - h, bottom, col.Lighter(0.2), col.Darker(0.2));
  c.FillAndOutline([&](cairo_t* cr) { cairo_rectangle(cr, x, bottom - h, w, h); }, ui::kInk, 1.2);
  c.Source(ui::kGold.WithAlpha(0.8));
  cairo_rectangle(c.Cr(), x + 2, bottom - h * 0.75, w - 4, 2);
  cairo_fill(c.Cr());
}
void Plate(const Canvas& c, double x, double bottom, double r, const Colour& rim) {
  c.RadialGradient(x, bottom - r, r, ui::kCream, rim);
  c.FillAndOutline([&](cairo_t* cr) { Ellipse(cr, x, bottom - r, r, r); }, ui::kInk, 1.5);
  c.Source(rim.WithAlpha(0.6));
  cairo_set_line_width(c.Cr(), 2);
  Ellipse(c.Cr(), x, bottom - r, r * 0.6, r * 0.6);
  cairo_stroke(c.Cr());
}
void Frame(const Canvas& c, double x, double y, double w, double h, const Palette& p, const Colour& sky) {
  c.VerticalGradient(y, y + h, sky.Lighter(0.3), p.accent);
  c.FillAndOutline([&](cairo_t* cr) { cairo_rectangle(cr, x, y, w, h); }, p.woodDark, 6);
  c.Source(p.wood.Darker(0.1));  // hills in the painting
  cairo_move_to(c.Cr(), x + 3, y + h - 3);
  cairo_curve_to(c.Cr(), x + w * 0.3, y + h * 0.4, x + w * 0.6, y + h * 0.9, x + w - 3, y + h * 0.5);
  cairo_line_to(c.Cr(), x + w - 3, y + h - 3);
  cairo_close_path(c.Cr());
  cairo_fill(c.Cr());
}

void DrawWallAndFloor(const Canvas& c, const Palette& p) {
  cairo_t* cr = c.Cr();
  const double w = kRoomW, h = kRoomH;
  c.VerticalGradient(0, kFloorY, p.wall.Lighter(0.2), p.wall.Darker(0.1));
  cairo_rectangle(cr, 0, 0, w, kFloorY);
  cairo_fill(cr);
  c.Source(p.wallTrim.WithAlpha(0.18));  // wallpaper stripes with a small sprig
  for (double x = 0; x < w; x += 48) cairo_rectangle(cr, x, 0, 20, kFloorY);
  cairo_fill(cr);
  c.Source(p.wallTrim.WithAlpha(0.25));
  for (double y = 30; y < kFloorY; y += 60)
    for (double x = 34 + (int(y / 60) % 2) * 24; x < w; x += 48) {
      Ellipse(cr, x, y, 3, 5);
      cairo_fill(cr);
    }
  c.VerticalGradient(kFloorY - 18, kFloorY, p.woodDark.Lighter(0.2), p.woodDark);  // skirting board
  cairo_rectangle(cr, 0, kFloorY - 18, w, 18);
  cairo_fill(cr);
  c.VerticalGradient(kFloorY, h, p.floor.Lighter(0.15), p.floor.Darker(0.25));
  cairo_rectangle(cr, 0, kFloorY, w, h - kFloorY);
  cairo_fill(cr);
  c.Source(p.floor.Darker(0.35));  // floor boards
  cairo_set_line_width(cr, 1.5);
  for (double y = kFloorY + 20; y < h; y += 26) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, w, y);
  }
  cairo_stroke(cr);
}

void DrawFurniture(const Canvas& c, const Palette& p, size_t room) {
  cairo_t* cr = c.Cr();
  // Window with a view, and its sill.
  const double wx = 250, wy = 40;
  c.VerticalGradient(wy, wy + 150, Colour::Hex(0x9AD1F5), Colour::Hex(0xE2F4FF));
  c.FillAndOutline([&](cairo_t* cr2) { RoundedRect(cr2, wx, wy, 180, 150, 6); }, p.woodDark, 8);
  c.Source(p.woodDark);
  cairo_rectangle(cr, wx + 87, wy, 6, 150);
  cairo_rectangle(cr, wx, wy + 72, 180, 6);
  cairo_fill(cr);
  c.VerticalGradient(wy + 150, wy + 164, p.wood.Lighter(0.2), p.woodDark);
  c.FillAndOutline([&](cairo_t* cr2) { RoundedRect(cr2, wx - 14, wy + 150, 208, 14, 3); }, ui::kInk, 2);
  // The left curtain hangs on the wall; the right one is a scene picture.
  c.VerticalGradient(14, 284, p.cloth.Lighter(0.2), p.cloth.Darker(0.2));
  c.FillAndOutline(
      [](cairo_t* cr2) {
        cairo_move_to(cr2, 206, 14);
        cairo_line_to(cr2, 270, 14);
        cairo_curve_to(cr2, 250, 120, 262, 200, 244, 284);
        cairo_line_to(cr2, 206, 284);
        cairo_close_path(cr2);
      },
      ui::kInk, 2);
  c.Source(p.woodDark);
  cairo_rectangle(cr, 196, 8, 300, 7);
  cairo_fill(cr);
  // A painting, a wall clock and a coat hook with an apron.
  Frame(c, 40, 50, 130, 96, p, Colour::Hex(0x9AD1F5));
  c.RadialGradient(196, 236, 22, ui::kCream, p.wallTrim);
  c.FillAndOutline([](cairo_t* cr2) { Ellipse(cr2, 196, 236, 20, 20); }, p.woodDark, 4);
  c.Source(ui::kInk);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, 196, 236);
  cairo_line_to(cr, 196, 222);
  cairo_move_to(cr, 196, 236);
  cairo_line_to(cr, 206, 240);
  cairo_stroke(cr);
  c.Source(p.woodDark);
  c.FillAndOutline([](cairo_t* cr2) { RoundedRect(cr2, 70, 180, 90, 10, 3); }, ui::kInk, 1.5);
  c.VerticalGradient(190, 270, p.clothStripe, p.cloth.Darker(0.1));
  c.FillAndOutline(
      [](cairo_t* cr2) {
        cairo_move_to(cr2, 132, 190);
        cairo_line_to(cr2, 150, 190);
        cairo_line_to(cr2, 160, 268);
        cairo_line_to(cr2, 128, 268);
        cairo_close_path(cr2);
      },
      ui::kInk, 1.5);
  // Two shelves, full.
  const Colour jarColours[] = {p.accent, p.wallTrim, p.cloth, p.wood.Lighter(0.3), p.metal};
  for (int s = 0; s < 2; ++s) {
    const double sy = 130 + s * 120;
    for (int j = 0; j < 7; ++j) {
      const double x = 478 + j * 24 + (s * 11) % 17;
      if (s == 0 && j == 2) continue;  // a gap for a hiding place
      if ((j + s + int(room)) % 3 == 0) {
        Book(c, x - 8, sy, 14 + (j % 2) * 4, 34 + (j * 7) % 14, jarColours[(j + s) % 5]);
      } else if ((j + s) % 3 == 1) {
        Jar(c, x, sy, 18, 22 + (j * 5) % 12, jarColours[(j * 2 + s + room) % 5]);
      } else {
        Plate(c, x, sy, 13, jarColours[(j + 3 * s) % 5].Darker(0.1));
      }
    }
    c.VerticalGradient(sy, sy + 14, p.wood.Lighter(0.2), p.woodDark);
    c.FillAndOutline([&](cairo_t* cr2) { RoundedRect(cr2, 466, sy, 196, 14, 3); }, ui::kInk, 2);
  }
  // The dresser, with a vase and a bowl on top.
  c.VerticalGradient(kFloorY - 150, kFloorY + 20, p.wood.Lighter(0.15), p.woodDark);
  c.FillAndOutline([&](cairo_t* cr2) { RoundedRect(cr2, 20, kFloorY - 150, 220, 170, 8); }, ui::kInk, 2.5);
  c.Source(p.woodDark.Darker(0.2));
  for (int d = 0; d < 3; ++d) {
    RoundedRect(cr, 35, kFloorY - 135 + d * 52, 190, 42, 5);
    cairo_stroke(cr);
    Ellipse(cr, 130, kFloorY - 114 + d * 52, 5, 4);
    cairo_fill(cr);
  }
  Jar(c, 140, kFloorY - 150, 24, 40, p.accent);
  c.Source(Colour::Hex(0x4C9A2A));
  for (int l = 0; l < 3; ++l) {
    Ellipse(cr, 132 + l * 8, kFloorY - 200 - (l % 2) * 8, 5, 14);
    cairo_fill(cr);
  }
  Plate(c, 60, kFloorY - 150, 16, p.wallTrim);
  // The rug, a plant pot and a stool.
  c.RadialGradient(380, kFloorY + 110, 160, p.accent.Lighter(0.3), p.accent.Darker(0.2));
  c.FillAndOutline([](cairo_t* cr2) { Ellipse(cr2, 380, kFloorY + 110, 190, 50); }, ui::kInk, 2);
  c.Source(p.accent.Lighter(0.45));
  cairo_set_line_width(cr, 3);
  Ellipse(cr, 380, kFloorY + 110, 150, 36);
  cairo_stroke(cr);
  c.VerticalGradient(kFloorY - 30, kFloorY + 20, Colour::Hex(0xC06A3B), Colour::Hex(0x8A4321));
  c.FillAndOutline([](cairo_t* cr2) { RoundedRect(cr2, 318, kFloorY - 30, 46, 46, 8); }, ui::kInk, 2);
  c.Source(Colour::Hex(0x4C9A2A));
  c.FillAndOutline(
      [](cairo_t* cr2) {
        for (int l = 0; l < 5; ++l) Ellipse(cr2, 341 + (l - 2) * 13, kFloorY - 50 - (l % 2) * 18, 11, 28);
      },
      ui::kInk, 1.5);
}

// Look-alikes: the room's things nobody here wants, in their own colours, and
// the wanted ones again in the room's colours, scattered among the furniture.
void DrawLookAlikes(const Canvas& c, const Palette& p, const std::vector<int>& unwanted, size_t room) {
  struct Spot {
    double x, y, angle, scale;
  };
  static const Spot kSpots[] = {
      {258, 178, 0.0, 0.65}, {500, 226, -0.05, 0.8}, {228, 420, 0.5, 0.8},  {612, 110, 0.0, 0.75},
      {92, 262, 0.0, 0.8},   {440, 560, -0.3, 0.85}, {290, 560, 0.2, 0.75}, {360, 150, 0.0, 0.65},
      {640, 575, 0.35, 0.8}, {40, 440, -0.4, 0.85},  {250, 300, 0.15, 0.7}, {480, 110, 0.0, 0.7},
  };
  const Colour recolour[] = {p.accent, p.wallTrim, p.cloth, p.wood, p.metal};
  size_t spot = 0;
  for (size_t n = 0; n < unwanted.size(); ++n, ++spot) {
    const Thing& t = kThings[size_t(unwanted[n])];
    PaintThing(c.Cr(), t, t.colour, kSpots[spot].x, kSpots[spot].y, kSpots[spot].angle, kSpots[spot].scale);
  }
  for (size_t n = 0; spot < std::size(kSpots); ++n, ++spot) {
    const Thing& t = kThings[(room * 5 + n * 3) % kThings.size()];
    PaintThing(c.Cr(), t, recolour[n % 5], kSpots[spot].x, kSpots[spot].y, kSpots[spot].angle, kSpots[spot].scale);
  }
}

void DrawRoom(const Canvas& c, const Palette& p, size_t room, const std::vector<int>& unwanted) {
  cairo_t* cr = c.Cr();
  DrawWallAndFloor(c, p);
  cairo_save(cr);
  if (Mirrored(room)) {
    cairo_translate(cr, kRoomW, 0);
    cairo_scale(cr, -1, 1);
  }
  DrawFurniture(c, p, room);
  DrawLookAlikes(c, p, unwanted, room);
  cairo_restore(cr);
}

// ---- Pieces in front of the room ------------------------------------------------
// Drawn on their own pictures, left-to-right as in the unmirrored room.
void Mirror(const Canvas& c, bool mirrored) {
  if (!mirrored) return;
  cairo_translate(c.Cr(), c.Width(), 0);
  cairo_scale(c.Cr(), -1, 1);
}

void DrawCurtain(const Canvas& c, const Palette& p, bool mirrored) {
  Mirror(c, mirrored);
  const double w = c.Width(), h = c.Height();
  c.VerticalGradient(0, h, p.cloth.Lighter(0.2), p.cloth.Darker(0.2));
  c.FillAndOutline(
      [&](cairo_t* cr) {
        cairo_move_to(cr, 6, 2);
        cairo_line_to(cr, w - 2, 2);
        cairo_line_to(cr, w - 2, h - 2);
        cairo_line_to(cr, 24, h - 2);
        cairo_curve_to(cr, 40, h * 0.6, 2, h * 0.4, 6, 2);
        cairo_close_path(cr);
      },
      ui::kInk, 2);
  c.Source(p.clothStripe.WithAlpha(0.6));  // folds
  cairo_set_line_width(c.Cr(), 3);
  for (double x : {34.0, 54.0}) {
    cairo_move_to(c.Cr(), x, 8);
    cairo_line_to(c.Cr(), x - 4, h - 8);
  }
  cairo_stroke(c.Cr());
  // Tied back: a gap at the tie lets a little of the wall through.
  c.Source(ui::kGold);
  c.FillAndOutline([&](cairo_t* cr) { RoundedRect(cr, 14, h * 0.55, w - 14, 10, 4); }, ui::kInk, 1.5);
}

void DrawArmchair(const Canvas& c, const Palette& p, bool mirrored) {
  Mirror(c, mirrored);
  const Colour seat = p.cloth.Darker(0.05);
  c.SoftShadow([](cairo_t* cr) { Ellipse(cr, 105, 238, 100, 12); }, 0, 0, 6, ui::kShadow);
  c.VerticalGradient(20, 180, seat.Lighter(0.25), seat.Darker(0.2));
  c.FillAndOutline([](cairo_t* cr) { RoundedRect(cr, 40, 20, 150, 150, 30); }, ui::kInk, 2.5);  // back
  c.VerticalGradient(120, 200, seat.Lighter(0.15), seat.Darker(0.3));
  c.FillAndOutline([](cairo_t* cr) { RoundedRect(cr, 30, 130, 170, 70, 16); }, ui::kInk, 2.5);  // seat
  for (double x : {4.0, 166.0}) {                                                               // arms
    c.VerticalGradient(90, 210, seat.Lighter(0.3), seat.Darker(0.25));
    c.FillAndOutline([&](cairo_t* cr) { RoundedRect(cr, x, 90, 40, 120, 18); }, ui::kInk, 2.5);
  }
  c.Source(p.woodDark);
  for (double x : {24.0, 176.0})
    c.FillAndOutline([&](cairo_t* cr) { cairo_rectangle(cr, x, 206, 12, 36); }, ui::kInk, 1.5);
  c.Source(p.clothStripe.WithAlpha(0.5));  // buttons on the back
  for (int b = 0; b < 3; ++b) {
    Ellipse(c.Cr(), 80 + b * 35, 70, 4, 4);
    cairo_fill(c.Cr());
  }
}

void DrawCrates(const Canvas& c, const Palette& p, bool mirrored) {
  Mirror(c, mirrored);
  auto crate = [&](double x, double y, double w, double h) {
    c.VerticalGradient(y, y + h, p.wood.Lighter(0.3), p.wood.Darker(0.1));
    c.FillAndOutline([&](cairo_t* cr) { cairo_rectangle(cr, x, y, w, h); }, ui::kInk, 2.5);
    c.Source(p.woodDark);
    cairo_set_line_width(c.Cr(), 2);
    for (double k = 1; k < 3; ++k) {
      cairo_move_to(c.Cr(), x + 4, y + h * k / 3);
      cairo_line_to(c.Cr(), x + w - 4, y + h * k / 3);
    }
    cairo_move_to(c.Cr(), x + 4, y + 4);
    cairo_line_to(c.Cr(), x + w - 4, y + h - 4);
    cairo_stroke(c.Cr());
  };
  crate(4, 40, 110, 88);
  crate(84, 70, 110, 58);
  crate(22, 2, 70, 40);
}

// The basket in front of the room: the scene draws one thing of the room just
// before it, so the thing sinks into the basket up to a third of its height.
// Its picture covers the whole thing: a click must pass its open top (the hunt
// looks through it), and its wicker hides the rest.
constexpr int kBasketW = 100, kBasketH = 100;
constexpr int kBasketAboveThing = 30;  // the picture's top edge above the thing's centre
constexpr double kBasketRim = 44;      // the rim's middle in the picture: 14 px under the centre

void DrawBasket(const Canvas& c, const Palette& p) {
  cairo_t* cr = c.Cr();
  const double w = c.Width(), h = c.Height(), rim = kBasketRim;
  auto body = [&](cairo_t* cr2) {
    cairo_move_to(cr2, 6, rim);
    cairo_line_to(cr2, w - 6, rim);
    cairo_curve_to(cr2, w - 10, h - 20, w - 22, h - 4, w / 2, h - 4);
    cairo_curve_to(cr2, 22, h - 4, 10, h - 20, 6, rim);
    cairo_close_path(cr2);
  };
  c.SoftShadow(body, 2, 3, 4, ui::kShadow);
  c.VerticalGradient(rim, h, p.wood.Lighter(0.35), p.woodDark);
  c.FillAndOutline(body, ui::kInk, 2);
  // Wicker: rows of short strokes that alternate.
  cairo_save(cr);
  body(cr);
  cairo_clip(cr);
  c.Source(p.woodDark.Darker(0.25));
  cairo_set_line_width(cr, 2);
  for (int row = 0; row * 9 + rim + 6 < h; ++row) {
    const double y = rim + 6 + row * 9;
    for (double x = (row % 2) * 7; x < w; x += 14) {
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + 7, y + 4);
    }
  }
  cairo_stroke(cr);
  cairo_restore(cr);
  c.VerticalGradient(rim - 5, rim + 5, p.wood.Lighter(0.5), p.wood);
  c.FillAndOutline([&](cairo_t* cr2) { RoundedRect(cr2, 2, rim - 5, w - 4, 10, 5); }, ui::kInk, 2);
}

void DrawStarBadge(const Canvas& c) {
  c.SoftShadow([](cairo_t* cr) { Star(cr, 30, 30, 27, 12, 5); }, 2, 3, 5, ui::kShadow);
  c.RadialGradient(30, 30, 28, ui::kGold.Lighter(0.6), ui::kGold);
  c.FillAndOutline([](cairo_t* cr) { Star(cr, 30, 30, 27, 12, 5); }, ui::kGoldDark, 2.5);
}

void DrawWanted(const Canvas& c, const Thing& t) {
  // A dark silhouette with a light rim: the guest shows what it looks like.
  Canvas shape(kThingSize, kThingSize);
  t.draw(shape, t.colour);
  cairo_t* cr = c.Cr();
  cairo_save(cr);
  cairo_translate(cr, (c.Width() - kThingSize) / 2.0, (c.Height() - kThingSize) / 2.0);
  cairo_surface_t* s = cairo_get_target(shape.Cr());
  for (int dx = -2; dx <= 2; dx += 2)
    for (int dy = -2; dy <= 2; dy += 2) {
      cairo_set_source_rgba(cr, 1, 1, 0.85, 0.9);
      cairo_mask_surface(cr, s, dx, dy);
    }
  cairo_set_source_rgba(cr, 0.18, 0.12, 0.3, 1);
  cairo_mask_surface(cr, s, 0, 0);
  cairo_restore(cr);
}

void WriteScene(Output& out, size_t k) {
  Xml x;
  x.Open("Comics", {{"repeat", "1"}, {"restart", "-1"}, {"reinit", "-1"}});
  x.Leaf("ImagePart", {{"Name", "room"}, {"Image", RoomPicture(k)}, {"X", "0"}, {"Y", "0"}});
  for (const Cover* c : {&kCurtain, &kArmchair, &kCrates}) {
    x.Leaf("ImagePart",
           {{"Name", c->name}, {"Image", CoverPicture(k, *c)}, {"X", Num(CoverLeft(k, *c))}, {"Y", Num(c->y)}});
  }
  const Place basket = PlaceIn(k, kBasketPlace);
  x.Leaf("ImagePart", {{"Name", "basket"},
                       {"Image", BasketPicture(k)},
                       {"X", Num(basket.x - kBasketW / 2)},
                       {"Y", Num(basket.y - kBasketAboveThing)}});
  // Behind the panel's guest cards: a plaque in each card's window, slate
  // where the wanted things are written in white.
  for (size_t slot = 0; slot < std::size(kHuntGuestFeet); ++slot) {
    x.Leaf("ImagePart", {{"Name", "plaque" + std::to_string(slot + 1)},
                         {"Image", HuntPlaquePicture(!kRooms[k].contour)},
                         {"X", Num(kHuntWindowX - kHuntPlaqueBleed)},
                         {"Y", Num(kHuntGuestFeet[slot] + kHuntWindowBelowFeet - kHuntPlaqueBleed)}});
  }
  x.Close();
  out.Text(RoomStem(k) + ".xml", x.Text());
}

void QueueRoomPictures(Output& out, size_t k, const Palette& p) {
  std::vector<int> unwanted;
  for (int t = 0; t < int(kThings.size()); ++t) {
    bool wanted = false;
    for (const Guest& g : kRooms[k].guests)
      for (int w : g.wants) wanted = wanted || w == t;
    if (!wanted) unwanted.push_back(t);
  }
  QueuePicture(out, RoomPicture(k), kRoomW, kRoomH, [&p, k, unwanted](Canvas& c) { DrawRoom(c, p, k, unwanted); });
  QueuePicture(out, BasketPicture(k), kBasketW, kBasketH, [&p](Canvas& c) { DrawBasket(c, p); });
  const bool mirrored = Mirrored(k);
  QueuePicture(out, CoverPicture(k, kCurtain), kCurtain.w, kCurtain.h,
               [&p, mirrored](Canvas& c) { DrawCurtain(c, p, mirrored); });
  QueuePicture(out, CoverPicture(k, kArmchair), kArmchair.w, kArmchair.h,
               [&p, mirrored](Canvas& c) { DrawArmchair(c, p, mirrored); });
  QueuePicture(out, CoverPicture(k, kCrates), kCrates.w, kCrates.h,
               [&p, mirrored](Canvas& c) { DrawCrates(c, p, mirrored); });
}

}  // namespace

std::vector<PixelHuntRoom> PixelHuntRooms() {
  std::vector<PixelHuntRoom> rooms;
  for (size_t k = 0; k < kRooms.size(); ++k)
    rooms.push_back({kRooms[k].level, RoomStem(k) + ".xml", RoomStem(k) + "_persons.xml", RoomStem(k) + "_groups.xml"});
  return rooms;
}

void WritePixelHunts(Output& out) {
  for (size_t k = 0; k < kRooms.size(); ++k) {
    const Room& room = kRooms[k];
    WriteScene(out, k);
    Xml persons;
    persons.Open("PixelHunt", {{"Type", room.contour ? "Contur" : "LNG"}});
    Xml groups;
    groups.Open("PixelHuntGroups");
    for (size_t g = 0; g < room.guests.size(); ++g) {
      const Guest& guest = room.guests[g];
      persons.Open("Person", {{"Name", guest.name}, {"Image", GuestPicture(guest)}, {"QuantityObject", "2"}});
      const std::string patch = RoomStem(k) + "_g" + std::to_string(g + 1) + ".xml";
      groups.Open("GroupObject", {{"ScriptFileName", patch}, {"QuantityObject", "3"}});
      for (size_t n = 0; n < guest.wants.size(); ++n) {
        const int w = guest.wants[n];
        const Thing& t = kThings[size_t(w)];
        persons.Leaf("Object", {{"Name", t.name}, {"Image", WantPicture(t)}, {"lng", Marker(t)}, {"Weight", "1"}});
        const size_t place = PlaceOf(k, g * guest.wants.size() + n);
        const Place at = PlaceIn(k, place);
        // Drawn just before the piece in front of it, and taken only through
        // that piece's open parts.
        const std::string cover = place == kBasketPlace ? "basket" : at.cover ? at.cover->name : "";
        groups.Open("PixelObject", {{"Name", t.name},
                                    {"NameBeforeDraw", cover},
                                    {"CheckComicsImage", cover},
                                    {"Weight", "1"},
                                    {"imgMain", ThingPicture(t)}});
        groups.Leaf("Image", {{"X", Num(at.x)},
                              {"Y", Num(at.y)},
                              {"angle", Num(at.angle + ((w + int(k)) % 3 - 1) * 0.04, 2)},
                              {"scale", Num(at.scale, 2)},
                              {"transparency", "0"},
                              {"R", "255"},
                              {"B", "255"},
                              {"G", "255"}});
        groups.Close();
      }
      persons.Close();
      groups.Close();
      // A found group pins a star to the wall above the shelves (60 px wide).
      Xml p;
      p.Open("Patch");
      p.Leaf("ImagePart", {{"Name", "star" + std::to_string(g + 1)},
                           {"Image", "images/ph/star_badge"},
                           {"X", Num(Mirrored(k) ? kRoomW - 530 - int(g) * 65 : 470 + int(g) * 65)},
                           {"Y", "40"},
                           {"Paste", "end"}});
      p.Close();
      out.Text(patch, p.Text());
      QueuePicture(out, GuestPicture(guest), kPortraitW, kPortraitH,
                   [c = guest.customer](Canvas& canvas) { DrawCustomerPortrait(canvas, c); });
    }
    persons.Close();
    groups.Close();
    out.Text(RoomStem(k) + "_persons.xml", persons.Text());
    out.Text(RoomStem(k) + "_groups.xml", groups.Text());
    QueueRoomPictures(out, k, RestaurantPalette(RestaurantOfLevel(room.level)));
  }
  for (const Thing& t : kThings) {
    QueuePicture(out, ThingPicture(t), kThingSize, kThingSize, [&t](Canvas& c) { t.draw(c, t.colour); });
    QueuePicture(out, WantPicture(t), 60, 50, [&t](Canvas& c) { DrawWanted(c, t); });
  }
  QueuePicture(out, "images/ph/star_badge", 60, 60, DrawStarBadge);
}

std::vector<LanguageText> PixelHuntTexts() {
  std::vector<LanguageText> texts;
  for (const Thing& t : kThings) texts.push_back({0, Marker(t), t.title});
  return texts;
}

}  // namespace datagen::game
