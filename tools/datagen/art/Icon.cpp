// The program's icon: a copper pan of glowing embers on a flame, on a dark
// rounded tile, drawn at every size the desktop's icon theme asks for (and once
// into the data set, for the window). Small sizes drop the fine detail, so that
// the pan still reads at 16 pixels.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "Frame.h"
#include "art/Canvas.h"
#include "art/Palette.h"
#include "art/Pictures.h"

namespace datagen {

namespace {

const Colour kTileTop = Colour::Hex(0x7A2418);
const Colour kTileBottom = Colour::Hex(0x3A0F0A);
const Colour kFlameOuter = Colour::Hex(0xFF8A1E);
const Colour kFlameInner = Colour::Hex(0xFFE066);
const Colour kCopper = Colour::Hex(0xC8733A);
const Colour kCopperDark = Colour::Hex(0x7C3A16);
const Colour kEmber = Colour::Hex(0xFF5A1F);
const Colour kEmberHot = Colour::Hex(0xFFD45C);

// One tongue of flame standing on (x, base), height h.
void Flame(cairo_t* cr, double x, double base, double w, double h) {
  cairo_move_to(cr, x - w / 2, base);
  cairo_curve_to(cr, x - w / 2, base - h * 0.45, x - w * 0.1, base - h * 0.6, x, base - h);
  cairo_curve_to(cr, x + w * 0.1, base - h * 0.6, x + w / 2, base - h * 0.45, x + w / 2, base);
  cairo_close_path(cr);
}

void DrawIcon(Canvas& c) {
  cairo_t* cr = c.Cr();
  const double s = c.Width();
  const bool detailed = s >= 32;
  // Drawn on a 100-unit square.
  cairo_scale(cr, s / 100.0, s / 100.0);

  c.VerticalGradient(4, 96, kTileTop, kTileBottom);
  c.FillAndOutline([](cairo_t* p) { RoundedRect(p, 4, 4, 92, 92, 20); }, ui::kInk, detailed ? 2.5 : 4);

  // Flames under the pan.
  for (int i = -1; i <= 1; ++i) {
    const double x = 50 + i * 18, h = i == 0 ? 30 : 22;
    c.Source(kFlameOuter);
    Flame(cr, x, 90, 16, h);
    cairo_fill(cr);
    if (detailed) {
      c.Source(kFlameInner);
      Flame(cr, x, 90, 8, h * 0.55);
      cairo_fill(cr);
    }
  }

  // The handle, then the pan seen from above at a slant.
  c.Source(kCopperDark);
  cairo_set_line_width(cr, detailed ? 9 : 12);
  cairo_move_to(cr, 66, 46);
  cairo_line_to(cr, 90, 22);
  cairo_stroke(cr);
  c.VerticalGradient(22, 72, kCopper.Lighter(0.25), kCopperDark);
  c.FillAndOutline([](cairo_t* p) { Ellipse(p, 44, 50, 34, 22); }, ui::kInk, detailed ? 2.5 : 4);
  // The embers inside, hottest in the middle.
  c.RadialGradient(44, 48, 26, kEmberHot, kEmber);
  Ellipse(cr, 44, 49, 27, 16);
  cairo_fill(cr);
  if (detailed) {
    // A few coals and a rim highlight.
    c.Source(kEmber.Darker(0.35));
    for (const auto& [x, y] : {std::pair{32.0, 46.0}, {52.0, 43.0}, {44.0, 55.0}, {60.0, 52.0}, {28.0, 54.0}}) {
      Ellipse(cr, x, y, 4, 2.6);
      cairo_fill(cr);
    }
    c.Source(Colour::Hex(0xFFFFFF, 0.45));
    cairo_set_line_width(cr, 2);
    // Along the rim: the pan is an ellipse, so the arc is drawn squashed.
    cairo_save(cr);
    cairo_translate(cr, 44, 50);
    cairo_scale(cr, 1, 19.0 / 31.0);
    cairo_arc(cr, 0, 0, 31, M_PI * 1.1, M_PI * 1.45);
    cairo_restore(cr);
    cairo_stroke(cr);
  }
}

}  // namespace

// The sizes of the desktop's hicolor theme the icon is drawn at.
const std::vector<int>& IconSizes() {
  static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};
  return sizes;
}

void QueueWindowIcon(Output& out) { QueuePicture(out, "images/icon", 64, 64, DrawIcon); }

void WriteIconTheme(const std::filesystem::path& folder, const std::string& name) {
  for (int size : IconSizes()) {
    Canvas canvas(size, size);
    DrawIcon(canvas);
    const std::string edge = std::to_string(size);
    const std::filesystem::path dir = folder / "hicolor" / (edge + "x" + edge) / "apps";
    std::filesystem::create_directories(dir);
    const std::vector<std::uint8_t> png = canvas.Png();
    std::ofstream file(dir / (name + ".png"), std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!file) throw std::runtime_error("cannot write the icon " + (dir / (name + ".png")).string());
  }
}

}  // namespace datagen
