#pragma once
// The 3-D render device: pre-transformed, textured and coloured triangles and
// lines blended into a target surface. Results keep the numeric codes of the 3-D
// API the renderer was written against, so its error texts stay as they were.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Display.h"

namespace platform {

constexpr HResult D3DERR_TEXTURE_CREATE_FAILED = MakeHResult(0x887602D1);  // 721
constexpr HResult D3DERR_INVALIDPRIMITIVETYPE = MakeHResult(0x887602E0);   // 736
constexpr HResult D3DERR_INITFAILED = MakeHResult(0x887602C2);             // 706
constexpr HResult D3DERR_TEXTURE_LOCKED = MakeHResult(0x887602D7);         // 727
constexpr HResult D3DERR_TEXTURE_NOT_LOCKED = MakeHResult(0x887602D8);     // 728

// Texel formats, one bit each so that a set of them is a mask.
enum TexCode : unsigned { kTexA8R8G8B8 = 1, kTexA4R4G4B4 = 2, kTexR5G6B5 = 4, kTexPal8 = 8 };
int TexelBytes(unsigned code);

struct RenderCaps {
  int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
  int maxAspect = 0;          // 0 = no limit
  bool paletteAlpha = false;  // palette textures may carry alpha
  unsigned formats = 0;       // TexCode bits
};

// One vertex: screen position with pixel centres on integers, z 0, rhw 1, colour
// 0xAARRGGBB, texture coordinates within the texture.
struct RenderVertex {
  float x = 0, y = 0, z = 0, rhw = 1;
  uint32_t diffuse = 0, specular = 0;
  float u = 0, v = 0;
};

enum class Prim { TriangleStrip, TriangleFan, TriangleList, LineStrip };
enum class RS { AlphaBlend, SrcBlend, DestBlend, Lighting, Dither, Specular, ZWrite, ZEnable, CullMode };
enum class TSS { MinFilter, MagFilter, MipFilter, AlphaOp, AddressU, AddressV };  // stage 0 only
// Blend factor values as the 3-D API numbers them.
enum BlendFactor : uint32_t { kBlendOne = 2, kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6 };

struct AdapterId {
  uint8_t guid[16] = {};
  std::string driverFile, description;
  int driverYear = 0;  // 0 when unknown
};

struct TexelLock {
  uint8_t* texels = nullptr;
  int pitch = 0, width = 0, height = 0;
};

class Palette {
 public:
  virtual ~Palette() = default;
  // 256 entries 0xAARRGGBB.
  virtual HResult GetEntries(uint32_t out[256]) = 0;
};

class Texture {
 public:
  virtual ~Texture() = default;
  virtual HResult Lock(bool readOnly, TexelLock* out) = 0;
  virtual HResult Unlock() = 0;
  virtual HResult SetPalette(std::shared_ptr<Palette> palette) = 0;
};

using TexturePtr = std::shared_ptr<Texture>;
using PalettePtr = std::shared_ptr<Palette>;

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  virtual HResult GetCaps(RenderCaps* out) = 0;
  virtual HResult SetViewport(int x, int y, int width, int height, float zMin, float zMax) = 0;
  virtual HResult Clear(uint32_t argb, float z) = 0;
  virtual HResult SetRenderTarget(Surface* target) = 0;
  virtual HResult BeginScene() = 0;
  virtual HResult EndScene() = 0;
  virtual HResult SetRenderState(RS state, uint32_t value) = 0;
  virtual HResult SetStageState(TSS state, uint32_t value) = 0;
  // Managed textures: they survive window and mode changes.
  virtual HResult CreateTexture(int width, int height, unsigned code, TexturePtr* out) = 0;
  virtual HResult CreatePalette(const uint32_t argb[256], PalettePtr* out) = 0;
  virtual HResult SetTexture(Texture* texture) = 0;  // null: untextured
  virtual HResult Draw(Prim prim, const RenderVertex* vertices, int count) = 0;
  // The target's pixels, 0xAARRGGBB, width x height from the top left.
  virtual HResult ReadPixels(uint32_t* out, int width, int height) = 0;
};

// Makes devices on surfaces (in place of the 3-D interface of the display API).
class RenderSystem {
 public:
  virtual ~RenderSystem() = default;
  virtual HResult CreateDevice(Surface* target, std::unique_ptr<RenderDevice>* out) = 0;
  virtual HResult Identify(AdapterId* out) = 0;
};

// SDL's software renderer drawing into memory surfaces of 16 or 32 bits; needs no
// window. (platform/sdl)
std::unique_ptr<RenderSystem> CreateSdlSoftwareRenderSystem();

// The program's render system: the graphics driver's SDL renderer (through a
// hidden window of its own) drawing into memory surfaces of 16 or 32 bits.
// KILN_RENDERER chooses: unset, the first accelerated renderer SDL offers;
// "none", no render system; "software", SDL's software renderer; any other
// value, the SDL render driver of that name ("opengl", "opengles2"). Null when
// none can be made, and why says why. (platform/sdl)
std::unique_ptr<RenderSystem> CreateSdlRenderSystem(std::string* why = nullptr);

}  // namespace platform
