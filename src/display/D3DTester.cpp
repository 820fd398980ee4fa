// The 3-D capability test.
#include "display/D3DTester.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "base/Common.h"
#include "base/Debug.h"
#include "display/D3DInterface.h"
#include "display/DisplayHost.h"
#include "files/FileUtils.h"

namespace Kiln {

// Decides whether 3-D drawing works on this machine by drawing small known scenes into a surface,
// reading the pixels back and comparing them with computed colours. TestD3D drives it: Prepare
// identifies the adapter, consults the stored result and makes the device and textures, RunTests
// draws the scenes, and WriteCache stores the outcome before Cleanup drops everything. Failed
// device calls travel as TestException and are turned into mFailureReason in Prepare and RunScene.
// A failure reason stops the tests, while mWarning only reports a doubt.
bool gTestTexture8888 = false;

namespace {

constexpr uint32_t kTypeDword = 4, kTypeString = 1, kTypeBinary = 3;
constexpr int kCacheVersion = 2;
// A test image is as large as one texture and fits inside the target, so each scene needs a single
// quad per image.
constexpr int kTarget = 100, kTexture = 64;

int Distance2(uint32_t pixel, int red, int green, int blue) {
  const int dr = static_cast<int>((pixel >> 16) & 0xFF) - red, dg = static_cast<int>((pixel >> 8) & 0xFF) - green,
            db = static_cast<int>(pixel & 0xFF) - blue;
  return dr * dr + dg * dg + db * db;
}

// The field of a channel moved so that the mask's top bit lands on bit top.
uint32_t Field(uint32_t pixel, uint32_t mask, int top) {
  if (mask == 0) return 0;
  const int high = 31 - std::countl_zero(mask);
  const uint32_t value = pixel & mask;
  return high > top ? value >> (high - top) : value << (top - high);
}

}  // namespace

// The height comes first, unlike the width-first order of At(x, y). Every pixel starts as 0.
void D3DTestImage::Create(int height, int width) {
  mWidth = width;
  mHeight = height;
  mBits.assign(static_cast<size_t>(width) * height, 0);
}

void D3DTestImage::Fill(uint32_t argb) { std::fill(mBits.begin(), mBits.end(), argb); }

D3DTester::~D3DTester() { Cleanup(); }

// Call this before TestD3D. Both limits are also stored with the result, so changing either one
// makes ReadCache reject what was saved.
void D3DTester::SetVidMemoryConstraints(int minimumMB, int recommendedMB) {
  mMinVidMemory = minimumMB;
  mRecVidMemory = recommendedMB;
}

// Textures go before their device, and the device before the surface it draws into. Clearing
// mRegKey also turns WriteCache off, so the results must be written first.
void D3DTester::Cleanup() {
  mTexture1.reset();
  mTexture2.reset();
  mDevice.reset();
  mTarget.reset();
  mRegKey = false;
}

void D3DTester::ThrowOnDXError(platform::HResult result, const char* step) {
  if (result < 0) throw TestException("DXError - " + std::string(step) + ": " + GetDirectXErrorName(result));
}

void D3DTester::TestD3D(platform::DisplayDevice* display, platform::RenderSystem* system, Test3DHost* app) {
  mApp = app;
  mDisplay = display;
  mD3D = system;
  // During a replay nothing is tested. The three outcomes still go through the sync calls below,
  // so those calls happen in the same order in both cases.
  if (app == nullptr || !app->ReplayingDemo()) {
    mWriteCache = false;
    const bool run = Prepare();
    if (run) RunTests();
    // Reached when Prepare stopped before the cache step or found a stored pass. The result counts
    // as unchanged only if a failure reason could be read from the settings. The test of mRegKey
    // comes first because mApp may be null when it is false.
    if (!run && mUseCache && !mWriteCache) {
      std::vector<uint8_t> room(4096);
      uint32_t type = 0, size = static_cast<uint32_t>(room.size());
      mResultsChanged = !(mRegKey && mApp->RegistryRead("Test3D\\FailureReason", &type, room.data(), &size, true));
      mWriteCache = true;
    }
    if (mWriteCache) WriteCache();
    Cleanup();
  }
  if (app != nullptr) {
    app->SyncDemoString(mFailureReason);
    app->SyncDemoString(mWarning);
    app->SyncDemoBool(mResultsChanged);
  }
}

bool D3DTester::Prepare() {
  try {
    Cleanup();
    mDriverYear = 0;
    mFailureReason.clear();
    mWarning.clear();
    if (mUseCache) mRegKey = mApp != nullptr && mApp->HasSettingsStore();

    if (mD3D == nullptr || mDisplay == nullptr) {
      mFailureReason = "No DirectDrawCreateEx";
      return false;
    }
    platform::AdapterId id;
    ThrowOnDXError(mD3D->Identify(&id), "GetDeviceIdentifier");
    std::memcpy(mDisplayGUID, id.guid, sizeof mDisplayGUID);
    mDriver = id.driverFile;
    mDescription = id.description;

    const platform::DesktopInfo desktop = mDisplay->Desktop();
    uint64_t total = 0, free = 0;
    if (platform::HResult hr = mDisplay->VideoMemory(&total, &free); hr < 0) {
      mWarning = StrFormat("GetAvailableVidMem failed: %s", GetDirectXErrorName(hr).c_str());
    } else {
      // The memory the desktop occupies counts as available.
      const uint64_t bytes =
          static_cast<uint64_t>(desktop.format.bits / 8) * desktop.size.height * desktop.size.width + total;
      const uint64_t megabytes = bytes >> 20;
      // A negative limit is raised to 0 first; cast directly to unsigned, it would become huge and
      // no card would pass.
      if (megabytes < static_cast<uint64_t>(std::max(mMinVidMemory, 0))) {
        mFailureReason = "Not enough video memory.";
        return false;
      }
      if (megabytes < static_cast<uint64_t>(std::max(mRecVidMemory, 0))) mWarning = "Low video memory.";
    }

    if (mUseCache) {
      // A stored pass ends the preparation here with an empty failure reason, so no device is made
      // and no scene is drawn. The memory check above has still been made afresh.
      if (ReadCache()) return false;
      mWriteCache = true;
    }
    // Must be set before IsSupportedCard, which falls back on the year when there is no list to
    // decide.
    mDriverYear = id.driverYear;
    if (!IsSupportedCard()) mWarning = StrFormat("Unsupported video card: %s", mDescription.c_str());

    ThrowOnDXError(mDisplay->CreateSurface(kTarget, kTarget, true, true, &mTarget), "CreateSurface (Primary)");
    mReadBack.Create(kTarget, kTarget);
    ThrowOnDXError(mD3D->CreateDevice(mTarget.get(), &mDevice), "CreateDevice");
    platform::RenderCaps caps;
    ThrowOnDXError(mDevice->GetCaps(&caps), "EnumTextureFormats");
    const bool has8888 = (caps.formats & platform::kTexA8R8G8B8) != 0;
    const bool has4444 = (caps.formats & platform::kTexA4R4G4B4) != 0;
    if (!has8888) mWarning = "A8R8G8B8 texture format not supported.";
    if (!has8888 && !has4444) {
      mFailureReason = "A4R4G4B4 and A8R8G8B8 texture formats not supported.";
      return false;
    }
    // DrawTestImage reads this flag for the texel size and conversion, so it has to agree with the
    // format of the textures made below.
    gTestTexture8888 = has8888;
    const unsigned code = has8888 ? platform::kTexA8R8G8B8 : platform::kTexA4R4G4B4;
    ThrowOnDXError(mDevice->CreateTexture(kTexture, kTexture, code, &mTexture1), "CreateSurface (TextureSurface1)");
    ThrowOnDXError(mDevice->CreateTexture(kTexture, kTexture, code, &mTexture2), "CreateSurface (TextureSurfacd2)");
    return true;
  } catch (const TestException& e) {
    mFailureReason = e.mText;
    return false;
  }
}

bool D3DTester::ReadCache() {
  // Assumed changed until every stored value has been read and has matched, so each early return
  // leaves it true.
  mResultsChanged = true;
  if (!mRegKey) return false;
  auto readDword = [&](const char* name, int* out) {
    uint32_t type = 0, size = 4;
    uint8_t data[4];
    if (!mApp->RegistryRead(std::string("Test3D\\") + name, &type, data, &size, true) || type != kTypeDword || size != 4)
      return false;
    *out = static_cast<int>(data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24);
    return true;
  };
  int version = 0, minimum = 0, recommended = 0;
  // The version, both memory limits and the adapter's GUID form the key of the stored result; one
  // mismatch is enough to test again.
  if (!readDword("Version", &version) || version != kCacheVersion) return false;
  if (!readDword("MinVidMemory", &minimum) || minimum != mMinVidMemory) return false;
  if (!readDword("RecVidMemory", &recommended) || recommended != mRecVidMemory) return false;
  uint8_t guid[16];
  uint32_t type = 0, size = sizeof guid;
  if (!mApp->RegistryRead("Test3D\\DisplayGUID", &type, guid, &size, true) || size != sizeof guid ||
      std::memcmp(guid, mDisplayGUID, sizeof guid) != 0) {
    return false;
  }
  auto readText = [&](const char* name, std::string* out) {
    std::vector<uint8_t> data(4096);
    uint32_t kind = 0, bytes = static_cast<uint32_t>(data.size());
    if (!mApp->RegistryRead(std::string("Test3D\\") + name, &kind, data.data(), &bytes, true)) return false;
    // Stored with its terminating zero.
    out->assign(reinterpret_cast<const char*>(data.data()), strnlen(reinterpret_cast<const char*>(data.data()), bytes));
    return true;
  };
  if (!readText("FailureReason", &mFailureReason) || !readText("Warning", &mWarning)) return false;
  mResultsChanged = false;
  return mFailureReason.empty();
}

void D3DTester::WriteDword(const char* name, int value) {
  uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
  mApp->RegistryWrite(std::string("Test3D\\") + name, kTypeDword, bytes, 4, true);
}

void D3DTester::WriteCache() {
  if (!mRegKey) return;
  WriteDword("Version", kCacheVersion);
  WriteDword("MinVidMemory", mMinVidMemory);
  WriteDword("RecVidMemory", mRecVidMemory);
  mApp->RegistryWrite("Test3D\\DisplayGUID", kTypeBinary, mDisplayGUID, sizeof mDisplayGUID, true);
  // The length includes the terminating zero, so even an empty reason is stored as one byte and
  // can be found again by ReadCache.
  mApp->RegistryWrite("Test3D\\FailureReason", kTypeString, reinterpret_cast<const uint8_t*>(mFailureReason.c_str()),
                      static_cast<uint32_t>(mFailureReason.size() + 1), true);
  mApp->RegistryWrite("Test3D\\Warning", kTypeString, reinterpret_cast<const uint8_t*>(mWarning.c_str()),
                      static_cast<uint32_t>(mWarning.size() + 1), true);
}

// Returns -1 when the list cannot be opened, 0 when no line matches and 1 when one does. A line
// matches if it occurs anywhere in the adapter's description, ignoring case.
int D3DTester::ListMatches(const char* file) {
  std::FILE* in = OpenDiskFile(mListFolder.empty() ? std::string(file) : mListFolder + "/" + file, "r");
  if (in == nullptr) return -1;
  const std::string description = StringToLower(mDescription);
  // A line is read whole but only its start is kept: a broken list cannot make
  // the test hold a huge line.
  constexpr size_t kMaxLine = 4000;
  int found = 0;
  for (int c = 0; found == 0 && c != EOF;) {
    std::string line;
    while ((c = std::getc(in)) != EOF && c != '\n') {
      if (line.size() < kMaxLine) line += static_cast<char>(c);
    }
    line = Trim(line);
    // Empty lines must be skipped, since an empty string is found in every description and would
    // match any card.
    if (!line.empty() && description.find(StringToLower(line)) != std::string::npos) found = 1;
  }
  std::fclose(in);
  return found;
}

// The first list rejects a card outright. The second, if it can be opened, decides alone; only
// without it do the driver year and the known names count. A negative answer leads to a warning in
// Prepare, not to a failure.
bool D3DTester::IsSupportedCard() {
  if (ListMatches("vhwb.dat") == 1) return false;
  if (int listed = ListMatches("vhw.dat"); listed >= 0) return listed == 1;
  if (mDriverYear < 2002) {
    const std::string description = StringToLower(mDescription);
    return description.find("nvidia") != std::string::npos || description.find("radeon") != std::string::npos ||
           description.find("ati ") != std::string::npos;
  }
  return true;
}

// ---- the scenes ----------------------------------------------------------------------------------------

void D3DTester::BeginTestScene(uint32_t srcBlend, uint32_t destBlend) {
  using platform::RS;
  ThrowOnDXError(mDevice->BeginScene(), "");
  ThrowOnDXError(mDevice->Clear(0xFF000000, 1.0f), "Clear");
  ThrowOnDXError(mDevice->SetRenderState(RS::AlphaBlend, 1), "D3DRENDERSTATE_ALPHABLENDENABLE, TRUE");
  ThrowOnDXError(mDevice->SetRenderState(RS::SrcBlend, srcBlend), srcBlend == platform::kBlendOne
                                                                      ? "D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE"
                                                                      : "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA");
  ThrowOnDXError(mDevice->SetRenderState(RS::DestBlend, destBlend),
                 destBlend == platform::kBlendOne ? "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE"
                                                  : "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA");
  ThrowOnDXError(mDevice->SetRenderState(RS::CullMode, 1), "D3DRENDERSTATE_CULLMODE, D3DCULL_NONE");
}

void D3DTester::DrawTestImage(const D3DTestImage& image, int x, int y, uint32_t diffuse) {
  for (int by = 0; by < image.mHeight; by += kTexture) {
    for (int bx = 0; bx < image.mWidth; bx += kTexture) {
      platform::TexelLock lock;
      ThrowOnDXError(mTexture1->Lock(false, &lock), "Lock Texture");
      const int copyWidth = std::min(kTexture, image.mWidth - bx), copyHeight = std::min(kTexture, image.mHeight - by);
      const int bytes = gTestTexture8888 ? 4 : 2;
      if (copyWidth < kTexture || copyHeight < kTexture) {
        // A tile that the image does not fill is zeroed first, since the texture is reused and
        // would still show texels of the tile before.
        for (int row = 0; row < lock.height; ++row) std::memset(lock.texels + row * lock.pitch, 0, lock.width * bytes);
      }
      for (int row = 0; row < copyHeight; ++row) {
        uint8_t* out = lock.texels + static_cast<size_t>(row) * lock.pitch;
        for (int col = 0; col < copyWidth; ++col) {
          const uint32_t texel = PixelToTexel(image.At(bx + col, by + row),
                                              gTestTexture8888 ? platform::kTexA8R8G8B8 : platform::kTexA4R4G4B4);
          std::memcpy(out + col * bytes, &texel, bytes);
        }
      }
      ThrowOnDXError(mTexture1->Unlock(), "Texture Unlock");
      ThrowOnDXError(mDevice->SetTexture(mTexture1.get()), "SetTexture theTexture");
      // Direct3D of this generation puts pixel centres on whole coordinates. Half a pixel less
      // makes pixel 0 sample at 0.5 / 64, the middle of texel 0, so texels land on pixels one to
      // one.
      const float left = x + bx - 0.5f, top = y + by - 0.5f;
      platform::RenderVertex quad[4];
      const float corners[4][4] = {{left, top, 0, 0},
                                   {left, top + kTexture, 0, 1},
                                   {left + kTexture, top, 1, 0},
                                   {left + kTexture, top + kTexture, 1, 1}};
      for (int i = 0; i < 4; ++i) {
        quad[i].x = corners[i][0];
        quad[i].y = corners[i][1];
        quad[i].u = corners[i][2];
        quad[i].v = corners[i][3];
        quad[i].diffuse = diffuse;
      }
      ThrowOnDXError(mDevice->Draw(platform::Prim::TriangleStrip, quad, 4), "DrawPrimitive");
      ThrowOnDXError(mDevice->SetTexture(nullptr), "SetTexture NULL");
    }
  }
}

void D3DTester::ReadBackTarget() {
  platform::LockInfo info;
  ThrowOnDXError(mTarget->Lock(true, false, &info), "CopyPrimary Lock");
  const platform::PixelFormat format = info.format;
  if (format.bits == 24) {
    // Each throw skips the unlock at the end of the method, so the surface is unlocked before it.
    mTarget->Unlock();
    throw TestException("Can't test 24-bit mode.");
  }
  if (format.bits != 32 && format.bits != 16) {
    mTarget->Unlock();
    throw TestException("Invalid Color Depth");
  }
  const int bytes = format.bits / 8;
  for (int y = 0; y < std::min(info.height, mReadBack.mHeight); ++y) {
    for (int x = 0; x < std::min(info.width, mReadBack.mWidth); ++x) {
      // Starts at zero because a 16-bit pixel fills only two of the four bytes.
      uint32_t pixel = 0;
      std::memcpy(&pixel, info.pixels + static_cast<size_t>(y) * info.pitch + x * bytes, bytes);
      mReadBack.At(x, y) =
          0xFF000000 | Field(pixel, format.r, 23) | Field(pixel, format.g, 15) | Field(pixel, format.b, 7);
    }
  }
  mTarget->Unlock();
}

int D3DTester::CheckBlock(const D3DTestImage& image, int red, int green, int blue, bool* uniform) {
  int bad = 0;
  *uniform = true;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      const uint32_t pixel = image.At(x, y);
      // 768 is 3 x 16 x 16, so a pixel may be 16 off in all three channels. White read from a
      // 16-bit R5G6B5 target comes back as 248, 252, 248, a distance of 107, and passes.
      if (Distance2(pixel, red, green, blue) > 768) ++bad;
      if (pixel != image.At(0, 0)) *uniform = false;
    }
  }
  return bad;
}

int D3DTester::CheckStripes(const D3DTestImage& image) {
  int bad = 0;
  // A 64-pixel image drawn at -2 leaves 62 columns and rows in view. The shift is even, so even
  // columns are still the black ones.
  for (int y = 0; y < 62; ++y) {
    for (int x = 0; x < 62; ++x) {
      const int level = (x % 2 == 0) ? 0 : 255;
      if (Distance2(image.At(x, y), level, level, level) > 768) ++bad;
    }
  }
  return bad;
}

bool D3DTester::RunScene(uint32_t srcBlend, uint32_t destBlend, bool modulate, const std::function<void()>& draw) {
  bool sceneOpen = false;
  try {
    BeginTestScene(srcBlend, destBlend);
    sceneOpen = true;
    if (modulate) ThrowOnDXError(mDevice->SetStageState(platform::TSS::AlphaOp, 4), "D3DTSS_ALPHAOP, D3DTOP_MODULATE");
    draw();
    // Cleared before EndScene, so that a failure of EndScene itself does not lead to a second call
    // in the handler.
    sceneOpen = false;
    ThrowOnDXError(mDevice->EndScene(), "EndScene");
    ReadBackTarget();
    return true;
  } catch (const TestException& e) {
    if (sceneOpen) mDevice->EndScene();
    mFailureReason = e.mText;
    return false;
  }
}

// The first image is drawn over black and the second, if given, over the first. A wrong colour is
// a failure; colours within the tolerance that differ among themselves only give the warning.
bool D3DTester::TestBlend(uint32_t srcBlend, uint32_t destBlend, bool modulate, const D3DTestImage& first,
                          uint32_t firstDiffuse, const D3DTestImage* second, uint32_t secondDiffuse, int red, int green,
                          int blue, const char* failure, const char* warning) {
  if (!RunScene(srcBlend, destBlend, modulate, [&] {
        DrawTestImage(first, 0, 0, firstDiffuse);
        if (second != nullptr) DrawTestImage(*second, 0, 0, secondDiffuse);
      })) {
    return false;
  }
  bool uniform = true;
  if (CheckBlock(mReadBack, red, green, blue, &uniform) > 0) {
    mFailureReason = failure;
    return false;
  }
  if (!uniform) mWarning = warning;
  return true;
}

bool D3DTester::TestClip() {
  D3DTestImage stripes(kTexture, kTexture);
  for (int y = 0; y < kTexture; ++y)
    for (int x = 0; x < kTexture; ++x) stripes.At(x, y) = x % 2 == 0 ? 0xFF000000 : 0xFFFFFFFF;
  if (!RunScene(platform::kBlendSrcAlpha, platform::kBlendInvSrcAlpha, false,
                [&] { DrawTestImage(stripes, -2, -2, 0xFFFFFFFF); })) {
    return false;
  }
  if (CheckStripes(mReadBack) > 0) mWarning = "Clip problem detected.";
  return true;
}

void D3DTester::RunTests() {
  using platform::kBlendInvSrcAlpha;
  using platform::kBlendOne;
  using platform::kBlendSrcAlpha;
  constexpr uint32_t kWhite = 0xFFFFFFFF;
  D3DTestImage blue(kTexture, kTexture), red(kTexture, kTexture), grey(kTexture, kTexture),
      halfGrey(kTexture, kTexture), opaqueRed(kTexture, kTexture);
  blue.Fill(0xFF0000FF);
  red.Fill(0x80FF0000);
  grey.Fill(0xFF404040);
  halfGrey.Fill(0x80808080);
  opaqueRed.Fill(0xFFFF0000);
  // Red at alpha 128 over blue gives about 128, 0, 127, close to the 127, 0, 127 expected. If
  // blending were ignored, plain red would be 32513 away in squared distance, far beyond the 768
  // allowed.
  if (!TestBlend(kBlendSrcAlpha, kBlendInvSrcAlpha, false, blue, kWhite, &red, kWhite, 127, 0, 127,
                 "Alpha blend Not Supported", "Alpha blend test not uniform.")) {
    return;
  }
  // 0x40 plus 0x40 is 128 in each channel.
  if (!TestBlend(kBlendOne, kBlendOne, false, grey, kWhite, &grey, kWhite, 128, 128, 128,
                 "Additive blend not supported.", "Additive blend test not uniform.")) {
    return;
  }
  // 128 weighted by an alpha of 128/255 is about 64, and added to the 64 already there it gives
  // 128.
  if (!TestBlend(kBlendSrcAlpha, kBlendOne, false, grey, kWhite, &halfGrey, kWhite, 128, 128, 128,
                 "AlphaAdd blend not supported.", "AlphaAdd blend test not uniform.")) {
    return;
  }
  // The alpha now comes from the vertex colour: an opaque texel times 0x80 gives the same weight
  // as in the first test, and so the same expected colour.
  if (!TestBlend(kBlendSrcAlpha, kBlendInvSrcAlpha, true, blue, kWhite, &opaqueRed, 0x80FFFFFF, 127, 0, 127,
                 "AlphaModulated blend not supported.", "AlphaModulated blend test not uniform.")) {
    return;
  }
  // The result is not needed here: RunScene has already recorded a failed device call, and
  // misplaced stripes only set a warning.
  TestClip();
}

}  // namespace Kiln
