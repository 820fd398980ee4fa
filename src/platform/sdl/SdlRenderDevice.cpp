// The render device on an SDL renderer. The scene is a target texture of the
// target surface's size: a scene starts by loading the target's pixels into it
// and ends by reading them back in the target's own format, so that 2-D drawing
// between scenes and 3-D drawing meet in one picture. Textures keep their texels
// in the device's format (the image code reads them back) and are converted
// when first drawn after a change.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/sdl/SdlRenderContext.h"

namespace platform {

// ---- the shared renderer ---------------------------------------------------------------------

RendererContext::RendererContext(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface, bool startedVideo)
    : mRenderer(renderer),
      mWindow(window),
      mSurface(surface),
      mStartedVideo(startedVideo),
      mOwner(std::this_thread::get_id()) {}

// Textures waiting in mReleased go before the renderer: SDL_DestroyRenderer frees them too, and
// the waiting pointers would then be destroyed a second time. The window or surface goes after the
// renderer that draws into it, and SDL's video last.
RendererContext::~RendererContext() {
  Sweep();
  SDL_DestroyRenderer(mRenderer);  // and every texture still made on it
  if (mWindow != nullptr) SDL_DestroyWindow(mWindow);
  if (mSurface != nullptr) SDL_FreeSurface(mSurface);
  if (mStartedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Null is accepted because a texture whose creation failed still comes through here from its
// destructor. The lock guards the waiting list alone, which Sweep empties.
void RendererContext::Release(SDL_Texture* texture) {
  if (texture == nullptr) return;
  if (OnOwnerThread()) {
    SDL_DestroyTexture(texture);
    return;
  }
  std::lock_guard lock(mLock);
  mReleased.push_back(texture);
}

// The list is swapped out under the lock and destroyed after it, so a thread in Release does not
// wait for SDL. It runs at each scene's start, when a device is made and when the context ends.
void RendererContext::Sweep() {
  std::vector<SDL_Texture*> released;
  {
    std::lock_guard lock(mLock);
    released.swap(mReleased);
  }
  for (SDL_Texture* texture : released) SDL_DestroyTexture(texture);
}

namespace {

constexpr HResult kUnsupported = DDERR_UNSUPPORTED;

uint32_t ToArgb(uint32_t texel, unsigned code) {
  switch (code) {
    case kTexA4R4G4B4: {
      uint32_t a = (texel >> 12) & 0xF, r = (texel >> 8) & 0xF, g = (texel >> 4) & 0xF, b = texel & 0xF;
      // Multiplying by 17 repeats the four bits, so the range ends meet: 0xF becomes 255, 0x8
      // becomes 0x88 and 0 stays 0.
      return (a * 17) << 24 | (r * 17) << 16 | (g * 17) << 8 | (b * 17);
    }
    case kTexR5G6B5: {
      uint32_t r = (texel >> 11) & 0x1F, g = (texel >> 5) & 0x3F, b = texel & 0x1F;
      // The top bits are repeated in the low ones, so full intensity stays full: a 5-bit 31 gives
      // 248 | 7 = 255, and 16 gives 128 | 4 = 132. The format has no alpha and counts as opaque.
      return 0xFF000000 | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
    }
    default: return texel;
  }
}

// True for SDL's own software renderer: its triangles sample a texture at a
// pixel's corner, where a GPU samples at the centre.
bool SamplesAtCorner(SDL_Renderer* renderer) {
  // A failed query counts as a GPU, so no texel shift is applied then.
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// mTexels is the master copy, and Lock hands it out directly. mTexture holds an ARGB copy that
// Current refreshes when a draw needs it, so several locks between two draws cost one conversion.
class SdlTexture : public Texture {
 public:
  SdlTexture(std::shared_ptr<RendererContext> context, int width, int height, unsigned code)
      : mContext(std::move(context)),
        mWidth(width),
        mHeight(height),
        mCode(code),
        mTexels(static_cast<size_t>(width) * height * TexelBytes(code)) {
    // Failure leaves mTexture null rather than reporting it; CreateTexture of the device checks
    // for that.
    mTexture =
        SDL_CreateTexture(mContext->Renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
  }
  ~SdlTexture() override { mContext->Release(mTexture); }
  HResult Lock(bool readOnly, TexelLock* out) override {
    if (mLocked) return D3DERR_TEXTURE_LOCKED;
    mLocked = true;
    // A read-only lock keeps an earlier dirty mark, so texels written before it and not drawn yet
    // still reach SDL.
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

  // The SDL texture, brought up to date with the texels and the filter.
  SDL_Texture* Current(bool linear) {
    if (mTexture == nullptr) return nullptr;
    if (mDirty) {
      std::vector<uint32_t> argb(static_cast<size_t>(mWidth) * mHeight);
      const int bytes = TexelBytes(mCode);
      for (size_t i = 0; i < argb.size(); ++i) {
        uint32_t texel = 0;
        // The copy fills the low bytes of a zeroed word, which relies on a little-endian host: the
        // 16-bit texel 0xF800 arrives as 0x0000F800, as ToArgb's shifts expect.
        std::memcpy(&texel, mTexels.data() + i * bytes, bytes);
        argb[i] = ToArgb(texel, mCode);
      }
      SDL_UpdateTexture(mTexture, nullptr, argb.data(), mWidth * 4);
      mDirty = false;
    }
    if (linear != mLinear) {
      // The filter is the texture's own state, set at once: draws of it still
      // queued must go with the filter they were drawn with.
      SDL_RenderFlush(mContext->Renderer());
      SDL_SetTextureScaleMode(mTexture, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
      mLinear = linear;
    }
    return mTexture;
  }

  // Shared so that the renderer outlives the texture, whose destructor still needs the context.
  std::shared_ptr<RendererContext> mContext;
  int mWidth, mHeight;
  unsigned mCode;
  std::vector<uint8_t> mTexels;
  SDL_Texture* mTexture = nullptr;
  // mDirty starts true so that the first draw uploads even a texture nobody has locked; its texels
  // are zeros until written.
  bool mLocked = false, mDirty = true, mLinear = false;
};

// Several devices can share one renderer, so whatever touches the scene calls Bind first. The
// target surface is borrowed: it must outlive the device, and its pixels change only in WriteBack.
class SdlRenderDevice : public RenderDevice {
 public:
  SdlRenderDevice(std::shared_ptr<RendererContext> context, Surface* target, SDL_Texture* scene)
      : mContext(std::move(context)),
        mRenderer(mContext->Renderer()),
        mTarget(target),
        mScene(scene),
        mSize(target->GetSize()),
        mCornerSampling(SamplesAtCorner(mRenderer)),
        mViewport{0, 0, mSize.width, mSize.height} {}
  ~SdlRenderDevice() override {
    // Clearing the mark matters beyond this device: a later one could be allocated at the same
    // address, and Bind would take it for already bound. The scene stops being the render target
    // before it is released.
    if (mContext->mBoundDevice == this) {
      SDL_SetRenderTarget(mRenderer, nullptr);
      mContext->mBoundDevice = nullptr;
    }
    mContext->Release(mScene);
  }

  HResult GetCaps(RenderCaps* out) override {
    SDL_RendererInfo info{};
    // A failed query leaves info zeroed, so it also ends in the 1024 fallback below.
    SDL_GetRendererInfo(mRenderer, &info);
    // A renderer that names no limit takes the largest piece the renderer uses.
    *out = RenderCaps{1,
                      1,
                      info.max_texture_width > 0 ? info.max_texture_width : 1024,
                      info.max_texture_height > 0 ? info.max_texture_height : 1024,
                      0,
                      false,
                      kTexA8R8G8B8 | kTexA4R4G4B4 | kTexR5G6B5};
    return kOk;
  }
  HResult SetViewport(int x, int y, int width, int height, float, float) override {
    // Stored before Bind, which applies it when another device was bound. The call below covers
    // the case where this one already was. The depth range is ignored.
    mViewport = SDL_Rect{x, y, width, height};
    Bind();
    return SDL_RenderSetViewport(mRenderer, &mViewport) == 0 ? kOk : DDERR_INVALIDPARAMS;
  }
  HResult Clear(uint32_t argb, float) override {
    Bind();
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(mRenderer, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24);
    SDL_RenderClear(mRenderer);
    // Within a scene the clear reaches the target with EndScene; outside one it is written back at
    // once. SDL clears the whole scene whatever the viewport, so no pixels of an earlier scene
    // come along.
    return mInScene ? kOk : WriteBack();
  }
  HResult SetRenderTarget(Surface* target) override {
    return target == mTarget ? kOk : DDERR_INVALIDPARAMS;  // the scene follows one target
  }
  HResult BeginScene() override {
    if (mInScene) return DDERR_GENERIC;
    mContext->Sweep();
    LockInfo info;
    if (HResult hr = mTarget->Lock(true, false, &info); hr != kOk) return hr;
    // This layout matches the scene texture's, so the surface's memory is uploaded as it lies,
    // with its own pitch. Other formats are first unpacked into mStaging.
    const bool direct = info.format == PixelFormat::XRGB8888();
    if (!direct) {
      mStaging.resize(static_cast<size_t>(info.width) * info.height);
      const int bytes = info.format.BytesPerPixel();
      for (int y = 0; y < info.height; ++y) {
        const uint8_t* in = info.pixels + static_cast<size_t>(y) * info.pitch;
        uint32_t* out = mStaging.data() + static_cast<size_t>(y) * info.width;
        for (int x = 0; x < info.width; ++x) {
          uint32_t pixel = 0;
          std::memcpy(&pixel, in + x * bytes, bytes);
          out[x] = UnpackRgb(info.format, pixel);
        }
      }
    }
    // The padding byte of a 32-bit target arrives as alpha: no blend reads the
    // scene's own alpha.
    const int loaded = direct ? SDL_UpdateTexture(mScene, nullptr, info.pixels, info.pitch)
                              : SDL_UpdateTexture(mScene, nullptr, mStaging.data(), info.width * 4);
    // Unlocked before the upload's result is looked at, so that a failure does not leave the
    // target locked. mInScene is set only after success, so a failed BeginScene can be tried
    // again.
    mTarget->Unlock();
    if (loaded != 0) return DDERR_SURFACELOST;
    mInScene = true;
    return kOk;
  }
  HResult EndScene() override {
    if (!mInScene) return DDERR_GENERIC;
    // Cleared before the write-back, so the scene is over even when that fails, and a new one can
    // begin.
    mInScene = false;
    return WriteBack();
  }
  // The states are only remembered here, and Blend combines them at the next draw. States not
  // listed are accepted without effect.
  HResult SetRenderState(RS state, uint32_t value) override {
    if (state == RS::SrcBlend) mSrcBlend = value;
    if (state == RS::DestBlend) mDestBlend = value;
    if (state == RS::AlphaBlend) mAlphaBlend = value != 0;
    return kOk;
  }
  HResult SetStageState(TSS state, uint32_t value) override {
    // Only the magnifying filter is followed, and it serves for shrinking too, as an SDL texture
    // has one scale mode.
    if (state == TSS::MagFilter) mLinear = value == 2;
    return kOk;
  }
  HResult CreateTexture(int width, int height, unsigned code, TexturePtr* out) override {
    if (TexelBytes(code) == 0 || code == kTexPal8 || width <= 0 || height <= 0) return D3DERR_TEXTURE_CREATE_FAILED;
    auto texture = std::make_shared<SdlTexture>(mContext, width, height, code);
    if (texture->mTexture == nullptr) return D3DERR_TEXTURE_CREATE_FAILED;
    *out = texture;
    return kOk;
  }
  HResult CreatePalette(const uint32_t*, PalettePtr*) override {
    return kUnsupported;  // palette textures are never offered
  }
  HResult SetTexture(Texture* texture) override {
    // The pointer is not counted: the texture must live until another, or null for plain colour,
    // is set. The cast requires a texture made by CreateTexture of a device like this one.
    mTexture = static_cast<SdlTexture*>(texture);
    return kOk;
  }
  HResult Draw(Prim prim, const RenderVertex* vertices, int count) override {
    if (vertices == nullptr || count < 2) return DDERR_INVALIDPARAMS;
    Bind();
    SDL_BlendMode mode = Blend();
    if (prim == Prim::LineStrip) return DrawLines(vertices, count, mode);
    std::vector<SDL_Vertex> list = Triangles(prim, vertices, count);
    SDL_Texture* texture = mTexture != nullptr ? mTexture->Current(mLinear) : nullptr;
    if (texture != nullptr) {
      // A blend the renderer cannot do draws nothing; the capability test sees it.
      if (SDL_SetTextureBlendMode(texture, mode) != 0) return kOk;
      if (prim == Prim::TriangleStrip && count == 4 && CopyQuad(texture, vertices)) return kOk;
      // CopyQuad leaves its colour in the texture's modulation. Here the vertices carry the
      // colour, so the modulation goes back to neutral.
      SDL_SetTextureColorMod(texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(texture, 255);
    } else if (SDL_SetRenderDrawBlendMode(mRenderer, mode) != 0) {
      // Untextured triangles take their blend from the renderer, and one it refuses draws nothing,
      // as with textures.
      return kOk;
    }
    if (SDL_RenderGeometry(mRenderer, texture, list.data(), static_cast<int>(list.size()), nullptr, 0) != 0) {
      return DDERR_GENERIC;
    }
    return kOk;
  }
  // Reads from the scene's top left corner into tightly packed rows, so out needs width * height
  // words. Between scenes this is the last scene's picture, without 2-D drawing done on the target
  // since.
  HResult ReadPixels(uint32_t* out, int width, int height) override {
    Bind();
    SDL_Rect r{0, 0, width, height};
    return ReadScene(&r, out, width * 4) ? kOk : DDERR_GENERIC;
  }

 private:
  // The renderer draws into this device's scene, within its viewport.
  void Bind() {
    if (mContext->mBoundDevice == this) return;
    SDL_SetRenderTarget(mRenderer, mScene);
    // Changing the target makes SDL reset the viewport to the whole texture, so the device's own
    // is set after it.
    SDL_RenderSetViewport(mRenderer, &mViewport);
    mContext->mBoundDevice = this;
  }

  // Reads from the scene whatever the viewport: read-back positions are the
  // target's own.
  bool ReadScene(const SDL_Rect* rect, uint32_t* out, int pitch) {
    SDL_RenderSetViewport(mRenderer, nullptr);
    const bool read = SDL_RenderReadPixels(mRenderer, rect, SDL_PIXELFORMAT_ARGB8888, out, pitch) == 0;
    // Put back here because Bind returns early for a device already bound and would not restore
    // it.
    SDL_RenderSetViewport(mRenderer, &mViewport);
    return read;
  }

  std::vector<SDL_Vertex> Triangles(Prim prim, const RenderVertex* vertices, int count) const {
    // Pixel centres lie on integers for the caller and on halves for SDL.
    const float halfU = mCornerSampling && mTexture != nullptr ? 0.5f / mTexture->mWidth : 0;
    const float halfV = mCornerSampling && mTexture != nullptr ? 0.5f / mTexture->mHeight : 0;
    auto convert = [halfU, halfV](const RenderVertex& v) {
      SDL_Vertex out;
      out.position = SDL_FPoint{v.x + 0.5f, v.y + 0.5f};
      out.color = SDL_Color{static_cast<Uint8>(v.diffuse >> 16), static_cast<Uint8>(v.diffuse >> 8),
                            static_cast<Uint8>(v.diffuse), static_cast<Uint8>(v.diffuse >> 24)};
      out.tex_coord = SDL_FPoint{v.u + halfU, v.v + halfV};
      return out;
    };
    std::vector<SDL_Vertex> list;
    if (prim == Prim::TriangleList) {
      // Vertices left over after the last full triangle are dropped: 7 vertices give 2 triangles.
      for (int i = 0; i + 2 < count; i += 3)
        for (int k = 0; k < 3; ++k) list.push_back(convert(vertices[i + k]));
      return list;
    }
    // Each vertex from the third on closes a triangle. Four vertices give 0-1-2 and 1-2-3 as a
    // strip, 0-1-2 and 0-2-3 as a fan. The strip's alternating winding does no harm, as SDL culls
    // nothing.
    for (int i = 2; i < count; ++i) {
      const bool fan = prim == Prim::TriangleFan;
      list.push_back(convert(vertices[fan ? 0 : i - 2]));
      list.push_back(convert(vertices[i - 1]));
      list.push_back(convert(vertices[i]));
    }
    return list;
  }

  // A segment takes the colour of its first vertex, without blending towards the second, and a set
  // texture is ignored.
  HResult DrawLines(const RenderVertex* vertices, int count, SDL_BlendMode mode) {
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

  // An upright textured rectangle of one colour goes through SDL's copy, whose
  // pixel coverage and texel choice are exact; software triangles cover one
  // column and row too many.
  bool CopyQuad(SDL_Texture* texture, const RenderVertex* q) {
    // The strip's order is taken as top left, bottom left, top right, bottom right. Quads in
    // another order, slanted ones or those with a turned texture fail the tests below and are
    // drawn as triangles.
    const RenderVertex &tl = q[0], &bl = q[1], &tr = q[2], &br = q[3];
    if (tl.x != bl.x || tr.x != br.x || tl.y != tr.y || bl.y != br.y) return false;
    if (tl.u != bl.u || tr.u != br.u || tl.v != tr.v || bl.v != br.v) return false;
    if (tl.diffuse != bl.diffuse || tl.diffuse != tr.diffuse || tl.diffuse != br.diffuse) return false;
    const float w = static_cast<float>(mTexture->mWidth), h = static_cast<float>(mTexture->mHeight);
    float u0 = tl.u * w, u1 = tr.u * w, v0 = tl.v * h, v1 = bl.v * h;
    float x0 = tl.x, x1 = tr.x, y0 = tl.y, y1 = bl.y;
    // The flips must be settled before the swaps, which erase the directions. With a width of 64,
    // u from 1 to 0 over rising x gives a horizontal flip and the source 0 to 64; if x falls as
    // well, the two cancel.
    int flip = SDL_FLIP_NONE;
    // A mirrored quad has its texture running the other way.
    if ((u1 < u0) != (x1 < x0)) flip |= SDL_FLIP_HORIZONTAL;
    if ((v1 < v0) != (y1 < y0)) flip |= SDL_FLIP_VERTICAL;
    if (u1 < u0) std::swap(u0, u1);
    if (v1 < v0) std::swap(v0, v1);
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    // Rounded, not cut off: a product of 15.99999 from float arithmetic means texel 16.
    const SDL_Rect src{static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(v0)),
                       static_cast<int>(std::lround(u1 - u0)), static_cast<int>(std::lround(v1 - v0))};
    // The same half-pixel move as for triangles: a quad from -0.5 to 63.5 becomes 0 to 64 and
    // covers pixels 0 to 63.
    const SDL_FRect dst{x0 + 0.5f, y0 + 0.5f, x1 - x0, y1 - y0};
    SDL_SetTextureColorMod(texture, (tl.diffuse >> 16) & 0xFF, (tl.diffuse >> 8) & 0xFF, tl.diffuse & 0xFF);
    SDL_SetTextureAlphaMod(texture, tl.diffuse >> 24);
    SDL_RenderCopyExF(mRenderer, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return true;
  }

  // The two usual pairs use SDL's built-in modes. Other pairs are composed, which a renderer may
  // refuse; Draw finds that out when it sets the mode.
  SDL_BlendMode Blend() const {
    if (!mAlphaBlend) return SDL_BLENDMODE_NONE;
    if (mSrcBlend == kBlendSrcAlpha && mDestBlend == kBlendInvSrcAlpha) return SDL_BLENDMODE_BLEND;
    if (mSrcBlend == kBlendSrcAlpha && mDestBlend == kBlendOne) return SDL_BLENDMODE_ADD;
    // A factor outside these three counts as zero, so that side of the blend drops out.
    auto factor = [](uint32_t f) {
      return f == kBlendOne           ? SDL_BLENDFACTOR_ONE
             : f == kBlendSrcAlpha    ? SDL_BLENDFACTOR_SRC_ALPHA
             : f == kBlendInvSrcAlpha ? SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA
                                      : SDL_BLENDFACTOR_ZERO;
    };
    return SDL_ComposeCustomBlendMode(factor(mSrcBlend), factor(mDestBlend), SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
  }

  // The scene, in the target's format, into the target.
  HResult WriteBack() {
    // Another device may have drawn since this scene began. The scene is read before the target is
    // locked, so a failed read leaves the target's pixels alone.
    Bind();
    mStaging.resize(static_cast<size_t>(mSize.width) * mSize.height);
    SDL_Rect all{0, 0, mSize.width, mSize.height};
    if (!ReadScene(&all, mStaging.data(), mSize.width * 4)) return DDERR_SURFACELOST;
    LockInfo info;
    if (HResult hr = mTarget->Lock(false, true, &info); hr != kOk) return hr;
    const int bytes = info.format.BytesPerPixel();
    const bool direct = info.format == PixelFormat::XRGB8888();
    for (int y = 0; y < info.height; ++y) {
      const uint32_t* in = mStaging.data() + static_cast<size_t>(y) * mSize.width;
      uint8_t* out = info.pixels + static_cast<size_t>(y) * info.pitch;
      if (direct) {
        uint32_t* row = reinterpret_cast<uint32_t*>(out);
        // The scene's alpha is dropped so that it does not land in the padding byte: 0xFF204060 is
        // stored as 0x00204060.
        for (int x = 0; x < info.width; ++x) row[x] = in[x] & 0xFFFFFF;
        continue;
      }
      for (int x = 0; x < info.width; ++x) {
        uint32_t pixel = PackRgb(info.format, in[x] & 0xFFFFFF);
        std::memcpy(out + x * bytes, &pixel, bytes);
      }
    }
    return mTarget->Unlock();
  }

  // The order of these members matters: the constructor sets mRenderer from mContext,
  // mCornerSampling from mRenderer and mViewport from mSize.
  std::shared_ptr<RendererContext> mContext;
  SDL_Renderer* mRenderer;
  Surface* mTarget;
  SDL_Texture* mScene;
  // Taken once, at creation. The scene and the read-back buffer have this size while the copy
  // loops follow the locked surface, so the target must keep its size.
  Size mSize;
  bool mCornerSampling;
  SDL_Rect mViewport;
  // Scratch space for BeginScene and WriteBack, kept to save allocations; nothing in it carries
  // over between calls.
  std::vector<uint32_t> mStaging;
  SdlTexture* mTexture = nullptr;
  bool mInScene = false, mAlphaBlend = false, mLinear = false;
  uint32_t mSrcBlend = kBlendSrcAlpha, mDestBlend = kBlendInvSrcAlpha;
};

}  // namespace

HResult CreateSdlRenderDevice(const std::shared_ptr<RendererContext>& context, Surface* target,
                              std::unique_ptr<RenderDevice>* out) {
  if (target == nullptr || !target->Format().Drawable()) return DDERR_INVALIDPIXELFORMAT;
  // Checked before Sweep and the texture's creation, which both need the renderer's thread.
  if (!context->OnOwnerThread()) return D3DERR_INITFAILED;
  context->Sweep();
  const Size size = target->GetSize();
  // Its pixels are undefined until the first BeginScene or Clear. The new device takes it over and
  // releases it through the context.
  SDL_Texture* scene = SDL_CreateTexture(context->Renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         size.width, size.height);
  if (scene == nullptr) return DDERR_OUTOFVIDEOMEMORY;
  *out = std::make_unique<SdlRenderDevice>(context, target, scene);
  return kOk;
}

}  // namespace platform
