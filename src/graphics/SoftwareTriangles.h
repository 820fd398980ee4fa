#pragma once
// Textured triangles drawn in software into a 32-bit or 16-bit pixel buffer.
// Each triangle is clipped against a rectangle, turned into 16.16 fixed point
// and handed to a filler picked from a table by its features and the buffer's
// pixel format. Pixels are sampled at integer positions: a pixel on a
// triangle's left edge or first row is drawn, one on its right edge or last row
// is not, so triangles that share an edge never draw a pixel twice.
#include <cstdint>
#include <vector>

#include "graphics/Color.h"
#include "graphics/DrawSource.h"
#include "graphics/Image.h"
#include "graphics/Rect.h"

namespace Kiln {

class MemoryImage;

namespace SoftwareTriangles {

// Pixel formats of the destination buffer.
constexpr int kFormat8888 = 0x8888;  // 32-bit ARGB with alpha
constexpr int kFormat888 = 0x888;    // 32-bit RGB, top byte forced to 0xFF
constexpr int kFormat565 = 0x565;
constexpr int kFormat555 = 0x555;

// Feature flags; with the format's offset they index the filler table.
enum : int {
  kLinear = 1,       // bilinear sampling
  kTinted = 2,       // the drawing colour is not White
  kVertexColor = 4,  // per-vertex colours modulate the texture
  kBlended = 8,      // the texture has transparent or translucent pixels, or sampling is linear
  kTextured = 16,
};
constexpr int kTableSize = 128;

// A vertex handed to a filler: 16.16 position, colour channels shifted left by
// 16 (vertex colours only), 16.16 texel coordinates.
struct Vertex {
  int x, y;
  int a, r, g, b;
  int u, v;
};

struct TextureInfo {
  const uint32_t* pixels;  // null for a texture read through its palette
  int shift;               // 16 - floor(log2(width))
  int maxU;                // (width - 1) << 16
  int maxV;                // (height - 1) << 16
  int width;
  int size;  // width x height
  int height;
  const uint8_t* indices = nullptr;   // a palette index per texel, when pixels is null
  const uint32_t* palette = nullptr;  // 256 entries
};

struct Tint {
  int a, r, g, b;
};

using Filler = void (*)(const Vertex* v0, const Vertex* v1, const Vertex* v2, void* dest, int pitch,
                        const TextureInfo* texture, const Tint* tint);

// Clipping works in a pool local to each draw: no shared scratch storage.
struct ClipPolygon {
  static constexpr int kPoolSize = 16;
  static constexpr int kMaxVertices = 16;
  TriVertex pool[kPoolSize];
  int poolUsed = 0;
  const TriVertex* vertices[kMaxVertices];
  int count = 0;
};

// Draws the vertices as a triangle strip. pitch is in bytes; the clip must lie
// inside the destination buffer.
void Draw(const Rect& clip, const Color& color, const TriVertex* vertices, int count, MemoryImage* texture, void* dest,
          int pitch, int pixelFormat, bool linear, bool vertexColor);

// The texture's pixels as the fillers read them; false for a texture too large
// or without pixels. scratch holds them when the image keeps them otherwise.
bool ReadTexture(MemoryImage* texture, TextureInfo* info, std::vector<uint32_t>& scratch);

// A sprite read once and drawn many times turned and scaled, as particles are:
// no triangles are set up for it. Its image must not change while it is used,
// and one thread at a time draws it (drawing fills its cache).
struct Sprite {
  MemoryImage* image = nullptr;
  TextureInfo info{};
  std::vector<uint32_t> scratch;
  bool valid = false;
  bool blended = false;
  // The texels in rows of a power of two inside a frame of texels that draw
  // nothing (an opaque texture's alpha forced, a palette looked up), as 32-bit
  // drawing reads them: filled on first use, and kept by PrepareSprite while
  // the image's content (its ContentId) and alpha stay the same.
  mutable std::vector<uint32_t> framed;
  uint64_t framedContent = 0;  // the image content they were read from; 0 for none
  // The framed texels shaded for the last tint drawn with: a cache, filled
  // while drawing sprites large enough to be worth it.
  struct Shaded {
    std::vector<uint32_t> texels;
    uint32_t tint = 0;
    bool tinted = false;
    bool valid = false;
  };
  mutable Shaded shaded;
  // Where its drawing texels lie: the bounds of u, v, u + v and u - v over
  // the texels that can draw (alpha above 0; every texel of an opaque sprite),
  // widened by a texel against rounding. Rows are trimmed to it, so that the
  // transparent margins of a particle's texture cost nothing. Found on first
  // use and kept with the framed texels.
  struct Hull {
    double lo[4] = {}, hi[4] = {};  // [lo, hi) in u, v, u + v and u - v
    bool known = false;
  };
  mutable Hull hull;
  DrawSourceLife life;
};
bool PrepareSprite(MemoryImage* texture, Sprite* out);
// Draws the sprite centred on (x, y), its texel offsets from the centre taken
// to (m[0] u + m[1] v, m[2] u + m[3] v): the pixels and colours that the matrix
// blit's two triangles give it (nearest texel, sampled at whole pixel
// positions), but for the pixels on its edges, which either rule may take or
// leave. Each row is a span of texels stepped in 16.16, eight pixels a step,
// trimmed to the texels that can draw (the pixels it leaves out draw nothing);
// a sprite that covers more than half as many pixels as its texture has texels
// has them shaded once for each colour, so that a pixel costs a fetch and a
// blend. In 32-bit
// RGB, pixels of the clip beside a span may be read and written back unchanged.
void DrawSprite(const Sprite& sprite, const Rect& clip, const Color& color, const float m[4], float x, float y,
                void* dest, int pitch, int pixelFormat);

// Whether 32-bit sprites take sixteen pixels a step, as they do where the
// processor has 512-bit registers; wanted false keeps the eight-pixel steps
// every processor runs. Returns the choice now in force.
bool WidestSpriteSteps(bool wanted);

// Whether 32-bit sprites' texels are fetched by the processor's gather, where
// it has one (the default); wanted false takes them a pair at a time, as every
// processor can. Returns the choice now in force.
bool GatheredTexels(bool wanted);

// Whether sprites' rows are trimmed to the texels that can draw (the default);
// wanted false draws each row across the whole texture, the same pixels at a
// higher cost. Returns the choice now in force.
bool TrimSpriteRows(bool wanted);

// Stores a filler for the blended, tinted, textured combination of a format.
void RegisterFiller(int pixelFormat, Filler filler);
// The filler now at a table index (null when empty).
Filler GetFiller(int index);
int FormatOffset(int pixelFormat);
void DispatchFiller(int flags, const Vertex* vertices, void* dest, int pitch, const TextureInfo* texture,
                    const Tint* tint, int pixelFormat);

// Clips against left, right, top and bottom in that order; the vertex count of
// the clipped polygon, 0 when nothing is left.
int ClipTriangle(const TriVertex* a, const TriVertex* b, const TriVertex* c, ClipPolygon& out, float left, float right,
                 float top, float bottom);
// The vertex on segment a-b where x (or y) equals the edge value.
void InterpolateAtX(const TriVertex& a, const TriVertex& b, TriVertex& out, float edge);
void InterpolateAtY(const TriVertex& a, const TriVertex& b, TriVertex& out, float edge);

// The blended, tinted fillers of each format.
void Fill8888(const Vertex* v0, const Vertex* v1, const Vertex* v2, void* dest, int pitch, const TextureInfo* texture,
              const Tint* tint);
void Fill888(const Vertex* v0, const Vertex* v1, const Vertex* v2, void* dest, int pitch, const TextureInfo* texture,
             const Tint* tint);
void Fill565(const Vertex* v0, const Vertex* v1, const Vertex* v2, void* dest, int pitch, const TextureInfo* texture,
             const Tint* tint);
void Fill555(const Vertex* v0, const Vertex* v1, const Vertex* v2, void* dest, int pitch, const TextureInfo* texture,
             const Tint* tint);

}  // namespace SoftwareTriangles
}  // namespace Kiln
