#pragma once
// The hardware renderer of the display's 3-D mode: the device that draws into
// the display's draw surface, the states of a scene, and the textures that carry
// memory images to it. An image is cut into power-of-two pieces; each piece is a
// managed texture in the cheapest texel format that keeps the image's look.
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "graphics/Color.h"
#include "graphics/Image.h"
#include "graphics/Matrix.h"
#include "graphics/Rect.h"
#include "platform/Render.h"

namespace Kiln {

class CriticalSection;
class DDInterface;
class D3DInterface;
class DisplayHost;
class MemoryImage;

// Texture limits of the device in use (one device at a time).
extern int gMinTextureWidth, gMinTextureHeight;
extern int gMaxTextureWidth, gMaxTextureHeight;
extern int gMaxTextureAspectRatio;
// Texel format codes (platform::TexCode bits) that the device offers.
extern unsigned gSupportedTextureFormats;
// The texture filter last set: linear when true.
extern bool gLinearFilter;

// Image texture flags, from the resource manifest.
enum {
  D3DIMAGEFLAG_MINIMIZE_NUM_SUBDIVISIONS = 1,
  D3DIMAGEFLAG_USE_A4R4G4B4 = 4,
  D3DIMAGEFLAG_USE_A8R8G8B8 = 8,
};

struct TexturePiece {
  platform::TexturePtr mTexture;
  int mWidth = 0, mHeight = 0;
};

// The texture pieces of one memory image; owned by the image (its mD3DData),
// made, rebuilt and destroyed only by the renderer.
class ImageTextures {
 public:
  ImageTextures() = default;
  ~ImageTextures();
  ImageTextures(const ImageTextures&) = delete;
  ImageTextures& operator=(const ImageTextures&) = delete;

  void ReleaseTextures();
  void CreateLayout(int width, int height, int flags);
  // Builds (or refreshes) the textures; false leaves mFormat 0.
  bool CreateTextures(D3DInterface* renderer, MemoryImage* image);
  // The piece under image point (x, y); width and height come back clipped to
  // it, with the texture coordinates of the part covered.
  platform::Texture* GetPiece(int x, int y, int* width, int* height, float* u1, float* v1, float* u2, float* v2) const;
  const TexturePiece& PieceAt(int column, int row) const { return mPieces[row * mColumns + column]; }

  std::vector<TexturePiece> mPieces;
  platform::PalettePtr mPalette;
  int mImageWidth = 0, mImageHeight = 0;
  int mColumns = 0, mRows = 0;
  int mPieceWidth = 64, mPieceHeight = 64;
  int mBitsVersion = 0;
  int mTextureBytes = 0;
  float mUScale = 0, mVScale = 0;
  unsigned mFormat = 0;
  int mFlags = 0;
  D3DInterface* mRenderer = nullptr;

 private:
  bool UploadPiece(MemoryImage* image, platform::Texture* texture, int x, int y, int pieceWidth, int pieceHeight);
};

// Texel conversions between 0xAARRGGBB pixels and the device's formats.
uint32_t PixelToTexel(uint32_t argb, unsigned code);
uint32_t TexelToPixel(uint32_t texel, unsigned code);

// The renderer's one vertex form: screen position, z 0, rhw 1, colour, and
// texture coordinates within a piece.
struct D3DVertex : platform::RenderVertex {
  D3DVertex() = default;
  D3DVertex(float px, float py, uint32_t colour, float pu = 0, float pv = 0) {
    x = px;
    y = py;
    diffuse = colour;
    u = pu;
    v = pv;
  }
  // A copy of a moved the fraction t towards b; colours are blended per channel
  // when they differ.
  static D3DVertex Interpolate(const D3DVertex& a, const D3DVertex& b, double t);
  float Coord(int selector) const;  // 0 x, 1 y, 2 z, 3 u, 4 v
};

// Vertices with room for 100 in place; grows onto the heap beyond that.
class VertexList {
 public:
  static constexpr int kInPlace = 100;
  VertexList() = default;
  VertexList(const VertexList&) = delete;
  VertexList& operator=(const VertexList&) = delete;

  void push_back(const D3DVertex& vertex);
  void clear() { mSize = 0; }
  int size() const { return mSize; }
  D3DVertex* data() { return mHeap.empty() ? mInPlace : mHeap.data(); }
  const D3DVertex* data() const { return mHeap.empty() ? mInPlace : mHeap.data(); }
  D3DVertex& operator[](int i) { return data()[i]; }
  const D3DVertex& operator[](int i) const { return data()[i]; }
  bool OnHeap() const { return !mHeap.empty(); }

 private:
  D3DVertex mInPlace[kInPlace];
  std::vector<D3DVertex> mHeap;
  int mSize = 0;
};

// Keeps the part of a polygon whose coordinate is >= value (Min) or < value (Max).
void ClipPolygonMin(int selector, const VertexList& in, VertexList& out, float value);
void ClipPolygonMax(int selector, const VertexList& in, VertexList& out, float value);

// 0xAARRGGBB of a colour.
uint32_t PackColor(const Color& color);

class D3DInterface {
 public:
  D3DInterface();
  virtual ~D3DInterface();
  D3DInterface(const D3DInterface&) = delete;
  D3DInterface& operator=(const D3DInterface&) = delete;

  // Binds to the display's draw surface (3-D mode) and makes the device.
  bool Setup(DDInterface* display);
  // The same from parts: the system that makes devices, the surface drawn into,
  // its size, the windowed flag, and the application (may be null) whose
  // settings get runtime errors and whose window state pauses drawing.
  bool Setup(platform::RenderSystem* system, platform::Surface* target, int width, int height, bool windowed,
             DisplayHost* app);
  bool CreateDevice();
  void Cleanup();
  // Makes sure a scene is begun; drawing does nothing when this is false.
  bool PreDraw();
  void EndOpenScene();
  void SetBlendMode(bool additive);
  void SetLinearFilter(bool linear);
  // False on success; on failure keeps "step: error name" and returns true.
  bool CheckD3DError(platform::HResult result, const char* step);
  bool PrepareTextures(MemoryImage* image);
  static bool RecoverImageBits(MemoryImage* image);
  void RemoveImageTexture(MemoryImage* image);
  // The piece size for an image (or its edge remainder) of w x h.
  static void GetBestTextureDimensions(int& width, int& height, bool isEdge, int imageFlags);

  platform::RenderDevice* Device() { return mD3DDevice.get(); }

  // ---- drawing; each does nothing when no scene can be begun ----
  void Blt(MemoryImage* image, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
           bool linear = false);
  void BltMirror(MemoryImage* image, float x, float y, const Rect& srcRect, const Color& color, int drawMode);
  void BltClipF(MemoryImage* image, float x, float y, const Rect& srcRect, const Rect* clip, const Color& color,
                int drawMode);
  void StretchBlt(MemoryImage* image, const Rect& destRect, const Rect& srcRect, const Rect* clip, const Color& color,
                  int drawMode, bool fast, bool mirror = false);
  void BltRotated(MemoryImage* image, float x, float y, const Rect& srcRect, const Rect* clip, const Color& color,
                  int drawMode, double angle, float centerX, float centerY);
  void BltTransformed(MemoryImage* image, const Rect* clip, const Color& color, int drawMode, const Rect& srcRect,
                      const Matrix3& matrix, bool linear, float tx = 0, float ty = 0, bool centered = false);
  void DrawTrianglesTex(MemoryImage* texture, const TriVertex (*vertices)[3], int numTriangles, const Color& color,
                        int drawMode, float tx, float ty, bool linear);
  void FillRect(const Rect& rect, const Color& color, int drawMode);
  void FillPoly(const Point* points, int count, const Rect* clip, const Color& color, int drawMode, int tx, int ty);
  void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);

  platform::Window* mHWnd = nullptr;
  int mWidth = 640, mHeight = 480;
  platform::RenderSystem* mD3D = nullptr;
  platform::Surface* mDrawSurface7 = nullptr;
  std::unique_ptr<platform::RenderDevice> mD3DDevice;
  struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
    float minZ = 0, maxZ = 1;
  } mViewport;
  bool mSceneBegun = false;
  bool mIsWindowed = true;
  std::set<MemoryImage*> mImageSet;
  DisplayHost* mApp = nullptr;
  // The lock shared with the code that unregisters images; the display's when
  // bound to one.
  CriticalSection* mImageLock = nullptr;

 private:
  void SetupViewport();
  void DrawPieces(ImageTextures* record, float x, float y, const Rect& srcRect, uint32_t color);
  void DrawPiecesTransformed(const Rect& srcRect, uint32_t color, ImageTextures* record, const Matrix3& matrix,
                             const Rect* clip, float tx, float ty, bool centered);
  void DrawClippedPolygon(const Rect& clip, VertexList& vertices, const char* step);
  void DrawTrianglesTexPieces(const TriVertex (*vertices)[3], int numTriangles, uint32_t color, float tx, float ty,
                              ImageTextures* record);
  // PreDraw, the image's textures and the blend mode: false when nothing may be drawn.
  bool BeginImageDraw(MemoryImage* image, int drawMode);
  void ForgetImage(MemoryImage* image);
  std::unique_ptr<CriticalSection> mOwnLock;
};

}  // namespace Kiln
