// Drawing kit of the screens area: a cairo canvas that saves itself as PNG into
// the data folder, colours by name, and the shapes every screen picture is made
// of (rounded panels with soft shadows, glossy buttons, outlined lettering,
// stars, coins, hearts).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {
class Output;
}

namespace datagen::screens {

struct Rgb {
  double r = 0, g = 0, b = 0, a = 1;
  Rgb Alpha(double alpha) const { return {r, g, b, alpha}; }
  Rgb Mix(const Rgb& other, double t) const;
  Rgb Lighter(double t) const;  // towards white
  Rgb Darker(double t) const;   // towards black
};
// 0xRRGGBB.
Rgb Hex(std::uint32_t rgb, double alpha = 1.0);

// A transparent ARGB picture of the given size.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* operator*() const { return mCr; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  cairo_surface_t* Surface() const { return mSurface; }
  std::vector<std::uint8_t> Png() const;
  // Writes the picture as PNG at path (relative to the data folder).
  void Save(Output& out, const std::string& path) const;

 private:
  int mWidth, mHeight;
  cairo_surface_t* mSurface;
  cairo_t* mCr;
};

void SetColour(cairo_t* cr, const Rgb& c);
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// A vertical gradient from top colour at y0 to bottom colour at y1, as the source.
void VerticalGradient(cairo_t* cr, double y0, double y1, const Rgb& top, const Rgb& bottom);
void RadialGlow(cairo_t* cr, double cx, double cy, double radius, const Rgb& inner, const Rgb& outer);
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn = 0);
void Heart(cairo_t* cr, double cx, double cy, double size);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);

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
void BlurSurface(cairo_surface_t* surface, int radius);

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
void LetteringInBox(cairo_t* cr, const std::string& text, double x, double y, double w, double h,
                    TextStyle style);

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
