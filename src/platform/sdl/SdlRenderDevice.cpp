// The render device on SDL's software renderer. The scene is drawn into an
// ARGB surface of the target's size: a scene starts from the target's pixels
// and ends by writing them back in the target's own format, so that 2-D drawing
// between scenes and 3-D drawing meet in one picture. Textures keep their texels
// in the device's format and are converted when first drawn after a change.
#include <SDL.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/Render.h"

namespace platform {

namespace {

constexpr HResult kUnsupported = DDERR_UNSUPPORTED;

class SdlPalette : public Palette {
 public:
  explicit SdlPalette(const uint32_t argb[256]) { std::memcpy(mEntries, argb, sizeof mEntries); }
  HResult GetEntries(uint32_t out[256]) override {
    std::memcpy(out, mEntries, sizeof mEntries);
    return kOk;
  }
  uint32_t mEntries[256];
};

uint32_t ToArgb(uint32_t texel, unsigned code) {
  switch (code) {
    case kTexA4R4G4B4: {
      uint32_t a = (texel >> 12) & 0xF, r = (texel >> 8) & 0xF, g = (texel >> 4) & 0xF, b = texel & 0xF;
      return (a * 17) << 24 | (r * 17) << 16 | (g * 17) << 8 | (b * 17);
    }
    case kTexR5G6B5: {
      uint32_t r = (texel >> 11) & 0x1F, g = (texel >> 5) & 0x3F, b = texel & 0x1F;
      return 0xFF000000 | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
    }
    default: return texel;
  }
}

class SdlTexture : public Texture {
 public:
  SdlTexture(SDL_Renderer* renderer, int width, int height, unsigned code)
      : mWidth(width), mHeight(height), mCode(code), mTexels(static_cast<size_t>(width) * height * TexelBytes(code)) {
    mTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
  }
  ~SdlTexture() override {
    if (mTexture != nullptr) SDL_DestroyTexture(mTexture);
  }
  HResult Lock(bool readOnly, TexelLock* out) override {
    if (mLocked) return D3DERR_TEXTURE_LOCKED;
    mLocked = true;
    mDirty = mDirty || !readOnly;
    out->texels = mTexels.data();
    out->pitch = mWidth * TexelBytes(mCode);
    out->width = mWidth;
    out->height = mHeight;
    return kOk;
  }
  HResult Unlock() override {
    if (!mLocked) return D3DERR_TEXTURE_NOT_LOCKED;
    mLocked = false;
    return kOk;
  }
  HResult SetPalette(PalettePtr) override { return kUnsupported; }

  // The SDL texture, brought up to date with the texels.
  SDL_Texture* Current() {
    if (mDirty && mTexture != nullptr) {
      std::vector<uint32_t> argb(static_cast<size_t>(mWidth) * mHeight);
      const int bytes = TexelBytes(mCode);
      for (size_t i = 0; i < argb.size(); ++i) {
        uint32_t texel = 0;
        std::memcpy(&texel, mTexels.data() + i * bytes, bytes);
        argb[i] = ToArgb(texel, mCode);
      }
      SDL_UpdateTexture(mTexture, nullptr, argb.data(), mWidth * 4);
      mDirty = false;
    }
    return mTexture;
  }

  int mWidth, mHeight;
  unsigned mCode;
  std::vector<uint8_t> mTexels;
  SDL_Texture* mTexture = nullptr;
  bool mLocked = false, mDirty = true;
};

class SdlRenderDevice : public RenderDevice {
 public:
  SdlRenderDevice(Surface* target, SDL_Surface* scene, SDL_Renderer* renderer)
      : mTarget(target), mScene(scene), mRenderer(renderer) {}
  ~SdlRenderDevice() override {
    SDL_DestroyRenderer(mRenderer);
    SDL_FreeSurface(mScene);
  }

  HResult GetCaps(RenderCaps* out) override {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(mRenderer, &info);
    // A renderer that names no limit takes the largest piece the renderer uses.
    int maxSize = info.max_texture_width > 0 ? info.max_texture_width : 1024;
    *out = RenderCaps{1,
                      1,
                      maxSize,
                      info.max_texture_height > 0 ? info.max_texture_height : 1024,
                      0,
                      false,
                      kTexA8R8G8B8 | kTexA4R4G4B4 | kTexR5G6B5};
    return kOk;
  }
  HResult SetViewport(int x, int y, int width, int height, float, float) override {
    SDL_Rect r{x, y, width, height};
    return SDL_RenderSetViewport(mRenderer, &r) == 0 ? kOk : DDERR_INVALIDPARAMS;
  }
  HResult Clear(uint32_t argb, float) override {
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(mRenderer, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24);
    SDL_RenderClear(mRenderer);
    SDL_RenderFlush(mRenderer);
    return mInScene ? kOk : WriteBack();
  }
  HResult SetRenderTarget(Surface* target) override {
    return target == mTarget ? kOk : DDERR_INVALIDPARAMS;  // the scene surface follows one target
  }
  HResult BeginScene() override {
    if (mInScene) return DDERR_GENERIC;
    LockInfo info;
    if (HResult hr = mTarget->Lock(true, false, &info); hr != kOk) return hr;
    SDL_LockSurface(mScene);
    for (int y = 0; y < info.height; ++y) {
      uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(mScene->pixels) + y * mScene->pitch);
      const uint8_t* in = info.pixels + static_cast<size_t>(y) * info.pitch;
      for (int x = 0; x < info.width; ++x) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, in + x * info.format.BytesPerPixel(), info.format.BytesPerPixel());
        out[x] = UnpackRgb(info.format, pixel);
      }
    }
    SDL_UnlockSurface(mScene);
    mTarget->Unlock();
    mInScene = true;
    return kOk;
  }
  HResult EndScene() override {
    if (!mInScene) return DDERR_GENERIC;
    mInScene = false;
    SDL_RenderFlush(mRenderer);
    return WriteBack();
  }
  HResult SetRenderState(RS state, uint32_t value) override {
    if (state == RS::SrcBlend) mSrcBlend = value;
    if (state == RS::DestBlend) mDestBlend = value;
    if (state == RS::AlphaBlend) mAlphaBlend = value != 0;
    return kOk;
  }
  HResult SetStageState(TSS state, uint32_t value) override {
    if (state == TSS::MagFilter) mLinear = value == 2;
    return kOk;
  }
  HResult CreateTexture(int width, int height, unsigned code, TexturePtr* out) override {
    if (TexelBytes(code) == 0 || code == kTexPal8 || width <= 0 || height <= 0) return D3DERR_TEXTURE_CREATE_FAILED;
    auto texture = std::make_shared<SdlTexture>(mRenderer, width, height, code);
    if (texture->mTexture == nullptr) return D3DERR_TEXTURE_CREATE_FAILED;
    *out = texture;
    return kOk;
  }
  HResult CreatePalette(const uint32_t argb[256], PalettePtr* out) override {
    (void)argb;
    (void)out;
    return kUnsupported;  // palette textures are never offered
  }
  HResult SetTexture(Texture* texture) override {
    mTexture = static_cast<SdlTexture*>(texture);
    return kOk;
  }
  HResult Draw(Prim prim, const RenderVertex* vertices, int count) override {
    if (vertices == nullptr || count < 2) return DDERR_INVALIDPARAMS;
    // Pixel centres lie on integers for the caller and on halves for SDL.
    // SDL's software triangles sample the texture at a pixel's corner, not its
    // centre: moving the texture half a texel keeps samples off texel borders.
    const float halfU = mTexture != nullptr ? 0.5f / mTexture->mWidth : 0;
    const float halfV = mTexture != nullptr ? 0.5f / mTexture->mHeight : 0;
    auto convert = [halfU, halfV](const RenderVertex& v) {
      SDL_Vertex out;
      out.position = SDL_FPoint{v.x + 0.5f, v.y + 0.5f};
      out.color = SDL_Color{static_cast<Uint8>(v.diffuse >> 16), static_cast<Uint8>(v.diffuse >> 8),
                            static_cast<Uint8>(v.diffuse), static_cast<Uint8>(v.diffuse >> 24)};
      out.tex_coord = SDL_FPoint{v.u + halfU, v.v + halfV};
      return out;
    };
    SDL_BlendMode mode = Blend();
    if (prim == Prim::LineStrip) {
      SDL_SetRenderDrawBlendMode(mRenderer, mode);
      for (int i = 0; i + 1 < count; ++i) {
        const RenderVertex &a = vertices[i], &b = vertices[i + 1];
        // The caller's short last segment only asks for the end pixel, which
        // SDL's lines light anyway.
        if (i > 0 && std::abs(b.x - a.x) < 1 && std::abs(b.y - a.y) < 1) continue;
        SDL_SetRenderDrawColor(mRenderer, (a.diffuse >> 16) & 0xFF, (a.diffuse >> 8) & 0xFF, a.diffuse & 0xFF,
                               a.diffuse >> 24);
        SDL_RenderDrawLineF(mRenderer, a.x, a.y, b.x, b.y);
      }
      return kOk;
    }
    std::vector<SDL_Vertex> list;
    if (prim == Prim::TriangleList) {
      for (int i = 0; i + 2 < count; i += 3)
        for (int k = 0; k < 3; ++k) list.push_back(convert(vertices[i + k]));
    } else {
      for (int i = 2; i < count; ++i) {
        const bool fan = prim == Prim::TriangleFan;
        list.push_back(convert(vertices[fan ? 0 : i - 2]));
        list.push_back(convert(vertices[i - 1]));
        list.push_back(convert(vertices[i]));
      }
    }
    SDL_Texture* texture = mTexture != nullptr ? mTexture->Current() : nullptr;
    if (texture != nullptr) {
      SDL_SetTextureScaleMode(texture, mLinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
      // A blend the renderer cannot do draws nothing; the capability test sees it.
      if (SDL_SetTextureBlendMode(texture, mode) != 0) return kOk;
      if (prim == Prim::TriangleStrip && count == 4 && CopyQuad(texture, vertices)) return kOk;
      SDL_SetTextureColorMod(texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(texture, 255);
    } else if (SDL_SetRenderDrawBlendMode(mRenderer, mode) != 0) {
      return kOk;
    }
    if (SDL_RenderGeometry(mRenderer, texture, list.data(), static_cast<int>(list.size()), nullptr, 0) != 0) {
      return DDERR_GENERIC;
    }
    return kOk;
  }
  HResult ReadPixels(uint32_t* out, int width, int height) override {
    SDL_RenderFlush(mRenderer);
    SDL_Rect r{0, 0, width, height};
    return SDL_RenderReadPixels(mRenderer, &r, SDL_PIXELFORMAT_ARGB8888, out, width * 4) == 0 ? kOk : DDERR_GENERIC;
  }

 private:
  // An upright textured rectangle of one colour goes through SDL's copy, whose
  // pixel coverage and texel choice are exact; its triangles cover one column
  // and row too many.
  bool CopyQuad(SDL_Texture* texture, const RenderVertex* q) {
    const RenderVertex &tl = q[0], &bl = q[1], &tr = q[2], &br = q[3];
    if (tl.x != bl.x || tr.x != br.x || tl.y != tr.y || bl.y != br.y) return false;
    if (tl.u != bl.u || tr.u != br.u || tl.v != tr.v || bl.v != br.v) return false;
    if (tl.diffuse != bl.diffuse || tl.diffuse != tr.diffuse || tl.diffuse != br.diffuse) return false;
    const float w = static_cast<float>(mTexture->mWidth), h = static_cast<float>(mTexture->mHeight);
    float u0 = tl.u * w, u1 = tr.u * w, v0 = tl.v * h, v1 = bl.v * h;
    float x0 = tl.x, x1 = tr.x, y0 = tl.y, y1 = bl.y;
    int flip = SDL_FLIP_NONE;
    // A mirrored quad has its texture running the other way.
    if ((u1 < u0) != (x1 < x0)) flip |= SDL_FLIP_HORIZONTAL;
    if ((v1 < v0) != (y1 < y0)) flip |= SDL_FLIP_VERTICAL;
    if (u1 < u0) std::swap(u0, u1);
    if (v1 < v0) std::swap(v0, v1);
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    const SDL_Rect src{static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(v0)),
                       static_cast<int>(std::lround(u1 - u0)), static_cast<int>(std::lround(v1 - v0))};
    const SDL_FRect dst{x0 + 0.5f, y0 + 0.5f, x1 - x0, y1 - y0};
    SDL_SetTextureColorMod(texture, (tl.diffuse >> 16) & 0xFF, (tl.diffuse >> 8) & 0xFF, tl.diffuse & 0xFF);
    SDL_SetTextureAlphaMod(texture, tl.diffuse >> 24);
    SDL_RenderCopyExF(mRenderer, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return true;
  }

  SDL_BlendMode Blend() const {
    if (!mAlphaBlend) return SDL_BLENDMODE_NONE;
    if (mSrcBlend == kBlendSrcAlpha && mDestBlend == kBlendInvSrcAlpha) return SDL_BLENDMODE_BLEND;
    if (mSrcBlend == kBlendSrcAlpha && mDestBlend == kBlendOne) return SDL_BLENDMODE_ADD;
    auto factor = [](uint32_t f) {
      return f == kBlendOne           ? SDL_BLENDFACTOR_ONE
             : f == kBlendSrcAlpha    ? SDL_BLENDFACTOR_SRC_ALPHA
             : f == kBlendInvSrcAlpha ? SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA
                                      : SDL_BLENDFACTOR_ZERO;
    };
    return SDL_ComposeCustomBlendMode(factor(mSrcBlend), factor(mDestBlend), SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
  }

  HResult WriteBack() {
    LockInfo info;
    if (HResult hr = mTarget->Lock(false, true, &info); hr != kOk) return hr;
    SDL_LockSurface(mScene);
    const int bytes = info.format.BytesPerPixel();
    for (int y = 0; y < info.height; ++y) {
      const uint32_t* in =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mScene->pixels) + y * mScene->pitch);
      uint8_t* out = info.pixels + static_cast<size_t>(y) * info.pitch;
      for (int x = 0; x < info.width; ++x) {
        uint32_t pixel = PackRgb(info.format, in[x] & 0xFFFFFF);
        std::memcpy(out + x * bytes, &pixel, bytes);
      }
    }
    SDL_UnlockSurface(mScene);
    return mTarget->Unlock();
  }

  Surface* mTarget;
  SDL_Surface* mScene;
  SDL_Renderer* mRenderer;
  SdlTexture* mTexture = nullptr;
  bool mInScene = false, mAlphaBlend = false, mLinear = false;
  uint32_t mSrcBlend = kBlendSrcAlpha, mDestBlend = kBlendInvSrcAlpha;
};

class SdlSoftwareRenderSystem : public RenderSystem {
 public:
  HResult CreateDevice(Surface* target, std::unique_ptr<RenderDevice>* out) override {
    if (target == nullptr || !target->Format().Drawable()) return DDERR_INVALIDPIXELFORMAT;
    Size size = target->GetSize();
    SDL_Surface* scene = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (scene == nullptr) return DDERR_OUTOFMEMORY;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(scene);
    if (renderer == nullptr) {
      SDL_FreeSurface(scene);
      return D3DERR_INITFAILED;
    }
    *out = std::make_unique<SdlRenderDevice>(target, scene, renderer);
    return kOk;
  }

  HResult Identify(AdapterId* out) override {
    const char* video = SDL_GetCurrentVideoDriver();
    std::string driver = video != nullptr ? video : "none";
    out->description = "SDL software on " + driver;
    // A stable identity per renderer and video driver: FNV-1a over the description.
    uint64_t hash = 1469598103934665603ull;
    for (int round = 0; round < 2; ++round) {
      for (char c : out->description + (round ? "#" : "")) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
      std::memcpy(out->guid + 8 * round, &hash, 8);
    }
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&SDL_CreateSoftwareRenderer), &info) != 0 && info.dli_fname != nullptr) {
      out->driverFile = info.dli_fname;
      struct stat st {};
      if (stat(info.dli_fname, &st) == 0) {
        std::tm tm{};
        gmtime_r(&st.st_mtime, &tm);
        out->driverYear = tm.tm_year + 1900;
      }
    }
    return kOk;
  }
};

}  // namespace

std::unique_ptr<RenderSystem> CreateSdlSoftwareRenderSystem() { return std::make_unique<SdlSoftwareRenderSystem>(); }

}  // namespace platform
