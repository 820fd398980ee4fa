/*
 * Builds paths, gradients, shadows and lettering on a cairo context, and edits the pixels of
 * finished surfaces. The helpers work through the context's own state: some add to the current
 * path, some set the source, and the stroking and filling ones use both, so a caller builds the
 * path, sets the source, then paints. Shadows are drawn and blurred on a separate canvas and laid
 * down before the body that covers them. Text is measured first, then drawn as a path, which lets
 * it take an outline. The blur and the greying bypass cairo, so they depend on a flush before and
 * a dirty mark after.
 */
#include "Paint.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>

#include "../Datagen.h"

namespace datagen::screens {

void Canvas::Save(Output& out, const std::string& path) const { out.Bytes(path, Png()); }

// ---- paths and sources ----

void SetColour(cairo_t* cr, const Rgb& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void VerticalGradient(cairo_t* cr, double y0, double y1, const Rgb& top, const Rgb& bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, p);
  // The context holds its own reference once the pattern is its source, so dropping this one frees
  // nothing still in use.
  cairo_pattern_destroy(p);
}

// Cairo pads a gradient by default, so the outer colour carries on past radius. A transparent
// outer therefore lets a caller paint the whole surface and change only the disc.
void RadialGlow(cairo_t* cr, double cx, double cy, double radius, const Rgb& inner, const Rgb& outer) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
  cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void Outline(cairo_t* cr, const Rgb& colour, double width) {
  SetColour(cr, colour);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// The ink shows only where it is wider than the colour: width 2 over inkWidth 4 leaves a rim of 1
// on each side.
void InkedStroke(cairo_t* cr, const Rgb& colour, double width, double inkWidth, const Rgb& ink) {
  SetColour(cr, ink);
  cairo_set_line_width(cr, inkWidth);
  cairo_stroke_preserve(cr);
  SetColour(cr, colour);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// Lines start at x0 and y0 and stop short of x1 and y1, so the far edges get none of their own.
// The step must be above zero for the loops to end.
void GridLines(cairo_t* cr, double x0, double y0, double x1, double y1, double step) {
  for (double y = y0; y < y1; y += step) {
    cairo_move_to(cr, x0, y);
    cairo_line_to(cr, x1, y);
  }
  for (double x = x0; x < x1; x += step) {
    cairo_move_to(cr, x, y0);
    cairo_line_to(cr, x, y1);
  }
}

void BlockArrow(cairo_t* cr, double x, double y, double w, double h) {
  // For a box 100 by 40 the shaft is 14 high, from y + 13 to y + 27, and the head begins at x +
  // 52.
  const double shaft = h * 0.35, head = w * 0.48;
  cairo_move_to(cr, x, y + h / 2 - shaft / 2);
  cairo_line_to(cr, x + w - head, y + h / 2 - shaft / 2);
  cairo_line_to(cr, x + w - head, y);
  cairo_line_to(cr, x + w, y + h / 2);
  cairo_line_to(cr, x + w - head, y + h);
  cairo_line_to(cr, x + w - head, y + h / 2 + shaft / 2);
  cairo_line_to(cr, x, y + h / 2 + shaft / 2);
  cairo_close_path(cr);
}

void FillStroke(cairo_t* cr, const Rgb& fill, const Rgb& outline, double width) {
  SetColour(cr, fill);
  cairo_fill_preserve(cr);
  // A width of zero gives a fill with no outline.
  if (width > 0) {
    SetColour(cr, outline);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
  }
  // Both paint calls preserve the path, so it is cleared here to keep it out of the next shape.
  cairo_new_path(cr);
}

// Three box blurs approach a gaussian. A shadow is black, so only its alpha is
// blurred, and only round the part that holds any: most shadows are small
// shapes on large canvases.
void BlurSurface(cairo_surface_t* surface, int radius) {
  // Pixels are read straight from memory, so the caller must have flushed the surface. A radius
  // below 1 leaves it as it is.
  if (radius < 1) return;
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  // Stride comes in bytes; dividing by 4 makes it an index step over 32-bit pixels.
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (px[y * stride + x] >> 24) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  // No pixel had any alpha, so there is nothing to blur.
  if (x1 < 0) return;
  // Each of the three passes spreads the shape by up to radius pixels, so the box grows by three
  // times that, cut off at the image's edges.
  const int reach = 3 * radius;
  x0 = std::max(0, x0 - reach), y0 = std::max(0, y0 - reach);
  x1 = std::min(w - 1, x1 + reach), y1 = std::min(h - 1, y1 + reach);
  std::vector<int> line(std::max(w, h));
  auto blurLine = [&](int from, int to, auto at) {
    const int count = to - from + 1, taps = 2 * radius + 1;
    // The line is copied out first because the loop below overwrites the pixels while the window
    // still needs their old values.
    for (int i = 0; i < count; ++i) line[i] = int(at(from + i) >> 24);
    auto value = [&](int i) { return line[std::clamp(i, 0, count - 1)]; };
    int sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += value(i);
    for (int i = 0; i < count; ++i) {
      at(from + i) = std::uint32_t(sum / taps) << 24;
      // The window slides by adding the value that enters and taking off the one that leaves, so
      // the cost per pixel doesn't depend on the radius. With radius 1, alphas 0 0 255 0 0 become
      // 0 85 85 85 0, and after a second pass 28 56 85 56 28.
      sum += value(i + radius + 1) - value(i - radius);
    }
  };
  for (int pass = 0; pass < 3; ++pass) {
    // Blurring rows and then columns gives the same spread as a square window, with far fewer
    // reads.
    for (int y = y0; y <= y1; ++y) blurLine(x0, x1, [&](int x) -> std::uint32_t& { return px[y * stride + x]; });
    for (int x = x0; x <= x1; ++x) blurLine(y0, y1, [&](int y) -> std::uint32_t& { return px[y * stride + x]; });
  }
  cairo_surface_mark_dirty(surface);
}

void ShadedBox(Canvas& canvas, double x, double y, double w, double h, double radius, const Rgb& top, const Rgb& bottom,
               double blur, double dy, double alpha) {
  SoftShadow(canvas, blur, 0, dy, alpha, [&](cairo_t* c) {
    RoundedRect(c, x, y, w, h, radius);
    cairo_fill(c);
  });
  cairo_t* cr = *canvas;
  RoundedRect(cr, x, y, w, h, radius);
  VerticalGradient(cr, y, y + h, top, bottom);
  cairo_fill_preserve(cr);
}

void Panel(Canvas& canvas, double x, double y, double w, double h, const PanelStyle& s) {
  cairo_t* cr = *canvas;
  if (s.shadow > 0)
    SoftShadow(canvas, s.shadow, 0, s.shadow / 2, 0.45, [&](cairo_t* c) {
      RoundedRect(c, x, y, w, h, s.radius);
      cairo_fill(c);
    });
  RoundedRect(cr, x, y, w, h, s.radius);
  VerticalGradient(cr, y, y + h, s.top, s.bottom);
  cairo_fill_preserve(cr);
  Outline(cr, s.outline, s.border);
  // The rim runs inside the border with its corners tightened to match: border 3 and radius 18
  // give an inset of 4.5 and a radius of 13.5, never less than 2.
  const double inset = s.border + 1.5;
  RoundedRect(cr, x + inset, y + inset, w - 2 * inset, h - 2 * inset, std::max(2.0, s.radius - inset));
  SetColour(cr, s.rim);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// ---- lettering ----

namespace {

const char* FontFile(Face face) {
  switch (face) {
    case Face::Sans: return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    case Face::SansBold: return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    case Face::SerifBold: return "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
    case Face::Condensed: return "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";
  }
  return "";
}

// One FreeType library and one cairo face per typeface for the whole run: cairo
// locks a face while it renders from it, and keeps faces in its caches past any
// one picture, so they live as long as the process.
cairo_font_face_t* FontFace(Face face) {
  // The lock covers both the library's first start and the map. The map keeps the reference to
  // each face, so callers must not destroy what they get.
  static std::mutex lock;
  static FT_Library library = nullptr;
  static std::map<Face, cairo_font_face_t*> faces;
  std::lock_guard<std::mutex> guard(lock);
  if (!library && FT_Init_FreeType(&library)) throw std::runtime_error("cannot start FreeType");
  auto found = faces.find(face);
  if (found != faces.end()) return found->second;
  FT_Face ft = nullptr;
  // A font that fails to open throws before the map is touched, so a later call tries again.
  if (FT_New_Face(library, FontFile(face), 0, &ft))
    throw std::runtime_error(std::string("cannot open the font ") + FontFile(face));
  return faces[face] = cairo_ft_font_face_create_for_ft_face(ft, 0);
}

// With hinting off, widths grow in proportion to size, which LetteringInBox needs to shrink text
// in one step.
void UseFont(cairo_t* cr, const TextStyle& style) {
  cairo_set_font_face(cr, FontFace(style.face));
  cairo_set_font_size(cr, style.size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

}  // namespace

double TextWidth(cairo_t* cr, const std::string& text, const TextStyle& style) {
  cairo_save(cr);
  UseFont(cr, style);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  cairo_restore(cr);
  // The advance, unlike the inked width, counts side bearings and trailing spaces.
  return ext.x_advance;
}

void Lettering(cairo_t* cr, const std::string& text, double x, double y, const TextStyle& style) {
  const double width = TextWidth(cr, text, style);
  if (style.align == Align::Centre) x -= width / 2;
  if (style.align == Align::Right) x -= width;
  cairo_save(cr);
  UseFont(cr, style);
  // This starts a new subpath without clearing older ones, so any path left on the context would
  // be painted along with the text.
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, text.c_str());
  if (style.outlineWidth > 0) {
    SetColour(cr, style.outline);
    // Half of the stroke falls inside the glyphs and is covered by the fill, so the width is
    // doubled: an outlineWidth of 2 strokes 4 and shows 2.
    cairo_set_line_width(cr, style.outlineWidth * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
  }
  SetColour(cr, style.fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

void LetteringInBox(cairo_t* cr, const std::string& text, double x, double y, double w, double h, TextStyle style) {
  // Leaves room for the outline and 2 units of space at each end. With room 124, text 155 wide at
  // size 15 drops to size 12. Only the width is checked; h just places the text.
  const double room = w - 2 * style.outlineWidth - 4;
  const double width = TextWidth(cr, text, style);
  if (width > room) style.size *= room / width;
  style.align = Align::Centre;
  // The baseline lies below the middle by a share of the size, so this must use the size after
  // shrinking.
  Lettering(cr, text, x + w / 2, y + h / 2 + style.size * 0.36, style);
}

void Desaturate(Canvas& canvas, double amount) {
  cairo_surface_t* surface = canvas.Surface();
  cairo_surface_flush(surface);
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) {
      std::uint32_t& p = px[y * stride + x];
      const int a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // The weights add up to 100, so grey stays within the channels' own range: 200, 100, 0 gives
      // 119, and an amount of 0.5 then yields 159, 109, 59. Amount runs from 0, no change, to 1,
      // fully grey.
      const int grey = (r * 30 + g * 59 + b * 11) / 100;
      auto towards = [&](int c) { return std::uint32_t(c + (grey - c) * amount); };
      p = (std::uint32_t(a) << 24) | (towards(r) << 16) | (towards(g) << 8) | towards(b);
    }
  cairo_surface_mark_dirty(surface);
}

// Everything scales with r, except that line widths stop at 1 so small coins keep their rings: at
// r = 6 the rim would be 0.72. The glow's centre sits up and to the left, which puts the darkest
// gold at the lower right.
void Coin(cairo_t* cr, double cx, double cy, double r) {
  const Rgb gold = Hex(0xF7C431), deep = Hex(0xB7791F), shine = Hex(0xFFF3B0);
  Ellipse(cr, cx, cy, r, r);
  RadialGlow(cr, cx - r * 0.35, cy - r * 0.35, r * 1.4, shine, deep);
  cairo_fill_preserve(cr);
  Outline(cr, deep.Darker(0.3), std::max(1.0, r * 0.12));
  Ellipse(cr, cx, cy, r * 0.68, r * 0.68);
  SetColour(cr, gold.Darker(0.15));
  cairo_set_line_width(cr, std::max(1.0, r * 0.08));
  cairo_stroke(cr);
  Star(cr, cx, cy, r * 0.42, r * 0.18, 5);
  SetColour(cr, shine);
  cairo_fill(cr);
}

}  // namespace datagen::screens
