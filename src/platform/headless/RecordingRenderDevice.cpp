// The recording render device.
#include "platform/headless/RecordingRenderDevice.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// The enumerator's value is the index, so the names must stay in the order of RS.
const char* StateName(RS state) {
  static const char* names[] = {"AlphaBlend", "SrcBlend", "DestBlend", "Lighting", "Dither",
                                "Specular",   "ZWrite",   "ZEnable",   "CullMode"};
  return names[static_cast<int>(state)];
}

// Indexed by value like StateName: the order must follow TSS.
const char* StageName(TSS state) {
  static const char* names[] = {"MinFilter", "MagFilter", "MipFilter", "AlphaOp", "AddressU", "AddressV"};
  return names[static_cast<int>(state)];
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  // A longer line is cut to 255 characters and still ends in a zero.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

}  // namespace

const char* PrimName(Prim prim) {
  switch (prim) {
    case Prim::TriangleStrip: return "TriangleStrip";
    case Prim::TriangleFan: return "TriangleFan";
    case Prim::TriangleList: return "TriangleList";
    case Prim::LineStrip: return "LineStrip";
  }
  return "?";
}

// Rows are packed without padding, so a 64x32 texture with 2-byte texels takes 4096 bytes. They
// start as 0xCD, which tells texels never written from ones set to zero. The device is held by a
// plain pointer and must outlive calls on the texture.
RecordingTexture::RecordingTexture(RecordingRenderDevice* device, int id, int width, int height, unsigned code)
    : mId(id),
      mWidth(width),
      mHeight(height),
      mCode(code),
      mTexels(static_cast<size_t>(width) * height * TexelBytes(code), 0xCD),
      mDevice(device) {}

HResult RecordingTexture::Lock(bool readOnly, TexelLock* out) {
  // Recorded before the lock state is checked: a scripted failure leaves the texture unlocked, and
  // a second Lock is logged even though it is refused.
  if (HResult hr = mDevice->Record(Format("Lock %d %s", mId, readOnly ? "read" : "write")); hr != kOk) return hr;
  if (mLocked) return D3DERR_TEXTURE_LOCKED;
  mLocked = true;
  out->texels = mTexels.data();
  out->pitch = mWidth * TexelBytes(mCode);
  out->width = mWidth;
  out->height = mHeight;
  return kOk;
}

HResult RecordingTexture::Unlock() {
  // A scripted failure returns with mLocked still set, so the texture stays locked until an Unlock
  // succeeds.
  if (HResult hr = mDevice->Record(Format("Unlock %d", mId)); hr != kOk) return hr;
  if (!mLocked) return D3DERR_TEXTURE_NOT_LOCKED;
  mLocked = false;
  return kOk;
}

HResult RecordingTexture::SetPalette(PalettePtr palette) {
  if (HResult hr = mDevice->Record(Format("SetPalette %d", mId)); hr != kOk) return hr;
  mPalette = std::move(palette);
  return kOk;
}

// The parameter is really a pointer, so the size is taken from the member array: 256 entries of 4
// bytes, 1024 in all.
RecordingPalette::RecordingPalette(const uint32_t argb[256]) { std::memcpy(mEntries, argb, sizeof mEntries); }

HResult RecordingPalette::GetEntries(uint32_t out[256]) {
  std::memcpy(out, mEntries, sizeof mEntries);
  return kOk;
}

// The name is compared as a prefix of the log line, arguments included: "SetTexture" matches any
// texture, "SetTexture 2" also matches id 20. Counting starts with the next recorded line.
void RecordingRenderDevice::FailCall(const std::string& name, int nth, HResult code) {
  mFailures.push_back({name, nth, code});
}

// Logs first, then counts the line against the scripted failures in the order they were added.
// After FailCall("Draw", 2) the first Draw lowers remaining from 2 to 1 and succeeds; the second
// brings it to 0, removes the entry and returns its code. Each entry therefore fires once, and
// entries behind the one that fires do not count that line.
HResult RecordingRenderDevice::Record(const std::string& line) {
  mLog.push_back(line);
  for (auto it = mFailures.begin(); it != mFailures.end(); ++it) {
    if (line.compare(0, it->name.size(), it->name) != 0) continue;
    if (--it->remaining > 0) continue;
    // Copied out because erase destroys the entry.
    HResult code = it->code;
    mFailures.erase(it);
    // Added at the end, so Lines still finds a failed call by its prefix.
    mLog.back() += " FAILED";
    return code;
  }
  return kOk;
}

std::vector<std::string> RecordingRenderDevice::Lines(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& line : mLog) {
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
  }
  return out;
}

HResult RecordingRenderDevice::GetCaps(RenderCaps* out) {
  if (HResult hr = Record("GetCaps"); hr != kOk) return hr;
  *out = mCaps;
  return kOk;
}

HResult RecordingRenderDevice::SetViewport(int x, int y, int width, int height, float zMin, float zMax) {
  return Record(Format("SetViewport %d %d %d %d %g %g", x, y, width, height, zMin, zMax));
}

HResult RecordingRenderDevice::Clear(uint32_t argb, float z) { return Record(Format("Clear %08X %g", argb, z)); }

HResult RecordingRenderDevice::SetRenderTarget(Surface* target) {
  HResult hr = Record("SetRenderTarget");
  // A failed call leaves the former target in place. The pointer is only stored, not owned.
  if (hr == kOk) mTarget = target;
  return hr;
}

HResult RecordingRenderDevice::BeginScene() { return Record("BeginScene"); }
HResult RecordingRenderDevice::EndScene() { return Record("EndScene"); }

HResult RecordingRenderDevice::SetRenderState(RS state, uint32_t value) {
  return Record(Format("SetRenderState %s %u", StateName(state), value));
}

HResult RecordingRenderDevice::SetStageState(TSS state, uint32_t value) {
  return Record(Format("SetStageState %s %u", StageName(state), value));
}

HResult RecordingRenderDevice::CreateTexture(int width, int height, unsigned code, TexturePtr* out) {
  if (HResult hr = Record(Format("CreateTexture %dx%d %u", width, height, code)); hr != kOk) return hr;
  // The id is the texture's place in mTextures plus one, since SetTexture uses 0 for no texture. A
  // failed creation returns earlier and uses up no id.
  auto texture = std::make_shared<RecordingTexture>(this, static_cast<int>(mTextures.size()) + 1, width, height, code);
  // This second reference keeps the texels readable after the caller drops its own.
  mTextures.push_back(texture);
  *out = texture;
  return kOk;
}

HResult RecordingRenderDevice::CreatePalette(const uint32_t argb[256], PalettePtr* out) {
  if (HResult hr = Record("CreatePalette"); hr != kOk) return hr;
  *out = std::make_shared<RecordingPalette>(argb);
  return kOk;
}

HResult RecordingRenderDevice::SetTexture(Texture* texture) {
  // The cast is unchecked: the texture must be a RecordingTexture, such as CreateTexture makes.
  int id = texture != nullptr ? static_cast<RecordingTexture*>(texture)->mId : 0;
  HResult hr = Record(Format("SetTexture %d", id));
  // After a failure, later draws are still recorded with the texture set before.
  if (hr == kOk) mCurrentTexture = id;
  return hr;
}

HResult RecordingRenderDevice::Draw(Prim prim, const RenderVertex* vertices, int count) {
  HResult hr = Record(Format("Draw %s %d", PrimName(prim), count));
  // The vertices are copied, so the caller may reuse its array at once. A failed draw shows in the
  // log but not in mDraws.
  if (hr == kOk) mDraws.push_back({prim, mCurrentTexture, std::vector<RenderVertex>(vertices, vertices + count)});
  return hr;
}

HResult RecordingRenderDevice::ReadPixels(uint32_t* out, int width, int height) {
  if (HResult hr = Record("ReadPixels"); hr != kOk) return hr;
  // Nothing is ever drawn, so every pixel reads as zero.
  std::memset(out, 0, sizeof(uint32_t) * width * height);
  return kOk;
}

HResult RecordingRenderSystem::CreateDevice(Surface* target, std::unique_ptr<RenderDevice>* out) {
  (void)target;
  // A scripted result goes first; without one, an empty mNext, as after an earlier success, gives
  // D3DERR_INITFAILED.
  if (mCreateResult != kOk || !mNext) return mCreateResult != kOk ? mCreateResult : D3DERR_INITFAILED;
  // Taken before the move empties mNext. The caller owns the device, so mLast is valid only while
  // the caller keeps it.
  mLast = mNext.get();
  *out = std::move(mNext);
  return kOk;
}

HResult RecordingRenderSystem::Identify(AdapterId* out) {
  if (mIdentifyResult != kOk) return mIdentifyResult;
  *out = mId;
  return kOk;
}

}  // namespace platform
