#pragma once
// The 3-D capability test: identifies the graphics adapter, checks its video
// memory and the card lists, then draws five small scenes off screen and reads
// them back to see whether blending and clipping work. The outcome is a failure
// text (3-D must not be used) and a warning text (3-D works but is not
// recommended), cached in the settings per adapter and carried through demos.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Render.h"

namespace Kiln {

class Test3DHost;

// Whether the test textures are 32-bit (else 16-bit with 4-bit alpha).
extern bool gTestTexture8888;

class D3DTestImage {
 public:
  D3DTestImage() = default;
  D3DTestImage(int width, int height) { Create(height, width); }
  virtual ~D3DTestImage() = default;
  void Create(int height, int width);
  uint32_t& At(int x, int y) { return mBits[static_cast<size_t>(y) * mWidth + x]; }
  uint32_t At(int x, int y) const { return mBits[static_cast<size_t>(y) * mWidth + x]; }
  void Fill(uint32_t argb);

  std::vector<uint32_t> mBits;
  int mWidth = 0, mHeight = 0;
};

class D3DTester {
 public:
  class TestException : public std::exception {
   public:
    explicit TestException(std::string text) : mText(std::move(text)) {}
    const char* what() const noexcept override { return mText.c_str(); }
    std::string mText;
  };

  D3DTester() = default;
  virtual ~D3DTester();
  D3DTester(const D3DTester&) = delete;
  D3DTester& operator=(const D3DTester&) = delete;

  void SetVidMemoryConstraints(int minimumMB, int recommendedMB);
  // The whole test, on the display device and render system of the application
  // (host may be null: then no cache and no demo).
  void TestD3D(platform::DisplayDevice* display, platform::RenderSystem* system, Test3DHost* host);

  // The lines of a card list match (exposed for tests of the lists).
  bool IsSupportedCard();
  // Bad pixels in the top-left 10 x 10 against (r, g, b); uniform when all equal.
  static int CheckBlock(const D3DTestImage& image, int red, int green, int blue, bool* uniform);
  // Pixels of the top-left 62 x 62 that differ from black/white stripes.
  static int CheckStripes(const D3DTestImage& image);

  platform::DisplayDevice* mDisplay = nullptr;
  platform::RenderSystem* mD3D = nullptr;
  platform::SurfacePtr mTarget;
  platform::TexturePtr mTexture1, mTexture2;
  std::unique_ptr<platform::RenderDevice> mDevice;
  bool mRegKey = false;  // the cache is reachable
  uint8_t mDisplayGUID[16] = {};
  std::string mDriver, mDescription;
  D3DTestImage mReadBack;
  std::string mFailureReason, mWarning;
  int mMinVidMemory = 0, mRecVidMemory = 0;
  bool mUseCache = true, mWriteCache = false, mResultsChanged = false;
  int mDriverYear = 0;
  // Folder of "vhw.dat" and "vhwb.dat"; empty for the working directory.
  std::string mListFolder;

 private:
  bool Prepare();
  bool ReadCache();
  void WriteCache();
  void RunTests();
  void Cleanup();
  void ThrowOnDXError(platform::HResult result, const char* step);
  void ReadBackTarget();
  void DrawTestImage(const D3DTestImage& image, int x, int y, uint32_t diffuse);
  bool TestBlend(uint32_t srcBlend, uint32_t destBlend, bool modulate, const D3DTestImage& first, uint32_t firstDiffuse,
                 const D3DTestImage* second, uint32_t secondDiffuse, int red, int green, int blue, const char* failure,
                 const char* warning);
  bool TestClip();
  // One scene: states, drawing, read-back; false (with the failure set) on an error.
  bool RunScene(uint32_t srcBlend, uint32_t destBlend, bool modulate, const std::function<void()>& draw);
  void BeginTestScene(uint32_t srcBlend, uint32_t destBlend);
  int ListMatches(const char* file);  // -1: no file, 0: no line matches, 1: a line matches

  void WriteDword(const char* name, int value);

  Test3DHost* mApp = nullptr;
};

}  // namespace Kiln
