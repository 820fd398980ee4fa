// The image fonts: glyphs rendered with FreeType from the system's DejaVu and
// Liberation faces, each with a dark outline, a soft drop shadow and a light
// top-to-bottom gradient baked in, laid out in one strip per font, and a
// descriptor that maps the printable characters of the game's code page (ASCII
// and the letters and signs of its upper half, so that a name like "Jürgen" can
// be typed and shown) onto the strip.
//
// Glyph bodies are white or near-white so that the colour a caller draws a text
// in tints them; the outline stays dark whatever the tint.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "../art/Pictures.h"
#include "Design.h"
#include "platform/CodePage.h"

namespace datagen::game {

namespace {

struct FontDesign {
  std::string id;
  std::string stem;    // fonts/<stem>.txt and fonts/<stem>.png
  std::string face;    // file under the system font folder
  int pixels;          // em size
  Colour top, bottom;  // glyph body gradient
  Colour outline;
  int outlineWidth;  // pixels, 0 = none
  int shadow;        // drop-shadow offset in pixels, 0 = none
};

const std::string kFontFolder = "/usr/share/fonts/truetype/";
const Colour kOutlineInk = Colour::Hex(0x24160E);

const std::vector<FontDesign> kFonts = {
    {"FONT_BUTTON", "button", "dejavu/DejaVuSans-Bold.ttf", 22, Colour::Hex(0xFFFFFF), Colour::Hex(0xE6E0D2),
     kOutlineInk, 2, 2},
    {"FONT_BUTTON_SMALL", "button_small", "dejavu/DejaVuSans-Bold.ttf", 17, Colour::Hex(0xFFFFFF),
     Colour::Hex(0xE6E0D2), kOutlineInk, 2, 2},
    {"FONT_DEFAULT", "default", "dejavu/DejaVuSansCondensed-Bold.ttf", 14, Colour::Hex(0xFFFFFF), Colour::Hex(0xEDE8DD),
     kOutlineInk, 1, 1},
    {"FONT_DEFAULT_BLUE", "default_blue", "dejavu/DejaVuSansCondensed-Bold.ttf", 14, Colour::Hex(0xD6F0FF),
     Colour::Hex(0x8FC8F5), Colour::Hex(0x0D2A4A), 1, 1},
    {"FONT_SIMPLE", "simple", "liberation2/LiberationSans-Bold.ttf", 12, Colour::Hex(0xFFFFFF), Colour::Hex(0xFFFFFF),
     kOutlineInk, 0, 0},
    {"FONT_TEST", "test", "liberation2/LiberationSerif-Bold.ttf", 18, Colour::Hex(0xFFFFFF), Colour::Hex(0xF0E4C8),
     kOutlineInk, 1, 1},
};

struct Glyph {
  std::uint8_t byte = 0;  // the character in the code page
  int left = 0, top = 0, width = 0, rows = 0, advance = 0;
  std::vector<std::uint8_t> coverage;
};

// The code page's printable bytes: ASCII from the blank, and the upper half
// apart from its control characters, the soft hyphen and the bytes it leaves
// undefined (which stand for themselves).
std::vector<std::uint8_t> PrintableBytes() {
  std::vector<std::uint8_t> bytes;
  for (int b = 32; b <= 255; ++b) {
    const char32_t cp = platform::ByteToUnicode(std::uint8_t(b));
    if (b == 127 || (b >= 0x80 && b < 0xA0 && cp == char32_t(b))) continue;
    if (cp == 0xAD) continue;
    bytes.push_back(std::uint8_t(b));
  }
  return bytes;
}

struct FtLibrary {
  FT_Library lib = nullptr;
  FtLibrary() {
    if (FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType does not start");
  }
  ~FtLibrary() { FT_Done_FreeType(lib); }
};

std::vector<Glyph> RenderGlyphs(const FontDesign& f, int* ascent, int* descent) {
  FtLibrary ft;
  FT_Face face = nullptr;
  const std::string path = kFontFolder + f.face;
  if (FT_New_Face(ft.lib, path.c_str(), 0, &face)) throw std::runtime_error("cannot open font " + path);
  std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> owner(face, FT_Done_Face);
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(f.pixels));
  *ascent = int(face->size->metrics.ascender >> 6);
  *descent = int(-(face->size->metrics.descender >> 6));
  std::vector<Glyph> glyphs;
  for (const std::uint8_t byte : PrintableBytes()) {
    const char32_t ch = platform::ByteToUnicode(byte);
    // A face without the character leaves it out: the font then refuses it.
    if (ch >= 0x80 && FT_Get_Char_Index(face, FT_ULong(ch)) == 0) continue;
    if (FT_Load_Char(face, FT_ULong(ch), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT))
      throw std::runtime_error("cannot render character " + std::to_string(ch) + " of " + path);
    const FT_GlyphSlot slot = face->glyph;
    Glyph g;
    g.byte = byte;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = int(slot->bitmap.width);
    g.rows = int(slot->bitmap.rows);
    g.advance = int(slot->advance.x >> 6);
    for (int y = 0; y < g.rows; ++y)
      for (int x = 0; x < g.width; ++x) g.coverage.push_back(slot->bitmap.buffer[y * slot->bitmap.pitch + x]);
    glyphs.push_back(std::move(g));
  }
  return glyphs;
}

// Per-pixel layers of one cell: body coverage, its outline (dilated) and shadow.
struct Cell {
  int x = 0, width = 0;
};

void Composite(Canvas& canvas, const FontDesign& f, const std::vector<Glyph>& glyphs, const std::vector<Cell>& cells,
               int pad, int ascent) {
  const int w = canvas.Width(), h = canvas.Height();
  std::vector<float> body(size_t(w) * h, 0);
  for (size_t k = 0; k < glyphs.size(); ++k) {
    const Glyph& g = glyphs[k];
    const int ox = cells[k].x + pad + g.left, oy = pad + ascent - g.top;
    for (int y = 0; y < g.rows; ++y)
      for (int x = 0; x < g.width; ++x) {
        const int px = ox + x, py = oy + y;
        if (px >= 0 && py >= 0 && px < w && py < h)
          body[size_t(py) * w + px] = g.coverage[size_t(y) * g.width + x] / 255.0f;
      }
  }
  auto at = [&](const std::vector<float>& m, int x, int y) {
    return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : m[size_t(y) * w + x];
  };
  std::vector<float> outline(body);
  const int r = f.outlineWidth;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float v = 0;
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
          if (dx * dx + dy * dy <= r * r + r) v = std::max(v, at(body, x + dx, y + dy));
      outline[size_t(y) * w + x] = v;
    }
  std::uint8_t* px = canvas.MutablePixels();
  const int stride = canvas.Stride();
  const int bodyTop = pad, bodyBottom = pad + ascent;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float shadowA = f.shadow ? 0.5f * at(outline, x - f.shadow, y - f.shadow) : 0.0f;
      const float outlineA = at(outline, x, y), bodyA = at(body, x, y);
      const double t = std::clamp(double(y - bodyTop) / std::max(1, bodyBottom - bodyTop), 0.0, 1.0);
      const Colour fill = f.top.Mix(f.bottom, t);
      // Shadow under outline under body, "over" blending in straight colour.
      double a = shadowA, cr = 0, cg = 0, cb = 0;
      auto over = [&](const Colour& c, double alpha) {
        const double na = alpha + a * (1 - alpha);
        if (na <= 0) return;
        cr = (c.r * alpha + cr * a * (1 - alpha)) / na;
        cg = (c.g * alpha + cg * a * (1 - alpha)) / na;
        cb = (c.b * alpha + cb * a * (1 - alpha)) / na;
        a = na;
      };
      if (f.outlineWidth) over(f.outline, outlineA);
      over(fill, bodyA);
      std::uint8_t* p = px + size_t(y) * stride + size_t(x) * 4;  // premultiplied BGRA
      p[0] = std::uint8_t(std::lround(cb * a * 255));
      p[1] = std::uint8_t(std::lround(cg * a * 255));
      p[2] = std::uint8_t(std::lround(cr * a * 255));
      p[3] = std::uint8_t(std::lround(a * 255));
    }
  canvas.MarkDirty();
}

std::string QuotedChar(int ch) {
  if (ch == '\'') return "\"'\"";
  if (ch == '\\') return "'\\\\'";
  return std::string("'") + char(ch) + "'";
}

void MakeFont(Output& out, const FontDesign& f) {
  int ascent = 0, descent = 0;
  const std::vector<Glyph> glyphs = RenderGlyphs(f, &ascent, &descent);
  const int pad = f.outlineWidth + f.shadow + 1;
  std::vector<Cell> cells;
  int x = 0;
  for (const Glyph& g : glyphs) {
    const int width = std::max(g.advance, g.left + g.width) + 2 * pad;
    cells.push_back({x, width});
    x += width;
  }
  const int height = ascent + descent + 2 * pad;
  Canvas canvas(x, height);
  Composite(canvas, f, glyphs, cells, pad, ascent);
  out.Bytes("fonts/" + f.stem + ".png", canvas.Png());

  std::string chars, widths, advances;
  for (size_t k = 0; k < glyphs.size(); ++k) {
    chars += (k ? " " : "") + QuotedChar(glyphs[k].byte);
    widths += (k ? " " : "") + std::to_string(cells[k].width);
    advances += (k ? " " : "") + std::to_string(glyphs[k].advance + (f.outlineWidth ? 1 : 0));
  }
  std::string d;
  d += "Define Chars (" + chars + ");\n";
  d += "CreateHorzSpanRectList Rects (0 0 0 " + std::to_string(height) + ") (" + widths + ");\n";
  d += "SetDefaultPointSize " + std::to_string(f.pixels) + ";\n";
  d += "CreateLayer Main;\n";
  d += "LayerSetImage Main '" + f.stem + ".png';\n";
  d += "LayerSetAscent Main " + std::to_string(ascent + pad) + ";\n";
  d += "LayerSetHeight Main " + std::to_string(ascent + descent + 2) + ";\n";
  d += "LayerSetPointSize Main 0;\n";
  d += "LayerSetOffset Main (-" + std::to_string(pad) + " 0);\n";
  d += "LayerSetImageMap Main Chars Rects;\n";
  d += "LayerSetCharWidths Main Chars (" + advances + ");\n";
  out.Text("fonts/" + f.stem + ".txt", d);
}

}  // namespace

void WriteFonts(Output& out) {
  for (const FontDesign& f : kFonts) out.Later([&out, &f] { MakeFont(out, f); });
}

std::vector<ManifestEntry> FontManifest() {
  std::vector<ManifestEntry> list;
  for (const FontDesign& f : kFonts) list.push_back({"Init", "Font", f.id, "fonts/" + f.stem + ".txt", {}});
  return list;
}

}  // namespace datagen::game
