// System fonts through fontconfig (finding a face by name) and FreeType (metrics
// and anti-aliased glyphs). Fonts are opened on the loading thread as well as the
// main thread, and FreeType objects are not thread-safe: one lock guards it all.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/CodePage.h"
#include "platform/TextRasteriser.h"

namespace platform {
namespace {

// Faces the program asks for that Linux lacks, each with stand-ins of the same
// metrics first so that widths and word wrap stay close, then a common look-alike.
struct FaceAlias {
  const char* name;
  const char* families[2];
};
constexpr FaceAlias kAliases[] = {
    {"Arial Unicode MS", {"Liberation Sans", "DejaVu Sans"}},
    {"Arial", {"Liberation Sans", "DejaVu Sans"}},
    {"Tahoma", {"Liberation Sans", "DejaVu Sans"}},
    {"Courier New", {"Liberation Mono", "DejaVu Sans Mono"}},
};

// Face names are compared without regard to case, as the system does.
bool SameName(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return i == a.size() && b[i] == '\0';
}

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return text;
}

// Oblique slant for faces without an italic, the same angle FreeType uses (~12 degrees).
constexpr FT_Matrix kSlant = {0x10000, 0x0366A, 0, 0x10000};

struct FaceMatch {
  std::string file;
  int index = 0;
  bool synthBold = false;
  bool synthItalic = false;
};

struct Glyph {
  int advance = 0;  // whole pixels
  int left = 0;     // bitmap offset from the pen
  int top = 0;      // bitmap rows above the baseline
  int width = 0;
  int rows = 0;
  std::vector<uint8_t> pixels;
};

// One font file at one size and synthesised style, with its glyphs as rendered.
struct Face {
  FT_Face ft = nullptr;
  std::string file;
  bool synthBold = false;
  bool synthItalic = false;
  FT_Pos boldStrength = 0;  // 26.6 pixels
  int boldAdvance = 0;
  FontMetrics metrics;
  int underlineTop = 0;
  int underlineThickness = 1;
  std::unordered_map<char32_t, Glyph> glyphs;
};

struct OpenFont {
  Face* face = nullptr;
  bool underline = false;
};

// Font units to whole pixels, rounded.
int ToPixels(FT_Long units, int emPixels, int unitsPerEm) {
  if (units <= 0 || unitsPerEm <= 0) return 0;
  return static_cast<int>((int64_t{units} * emPixels + unitsPerEm / 2) / unitsPerEm);
}

class FreeTypeRasteriser final : public TextRasteriser {
 public:
  FreeTypeRasteriser() {
    if (FT_Init_FreeType(&mLibrary) != 0) mLibrary = nullptr;
    mConfig = FcInitLoadConfigAndFonts();
  }

  ~FreeTypeRasteriser() override {
    for (auto& [key, face] : mFaces) FT_Done_Face(face->ft);
    if (mLibrary) FT_Done_FreeType(mLibrary);
    if (mConfig) FcConfigDestroy(mConfig);
  }

  FreeTypeRasteriser(const FreeTypeRasteriser&) = delete;
  FreeTypeRasteriser& operator=(const FreeTypeRasteriser&) = delete;

  FontHandle Open(const std::string& faceName, int emPixels, bool bold, bool italic, bool underline) override {
    if (emPixels < 1 || emPixels > kMaxEmPixels) return kNoFont;
    std::lock_guard<std::mutex> hold(mLock);
    if (!mLibrary || !mConfig) return kNoFont;
    const FaceMatch* match = FindMatch(faceName, bold, italic);
    if (!match) return kNoFont;
    Face* face = LoadFace(*match, emPixels);
    if (!face) return kNoFont;
    return AddHandle({face, underline});
  }

  FontHandle Copy(FontHandle font) override {
    std::lock_guard<std::mutex> hold(mLock);
    const OpenFont* open = Find(font);
    return open ? AddHandle(*open) : kNoFont;
  }

  void Close(FontHandle font) override {
    std::lock_guard<std::mutex> hold(mLock);
    // The face stays cached: the same font is usually opened again soon.
    mOpen.erase(font);
  }

  FontMetrics Metrics(FontHandle font) override {
    std::lock_guard<std::mutex> hold(mLock);
    const OpenFont* open = Find(font);
    return open ? open->face->metrics : FontMetrics{};
  }

  int Width(FontHandle font, const std::string& codePageBytes) override {
    std::lock_guard<std::mutex> hold(mLock);
    const OpenFont* open = Find(font);
    return open ? Measure(*open->face, codePageBytes) : 0;
  }

  Coverage Render(FontHandle font, const std::string& codePageBytes) override {
    std::lock_guard<std::mutex> hold(mLock);
    const OpenFont* open = Find(font);
    if (!open) return {};
    Face& face = *open->face;
    Coverage out;
    out.width = Measure(face, codePageBytes);
    out.height = face.metrics.height;
    out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
    const int ascent = face.metrics.ascent;
    int64_t pen = 0;
    for (char byte : codePageBytes) {
      const Glyph& glyph = GlyphFor(face, byte);
      Blit(out, glyph, pen + glyph.left, ascent - glyph.top);
      pen += glyph.advance;
    }
    if (open->underline && out.width > 0) {
      const int end = std::min(face.underlineTop + face.underlineThickness, out.height);
      for (int y = face.underlineTop; y < end; ++y) {
        std::fill_n(out.alpha.begin() + static_cast<ptrdiff_t>(y) * out.width, out.width, uint8_t{255});
      }
    }
    return out;
  }

  std::string FaceFile(FontHandle font) override {
    std::lock_guard<std::mutex> hold(mLock);
    const OpenFont* open = Find(font);
    return open ? open->face->file : std::string();
  }

 private:
  // --- finding the face -----------------------------------------------------------

  const FaceMatch* FindMatch(const std::string& faceName, bool bold, bool italic) {
    const auto key = std::make_tuple(LowerAscii(faceName), bold, italic);
    auto known = mMatches.find(key);
    if (known != mMatches.end()) return &known->second;
    std::optional<FaceMatch> match = MatchFace(faceName, bold, italic);
    if (!match) return nullptr;
    return &mMatches.emplace(key, *match).first->second;
  }

  std::optional<FaceMatch> MatchFace(const std::string& faceName, bool bold, bool italic) {
    std::vector<std::string> families;
    for (const FaceAlias& alias : kAliases) {
      if (SameName(faceName, alias.name)) families.assign(std::begin(alias.families), std::end(alias.families));
    }
    if (families.empty()) {
      if (!faceName.empty()) families.push_back(CodePageToUtf8(faceName));
      // Without this, an unknown name could end in whatever the configuration ranks first.
      families.push_back("sans-serif");
    }
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return std::nullopt;
    for (const std::string& family : families) {
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(mConfig, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(mConfig, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found) return std::nullopt;

    std::optional<FaceMatch> match;
    FcChar8* file = nullptr;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) {
      int index = 0;
      FcPatternGetInteger(found, FC_INDEX, 0, &index);
      match = FaceMatch{reinterpret_cast<const char*>(file), index, false, false};
    }
    FcPatternDestroy(found);
    if (!match) return std::nullopt;

    // The match reports the style asked for, not the file's own: ask the file
    // whether it is bold or italic, and synthesise what it lacks.
    FT_Face ft = nullptr;
    if (FT_New_Face(mLibrary, match->file.c_str(), match->index, &ft) != 0) return std::nullopt;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    const bool hasBold = (ft->style_flags & FT_STYLE_FLAG_BOLD) || (os2 && os2->usWeightClass >= 600);
    const bool hasItalic = ft->style_flags & FT_STYLE_FLAG_ITALIC;
    FT_Done_Face(ft);
    match->synthBold = bold && !hasBold;
    match->synthItalic = italic && !hasItalic;
    return match;
  }

  Face* LoadFace(const FaceMatch& match, int emPixels) {
    const auto key = std::make_tuple(match.file, match.index, emPixels, match.synthBold, match.synthItalic);
    auto known = mFaces.find(key);
    if (known != mFaces.end()) return known->second.get();

    FT_Face ft = nullptr;
    if (FT_New_Face(mLibrary, match.file.c_str(), match.index, &ft) != 0) return nullptr;
    if (!FT_IS_SCALABLE(ft) || FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(emPixels)) != 0) {
      FT_Done_Face(ft);
      return nullptr;
    }
    auto face = std::make_unique<Face>();
    face->ft = ft;
    face->file = match.file;
    face->synthBold = match.synthBold;
    face->synthItalic = match.synthItalic;
    const int unitsPerEm = ft->units_per_EM;

    // Ascent and descent as the system's text metrics give them: the font's
    // clipping box (OS/2 win values) scaled to the em, the hhea values otherwise.
    FT_Long ascender = ft->ascender, descender = -ft->descender;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      ascender = os2->usWinAscent;
      descender = os2->usWinDescent;
    }
    face->metrics.ascent = ToPixels(ascender, emPixels, unitsPerEm);
    face->metrics.height = face->metrics.ascent + ToPixels(descender, emPixels, unitsPerEm);

    FT_Long stem = ft->underline_thickness > 0 ? ft->underline_thickness : unitsPerEm / 14;
    int thickness = std::clamp(ToPixels(stem, emPixels, unitsPerEm), 1, std::max(face->metrics.height, 1));
    // underline_position is the stem's centre, negative below the baseline.
    int top = face->metrics.ascent + ToPixels(-ft->underline_position - stem / 2, emPixels, unitsPerEm);
    top = std::max(0, std::min(std::max(top, face->metrics.ascent), face->metrics.height - thickness));
    face->underlineTop = top;
    face->underlineThickness = thickness;

    // The stroke FreeType itself uses for synthetic bold; the advance grows by at
    // least a pixel so that bold text is wider, as a synthesised bold is.
    face->boldStrength = static_cast<FT_Pos>(emPixels) * 64 / 24;
    face->boldAdvance = std::max(1, static_cast<int>((face->boldStrength + 32) >> 6));

    return mFaces.emplace(key, std::move(face)).first->second.get();
  }

  // --- glyphs ------------------------------------------------------------------------

  // Each glyph is rendered once per face; measuring and drawing both read the cache.
  const Glyph& GlyphFor(Face& face, char byte) {
    const char32_t codePoint = ByteToUnicode(static_cast<uint8_t>(byte));
    auto known = face.glyphs.find(codePoint);
    if (known != face.glyphs.end()) return known->second;

    Glyph glyph;
    FT_Face ft = face.ft;
    const FT_UInt index = FT_Get_Char_Index(ft, codePoint);
    // Outlines only: embedded bitmaps could not be emboldened or slanted.
    if (FT_Load_Glyph(ft, index, FT_LOAD_NO_BITMAP) == 0) {
      FT_GlyphSlot slot = ft->glyph;
      glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
      if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (face.synthBold) {
          FT_Outline_Embolden(&slot->outline, face.boldStrength);
          glyph.advance += face.boldAdvance;
        }
        if (face.synthItalic) FT_Outline_Transform(&slot->outline, &kSlant);
      }
      if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.rows = static_cast<int>(bitmap.rows);
        glyph.pixels.resize(static_cast<size_t>(glyph.width) * glyph.rows);
        for (int y = 0; y < glyph.rows; ++y) {
          const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
          std::copy_n(row, glyph.width, glyph.pixels.begin() + static_cast<ptrdiff_t>(y) * glyph.width);
        }
      }
    }
    return face.glyphs.emplace(codePoint, std::move(glyph)).first->second;
  }

  int Measure(Face& face, const std::string& codePageBytes) {
    int64_t width = 0;
    for (char byte : codePageBytes) width += GlyphFor(face, byte).advance;
    return static_cast<int>(std::clamp<int64_t>(width, 0, INT_MAX));
  }

  // Overlapping glyphs keep the stronger coverage; anything outside the cell is cut.
  static void Blit(Coverage& out, const Glyph& glyph, int64_t left, int top) {
    for (int y = 0; y < glyph.rows; ++y) {
      const int64_t outY = int64_t{top} + y;
      if (outY < 0 || outY >= out.height) continue;
      for (int x = 0; x < glyph.width; ++x) {
        const int64_t outX = left + x;
        if (outX < 0 || outX >= out.width) continue;
        uint8_t& cell = out.alpha[static_cast<size_t>(outY * out.width + outX)];
        cell = std::max(cell, glyph.pixels[static_cast<size_t>(y) * glyph.width + x]);
      }
    }
  }

  // --- handles -----------------------------------------------------------------------

  const OpenFont* Find(FontHandle font) const {
    auto open = mOpen.find(font);
    return open == mOpen.end() ? nullptr : &open->second;
  }

  FontHandle AddHandle(const OpenFont& open) {
    // Skip 0 and handles still in use when the counter wraps.
    do {
      mNextHandle = mNextHandle == INT32_MAX ? 1 : mNextHandle + 1;
    } while (mOpen.count(mNextHandle));
    mOpen.emplace(mNextHandle, open);
    return mNextHandle;
  }

  std::mutex mLock;
  FT_Library mLibrary = nullptr;
  FcConfig* mConfig = nullptr;
  std::map<std::tuple<std::string, bool, bool>, FaceMatch> mMatches;
  std::map<std::tuple<std::string, int, int, bool, bool>, std::unique_ptr<Face>> mFaces;
  std::unordered_map<FontHandle, OpenFont> mOpen;
  FontHandle mNextHandle = kNoFont;
};

}  // namespace

std::unique_ptr<TextRasteriser> CreateTextRasteriser() { return std::make_unique<FreeTypeRasteriser>(); }

}  // namespace platform
