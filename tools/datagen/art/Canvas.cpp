/*
 * Draws anti-aliased pictures in memory with cairo and hands them out as PNG bytes or raw pixels.
 * A Canvas owns one surface and one drawing context, and that context's current source and path
 * are shared by the methods. A colour or gradient is therefore set first and the shape filled
 * after it. The free functions only append an outline to the current path, so they can be passed
 * as path callbacks to the fill and shadow methods. Panel shows the usual order: shadow, body,
 * then gloss.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace datagen {

// Splits 0xRRGGBB into parts from 0 to 1, so 0xFF8000 gives 1.0, about 0.5 and 0. Alpha comes
// separately, and bits above the lower 24 are ignored.
Colour Colour::Hex(std::uint32_t rgb, double alpha) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

// The white it mixes towards carries this colour's own alpha, so only the brightness changes.
// Darker does the same with black.
Colour Colour::Lighter(double t) const { return Mix({1, 1, 1, a}, t); }
Colour Colour::Darker(double t) const { return Mix({0, 0, 0, a}, t); }
// Moves each part, alpha included, the fraction t of the way to the other colour. Nothing is
// clamped, so t outside 0 to 1 overshoots.
Colour Colour::Mix(const Colour& o, double t) const {
  return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

Canvas::Canvas(int width, int height)
    : mWidth(width),
      mHeight(height),
      mSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      mCr(cairo_create(mSurface)) {
  // Cairo reports failure through an error surface instead of a null pointer, so the status has to
  // be asked for.
  if (cairo_surface_status(mSurface) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " canvas");
  cairo_set_line_join(mCr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(mCr, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
  cairo_destroy(mCr);
  cairo_surface_destroy(mSurface);
}

std::vector<std::uint8_t> Canvas::Png() const {
  cairo_surface_flush(mSurface);
  std::vector<std::uint8_t> bytes;
  // The lambda captures nothing so that it can convert to cairo's C callback. The output vector
  // travels through the closure pointer instead.
  auto write = [](void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  };
  if (cairo_surface_write_to_png_stream(mSurface, write, &bytes) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot encode a picture as PNG");
  return bytes;
}

// Rows are Stride() bytes apart, and colours are premultiplied by alpha, as cairo's ARGB32 format
// has them. The pointer belongs to the surface and ends with the canvas.
const std::uint8_t* Canvas::Pixels() const {
  cairo_surface_flush(mSurface);
  return cairo_image_surface_get_data(mSurface);
}

// After writing through this pointer call MarkDirty, or cairo may go on with what it had cached.
std::uint8_t* Canvas::MutablePixels() {
  cairo_surface_flush(mSurface);
  return cairo_image_surface_get_data(mSurface);
}

void Canvas::MarkDirty() { cairo_surface_mark_dirty(mSurface); }

int Canvas::Stride() const { return cairo_image_surface_get_stride(mSurface); }

void Canvas::Source(const Colour& c) const { cairo_set_source_rgba(mCr, c.r, c.g, c.b, c.a); }

void Canvas::VerticalGradient(double y0, double y1, const Colour& top, const Colour& bottom) const {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(mCr, p);
  // The context holds its own reference to the pattern, so ours can be dropped at once.
  cairo_pattern_destroy(p);
}

void Canvas::RadialGradient(double cx, double cy, double radius, const Colour& inner, const Colour& outer) const {
  // The small starting circle sits up and to the left of the centre, like light from that side.
  // For a radius of 10 around (50, 50) it lies at (47, 47) with a radius of 0.5.
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - radius * 0.3, cy - radius * 0.3, radius * 0.05, cx, cy, radius);
  cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
  cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
  cairo_set_source(mCr, p);
  cairo_pattern_destroy(p);
}

// Fills with whatever source was set before the call, then strokes the same path. With an outline,
// the source is left at the outline colour, so the next shape has to set its own.
void Canvas::FillAndOutline(const PathFn& path, const Colour& outline, double width) const {
  cairo_new_path(mCr);
  path(mCr);
  cairo_fill_preserve(mCr);
  if (width > 0) {
    Source(outline);
    cairo_set_line_width(mCr, width);
    cairo_stroke(mCr);
  }
  cairo_new_path(mCr);
}

namespace {

// Three box passes approximate a gaussian; done on an 8-bit mask.
void BlurMask(std::vector<std::uint8_t>& mask, int w, int h, int stride, int radius) {
  if (radius < 1) return;
  std::vector<std::uint8_t> tmp(mask.size());
  auto pass = [&](bool horizontal) {
    const int outer = horizontal ? h : w, inner = horizontal ? w : h;
    for (int o = 0; o < outer; ++o) {
      auto at = [&](int i) -> std::uint8_t& {
        return horizontal ? mask[size_t(o) * stride + i] : mask[size_t(i) * stride + o];
      };
      auto put = [&](int i) -> std::uint8_t& {
        return horizontal ? tmp[size_t(o) * stride + i] : tmp[size_t(i) * stride + o];
      };
      int sum = 0;
      for (int i = -radius; i <= radius; ++i) sum += at(std::clamp(i, 0, inner - 1));
      for (int i = 0; i < inner; ++i) {
        put(i) = std::uint8_t(sum / (2 * radius + 1));
        sum += at(std::min(i + radius + 1, inner - 1)) - at(std::max(i - radius, 0));
      }
    }
    mask.swap(tmp);
  };
  for (int k = 0; k < 3; ++k) {
    pass(true);
    pass(false);
  }
}

}  // namespace

void Canvas::SoftShadow(const PathFn& path, double dx, double dy, double blur, const Colour& colour) const {
  cairo_surface_t* maskSurface = cairo_image_surface_create(CAIRO_FORMAT_A8, mWidth, mHeight);
  cairo_t* m = cairo_create(maskSurface);
  cairo_matrix_t matrix;
  cairo_get_matrix(mCr, &matrix);
  // The offset is applied outside the canvas's own matrix, so it counts in device pixels: under a
  // scale of 2, a dx of 3 still moves the shadow by 3 pixels.
  cairo_translate(m, dx, dy);
  cairo_transform(m, &matrix);
  path(m);
  cairo_set_source_rgba(m, 0, 0, 0, 1);
  cairo_fill(m);
  cairo_destroy(m);
  cairo_surface_flush(maskSurface);
  const int stride = cairo_image_surface_get_stride(maskSurface);
  std::uint8_t* data = cairo_image_surface_get_data(maskSurface);
  std::vector<std::uint8_t> mask(data, data + size_t(stride) * mHeight);
  // Half the blur is the box radius, so a blur of 8 averages over 9 pixels per pass.
  BlurMask(mask, mWidth, mHeight, stride, int(std::lround(blur / 2)));
  std::copy(mask.begin(), mask.end(), data);
  cairo_surface_mark_dirty(maskSurface);
  cairo_save(mCr);
  // The mask is already in device pixels, so the canvas's matrix must not act on it again. The
  // restore below brings back the caller's matrix and source.
  cairo_identity_matrix(mCr);
  Source(colour);
  cairo_mask_surface(mCr, maskSurface, 0, 0);
  cairo_restore(mCr);
  cairo_surface_destroy(maskSurface);
}

void Canvas::Text(const std::string& text, double x, double y, double size, const Colour& fill, bool bold,
                  bool centred) const {
  cairo_select_font_face(mCr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(mCr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(mCr, text.c_str(), &ext);
  // Centres the visible ink, not the advance width. With x 100, width 40 and bearing 2 the pen
  // starts at 78, and the ink covers 80 to 120. Uncentred, x and y are the pen start on the
  // baseline.
  const double left = centred ? x - ext.width / 2 - ext.x_bearing : x;
  const double base = centred ? y - ext.height / 2 - ext.y_bearing : y;
  cairo_move_to(mCr, left, base);
  Source(fill);
  cairo_show_text(mCr, text.c_str());
  cairo_new_path(mCr);
}

// Measures in bold, as OutlinedText draws, and only ever shrinks: size 20 at width 200 with a
// limit of 150 gives 15.
double Canvas::FitTextSize(const std::string& text, double size, double maxWidth) const {
  cairo_select_font_face(mCr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(mCr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(mCr, text.c_str(), &ext);
  return ext.width <= maxWidth ? size : size * maxWidth / ext.width;
}

void Canvas::OutlinedText(const std::string& text, double x, double y, double size, const Colour& fill,
                          const Colour& outline, double outlineWidth) const {
  cairo_select_font_face(mCr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(mCr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(mCr, text.c_str(), &ext);
  cairo_move_to(mCr, x - ext.width / 2 - ext.x_bearing, y - ext.height / 2 - ext.y_bearing);
  cairo_text_path(mCr, text.c_str());
  Source(outline);
  // A stroke lies half inside the letters. Doubling the width leaves outlineWidth showing outside
  // once the fill covers the inner half.
  cairo_set_line_width(mCr, outlineWidth * 2);
  cairo_stroke_preserve(mCr);
  VerticalGradient(y - ext.height / 2, y + ext.height / 2, fill.Lighter(0.45), fill);
  cairo_fill(mCr);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the corners to half the shorter side, so a 10 x 30 box asked for radius 8 gets 5.
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // Restoring before the caller strokes keeps the pen round, while the path keeps its stretched
  // shape.
  cairo_restore(cr);
}

// Alternates tips and notches, so five points make ten corners 36 degrees apart. With turn 0 the
// first tip points straight up.
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    const double angle = turn - M_PI / 2 + i * M_PI / points;
    const double r = i % 2 ? inner : outer;
    cairo_line_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
  }
  cairo_close_path(cr);
}

void Heart(cairo_t* cr, double cx, double cy, double s) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, cy + s * 0.45);
  cairo_curve_to(cr, cx - s * 0.9, cy - s * 0.1, cx - s * 0.45, cy - s * 0.75, cx, cy - s * 0.3);
  cairo_curve_to(cr, cx + s * 0.45, cy - s * 0.75, cx + s * 0.9, cy - s * 0.1, cx, cy + s * 0.45);
  cairo_close_path(cr);
}

void Panel(const Canvas& canvas, double x, double y, double w, double h, const PanelStyle& s) {
  auto body = [&](cairo_t* cr) { RoundedRect(cr, x, y, w, h, s.radius); };
  if (s.shadow > 0) canvas.SoftShadow(body, s.shadow * 0.5, s.shadow, s.shadow * 2, Colour{0, 0, 0, 0.45});
  canvas.VerticalGradient(y, y + h, s.top, s.bottom);
  canvas.FillAndOutline(body, s.outline, s.outlineWidth);
  // A glossy band along the top edge.
  cairo_t* cr = canvas.Cr();
  const double inset = s.outlineWidth + 2;
  canvas.VerticalGradient(y, y + h * 0.45, Colour{1, 1, 1, 0.35}, Colour{1, 1, 1, 0});
  // The band lies inside the outline, and its corner radius shrinks by the same inset, but not
  // below 1, to run parallel to the body's.
  RoundedRect(cr, x + inset, y + inset, w - 2 * inset, h * 0.45, std::max(1.0, s.radius - inset));
  cairo_fill(cr);
}

}  // namespace datagen
