// Drawing helpers every content area shares: a cairo canvas that writes itself as
// a PNG, colours, and the few shapes the house style is built from (rounded
// panels with a gradient, an outline and a soft drop shadow).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace datagen {

struct Colour {
  double r = 0, g = 0, b = 0, a = 1;

  static Colour Hex(std::uint32_t rgb, double alpha = 1.0);
  Colour Lighter(double amount) const;  // towards white, 0..1
  Colour Darker(double amount) const;   // towards black, 0..1
  Colour WithAlpha(double alpha) const { return {r, g, b, alpha}; }
  Colour Mix(const Colour& other, double t) const;
};

// A path-building function: draws a path on the context without stroking it.
using PathFn = std::function<void(cairo_t*)>;

class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* Cr() const { return mCr; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }

  // The picture as PNG bytes: no time stamp or text chunk, so equal pictures
  // give equal bytes.
  std::vector<std::uint8_t> Png() const;
  // Premultiplied ARGB pixels, row by row (stride = 4 * width).
  const std::uint8_t* Pixels() const;
  int Stride() const;
  // For pixel-level work (glyph compositing); call MarkDirty after writing.
  std::uint8_t* MutablePixels();
  void MarkDirty();

  void Source(const Colour& c) const;
  void VerticalGradient(double y0, double y1, const Colour& top, const Colour& bottom) const;
  void RadialGradient(double cx, double cy, double radius, const Colour& inner, const Colour& outer) const;

  // Fills the path with the current source, then strokes it with an outline.
  void FillAndOutline(const PathFn& path, const Colour& outline, double width) const;
  // A blurred, offset copy of the path's silhouette under what comes next.
  void SoftShadow(const PathFn& path, double dx, double dy, double blur, const Colour& colour) const;

  // Text in a system font face via cairo's toy API (labels on art, the contact sheet).
  void Text(const std::string& text, double x, double y, double size, const Colour& fill, bool bold = true,
            bool centred = true) const;
  // The largest size up to size at which the bold text fits maxWidth.
  double FitTextSize(const std::string& text, double size, double maxWidth) const;
  void OutlinedText(const std::string& text, double x, double y, double size, const Colour& fill, const Colour& outline,
                    double outlineWidth) const;

 private:
  int mWidth;
  int mHeight;
  cairo_surface_t* mSurface;
  cairo_t* mCr;
};

// Paths.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn = 0);
void Heart(cairo_t* cr, double cx, double cy, double size);

// A finished panel: soft shadow, vertical gradient body, outline, top highlight.
struct PanelStyle {
  Colour top, bottom, outline;
  double radius = 12;
  double outlineWidth = 3;
  double shadow = 4;  // shadow offset and blur; 0 = none
};
void Panel(const Canvas& canvas, double x, double y, double w, double h, const PanelStyle& style);

}  // namespace datagen
