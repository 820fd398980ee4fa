#pragma once
// Surfaces kept in ordinary memory, and the device logic that the display
// backends share (the SDL display presents them; the test display captures them).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/Display.h"

namespace platform {

// What one device's surfaces share: the lock that keeps the cursor thread's blits
// and the main thread's presenting apart, the loss count, the video memory in use,
// and the hook through which the test device fails named steps.
class SurfaceHost {
 public:
  virtual ~SurfaceHost() = default;

  // Steps: "SetCooperation", "SetMode", "CreatePrimary", "BackBuffer",
  // "CreateSurface", "AttachClipper", "MonitorHz", "VideoMemory", "Lock", "Unlock",
  // "SetSourceKey", "Blt", "Flip", "DrawCoverage". kOk lets the step run.
  virtual HResult StepResult(const char* step) {
    (void)step;
    return kOk;
  }

  std::recursive_mutex& Mutex() { return mMutex; }
  uint32_t LossCount() const { return mLossCount.load(std::memory_order_acquire); }
  void Lose() { mLossCount.fetch_add(1, std::memory_order_acq_rel); }
  uint64_t VideoBytes() const { return mVideoBytes.load(std::memory_order_acquire); }
  void AddVideoBytes(uint64_t bytes) { mVideoBytes.fetch_add(bytes, std::memory_order_acq_rel); }
  void RemoveVideoBytes(uint64_t bytes) { mVideoBytes.fetch_sub(bytes, std::memory_order_acq_rel); }

 private:
  std::recursive_mutex mMutex;
  std::atomic<uint32_t> mLossCount{0};
  std::atomic<uint64_t> mVideoBytes{0};
};

enum class SurfaceRole { OffScreen, Primary, BackBuffer };

class MemorySurface final : public Surface {
 public:
  // Sides above this are refused rather than attempted.
  static constexpr int kMaxSide = 16384;
  // Every row is padded to a multiple of 4 bytes, then by pitchPadding more bytes;
  // padding holds kPadByte so that writes past a row's end can be found.
  static constexpr uint8_t kPadByte = 0xA5;

  static HResult Make(std::shared_ptr<SurfaceHost> host, Size size, PixelFormat format, int pitchPadding,
                      SurfaceRole role, bool videoMemory, std::shared_ptr<MemorySurface>* out);
  // A surface drawing on memory its device lends (the output's own, shown as
  // it stands), rows pitch bytes apart. The device keeps the memory alive
  // until it has lost every surface drawn on it.
  static HResult MakeOver(std::shared_ptr<SurfaceHost> host, Size size, PixelFormat format, uint8_t* pixels,
                          int pitch, SurfaceRole role, bool videoMemory, std::shared_ptr<MemorySurface>* out);
  ~MemorySurface() override;

  Size GetSize() const override { return mSize; }
  PixelFormat Format() const override { return mFormat; }
  bool InVideoMemory() const override { return mVideoMemory; }
  HResult Lock(bool readOnly, bool writeOnly, LockInfo* info) override;
  HResult Unlock() override;
  HResult SetSourceKey(uint32_t key) override;
  HResult Blt(const Rect* dst, Surface* src, const Rect* srcRect, unsigned flags) override;
  HResult Flip() override;
  HResult DrawCoverage(const Coverage& coverage, int x, int y, uint32_t rgb, const Rect& clip) override;

  // --- for the devices (call with the host's mutex held where pixels are read)
  SurfaceRole Role() const { return mRole; }
  SurfaceHost& Host() { return *mHost; }
  int Pitch() const { return mPitch; }
  const uint8_t* Row(int y) const { return mPixels->data() + static_cast<size_t>(y) * mPitch; }
  uint32_t PixelAt(int x, int y) const;
  bool IsLost() const;
  bool IsLocked() const { return mLocked; }
  void SetBackBuffer(std::shared_ptr<MemorySurface> back) { mBack = std::move(back); }
  const std::shared_ptr<MemorySurface>& BackBufferSurface() const { return mBack; }
  void SetClip(const Rect& clip) { mClip = clip; }
  bool HasClipper() const { return mClip.has_value(); }
  // True once after the primary's shown pixels changed.
  bool TakeDirty() { return !TakeDirtyAreas().empty(); }
  // Where the primary's shown pixels changed since last asked (none: nowhere),
  // as the places written, which may overlap. Past a few dozen places they
  // are taken together as the one rectangle about them all.
  std::vector<Rect> TakeDirtyAreas();
  // The whole primary is to be shown again.
  void MarkDirty() { NoteWrite(); }
  // Whether every row's padding still holds kPadByte (lent memory's padding
  // is not the surface's own and is not asked).
  bool PaddingIntact() const;
  bool DrawsOnLentPixels() const { return mPixels->lent != nullptr; }
  // Moves pixels the device lent into memory of the surface's own, for every
  // surface drawing on them, keeping the picture: false (nothing moved) while
  // any of those surfaces is locked, or without the memory.
  bool KeepOwnPixels();
  // An off-screen surface whose pixels are this primary's own: what is drawn
  // on it is what the primary shows. It is lost with the primary.
  HResult MakeShownSurface(std::shared_ptr<MemorySurface>* out);

 private:
  // A surface's pixels: its own, or memory lent by its device.
  struct Pixels {
    std::vector<uint8_t> own;
    uint8_t* lent = nullptr;
    size_t lentSize = 0;
    int locks = 0;  // of the surfaces drawing on these pixels
    uint8_t* data() { return lent != nullptr ? lent : own.data(); }
    const uint8_t* data() const { return lent != nullptr ? lent : own.data(); }
    size_t size() const { return lent != nullptr ? lentSize : own.size(); }
  };
  // With pixels, the surface draws on those (a primary's, already padded, or
  // lent); showsPrimary says they are a primary's.
  MemorySurface(std::shared_ptr<SurfaceHost> host, Size size, PixelFormat format, int pitch, SurfaceRole role,
                bool videoMemory, std::shared_ptr<Pixels> pixels = nullptr, bool showsPrimary = false);
  uint8_t* MutableRow(int y) { return mPixels->data() + static_cast<size_t>(y) * mPitch; }
  void NoteWrite();
  void NoteWrite(const Rect& area);

  std::shared_ptr<SurfaceHost> mHost;
  Size mSize;
  PixelFormat mFormat;
  int mPitch = 0;
  SurfaceRole mRole = SurfaceRole::OffScreen;
  bool mVideoMemory = false;
  uint32_t mLossAtMaking = 0;
  // Shared by a primary and the surface drawn as its picture; a flip swaps
  // the primary's with its back buffer's.
  std::shared_ptr<Pixels> mPixels;
  bool mShowsPrimary = false;  // the pixels are a primary's
  bool mLocked = false;
  bool mLockWrites = false;
  std::optional<uint32_t> mKey;
  std::optional<Rect> mClip;
  std::shared_ptr<MemorySurface> mBack;
  std::atomic<bool> mDirty{false};
  std::vector<Rect> mDirtyAreas;  // under the host's mutex
};

// The display logic of both backends: cooperation, the screen mode, the primary
// with its back buffer and clipper, off-screen surfaces, video memory and loss.
// A backend adds the desktop's facts, the window geometry and presenting.
class MemorySurfaceDevice : public DisplayDevice {
 public:
  HResult SetCooperation(Window* window, bool exclusiveFullScreen) override;
  HResult SetMode(int width, int height, int bits) override;
  void RestoreMode() override;
  HResult CreatePrimary(bool flipChain, bool for3D, SurfacePtr* out) override;
  HResult BackBuffer(Surface* primary, SurfacePtr* out) override;
  HResult CreateSurface(int width, int height, bool videoMemory, bool for3D, SurfacePtr* out) override;
  HResult AttachClipper(Surface* primary, Window* window) override;
  HResult CreateShownSurface(Surface* primary, int width, int height, SurfacePtr* out) override;
  HResult MonitorHz(int* hz) override;
  Point ClientOriginOnPrimary(Window* window) override;
  void FlipToDesktop() override {}
  HResult VideoMemory(uint64_t* total, uint64_t* free) override;
  bool Lost() override;

  // What a reset of the graphics device does: the presented surfaces and those in
  // video memory are lost until made again.
  void LoseSurfaces();

 protected:
  MemorySurfaceDevice(std::shared_ptr<SurfaceHost> host, uint64_t videoMemoryBytes, int pitchPadding);

  // The desktop's format; asked from any thread (surfaces are made on the
  // loading thread too), so a backend answers from what it knows already.
  virtual PixelFormat DesktopFormat() = 0;
  // The format of a full-screen mode of this many bits; none when refused.
  virtual std::optional<PixelFormat> ModeFormat(int bits) = 0;
  // Size of the windowed primary and where the window's client area lies on it.
  virtual Size WindowedPrimarySize(Window* window) = 0;
  virtual Point WindowedOrigin(Window* window) = 0;
  virtual int RefreshHz() = 0;  // negative = unknown
  virtual HResult WindowBound(Window* window) {
    (void)window;
    return kOk;
  }
  // Memory the output shows as it stands, on which a primary of this size and
  // format (with no back buffer) may draw, so that presenting it copies
  // nothing: none unless the backend has such memory. The backend keeps it
  // alive until it has lost every surface drawn on it.
  struct OutputMemory {
    uint8_t* pixels;
    int pitch;
  };
  virtual std::optional<OutputMemory> LendOutput(const Size& size, const PixelFormat& format) {
    (void)size;
    (void)format;
    return std::nullopt;
  }
  // The primary was made; visible is the part of it that is shown.
  virtual HResult PrimaryMade(MemorySurface& primary, const Rect& visible) {
    (void)primary;
    (void)visible;
    return kOk;
  }

  SurfaceHost& Host() { return *mHost; }
  std::shared_ptr<MemorySurface> CurrentPrimary() { return mPrimary.lock(); }
  Rect VisibleRect() const { return mVisible; }
  bool FullScreen() const { return mExclusive; }
  Window* BoundWindow() const { return mWindow; }
  // The bound window is being destroyed: nothing may follow the pointer any more.
  void ForgetWindow();
  PixelFormat DisplayFormat();

 private:
  struct Mode {
    int width, height;
    PixelFormat format;
  };

  std::shared_ptr<SurfaceHost> mHost;
  uint64_t mVideoMemoryBytes = 0;
  int mPitchPadding = 0;
  Window* mWindow = nullptr;
  bool mCooperationSet = false;
  bool mExclusive = false;
  std::optional<Mode> mMode;
  std::weak_ptr<MemorySurface> mPrimary;
  Rect mVisible;
  bool mLost = false;
};

Rect IntersectRects(const Rect& a, const Rect& b);

// A presented picture as the tests read it: raw pixels of the format, rows from the top.
struct CapturedFrame {
  Size size;
  PixelFormat format;
  std::vector<uint32_t> pixels;

  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * size.width + x]; }
  uint32_t RgbAt(int x, int y) const { return UnpackRgb(format, At(x, y)); }
};

}  // namespace platform
