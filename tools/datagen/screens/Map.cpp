// The world map: a country in five bands (roadside meadow, seaside, gardens,
// the lantern town, the palace city at night), a sandy road through the seventy level points, a
// restaurant at the end of each stretch that grows when the player gets far
// enough, drifting clouds, and the two help notes the map shows early on.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Content.h"
#include "Style.h"

namespace datagen::screens {

using namespace colours;

namespace {

constexpr int kMapH = 565;  // the frame's bottom bar covers the rest
constexpr int kBandW = kScreenW / kRestaurants;
constexpr int kPerBand = kLevels / kRestaurants;
constexpr double kRoadTop = 142, kRoadBottom = 540;

struct Point {
  double x, y;
};

// Level k (0-based) on the road: up the first band, down the second, and so on,
// swinging from side to side as it goes.
Point LevelPoint(int k) {
  const int band = k / kPerBand, j = k % kPerBand;
  const double t = j / double(kPerBand - 1);
  const double y = band % 2 == 0 ? kRoadBottom - t * (kRoadBottom - kRoadTop) : kRoadTop + t * (kRoadBottom - kRoadTop);
  const double x = band * kBandW + kBandW / 2.0 + 52 * std::sin(t * 3 * M_PI + band);
  return {std::round(x), std::round(y)};
}

// Where each band's restaurant stands: above the road's top end.
// A restaurant's picture fills most of its band's width, so that the name board
// across its front reads at the map's size.
Point RestaurantSpot(int restaurant) { return {(restaurant - 1) * kBandW + 5.0, 18.0}; }
constexpr int kHouseW = 150, kHouseH = 110;
constexpr int kGrowAfter = 7;  // levels into a restaurant before it grows
// The clouds' heights: one in the sky strip, peeking over the roofs, one over
// the country.
constexpr double kCloudY[2] = {-8, 270};

const Rgb kGround[kRestaurants] = {Hex(0x9FD67A), Hex(0xEBDDB0), Hex(0xB9E08E), Hex(0xE8C89A), Hex(0x5B4A8A)};

void Tree(cairo_t* cr, double x, double y, double s, const Rgb& leaf) {
  cairo_rectangle(cr, x - s * 0.12, y - s * 0.3, s * 0.24, s * 0.45);
  FillStroke(cr, kWood, kInk, 1.2);
  Ellipse(cr, x, y - s * 0.6, s * 0.45, s * 0.5);
  RadialGlow(cr, x - s * 0.15, y - s * 0.8, s * 0.8, leaf.Lighter(0.3), leaf.Darker(0.25));
  cairo_fill_preserve(cr);
  Outline(cr, kInk, 1.2);
}

// Scenery keeps off the road: true when (x, y) is at least margin from it.
bool ClearOfRoad(double x, double y, double margin) {
  for (int i = 0; i + 1 < kLevels; ++i) {
    const Point a = LevelPoint(i), b = LevelPoint(i + 1);
    const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
    const double t = length > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length, 0.0, 1.0) : 0;
    if (std::hypot(a.x + t * dx - x, a.y + t * dy - y) < margin) return false;
  }
  const Point first = LevelPoint(0);
  return !(std::fabs(x - first.x) < margin && y > first.y);
}

// A small prop for each band, scattered on a jittered grid wherever the road
// leaves room: trees, beach grass, flower bushes, blossom trees, street lamps.
void Props(cairo_t* cr, int band) {
  const double x0 = band * kBandW;
  for (double gy = 170; gy < 545; gy += 38)
    for (double gx = x0 + 14; gx < x0 + kBandW - 10; gx += 34) {
      // Through 64 bits: the products pass the range of unsigned, and a direct
      // conversion of such a double is undefined.
      const unsigned hash = unsigned(uint64_t(gx * 73856093)) ^ unsigned(uint64_t(gy * 19349663));
      if (hash % 3 == 0) continue;  // leave gaps so it reads as countryside
      const double x = gx + double(hash % 13) - 6, y = gy + double((hash / 13) % 11) - 5;
      if (!ClearOfRoad(x, y - 8, 22)) continue;
      switch (band) {
        case 0: Tree(cr, x, y, 24 + hash % 8, kLeaf); break;
        case 1:
          if (x > x0 + 105 && x < x0 + 165) break;  // the water
          Ellipse(cr, x, y, 6, 3);
          SetColour(cr, Hex(0x7FB069));
          cairo_fill(cr);
          break;
        case 2:
          Ellipse(cr, x, y, 9, 7);
          FillStroke(cr, kLeaf.Darker(0.1), kInk, 1);
          Ellipse(cr, x - 3, y - 2, 2.5, 2.5);
          Ellipse(cr, x + 3, y + 1, 2.5, 2.5);
          SetColour(cr, hash % 2 ? Hex(0xE77FA5) : Hex(0xF4E06D));
          cairo_fill(cr);
          break;
        case 3:
          if (y > 240) Tree(cr, x, y, 22 + hash % 6, Hex(0xF2A7C0));
          break;
        default:
          if (y > 470) break;  // the city blocks
          cairo_rectangle(cr, x - 1, y - 16, 2, 16);
          SetColour(cr, kInk);
          cairo_fill(cr);
          RadialGlow(cr, x, y - 18, 9, Hex(0xFFF0A0), Hex(0xFFF0A0, 0));
          cairo_paint(cr);
      }
    }
}

void BandScenery(cairo_t* cr, int band) {
  const double x0 = band * kBandW;
  switch (band) {
    case 0:  // meadow: trees come with the props
      break;
    case 1:  // harbour: water with little waves
      cairo_rectangle(cr, x0 + 110, 140, 50, 425);
      VerticalGradient(cr, 140, 565, Hex(0x5FB3E0), Hex(0x2F7FB5));
      cairo_fill(cr);
      SetColour(cr, kWhite.WithAlpha(0.7));
      cairo_set_line_width(cr, 1.5);
      for (int i = 0; i < 10; ++i) {
        const double wy = 170 + i * 40, wx = x0 + 118 + (i % 3) * 10;
        cairo_move_to(cr, wx, wy);
        cairo_curve_to(cr, wx + 4, wy - 4, wx + 8, wy - 4, wx + 12, wy);
      }
      cairo_stroke(cr);
      for (int i = 0; i < 2; ++i) {  // two sailing boats
        const double bx = x0 + 122, by = 250 + i * 170;
        cairo_move_to(cr, bx, by);
        cairo_line_to(cr, bx + 28, by);
        cairo_line_to(cr, bx + 22, by + 8);
        cairo_line_to(cr, bx + 6, by + 8);
        cairo_close_path(cr);
        FillStroke(cr, kTomato, kInk, 1.2);
        cairo_move_to(cr, bx + 14, by - 2);
        cairo_line_to(cr, bx + 14, by - 24);
        cairo_line_to(cr, bx + 26, by - 4);
        cairo_close_path(cr);
        FillStroke(cr, kWhite, kInk, 1.2);
      }
      break;
    case 2:  // gardens: bushes come with the props
      break;
    case 3:  // the old town: red roofs and strings of lanterns
      for (int i = 0; i < 3; ++i) {
        const double hx = x0 + 12 + i * 50, hy = 250 + i * 110;
        if (!ClearOfRoad(hx + 22, hy + 5, 34)) continue;
        cairo_rectangle(cr, hx + 4, hy, 36, 26);
        FillStroke(cr, Hex(0xF6E3C3), kInk, 1.5);
        cairo_move_to(cr, hx - 6, hy + 2);
        cairo_curve_to(cr, hx + 8, hy - 4, hx + 16, hy - 14, hx + 22, hy - 18);
        cairo_curve_to(cr, hx + 28, hy - 14, hx + 36, hy - 4, hx + 50, hy + 2);
        cairo_close_path(cr);
        FillStroke(cr, Hex(0xC1272D), kInk, 1.5);
      }
      cairo_move_to(cr, x0, 200);
      cairo_curve_to(cr, x0 + 50, 230, x0 + 110, 230, x0 + 160, 200);
      SetColour(cr, kInk);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      for (int i = 0; i < 6; ++i) {
        const double lx = x0 + 14 + i * 26, ly = 206 + 16 * std::sin((i + 0.5) / 6 * M_PI);
        Ellipse(cr, lx, ly + 6, 5, 7);
        FillStroke(cr, Hex(0xE0402E), kInk, 1);
      }
      break;
    default:  // the palace city at night: windows lit
      for (int i = 0; i < 5; ++i) {
        const double bx = x0 + 6 + i * 31, bh = 60 + (i * 37) % 70;
        if (!ClearOfRoad(bx + 13, 560 - bh + 10, 26) || !ClearOfRoad(bx + 13, 540, 26)) continue;
        cairo_rectangle(cr, bx, 560 - bh, 26, bh);
        FillStroke(cr, Hex(0x2B2E55), kInk, 1.2);
        for (double wy = 568 - bh; wy < 552; wy += 12) {
          cairo_rectangle(cr, bx + 5, wy, 5, 6);
          cairo_rectangle(cr, bx + 16, wy, 5, 6);
        }
        SetColour(cr, Hex(0xFFE27A));
        cairo_fill(cr);
      }
      for (int i = 0; i < 20; ++i) {
        Star(cr, x0 + 8 + (i * 53) % 150, 140 + (i * 97) % 240, 2.5, 1, 4);
        SetColour(cr, Hex(0xFFF6C0));
        cairo_fill(cr);
      }
  }
}

void WorldPicture(Canvas& k) {
  cairo_t* cr = *k;
  // Bands of ground, blended into each other at the seams.
  cairo_pattern_t* ground = cairo_pattern_create_linear(0, 0, kScreenW, 0);
  for (int b = 0; b < kRestaurants; ++b)
    for (double f : {0.15, 0.85}) {
      const Rgb& g = kGround[b];
      cairo_pattern_add_color_stop_rgb(ground, (b + f) / kRestaurants, g.r, g.g, g.b);
    }
  cairo_set_source(cr, ground);
  cairo_paint(cr);
  cairo_pattern_destroy(ground);
  // Sky strip at the top where the restaurants stand.
  cairo_rectangle(cr, 0, 0, kScreenW, 140);
  VerticalGradient(cr, 0, 140, Hex(0xFFFFFF, 0.55), Hex(0xFFFFFF, 0));
  cairo_fill(cr);
  for (int b = 0; b < kRestaurants; ++b) {
    BandScenery(cr, b);
    Props(cr, b);
  }
  // The road through every level point.
  auto road = [&] {
    const Point first = LevelPoint(0);
    cairo_move_to(cr, first.x, first.y + 40);
    for (int i = 0; i < kLevels; ++i) {
      const Point p = LevelPoint(i);
      cairo_line_to(cr, p.x, p.y);
    }
  };
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  road();
  SetColour(cr, Hex(0x7A5230, 0.8));
  cairo_set_line_width(cr, 22);
  cairo_stroke(cr);
  road();
  SetColour(cr, Hex(0xF2D9A2));
  cairo_set_line_width(cr, 16);
  cairo_stroke(cr);
  road();
  const double dash[] = {6, 10};
  cairo_set_dash(cr, dash, 2, 0);
  SetColour(cr, Hex(0xFFFFFF, 0.8));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  // Empty lots where the restaurants will be built.
  for (int r = 1; r <= kRestaurants; ++r) {
    const Point spot = RestaurantSpot(r);
    Ellipse(cr, spot.x + kHouseW / 2.0, spot.y + kHouseH - 8, 56, 12);
    SetColour(cr, Hex(0xC8A878, 0.8));
    cairo_fill(cr);
    for (int post = 0; post < 7; ++post) {
      const double px = spot.x + 8 + post * 16, py = spot.y + kHouseH - 6 + (post % 2) * 3;
      cairo_rectangle(cr, px, py - 8, 3, 9);
    }
    SetColour(cr, kWoodDark);
    cairo_fill(cr);
  }
}

void Restaurant(Canvas& k, int restaurant, bool grown) {
  cairo_t* cr = *k;
  const RestaurantLook& look = Look(restaurant);
  const double w = kHouseW, h = kHouseH, wall = grown ? 44 : 34, top = h - 12 - wall;
  SoftShadow(k, 4, 2, 3, 0.4, [&](cairo_t* s) {
    cairo_rectangle(s, 10, top, w - 20, wall);
    cairo_fill(s);
  });
  cairo_rectangle(cr, 10, top, w - 20, wall);
  VerticalGradient(cr, top, top + wall, look.wall, look.wallLow);
  cairo_fill_preserve(cr);
  Outline(cr, kInk, 2);
  // Door and a lit window.
  RoundedRect(cr, w / 2 - 8, h - 12 - 24, 16, 24, 3);
  FillStroke(cr, look.trim, kInk, 1.5);
  cairo_rectangle(cr, 20, top + 8, 18, 14);
  cairo_rectangle(cr, w - 38, top + 8, 18, 14);
  FillStroke(cr, Hex(0xFFE9A0), kInk, 1.5);
  // Roof, then a striped awning over the door.
  cairo_move_to(cr, 2, top + 2);
  cairo_line_to(cr, w / 2, top - (grown ? 34 : 24));
  cairo_line_to(cr, w - 2, top + 2);
  cairo_close_path(cr);
  FillStroke(cr, look.awning.Darker(0.15), kInk, 2);
  for (int i = 0; i < 6; ++i) {
    cairo_rectangle(cr, 20 + i * 12, h - 12 - 30, 12, 7);
    SetColour(cr, i % 2 ? look.stripe : look.awning);
    cairo_fill(cr);
  }
  cairo_rectangle(cr, 0, h - 12, w, 4);
  SetColour(cr, look.floorLine);
  cairo_fill(cr);
  // The name on a board across the front, below the roof: the map's effects
  // burst above a restaurant's picture, and the sign stays clear of them. The
  // grown house's board is wider.
  const double boardW = grown ? w - 4 : w - 16, boardH = 24, boardY = top - 2;
  RoundedRect(cr, (w - boardW) / 2, boardY, boardW, boardH, 5);
  FillStroke(cr, look.accent, kInk, 1.5);
  LetteringInBox(cr, look.name, (w - boardW) / 2 + 3, boardY + 1, boardW - 6, boardH - 2,
                 {Face::Condensed, 15, kInk, kInk, 0, Align::Centre});
}

void Cloud(Canvas& k) {
  cairo_t* cr = *k;
  for (auto [x, y, r] : {std::tuple{30.0, 34.0, 20.0}, {55.0, 24.0, 24.0}, {82.0, 34.0, 18.0}}) {
    Ellipse(cr, x, y, r, r * 0.8);
  }
  SetColour(cr, kWhite.WithAlpha(0.85));
  cairo_fill(cr);
}

void Bird(Canvas& k) {
  cairo_t* cr = *k;
  cairo_move_to(cr, 2, 4);
  cairo_curve_to(cr, 6, 0, 10, 2, 12, 9);
  cairo_curve_to(cr, 14, 2, 18, 0, 22, 4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  InkedStroke(cr, kWhite, 2, 4, kInk);
}

std::string MapXml(const std::vector<std::string>& houses, const std::vector<std::pair<int, std::string>>& helps) {
  Xml x;
  x.Open("Map");
  for (int i = 0; i < kLevels; ++i) {
    const Point p = LevelPoint(i);
    Attrs point{{"x", Num(p.x)}, {"y", Num(p.y)}};
    for (const auto& [level, file] : helps)
      if (level == i + 1) point.emplace_back("mShowComicsHelp", file);
    x.Leaf("Point", point);
  }
  for (int r = 1; r <= kRestaurants; ++r) {
    const Point spot = RestaurantSpot(r);
    for (int grown = 0; grown < 2; ++grown)
      x.Leaf("PizzeriaPicure", {{"Pizzeria", std::to_string(r)},
                                {"Level", std::to_string(FirstLevelOf(r) + grown * kGrowAfter)},
                                {"x", Num(spot.x)},
                                {"y", Num(spot.y)},
                                {"xSin", "6"},
                                {"ySin", "4"},
                                {"Image", houses[(r - 1) * 2 + grown]}});
  }
  x.Close();
  return XmlDocument(x);
}

// A help note: the panel ("Win") with its text, and the close button's place
// ("WinButton") at its foot.
std::string HelpScene(Content& c, int n, const std::string& marker) {
  constexpr double kX = 250, kY = 170, kW = 300, kH = 210;
  const std::string panel = c.Art("images/map/help_panel.png", int(kW), int(kH), [](Canvas& k) {
    WoodWindow(k, 4, 14);
    Chef(*k, 40, 200, 70, 0, true);
  });
  const std::string button =
      c.Art("images/map/help_button.png", 120, 34, [](Canvas& k) { ButtonFace(k, 0, Hex(0xF2A93B)); });
  Script s("Comics", Once());
  s.Add("ImagePart", Img("Win", panel, kX, kY, {{"Transparency", "0"}}));
  s.Track("Transparency", Once(), "TransparencyPart", {FadeTo(0, 0, 0), FadeTo(255, 0, 40)});
  s.Add("ImagePart",
        Wrapped("help_text", "FONT_DEFAULT", marker, kX + 76, kY + 28, kW - 96, 130, 0, -1, {{"Time", "40"}}));
  s.Add("ImagePart",
        Img("WinButton", button, kX + kW / 2 - 60, kY + kH - 48, {{"Width", "120"}, {"Height", "34"}, {"Time", "40"}}));
  const std::string path = "levels/map/help" + std::to_string(n) + ".xml";
  c.Scene(path, s);
  return path;
}

}  // namespace

void AddMap(Content& c) {
  const std::string world = c.Art("images/map/world.png", kScreenW, kMapH, WorldPicture);
  const std::string cloud = c.Art("images/map/cloud.png", 110, 60, Cloud);
  std::vector<std::string> houses;
  for (int r = 1; r <= kRestaurants; ++r)
    for (int grown = 0; grown < 2; ++grown)
      houses.push_back(c.Art("images/map/restaurant" + std::to_string(r) + (grown ? "_grown" : "") + ".png", kHouseW,
                             kHouseH, [r, grown](Canvas& k) { Restaurant(k, r, grown != 0); }));

  // World scene: the ground, the sky's clouds and gulls, the game's own points,
  // cursor and effects (building smoke, fireworks), and the restaurants last:
  // clouds drift and fireworks burst behind the houses, so no name board is
  // ever covered.
  Script s("Comics", Once());
  s.Add("ImagePart", Img("world", world, 0, 0));
  for (int i = 0; i < 2; ++i) {
    const double y = kCloudY[i], from = -120 - i * 300;
    const int period = 2400 + i * 600;
    s.Add("ImagePart", Img("cloud" + std::to_string(i), cloud, from, y, {{"Transparency", "170"}}));
    s.Track("Move", Loop(period), "MovePart", {MoveTo(from, y, 0, 0), MoveTo(820, y + 20, 0, period)});
  }
  // A pair of gulls crossing the sky now and then.
  const std::string bird = c.Art("images/map/bird.png", 24, 14, Bird);
  for (int i = 0; i < 2; ++i) {
    const double y = 150 + i * 18, from = 820 + i * 30;
    s.Add("ImagePart", Img("bird" + std::to_string(i), bird, from, y));
    s.Track("Move", Loop(1800), "MovePart", {MoveTo(from, y, 0, 0), MoveTo(-60 + i * 30, y - 60, 300, 900)});
  }
  s.Add("ProceduraDraw", {{"Name", "path"}, {"Value", "Povar"}});
  s.Add("ProceduraDraw", {{"Name", "restaurants"}, {"Value", "Restoran5"}});
  c.Scene("levels/ComicsMap.xml", s);

  const std::vector<std::pair<int, std::string>> helps = {
      {2, HelpScene(c, 1, "Help_map_levels")},
      {4, HelpScene(c, 2, "Help_map_replay")},
  };
  c.File("levels/map.xml", MapXml(houses, helps));
}

}  // namespace datagen::screens
