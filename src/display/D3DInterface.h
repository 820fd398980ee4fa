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
class KilnAppBase;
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
  platform::Texture* GetPiece(int x, int y, int* width, int* height, float* u1, float* v1, float* u2,
                              float* v2) const;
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
  bool UploadPiece(MemoryImage* image, platform::Texture* texture, int x, int y, int pieceWidth,
                   int pieceHeight);
};

// Texel conversions between 0xAARRGGBB pixels and the device's formats.
uint32_t PixelToTexel(uint32_t argb, unsigned code);
uint32_t TexelToPixel(uint32_t texel, unsigned code);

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
             KilnAppBase* app);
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

  platform::Window* mHWnd = nullptr;
  int mWidth = 640, mHeight = 480;
  platform::RenderSystem* mD3D = nullptr;
  platform::Surface* mDrawSurface7 = nullptr;
  std::unique_ptr<platform::RenderDevice> mD3DDevice;
  struct Viewport { int x = 0, y = 0, width = 0, height = 0; float minZ = 0, maxZ = 1; } mViewport;
  bool mSceneBegun = false;
  bool mIsWindowed = true;
  std::set<MemoryImage*> mImageSet;
  KilnAppBase* mApp = nullptr;
  // The lock shared with the code that unregisters images; the display's when
  // bound to one.
  CriticalSection* mImageLock = nullptr;

 private:
  void SetupViewport();
  void ForgetImage(MemoryImage* image);
  std::unique_ptr<CriticalSection> mOwnLock;
};

}  // namespace Kiln
