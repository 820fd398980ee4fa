// Drawing kit of the screens area: a cairo canvas that saves itself as PNG into
// the data folder, colours by name, and the shapes every screen picture is made
// of (rounded panels with soft shadows, glossy buttons, outlined lettering,
// stars, coins, hearts).
#pragma once

#include <cairo.h>

#include "../art/Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {
class Output;
}

namespace datagen::screens {

// Colours and the canvas are the shared art kit's; the screens add the
// shapes below.
using Rgb = datagen::Colour;
inline Rgb Hex(std::uint32_t rgb, double alpha = 1.0) { return Colour::Hex(rgb, alpha); }

// The shared canvas, as the screens' drawing code reaches it.
class Canvas : public datagen::Canvas {
 public:
  using datagen::Canvas::Canvas;
  cairo_t* operator*() const { return Cr(); }
  cairo_surface_t* Surface() const { return cairo_get_target(Cr()); }
  // Writes the picture as PNG at path (relative to the data folder).
  void Save(Output& out, const std::string& path) const;
};

void SetColour(cairo_t* cr, const Rgb& c);
// A vertical gradient from top colour at y0 to bottom colour at y1, as the source.
void VerticalGradient(cairo_t* cr, double y0, double y1, const Rgb& top, const Rgb& bottom);
void RadialGlow(cairo_t* cr, double cx, double cy, double radius, const Rgb& inner, const Rgb& outer);

// Strokes the current path with round joins, consuming it.
void Outline(cairo_t* cr, const Rgb& colour, double width);
// A cartoon line: the current path stroked in ink, then in colour on top.
void InkedStroke(cairo_t* cr, const Rgb& colour, double width, double inkWidth, const Rgb& ink);
// Horizontal and vertical lines every step across the box, as the current path.
void GridLines(cairo_t* cr, double x0, double y0, double x1, double y1, double step);
// A block arrow filling the box and pointing right, as the current path.
void BlockArrow(cairo_t* cr, double x, double y, double w, double h);
// Fills and outlines the current path.
void FillStroke(cairo_t* cr, const Rgb& fill, const Rgb& outline, double width);

// A soft drop shadow of whatever draw() paints (drawn in black, blurred by
// radius, shifted by dx/dy) laid under the canvas's later drawing. draw()
// builds and fills paths; the source is already black.
template <class Draw>
void SoftShadow(Canvas& canvas, double radius, double dx, double dy, double alpha, Draw draw);
// Blurs a shadow (black with alpha) in place.
void BlurSurface(cairo_surface_t* surface, int radius);

// A rounded box with a soft shadow under it (blur, dy, alpha) and a vertical
// gradient in it; its path stays current for an outline.
void ShadedBox(Canvas& canvas, double x, double y, double w, double h, double radius, const Rgb& top, const Rgb& bottom,
               double blur, double dy, double alpha);

// A rounded panel: shadow, gradient body, light rim and dark outline.
struct PanelStyle {
  Rgb top, bottom, outline, rim;
  double radius = 18, border = 3, shadow = 8;
};
void Panel(Canvas& canvas, double x, double y, double w, double h, const PanelStyle& style);

enum class Face { Sans, SansBold, SerifBold, Condensed };
enum class Align { Left, Centre, Right };
struct TextStyle {
  Face face = Face::SansBold;
  double size = 20;
  Rgb fill = Hex(0xFFFFFF);
  Rgb outline = Hex(0x000000, 0.0);
  double outlineWidth = 0;
  Align align = Align::Centre;
};
// Text with its baseline at y; x is the left edge, centre or right edge by align.
void Lettering(cairo_t* cr, const std::string& text, double x, double y, const TextStyle& style);
double TextWidth(cairo_t* cr, const std::string& text, const TextStyle& style);
// Centred both ways in the box, shrunk to fit its width.
void LetteringInBox(cairo_t* cr, const std::string& text, double x, double y, double w, double h, TextStyle style);

// Greys the picture out (disabled looks), keeping alpha.
void Desaturate(Canvas& canvas, double amount);

// A gold coin of radius r centred at (cx, cy).
void Coin(cairo_t* cr, double cx, double cy, double r);

template <class Draw>
void SoftShadow(Canvas& canvas, double radius, double dx, double dy, double alpha, Draw draw) {
  Canvas shade(canvas.Width(), canvas.Height());
  cairo_t* s = *shade;
  cairo_translate(s, dx, dy);
  cairo_set_source_rgba(s, 0, 0, 0, 1);
  draw(s);
  cairo_surface_flush(shade.Surface());
  BlurSurface(shade.Surface(), static_cast<int>(radius));
  cairo_t* cr = *canvas;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, alpha);
  cairo_mask_surface(cr, shade.Surface(), 0, 0);
  cairo_restore(cr);
}

}  // namespace datagen::screens
