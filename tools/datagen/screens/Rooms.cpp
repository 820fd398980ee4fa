// The five restaurants as the player sees them around the stove and in the
// shops: the dining room behind each level, the two decorations a player can buy
// for it (pasted into the room by a patch), their shop icons, the street front
// the restaurant view opens on, and the decor shop's dimmed interior.
//
// Sections: dining room; decorations; street front; scenes.
#include <cmath>

#include "Content.h"
#include "Style.h"

namespace datagen::screens {

using namespace colours;

namespace {

constexpr double kWallBottom = 230;  // where the wainscot ends and the floor begins
// Tables, their guests and their bubbles fill the left of the room from the
// name board down to the screen's bottom edge (with four tables, from the left
// edge to x 218), and the clock the top-left corner. The widest stove's wall
// stands from x 230 down to its counter, which leaves the floor bare from x 230
// to 360 below y 460: the exotic piece stands there, in front of the guests.
// The musical one hangs in the narrow gap between the name board (which ends
// at x 176) and the widest stove's wall, a slim design so the whole piece fits
// there. Both are drawn at a design size and shrunk into the room.
constexpr double kExoticW = 96, kExoticH = 150, kExoticScale = 0.74;
constexpr double kMusicW = 100, kMusicH = 120, kMusicScale = 0.5;
constexpr double kExoticX = 258, kExoticY = kScreenH - 4 - kExoticH * kExoticScale;
constexpr double kMusicX = 178, kMusicY = 52;
// The restaurant's name on a board hung in front of the window: the one stretch
// of wall that stays clear in every layout. Below it the first table and its
// guests rise to about y 115 in four-table rooms; right of it the music piece;
// above it the clock, whose time-up tip opens just under y 97, so the board
// ends above that. The picture holds the two cords from y 44, hung behind the
// clock; the board itself starts at 54.
constexpr double kNameX = 10, kNameY = 44, kNameW = 166, kNameH = 52, kNameCords = 10;

std::string Loc(int r) { return "loc" + std::to_string(r); }

// ---- dining room ----

void Wallpaper(cairo_t* cr, const RestaurantLook& look, int r) {
  cairo_rectangle(cr, 0, 0, kScreenW, kWallBottom);
  VerticalGradient(cr, 0, kWallBottom, look.wall, look.wall.Mix(look.wallLow, 0.6));
  cairo_fill(cr);
  SetColour(cr, look.wallLow.WithAlpha(0.35));
  for (int i = 0; i < 40; ++i) {
    const double x = (i % 10) * 80 + ((i / 10) % 2) * 40 + 20, y = (i / 10) * 55 + 20;
    switch (r) {
      case 1: Star(cr, x, y, 8, 3.5, 4); break;                  // sunny sparkles
      case 2: Ellipse(cr, x, y, 9, 4); break;                    // pebbles
      case 3: Heart(cr, x, y, 14); break;                        // petals
      case 4: cairo_rectangle(cr, x - 30, y - 1, 60, 2); break;  // log seams
      default: Star(cr, x, y, 5, 2, 5); break;                   // night stars
    }
    cairo_fill(cr);
  }
  // Wainscot with a rail.
  cairo_rectangle(cr, 0, kWallBottom - 70, kScreenW, 70);
  VerticalGradient(cr, kWallBottom - 70, kWallBottom, look.trim.Lighter(0.25), look.trim);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, kWallBottom - 76, kScreenW, 8);
  SetColour(cr, look.accent);
  cairo_fill(cr);
}

void Floor(cairo_t* cr, const RestaurantLook& look, int r) {
  cairo_rectangle(cr, 0, kWallBottom, kScreenW, kScreenH - kWallBottom);
  VerticalGradient(cr, kWallBottom, kScreenH, look.floor.Lighter(0.1), look.floor.Darker(0.1));
  cairo_fill(cr);
  SetColour(cr, look.floorLine.WithAlpha(0.6));
  cairo_set_line_width(cr, 2);
  if (r == 2 || r == 5) {  // tiles
    GridLines(cr, 0, kWallBottom, kScreenW, kScreenH, 48);
  } else {  // planks with staggered joints
    for (double y = kWallBottom; y < kScreenH; y += 30) {
      cairo_move_to(cr, 0, y);
      cairo_line_to(cr, kScreenW, y);
      const double shift = std::fmod(y * 3.7, 160);
      for (double x = shift; x < kScreenW; x += 160) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x, y + 30);
      }
    }
  }
  cairo_stroke(cr);
  // Shadow along the skirting.
  cairo_rectangle(cr, 0, kWallBottom, kScreenW, 24);
  VerticalGradient(cr, kWallBottom, kWallBottom + 24, Hex(0x000000, 0.3), Hex(0x000000, 0));
  cairo_fill(cr);
}

void Window(Canvas& k, const RestaurantLook& look, double x, double y, double w, double h) {
  cairo_t* cr = *k;
  RoundedRect(cr, x, y, w, h, 8);
  VerticalGradient(cr, y, y + h, look.sky.Lighter(0.3), look.sky);
  cairo_fill_preserve(cr);
  Outline(cr, look.trim, 8);
  cairo_move_to(cr, x + w / 2, y);
  cairo_line_to(cr, x + w / 2, y + h);
  cairo_move_to(cr, x, y + h / 2);
  cairo_line_to(cr, x + w, y + h / 2);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // Curtains in the restaurant's colour.
  for (double side : {0.0, 1.0}) {
    const double cx = x + side * w;
    cairo_move_to(cr, cx - 16, y - 8);
    cairo_line_to(cr, cx + 16, y - 8);
    cairo_curve_to(cr, cx + 10, y + h * 0.5, cx + 18, y + h * 0.8, cx + 12, y + h + 6);
    cairo_line_to(cr, cx - 12, y + h + 6);
    cairo_curve_to(cr, cx - 18, y + h * 0.8, cx - 10, y + h * 0.5, cx - 16, y - 8);
    cairo_close_path(cr);
    FillStroke(cr, look.awning, kInk, 1.5);
  }
}

void Lamp(cairo_t* cr, const RestaurantLook& look, double x) {
  cairo_move_to(cr, x, 0);
  cairo_line_to(cr, x, 40);
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_move_to(cr, x - 22, 62);
  cairo_curve_to(cr, x - 20, 40, x + 20, 40, x + 22, 62);
  cairo_close_path(cr);
  FillStroke(cr, look.accent, kInk, 2);
  RadialGlow(cr, x, 70, 90, Hex(0xFFF3C0, 0.45), Hex(0xFFF3C0, 0));
  cairo_paint(cr);
}

void DiningRoom(Canvas& k, int r) {
  cairo_t* cr = *k;
  const RestaurantLook& look = Look(r);
  Wallpaper(cr, look, r);
  Floor(cr, look, r);
  // The stove covers the right of the room; what matters is left of it.
  Window(k, look, 72, 62, 84, 84);
  Window(k, look, 520, 40, 130, 100);
  for (double x : {124.0, 420.0, 680.0}) Lamp(cr, look, x);
  // A long runner rug under the queue of tables.
  RoundedRect(cr, 30, kWallBottom + 20, 210, kScreenH - kWallBottom, 14);
  VerticalGradient(cr, kWallBottom, kScreenH, look.awning.Mix(look.floor, 0.35), look.awning.Mix(look.floor, 0.5));
  cairo_fill_preserve(cr);
  Outline(cr, look.accent.Mix(look.floor, 0.3), 6);
  RoundedRect(cr, 44, kWallBottom + 34, 182, kScreenH - kWallBottom, 8);
  Outline(cr, look.stripe.WithAlpha(0.5), 2);
}

// Where a name breaks onto two lines of about equal length; npos without a space.
size_t SpaceNearestMiddle(const std::string& text) {
  size_t best = std::string::npos;
  const auto off = [&](size_t i) { return std::abs(2 * double(i) - double(text.size())); };
  for (size_t i = text.find(' '); i != std::string::npos; i = text.find(' ', i + 1)) {
    if (best == std::string::npos || off(i) < off(best)) best = i;
  }
  return best;
}

// The name board, its cords hanging from nails at the top of the picture. A name
// too long for one line at full size goes on two, split at the middle space.
void NameBoard(Canvas& k, int r) {
  cairo_t* cr = *k;
  const RestaurantLook& look = Look(r);
  const double w = k.Width(), h = k.Height(), top = kNameCords;
  for (double x : {w * 0.15, w * 0.85}) {
    cairo_move_to(cr, x, 2);
    cairo_line_to(cr, x, top + 4);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    Ellipse(cr, x, 2, 2, 2);
    cairo_fill(cr);
  }
  RoundedRect(cr, 1, top, w - 2, h - top - 1, 7);
  VerticalGradient(cr, top, h, look.trim.Lighter(0.15), look.trim.Darker(0.2));
  cairo_fill_preserve(cr);
  Outline(cr, kInk, 2);
  RoundedRect(cr, 5, top + 4, w - 10, h - top - 9, 5);
  Outline(cr, look.accent.WithAlpha(0.8), 1.5);
  const TextStyle style{Face::SerifBold, 20, look.accent.Lighter(0.4), kInk, 2, Align::Centre};
  const double boxX = 8, boxW = w - 16, boxY = top + 3, boxH = h - top - 7;
  const size_t split = SpaceNearestMiddle(look.name);
  if (TextWidth(cr, look.name, style) <= boxW - 2 * style.outlineWidth - 4 || split == std::string::npos) {
    LetteringInBox(cr, look.name, boxX, boxY, boxW, boxH, style);
    return;
  }
  TextStyle small = style;
  small.size = 17;
  LetteringInBox(cr, look.name.substr(0, split), boxX, boxY, boxW, boxH / 2, small);
  LetteringInBox(cr, look.name.substr(split + 1), boxX, boxY + boxH / 2, boxW, boxH / 2, small);
}

// ---- decorations ----

void Pot(cairo_t* cr, double cx, double bottom, double w, double h, const Rgb& colour) {
  cairo_move_to(cr, cx - w / 2, bottom - h);
  cairo_line_to(cr, cx + w / 2, bottom - h);
  cairo_line_to(cr, cx + w * 0.38, bottom);
  cairo_line_to(cr, cx - w * 0.38, bottom);
  cairo_close_path(cr);
  VerticalGradient(cr, bottom - h, bottom, colour.Lighter(0.2), colour.Darker(0.25));
  cairo_fill_preserve(cr);
  Outline(cr, kInk, 2);
}

void Leaves(cairo_t* cr, double cx, double cy, double size, const Rgb& leaf, int count) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < count; ++i) {
    const double a = -M_PI / 2 + (i - (count - 1) / 2.0) * 0.45;
    const double ex = cx + size * std::cos(a), ey = cy + size * std::sin(a) + size * 0.25;
    cairo_move_to(cr, cx, cy + size * 0.4);
    cairo_curve_to(cr, cx + size * 0.3 * std::cos(a), cy - size * 0.3, ex - 4, ey - 10, ex, ey);
    InkedStroke(cr, i % 2 ? leaf : leaf.Lighter(0.2), size * 0.11, size * 0.16, kInk);
  }
}

void Aquarium(cairo_t* cr, double x, double y, double w, double h, const RestaurantLook& look) {
  RoundedRect(cr, x, y, w, h, 6);
  VerticalGradient(cr, y, y + h, Hex(0x9FE2F5, 0.9), Hex(0x2F86B8, 0.95));
  cairo_fill_preserve(cr);
  Outline(cr, kInk, 3);
  for (int i = 0; i < 3; ++i) {
    const double fx = x + w * (0.25 + i * 0.25), fy = y + h * (0.3 + (i % 2) * 0.3);
    Ellipse(cr, fx, fy, 9, 5);
    cairo_move_to(cr, fx + 8, fy);
    cairo_line_to(cr, fx + 15, fy - 5);
    cairo_line_to(cr, fx + 15, fy + 5);
    cairo_close_path(cr);
    FillStroke(cr, i == 1 ? look.accent : Hex(0xF08A3A), kInk, 1.2);
  }
  for (int i = 0; i < 5; ++i) {
    Ellipse(cr, x + w * 0.7, y + h * 0.8 - i * 10, 2.5, 2.5);
    SetColour(cr, kWhite.WithAlpha(0.8));
    cairo_fill(cr);
  }
  cairo_rectangle(cr, x - 4, y + h, w + 8, 10);
  FillStroke(cr, look.trim, kInk, 2);
}

void Exotic(Canvas& k, int r) {
  cairo_t* cr = *k;
  const RestaurantLook& look = Look(r);
  const double w = k.Width(), h = k.Height(), cx = w / 2;
  SoftShadow(k, 5, 4, 4, 0.35, [&](cairo_t* s) {
    Ellipse(s, cx, h - 8, w * 0.4, 6);
    cairo_fill(s);
  });
  switch (r) {
    case 2:
      Aquarium(cr, 6, h * 0.35, w - 12, h * 0.45, look);
      cairo_rectangle(cr, cx - 10, h * 0.8 + 10, 20, h * 0.2 - 14);
      FillStroke(cr, look.trim, kInk, 2);
      break;
    case 3:  // tall vase of flowers
      Leaves(cr, cx, h * 0.45, h * 0.3, kLeaf, 5);
      for (int i = 0; i < 5; ++i) {
        const double fx = cx + (i - 2) * 14, fy = h * 0.2 + (i % 2) * 16;
        for (int p = 0; p < 5; ++p) Ellipse(cr, fx + 6 * std::cos(p * 1.26), fy + 6 * std::sin(p * 1.26), 5, 5);
        SetColour(cr, i % 2 ? look.awning : Hex(0xF4E06D));
        cairo_fill(cr);
        Ellipse(cr, fx, fy, 3, 3);
        SetColour(cr, kWhite);
        cairo_fill(cr);
      }
      Pot(cr, cx, h - 8, w * 0.45, h * 0.4, look.awning.Darker(0.2));
      break;
    case 5: {  // a golden star on a stand
      Star(cr, cx, h * 0.35, w * 0.4, w * 0.18, 5);
      RadialGlow(cr, cx - 6, h * 0.3, w * 0.6, Hex(0xFFF8D0), Hex(0xD9A02A));
      cairo_fill_preserve(cr);
      Outline(cr, kInk, 2.5);
      cairo_rectangle(cr, cx - 4, h * 0.55, 8, h * 0.4);
      FillStroke(cr, look.trim, kInk, 1.5);
      break;
    }
    default:  // a potted palm (dark bamboo in the lantern house)
      Leaves(cr, cx, h * 0.35, h * 0.42, r == 4 ? Hex(0x2E7D4F) : kLeaf, 7);
      Pot(cr, cx, h - 8, w * 0.55, h * 0.3, look.trim.Lighter(0.2));
  }
}

void Music(Canvas& k, int r) {
  cairo_t* cr = *k;
  const RestaurantLook& look = Look(r);
  const double w = k.Width(), h = k.Height();
  if (r == 2 || r == 4) {  // a guitar (a lute) hung on the wall
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, -0.5);
    Ellipse(cr, 0, 22, 30, 28);
    Ellipse(cr, 0, -10, 22, 20);
    VerticalGradient(cr, -30, 50, look.accent.Lighter(0.2), look.trim);
    cairo_fill_preserve(cr);
    Outline(cr, kInk, 2.5);
    Ellipse(cr, 0, 10, 8, 8);
    SetColour(cr, kInk);
    cairo_fill(cr);
    cairo_rectangle(cr, -4, -62, 8, 50);
    FillStroke(cr, kWoodDark, kInk, 1.5);
    cairo_restore(cr);
  } else if (r == 5) {  // a jukebox
    cairo_move_to(cr, 14, h - 4);
    cairo_line_to(cr, 14, 40);
    cairo_curve_to(cr, 14, 0, w - 14, 0, w - 14, 40);
    cairo_line_to(cr, w - 14, h - 4);
    cairo_close_path(cr);
    VerticalGradient(cr, 0, h, look.accent, look.awning);
    cairo_fill_preserve(cr);
    Outline(cr, kInk, 2.5);
    RoundedRect(cr, 30, 40, w - 60, 34, 6);
    FillStroke(cr, Hex(0xFFF0A0), kInk, 2);
    for (int i = 0; i < 4; ++i) {
      cairo_rectangle(cr, 30, 82 + i * 8, w - 60, 4);
      SetColour(cr, kWhite.WithAlpha(0.6));
      cairo_fill(cr);
    }
  } else {  // a gramophone on a little cabinet
    RoundedRect(cr, 20, h - 40, w - 40, 36, 4);
    FillStroke(cr, look.trim.Lighter(0.15), kInk, 2);
    Ellipse(cr, w / 2, h - 44, 28, 6);
    FillStroke(cr, Hex(0x2A2A2A), kInk, 1.5);
    cairo_move_to(cr, w / 2, h - 48);
    cairo_line_to(cr, w / 2 + 6, h - 70);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_move_to(cr, w / 2 + 4, h - 66);
    cairo_curve_to(cr, w / 2 + 10, h - 90, w - 20, h - 112, w - 6, h - 116);
    cairo_line_to(cr, w - 30, h - 70);
    cairo_curve_to(cr, w - 40, h - 74, w / 2 + 14, h - 70, w / 2 + 4, h - 66);
    cairo_close_path(cr);
    VerticalGradient(cr, h - 116, h - 66, Hex(0xFFE08A), Hex(0xC88A1E));
    cairo_fill_preserve(cr);
    Outline(cr, kInk, 2);
  }
  if (r != 2 && r != 4) {  // it stands on a wall shelf
    cairo_rectangle(cr, 8, h - 7, w - 16, 6);
    FillStroke(cr, kWood, kInk, 1.5);
  }
  // Notes floating up.
  for (int i = 0; i < 2; ++i) {
    const double nx = 16 + i * 18, ny = 28 - i * 12;
    Ellipse(cr, nx, ny, 5, 4);
    SetColour(cr, kInk);
    cairo_fill(cr);
    cairo_move_to(cr, nx + 4, ny);
    cairo_line_to(cr, nx + 4, ny - 16);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
}

// Shop icons show the decoration on a round cushion of light.
// Draws item at its design size w x h, then paints it scaled at (x, y).
void PaintScaled(Canvas& k, const std::function<void(Canvas&)>& item, double w, double h, double x, double y,
                 double scale) {
  Canvas inner(static_cast<int>(w), static_cast<int>(h));
  item(inner);
  cairo_t* cr = *k;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, inner.Surface(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

void Icon(Canvas& k, const std::function<void(Canvas&)>& item, double w, double h) {
  RadialGlow(*k, 50, 55, 50, Hex(0xFFF6D0, 0.9), Hex(0xFFF6D0, 0));
  cairo_paint(*k);
  const double scale = 96.0 / std::max(w, h);
  PaintScaled(k, item, w, h, 50 - w * scale / 2, 52 - h * scale / 2, scale);
}

// ---- tables for the decor shop ----

// A round table in the restaurant's cloth; the upgraded set adds a striped
// runner, a candle and a flower.
void ShopTable(Canvas& k, int r, bool upgraded) {
  cairo_t* cr = *k;
  const RestaurantLook& look = Look(r);
  const double w = k.Width(), h = k.Height();
  SoftShadow(k, 4, 0, 4, 0.4, [&](cairo_t* s) {
    Ellipse(s, w / 2, h - 10, w * 0.3, 6);
    cairo_fill(s);
  });
  cairo_rectangle(cr, w / 2 - 5, h * 0.45, 10, h * 0.5);
  FillStroke(cr, look.floorLine, kInk, 1.5);
  Ellipse(cr, w / 2, h * 0.4, w * 0.46, h * 0.22);
  VerticalGradient(cr, h * 0.18, h * 0.62, upgraded ? look.stripe : kWhite,
                   upgraded ? look.stripe.Darker(0.15) : Hex(0xDADDE2));
  cairo_fill_preserve(cr);
  Outline(cr, kInk, 2);
  if (upgraded) {
    cairo_save(cr);
    Ellipse(cr, w / 2, h * 0.4, w * 0.46, h * 0.22);
    cairo_clip(cr);
    cairo_rectangle(cr, w / 2 - 14, 0, 28, h);
    SetColour(cr, look.awning);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_rectangle(cr, w / 2 - 3, h * 0.12, 6, h * 0.22);
    FillStroke(cr, kCream, kInk, 1);
    Ellipse(cr, w / 2, h * 0.09, 3, 5);
    SetColour(cr, kHoney);
    cairo_fill(cr);
  }
}

void ShopChair(Canvas& k, int r, bool upgraded) {
  cairo_t* cr = *k;
  const RestaurantLook& look = Look(r);
  const double w = k.Width(), h = k.Height();
  const Rgb wood = upgraded ? look.trim : look.floorLine.Lighter(0.2);
  RoundedRect(cr, 6, 4, 12, h - 8, 4);  // back rest
  FillStroke(cr, wood, kInk, 1.5);
  RoundedRect(cr, 6, h * 0.5, w - 12, 10, 4);  // seat
  FillStroke(cr, upgraded ? look.awning : wood.Lighter(0.15), kInk, 1.5);
  for (double x : {10.0, w - 14}) {
    cairo_rectangle(cr, x, h * 0.5 + 10, 4, h * 0.5 - 14);
    FillStroke(cr, wood, kInk, 1);
  }
}

// ---- street front ----

void StreetFront(Canvas& k, int r) {
  cairo_t* cr = *k;
  const RestaurantLook& look = Look(r);
  cairo_rectangle(cr, 0, 0, kScreenW, kScreenH);
  VerticalGradient(cr, 0, kScreenH, look.sky.Lighter(0.2), look.sky.Darker(0.1));
  cairo_fill(cr);
  // Pavement.
  cairo_rectangle(cr, 0, 470, kScreenW, 130);
  VerticalGradient(cr, 470, 600, Hex(0xC9C2B4), Hex(0x9A9286));
  cairo_fill(cr);
  // The building front.
  const double bx = 60, by = 90, bw = 680, bh = 390;
  SoftShadow(k, 8, 0, 6, 0.4, [&](cairo_t* s) {
    cairo_rectangle(s, bx, by, bw, bh);
    cairo_fill(s);
  });
  cairo_rectangle(cr, bx, by, bw, bh);
  VerticalGradient(cr, by, by + bh, look.wall, look.wallLow);
  cairo_fill_preserve(cr);
  Outline(cr, kInk, 3);
  // Name board across the top.
  RoundedRect(cr, bx + 120, by - 40, bw - 240, 70, 14);
  VerticalGradient(cr, by - 40, by + 30, look.trim.Lighter(0.2), look.trim);
  cairo_fill_preserve(cr);
  Outline(cr, look.accent, 4);
  LetteringInBox(cr, look.name, bx + 130, by - 36, bw - 260, 62,
                 {Face::SerifBold, 40, look.accent.Lighter(0.4), kInk, 2.5, Align::Centre});
  // Big windows and the door.
  for (double wx : {bx + 40, bx + bw - 240}) {
    RoundedRect(cr, wx, by + 110, 200, 170, 10);
    VerticalGradient(cr, by + 110, by + 280, Hex(0xFFF1C8), Hex(0xF4C97A));
    cairo_fill_preserve(cr);
    Outline(cr, look.trim, 8);
  }
  RoundedRect(cr, bx + bw / 2 - 55, by + 150, 110, bh - 150, 12);
  FillStroke(cr, look.trim.Lighter(0.1), kInk, 3);
  // Striped awnings over the windows.
  for (double wx : {bx + 30, bx + bw - 250}) {
    for (int i = 0; i < 8; ++i) {
      cairo_move_to(cr, wx + i * 27.5, by + 70);
      cairo_line_to(cr, wx + (i + 1) * 27.5, by + 70);
      cairo_line_to(cr, wx + (i + 1) * 27.5 + 2, by + 112);
      cairo_line_to(cr, wx + i * 27.5 + 2, by + 112);
      cairo_close_path(cr);
      FillStroke(cr, i % 2 ? look.stripe : look.awning, kInk, 1.2);
    }
  }
  // Flower boxes under the windows.
  for (double wx : {bx + 40, bx + bw - 240}) {
    RoundedRect(cr, wx - 5, by + 284, 210, 22, 4);
    FillStroke(cr, kWood, kInk, 2);
    for (int i = 0; i < 9; ++i) {
      Ellipse(cr, wx + 10 + i * 23, by + 280, 8, 7);
      SetColour(cr, i % 2 ? look.accent : kTomato);
      cairo_fill(cr);
    }
  }
}

void MenuBoard(Canvas& k) {
  cairo_t* cr = *k;
  const double w = k.Width(), h = k.Height();
  ShadedBox(k, 6, 6, w - 12, h - 14, 18, kBoardTop.WithAlpha(0.72), kBoardBottom.WithAlpha(0.8), 6, 4, 0.4);
  InkedStroke(cr, kWoodLight, 6, 10, kWoodDark);
  // Chalk doodles in the corners: a little whisk and a star.
  Star(cr, w - 40, 40, 14, 6, 5);
  Outline(cr, kWhite.WithAlpha(0.35), 2);
  cairo_move_to(cr, w - 70, h - 40);
  cairo_curve_to(cr, w - 60, h - 70, w - 40, h - 70, w - 30, h - 40);
  Outline(cr, kWhite.WithAlpha(0.35), 2);
}

// The door sign the scene flips from "closed" to "open".
void DoorSign(Canvas& k, bool open) {
  cairo_t* cr = *k;
  RoundedRect(cr, 2, 8, 86, 34, 8);
  FillStroke(cr, open ? Hex(0x3FA34D) : Hex(0xB0392B), kInk, 2);
  cairo_move_to(cr, 25, 8);
  cairo_line_to(cr, 45, 0);
  cairo_line_to(cr, 65, 8);
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  LetteringInBox(cr, open ? "OPEN" : "CLOSED", 6, 10, 78, 30, {Face::SansBold, 18, kWhite, kInk, 0, Align::Centre});
}

// ---- scenes ----

void AddRestaurant(Content& c, int r) {
  const std::string dir = "images/rooms/" + Loc(r) + "/";
  const std::string room = c.Art(dir + "dining_room.png", kScreenW, kScreenH, [r](Canvas& k) { DiningRoom(k, r); });
  const std::string name = c.Art(dir + "name_board.png", int(kNameW), int(kNameH), [r](Canvas& k) { NameBoard(k, r); });
  const auto exoticDraw = [r](Canvas& k) { Exotic(k, r); };
  const auto musicDraw = [r](Canvas& k) { Music(k, r); };
  const std::string exotic =
      c.Art(dir + "exotic.png", int(kExoticW * kExoticScale), int(kExoticH * kExoticScale),
            [exoticDraw](Canvas& k) { PaintScaled(k, exoticDraw, kExoticW, kExoticH, 0, 0, kExoticScale); });
  const std::string music =
      c.Art(dir + "music.png", int(kMusicW * kMusicScale), int(kMusicH * kMusicScale),
            [musicDraw](Canvas& k) { PaintScaled(k, musicDraw, kMusicW, kMusicH, 0, 0, kMusicScale); });
  c.Art("images/Decor/_shop_icons/" + Loc(r) + "/exotic.png", 100, 100,
        [exoticDraw](Canvas& k) { Icon(k, exoticDraw, kExoticW, kExoticH); });
  c.Art("images/Decor/_shop_icons/" + Loc(r) + "/music.png", 100, 100,
        [musicDraw](Canvas& k) { Icon(k, musicDraw, kMusicW, kMusicH); });

  // The decor shop's tables column: the current set and its upgrade.
  const std::string tables = "images/tables/location" + std::to_string(r) + "/";
  const std::string upgrade = r == 1 ? tables + "upgrade2/" : tables + "upgrade1/";
  const std::string number = r == 1 ? "2" : "1";
  c.Art(tables + "table1.png", 110, 70, [r](Canvas& k) { ShopTable(k, r, false); });
  c.Art(tables + "chair1.png", 50, 60, [r](Canvas& k) { ShopChair(k, r, false); });
  c.Art(upgrade + "table" + number + ".png", 110, 70, [r](Canvas& k) { ShopTable(k, r, true); });
  c.Art(upgrade + "chair" + number + ".png", 50, 60, [r](Canvas& k) { ShopChair(k, r, true); });

  // The dining room behind the level; bought decorations are pasted on top.
  Script roomScene("Comics", Once());
  roomScene.Add("ImagePart", Img("room", room, 0, 0));
  roomScene.Add("ImagePart", Img("name", name, kNameX, kNameY));
  c.Scene(RestaurantRoomScene(r), roomScene);
  Script exoticPatch("Patch");
  exoticPatch.Add("ImagePart", Img("decor_exotic", exotic, kExoticX, kExoticY, {{"Paste", "end"}}));
  c.Patch(DecorPatch(r, 1), exoticPatch);
  Script musicPatch("Patch");
  musicPatch.Add("ImagePart", Img("decor_music", music, kMusicX, kMusicY, {{"Paste", "end"}}));
  c.Patch(DecorPatch(r, 2), musicPatch);

  // The street front: the sign turns to "open", then the menu shows.
  const std::string front = c.Art(dir + "street_front.png", kScreenW, kScreenH, [r](Canvas& k) { StreetFront(k, r); });
  const std::string closed = c.Art("images/rooms/sign_closed.png", 90, 44, [](Canvas& k) { DoorSign(k, false); });
  const std::string open = c.Art("images/rooms/sign_open.png", 90, 44, [](Canvas& k) { DoorSign(k, true); });
  constexpr int kOpenAt = 60, kMenuAt = 120;
  Script shop("Comics", Once());
  shop.Add("Var", {{"Name", "ShowProduct"}, {"Value", "0"}});
  shop.Add("ChangeVar", {{"Value", "1"}, {"Time", std::to_string(kMenuAt)}});
  shop.Add("ImagePart", Img("front", front, 0, 0));
  shop.Add("ImagePart", Img("closed", closed, 355, 270));
  shop.Track("Transparency", Once(), "TransparencyPart", {FadeTo(255, 0, 0), FadeTo(0, kOpenAt, 15)});
  shop.Add("ImagePart", Img("open", open, 355, 270,
                            {{"Transparency", "0"}, {"Sound", "SOUND_OPEN_DOOR"}, {"Time", std::to_string(kOpenAt)}}));
  shop.Track("Transparency", Once(), "TransparencyPart", {FadeTo(0, 0, 0), FadeTo(255, kOpenAt, 15)});
  shop.Track(
      "Degree", Loop(200), "DegreePart",
      {TurnTo(0, 45, 0, 0, 0), TurnTo(0.06, 45, 0, 0, 50), TurnTo(-0.06, 45, 0, 50, 100), TurnTo(0, 45, 0, 150, 50)});
  // The menu board the dishes, prices and money are shown on, faded in just as
  // the menu appears so the lettering reads over the busy front. It runs out
  // under the screen's frame at the top and sides, so the "Menu" caption and
  // the purse in the top left corner stand on the board, clear of its rim.
  const std::string board = c.Art("images/rooms/menu_board.png", kScreenW + 20, 435, MenuBoard);
  shop.Add("ImagePart", Img("menu_board", board, -10, -10, {{"Transparency", "0"}}));
  shop.Track("Transparency", Once(), "TransparencyPart", {FadeTo(0, 0, 0), FadeTo(255, kMenuAt - 30, 30)});
  c.Scene("levels/ComicsRes" + std::to_string(r) + "_Shop.xml", shop);

  // The decor shop shows the dining room behind a dark veil so the page reads.
  Script decor("Comics", Once());
  decor.Add("ImagePart", Img("room", room, 0, 0));
  decor.Add("ImagePart", Img("name", name, kNameX, kNameY));
  decor.Add("ImagePart", {{"Name", "veil"},
                          {"Rectangle", "1"},
                          {"X", "0"},
                          {"Y", "0"},
                          {"Width", "800"},
                          {"Height", "600"},
                          {"R", "20"},
                          {"G", "14"},
                          {"B", "8"},
                          {"Transparency", "150"}});
  c.Scene("levels/Decor/" + Loc(r) + "/decor_wnd.xml", decor);
}

}  // namespace

void PaintStreetFront(Canvas& canvas, int restaurant) { StreetFront(canvas, restaurant); }
void PaintDiningRoom(Canvas& canvas, int restaurant) {
  DiningRoom(canvas, restaurant);
  Canvas board{int(kNameW), int(kNameH)};
  NameBoard(board, restaurant);
  cairo_set_source_surface(*canvas, board.Surface(), kNameX, kNameY);
  cairo_paint(*canvas);
}

void AddRooms(Content& c) {
  for (int r = 1; r <= kRestaurants; ++r) AddRestaurant(c, r);
}

}  // namespace datagen::screens
