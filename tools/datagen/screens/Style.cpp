/*
 * Draws the recurring pieces of the screens with cairo and holds the table of restaurant looks.
 * Each piece follows the same cycle: build a path, set a source, then fill or stroke, painting
 * from back to front so that later shapes cover the joints of earlier ones. Sizes of figures are
 * fractions of a height or radius, so they scale as a whole. The drawing context is the shared
 * state: colour, line width and line caps set by one step stay in force for the next, and some
 * steps rely on that. The look table is built once and then only read.
 */
#include "Style.h"

#include <cmath>
#include <vector>

#include "../art/Palette.h"
#include "Content.h"

namespace datagen::screens {

using namespace colours;

// The restaurants' own colours come from the shared palette their dining rooms
// and stoves use; the screens add a name, a deeper wall shade and a sky.
const RestaurantLook& Look(int restaurant) {
  // Colours stay plain numbers here and become Rgb through Hex when the looks are built.
  struct Extra {
    const char* name;
    std::uint32_t wallLow, sky;
  };
  // The order must match the index given to RestaurantPalette. A missing entry would leave a null
  // name, from which no std::string can be built.
  static const Extra extras[kRestaurants] = {
      {"Rosie's Roadside Diner", 0xDDB98A, 0x9FDBF7}, {"The Seaside Grill", 0xA9CFE0, 0x7EC8EE},
      {"The Garden Bistro", 0xC2D69A, 0xB0E2F5},      {"The Lantern House", 0xE0C08E, 0xF5C58A},
      {"The Grand Palace", 0xCDB8E0, 0x2A3566},
  };
  // Filled on the first call and kept until the program ends, so the references Look returns stay
  // valid.
  static const std::vector<RestaurantLook> looks = [] {
    std::vector<RestaurantLook> all;
    for (int r = 0; r < kRestaurants; ++r) {
      const Palette& p = RestaurantPalette(r);
      // The values are matched to RestaurantLook by position, and swapped colours would still
      // compile. Note the changes of role: woodDark becomes floorLine, clothStripe becomes awning
      // and cloth becomes stripe.
      all.push_back({extras[r].name, p.wall, Hex(extras[r].wallLow), p.floor, p.woodDark, p.clothStripe, p.cloth,
                     p.wallTrim, p.accent, Hex(extras[r].sky)});
    }
    return all;
  }();
  // Numbers outside the range are clamped instead of rejected: 0 gives the first restaurant and
  // anything too large the last.
  return looks[std::min(std::max(restaurant, 1), kRestaurants) - 1];
}

void WoodWindow(Canvas& canvas, double margin, double frame, const Rgb& insideTop, const Rgb& insideBottom,
                double sill) {
  cairo_t* cr = *canvas;
  // A slim sill keeps a third of itself for the shadow and the rest for wood.
  const double bottomMargin = sill > 0 ? sill / 3 : margin, bottomFrame = sill > 0 ? sill - bottomMargin : frame;
  // With margin 12, frame 30 and sill 24, bottomMargin is 8 and bottomFrame 16, so an 800 by 600
  // canvas gives w 776 and h 580. Without a sill, all four sides use margin and frame.
  const double w = canvas.Width() - 2 * margin, h = canvas.Height() - margin - bottomMargin;
  Panel(canvas, margin, margin, w, h,
        {kWoodLight, kWood, kWoodDark, kWoodLight.Lighter(0.3), 22, 3, margin > 0 ? bottomMargin : 0});
  // Grain: faint darker streaks along the frame.
  cairo_save(cr);
  RoundedRect(cr, margin, margin, w, h, 22);
  // The clip keeps the streaks inside the rounded corners; the restore below lifts it again.
  cairo_clip(cr);
  cairo_set_line_width(cr, 1.2);
  // One streak runs through the middle of each of 24 equal bands. The sine and cosine of i bend
  // each one a little differently, so the grain shows no regular pattern.
  for (int i = 0; i < 24; ++i) {
    const double y = margin + h * (i + 0.5) / 24;
    cairo_move_to(cr, margin, y);
    cairo_curve_to(cr, margin + w * 0.3, y + 3 * std::sin(i), margin + w * 0.7, y - 3 * std::cos(i), margin + w, y);
  }
  SetColour(cr, kWoodDark.WithAlpha(0.12));
  cairo_stroke(cr);
  cairo_restore(cr);
  // Continuing the example, y0 is 42 and ih is 580 - 30 - 16 = 534, so the inside ends at 576,
  // exactly the sill of 24 above the canvas bottom.
  const double x0 = margin + frame, y0 = margin + frame, iw = w - 2 * frame, ih = h - frame - bottomFrame;
  ShadedBox(canvas, x0, y0, iw, ih, 12, insideTop, insideBottom, 5, 2, 0.5);
  // No new path is built here, so this works on the one ShadedBox leaves behind; keep the two
  // calls together.
  Outline(cr, kWoodDark, 2);
  // Brass studs in the corners of the frame; a slim sill has no room for its two.
  std::vector<double> rows = {margin + frame / 2};
  // In the example 16 is less than 30, so only the top pair is drawn. With no sill bottomFrame
  // equals frame and all four appear.
  if (bottomFrame >= frame) rows.push_back(margin + h - frame / 2);
  for (double sx : {margin + frame / 2, margin + w - frame / 2})
    for (double sy : rows) {
      Ellipse(cr, sx, sy, frame * 0.22, frame * 0.22);
      RadialGlow(cr, sx - 1, sy - 1, frame * 0.3, Hex(0xFFF0B0), Hex(0xB07A20));
      cairo_fill(cr);
    }
}

// The state first picks one body colour, and the lip and face are shaded from it. A disabled
// button ignores base, and a state outside 1 to 3 looks normal.
void ButtonFace(Canvas& canvas, int state, const Rgb& base) {
  cairo_t* cr = *canvas;
  const double w = canvas.Width(), h = canvas.Height();
  Rgb body = base;
  if (state == 1) body = base.Lighter(0.25);
  if (state == 2) body = base.Darker(0.18);
  if (state == 3) body = Hex(0xA7A29A);
  // Pressing lowers the top of the face, and the same amount is taken off its height, so its
  // bottom edge stays put. On a canvas 40 high the face spans 2 to 37, or 3.5 to 37 when pressed,
  // over a lip from 4 to 39.
  const double press = state == 2 ? 1.5 : 0;
  const double x = 2, y = 2 + press, bw = w - 4, bh = h - 5;
  // Lip under the button that the pressed face sinks into.
  RoundedRect(cr, x, 4, bw, h - 5, h / 2.6);
  SetColour(cr, body.Darker(0.45));
  cairo_fill(cr);
  RoundedRect(cr, x, y, bw, bh - press, h / 2.6);
  VerticalGradient(cr, y, y + bh, body.Lighter(0.35), body.Darker(0.12));
  cairo_fill_preserve(cr);
  Outline(cr, state == 3 ? Hex(0x6E6A64) : kInk, 1.6);
  // Gloss over the upper half.
  RoundedRect(cr, x + 6, y + 3, bw - 12, (bh - press) * 0.42, h / 4);
  VerticalGradient(cr, y + 3, y + 3 + bh * 0.42, kWhite.WithAlpha(state == 3 ? 0.25 : 0.6), kWhite.WithAlpha(0.05));
  cairo_fill(cr);
  if (state == 1) {  // a warm halo says "click me"
    // The ring lies just inside the edge of the face, so the hover picture needs no extra room
    // around the button.
    RoundedRect(cr, x + 1, y + 1, bw - 2, bh - press - 2, h / 2.8);
    SetColour(cr, Hex(0xFFF7C0, 0.9));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
}

void PaperNote(Canvas& canvas, double x, double y, double w, double h) {
  cairo_t* cr = *canvas;
  // Taken from the shorter side, so a long, low note keeps a modest corner: 200 by 100 gives a
  // fold of 12.
  const double fold = std::min(w, h) * 0.12;
  // The context is a parameter because the outline is drawn twice, once on the context SoftShadow
  // passes to its callback and once on the canvas.
  auto shape = [&](cairo_t* c) {
    cairo_move_to(c, x, y);
    cairo_line_to(c, x + w - fold, y);
    cairo_line_to(c, x + w, y + fold);
    cairo_line_to(c, x + w, y + h);
    cairo_line_to(c, x, y + h);
    cairo_close_path(c);
  };
  SoftShadow(canvas, 6, 3, 4, 0.4, [&](cairo_t* c) {
    shape(c);
    cairo_fill(c);
  });
  shape(cr);
  VerticalGradient(cr, y, y + h, kCream, kPaper);
  cairo_fill_preserve(cr);
  Outline(cr, kPaperEdge, 1.5);
  // The flap fills the inner half of the cut corner. For a 200 by 100 note at the origin its
  // points are (188, 0), (188, 12) and (200, 12), with the cut edge as its long side.
  cairo_move_to(cr, x + w - fold, y);
  cairo_line_to(cr, x + w - fold, y + fold);
  cairo_line_to(cr, x + w, y + fold);
  cairo_close_path(cr);
  FillStroke(cr, kPaperEdge.Lighter(0.3), kPaperEdge, 1.2);
}

// Lettering and corners follow the canvas height: a sign 50 high gets letters of size 26. The text
// box stays 2 units inside the board's left and right edges.
void SignBoard(Canvas& canvas, const std::string& text, const Rgb& board, const Rgb& letters) {
  cairo_t* cr = *canvas;
  const double w = canvas.Width(), h = canvas.Height();
  Panel(canvas, 2, 2, w - 4, h - 5, {board.Lighter(0.2), board.Darker(0.15), kInk, board.Lighter(0.5), h / 3, 1.6, 2});
  TextStyle style{Face::SansBold, h * 0.52, letters, kInk.WithAlpha(0.8), 1.6, Align::Centre};
  LetteringInBox(cr, text, 4, 1, w - 8, h - 4, style);
}

// ---- characters and props ----

namespace {

// Shared by Chef and Diner. It does not save the context, so line width, round caps and colour
// stay changed for the caller. Brows appear only for mood 2, while any mood other than 0 and 1
// gets the downturned mouth.
void CartoonFace(cairo_t* cr, double cx, double cy, double r, int mood) {
  const Rgb skin = Hex(0xF6C9A0);
  Ellipse(cr, cx, cy, r, r * 1.02);
  RadialGlow(cr, cx - r * 0.3, cy - r * 0.4, r * 1.5, skin.Lighter(0.3), skin.Darker(0.12));
  cairo_fill_preserve(cr);
  Outline(cr, kInk, r * 0.07);
  // Cheeks, eyes, mouth by mood.
  for (double side : {-1.0, 1.0}) {
    Ellipse(cr, cx + side * r * 0.5, cy + r * 0.25, r * 0.16, r * 0.1);
    SetColour(cr, Hex(0xF08A7A, 0.6));
    cairo_fill(cr);
    Ellipse(cr, cx + side * r * 0.32, cy - r * 0.1, r * 0.09, mood == 1 ? r * 0.16 : r * 0.12);
    SetColour(cr, kInk);
    cairo_fill(cr);
    if (mood == 2) {
      // The inner end is the higher one, since y grows downwards, which gives the worried slant.
      cairo_move_to(cr, cx + side * r * 0.15, cy - r * 0.38);
      cairo_line_to(cr, cx + side * r * 0.45, cy - r * 0.3);
      cairo_set_line_width(cr, r * 0.06);
      cairo_stroke(cr);
    }
  }
  // The smile and the frown set no colour of their own: they are stroked in the ink left from the
  // eyes.
  cairo_set_line_width(cr, r * 0.08);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (mood == 0) {
    // With y pointing down, these angles pass through the bottom of the circle and make a smile.
    // The frown below runs the other way, over the top.
    cairo_arc(cr, cx, cy + r * 0.15, r * 0.32, 0.2 * M_PI, 0.8 * M_PI);
    cairo_stroke(cr);
  } else if (mood == 1) {
    Ellipse(cr, cx, cy + r * 0.38, r * 0.12, r * 0.15);
    SetColour(cr, Hex(0x8A2B1E));
    cairo_fill(cr);
  } else {
    cairo_arc_negative(cr, cx, cy + r * 0.6, r * 0.25, -0.2 * M_PI, -0.8 * M_PI);
    cairo_stroke(cr);
  }
}

}  // namespace

// The parts are layered from the legs up to the hat. At height 250 u is 25 and the hat reaches
// about 261 above the baseline, so leave some headroom.
void Chef(cairo_t* cr, double cx, double baseline, double height, int mood, bool wave) {
  const double u = height / 10;  // one tenth of the figure
  const Rgb coat = kWhite, trim = kTomato;
  // Legs and shoes.
  for (double side : {-1.0, 1.0}) {
    // The legs reach up to 2.2u and the body comes down to 1.6u, so the body, painted later, hides
    // their tops.
    RoundedRect(cr, cx + side * u * 0.9 - u * 0.5, baseline - u * 2.2, u, u * 2, u * 0.3);
    FillStroke(cr, Hex(0x39425A), kInk, u * 0.12);
    Ellipse(cr, cx + side * u * 1.0, baseline - u * 0.25, u * 0.7, u * 0.3);
    FillStroke(cr, Hex(0x2B1A10), kInk, u * 0.1);
  }
  // Round body in a chef's coat.
  Ellipse(cr, cx, baseline - u * 4, u * 2.4, u * 2.4);
  VerticalGradient(cr, baseline - u * 6.4, baseline - u * 1.6, coat, Hex(0xD8DEE8));
  cairo_fill_preserve(cr);
  Outline(cr, kInk, u * 0.14);
  for (int i = 0; i < 3; ++i) {
    Ellipse(cr, cx + u * 0.5, baseline - u * (5.2 - i * 0.9), u * 0.16, u * 0.16);
    SetColour(cr, trim);
    cairo_fill(cr);
  }
  // Neckerchief.
  cairo_move_to(cr, cx - u * 1.0, baseline - u * 6.2);
  cairo_line_to(cr, cx + u * 1.0, baseline - u * 6.2);
  cairo_line_to(cr, cx, baseline - u * 5.3);
  cairo_close_path(cr);
  FillStroke(cr, trim, kInk, u * 0.1);
  // Arms: one resting, one waving or holding a spoon.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Multiplying by side mirrors the arm. A raised hand ends 2.2u above the shoulder, a resting one
  // 1.8u below it.
  auto arm = [&](double side, bool up) {
    const double sx = cx + side * u * 2.1, sy = baseline - u * 5;
    const double hx = sx + side * u * (up ? 1.2 : 0.6), hy = up ? sy - u * 2.2 : sy + u * 1.8;
    cairo_move_to(cr, sx, sy);
    cairo_line_to(cr, hx, hy);
    InkedStroke(cr, coat, u * 0.7, u * 0.95, kInk);
    Ellipse(cr, hx, hy, u * 0.42, u * 0.42);
    FillStroke(cr, Hex(0xF6C9A0), kInk, u * 0.1);
  };
  arm(-1, false);
  arm(1, wave);
  // Head and tall hat.
  CartoonFace(cr, cx, baseline - u * 7.4, u * 1.35, mood);
  const double hatBase = baseline - u * 8.5;
  RoundedRect(cr, cx - u * 1.0, hatBase - u * 0.9, u * 2.0, u * 1.0, u * 0.2);
  FillStroke(cr, coat, kInk, u * 0.12);
  for (double dx : {-0.7, 0.0, 0.7}) {
    Ellipse(cr, cx + dx * u, hatBase - u * 1.3, u * 0.75, u * 0.65);
    FillStroke(cr, coat, kInk, u * 0.12);
  }
  // This patch has no outline: it hides the ink lines where the puffs meet the band, so the hat
  // reads as one piece.
  RoundedRect(cr, cx - u * 0.95, hatBase - u * 1.0, u * 1.9, u * 0.7, u * 0.1);
  SetColour(cr, coat);
  cairo_fill(cr);
}

// The figure has no legs and ends flat at the baseline. variant must not be negative, because %
// keeps the sign and would index before the arrays.
void Diner(cairo_t* cr, double cx, double baseline, double height, int variant, int mood) {
  static const Rgb shirts[] = {Hex(0x4F8FD6), Hex(0xE86A8F), Hex(0x6DBF6A), Hex(0xF0A43A), Hex(0x9B6AD6)};
  static const Rgb hairs[] = {Hex(0x5A3A1E), Hex(0xE8C15A), Hex(0x2A2A2A), Hex(0xB5472A), Hex(0x8C8C8C)};
  const double u = height / 10;
  // The hair index moves in steps of three, so it does not run alongside the shirts: variants 0 to
  // 4 take hairs 1, 4, 2, 0 and 3.
  const Rgb shirt = shirts[variant % 5], hair = hairs[(variant * 3 + 1) % 5];
  // Body as a rounded trapezoid.
  cairo_move_to(cr, cx - u * 1.3, baseline - u * 6);
  cairo_line_to(cr, cx + u * 1.3, baseline - u * 6);
  cairo_curve_to(cr, cx + u * 2.2, baseline - u * 4, cx + u * 2.4, baseline - u * 1.5, cx + u * 2.2, baseline);
  cairo_line_to(cr, cx - u * 2.2, baseline);
  cairo_curve_to(cr, cx - u * 2.4, baseline - u * 1.5, cx - u * 2.2, baseline - u * 4, cx - u * 1.3, baseline - u * 6);
  cairo_close_path(cr);
  VerticalGradient(cr, baseline - u * 6, baseline, shirt.Lighter(0.2), shirt.Darker(0.2));
  cairo_fill_preserve(cr);
  Outline(cr, kInk, u * 0.14);
  // A collar, and arms with hands resting at the sides.
  cairo_move_to(cr, cx - u * 0.8, baseline - u * 6);
  cairo_line_to(cr, cx, baseline - u * 5.2);
  cairo_line_to(cr, cx + u * 0.8, baseline - u * 6);
  cairo_close_path(cr);
  FillStroke(cr, kWhite, kInk, u * 0.1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (double side : {-1.0, 1.0}) {
    cairo_move_to(cr, cx + side * u * 1.6, baseline - u * 5.4);
    cairo_curve_to(cr, cx + side * u * 2.5, baseline - u * 4.4, cx + side * u * 2.6, baseline - u * 3.2,
                   cx + side * u * 2.4, baseline - u * 2.4);
    InkedStroke(cr, shirt.Darker(0.1), u * 0.7, u * 0.95, kInk);
    Ellipse(cr, cx + side * u * 2.4, baseline - u * 2.2, u * 0.38, u * 0.38);
    FillStroke(cr, Hex(0xF6C9A0), kInk, u * 0.1);
  }
  // Hair behind the head, the face, then the fringe; every third guest wears a bun.
  const double hy = baseline - u * 7.6, r = u * 1.5;
  // True for variants 1, 4, 7 and so on. The bun is painted first so that the hair covers its
  // lower half.
  if (variant % 3 == 1) {
    Ellipse(cr, cx, hy - r * 1.2, r * 0.5, r * 0.42);
    FillStroke(cr, hair, kInk, u * 0.12);
  }
  // Slightly wider and higher than the face, so a rim of hair shows around it while the chin stays
  // free.
  Ellipse(cr, cx, hy - r * 0.15, r * 1.12, r * 1.05);
  FillStroke(cr, hair, kInk, u * 0.12);
  CartoonFace(cr, cx, hy, r, mood);
  cairo_save(cr);
  // Must stay the same ellipse as the hair behind the head. The fringe shape below is drawn larger
  // than the hair, and this clip trims it to the outline.
  Ellipse(cr, cx, hy - r * 0.15, r * 1.12, r * 1.05);
  cairo_clip(cr);
  cairo_move_to(cr, cx - r * 1.2, hy - r * 1.3);
  cairo_line_to(cr, cx + r * 1.2, hy - r * 1.3);
  cairo_line_to(cr, cx + r * 1.2, hy - r * (variant % 2 ? 0.45 : 0.6));
  cairo_curve_to(cr, cx + r * 0.4, hy - r * 0.5, cx - r * 0.2, hy - r * 0.9, cx - r * 1.2, hy - r * 0.55);
  cairo_close_path(cr);
  SetColour(cr, hair);
  cairo_fill(cr);
  cairo_restore(cr);
}

void Dish(cairo_t* cr, double cx, double cy, double radius, const Rgb& food) {
  // The shadow reaches 0.67 of the radius below the centre and the plate only 0.5, so a crescent
  // shows under the front edge.
  Ellipse(cr, cx, cy + radius * 0.12, radius, radius * 0.55);
  SetColour(cr, kShadow);
  cairo_fill(cr);
  Ellipse(cr, cx, cy, radius, radius * 0.5);
  FillStroke(cr, kWhite, kInk, radius * 0.05);
  Ellipse(cr, cx, cy, radius * 0.72, radius * 0.34);
  SetColour(cr, Hex(0xE6EBF2));
  cairo_fill(cr);
  // A mound of food with a highlight and a green garnish.
  cairo_move_to(cr, cx - radius * 0.6, cy + radius * 0.05);
  // The curve does not reach its control points: the mound peaks about 0.44 of the radius above
  // the centre, which is where the garnish is placed.
  cairo_curve_to(cr, cx - radius * 0.55, cy - radius * 0.6, cx + radius * 0.55, cy - radius * 0.6, cx + radius * 0.6,
                 cy + radius * 0.05);
  cairo_close_path(cr);
  VerticalGradient(cr, cy - radius * 0.5, cy, food.Lighter(0.25), food.Darker(0.2));
  cairo_fill_preserve(cr);
  Outline(cr, kInk, radius * 0.04);
  Ellipse(cr, cx - radius * 0.2, cy - radius * 0.3, radius * 0.15, radius * 0.07);
  SetColour(cr, kWhite.WithAlpha(0.6));
  cairo_fill(cr);
  Ellipse(cr, cx + radius * 0.15, cy - radius * 0.42, radius * 0.12, radius * 0.07);
  FillStroke(cr, kLeaf, kInk, radius * 0.03);
}

void TrophyCup(cairo_t* cr, double cx, double baseline, double height, const Rgb& metal, const Rgb& gem,
               const Emblem& emblem) {
  const double u = height / 10;
  // Sets the source only; the path must already be there and be filled afterwards.
  auto shine = [&](double top, double bottom) {
    VerticalGradient(cr, top, bottom, metal.Lighter(0.55), metal.Darker(0.25));
  };
  // Base and stem.
  RoundedRect(cr, cx - u * 2.6, baseline - u * 1.3, u * 5.2, u * 1.3, u * 0.3);
  VerticalGradient(cr, baseline - u * 1.3, baseline, Hex(0x7A4A2A), Hex(0x4A2A14));
  cairo_fill_preserve(cr);
  Outline(cr, kInk, u * 0.14);
  cairo_move_to(cr, cx - u * 0.5, baseline - u * 1.3);
  cairo_line_to(cr, cx - u * 0.35, baseline - u * 3.6);
  cairo_line_to(cr, cx + u * 0.35, baseline - u * 3.6);
  cairo_line_to(cr, cx + u * 0.5, baseline - u * 1.3);
  cairo_close_path(cr);
  shine(baseline - u * 3.6, baseline - u * 1.3);
  cairo_fill_preserve(cr);
  SetColour(cr, kInk);
  cairo_stroke(cr);
  // Handles.
  for (double side : {-1.0, 1.0}) {
    // Starts the ring afresh, so that cairo_arc draws no line to it from an earlier point.
    cairo_new_sub_path(cr);
    // The bowl is painted afterwards and covers the inner part of each ring, leaving an ear on
    // either side.
    cairo_arc(cr, cx + side * u * 2.6, baseline - u * 7.2, u * 1.05, 0, 2 * M_PI);
    InkedStroke(cr, metal, u * 0.45, u * 0.75, kInk);
  }
  // Bowl.
  cairo_move_to(cr, cx - u * 3.1, baseline - u * 9.2);
  cairo_line_to(cr, cx + u * 3.1, baseline - u * 9.2);
  cairo_curve_to(cr, cx + u * 3.1, baseline - u * 5.2, cx + u * 1.6, baseline - u * 3.8, cx, baseline - u * 3.7);
  cairo_curve_to(cr, cx - u * 1.6, baseline - u * 3.8, cx - u * 3.1, baseline - u * 5.2, cx - u * 3.1,
                 baseline - u * 9.2);
  cairo_close_path(cr);
  // Only x matters in this gradient, so the shine runs down the bowl as an upright band. With cx
  // 50 and u 12 it spans 14 to 86 and is brightest at 39.2.
  cairo_pattern_t* p = cairo_pattern_create_linear(cx - u * 3, 0, cx + u * 3, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, metal.Darker(0.2).r, metal.Darker(0.2).g, metal.Darker(0.2).b, 1);
  const Rgb light = metal.Lighter(0.7);
  cairo_pattern_add_color_stop_rgba(p, 0.35, light.r, light.g, light.b, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, metal.Darker(0.35).r, metal.Darker(0.35).g, metal.Darker(0.35).b, 1);
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern, so ours can be dropped before the fill.
  cairo_pattern_destroy(p);
  cairo_fill_preserve(cr);
  Outline(cr, kInk, u * 0.16);
  // Covers the straight top edge of the bowl and reads as its dark opening.
  Ellipse(cr, cx, baseline - u * 9.2, u * 3.1, u * 0.45);
  FillStroke(cr, metal.Darker(0.35), kInk, u * 0.12);
  // The gem or emblem that tells the trophies apart.
  if (!emblem) {
    Star(cr, cx, baseline - u * 6.6, u * 1.1, u * 0.5, 5);
    FillStroke(cr, gem, kInk, u * 0.1);
    return;
  }
  Ellipse(cr, cx, baseline - u * 6.6, u * 1.55, u * 1.55);
  RadialGlow(cr, cx - u * 0.5, baseline - u * 7.1, u * 2.4, gem.Lighter(0.5), gem.Darker(0.2));
  cairo_fill_preserve(cr);
  Outline(cr, kInk, u * 0.12);
  // The radius passed on is smaller than the disc: with u 12 the emblem gets 13.8 inside 18.6,
  // which leaves a border of gem colour if it keeps to its radius.
  emblem(cr, cx, baseline - u * 6.6, u * 1.15);
}

}  // namespace datagen::screens
