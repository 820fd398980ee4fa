// The 3-D renderer: device, scene states, error reporting and image textures.
//
// Sections, in order:
//   image textures; the renderer.
#include "display/D3DInterface.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/Common.h"
#include "base/Debug.h"
#include "display/DDInterface.h"
#include "display/DisplayHost.h"
#include "graphics/MemoryImage.h"

namespace Kiln {

// Cuts memory images into texture pieces, fills them with texels the device accepts, and keeps one
// device and its open scene ready for drawing. Setup leads to CreateDevice, which turns the
// device's caps into the global size and format limits that later layout and format choices read.
// PrepareTextures compares an image with its record and, when they differ, has CreateTextures
// choose a format, lay out the pieces and upload them; RecoverImageBits goes the other way, from
// textures to pixels. PreDraw opens a scene and resets its states, so blend and filter changes
// come after it.
int gMinTextureWidth = 64, gMinTextureHeight = 64;
int gMaxTextureWidth = 64, gMaxTextureHeight = 64;
int gMaxTextureAspectRatio = 1;
unsigned gSupportedTextureFormats = 0;
bool gLinearFilter = false;

namespace {

constexpr platform::HResult kNoInterface = platform::MakeHResult(0x80004002);  // E_NOINTERFACE

// Zero and negative sizes give 1, which also keeps them out of the unsigned cast. 64 stays 64, and
// 65 becomes 128.
int NextPowerOfTwo(int n) { return n <= 1 ? 1 : static_cast<int>(std::bit_ceil(static_cast<unsigned>(n))); }

// Preferred piece size for every side length below 1024: the power of two at or
// above it when that wastes fewer than 65 texels, else a smaller power of two
// whose remainder is small or itself a power of two.
const int* TextureSizeTable() {
  static const std::vector<int> table = [] {
    std::vector<int> t(1024);
    for (int i = 0; i < 1024; ++i) {
      int b = NextPowerOfTwo(i);
      // For 200 the next power is 256, which wastes 56 texels and is taken. For 300 it is 512,
      // which wastes 212, so a smaller size is sought.
      if (b - i < 65) {
        t[i] = b;
        continue;
      }
      // 300 stops at 256 with 44 left over, and 384 stops there too because the remainder, 128, is
      // a power of two. 400 leaves 144 at 256, so it goes on to 128, where 16 are left.
      int c = b / 2;
      while (c > 1 && i % c > 63 && !std::has_single_bit(static_cast<unsigned>(i % c))) c /= 2;
      t[i] = c;
    }
    return t;
  }();
  return table.data();
}

int PieceSide(int side, int max, bool wholePowerOfTwo) {
  // This test also bounds the table index: max is at most 1024, so a side that gets past it is at
  // most 1023.
  if (side >= max) return max;
  return wholePowerOfTwo ? NextPowerOfTwo(side) : TextureSizeTable()[std::max(side, 0)];
}

void WriteTexel(uint8_t* row, int index, uint32_t texel, int bytes) {
  switch (bytes) {
    case 4: std::memcpy(row + 4 * index, &texel, 4); break;
    case 2: {
      uint16_t t = static_cast<uint16_t>(texel);
      std::memcpy(row + 2 * index, &t, 2);
      break;
    }
    default: row[index] = static_cast<uint8_t>(texel); break;
  }
}

uint32_t ReadTexel(const uint8_t* row, int index, int bytes) {
  switch (bytes) {
    case 4: {
      uint32_t t;
      std::memcpy(&t, row + 4 * index, 4);
      return t;
    }
    case 2: {
      uint16_t t;
      std::memcpy(&t, row + 2 * index, 2);
      return t;
    }
    default: return row[index];
  }
}

}  // namespace

// Channels are cut to their top bits, not rounded: for A4R4G4B4, 0x80FF4020 becomes 0x8F42. R5G6B5
// has no room for alpha and drops it.
uint32_t PixelToTexel(uint32_t c, unsigned code) {
  switch (code) {
    case platform::kTexA4R4G4B4:
      return ((c >> 16) & 0xF000) | ((c >> 12) & 0xF00) | ((c >> 8) & 0xF0) | ((c >> 4) & 0xF);
    case platform::kTexR5G6B5: return ((c >> 8) & 0xF800) | ((c >> 5) & 0x7E0) | ((c >> 3) & 0x1F);
    default: return c;
  }
}

// Bits lost in PixelToTexel come back as zero, so the round trip is not exact: 0x8F42 gives
// 0x80F04020, and white through R5G6B5 returns as 0xFFF8FCF8.
uint32_t TexelToPixel(uint32_t t, unsigned code) {
  switch (code) {
    case platform::kTexA4R4G4B4:
      return ((t & 0xF000) << 16) | ((t & 0xF00) << 12) | ((t & 0xF0) << 8) | ((t & 0xF) << 4);
    case platform::kTexR5G6B5: return 0xFF000000 | ((t & 0xF800) << 8) | ((t & 0x7E0) << 5) | ((t & 0x1F) << 3);
    default: return t;
  }
}

// ---- image textures --------------------------------------------------------------------------

ImageTextures::~ImageTextures() { ReleaseTextures(); }

// Leaves mFormat alone; a caller that wants the record to count as empty must set it to 0 itself,
// as CreateTextures does when it fails.
void ImageTextures::ReleaseTextures() {
  mPieces.clear();
  mPalette.reset();
  mTextureBytes = 0;
}

void D3DInterface::GetBestTextureDimensions(int& width, int& height, bool isEdge, int imageFlags) {
  const bool whole = isEdge || (imageFlags & D3DIMAGEFLAG_MINIMIZE_NUM_SUBDIVISIONS) != 0;
  width = std::max(PieceSide(width, gMaxTextureWidth, whole), gMinTextureWidth);
  height = std::max(PieceSide(height, gMaxTextureHeight, whole), gMinTextureHeight);
  // The shorter side is doubled, rather than the longer one cut, so what fitted before still fits.
  // With a ratio of 1, 256 x 64 grows to 256 x 256.
  const int64_t aspect = gMaxTextureAspectRatio;
  if (height < width) {
    while (aspect * height < width) height *= 2;
  } else if (width < height) {
    while (aspect * width < height) width *= 2;
  }
}

// Worked case: 300 x 200 with a size limit of 1024, a minimum of 1, a ratio limit of 65536 and
// flags 0 gives a standard piece of 256 x 256, two columns and one row. The last column has 44
// pixels left and gets a piece 64 wide and 256 high.
void ImageTextures::CreateLayout(int width, int height, int flags) {
  int pw = width, ph = height;
  D3DInterface::GetBestTextureDimensions(pw, ph, false, flags);
  int rightW = pw, rightH = ph;
  if (int rw = width % pw; rw != 0) {
    rightW = rw;
    rightH = ph;
    D3DInterface::GetBestTextureDimensions(rightW, rightH, true, flags);
  }
  int bottomW = pw, bottomH = ph;
  if (int bh = height % ph; bh != 0) {
    bottomW = pw;
    bottomH = bh;
    D3DInterface::GetBestTextureDimensions(bottomW, bottomH, true, flags);
  }
  // The corner takes its width from the last column and its height from the last row. It goes
  // through the limits again because that pair has not been checked together.
  int cornerW = rightW, cornerH = bottomH;
  D3DInterface::GetBestTextureDimensions(cornerW, cornerH, true, flags);

  mPieceWidth = pw;
  mPieceHeight = ph;
  mColumns = (width + pw - 1) / pw;
  mRows = (height + ph - 1) / ph;
  // The sizes are written in layers: standard everywhere, then the last column, then the last row,
  // then the corner. The corner must come last because both loops touch its entry.
  mPieces.assign(static_cast<size_t>(mColumns) * mRows, TexturePiece{nullptr, pw, ph});
  for (int row = 0; row < mRows; ++row) {
    TexturePiece& piece = mPieces[row * mColumns + mColumns - 1];
    piece.mWidth = rightW;
    piece.mHeight = rightH;
  }
  for (int column = 0; column < mColumns; ++column) {
    TexturePiece& piece = mPieces[(mRows - 1) * mColumns + column];
    piece.mWidth = bottomW;
    piece.mHeight = bottomH;
  }
  if (!mPieces.empty()) {
    mPieces.back().mWidth = cornerW;
    mPieces.back().mHeight = cornerH;
  }
  mUScale = static_cast<float>(width) / pw;
  mVScale = static_cast<float>(height) / ph;
}

bool ImageTextures::CreateTextures(D3DInterface* renderer, MemoryImage* image) {
  mRenderer = renderer;
  platform::RenderDevice* device = renderer->Device();
  image->DeleteSWBuffers();
  image->CommitBits();
  const int width = image->mWidth, height = image->mHeight;

  unsigned code = platform::kTexA8R8G8B8;
  // The opaque 16-bit format is only for images without transparency or alpha, and the A8R8G8B8
  // flag can refuse it. A palette, tried next, takes precedence over it.
  if (!image->mHasTrans && !image->mHasAlpha && (gSupportedTextureFormats & platform::kTexR5G6B5) != 0 &&
      (image->mD3DFlags & D3DIMAGEFLAG_USE_A8R8G8B8) == 0) {
    code = platform::kTexR5G6B5;
  }
  platform::PalettePtr palette;
  if (image->HasPalette() && (gSupportedTextureFormats & platform::kTexPal8) != 0) {
    if (device->CreatePalette(image->mColorTable.get(), &palette) == platform::kOk && palette) {
      code = platform::kTexPal8;
    } else {
      palette.reset();
      gSupportedTextureFormats &= ~platform::kTexPal8;  // given up for the rest of the run
    }
  }
  if (code == platform::kTexA8R8G8B8) {
    const bool has8888 = (gSupportedTextureFormats & platform::kTexA8R8G8B8) != 0;
    const bool has4444 = (gSupportedTextureFormats & platform::kTexA4R4G4B4) != 0;
    // The A4R4G4B4 flag is followed if the device has that format, or if it lacks A8R8G8B8 anyway.
    // Without the flag, A8R8G8B8 is kept whenever it is offered.
    if ((image->mD3DFlags & D3DIMAGEFLAG_USE_A4R4G4B4) != 0 ? (has4444 || !has8888) : !has8888) {
      code = platform::kTexA4R4G4B4;
    }
  }

  // With the same size, format and flags, the existing textures are kept and refilled. A failed
  // build leaves mFormat at 0, which matches no code chosen above, so the next try starts from an
  // empty layout.
  if (mImageWidth != width || mImageHeight != height || mFormat != code || mFlags != image->mD3DFlags) {
    ReleaseTextures();
    mFormat = code;
    mFlags = image->mD3DFlags;
    if (width <= 0 || height <= 0) {
      mFormat = 0;
      return false;
    }
    CreateLayout(width, height, mFlags);
  }
  mPalette = palette;

  // Counted afresh at each build, so that rebuilds do not add up.
  const int bytes = platform::TexelBytes(code);
  mTextureBytes = palette ? 1024 : 0;
  int index = 0;
  // index follows the row-by-row order of mPieces. CreateLayout rounds its counts up, so stepping
  // by the standard piece size visits exactly the pieces it made.
  for (int y = 0; y < height; y += mPieceHeight) {
    for (int x = 0; x < width; x += mPieceWidth, ++index) {
      TexturePiece& piece = mPieces[index];
      if (!piece.mTexture) {
        bool made = renderer->CheckD3DError(device->SetTexture(nullptr), "SetTexture NULL") == false &&
                    device->CreateTexture(piece.mWidth, piece.mHeight, code, &piece.mTexture) == platform::kOk &&
                    piece.mTexture != nullptr;
        if (!made) {
          piece.mTexture.reset();
          mFormat = 0;
          return false;
        }
      }
      // Every piece takes the current palette: one kept from an earlier build
      // would show the old colours.
      if (palette) piece.mTexture->SetPalette(palette);
      mTextureBytes += piece.mWidth * piece.mHeight * bytes;
      UploadPiece(image, piece.mTexture.get(), x, y, piece.mWidth, piece.mHeight);
    }
  }
  mImageWidth = width;
  mImageHeight = height;
  mBitsVersion = image->mBitsChangedCount;
  mFormat = code;
  return true;
}

// Fills one piece from the part of the image that starts at (x, y). mFormat must already hold the
// new format, since the texel size and the conversion come from it.
bool ImageTextures::UploadPiece(MemoryImage* image, platform::Texture* texture, int x, int y, int pieceWidth,
                                int pieceHeight) {
  platform::TexelLock lock;
  if (mRenderer->CheckD3DError(texture->Lock(false, &lock), "Lock Texture")) return false;
  const int width = image->mWidth, height = image->mHeight;
  const int copyWidth = std::min(pieceWidth, width - x), copyHeight = std::min(pieceHeight, height - y);
  const int bytes = platform::TexelBytes(mFormat);
  const bool palettised = mFormat == platform::kTexPal8;
  // A palettised image keeps its indices: its pixels are looked up here.
  const uint32_t* table = image->HasPalette() ? image->mColorTable.get() : nullptr;
  const uint8_t* indices = table != nullptr ? image->mColorIndices.get() : nullptr;
  const uint32_t* bits = table != nullptr ? nullptr : image->GetBits();
  // Counts the repeated texel, so that the extra row copied at the end has its corner filled too:
  // 44 image texels in a 64-wide piece give a row of 45.
  const size_t rowBytes = static_cast<size_t>(std::min(copyWidth + 1, pieceWidth)) * bytes;
  for (int row = 0; row < copyHeight; ++row) {
    uint8_t* out = lock.texels + static_cast<size_t>(row) * lock.pitch;
    const size_t from = static_cast<size_t>(y + row) * width + x;
    for (int i = 0; i < copyWidth; ++i) {
      // The source is the raw index for a palettised texture, the colour behind the index when
      // only the image has a palette, or else the image's own pixels. With no pixel buffer, the
      // value 0 is converted.
      uint32_t texel = palettised           ? indices[from + i]
                       : indices != nullptr ? PixelToTexel(table[indices[from + i]], mFormat)
                                            : PixelToTexel(bits != nullptr ? bits[from + i] : 0, mFormat);
      WriteTexel(out, i, texel, bytes);
    }
    // One repeated texel and row, so that filtering at the edge finds the image.
    if (copyWidth < pieceWidth && copyWidth > 0)
      WriteTexel(out, copyWidth, ReadTexel(out, copyWidth - 1, bytes), bytes);
  }
  if (copyHeight < pieceHeight && copyHeight > 0) {
    std::memcpy(lock.texels + static_cast<size_t>(copyHeight) * lock.pitch,
                lock.texels + static_cast<size_t>(copyHeight - 1) * lock.pitch, rowBytes);
  }
  return !mRenderer->CheckD3DError(texture->Unlock(), "Texture Unlock");
}

platform::Texture* ImageTextures::GetPiece(int x, int y, int* width, int* height, float* u1, float* v1, float* u2,
                                           float* v2) const {
  // The grid position uses the standard piece size, while the texture coordinates below use the
  // piece's own size, which can differ at the edges. (x, y) must lie inside the image, as the
  // index is taken from it directly.
  const TexturePiece& piece = mPieces[(y / mPieceHeight) * mColumns + x / mPieceWidth];
  const int inX = x % mPieceWidth, inY = y % mPieceHeight;
  // A request 20 wide at x = 250 in a 256-wide piece is cut to 6. The caller reaches the other 14
  // by asking again at x = 256.
  const int right = std::min(inX + *width, piece.mWidth), bottom = std::min(inY + *height, piece.mHeight);
  *width = right - inX;
  *height = bottom - inY;
  *u1 = static_cast<float>(inX) / piece.mWidth;
  *v1 = static_cast<float>(inY) / piece.mHeight;
  *u2 = static_cast<float>(right) / piece.mWidth;
  *v2 = static_cast<float>(bottom) / piece.mHeight;
  return piece.mTexture.get();
}

// ---- the renderer --------------------------------------------------------------------------------

D3DInterface::D3DInterface() : mOwnLock(std::make_unique<CriticalSection>()) {
  // Images are registered under the renderer's own lock until Setup with a display switches to the
  // display's.
  mImageLock = mOwnLock.get();
  gMinTextureWidth = gMinTextureHeight = 64;
  gMaxTextureWidth = gMaxTextureHeight = 64;
  gMaxTextureAspectRatio = 1;
}

// Cleanup takes *mImageLock, so a display whose lock was borrowed must still exist at this point.
D3DInterface::~D3DInterface() { Cleanup(); }

bool D3DInterface::CheckD3DError(platform::HResult result, const char* step) {
  // Negative codes are failures, as with other HRESULTs; zero and positive codes count as success.
  if (result >= 0) return false;
  gLastD3DError = StrFormat("%s: %s", step, GetDirectXErrorName(result).c_str());
  if (mApp != nullptr) {
    // A note about this machine's device, kept out of any recording: a replay
    // on another machine (or this one under other load) fails other calls, or
    // none, and must not fall out of step over it.
    constexpr uint32_t kTypeString = 1;
    mApp->RegistryWrite("Test3D\\RuntimeError", kTypeString, reinterpret_cast<const uint8_t*>(gLastD3DError.data()),
                        static_cast<uint32_t>(gLastD3DError.size()), true);
  }
  return true;
}

bool D3DInterface::Setup(DDInterface* display) {
  gLastD3DError.clear();
  if (display == nullptr || !display->HasDirectDraw()) return false;
  mImageLock = &display->mCritSect;
  DisplayHost* app = display->mApp;
  return Setup(app != nullptr ? app->RenderSystem() : nullptr, display->mDrawSurface.get(), display->mWidth,
               display->mHeight, display->mIsWindowed, app);
}

bool D3DInterface::Setup(platform::RenderSystem* system, platform::Surface* target, int width, int height,
                         bool windowed, DisplayHost* app) {
  gLastD3DError.clear();
  // Set ahead of the checks below, because CheckD3DError needs mApp to pass a failure on to the
  // settings.
  mApp = app;
  mD3D = system;
  mWidth = width;
  mHeight = height;
  if (target == nullptr) {
    CheckD3DError(kNoInterface, "Query DrawSurface");
    return false;
  }
  mDrawSurface7 = target;
  mIsWindowed = windowed;
  return CreateDevice();
}

bool D3DInterface::CreateDevice() {
  if (mD3D == nullptr) {
    CheckD3DError(kNoInterface, "QueryInterface IID_IDirect3D7");
    return false;
  }
  // An error and a success without a device both leave mD3DDevice null, which PreDraw and
  // PrepareTextures take to mean that nothing can be drawn.
  if (CheckD3DError(mD3D->CreateDevice(mDrawSurface7, &mD3DDevice), "CreateDevice IID_IDirect3DHALDevice") ||
      !mD3DDevice) {
    mD3DDevice.reset();
    return false;
  }
  platform::RenderCaps caps;
  if (CheckD3DError(mD3DDevice->GetCaps(&caps), "")) {
    mD3DDevice.reset();
    return false;
  }
  if (caps.maxWidth == 0) {
    gMinTextureWidth = gMinTextureHeight = gMaxTextureWidth = gMaxTextureHeight = 64;
    gMaxTextureAspectRatio = 1;
  } else {
    // The cap of 1024 keeps PieceSide within the 1024 entries of its table.
    gMaxTextureWidth = std::min(caps.maxWidth, 1024);
    gMaxTextureHeight = std::min(caps.maxHeight, 1024);
    gMinTextureWidth = std::max(caps.minWidth, 1);
    gMinTextureHeight = std::max(caps.minHeight, 1);
    // A reported ratio of 0 becomes 65536, far above what sides capped at 1024 can reach, so it
    // sets no limit in practice.
    gMaxTextureAspectRatio = caps.maxAspect == 0 ? 65536 : caps.maxAspect;
  }
  gSupportedTextureFormats = caps.formats;
  // CreateTextures gives palettes to images with and without transparency alike, so a device whose
  // palettes cannot carry alpha loses the format altogether.
  if (!caps.paletteAlpha) gSupportedTextureFormats &= ~platform::kTexPal8;
  SetupViewport();
  mD3DDevice->Clear(0xFF000000, 1.0f);
  gLinearFilter = false;
  return true;
}

void D3DInterface::SetupViewport() {
  platform::Size size = mDrawSurface7 != nullptr ? mDrawSurface7->GetSize() : platform::Size{mWidth, mHeight};
  mViewport = Viewport{0, 0, size.width, size.height, 0.0f, 1.0f};
  mD3DDevice->SetViewport(0, 0, size.width, size.height, 0.0f, 1.0f);
}

void D3DInterface::Cleanup() {
  // The scene is ended while its device still exists, and the textures are deleted before the
  // device. The surface and the system are borrowed, so their pointers are merely dropped.
  EndOpenScene();
  {
    std::lock_guard lock(*mImageLock);
    for (MemoryImage* image : mImageSet) {
      delete static_cast<ImageTextures*>(image->mD3DData);
      image->mD3DData = nullptr;
    }
    mImageSet.clear();
  }
  mD3DDevice.reset();
  mD3D = nullptr;
  mDrawSurface7 = nullptr;
}

bool D3DInterface::PreDraw() {
  if (mApp != nullptr && mApp->WindowMinimized()) return false;
  // An open scene is reused, so the states below are set once per scene and not once per draw.
  if (mSceneBegun) return true;
  if (!mD3DDevice) return false;
  if (mD3DDevice->SetRenderTarget(mDrawSurface7) != platform::kOk) {
    gD3DRenderTargetFailed = true;
    return false;
  }
  gD3DRenderTargetFailed = false;
  if (mD3DDevice->BeginScene() != platform::kOk) return false;
  using platform::RS;
  using platform::TSS;
  platform::RenderDevice& d = *mD3DDevice;
  d.SetRenderState(RS::AlphaBlend, 1);
  d.SetRenderState(RS::SrcBlend, platform::kBlendSrcAlpha);
  d.SetRenderState(RS::DestBlend, platform::kBlendInvSrcAlpha);
  d.SetRenderState(RS::Lighting, 0);
  // 1 is the value that SetLinearFilter uses for point filtering. gLinearFilter is set to false
  // below to match; otherwise SetLinearFilter could skip a change that is needed.
  d.SetStageState(TSS::MinFilter, 1);
  d.SetStageState(TSS::MagFilter, 1);
  d.SetStageState(TSS::MipFilter, 1);
  d.SetStageState(TSS::AlphaOp, 4);
  d.SetStageState(TSS::AddressU, 3);
  d.SetStageState(TSS::AddressV, 3);
  d.SetRenderState(RS::Dither, 0);
  d.SetRenderState(RS::Specular, 0);
  d.SetRenderState(RS::ZWrite, 0);
  // Without depth testing, later draws cover earlier ones, so the order of the draw calls decides
  // what is seen.
  d.SetRenderState(RS::ZEnable, 0);
  d.SetRenderState(RS::CullMode, 1);
  mSceneBegun = true;
  gLinearFilter = false;
  return true;
}

void D3DInterface::EndOpenScene() {
  if (!mSceneBegun) return;
  if (mD3DDevice) mD3DDevice->EndScene();
  mSceneBegun = false;
  gLastD3DError.clear();
}

// The additive mode keeps the whole destination and adds the source weighted by its alpha. It uses
// the device directly, so PreDraw must have returned true first.
void D3DInterface::SetBlendMode(bool additive) {
  mD3DDevice->SetRenderState(platform::RS::SrcBlend, platform::kBlendSrcAlpha);
  mD3DDevice->SetRenderState(platform::RS::DestBlend, additive ? platform::kBlendOne : platform::kBlendInvSrcAlpha);
}

void D3DInterface::SetLinearFilter(bool linear) {
  if (linear == gLinearFilter) return;
  const uint32_t value = linear ? 2 : 1;
  const char* step = linear ? "SetTextureStageState LINEAR" : "SetTextureStageState Point";
  CheckD3DError(mD3DDevice->SetStageState(platform::TSS::MinFilter, value), step);
  CheckD3DError(mD3DDevice->SetStageState(platform::TSS::MagFilter, value), step);
  CheckD3DError(mD3DDevice->SetStageState(platform::TSS::MipFilter, value), step);
  gLinearFilter = linear;
}

bool D3DInterface::PrepareTextures(MemoryImage* image) {
  if (image == nullptr || !mD3DDevice) return false;
  auto* record = static_cast<ImageTextures*>(image->mD3DData);
  const bool isNew = record == nullptr;
  bool purge = false;
  if (isNew) {
    record = new ImageTextures;
    record->mRenderer = this;
    image->mD3DData = record;
    std::lock_guard lock(*mImageLock);
    mImageSet.insert(image);
    purge = image->mPurgeBits;
  }
  // A difference in any of these makes the textures stale; mBitsVersion catches pixels that
  // changed while the size stayed the same.
  const bool current = record->mFormat != 0 && record->mImageWidth == image->mWidth &&
                       record->mImageHeight == image->mHeight && record->mBitsVersion == image->mBitsChangedCount &&
                       record->mFlags == image->mD3DFlags;
  if (!current) record->CreateTextures(this, image);
  // The image's bits may go only once the textures hold them, hence the test of mFormat. This
  // happens on the first registration alone, not after later rebuilds.
  if (isNew && purge && record->mFormat != 0) image->PurgeBits();
  return record->mFormat != 0;
}

// Writes into a pixel buffer that must already be allocated in mBits. It refuses when the version
// differs, because the textures would then hold older pixels than the image expects. Formats with
// fewer bits give back the reduced colours.
bool D3DInterface::RecoverImageBits(MemoryImage* image) {
  auto* record = image != nullptr ? static_cast<ImageTextures*>(image->mD3DData) : nullptr;
  if (record == nullptr || record->mFormat == 0 || record->mBitsVersion != image->mBitsChangedCount || !image->mBits ||
      record->mImageWidth != image->mWidth || record->mImageHeight != image->mHeight) {
    return false;
  }
  D3DInterface* renderer = record->mRenderer;
  const int width = image->mWidth, height = image->mHeight;
  const int bytes = platform::TexelBytes(record->mFormat);
  int index = 0;
  for (int y = 0; y < height; y += record->mPieceHeight) {
    for (int x = 0; x < width; x += record->mPieceWidth, ++index) {
      const TexturePiece& piece = record->mPieces[index];
      uint32_t palette[256] = {};
      if (record->mFormat == platform::kTexPal8 && record->mPalette) record->mPalette->GetEntries(palette);
      platform::TexelLock lock;
      if (renderer->CheckD3DError(piece.mTexture->Lock(true, &lock), "Lock Texture")) return false;
      const int copyWidth = std::min(piece.mWidth, width - x), copyHeight = std::min(piece.mHeight, height - y);
      for (int row = 0; row < copyHeight; ++row) {
        const uint8_t* in = lock.texels + static_cast<size_t>(row) * lock.pitch;
        uint32_t* out = image->mBits.get() + static_cast<size_t>(y + row) * width + x;
        for (int i = 0; i < copyWidth; ++i) {
          uint32_t texel = ReadTexel(in, i, bytes);
          out[i] = record->mFormat == platform::kTexPal8 ? palette[texel & 0xFF] : TexelToPixel(texel, record->mFormat);
        }
      }
      renderer->CheckD3DError(piece.mTexture->Unlock(), "Texture Unlock");
    }
  }
  return true;
}

void D3DInterface::RemoveImageTexture(MemoryImage* image) {
  if (image == nullptr) return;
  if (image->mD3DData != nullptr) {
    delete static_cast<ImageTextures*>(image->mD3DData);
    image->mD3DData = nullptr;
  }
  // The image must leave the set before it is destroyed, since Cleanup visits every entry left
  // there. Erasing an image that was never registered does nothing.
  std::lock_guard lock(*mImageLock);
  mImageSet.erase(image);
}

}  // namespace Kiln
