#pragma once
// The display over SDL: memory surfaces, and one streaming texture through which
// the primary reaches the window. Full screen scales the picture onto the desktop
// with its proportions kept. SDL is called on the main thread only (Present, and the
// device calls that make the primary); surface work may run on any thread.
#include <optional>
#include <string>
#include <vector>

#include "platform/MemorySurface.h"
#include "platform/sdl/SdlWindowSystem.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace platform {

// "565", "555" or "8888"; none for anything else.
std::optional<PixelFormat> ParseDisplayFormat(const std::string& text);

struct SdlDisplayOptions {
  std::optional<PixelFormat> forcedFormat;  // the desktop's format as the program sees it
  uint64_t videoMemoryBytes = uint64_t{256} << 20;
  // For tests: present through SDL's renderer even when it draws in software
  // (the program copies into the window's memory then).
  bool rendererAlways = false;

  // KILN_DISPLAY_FORMAT and KILN_VIDEO_MEMORY_MB; a value that cannot be used is
  // described in warning and ignored.
  static SdlDisplayOptions FromEnvironment(std::string* warning);
};

class SdlDisplayDevice final : public MemorySurfaceDevice, private SdlWindowWatcher {
 public:
  explicit SdlDisplayDevice(const SdlDisplayOptions& options);
  ~SdlDisplayDevice() override;
  bool Start(std::string* error);

  DesktopInfo Desktop() override;  // main thread
  void Present() override;

  // For tests: keep what each Present put in the window (the whole window, bars
  // included, as 0xFFRRGGBB words).
  void SetCaptureFrames(bool capture) { mCapture = capture; }
  std::vector<CapturedFrame> TakeFrames();

 protected:
  PixelFormat DesktopFormat() override;
  std::optional<PixelFormat> ModeFormat(int bits) override;
  Size WindowedPrimarySize(Window* window) override;
  Point WindowedOrigin(Window* window) override;
  int RefreshHz() override;
  HResult WindowBound(Window* window) override;
  std::optional<OutputMemory> LendOutput(const Size& size, const PixelFormat& format) override;
  HResult PrimaryMade(MemorySurface& primary, const Rect& visible) override;

 private:
  void WindowGoing(SdlWindow& window) override;
  void Unbind();
  void DropRenderer();
  void CaptureOutput();
  // A renderer drawing in hardware, else the window's memory.
  HResult ChooseOutput();
  void PresentToWindowMemory();
  void PresentLentWindowMemory();
  void CaptureWindowMemory(const SDL_Surface* output);
  // The window's memory is no longer to be drawn on: the primary moves its
  // picture out of it (or the surfaces are lost) before SDL may free it.
  void TakeBackWindowMemory();
  static int OnEvent(void* self, SDL_Event* event);

  DesktopInfo ReadDesktop();

  SdlDisplayOptions mOptions;
  bool mStarted = false;
  DesktopInfo mDesktop;  // as last read on the main thread
  SdlWindow* mBound = nullptr;
  SDL_Renderer* mRenderer = nullptr;
  SDL_Texture* mTexture = nullptr;
  // No renderer draws in hardware: the picture goes through the window's memory.
  bool mToWindowMemory = false;
  const SDL_Surface* mShown = nullptr;  // the window memory last drawn whole, and its size
  Size mShownSize;
  // The window memory the primary draws on, when it does (under the host's
  // mutex). SDL frees it only in SDL_GetWindowSurface after the window's size
  // changed, or with the window: neither happens while it is lent.
  SDL_Surface* mLent = nullptr;
  // Which pixel of the picture each pixel of the window shows when the picture
  // is scaled: along one side, the one under the window pixel's centre
  // (SdlWindow::ScaledPicture::PixelUnder), kept for the last sizes.
  struct ScaleAxis {
    int picture = 0, window = 0;
    std::vector<int> source;  // per window pixel, the picture's pixel
    std::vector<int> first;   // per picture pixel and one past: the first window pixel showing it or one after
    void Set(int pictureSize, int windowSize);
  };
  ScaleAxis mAcross, mDown;
  bool mCapture = false;
  std::vector<CapturedFrame> mFrames;
};

}  // namespace platform
