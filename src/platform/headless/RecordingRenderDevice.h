#pragma once
// A render device that draws nothing and writes down every call: states,
// textures made and set, and primitives with their vertices. Any call can be
// made to fail by its name and occurrence, so that every step of a renderer's
// failure handling can be reached.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Render.h"

namespace platform {

class RecordingRenderDevice;

class RecordingTexture : public Texture {
 public:
  RecordingTexture(RecordingRenderDevice* device, int id, int width, int height, unsigned code);
  HResult Lock(bool readOnly, TexelLock* out) override;
  HResult Unlock() override;
  HResult SetPalette(PalettePtr palette) override;

  int mId, mWidth, mHeight;
  unsigned mCode;
  std::vector<uint8_t> mTexels;
  PalettePtr mPalette;
  bool mLocked = false;

 private:
  RecordingRenderDevice* mDevice;
};

class RecordingPalette : public Palette {
 public:
  explicit RecordingPalette(const uint32_t argb[256]);
  HResult GetEntries(uint32_t out[256]) override;
  uint32_t mEntries[256];
};

struct RecordedDraw {
  Prim prim;
  int texture;  // id of the texture set, 0 for none
  std::vector<RenderVertex> vertices;
};

class RecordingRenderDevice : public RenderDevice {
 public:
  RecordingRenderDevice() = default;
  explicit RecordingRenderDevice(const RenderCaps& caps) : mCaps(caps) {}

  // The nth call (1 = the next) whose log line starts with name fails with code.
  void FailCall(const std::string& name, int nth = 1, HResult code = DDERR_GENERIC);

  HResult GetCaps(RenderCaps* out) override;
  HResult SetViewport(int x, int y, int width, int height, float zMin, float zMax) override;
  HResult Clear(uint32_t argb, float z) override;
  HResult SetRenderTarget(Surface* target) override;
  HResult BeginScene() override;
  HResult EndScene() override;
  HResult SetRenderState(RS state, uint32_t value) override;
  HResult SetStageState(TSS state, uint32_t value) override;
  HResult CreateTexture(int width, int height, unsigned code, TexturePtr* out) override;
  HResult CreatePalette(const uint32_t argb[256], PalettePtr* out) override;
  HResult SetTexture(Texture* texture) override;
  HResult Draw(Prim prim, const RenderVertex* vertices, int count) override;
  HResult ReadPixels(uint32_t* out, int width, int height) override;

  // Writes a line to the log; the result is the injected failure, if any.
  HResult Record(const std::string& line);
  // Log lines starting with prefix.
  std::vector<std::string> Lines(const std::string& prefix) const;
  void ClearLog() {
    mLog.clear();
    mDraws.clear();
  }

  RenderCaps mCaps{1, 1, 1024, 1024, 0, false, kTexA8R8G8B8 | kTexA4R4G4B4 | kTexR5G6B5};
  std::vector<std::string> mLog;
  std::vector<RecordedDraw> mDraws;
  std::vector<std::shared_ptr<RecordingTexture>> mTextures;  // every texture made
  int mCurrentTexture = 0;
  Surface* mTarget = nullptr;

 private:
  struct Failure {
    std::string name;
    int remaining;
    HResult code;
  };
  std::vector<Failure> mFailures;
};

// Hands out one prepared recording device (then fails) and a fixed identity.
class RecordingRenderSystem : public RenderSystem {
 public:
  HResult CreateDevice(Surface* target, std::unique_ptr<RenderDevice>* out) override;
  HResult Identify(AdapterId* out) override;

  std::unique_ptr<RecordingRenderDevice> mNext = std::make_unique<RecordingRenderDevice>();
  RecordingRenderDevice* mLast = nullptr;  // the device last handed out
  HResult mCreateResult = kOk;
  HResult mIdentifyResult = kOk;
  AdapterId mId;
};

const char* PrimName(Prim prim);

}  // namespace platform
