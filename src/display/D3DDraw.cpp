// Drawing with the 3-D renderer: image blits cut at texture-piece borders,
// transformed quads clipped in software only when they leave the clip area,
// textured triangles spread over the pieces they touch, fills and lines.
#include <algorithm>
#include <cmath>

#include "display/D3DInterface.h"
#include "graphics/MemoryImage.h"

namespace Kiln {

namespace {

constexpr int kTrianglesPerBatch = 100;

uint32_t Channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFF; }

bool HasTexturesToDraw(const ImageTextures* record) { return record != nullptr && !record->mPieces.empty(); }

// Walks the source rectangle piece by piece, row by row: for each part, its
// offset from the rectangle's corner, its size and its texture coordinates.
template <typename F>
void ForEachPiece(const ImageTextures* record, const Rect& srcRect, F part) {
  const int right = srcRect.mX + srcRect.mWidth, bottom = srcRect.mY + srcRect.mHeight;
  for (int row = srcRect.mY; row < bottom;) {
    // Ends as the height that the last column's GetPiece call left, and the row advances by it, so
    // the pieces side by side in one row must give the same height.
    int height = 0;
    for (int column = srcRect.mX; column < right;) {
      int width = right - column;
      height = bottom - row;
      float u1, v1, u2, v2;
      platform::Texture* texture = record->GetPiece(column, row, &width, &height, &u1, &v1, &u2, &v2);
      part(texture, static_cast<float>(column - srcRect.mX), static_cast<float>(row - srcRect.mY), width, height, u1,
           v1, u2, v2);
      column += width;
    }
    row += height;
  }
}

}  // namespace

// Alpha is the top byte, then red, green and blue: alpha 255, red 255, green 128, blue 0 gives
// 0xFFFF8000. Nothing is masked, so a component above 255 would spill into its neighbour.
uint32_t PackColor(const Color& color) {
  return (static_cast<uint32_t>(color.GetAlpha()) << 24) | (static_cast<uint32_t>(color.GetRed()) << 16) |
         (static_cast<uint32_t>(color.GetGreen()) << 8) | static_cast<uint32_t>(color.GetBlue());
}

// ---- vertices and clipping ----------------------------------------------------------------------

D3DVertex D3DVertex::Interpolate(const D3DVertex& a, const D3DVertex& b, double t) {
  D3DVertex out = a;
  out.x = static_cast<float>(a.x + t * (b.x - a.x));
  out.y = static_cast<float>(a.y + t * (b.y - a.y));
  out.u = static_cast<float>(a.u + t * (b.u - a.u));
  out.v = static_cast<float>(a.v + t * (b.v - a.v));
  // Colours are mixed byte by byte, since mixing the packed number would carry from one channel
  // into the next. The cast drops the fraction: from 0 to 255 at t = 0.5 gives 127.
  if (a.diffuse != b.diffuse) {
    uint32_t colour = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const double from = Channel(a.diffuse, shift), to = Channel(b.diffuse, shift);
      colour |= static_cast<uint32_t>(static_cast<int>(from + t * (to - from))) << shift;
    }
    out.diffuse = colour;
  }
  return out;
}

// Lets one clipper serve both position and texture coordinates: 0 and 1 cut against screen edges,
// 3 and 4 against the borders of a texture piece. A selector outside 0 to 3 reads v.
float D3DVertex::Coord(int selector) const {
  switch (selector) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return u;
    default: return v;
  }
}

void VertexList::push_back(const D3DVertex& vertex) {
  // The array inside the object is full: its vertices move to the heap, and a non-empty mHeap then
  // sends the following ones there too.
  if (mSize == kInPlace && mHeap.empty()) mHeap.assign(mInPlace, mInPlace + kInPlace);
  if (mHeap.empty()) {
    mInPlace[mSize++] = vertex;
  } else {
    mHeap.resize(mSize);
    mHeap.push_back(vertex);
    ++mSize;
  }
}

namespace {

// Cuts a polygon at one line, edge by edge. An edge that crosses the line adds the crossing point,
// and an end vertex that is inside is kept, so a convex polygon grows by one vertex at most. The
// vertices must follow the outline, and out must be another list than in, since it is emptied
// first.
template <typename Inside>
void ClipPolygon(int selector, const VertexList& in, VertexList& out, float value, Inside inside) {
  out.clear();
  if (in.size() < 2) return;
  const D3DVertex* a = &in[in.size() - 1];
  for (int i = 0; i < in.size(); ++i) {
    const D3DVertex* b = &in[i];
    const bool aIn = inside(a->Coord(selector)), bIn = inside(b->Coord(selector));
    if (aIn != bIn) {
      // The ends lie on different sides, so their coordinates differ and the divisor is not zero.
      // From -10 to 30 with the line at 0, t is 10 / 40 = 0.25.
      const double t = (static_cast<double>(value) - a->Coord(selector)) /
                       (static_cast<double>(b->Coord(selector)) - a->Coord(selector));
      out.push_back(D3DVertex::Interpolate(*a, *b, t));
    }
    if (bIn) out.push_back(*b);
    a = b;
  }
}

}  // namespace

void ClipPolygonMin(int selector, const VertexList& in, VertexList& out, float value) {
  ClipPolygon(selector, in, out, value, [value](float c) { return c >= value; });
}

// The limit itself counts as outside here but as inside in ClipPolygonMin. A vertex exactly on it
// still comes back as a crossing point when its neighbour is inside.
void ClipPolygonMax(int selector, const VertexList& in, VertexList& out, float value) {
  ClipPolygon(selector, in, out, value, [value](float c) { return c < value; });
}

// ---- image drawing ---------------------------------------------------------------------------------

bool D3DInterface::BeginImageDraw(MemoryImage* image, int drawMode) {
  // PreDraw must succeed before textures are prepared, and mD3DData is read only after
  // PrepareTextures has run. True promises the caller a record with at least one piece, which
  // DrawTrianglesTexPieces relies on when it takes mPieces[0].
  if (!PreDraw() || !PrepareTextures(image)) return false;
  SetBlendMode(drawMode == DRAWMODE_ADDITIVE);
  return HasTexturesToDraw(static_cast<ImageTextures*>(image->mD3DData));
}

void D3DInterface::DrawPieces(ImageTextures* record, float x, float y, const Rect& srcRect, uint32_t color) {
  ForEachPiece(
      record, srcRect,
      [&](platform::Texture* texture, float dx, float dy, int width, int height, float u1, float v1, float u2,
          float v2) {
        // Half a pixel up and left, so that for whole x and y the pixel centres at whole
        // coordinates fall inside the quad: x = 10 and width 4 span 9.5 to 13.5, which covers 10
        // to 13.
        const float left = x + dx - 0.5f, top = y + dy - 0.5f;
        const float r = left + width, b = top + height;
        const D3DVertex quad[4] = {
            {left, top, color, u1, v1}, {left, b, color, u1, v2}, {r, top, color, u2, v1}, {r, b, color, u2, v2}};
        CheckD3DError(mD3DDevice->SetTexture(texture), "SetTexture gTexture");
        CheckD3DError(mD3DDevice->Draw(platform::Prim::TriangleStrip, quad, 4), "DrawPrimitive (Tri) 1");
      });
}

// Works in the caller's list: each cut reads one list and fills the other, and the fourth ends
// back in vertices, whose old contents are lost.
void D3DInterface::DrawClippedPolygon(const Rect& clip, VertexList& vertices, const char* step) {
  VertexList other;
  ClipPolygonMin(0, vertices, other, static_cast<float>(clip.mX));
  ClipPolygonMin(1, other, vertices, static_cast<float>(clip.mY));
  ClipPolygonMax(0, vertices, other, static_cast<float>(clip.mX + clip.mWidth));
  ClipPolygonMax(1, other, vertices, static_cast<float>(clip.mY + clip.mHeight));
  if (vertices.size() > 2) {
    CheckD3DError(mD3DDevice->Draw(platform::Prim::TriangleFan, vertices.data(), vertices.size()), step);
  }
}

void D3DInterface::DrawPiecesTransformed(const Rect& srcRect, uint32_t color, ImageTextures* record,
                                         const Matrix3& matrix, const Rect* clip, float tx, float ty, bool centered) {
  float originX = 0, originY = 0, half = 0.5f;
  // Centred, the middle of the source rectangle is the matrix's origin: a width of 65 starts at
  // -32.5. No half pixel is taken off then.
  if (centered) {
    originX = -srcRect.mWidth * 0.5f;
    originY = -srcRect.mHeight * 0.5f;
    half = 0;
  }
  auto place = [&](float px, float py, float u, float v) {
    Vector2 p = matrix.TransformPoint(Vector2(px, py));
    return D3DVertex(p.x + tx - half, p.y + ty - half, color, u, v);
  };
  auto outside = [clip](const D3DVertex& p) {
    return p.x < clip->mX || p.x >= clip->mX + clip->mWidth || p.y < clip->mY || p.y >= clip->mY + clip->mHeight;
  };
  ForEachPiece(
      record, srcRect,
      [&](platform::Texture* texture, float dx, float dy, int width, int height, float u1, float v1, float u2,
          float v2) {
        const float px = originX + dx, py = originY + dy;
        const D3DVertex topLeft = place(px, py, u1, v1), bottomLeft = place(px, py + height, u1, v2);
        const D3DVertex topRight = place(px + width, py, u2, v1), bottomRight = place(px + width, py + height, u2, v2);
        CheckD3DError(mD3DDevice->SetTexture(texture), "SetTexture gTexture");
        // The clip area is convex, so four corners inside mean the whole part is inside and can go
        // to the device uncut.
        if (clip != nullptr && (outside(topLeft) || outside(bottomLeft) || outside(topRight) || outside(bottomRight))) {
          // The clipper needs the corners in order round the outline; the strip below wants them
          // in zigzag order, with the last two swapped.
          VertexList polygon;
          polygon.push_back(topLeft);
          polygon.push_back(bottomLeft);
          polygon.push_back(bottomRight);
          polygon.push_back(topRight);
          DrawClippedPolygon(*clip, polygon, "DrawPrimitive (Tri) 2");
        } else {
          const D3DVertex strip[4] = {topLeft, bottomLeft, topRight, bottomRight};
          CheckD3DError(mD3DDevice->Draw(platform::Prim::TriangleStrip, strip, 4), "DrawPrimitive (Tri) 3");
        }
      });
}

void D3DInterface::Blt(MemoryImage* image, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                       bool linear) {
  if (!BeginImageDraw(image, drawMode)) return;
  SetLinearFilter(linear);
  DrawPieces(static_cast<ImageTextures*>(image->mD3DData), x, y, srcRect, PackColor(color));
}

void D3DInterface::BltTransformed(MemoryImage* image, const Rect* clip, const Color& color, int drawMode,
                                  const Rect& srcRect, const Matrix3& matrix, bool linear, float tx, float ty,
                                  bool centered) {
  if (!BeginImageDraw(image, drawMode)) return;
  SetLinearFilter(linear);
  DrawPiecesTransformed(srcRect, PackColor(color), static_cast<ImageTextures*>(image->mD3DData), matrix, clip, tx, ty,
                        centered);
}

// The matrix steps apply in the order written. With a width of 10 and x = 100, the left edge goes
// 0, -10, 10, 110 and the right edge 10, 0, 0, 100, so the mirrored image fills the same place as
// an unmirrored one.
void D3DInterface::BltMirror(MemoryImage* image, float x, float y, const Rect& srcRect, const Color& color,
                             int drawMode) {
  Matrix3 matrix;
  matrix.Translate(static_cast<float>(-srcRect.mWidth), 0);
  matrix.Scale(-1, 1);
  matrix.Translate(x, y);
  BltTransformed(image, nullptr, color, drawMode, srcRect, matrix, false);
}

void D3DInterface::BltClipF(MemoryImage* image, float x, float y, const Rect& srcRect, const Rect* clip,
                            const Color& color, int drawMode) {
  Matrix3 matrix;
  matrix.Translate(x, y);
  BltTransformed(image, clip, color, drawMode, srcRect, matrix, true);
}

void D3DInterface::StretchBlt(MemoryImage* image, const Rect& destRect, const Rect& srcRect, const Rect* clip,
                              const Color& color, int drawMode, bool fast, bool mirror) {
  if (srcRect.mWidth <= 0 || srcRect.mHeight <= 0) return;
  const float sx = static_cast<float>(destRect.mWidth) / srcRect.mWidth;
  const float sy = static_cast<float>(destRect.mHeight) / srcRect.mHeight;
  Matrix3 matrix;
  // Flipping and scaling are one step: 50 pixels stretched to 100 give sx = 2, so the left edge
  // goes 0, -50, 100 and the right edge ends at 0, before the move to destRect.
  if (mirror) {
    matrix.Translate(static_cast<float>(-srcRect.mWidth), 0);
    matrix.Scale(-sx, sy);
  } else {
    matrix.Scale(sx, sy);
  }
  matrix.Translate(static_cast<float>(destRect.mX), static_cast<float>(destRect.mY));
  BltTransformed(image, clip, color, drawMode, srcRect, matrix, !fast);
}

// centerX and centerY count from the corner of the drawn part, and that point stays put at every
// angle: with centerX = 16 and x = 100 the matrix puts it at 116.
void D3DInterface::BltRotated(MemoryImage* image, float x, float y, const Rect& srcRect, const Rect* clip,
                              const Color& color, int drawMode, double angle, float centerX, float centerY) {
  Matrix3 matrix;
  matrix.Translate(-centerX, -centerY);
  matrix.RotateRad(static_cast<float>(angle));
  matrix.Translate(centerX + x, centerY + y);
  BltTransformed(image, clip, color, drawMode, srcRect, matrix, true);
}

// ---- textured triangles -----------------------------------------------------------------------------

void D3DInterface::DrawTrianglesTex(MemoryImage* texture, const TriVertex (*vertices)[3], int numTriangles,
                                    const Color& color, int drawMode, float tx, float ty, bool linear) {
  if (vertices == nullptr || numTriangles <= 0 || !BeginImageDraw(texture, drawMode)) return;
  SetLinearFilter(linear);
  DrawTrianglesTexPieces(vertices, numTriangles, PackColor(color), tx, ty,
                         static_cast<ImageTextures*>(texture->mD3DData));
}

void D3DInterface::DrawTrianglesTexPieces(const TriVertex (*vertices)[3], int numTriangles, uint32_t color, float tx,
                                          float ty, ImageTextures* record) {
  // Texture coordinates leave here in units of the first piece's size, so 1.5 is halfway across a
  // full-sized second column. A vertex colour of 0 means the colour of the call.
  auto toVertex = [&](const TriVertex& t) {
    return D3DVertex(t.x + tx, t.y + ty, t.color != 0 ? t.color : color, t.u * record->mUScale, t.v * record->mVScale);
  };
  // With neither scale above 1 the whole image lies in the first piece, so the triangles need no
  // cutting and can share draw calls.
  if (record->mUScale <= 1 && record->mVScale <= 1) {
    CheckD3DError(mD3DDevice->SetTexture(record->mPieces[0].mTexture.get()), "SetTexture gTexture");
    VertexList list;
    for (int i = 0; i < numTriangles; ++i) {
      for (const TriVertex& t : vertices[i]) list.push_back(toVertex(t));
      // 250 triangles go out as 100, 100 and 50; the test for the last one sends the incomplete
      // batch.
      if (list.size() == 3 * kTrianglesPerBatch || i == numTriangles - 1) {
        CheckD3DError(mD3DDevice->Draw(platform::Prim::TriangleList, list.data(), list.size()),
                      "DrawPrimitive (TriList)");
        list.clear();
      }
    }
    return;
  }
  const TexturePiece& first = record->mPieces[0];
  for (int i = 0; i < numTriangles; ++i) {
    D3DVertex corners[3];
    float minU = 1e30f, maxU = -1e30f, minV = 1e30f, maxV = -1e30f;
    for (int k = 0; k < 3; ++k) {
      corners[k] = toVertex(vertices[i][k]);
      minU = std::min(minU, corners[k].u);
      maxU = std::max(maxU, corners[k].u);
      minV = std::min(minV, corners[k].v);
      maxV = std::max(maxV, corners[k].v);
    }
    // The columns the triangle's box touches: u from 0.25 to 1.5 gives 0 up to, but not including,
    // 2. The clamp keeps the loops inside the piece table, so what lies outside the image is not
    // drawn.
    const int firstColumn = std::clamp(static_cast<int>(std::floor(minU)), 0, record->mColumns);
    const int lastColumn = std::clamp(static_cast<int>(std::ceil(maxU)), 0, record->mColumns);
    const int firstRow = std::clamp(static_cast<int>(std::floor(minV)), 0, record->mRows);
    const int lastRow = std::clamp(static_cast<int>(std::ceil(maxV)), 0, record->mRows);
    for (int row = firstRow; row < lastRow; ++row) {
      for (int column = firstColumn; column < lastColumn; ++column) {
        const TexturePiece& piece = record->PieceAt(column, row);
        VertexList in, out;
        for (const D3DVertex& corner : corners) {
          D3DVertex moved = corner;
          moved.u -= static_cast<float>(column);
          moved.v -= static_cast<float>(row);
          // The last row and column may hold smaller pieces than the first.
          if (row == record->mRows - 1) moved.v *= static_cast<float>(first.mHeight) / piece.mHeight;
          // With a first piece 256 wide and a last one 64 wide, the factor is 4: the last piece
          // ends at a local u of 0.25, which becomes 1.
          if (column == record->mColumns - 1) moved.u *= static_cast<float>(first.mWidth) / piece.mWidth;
          in.push_back(moved);
        }
        // Cutting by texture coordinate also cuts the shape on screen, since x, y and colour are
        // interpolated along with u and v; the parts from neighbouring pieces therefore meet at
        // their border.
        ClipPolygonMin(3, in, out, 0);
        ClipPolygonMin(4, out, in, 0);
        ClipPolygonMax(3, in, out, 1);
        ClipPolygonMax(4, out, in, 1);
        if (in.size() < 3) continue;
        CheckD3DError(mD3DDevice->SetTexture(piece.mTexture.get()), "SetTexture gTexture");
        CheckD3DError(mD3DDevice->Draw(platform::Prim::TriangleFan, in.data(), in.size()), "DrawPrimitive (Tri) 4");
      }
    }
  }
}

// ---- untextured primitives ----------------------------------------------------------------------------

void D3DInterface::FillRect(const Rect& rect, const Color& color, int drawMode) {
  if (!PreDraw()) return;
  SetBlendMode(drawMode == DRAWMODE_ADDITIVE);
  const uint32_t c = PackColor(color);
  const float left = rect.mX - 0.5f, top = rect.mY - 0.5f;
  const float right = left + rect.mWidth, bottom = top + rect.mHeight;
  const D3DVertex quad[4] = {{left, top, c}, {left, bottom, c}, {right, top, c}, {right, bottom, c}};
  // Without this the texture of the last image drawn could still be bound and colour the fill.
  CheckD3DError(mD3DDevice->SetTexture(nullptr), "SetTexture NULL");
  CheckD3DError(mD3DDevice->Draw(platform::Prim::TriangleStrip, quad, 4), "DrawPrimitive (Rect)");
}

// The fan spreads from the first point, so the points should go round a convex outline. Clipping
// happens after tx and ty are added, so clip is in target coordinates, not those of the points.
void D3DInterface::FillPoly(const Point* points, int count, const Rect* clip, const Color& color, int drawMode, int tx,
                            int ty) {
  if (points == nullptr || count < 3 || !PreDraw()) return;
  SetBlendMode(drawMode == DRAWMODE_ADDITIVE);
  CheckD3DError(mD3DDevice->SetTexture(nullptr), "SetTexture NULL");
  const uint32_t c = PackColor(color);
  VertexList list;
  for (int i = 0; i < count; ++i) {
    list.push_back(D3DVertex(static_cast<float>(points[i].mX + tx), static_cast<float>(points[i].mY + ty), c));
  }
  if (clip != nullptr) {
    DrawClippedPolygon(*clip, list, "DrawPrimitive (Tri) 2");
  } else {
    CheckD3DError(mD3DDevice->Draw(platform::Prim::TriangleFan, list.data(), list.size()), "DrawPrimitive (FillPoly)");
  }
}

// The ends go to the device where given, with no half-pixel shift and no clipping here.
void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  if (!PreDraw()) return;
  SetBlendMode(drawMode == DRAWMODE_ADDITIVE);
  CheckD3DError(mD3DDevice->SetTexture(nullptr), "SetTexture NULL");
  const uint32_t c = PackColor(color);
  // The third vertex lights the end pixel.
  const D3DVertex line[3] = {{static_cast<float>(x1), static_cast<float>(y1), c},
                             {static_cast<float>(x2), static_cast<float>(y2), c},
                             {static_cast<float>(x2 + 0.5), static_cast<float>(y2 + 0.5), c}};
  CheckD3DError(mD3DDevice->Draw(platform::Prim::LineStrip, line, 3), "DrawPrimitive (Line)");
}

}  // namespace Kiln
