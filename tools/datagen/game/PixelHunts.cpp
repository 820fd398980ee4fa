// The hidden-object rooms: one per restaurant. Each room is a scene with one big
// picture and a basket standing in front of it; three guests on the right panel
// each want two of their three things, hidden around the room, one of them half
// sunk in the basket. Finding a whole group pins a gold star to the wall.
//
// Writes per room: the scene, the person file, the group file, the group patches,
// the room and basket pictures, the guests' portraits and the hidden things.
#include <cmath>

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
// Guest portraits: short enough to clear the hint button over the first card.
constexpr int kPortraitW = 96, kPortraitH = 76;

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

// Where things hide: a 4 x 3 grid of spots over the room with a fixed jitter;
// the k-th thing of a room takes spot (5 k + room) mod 12, so no two share one
// and every room spreads its nine things differently.
std::pair<int, int> Spot(size_t room, size_t k) {
  const size_t slot = (k * 5 + room) % 12;
  const int col = int(slot % 4), row = int(slot / 4);
  const int jx = int((room * 37 + k * 53) % 41) - 20, jy = int((room * 29 + k * 17) % 31) - 15;
  return {90 + col * 160 + jx, 150 + row * 165 + jy};
}

// The thing that sinks into the basket: the room's first one on the bottom row,
// so that the basket stands on the floor.
size_t BasketThing(size_t room) {
  size_t k = 0;
  while ((k * 5 + room) % 12 < 8) ++k;
  return k;
}

// ---- Room pictures --------------------------------------------------------------
void DrawRoom(const Canvas& c, const Palette& p, size_t room) {
  cairo_t* cr = c.Cr();
  const double w = c.Width(), h = c.Height(), floorY = h * 0.72;
  c.VerticalGradient(0, floorY, p.wall.Lighter(0.2), p.wall.Darker(0.1));
  cairo_rectangle(cr, 0, 0, w, floorY);
  cairo_fill(cr);
  c.Source(p.wallTrim.WithAlpha(0.18));  // wallpaper stripes
  for (double x = 0; x < w; x += 48) cairo_rectangle(cr, x, 0, 20, floorY);
  cairo_fill(cr);
  c.VerticalGradient(floorY, h, p.floor.Lighter(0.15), p.floor.Darker(0.25));
  cairo_rectangle(cr, 0, floorY, w, h - floorY);
  cairo_fill(cr);
  c.Source(p.floor.Darker(0.35));  // floor boards
  cairo_set_line_width(cr, 1.5);
  for (double y = floorY + 20; y < h; y += 26) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, w, y);
  }
  cairo_stroke(cr);
  // Window with a view.
  const double wx = 60 + room * 70, wy = 40;
  c.VerticalGradient(wy, wy + 150, Colour::Hex(0x9AD1F5), Colour::Hex(0xE2F4FF));
  c.FillAndOutline([&](cairo_t* cr2) { RoundedRect(cr2, wx, wy, 180, 150, 6); }, p.woodDark, 8);
  c.Source(p.woodDark);
  cairo_rectangle(cr, wx + 87, wy, 6, 150);
  cairo_rectangle(cr, wx, wy + 72, 180, 6);
  cairo_fill(cr);
  // Shelves and a dresser.
  for (int s = 0; s < 2; ++s) {
    const double sy = 130 + s * 120;
    c.VerticalGradient(sy, sy + 14, p.wood.Lighter(0.2), p.woodDark);
    c.FillAndOutline([&](cairo_t* cr2) { RoundedRect(cr2, 380, sy, 260, 14, 3); }, ui::kInk, 2);
  }
  c.VerticalGradient(floorY - 150, floorY + 20, p.wood.Lighter(0.15), p.woodDark);
  c.FillAndOutline([&](cairo_t* cr2) { RoundedRect(cr2, 30, floorY - 150, 220, 170, 8); }, ui::kInk, 2.5);
  c.Source(p.woodDark.Darker(0.2));
  for (int d = 0; d < 3; ++d) {
    RoundedRect(cr, 45, floorY - 135 + d * 52, 190, 42, 5);
    cairo_stroke(cr);
    Ellipse(cr, 140, floorY - 114 + d * 52, 5, 4);
    cairo_fill(cr);
  }
  // A rug and a plant.
  c.RadialGradient(420, floorY + 70, 160, p.accent.Lighter(0.3), p.accent.Darker(0.2));
  c.FillAndOutline([&](cairo_t* cr2) { Ellipse(cr2, 420, floorY + 70, 170, 45); }, ui::kInk, 2);
  c.VerticalGradient(floorY - 60, floorY + 10, Colour::Hex(0xC06A3B), Colour::Hex(0x8A4321));
  c.FillAndOutline([&](cairo_t* cr2) { RoundedRect(cr2, 580, floorY - 40, 50, 50, 8); }, ui::kInk, 2);
  c.Source(Colour::Hex(0x4C9A2A));
  c.FillAndOutline(
      [&](cairo_t* cr2) {
        for (int l = 0; l < 5; ++l) Ellipse(cr2, 605 + (l - 2) * 14, floorY - 60 - (l % 2) * 20, 12, 30);
      },
      ui::kInk, 1.5);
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
    const int r = RestaurantOfLevel(room.level);
    {
      Xml x;
      x.Open("Comics", {{"repeat", "1"}, {"restart", "-1"}, {"reinit", "-1"}});
      x.Leaf("ImagePart", {{"Name", "room"}, {"Image", RoomPicture(k)}, {"X", "0"}, {"Y", "0"}});
      const auto [tx, ty] = Spot(k, BasketThing(k));
      x.Leaf("ImagePart", {{"Name", "basket"},
                           {"Image", BasketPicture(k)},
                           {"X", Num(tx - kBasketW / 2)},
                           {"Y", Num(ty - kBasketAboveThing)}});
      x.Close();
      out.Text(RoomStem(k) + ".xml", x.Text());
    }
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
        const size_t spot = g * guest.wants.size() + n;
        const auto [x, y] = Spot(k, spot);
        const std::string cover = spot == BasketThing(k) ? "basket" : "";
        groups.Open("PixelObject", {{"Name", t.name},
                                    {"NameBeforeDraw", cover},
                                    {"CheckComicsImage", cover},
                                    {"Weight", "1"},
                                    {"imgMain", ThingPicture(t)}});
        groups.Leaf("Image", {{"X", Num(x)},
                              {"Y", Num(y)},
                              {"angle", Num(((w + int(k)) % 3 - 1) * 0.08, 2)},
                              {"scale", "1"},
                              {"transparency", "0"},
                              {"R", "255"},
                              {"B", "255"},
                              {"G", "255"}});
        groups.Close();
      }
      persons.Close();
      groups.Close();
      // A found group pins a star to the wall above the shelves.
      Xml p;
      p.Open("Patch");
      p.Leaf("ImagePart", {{"Name", "star" + std::to_string(g + 1)},
                           {"Image", "images/ph/star_badge"},
                           {"X", Num(400 + int(g) * 80)},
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
    QueuePicture(out, RoomPicture(k), 672, 600, [&p = RestaurantPalette(r), k](Canvas& c) { DrawRoom(c, p, k); });
    QueuePicture(out, BasketPicture(k), kBasketW, kBasketH,
                 [&p = RestaurantPalette(r)](Canvas& c) { DrawBasket(c, p); });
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
