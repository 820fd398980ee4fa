// The art of a level: the stove picture per restaurant and width, the products
// on the field, and every interface picture of the level's manifest ids (clock,
// burners, devices, bubbles, hearts, trays, placement labels, pixel-hunt frame,
// cursors, particle sprites).
//
// Sections: products, the stove, field pieces, the HUD, devices, dining room,
// labels, pixel hunt, cursors, particle sprites, the table of manifest pictures.
#include <cmath>
#include <stdexcept>

#include "../art/Palette.h"
#include "../art/Pictures.h"
#include "Design.h"

namespace datagen::game {

namespace {

using ui::kInk;

// ---- Products: seven ingredients, each with its own colour and silhouette ------
constexpr int kProductSize = 46;
// Scale that WriteLevelArt applies to each product about the centre of its 46 px picture. Half the
// picture is 23 px, and 23 / 1.1 is 20.9, so whatever a product draws farther than 20.9 px across
// or down from the centre is cut off at the picture's edge.
constexpr double kProductGrowth = 1.1;

// Adds one leaf to the current path: a curve from the stem at (x, y) to a tip len away in the
// direction of angle, and its mirror image back. The control points stand 0.35 len off the axis,
// which bulges the curve by 0.26 len, about 3 px for a leaf of 12. Saving and restoring affects
// the transform but not the path, so several leaves can be gathered before one fill.
void Leaf(cairo_t* cr, double x, double y, double len, double angle) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, len * 0.3, -len * 0.35, len * 0.7, -len * 0.35, len, 0);
  cairo_curve_to(cr, len * 0.7, len * 0.35, len * 0.3, len * 0.35, 0, 0);
  cairo_restore(cr);
}

void DrawTomato(const Canvas& c) {
  const Colour red = Colour::Hex(0xE5322D);
  c.SoftShadow([](cairo_t* cr) { Ellipse(cr, 23, 26, 18, 16); }, 1, 2, 4, ui::kShadow);
  c.RadialGradient(23, 26, 20, red.Lighter(0.45), red.Darker(0.15));
  c.FillAndOutline([](cairo_t* cr) { Ellipse(cr, 23, 26, 18, 16); }, red.Darker(0.55), 2);
  c.Source(Colour::Hex(0x3E9B35));
  c.FillAndOutline(
      [](cairo_t* cr) {
        // Five leaves fan out from the stalk at (23, 11). The step of 1.26 radians is about a
        // fifth of a turn (2 pi / 5 = 1.257), and -1.57 points the first leaf straight up, since y
        // grows downwards.
        for (int k = 0; k < 5; ++k) Leaf(cr, 23, 11, 9, k * 1.26 - 1.57);
      },
      Colour::Hex(0x1F5C1A), 1.2);
  // Highlights are painted last because cairo lays each fill over the earlier ones; before the
  // body, this one would vanish under it.
  c.Source(Colour{1, 1, 1, 0.6});
  Ellipse(c.Cr(), 16, 20, 4, 2.5);
  cairo_fill(c.Cr());
}

void DrawLemon(const Canvas& c) {
  const Colour yellow = Colour::Hex(0xF7D917);
  c.SoftShadow([](cairo_t* cr) { Ellipse(cr, 23, 24, 19, 14); }, 1, 2, 4, ui::kShadow);
  c.RadialGradient(23, 24, 20, yellow.Lighter(0.5), yellow.Darker(0.12));
  c.FillAndOutline(
      [](cairo_t* cr) {
        // The body spans x 5 to 41. The tips, 3 px in radius around x 4 and 42, each overlap it by
        // 2 px, so no gap opens between them and the whole stays symmetric about the picture's
        // middle at 23.
        Ellipse(cr, 23, 24, 18, 13);
        Ellipse(cr, 4, 24, 3, 3);
        Ellipse(cr, 42, 24, 3, 3);
      },
      yellow.Darker(0.55), 2);
  c.Source(Colour{1, 1, 1, 0.6});
  Ellipse(c.Cr(), 17, 18, 6, 2.5);
  cairo_fill(c.Cr());
}

void DrawBroccoli(const Canvas& c) {
  const Colour green = Colour::Hex(0x4CAF3B);
  // The stalk comes before the crown so that the florets overlap it: the two side ones hide the
  // stalk's top corners at (18, 24) and (28, 24).
  c.VerticalGradient(24, 42, Colour::Hex(0xB6D98A), Colour::Hex(0x7FA653));
  c.FillAndOutline(
      [](cairo_t* cr) {
        cairo_move_to(cr, 18, 24);
        cairo_line_to(cr, 28, 24);
        cairo_line_to(cr, 26, 42);
        cairo_line_to(cr, 20, 42);
        cairo_close_path(cr);
      },
      Colour::Hex(0x3D5A1E), 1.8);
  c.RadialGradient(23, 16, 20, green.Lighter(0.35), green.Darker(0.25));
  c.FillAndOutline(
      [](cairo_t* cr) {
        Ellipse(cr, 14, 20, 9, 8);
        Ellipse(cr, 32, 20, 9, 8);
        Ellipse(cr, 23, 12, 10, 9);
      },
      Colour::Hex(0x1E4D15), 2);
}

void DrawBlueberries(const Canvas& c) {
  const Colour blue = Colour::Hex(0x3F5FD0);
  const double pos[4][2] = {{15, 28}, {31, 28}, {23, 16}, {23, 33}};
  // Array order is depth order. Every berry is finished, star included, before the next begins, so
  // a later berry can cover part of an earlier one and its star; the one at (23, 33) ends up in
  // front.
  for (const auto& p : pos) {
    c.RadialGradient(p[0], p[1], 11, blue.Lighter(0.45), blue.Darker(0.25));
    c.FillAndOutline([&](cairo_t* cr) { Ellipse(cr, p[0], p[1], 10, 10); }, blue.Darker(0.6), 1.8);
    c.Source(blue.Darker(0.6));
    Star(c.Cr(), p[0], p[1] - 3, 3, 1.2, 5);
    cairo_fill(c.Cr());
  }
}

void DrawMushroom(const Canvas& c) {
  c.VerticalGradient(24, 42, Colour::Hex(0xFFF3DA), Colour::Hex(0xD9C3A0));
  c.FillAndOutline([](cairo_t* cr) { RoundedRect(cr, 16, 22, 14, 20, 5); }, Colour::Hex(0x6B4A2B), 1.8);
  c.RadialGradient(23, 16, 22, Colour::Hex(0xC98B55), Colour::Hex(0x8A4E24));
  c.FillAndOutline(
      [](cairo_t* cr) {
        // The cap's flat base at y 26 hides the first 4 px of the stem, which starts at 22. The
        // control points lie at y 2, but such a curve rises just three quarters of the way to
        // them, so the cap peaks at 26 - 0.75 * 24 = 8.
        cairo_move_to(cr, 3, 26);
        cairo_curve_to(cr, 3, 2, 43, 2, 43, 26);
        cairo_close_path(cr);
      },
      Colour::Hex(0x4A2A12), 2);
  c.Source(Colour::Hex(0xFFF3DA));
  Ellipse(c.Cr(), 15, 14, 3, 2.5);
  Ellipse(c.Cr(), 30, 12, 3.5, 2.5);
  Ellipse(c.Cr(), 24, 20, 2.5, 2);
  cairo_fill(c.Cr());
}

void DrawCarrot(const Canvas& c) {
  const Colour orange = Colour::Hex(0xF28A1E);
  // The leaves go first so that the root's shoulder, painted afterwards, covers the point (30, 12)
  // where all three meet. Their angles are radians from the right, negative being upwards: -1.4 is
  // nearly vertical, -2.2 leans left and -0.6 leans right.
  c.Source(Colour::Hex(0x4CAF3B));
  c.FillAndOutline(
      [](cairo_t* cr) {
        Leaf(cr, 30, 12, 12, -2.2);
        Leaf(cr, 30, 12, 13, -1.4);
        Leaf(cr, 30, 12, 11, -0.6);
      },
      Colour::Hex(0x1E4D15), 1.2);
  c.VerticalGradient(10, 42, orange.Lighter(0.35), orange.Darker(0.15));
  c.FillAndOutline(
      [](cairo_t* cr) {
        cairo_move_to(cr, 22, 10);
        cairo_curve_to(cr, 32, 8, 38, 14, 35, 20);
        cairo_line_to(cr, 9, 42);
        cairo_line_to(cr, 18, 14);
        cairo_close_path(cr);
      },
      orange.Darker(0.55), 2);
  c.Source(orange.Darker(0.4));
  cairo_set_line_width(c.Cr(), 1.5);
  cairo_move_to(c.Cr(), 20, 22);
  cairo_line_to(c.Cr(), 26, 21);
  cairo_move_to(c.Cr(), 16, 30);
  cairo_line_to(c.Cr(), 21, 29);
  cairo_stroke(c.Cr());
}

void DrawAubergine(const Canvas& c) {
  const Colour purple = Colour::Hex(0x7B3FA0);
  c.SoftShadow([](cairo_t* cr) { Ellipse(cr, 24, 28, 13, 15); }, 1, 2, 4, ui::kShadow);
  c.RadialGradient(22, 26, 20, purple.Lighter(0.45), purple.Darker(0.3));
  c.FillAndOutline(
      [](cairo_t* cr) {
        cairo_move_to(cr, 20, 10);
        cairo_curve_to(cr, 44, 14, 42, 44, 24, 43);
        cairo_curve_to(cr, 6, 42, 8, 22, 20, 10);
        cairo_close_path(cr);
      },
      purple.Darker(0.6), 2);
  // Unlike the carrot's, these leaves follow the body, because they form a cap that has to lie
  // over the fruit's top at (20, 10).
  c.Source(Colour::Hex(0x4C8C2B));
  c.FillAndOutline(
      [](cairo_t* cr) {
        Leaf(cr, 14, 10, 14, 0.2);
        Leaf(cr, 18, 8, 12, 1.2);
      },
      Colour::Hex(0x1E4D15), 1.2);
  c.Source(Colour{1, 1, 1, 0.5});
  Ellipse(c.Cr(), 18, 24, 3, 6);
  cairo_fill(c.Cr());
}

// Ties a file name under images/products/ to the function that paints it. A plain function pointer
// is enough, since the product drawings need nothing but the canvas.
struct Product {
  const char* name;
  void (*draw)(const Canvas&);
};
// ProductPictures returns the names in this order, so moving or inserting a row changes the index
// at which a caller finds each product. Adding a row is all it takes to have one more picture
// written.
const std::vector<Product> kProducts = {
    {"tomato", DrawTomato},     {"lemon", DrawLemon},   {"broccoli", DrawBroccoli},   {"blueberries", DrawBlueberries},
    {"mushroom", DrawMushroom}, {"carrot", DrawCarrot}, {"aubergine", DrawAubergine},
};

// ---- The stove: the picture over the whole screen, clear over the dining room --
constexpr int kBoardY = kBoardTop, kFieldBottom = kBoardY + 8 * kCell;
int BoardX(int columns) { return BoardLeft(columns); }

// Paints from back to front: wall, tile joints, counter, steel frame, burner bed, trim, knobs. The
// left edges of wall and stove follow the column count through BoardX, while the counter keeps its
// left end at x 360. With 8 columns left is 300 and wallLeft 278; with 10 they are 252 and 230.
void DrawStove(const Canvas& c, const Palette& p, int columns) {
  cairo_t* cr = c.Cr();
  const double left = BoardX(columns), right = left + columns * kCell;
  const double wallLeft = left - 22;
  // Kitchen wall tiles behind the stove and the devices.
  auto wall = [&](cairo_t* cr2) {
    cairo_move_to(cr2, wallLeft, 0);
    cairo_line_to(cr2, 800, 0);
    cairo_line_to(cr2, 800, 600);
    cairo_line_to(cr2, 360, 600);
    cairo_line_to(cr2, 360, kFieldBottom + 30);
    // Both control points sit on the corner itself, so the lower edge sweeps from the counter's
    // left end at x 360 to the wall's left side, ending 30 px higher. The area below this curve
    // and left of 360 stays outside the wall.
    cairo_curve_to(cr2, wallLeft, kFieldBottom + 30, wallLeft, kFieldBottom + 30, wallLeft, kFieldBottom);
    cairo_close_path(cr2);
  };
  c.SoftShadow(wall, -4, 0, 10, Colour{0, 0, 0, 0.5});
  c.VerticalGradient(0, 600, p.wall.Mix(Colour::Hex(0xFFFFFF), 0.4), p.wall.Darker(0.08));
  c.FillAndOutline(wall, kInk, 3);
  // The wall's outline is traced once more as a clip, so that the joints and the counter can be
  // drawn as simple shapes that overshoot it; the counter's rectangle, for one, runs well past the
  // bottom of the screen. The matching restore lifts the clip before the stove is drawn.
  cairo_save(cr);
  cairo_new_path(cr);
  wall(cr);
  cairo_clip(cr);
  c.Source(p.wallTrim.WithAlpha(0.22));
  cairo_set_line_width(cr, 2);
  for (double y = 0; y < 600; y += 32) {
    cairo_move_to(cr, wallLeft, y);
    cairo_line_to(cr, 800, y);
  }
  // Odd rows shift their upright joints by 16 px, half a tile: the row at y 0 starts at wallLeft,
  // the one at 32 at wallLeft + 16, the one at 64 at wallLeft again, as in a brick wall.
  for (double y = 0; y < 600; y += 32)
    for (double x = wallLeft + (int(y / 32) % 2) * 16; x < 800; x += 32) {
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x, y + 32);
    }
  cairo_stroke(cr);
  // The counter the devices stand on.
  c.VerticalGradient(kFieldBottom + 40, 600, p.wood.Lighter(0.15), p.woodDark);
  cairo_rectangle(cr, 360, kFieldBottom + 48, 440, 600);
  cairo_fill(cr);
  // The counter's light top edge runs from 36 to 52 px below the field and the front starts at 48,
  // so the two overlap by 4 px and no wall shows between them. The edge must come second to lie on
  // top.
  c.VerticalGradient(kFieldBottom + 36, kFieldBottom + 52, p.wood.Lighter(0.4), p.wood);
  cairo_rectangle(cr, 360, kFieldBottom + 36, 440, 16);
  cairo_fill(cr);
  cairo_restore(cr);
  // The stove top: a steel frame around the burners, with the restaurant's trim.
  auto stove = [&](cairo_t* cr2) { RoundedRect(cr2, left - 12, kBoardY - 12, right - left + 24, 8 * kCell + 24, 14); };
  c.SoftShadow(stove, 3, 5, 10, Colour{0, 0, 0, 0.55});
  c.VerticalGradient(kBoardY - 12, kFieldBottom + 12, p.metal.Lighter(0.3), p.metal.Darker(0.25));
  c.FillAndOutline(stove, kInk, 3);
  // Three outlines nest around the field: the frame reaches 12 px beyond it, the trim is a 3 px
  // line centred 8 px out, thus covering 6.5 to 9.5, and this dark bed ends at 3. Steel therefore
  // shows on both sides of the trim.
  c.Source(p.stoveDark);
  RoundedRect(cr, left - 3, kBoardY - 3, right - left + 6, 8 * kCell + 6, 6);
  cairo_fill(cr);
  c.Source(p.accent);
  cairo_set_line_width(cr, 3);
  RoundedRect(cr, left - 8, kBoardY - 8, right - left + 16, 8 * kCell + 16, 10);
  cairo_stroke(cr);
  // Knobs along the front edge.
  for (int k = 0; k < columns; k += 2) {
    // With k in steps of two, a knob stands at the end of every second column: 8 columns give four
    // knobs, 1, 3, 5 and 7 cells from the left. Each covers 14 to 30 px below the field, between
    // the frame's edge at 12 and the counter's at 36.
    const double kx = left + k * kCell + kCell, ky = kFieldBottom + 22;
    c.RadialGradient(kx, ky, 9, ui::kSteel.Lighter(0.6), ui::kSteelDark);
    c.FillAndOutline([&](cairo_t* cr2) { Ellipse(cr2, kx, ky, 8, 8); }, kInk, 1.5);
  }
}

// ---- Field pieces -------------------------------------------------------------
// A lit burner must read beside the product that covers most of its cell: the
// whole plate turns ember-red and a flame ring runs round the cell's edge, with
// a bright tongue in each corner, where no round product reaches.
void DrawBurner(const Canvas& c, int glow) {  // 0 cold, 1 lit, 2 lit and inviting
  // Cold and lit burners share the plate, the two rings and the centre dot. Glow 1 and 2 take the
  // same further steps and differ just in the ring and flame colours, so a change to the shape
  // applies to both.
  cairo_t* cr = c.Cr();
  const Colour plateTop = glow == 0 ? Colour::Hex(0x3A3A40) : Colour::Hex(0x6A2A12);
  const Colour plateBottom = glow == 0 ? Colour::Hex(0x222226) : Colour::Hex(0x30100A);
  c.VerticalGradient(0, 49, plateTop, plateBottom);
  RoundedRect(cr, 1, 1, 47, 47, 5);
  cairo_fill(cr);
  const Colour ring = glow == 0 ? Colour::Hex(0x6A6A72) : glow == 1 ? Colour::Hex(0xFF6A1A) : Colour::Hex(0xFFC21A);
  if (glow) {
    c.RadialGradient(24.5, 24.5, 24, ring.WithAlpha(0.9), ring.WithAlpha(0));
    Ellipse(cr, 24.5, 24.5, 23, 23);
    cairo_fill(cr);
  }
  c.Source(ring.Darker(0.2));
  cairo_set_line_width(cr, 3);
  for (double r : {17.0, 10.0}) {
    Ellipse(cr, 24.5, 24.5, r, r);
    cairo_stroke(cr);
  }
  c.Source(ring.Lighter(0.4));
  Ellipse(cr, 24.5, 24.5, 3, 3);
  cairo_fill(cr);
  if (!glow) return;
  const Colour flame = glow == 1 ? Colour::Hex(0xFFB02E) : Colour::Hex(0xFFE45C);
  for (double x : {5.0, 44.0})
    for (double y : {5.0, 44.0}) {
      // Each corner gets a light that fades to nothing at 11 px, exactly the radius of the circle
      // filled with it, so no hard rim appears. The corners at 5 and 44 are symmetric about the
      // burner's centre, 24.5.
      c.RadialGradient(x, y, 11, Colour::Hex(0xFFF3B0, 0.95), flame.WithAlpha(0));
      Ellipse(cr, x, y, 11, 11);
      cairo_fill(cr);
    }
  // Two strokes follow one outline: 4 px in the ring's colour, then 1.5 px of lighter flame along
  // its middle, which leaves 1.25 px of the ring on either side. The outline is built twice
  // because cairo_stroke empties the path.
  c.Source(ring);
  cairo_set_line_width(cr, 4);
  RoundedRect(cr, 3, 3, 43, 43, 6);
  cairo_stroke(cr);
  c.Source(flame.Lighter(0.3));
  cairo_set_line_width(cr, 1.5);
  RoundedRect(cr, 3, 3, 43, 43, 6);
  cairo_stroke(cr);
}

void DrawFire(const Canvas& c) {
  for (int k = 0; k < 5; ++k) {
    // Tongues stand at x 8, 16.5, 25, 33.5 and 42 and are 16 or 24 px high in turn, so their tips
    // lie at y 30 and 22. Each is 10 px wide at its base, against a spacing of 8.5, so neighbours
    // join at the foot.
    const double x = 8 + k * 8.5, h = 16 + (k % 2) * 8;
    c.VerticalGradient(44 - h, 46, Colour::Hex(0xFFF176, 0.95), Colour::Hex(0xF4511E, 0.8));
    cairo_t* cr = c.Cr();
    cairo_move_to(cr, x - 5, 46);
    cairo_curve_to(cr, x - 6, 40, x - 1, 46 - h * 0.6, x, 46 - h);
    cairo_curve_to(cr, x + 1, 46 - h * 0.6, x + 6, 40, x + 5, 46);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

void DrawSelect(const Canvas& c) {
  c.Source(ui::kGold);
  cairo_set_line_width(c.Cr(), 4);
  RoundedRect(c.Cr(), 3, 3, 43, 43, 8);
  // Keeps the path, so that the thin white line runs down the middle of the gold one. A plain
  // cairo_stroke would empty it and the second stroke would draw nothing.
  cairo_stroke_preserve(c.Cr());
  c.Source(Colour{1, 1, 1, 0.7});
  cairo_set_line_width(c.Cr(), 1.5);
  cairo_stroke(c.Cr());
}

void DrawBomb(const Canvas& c) {
  c.SoftShadow([](cairo_t* cr) { Ellipse(cr, 21, 26, 16, 16); }, 1, 2, 4, ui::kShadow);
  c.RadialGradient(21, 26, 18, Colour::Hex(0x5A5A66), Colour::Hex(0x111116));
  c.FillAndOutline(
      [](cairo_t* cr) {
        Ellipse(cr, 21, 26, 16, 16);
        RoundedRect(cr, 24, 6, 10, 8, 2);
      },
      Colour::Hex(0x000000), 2);
  c.Source(Colour::Hex(0xC8A165));
  cairo_set_line_width(c.Cr(), 2.5);
  // The fuse starts at (31, 7), inside the neck's box of x 24 to 34 and y 6 to 14, so it grows out
  // of the neck without a gap.
  cairo_move_to(c.Cr(), 31, 7);
  cairo_curve_to(c.Cr(), 34, 1, 38, 4, 40, 3);
  cairo_stroke(c.Cr());
  c.Source(Colour{1, 1, 1, 0.6});
  Ellipse(c.Cr(), 15, 20, 5, 3);
  cairo_fill(c.Cr());
}

// All corners are fractions of w and h, so one shape serves the 40 by 44 charge picture and the 32
// by 40 bolt on the battery. In the former the lower tip lands at (14.4, 42.2).
void DrawBolt(const Canvas& c, double w, double h, const Colour& col) {
  c.VerticalGradient(0, h, col.Lighter(0.5), col);
  c.FillAndOutline(
      [&](cairo_t* cr) {
        cairo_move_to(cr, w * 0.6, h * 0.04);
        cairo_line_to(cr, w * 0.2, h * 0.55);
        cairo_line_to(cr, w * 0.48, h * 0.55);
        cairo_line_to(cr, w * 0.36, h * 0.96);
        cairo_line_to(cr, w * 0.82, h * 0.4);
        cairo_line_to(cr, w * 0.54, h * 0.4);
        cairo_close_path(cr);
      },
      kInk, 2);
}

// squash is the coin's width as a share of its height, which gives the views of a turning coin.
// The radius leaves 2 px around it: 18 in a 40 px picture, 9 in a 22 px one, and below 12 the
// lines get thinner. At 0.55 the large coin is 19.8 px wide.
void DrawCoin(const Canvas& c, double squash) {
  const double cx = c.Width() / 2.0, cy = c.Height() / 2.0, r = c.Width() / 2.0 - 2;
  c.SoftShadow([&](cairo_t* cr) { Ellipse(cr, cx, cy, r * squash, r); }, 1, 1, 3, ui::kShadow);
  c.RadialGradient(cx, cy, r, ui::kGold.Lighter(0.6), ui::kGoldDark);
  c.FillAndOutline([&](cairo_t* cr) { Ellipse(cr, cx, cy, r * squash, r); }, kInk, r > 12 ? 2 : 1.4);
  // An edge-on coin has no room for the inner ring and the sign: at 0.15 it is just 5.4 px wide.
  // The sign itself is not squashed along with the coin.
  if (squash > 0.4) {
    c.Source(ui::kGoldDark.WithAlpha(0.8));
    cairo_set_line_width(c.Cr(), r > 12 ? 2 : 1.2);
    Ellipse(c.Cr(), cx, cy, r * squash * 0.7, r * 0.7);
    cairo_stroke(c.Cr());
    c.Text("$", cx, cy, r * 1.0, ui::kGoldDark.Darker(0.2));
  }
}

// Draws an arrow pointing right around the picture's centre and lets the rotation aim it; y grows
// downwards, so a positive quarter turn points down. L comes from the longer side and T from the
// shorter, whichever way the picture lies: 20 by 14 and 14 by 20 both give L = 9 and T = 6, hence
// the same arrow.
void DrawArrow(const Canvas& c, double angle) {
  const double w = c.Width(), h = c.Height();
  cairo_t* cr = c.Cr();
  cairo_save(cr);
  cairo_translate(cr, w / 2, h / 2);
  cairo_rotate(cr, angle);
  const double L = std::max(w, h) / 2 - 1, T = std::min(w, h) / 2 - 1;
  c.Source(ui::kGold);
  c.FillAndOutline(
      [&](cairo_t* cr2) {
        cairo_move_to(cr2, L, 0);
        cairo_line_to(cr2, 0, -T);
        cairo_line_to(cr2, 0, -T * 0.45);
        cairo_line_to(cr2, -L, -T * 0.45);
        cairo_line_to(cr2, -L, T * 0.45);
        cairo_line_to(cr2, 0, T * 0.45);
        cairo_line_to(cr2, 0, T);
        cairo_close_path(cr2);
      },
      kInk, 1.5);
  cairo_restore(cr);
}

void DrawPreviewCell(const Canvas& c, bool usable) {
  const Colour col = usable ? Colour::Hex(0x5CE65C, 0.45) : Colour::Hex(0xE53935, 0.45);
  c.Source(col);
  RoundedRect(c.Cr(), 2, 2, 45, 45, 6);
  // The path survives this fill for the border, which repeats the fill's green or red at 0.9
  // instead of 0.45 so that the cell's edge stands out from its tinted middle.
  cairo_fill_preserve(c.Cr());
  c.Source(col.WithAlpha(0.9));
  cairo_set_line_width(c.Cr(), 2);
  cairo_stroke(c.Cr());
}

// ---- HUD ---------------------------------------------------------------------
// The game writes "Level n" at (strip width / 20 + 5, 15) and then draws the
// clock over it: with twenty cels that is just right of one cel, so a cel
// holds the dial alone and the caption stands free beside it (the level font
// is outlined, so it reads on any wall), clear of the coin counter at kCoinX.
constexpr int kClockCels = 20, kClockW = 58, kClockH = 56;
constexpr int kClosedW = 160;
// The small dial is a strip of eight square cels, 192 by 24 px in all. The same constants set the
// picture's size and its cols value in MakePictures and the drawing's steps, so they change
// together.
constexpr int kDialCels = 8, kDialSize = 24;

void DrawClosedSign(const Canvas& c) {
  Panel(c, 2, 2, kClosedW - 6, kClockH - 6, {ui::kCream, ui::kCream.Darker(0.12), kInk, 14, 2.5, 3});
  c.OutlinedText("CLOSED", kClosedW / 2.0, kClockH / 2.0 - 1, 22, ui::kRed, kInk, 1.5);
}

void DrawDial(const Canvas& c, double cx, double cy, double r, double fraction, const Colour& fill) {
  cairo_t* cr = c.Cr();
  c.RadialGradient(cx, cy, r, Colour::Hex(0xFFFFFF), Colour::Hex(0xDADADA));
  c.FillAndOutline([&](cairo_t* cr2) { Ellipse(cr2, cx, cy, r, r); }, kInk, 2);
  if (fraction > 0) {
    c.Source(fill);
    // A wedge from the centre: the arc starts at twelve o'clock, -pi/2, and runs clockwise because
    // y grows downwards. A fraction of 0.25 ends it at three o'clock, and 1 makes a full disc. Its
    // radius stops 2 px short of the rim so that the outline stays visible, and a fraction of 0
    // skips the wedge altogether.
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, r - 2, -M_PI / 2, -M_PI / 2 + 2 * M_PI * fraction);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  c.Source(kInk);
  Ellipse(cr, cx, cy, 1.6, 1.6);
  cairo_fill(cr);
}

void DrawClock(const Canvas& c) {
  for (int k = 0; k < kClockCels; ++k) {
    const double x = k * kClockW;
    // A round wooden plate under the dial, so the clock stands out from the wall.
    c.Source(ui::kCream.Darker(0.35));
    c.FillAndOutline([&](cairo_t* cr) { Ellipse(cr, x + kClockW / 2.0, kClockH / 2.0, 26, 26); }, kInk, 2);
    // Cel 0 is a full clock; the green wedge shrinks as time runs out.
    const double left = 1.0 - double(k) / kClockCels;
    // With 20 cels, cels 0 to 9 are green. Cel 10 has exactly 0.5 left and is already gold, as are
    // those up to 14; cel 15 has 0.25 and starts the red ones. The last cel, 19, still shows a
    // wedge of 0.05.
    const Colour fill = left > 0.5 ? ui::kGreen : left > 0.25 ? ui::kGold : ui::kRed;
    DrawDial(c, x + kClockW / 2.0, kClockH / 2.0, 21, left, fill);
  }
}

void DrawSmallDial(const Canvas& c) {
  for (int k = 0; k < kDialCels; ++k) {
    // This dial fills up where the clock runs down: cel 0 shows one eighth and cel 7 a full disc.
    // No cel is empty.
    const double fraction = double(k + 1) / kDialCels;
    DrawDial(c, k * kDialSize + kDialSize / 2.0, kDialSize / 2.0, kDialSize / 2.0 - 1.5, fraction,
             ui::kGreen.Lighter(0.2));
  }
}

void DrawCalendar(const Canvas& c) {
  Panel(c, 4, 8, 150, 90, {Colour::Hex(0xFFFDF2), Colour::Hex(0xEDE4C8), kInk, 10, 2.5, 4});
  cairo_t* cr = c.Cr();
  c.Source(ui::kRed.Lighter(0.1));
  RoundedRect(cr, 6, 10, 146, 16, 8);
  cairo_fill(cr);
  c.Source(ui::kSteelDark);
  // Six binding rings from x 22 to 137, centred on the red band's top edge at y 10, so that each
  // rises 5 px above the band.
  for (int k = 0; k < 6; ++k) {
    Ellipse(cr, 22 + k * 23, 10, 3, 5);
    cairo_fill(cr);
  }
  c.Source(Colour::Hex(0xB0C4DE));
  cairo_set_line_width(cr, 1);
  // Makes two writing lines: y takes 44 and 71, which puts them at 54 and 81. The next value, 98,
  // is past the limit.
  for (double y = 44; y < 96; y += 27) {
    cairo_move_to(cr, 14, y + 10);
    cairo_line_to(cr, 144, y + 10);
  }
  cairo_stroke(cr);
}

void DrawBanner(const Canvas& c, const std::string& text, const Colour& colour) {
  const double w = c.Width(), h = c.Height();
  // The tails come before the panel, which starts at x 22 and hides their inner 12 px, as they
  // reach in to x 34; the right side mirrors this. Their lower ends, at 0.9 of the height, show
  // below the panel.
  c.Source(colour.Darker(0.35));
  c.FillAndOutline(
      [&](cairo_t* cr) {  // ribbon tails
        cairo_move_to(cr, 4, h * 0.35);
        cairo_line_to(cr, 34, h * 0.35);
        cairo_line_to(cr, 34, h * 0.9);
        cairo_line_to(cr, 4, h * 0.9);
        cairo_line_to(cr, 16, h * 0.62);
        cairo_close_path(cr);
        cairo_move_to(cr, w - 4, h * 0.35);
        cairo_line_to(cr, w - 34, h * 0.35);
        cairo_line_to(cr, w - 34, h * 0.9);
        cairo_line_to(cr, w - 4, h * 0.9);
        cairo_line_to(cr, w - 16, h * 0.62);
        cairo_close_path(cr);
      },
      kInk, 2);
  Panel(c, 22, 6, w - 44, h * 0.72, {colour.Lighter(0.3), colour.Darker(0.1), kInk, 10, 2.5, 4});
  // Centred in the panel, not in the picture: the middle is at 6 + 0.36 h, or 34.8 for a height of
  // 80. Fitting the text to w - 70 keeps 13 px free at each side of the panel, which is w - 44
  // wide, so a longer text shrinks instead of running over the ends.
  c.OutlinedText(text, w / 2, 6 + h * 0.36, c.FitTextSize(text, h * 0.38, w - 70), ui::kCream, kInk, 2);
}

void DrawLabel(const Canvas& c, const std::string& text, const Colour& colour) {
  // The picture's own size governs the lettering: 62 % of its height, less if the text would not
  // fit its width minus 12 px. A longer caption therefore needs a wider picture to keep its size,
  // as "Incredible!" has with 240 px.
  const double size = c.FitTextSize(text, c.Height() * 0.62, c.Width() - 12);
  c.OutlinedText(text, c.Width() / 2.0, c.Height() / 2.0, size, colour, kInk, 2.5);
}

void DrawSign(const Canvas& c) {
  Panel(c, 2, 2, c.Width() - 4, c.Height() - 4, {ui::kCream, ui::kCream.Darker(0.15), kInk, 6, 2, 2});
}

// ---- Devices ---------------------------------------------------------------------
void DrawCoffeeMachine(const Canvas& c, bool disabled) {
  // Both states use the same shapes at the same places, so one picture can replace the other
  // without a jump. The flag changes the colours of the body and the two lamps and nothing else.
  cairo_t* cr = c.Cr();
  const Colour body = disabled ? ui::kSteel : Colour::Hex(0xB33A3A);
  Panel(c, 4, 6, 82, 100, {body.Lighter(0.3), body.Darker(0.25), kInk, 12, 2.5, 4});
  // The glass jar the coffee fills, left of the spout (the drink is drawn inside it).
  c.Source(Colour::Hex(0xE8F4FA, 0.85));
  // The jar is 28 by 64 and the drink's picture in the table below 24 by 60, which leaves 2 px on
  // every side when it is centred in the jar. Resize the two together.
  c.FillAndOutline([](cairo_t* cr2) { RoundedRect(cr2, 8, 28, 28, 64, 6); }, kInk, 2);
  c.VerticalGradient(40, 60, ui::kSteel.Lighter(0.5), ui::kSteelDark);
  c.FillAndOutline(
      [](cairo_t* cr2) {
        RoundedRect(cr2, 44, 32, 30, 12, 3);
        RoundedRect(cr2, 54, 44, 10, 8, 2);
      },
      kInk, 1.5);
  c.Source(Colour::Hex(0x3A2A22));
  RoundedRect(cr, 34, 96, 52, 8, 3);
  cairo_fill(cr);
  for (int k = 0; k < 2; ++k) {
    c.RadialGradient(50 + k * 18, 18, 6, disabled ? ui::kSteel : ui::kGreen.Lighter(0.4),
                     disabled ? ui::kSteelDark : ui::kGreen);
    c.FillAndOutline([&](cairo_t* cr2) { Ellipse(cr2, 50 + k * 18, 18, 5, 5); }, kInk, 1.2);
  }
}

void DrawCoffeeDrink(const Canvas& c) {
  c.VerticalGradient(0, c.Height(), Colour::Hex(0x8B5A2B), Colour::Hex(0x3E2412));
  RoundedRect(c.Cr(), 0, 0, c.Width(), c.Height(), 4);
  cairo_fill(c.Cr());
  // The lighter top layer is a plain rectangle as deep as the body's corner radius, 4 px, so it
  // also squares off the two rounded corners at the top.
  c.Source(Colour::Hex(0xD9B38C, 0.8));
  cairo_rectangle(c.Cr(), 0, 0, c.Width(), 4);
  cairo_fill(c.Cr());
}

void DrawCoffeeCup(const Canvas& c) {
  c.SoftShadow([](cairo_t* cr) { Ellipse(cr, 14, 26, 12, 3); }, 0, 1, 3, ui::kShadow);
  c.VerticalGradient(8, 28, Colour::Hex(0xFFFFFF), Colour::Hex(0xD8D8D8));
  c.FillAndOutline(
      [](cairo_t* cr) {
        cairo_move_to(cr, 4, 9);
        cairo_line_to(cr, 24, 9);
        cairo_line_to(cr, 21, 27);
        cairo_line_to(cr, 7, 27);
        cairo_close_path(cr);
      },
      kInk, 1.6);
  c.Source(Colour::Hex(0x6B3E1E));
  Ellipse(c.Cr(), 14, 9, 9, 2.5);
  cairo_fill(c.Cr());
  c.Source(kInk);
  cairo_set_line_width(c.Cr(), 2.5);
  // Half a circle from the top through the right to the bottom: the handle, open towards the cup.
  cairo_arc(c.Cr(), 25, 16, 4, -M_PI / 2, M_PI / 2);
  cairo_stroke(c.Cr());
  c.Source(Colour{1, 1, 1, 0.7});  // steam
  cairo_set_line_width(c.Cr(), 1.5);
  cairo_move_to(c.Cr(), 11, 5);
  cairo_curve_to(c.Cr(), 8, 2, 14, 1, 11, -2);
  cairo_move_to(c.Cr(), 17, 5);
  cairo_curve_to(c.Cr(), 14, 2, 20, 1, 17, -2);
  cairo_stroke(c.Cr());
}

// inset is both the margin around the battery and the switch for its glow. w and h are what
// remains inside it: the plain picture of 90 by 85 has no margin, and the glowing one of 94 by 97
// with an inset of 2 keeps the width of 90 but gives a body 8 px taller.
void DrawBattery(const Canvas& c, bool disabled, double inset) {
  const Colour body = disabled ? ui::kSteel : Colour::Hex(0x2E7D32);
  const double w = c.Width() - 2 * inset, h = c.Height() - 2 * inset;
  if (inset > 0) {  // the full battery glows
    c.RadialGradient(c.Width() / 2.0, c.Height() / 2.0, c.Width() / 2.0, Colour::Hex(0xFFF59D, 0.9),
                     Colour::Hex(0xFFEB3B, 0));
    cairo_paint(c.Cr());
  }
  cairo_t* cr = c.Cr();
  cairo_save(cr);
  cairo_translate(cr, inset, inset);
  Panel(c, 4, 10, w - 8, h - 14, {body.Lighter(0.35), body.Darker(0.25), kInk, 10, 2.5, 3});
  c.VerticalGradient(2, 12, ui::kSteel.Lighter(0.5), ui::kSteelDark);
  c.FillAndOutline(
      [&](cairo_t* cr2) {
        RoundedRect(cr2, 14, 2, 16, 10, 3);
        RoundedRect(cr2, w - 30, 2, 16, 10, 3);
      },
      kInk, 1.5);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, inset + w / 2 - 16, inset + 20);
  // The bolt is painted on a canvas of its own and then copied, its 32 px centred across the
  // battery by the shift of w / 2 - 16. The restore below also puts back the previous source, so
  // the context no longer paints from the bolt's surface when that canvas goes out of scope.
  Canvas bolt(32, 40);
  DrawBolt(bolt, 32, 40, disabled ? ui::kSteel.Lighter(0.4) : ui::kGold);
  cairo_set_source_surface(cr, cairo_get_target(bolt.Cr()), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

void DrawChargeBar(const Canvas& c) {
  c.VerticalGradient(0, c.Height(), Colour::Hex(0xFFF176), Colour::Hex(0xF9A825));
  // Half a pixel of offset puts the 1 px outline on the outermost pixels of the picture; drawn at
  // 0 it would lie half outside and look faint.
  c.FillAndOutline([&](cairo_t* cr) { RoundedRect(cr, 0.5, 0.5, c.Width() - 1, c.Height() - 1, 4); }, kInk, 1);
}

// ---- Dining room pieces -------------------------------------------------------
void DrawHeartPicture(const Canvas& c, int fill) {  // 2 full, 1 half, 0 empty
  const double cx = c.Width() / 2.0, cy = c.Height() / 2.0 + 1, s = c.Width() * 0.55;
  auto heart = [&](cairo_t* cr) { Heart(cr, cx, cy, s); };
  c.Source(Colour::Hex(0xF2E6E6));
  c.FillAndOutline(heart, kInk, 1.5);
  if (fill > 0) {
    cairo_save(c.Cr());
    // Begins with an empty path, whatever the outline call left behind, because the next step
    // turns the heart into a clip.
    cairo_new_path(c.Cr());
    heart(c.Cr());
    cairo_clip(c.Cr());
    if (fill == 1)
      cairo_rectangle(c.Cr(), 0, 0, cx, c.Height());
    else
      cairo_rectangle(c.Cr(), 0, 0, c.Width(), c.Height());
    // A second clip narrows the first instead of replacing it. For a half heart the red is
    // confined to the part of the heart left of the centre; for a full one the rectangle covers
    // the picture and takes nothing away.
    cairo_clip(c.Cr());
    c.RadialGradient(cx, cy, s, Colour::Hex(0xFF7A8A), Colour::Hex(0xD01A3A));
    cairo_paint(c.Cr());
    cairo_restore(c.Cr());
    // The red has painted over the inner half of the first outline, 0.75 of its 1.5 px, so the
    // edge is drawn again once the clip is gone.
    c.Source(kInk);
    cairo_set_line_width(c.Cr(), 1.5);
    cairo_new_path(c.Cr());
    heart(c.Cr());
    cairo_stroke(c.Cr());
  }
}

void DrawBubble(const Canvas& c) {
  const double w = c.Width(), h = c.Height();
  auto bubble = [&](cairo_t* cr) {
    // The body ends at h - 11 and the tail leaves it from 2 px higher, so that they overlap, to a
    // tip at (8, h - 2): 53 and 62 in a 64 px picture. The tail's offsets are fixed, so the 70 and
    // the 124 px bubble have the same tail at the same place.
    RoundedRect(cr, 3, 3, w - 6, h - 14, 18);
    cairo_move_to(cr, 14, h - 13);
    cairo_line_to(cr, 8, h - 2);
    cairo_line_to(cr, 26, h - 13);
    cairo_close_path(cr);
  };
  c.SoftShadow(bubble, 1, 2, 4, ui::kShadow);
  c.VerticalGradient(0, h, Colour::Hex(0xFFFFFF), Colour::Hex(0xE7EEF5));
  cairo_set_fill_rule(c.Cr(), CAIRO_FILL_RULE_WINDING);
  c.FillAndOutline(bubble, kInk, 2);
}

void DrawTray(const Canvas& c, bool waiting) {
  const double w = c.Width(), h = c.Height();
  auto tray = [&](cairo_t* cr) { RoundedRect(cr, 3, 6, w - 6, h - 10, 10); };
  c.SoftShadow(tray, 1, 2, 3, ui::kShadow);
  const Colour metal = waiting ? ui::kSteel.Lighter(0.35) : ui::kSteel.Lighter(0.1);
  c.VerticalGradient(6, h, metal.Lighter(0.5), metal.Darker(0.1));
  c.FillAndOutline(tray, kInk, 1.8);
  if (waiting) {  // dotted: the dish is on its way
    c.Source(ui::kSteelDark);
    for (int k = 0; k < 3; ++k) {
      Ellipse(c.Cr(), w / 2 - 10 + k * 10, h / 2 + 2, 2.5, 2.5);
      cairo_fill(c.Cr());
    }
  }
}

void DrawInlayButton(const Canvas& c, bool ready) {
  const Colour body = ready ? ui::kGreen : ui::kSteel;
  Panel(c, 2, 2, c.Width() - 4, c.Height() - 6, {body.Lighter(0.35), body.Darker(0.2), kInk, 12, 2.5, 3});
}

// The button slides in from the right during a level's intro and rests where
// the last drawn frame left it, 705 to 720 px across at 25 frames a second or
// more: the face keeps to the picture's left 75 px, its shadow included, so
// that it shows whole there; the rest stays clear.
constexpr int kPauseFaceWidth = 66;

void DrawPauseButton(const Canvas& c, int state) {  // 0 normal, 1 hovered, 2 pressed
  const Colour body = state == 1 ? Colour::Hex(0xF0A23A) : Colour::Hex(0xD9822B);
  // A pressed button moves down by 2 px together with its bars and caption, and the panel's last
  // style value drops by the same 2, from 3 to 1. Hovering changes the body's colour alone, and
  // pressing goes back to the normal colour.
  const double down = state == 2 ? 2 : 0;
  Panel(c, 2, 2 + down, kPauseFaceWidth, c.Height() - 6,
        {body.Lighter(0.35), body.Darker(0.2), kInk, 12, 2.5, state == 2 ? 1.0 : 3.0});
  c.Source(ui::kCream);
  for (int k = 0; k < 2; ++k) {
    RoundedRect(c.Cr(), 9 + k * 7, 12 + down, 4, 18, 2);
    cairo_fill(c.Cr());
  }
  c.OutlinedText("Menu", 44, 21 + down, 13, ui::kCream, kInk, 1.5);
}

// ---- Pixel hunt ------------------------------------------------------------------
// A guest's card on the panel, for the guest standing on y `feet` (the card
// rises 82 above that for the portrait and reaches 72 below for what the guest
// wants); x and y are the panel's.
void DrawHuntCard(const Canvas& c, int feet) {
  Panel(c, 8, feet - 82, 112, 154, {ui::kCream, ui::kCream.Darker(0.18), kInk, 12, 2, 3});
}

// The window of a card, in the panel's x and y.
void HuntWindow(cairo_t* cr, int feet) {
  // Adds the rectangle to the path without painting it, so that the caller can collect several
  // windows first. Subtracting kHuntPanelX turns the window's x into one counted from the panel's
  // left edge.
  cairo_rectangle(cr, kHuntWindowX - kHuntPanelX, feet + kHuntWindowBelowFeet, kHuntWindowW, kHuntWindowH);
}

void DrawRightPanel(const Canvas& c) {
  const Palette& p = RestaurantPalette(0);
  c.VerticalGradient(0, 600, p.wood.Lighter(0.25), p.woodDark);
  cairo_paint(c.Cr());
  c.Source(p.woodDark.Darker(0.3));
  cairo_set_line_width(c.Cr(), 4);
  cairo_move_to(c.Cr(), 2, 0);
  cairo_line_to(c.Cr(), 2, 600);
  cairo_stroke(c.Cr());
  for (const int feet : kHuntGuestFeet) DrawHuntCard(c, feet);
  // Each card's window is left open for the room's plaque.
  cairo_save(c.Cr());
  // This operator makes whatever lies under the fill transparent, wood and card alike, so the
  // windows have to be cut after everything else is painted. The restore brings back normal
  // painting.
  cairo_set_operator(c.Cr(), CAIRO_OPERATOR_CLEAR);
  for (const int feet : kHuntGuestFeet) HuntWindow(c.Cr(), feet);
  cairo_fill(c.Cr());
  cairo_restore(c.Cr());
}

// What fills a card's window, from kHuntPlaqueBleed outside it: the card
// itself as the panel had it (the same for every card), and for a written
// list a slate plaque set into it, on which white names stand out.
void DrawHuntPlaque(const Canvas& c, bool written) {
  const int feet = kHuntGuestFeet[0];
  cairo_save(c.Cr());
  // Shifts the panel so that the point kHuntPlaqueBleed left of and above the window falls on the
  // picture's corner. The card is then drawn with its panel coordinates, and its shading carries
  // on across the window's edge without a seam. Any card would do: feet enters both the shift and
  // the card, and cancels out.
  cairo_translate(c.Cr(), -(kHuntWindowX - kHuntPanelX - kHuntPlaqueBleed),
                  -(feet + kHuntWindowBelowFeet - kHuntPlaqueBleed));
  DrawHuntCard(c, feet);
  cairo_restore(c.Cr());
  if (!written) return;
  const Colour slate = Colour::Hex(0x3C4C56);
  const double b = kHuntPlaqueBleed, w = kHuntWindowW, h = kHuntWindowH;
  c.VerticalGradient(b + 2, b + h - 2, slate.Lighter(0.12), slate.Darker(0.2));
  // Stays 3 px inside the window at the sides and 2 px at top and bottom, so a rim of the card
  // remains visible around the slate.
  c.FillAndOutline([&](cairo_t* cr) { RoundedRect(cr, b + 3, b + 2, w - 6, h - 4, 8); }, kInk, 1.5);
  c.Source(Colour{1, 1, 1, 0.18});  // a worn edge of light along its top
  cairo_set_line_width(c.Cr(), 1);
  cairo_move_to(c.Cr(), b + 10, b + 4.5);
  cairo_line_to(c.Cr(), b + w - 10, b + 4.5);
  cairo_stroke(c.Cr());
}

void DrawFrameLine(const Canvas& c) {
  const Palette& p = RestaurantPalette(0);
  // The shading has to run across the thin side of the line, dark at both edges and light in the
  // middle: top to bottom for a 668 by 4 picture, left to right for one of 4 by 600.
  const bool across = c.Width() > c.Height();
  cairo_pattern_t* g =
      across ? cairo_pattern_create_linear(0, 0, 0, c.Height()) : cairo_pattern_create_linear(0, 0, c.Width(), 0);
  cairo_pattern_add_color_stop_rgb(g, 0, p.woodDark.r, p.woodDark.g, p.woodDark.b);
  cairo_pattern_add_color_stop_rgb(g, 0.5, p.wood.r, p.wood.g, p.wood.b);
  cairo_pattern_add_color_stop_rgb(g, 1, p.woodDark.r, p.woodDark.g, p.woodDark.b);
  cairo_set_source(c.Cr(), g);
  cairo_paint(c.Cr());
  // cairo_set_source took a reference of its own, so this gives up just the one from creating the
  // pattern. Without it every frame line would leak a pattern.
  cairo_pattern_destroy(g);
}

void DrawHintButton(const Canvas& c, bool active) {
  // The inactive button differs in the colours of its body and star; the glass stays cream in
  // both.
  const Colour body = active ? Colour::Hex(0x8E44AD) : ui::kSteel;
  Panel(c, 3, 3, c.Width() - 6, c.Height() - 7, {body.Lighter(0.35), body.Darker(0.2), kInk, 14, 2.5, 3});
  // A magnifying glass.
  cairo_t* cr = c.Cr();
  c.Source(ui::kCream);
  cairo_set_line_width(cr, 4);
  Ellipse(cr, 38, 21, 9, 9);
  cairo_stroke(cr);
  // The handle starts where the ring's lower right lies: 9 px from (38, 21) at 45 degrees is about
  // (44.4, 27.4).
  cairo_move_to(cr, 45, 28);
  cairo_line_to(cr, 54, 37);
  cairo_stroke(cr);
  c.Source(active ? ui::kGold : ui::kSteelDark);
  Star(cr, 68, 20, 8, 3.5, 5);
  cairo_fill(cr);
}

// ---- Cursors: the hot spot is the picture's centre --------------------------------
constexpr int kCursor = 48;

void DrawPointer(const Canvas& c) {
  const double x = kCursor / 2.0, y = kCursor / 2.0;
  // The tip must stay at (24, 24), the centre, or clicks would land beside it. So the arrow uses
  // the lower right quarter alone, reaching x 39 and y 47 in the 48 px picture.
  auto arrow = [&](cairo_t* cr) {
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y + 20);
    cairo_line_to(cr, x + 5, y + 15);
    cairo_line_to(cr, x + 9, y + 23);
    cairo_line_to(cr, x + 12, y + 21);
    cairo_line_to(cr, x + 8, y + 14);
    cairo_line_to(cr, x + 15, y + 14);
    cairo_close_path(cr);
  };
  c.SoftShadow(arrow, 1.5, 2, 3, ui::kShadow);
  c.VerticalGradient(y, y + 22, Colour::Hex(0xFFFFFF), Colour::Hex(0xE8E0D0));
  c.FillAndOutline(arrow, kInk, 1.6);
}

void DrawHand(const Canvas& c, bool grabbing) {
  const double x = kCursor / 2.0, y = kCursor / 2.0;
  const Colour glove = Colour::Hex(0xFFFFFF);
  // A pointing hand has its finger over the hot spot. For a grabbing one the finger goes, the palm
  // rises by 5 px, and the knuckles move 5 up and 8 to the left, which puts a closed fist just
  // under the hot spot.
  auto hand = [&](cairo_t* cr) {
    if (!grabbing) RoundedRect(cr, x - 3, y - 2, 7, 16, 3.5);  // pointing finger at the hot spot
    RoundedRect(cr, x - 5, y + (grabbing ? 4 : 9), 17, 14, 5);
    for (int k = 0; k < 3; ++k) RoundedRect(cr, x + 4 + k * 4 - (grabbing ? 8 : 0), y + (grabbing ? 2 : 7), 5, 8, 2.5);
  };
  c.SoftShadow(hand, 1.5, 2, 3, ui::kShadow);
  // Finger, palm and knuckles overlap in a single path and all run the same way round, so this
  // rule fills them as one solid hand; the even-odd rule would leave holes where two of them meet.
  cairo_set_fill_rule(c.Cr(), CAIRO_FILL_RULE_WINDING);
  c.VerticalGradient(y - 2, y + 24, glove, glove.Darker(0.12));
  c.FillAndOutline(hand, kInk, 1.5);
}

void DrawTextCursor(const Canvas& c) {
  const double x = kCursor / 2.0, y = kCursor / 2.0;
  c.Source(kInk);
  cairo_set_line_width(c.Cr(), 2);
  cairo_move_to(c.Cr(), x - 4, y - 10);
  cairo_line_to(c.Cr(), x + 4, y - 10);
  cairo_move_to(c.Cr(), x, y - 10);
  cairo_line_to(c.Cr(), x, y + 10);
  cairo_move_to(c.Cr(), x - 4, y + 10);
  cairo_line_to(c.Cr(), x + 4, y + 10);
  cairo_stroke(c.Cr());
}

// ---- Particle sprites: light, so the effect's colour tints them -----------------
void DrawGlow(const Canvas& c, double hardness) {
  const double r = c.Width() / 2.0;
  c.RadialGradient(r, r, r, Colour{1, 1, 1, 1}, Colour{1, 1, 1, 0});
  // hardness is the share of the radius that stays solid white; from there the light fades to
  // nothing at the picture's edge. A 16 px sprite with 0.35 has a core of 2.8 px within a radius
  // of 8.
  cairo_pattern_t* p = cairo_pattern_create_radial(r, r, r * hardness, r, r, r);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  cairo_set_source(c.Cr(), p);
  cairo_paint(c.Cr());
  cairo_pattern_destroy(p);
}

void DrawSparkle(const Canvas& c) {
  const double r = c.Width() / 2.0;
  // The glow covers the whole picture, so it goes under the star, whose thin rays reach the
  // picture's edges.
  DrawGlow(c, 0.05);
  c.Source(Colour{1, 1, 1, 1});
  Star(c.Cr(), r, r, r, r * 0.18, 4);
  cairo_fill(c.Cr());
}

void DrawStarSprite(const Canvas& c) {
  const double r = c.Width() / 2.0;
  c.RadialGradient(r, r, r, Colour{1, 1, 1, 1}, Colour{1, 1, 0.85, 1});
  c.FillAndOutline([&](cairo_t* cr) { Star(cr, r, r, r - 1, r * 0.45, 5); }, Colour{1, 1, 1, 0.6}, 1);
}

void DrawTool(const Canvas& c) {
  c.Source(Colour::Hex(0xF2F2F2));
  c.FillAndOutline(
      [](cairo_t* cr) {
        // The tool is laid out upright, handle down and head up, around the picture's centre and
        // then turned by an eighth of a turn, which brings the head to the upper left. The restore
        // undoes the transform but keeps the path for the caller.
        cairo_save(cr);
        cairo_translate(cr, 16, 16);
        cairo_rotate(cr, -M_PI / 4);
        RoundedRect(cr, -3, -2, 6, 16, 2);
        RoundedRect(cr, -9, -12, 18, 10, 3);
        cairo_restore(cr);
      },
      Colour::Hex(0xB0B0B0), 1.2);
}

void DrawUpArrows(const Canvas& c) {
  c.Source(Colour{1, 1, 1, 1});
  // Two triangles with their tips at y 2 and 14 and their bases at 15 and 27. They overlap by 1 px
  // and go the same way round, so the single fill joins them without a gap.
  for (int k = 0; k < 2; ++k) {
    cairo_move_to(c.Cr(), 16, 2 + k * 12);
    cairo_line_to(c.Cr(), 29, 15 + k * 12);
    cairo_line_to(c.Cr(), 3, 15 + k * 12);
    cairo_close_path(c.Cr());
  }
  cairo_fill(c.Cr());
}

void DrawHeartSprite(const Canvas& c) {
  c.RadialGradient(16, 15, 16, Colour{1, 1, 1, 1}, Colour{1, 0.85, 0.9, 1});
  c.FillAndOutline([](cairo_t* cr) { Heart(cr, 16, 17, 26); }, Colour{1, 1, 1, 0.5}, 1);
}

// ---- The manifest pictures ------------------------------------------------------
struct Picture {
  // "Init" for the cursors, "Game" for every other picture. Like id and path, this points to a
  // string literal, so nothing here needs freeing.
  const char* group;
  // Has to be unique: ManifestPath returns the first match, and a repeated id would hide the later
  // picture.
  const char* id;
  // Written without an extension, and used both for queueing the picture and for its manifest
  // entry.
  const char* path;
  // Size of the whole picture in pixels, with all cels of a strip together: the clock is 20 * 58 =
  // 1160 wide.
  int width, height;
  // Number of cels side by side, 1 for a single picture. It has to divide the width evenly, as
  // 1160 / 20 = 58 does.
  int cols;
  // Either a plain drawing function or a lambda that fixes the function's further arguments, such
  // as a burner's glow.
  DrawFn draw;
};

std::vector<Picture> MakePictures() {
  // Returns a drawing function that holds copies of the text and the colour. Copies are needed
  // because it is kept in the table and called long after this function's parameters are gone.
  auto label = [](std::string text, Colour col) { return [text, col](Canvas& c) { DrawLabel(c, text, col); }; };
  std::vector<Picture> list = {
      {"Init", "IMAGE_CUSTOM_POINTER", "images/cursors/pointer", kCursor, kCursor, 1, DrawPointer},
      {"Init", "IMAGE_CUSTOM_HAND", "images/cursors/hand", kCursor, kCursor, 1, [](Canvas& c) { DrawHand(c, false); }},
      {"Init", "IMAGE_CUSTOM_DRAGGING", "images/cursors/dragging", kCursor, kCursor, 1,
       [](Canvas& c) { DrawHand(c, true); }},
      {"Init", "IMAGE_CUSTOM_TEXT", "images/cursors/text", kCursor, kCursor, 1, DrawTextCursor},
      // Level HUD
      {"Game", "IMAGE_CLOCK", "images/level/clock", kClockW * kClockCels, kClockH, kClockCels, DrawClock},
      {"Game", "IMAGE_CLOSED", "images/level/closed", kClosedW, kClockH, 1, DrawClosedSign},
      {"Game", "IMAGE_CALENDAR", "images/level/calendar", 158, 100, 1, DrawCalendar},
      {"Game", "IMAGE_COIN_SMALL", "images/level/coin_small", 22, 22, 1, [](Canvas& c) { DrawCoin(c, 1); }},
      {"Game", "IMAGE_GOAL", "images/level/goal", 280, 80, 1,
       [](Canvas& c) { DrawBanner(c, "Goal reached!", ui::kGreen); }},
      {"Game", "IMAGE_EXPERT_GOAL", "images/level/expert_goal", 280, 80, 1,
       [](Canvas& c) { DrawBanner(c, "Expert!", Colour::Hex(0x8E44AD)); }},
      {"Game", "IMAGE_TABLE_NUMBER_BIG", "images/level/table_number", 30, 24, 1, DrawSign},
      {"Game", "IMAGE_TABLE_NUMBER_SMALL", "images/level/table_number_small", 22, 18, 1, DrawSign},
      // Field
      {"Game", "IMAGE_BURNER_OFF", "images/field/burner_off", kCell, kCell, 1, [](Canvas& c) { DrawBurner(c, 0); }},
      {"Game", "IMAGE_BURNER_ON", "images/field/burner_on", kCell, kCell, 1, [](Canvas& c) { DrawBurner(c, 1); }},
      {"Game", "IMAGE_BURNER_ONON", "images/field/burner_onon", kCell, kCell, 1, [](Canvas& c) { DrawBurner(c, 2); }},
      {"Game", "IMAGE_KOMFORKA_FIRE", "images/field/fire", kCell, kCell, 1, DrawFire},
      {"Game", "IMAGE_SELECT", "images/field/select", kCell, kCell, 1, DrawSelect},
      {"Game", "IMAGE_BOMB", "images/field/bomb", 44, 44, 1, DrawBomb},
      {"Game", "IMAGE_LM_ON", "images/field/charge", 40, 44, 1, [](Canvas& c) { DrawBolt(c, 40, 44, ui::kGold); }},
      {"Game", "IMAGE_COIN1", "images/field/coin1", 40, 40, 1, [](Canvas& c) { DrawCoin(c, 1); }},
      {"Game", "IMAGE_COIN2", "images/field/coin2", 40, 40, 1, [](Canvas& c) { DrawCoin(c, 0.55); }},
      {"Game", "IMAGE_COIN3", "images/field/coin3", 40, 40, 1, [](Canvas& c) { DrawCoin(c, 0.15); }},
      {"Game", "IMAGE_ARROW_LEFT", "images/field/arrow_left", 20, 14, 1, [](Canvas& c) { DrawArrow(c, M_PI); }},
      {"Game", "IMAGE_ARROW_RIGHT", "images/field/arrow_right", 20, 14, 1, [](Canvas& c) { DrawArrow(c, 0); }},
      {"Game", "IMAGE_ARROW_UP", "images/field/arrow_up", 14, 20, 1, [](Canvas& c) { DrawArrow(c, -M_PI / 2); }},
      {"Game", "IMAGE_ARROW_DOWN", "images/field/arrow_down", 14, 20, 1, [](Canvas& c) { DrawArrow(c, M_PI / 2); }},
      {"Game", "IMAGE_PODLOJKA_ON", "images/field/preview_on", kCell, kCell, 1,
       [](Canvas& c) { DrawPreviewCell(c, true); }},
      {"Game", "IMAGE_PODLOJKA_OFF", "images/field/preview_off", kCell, kCell, 1,
       [](Canvas& c) { DrawPreviewCell(c, false); }},
      // Placement feedback
      {"Game", "IMAGE_COOKING_COMBO", "images/labels/cooking_combo", 220, 44, 1, label("Cooking combo!", ui::kGold)},
      {"Game", "IMAGE_PLACING_GOOD", "images/labels/good", 200, 44, 1, label("Good!", ui::kGreen.Lighter(0.2))},
      {"Game", "IMAGE_PLACING_EXCELLENT", "images/labels/excellent", 220, 44, 1,
       label("Excellent!", ui::kBlue.Lighter(0.2))},
      {"Game", "IMAGE_PLACING_INCHEDIBLE", "images/labels/incredible", 240, 48, 1,
       label("Incredible!", Colour::Hex(0xE84393))},
      // Devices
      {"Game", "IMAGE_COFE_MAC", "images/devices/coffee", 90, 110, 1, [](Canvas& c) { DrawCoffeeMachine(c, false); }},
      {"Game", "IMAGE_COFE_MAC_DISABLE", "images/devices/coffee_off", 90, 110, 1,
       [](Canvas& c) { DrawCoffeeMachine(c, true); }},
      {"Game", "IMAGE_COFE_MAC_READY", "images/devices/coffee_ready", 90, 110, 1,
       [](Canvas& c) { DrawCoffeeMachine(c, false); }},
      {"Game", "IMAGE_COFE_PR", "images/devices/coffee_drink", 24, 60, 1, DrawCoffeeDrink},
      {"Game", "IMAGE_COFE_CUP", "images/devices/cup", 30, 30, 1, DrawCoffeeCup},
      {"Game", "IMAGE_AKKUM", "images/devices/battery", 90, 85, 1, [](Canvas& c) { DrawBattery(c, false, 0); }},
      {"Game", "IMAGE_AKKUM_DISABLE", "images/devices/battery_off", 90, 85, 1,
       [](Canvas& c) { DrawBattery(c, true, 0); }},
      {"Game", "IMAGE_AKKUM_READY", "images/devices/battery_ready", 94, 97, 1,
       [](Canvas& c) { DrawBattery(c, false, 2); }},
      {"Game", "IMAGE_AKKUM_PROGRES", "images/devices/battery_bar", 78, 10, 1, DrawChargeBar},
      {"Game", "IMAGE_CLOCK_SMALL", "images/level/dial", kDialSize * kDialCels, kDialSize, kDialCels, DrawSmallDial},
      // Dining room
      {"Game", "IMAGE_HEART1", "images/room/heart_full", 18, 18, 1, [](Canvas& c) { DrawHeartPicture(c, 2); }},
      {"Game", "IMAGE_HEART2", "images/room/heart_half", 18, 18, 1, [](Canvas& c) { DrawHeartPicture(c, 1); }},
      {"Game", "IMAGE_HEART3", "images/room/heart_empty", 18, 18, 1, [](Canvas& c) { DrawHeartPicture(c, 0); }},
      {"Game", "IMAGE_CLOUDLET_NORMAL", "images/room/bubble", 70, 64, 1, DrawBubble},
      {"Game", "IMAGE_CLOUDLET_BIG", "images/room/bubble_big", 124, 64, 1, DrawBubble},
      {"Game", "IMAGE_TRAY_DISH", "images/room/tray", 50, 40, 1, [](Canvas& c) { DrawTray(c, false); }},
      {"Game", "IMAGE_TRAY_DISH_COOKING", "images/room/tray_waiting", 50, 40, 1, [](Canvas& c) { DrawTray(c, true); }},
      {"Game", "IMAGE_W_BUTTON_INLAY", "images/level/skip", 140, 40, 1, [](Canvas& c) { DrawInlayButton(c, true); }},
      {"Game", "IMAGE_W_BUTTON_INLAY_DISABLED", "images/level/skip_off", 140, 40, 1,
       [](Canvas& c) { DrawInlayButton(c, false); }},
      {"Game", "IMAGE_SMBUTTON_PAUSE", "images/level/pause", 100, 43, 1, [](Canvas& c) { DrawPauseButton(c, 0); }},
      {"Game", "IMAGE_SMBUTTON_PAUSE_OVER", "images/level/pause_over", 100, 43, 1,
       [](Canvas& c) { DrawPauseButton(c, 1); }},
      {"Game", "IMAGE_SMBUTTON_PAUSE_MOUSEDOWN", "images/level/pause_down", 100, 43, 1,
       [](Canvas& c) { DrawPauseButton(c, 2); }},
      // Pixel hunt
      {"Game", "IMAGE_RIGHT_PANEL", "images/ph/right_panel", 128, 600, 1, DrawRightPanel},
      {"Game", "IMAGE_TOP_LINE", "images/ph/top_line", 668, 4, 1, DrawFrameLine},
      {"Game", "IMAGE_BOTTOM_LINE", "images/ph/bottom_line", 668, 4, 1, DrawFrameLine},
      {"Game", "IMAGE_LEFT_LINE", "images/ph/left_line", 4, 600, 1, DrawFrameLine},
      {"Game", "IMAGE_BUTTON_HINT_ACTIVE", "images/ph/hint", 88, 50, 1, [](Canvas& c) { DrawHintButton(c, true); }},
      {"Game", "IMAGE_BUTTON_HINT_DISABLE", "images/ph/hint_off", 88, 50, 1,
       [](Canvas& c) { DrawHintButton(c, false); }},
      // Particle sprites
      {"Game", "IM_BONUS_PARTICLE1", "images/particles/star", 24, 24, 1, DrawSparkle},
      {"Game", "IM_BONUS_PARTICLE2", "images/particles/puff", 32, 32, 1, [](Canvas& c) { DrawGlow(c, 0.2); }},
      {"Game", "IM_BONUS_PARTICLE3", "images/particles/sparkle", 20, 20, 1, DrawSparkle},
      {"Game", "IMAGE_AKKUM_LIGHT", "images/particles/spark", 16, 16, 1, [](Canvas& c) { DrawGlow(c, 0.35); }},
      {"Game", "IMAGE_STAR_FULL", "images/particles/star_full", 28, 28, 1, DrawStarSprite},
      {"Game", "IM_BONUS_INSTR", "images/particles/tool", 32, 32, 1, DrawTool},
      {"Game", "IM_BONUS_UPGRADE_ARROWS", "images/particles/arrows", 32, 32, 1, DrawUpArrows},
      {"Game", "IM_BONUS_HART", "images/particles/heart", 32, 32, 1, DrawHeartSprite},
  };
  // Adds the seven multiplier labels, x2 to x8. Both arrays are indexed by k itself, hence the two
  // fillers at the front; going beyond 8 means extending both arrays as well as the loop.
  for (int k = 2; k <= 8; ++k) {
    static const char* ids[] = {"",
                                "",
                                "IMAGE_COOKING_COMBO2",
                                "IMAGE_COOKING_COMBO3",
                                "IMAGE_COOKING_COMBO4",
                                "IMAGE_COOKING_COMBO5",
                                "IMAGE_COOKING_COMBO6",
                                "IMAGE_COOKING_COMBO7",
                                "IMAGE_COOKING_COMBO8"};
    static const char* paths[] = {"",
                                  "",
                                  "images/labels/x2",
                                  "images/labels/x3",
                                  "images/labels/x4",
                                  "images/labels/x5",
                                  "images/labels/x6",
                                  "images/labels/x7",
                                  "images/labels/x8"};
    list.push_back({"Game", ids[k], paths[k], 70, 40, 1, label("x" + std::to_string(k), ui::kGold.Lighter(0.2))});
  }
  return list;
}

// Builds the table at the first call and hands out the same one from then on. Writing, listing and
// looking up pictures all read it, so a new row reaches all three at once.
const std::vector<Picture>& Pictures() {
  static const std::vector<Picture> list = MakePictures();
  return list;
}

}  // namespace

// Each further column moves the field's left edge 24 px to the left: 300, 276, 252. Any count
// other than 8 or 9 gets the value for 10. DrawStove takes its position from here too, so the
// painted stove follows a change.
int BoardLeft(int columns) { return columns == 8 ? 300 : columns == 9 ? 276 : 252; }

// Searches the table from the top by the text of the id. An unknown id throws, so a misspelt one
// cannot turn into an empty path.
std::string ManifestPath(const std::string& id) {
  for (const Picture& p : Pictures())
    if (id == p.id) return p.path;
  throw std::runtime_error("no level picture " + id);
}

// Restaurants count from 0 in the code and from 1 in the names: restaurant 0 with 8 columns is
// "field_r1_8". The folder is not part of the name; WriteLevelArt puts it in front.
std::string FieldPicture(int restaurant, int columns) {
  return "field_r" + std::to_string(restaurant + 1) + "_" + std::to_string(columns);
}

// Forms each path with the same prefix that WriteLevelArt uses when it queues the products; the
// two must stay alike, or the names returned here would have no picture.
std::vector<std::string> ProductPictures() {
  std::vector<std::string> names;
  for (const Product& p : kProducts) names.push_back(std::string("images/products/") + p.name);
  return names;
}

std::string HuntPlaquePicture(bool written) { return written ? "images/ph/plaque_written" : "images/ph/plaque_card"; }

// Queues the pictures of the table, the two hunt plaques, the seven products, and for each
// restaurant a stove of 8, 9 and 10 columns. Just the first group is listed by LevelArtManifest;
// the others have their own naming functions.
void WriteLevelArt(Output& out) {
  for (const Picture& p : Pictures()) QueuePicture(out, p.path, p.width, p.height, p.draw);
  for (const bool written : {false, true}) {
    // The window's size plus the bleed on both sides, matching the shift in DrawHuntPlaque, where
    // the window's corner lies one bleed in from the picture's corner.
    QueuePicture(out, HuntPlaquePicture(written), kHuntWindowW + 2 * kHuntPlaqueBleed,
                 kHuntWindowH + 2 * kHuntPlaqueBleed, [written](Canvas& c) { DrawHuntPlaque(c, written); });
  }
  for (const Product& p : kProducts)
    QueuePicture(out, std::string("images/products/") + p.name, kProductSize, kProductSize, [draw = p.draw](Canvas& c) {
      // Drawn on a 46 box with room to spare; grown a little to fill the cell.
      cairo_translate(c.Cr(), kProductSize / 2.0, kProductSize / 2.0);
      // Between the two shifts this scales about the centre instead of the corner: x becomes 23 +
      // 1.1 * (x - 23), so 5 moves to 3.2 and 41 to 42.8, and the product stays in the middle.
      cairo_scale(c.Cr(), kProductGrowth, kProductGrowth);
      cairo_translate(c.Cr(), -kProductSize / 2.0, -kProductSize / 2.0);
      draw(c);
    });
  for (int r = 0; r < kRestaurants; ++r)
    for (int columns = 8; columns <= 10; ++columns)
      QueuePicture(out, "images/gameplay/" + FieldPicture(r, columns), 800, 600,
                   [&p = RestaurantPalette(r), columns](Canvas& c) { DrawStove(c, p, columns); });
}

std::vector<ManifestEntry> LevelArtManifest() {
  std::vector<ManifestEntry> list;
  for (const Picture& p : Pictures()) {
    ManifestEntry e{p.group, "Image", p.id, p.path, {}};
    // Written for strips alone, which here are the clock with 20 cels and the small dial with 8; a
    // single picture gets no attributes.
    if (p.cols > 1) e.attributes.push_back({"cols", std::to_string(p.cols)});
    list.push_back(std::move(e));
  }
  return list;
}

}  // namespace datagen::game
