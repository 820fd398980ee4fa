// The SDL display: memory surfaces presented through a streaming texture, or,
// when no renderer draws in hardware, through the window's memory: a primary
// of the window's size and format draws in it, any other is copied there.
#include "platform/sdl/SdlDisplayDevice.h"

#include "base/RowCopy.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

const char* SdlErrorText() {
  const char* text = SDL_GetError();
  return text && *text ? text : "unknown SDL error";
}

PixelFormat FormatFromSdl(uint32_t sdlFormat) {
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  if (sdlFormat == SDL_PIXELFORMAT_UNKNOWN || !SDL_PixelFormatEnumToMasks(sdlFormat, &bpp, &r, &g, &b, &a)) {
    return PixelFormat::XRGB8888();
  }
  // The screen shows no alpha: its byte is padding, as in the display's own formats.
  return {static_cast<int>(SDL_BYTESPERPIXEL(sdlFormat)) * 8, r, g, b, 0};
}

uint32_t SdlFormatOf(const PixelFormat& f) {
  if (f == PixelFormat::XRGB8888()) return SDL_PIXELFORMAT_RGB888;
  if (f == PixelFormat::XBGR8888()) return SDL_PIXELFORMAT_BGR888;
  if (f == PixelFormat::RGB565()) return SDL_PIXELFORMAT_RGB565;
  if (f == PixelFormat::BGR565()) return SDL_PIXELFORMAT_BGR565;
  if (f == PixelFormat::RGB555()) return SDL_PIXELFORMAT_RGB555;
  return SDL_MasksToPixelFormatEnum(f.bits, f.r, f.g, f.b, 0);
}

// True when the renderer draws through a GL that rasterises in software (a
// virtual X server, a machine without a graphics driver). Showing a finished
// picture through such a GL costs more than drawing the picture did.
bool DrawsThroughSoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr || std::strncmp(info.name, "opengl", 6) != 0) {
    return false;
  }
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
  if (name == nullptr) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
    if (std::strstr(name, soft) != nullptr) return true;
  }
  return false;
}

bool DrawsInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  return (info.flags & SDL_RENDERER_SOFTWARE) != 0 || DrawsThroughSoftwareGl(renderer);
}

// The window's renderer when one draws in hardware; null when none does. The
// picture is then copied straight into the window's own memory, once: SDL's
// renderer in software would copy it into a texture and the texture into that
// same memory.
SDL_Renderer* HardwareRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (renderer == nullptr || !DrawsInSoftware(renderer)) return renderer;
  SDL_DestroyRenderer(renderer);
  // The window's memory must then be plain memory, not a texture of that GL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return nullptr;
}

// The places of the window that dirty (places on the primary) shows, visible
// being the part of the primary the window shows one to one.
std::vector<SDL_Rect> ShownPlaces(const std::vector<Rect>& dirty, const Rect& visible) {
  std::vector<SDL_Rect> places;
  for (const Rect& area : dirty) {
    const Rect shown = IntersectRects(area, visible);
    if (shown.width > 0 && shown.height > 0)
      places.push_back({shown.x - visible.x, shown.y - visible.y, shown.width, shown.height});
  }
  return places;
}

// Has the window show those places of its memory; with none (a present with
// nothing new, the window uncovered, or one drawn scaled or converted) the
// whole window. False when SDL refuses.
bool ShowWindowMemory(SDL_Window* window, const std::vector<SDL_Rect>& places) {
  return (places.empty() ? SDL_UpdateWindowSurface(window)
                         : SDL_UpdateWindowSurfaceRects(window, places.data(), static_cast<int>(places.size()))) == 0;
}

// Where a picture of the given size is shown on an output: one to one when the
// sizes agree, else scaled to fit and centred, bars on the long sides.
SDL_Rect FitInto(int pictureW, int pictureH, int outputW, int outputH) {
  if (pictureW == outputW && pictureH == outputH) return {0, 0, outputW, outputH};
  const double scaleW = double(outputW) / pictureW, scaleH = double(outputH) / pictureH;
  if (scaleW <= scaleH) {
    const int h = static_cast<int>(pictureH * scaleW);
    return {0, (outputH - h) / 2, outputW, h};
  }
  const int w = static_cast<int>(pictureW * scaleH);
  return {(outputW - w) / 2, 0, w, outputH};
}

// Scales the part of the picture at area (on the picture) into the window's
// memory at place exactly as scaling the whole picture draws it there, so that
// parts scaled apart join without a seam; gives the part of the window drawn.
template <class Pixel, class Axis>
SDL_Rect ScalePart(const uint8_t* picture, size_t picturePitch, SDL_Surface* output, const SDL_Rect& place,
                   const SDL_Rect& area, const Axis& across, const Axis& down) {
  const int x0 = across.first[area.x], x1 = across.first[area.x + area.w];
  const int y0 = down.first[area.y], y1 = down.first[area.y + area.h];
  auto row = [&](int y) {
    return reinterpret_cast<Pixel*>(static_cast<uint8_t*>(output->pixels) +
                                    static_cast<size_t>(place.y + y) * output->pitch) +
           place.x;
  };
  for (int y = y0; y < y1; ++y) {
    Pixel* to = row(y);
    // Scaled up, rows of the window show the same row of the picture.
    if (y > y0 && down.source[y] == down.source[y - 1]) {
      std::memcpy(to + x0, row(y - 1) + x0, static_cast<size_t>(x1 - x0) * sizeof(Pixel));
      continue;
    }
    const Pixel* from = reinterpret_cast<const Pixel*>(picture + static_cast<size_t>(down.source[y]) * picturePitch);
    for (int x = x0; x < x1; ++x) to[x] = from[across.source[x]];
  }
  return {place.x + x0, place.y + y0, x1 - x0, y1 - y0};
}

}  // namespace

void SdlDisplayDevice::ScaleAxis::Set(int pictureSize, int windowSize) {
  if (pictureSize == picture && windowSize == window) return;
  picture = pictureSize;
  window = windowSize;
  source.resize(static_cast<size_t>(window));
  for (int w = 0; w < window; ++w) source[w] = SdlWindow::ScaledPicture::PixelUnder(w, window, picture);
  first.resize(static_cast<size_t>(picture) + 1);
  int w = 0;
  for (int p = 0; p <= picture; ++p) {
    while (w < window && source[w] < p) ++w;
    first[p] = w;
  }
}

std::optional<PixelFormat> ParseDisplayFormat(const std::string& text) {
  if (text == "565") return PixelFormat::RGB565();
  if (text == "555") return PixelFormat::RGB555();
  if (text == "8888") return PixelFormat::XRGB8888();
  return std::nullopt;
}

SdlDisplayOptions SdlDisplayOptions::FromEnvironment(std::string* warning) {
  SdlDisplayOptions options;
  options.videoMemoryBytes = VideoMemoryBytesFromEnvironment();
  const char* text = std::getenv("KILN_DISPLAY_FORMAT");
  if (text != nullptr && *text != '\0') {
    options.forcedFormat = ParseDisplayFormat(text);
    if (!options.forcedFormat && warning) {
      *warning = std::string("KILN_DISPLAY_FORMAT=") + text +
                 " is not one of 565, 555, 8888: the desktop's own format is used.";
    }
  }
  return options;
}

std::unique_ptr<DisplayDevice> CreateSdlDisplayDevice(std::string* error) {
  std::string warning;
  SdlDisplayOptions options = SdlDisplayOptions::FromEnvironment(&warning);
  if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
  auto device = std::make_unique<SdlDisplayDevice>(options);
  if (!device->Start(error)) return nullptr;
  return device;
}

// ---------------------------------------------------------------------------
// Life

SdlDisplayDevice::SdlDisplayDevice(const SdlDisplayOptions& options)
    : MemorySurfaceDevice(std::make_shared<SurfaceHost>(), options.videoMemoryBytes, 0), mOptions(options) {}

SdlDisplayDevice::~SdlDisplayDevice() {
  if (!mStarted) return;
  SDL_DelEventWatch(&SdlDisplayDevice::OnEvent, this);
  Unbind();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlDisplayDevice::Start(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("Cannot start the video system: ") + SdlErrorText();
    return false;
  }
  mStarted = true;
  mDesktop = ReadDesktop();
  SDL_AddEventWatch(&SdlDisplayDevice::OnEvent, this);
  return true;
}

// A reset of the graphics device loses the textures: the application makes its
// surfaces again, as it would after any lost surface. A window whose size
// changed gets new memory from SDL when next asked for it: the memory lent to
// the primary is taken back first.
int SdlDisplayDevice::OnEvent(void* self, SDL_Event* event) {
  auto* device = static_cast<SdlDisplayDevice*>(self);
  if (event->type == SDL_RENDER_DEVICE_RESET) device->LoseSurfaces();
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    std::lock_guard lock(device->Host().Mutex());
    if (device->mLent != nullptr && device->mBound != nullptr &&
        SDL_GetWindowID(device->mBound->Handle()) == event->window.windowID) {
      device->TakeBackWindowMemory();
    }
  }
  return 0;
}

void SdlDisplayDevice::TakeBackWindowMemory() {
  std::lock_guard lock(Host().Mutex());
  if (mLent == nullptr) return;
  mLent = nullptr;
  mShown = nullptr;
  // The primary keeps its picture in memory of its own, shown by copying from
  // now on (scaled, in a window of another size). Should it be gone or locked
  // just now, every surface is lost instead, the ones on that memory with it.
  std::shared_ptr<MemorySurface> primary = CurrentPrimary();
  if (!primary || !primary->DrawsOnLentPixels() || !primary->KeepOwnPixels()) LoseSurfaces();
}

// ---------------------------------------------------------------------------
// Window binding

HResult SdlDisplayDevice::WindowBound(Window* window) {
  if (window == nullptr) {
    Unbind();
    return kOk;
  }
  SdlWindow* live = SdlWindow::FromLive(window);
  if (live == nullptr) return DDERR_NOHWND;  // gone already, or not one of ours
  if (live == mBound) return kOk;
  Unbind();
  mBound = live;
  mBound->SetWatcher(this);
  return kOk;
}

void SdlDisplayDevice::WindowGoing(SdlWindow& window) {
  if (&window != mBound) return;
  Unbind();
  ForgetWindow();
}

void SdlDisplayDevice::Unbind() {
  std::lock_guard lock(Host().Mutex());
  // The window's memory goes with the window.
  TakeBackWindowMemory();
  DropRenderer();
  if (mBound) mBound->SetWatcher(nullptr);
  mBound = nullptr;
}

void SdlDisplayDevice::DropRenderer() {
  if (mTexture) SDL_DestroyTexture(mTexture);
  if (mRenderer) SDL_DestroyRenderer(mRenderer);
  mTexture = nullptr;
  mRenderer = nullptr;
  mToWindowMemory = false;
  mShown = nullptr;
}

HResult SdlDisplayDevice::ChooseOutput() {
  if (mBound == nullptr) return DDERR_NOHWND;
  if (mRenderer == nullptr && !mToWindowMemory) {
    // No vertical sync: the application paces its own frames.
    mRenderer =
        mOptions.rendererAlways ? SDL_CreateRenderer(mBound->Handle(), -1, 0) : HardwareRenderer(mBound->Handle());
    mToWindowMemory = mRenderer == nullptr && !mOptions.rendererAlways;
    if (mRenderer == nullptr && !mToWindowMemory) {
      std::fprintf(stderr, "Cannot make a renderer for the window: %s\n", SdlErrorText());
      return DDERR_GENERIC;
    }
  }
  return kOk;
}

// The window's memory, when the primary has its size and format: the picture
// is then drawn where the window shows it. Called with the host's mutex held.
std::optional<MemorySurfaceDevice::OutputMemory> SdlDisplayDevice::LendOutput(const Size& size,
                                                                              const PixelFormat& format) {
  if (ChooseOutput() != kOk || !mToWindowMemory) return std::nullopt;
  // While memory is lent the window keeps its size (a change takes the memory
  // back first), so asking SDL again frees nothing.
  SDL_Surface* output = SDL_GetWindowSurface(mBound->Handle());
  const bool fits = output != nullptr && output->pixels != nullptr && !SDL_MUSTLOCK(output) &&
                    output->w == size.width && output->h == size.height &&
                    output->format->format == SdlFormatOf(format);
  if (!fits || output != mLent) TakeBackWindowMemory();
  if (!fits) return std::nullopt;
  mLent = output;
  return OutputMemory{static_cast<uint8_t*>(output->pixels), output->pitch};
}

HResult SdlDisplayDevice::PrimaryMade(MemorySurface& primary, const Rect& visible) {
  if (HResult hr = ChooseOutput(); hr != kOk) return hr;
  if (mToWindowMemory) {
    if (SDL_GetWindowSurface(mBound->Handle()) == nullptr) {
      std::fprintf(stderr, "Cannot reach the window's pixels: %s\n", SdlErrorText());
      return DDERR_GENERIC;
    }
    mShown = nullptr;  // the next present draws the whole output
    primary.MarkDirty();
    return kOk;
  }
  if (mTexture) SDL_DestroyTexture(mTexture);
  mTexture = SDL_CreateTexture(mRenderer, SdlFormatOf(primary.Format()), SDL_TEXTUREACCESS_STREAMING, visible.width,
                               visible.height);
  if (mTexture == nullptr) {
    std::fprintf(stderr, "Cannot make the screen texture: %s\n", SdlErrorText());
    return DDERR_OUTOFVIDEOMEMORY;
  }
  // Full screen letterboxes the picture; a window shows it one to one (and
  // scales it should the window be resized).
  SDL_RenderSetLogicalSize(mRenderer, visible.width, visible.height);
  primary.MarkDirty();
  return kOk;
}

// ---------------------------------------------------------------------------
// Facts

DesktopInfo SdlDisplayDevice::Desktop() {
  DesktopInfo info = ReadDesktop();
  std::lock_guard lock(Host().Mutex());
  mDesktop = info;
  return info;
}

PixelFormat SdlDisplayDevice::DesktopFormat() {
  std::lock_guard lock(Host().Mutex());
  return mDesktop.format;
}

DesktopInfo SdlDisplayDevice::ReadDesktop() {
  DesktopInfo info{{640, 480}, PixelFormat::XRGB8888(), 0};
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    if (mode.w > 0 && mode.h > 0) info.size = {mode.w, mode.h};
    info.format = FormatFromSdl(mode.format);
    info.refreshHz = mode.refresh_rate;
  }
  if (mOptions.forcedFormat) info.format = *mOptions.forcedFormat;
  return info;
}

std::optional<PixelFormat> SdlDisplayDevice::ModeFormat(int bits) {
  if (mOptions.forcedFormat) return mOptions.forcedFormat;
  if (bits == 16) return PixelFormat::RGB565();
  if (bits == 32) return PixelFormat::XRGB8888();
  return std::nullopt;
}

Size SdlDisplayDevice::WindowedPrimarySize(Window* window) { return window->ClientSize(); }

Point SdlDisplayDevice::WindowedOrigin(Window* window) {
  (void)window;
  return {0, 0};  // the primary is the client area itself
}

int SdlDisplayDevice::RefreshHz() {
  SDL_DisplayMode mode;
  if (mBound && SDL_GetWindowDisplayMode(mBound->Handle(), &mode) == 0 && mode.refresh_rate > 0) {
    return mode.refresh_rate;
  }
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return -1;
}

// ---------------------------------------------------------------------------
// Presenting

void SdlDisplayDevice::Present() {
  if (mToWindowMemory) {
    PresentToWindowMemory();
    return;
  }
  {
    std::lock_guard lock(Host().Mutex());
    std::shared_ptr<MemorySurface> primary = CurrentPrimary();
    if (!primary || !mRenderer || !mTexture || primary->IsLost()) return;
    if (primary->TakeDirty()) {
      Rect v = VisibleRect();
      const uint8_t* first = primary->Row(v.y) + static_cast<size_t>(v.x) * primary->Format().BytesPerPixel();
      SDL_UpdateTexture(mTexture, nullptr, first, primary->Pitch());
    }
  }
  // The picture is copied over the whole output once; only bars around a
  // letterboxed picture need clearing first.
  int outputW = 0, outputH = 0, pictureW = 0, pictureH = 0;
  SDL_GetRendererOutputSize(mRenderer, &outputW, &outputH);
  SDL_QueryTexture(mTexture, nullptr, nullptr, &pictureW, &pictureH);
  if (outputW != pictureW || outputH != pictureH) {
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(mRenderer);
  }
  SDL_RenderCopy(mRenderer, mTexture, nullptr, nullptr);
  if (mCapture) CaptureOutput();
  SDL_RenderPresent(mRenderer);
}

// The picture goes into the window's memory, converted or scaled there when it
// must be, and the window shows that memory. A window made anew (resized, full
// screen) has new memory, which is drawn whole, bars included.
void SdlDisplayDevice::PresentToWindowMemory() {
  if (mBound == nullptr) return;
  {
    std::lock_guard lock(Host().Mutex());
    if (mLent != nullptr) {
      PresentLentWindowMemory();
      return;
    }
  }
  SDL_Window* window = mBound->Handle();
  SDL_Surface* output = SDL_GetWindowSurface(window);
  if (output == nullptr) return;
  // The parts of the window whose pixels changed (none named: all of it).
  std::vector<SDL_Rect> changed;
  {
    std::lock_guard lock(Host().Mutex());
    std::shared_ptr<MemorySurface> primary = CurrentPrimary();
    if (!primary || primary->IsLost()) return;
    const bool fresh = output != mShown || output->w != mShownSize.width || output->h != mShownSize.height;
    const std::vector<Rect> dirty = primary->TakeDirtyAreas();
    if (!dirty.empty() || fresh) {
      const Rect v = VisibleRect();
      const PixelFormat& format = primary->Format();
      const uint8_t* first = primary->Row(v.y) + static_cast<size_t>(v.x) * format.BytesPerPixel();
      const SDL_Rect place = FitInto(v.width, v.height, output->w, output->h);
      const bool scaled = v.width != output->w || v.height != output->h;
      // SDL gives pointer positions on the window; the application expects
      // them on its picture, as a renderer's logical size gives them.
      mBound->ShowsPictureScaled(
          scaled ? std::optional<SdlWindow::ScaledPicture>({{v.width, v.height}, {place.x, place.y, place.w, place.h}})
                 : std::nullopt);
      const bool sameFormat = output->format->format == SdlFormatOf(format) && !SDL_MUSTLOCK(output);
      const int bpp = format.BytesPerPixel();
      if (fresh && scaled) SDL_FillRect(output, nullptr, SDL_MapRGB(output->format, 0, 0, 0));
      // Any other size is scaled, even one the picture fills exactly (4:3 on 4:3).
      if (scaled && sameFormat && (bpp == 4 || bpp == 2)) {
        // Only the places that changed are scaled and shown again.
        mAcross.Set(v.width, place.w);
        mDown.Set(v.height, place.h);
        const std::vector<SDL_Rect> parts =
            fresh ? std::vector<SDL_Rect>{{0, 0, v.width, v.height}} : ShownPlaces(dirty, v);
        for (const SDL_Rect& part : parts) {
          const SDL_Rect drawn =
              bpp == 4 ? ScalePart<uint32_t>(first, primary->Pitch(), output, place, part, mAcross, mDown)
                       : ScalePart<uint16_t>(first, primary->Pitch(), output, place, part, mAcross, mDown);
          if (!fresh && drawn.w > 0 && drawn.h > 0) changed.push_back(drawn);
        }
      } else if (!scaled && sameFormat) {
        // Only the places that changed are copied and shown again, each apart:
        // the rectangle about them all can be most of the window when only a
        // few small places far apart changed.
        changed = fresh ? std::vector<SDL_Rect>{{0, 0, output->w, output->h}} : ShownPlaces(dirty, v);
        const size_t bytes = static_cast<size_t>(bpp);
        for (const SDL_Rect& part : changed)
          Kiln::CopyRows(static_cast<uint8_t*>(output->pixels) + static_cast<size_t>(part.y) * output->pitch +
                             static_cast<size_t>(part.x) * bytes,
                         static_cast<size_t>(output->pitch),
                         first + static_cast<size_t>(part.y) * primary->Pitch() + static_cast<size_t>(part.x) * bytes,
                         static_cast<size_t>(primary->Pitch()), static_cast<size_t>(part.w) * bytes, part.h);
      } else {
        // SDL scales or converts the whole picture.
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(first), v.width, v.height,
                                                                  format.bits, primary->Pitch(), SdlFormatOf(format));
        if (picture == nullptr) return;
        SDL_Rect to = place;
        if (scaled) {
          SDL_BlitScaled(picture, nullptr, output, &to);
        } else {
          SDL_BlitSurface(picture, nullptr, output, nullptr);
        }
        SDL_FreeSurface(picture);
      }
      mShown = output;
      mShownSize = {output->w, output->h};
    }
  }
  if (mCapture) CaptureWindowMemory(output);
  ShowWindowMemory(window, changed);
}

// The primary draws on the window's memory: only the places written are shown
// again, and nothing is copied. The host's mutex is held throughout, so that
// the cursor thread draws on the memory only while the window server does not
// read it.
void SdlDisplayDevice::PresentLentWindowMemory() {
  std::shared_ptr<MemorySurface> primary = CurrentPrimary();
  if (!primary || primary->IsLost() || !primary->DrawsOnLentPixels()) return;
  mBound->ShowsPictureScaled(std::nullopt);
  const std::vector<Rect> dirty = primary->TakeDirtyAreas();
  // Memory lent afresh is shown whole (no places).
  const std::vector<SDL_Rect> changed =
      mShown == mLent ? ShownPlaces(dirty, {0, 0, mLent->w, mLent->h}) : std::vector<SDL_Rect>{};
  mShown = mLent;
  if (mCapture) CaptureWindowMemory(mLent);
  // Refused, the memory is no longer the window's to show.
  if (!ShowWindowMemory(mBound->Handle(), changed)) TakeBackWindowMemory();
}

void SdlDisplayDevice::CaptureWindowMemory(const SDL_Surface* output) {
  CapturedFrame frame;
  frame.size = {output->w, output->h};
  frame.format = PixelFormat::XRGB8888();
  frame.pixels.resize(static_cast<size_t>(output->w) * output->h);
  if (SDL_ConvertPixels(output->w, output->h, output->format->format, output->pixels, output->pitch,
                        SDL_PIXELFORMAT_ARGB8888, frame.pixels.data(), output->w * 4) == 0) {
    mFrames.push_back(std::move(frame));
  }
}

void SdlDisplayDevice::CaptureOutput() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(mRenderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
  int logicalW = 0, logicalH = 0;
  SDL_RenderGetLogicalSize(mRenderer, &logicalW, &logicalH);
  // Read the whole window, bars included: drop the logical size for the read,
  // once the picture has been drawn with it.
  SDL_RenderFlush(mRenderer);
  SDL_RenderSetLogicalSize(mRenderer, 0, 0);
  CapturedFrame frame;
  frame.size = {w, h};
  frame.format = PixelFormat::XRGB8888();
  frame.pixels.resize(static_cast<size_t>(w) * h);
  if (SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, frame.pixels.data(), w * 4) == 0) {
    mFrames.push_back(std::move(frame));
  }
  SDL_RenderSetLogicalSize(mRenderer, logicalW, logicalH);
}

std::vector<CapturedFrame> SdlDisplayDevice::TakeFrames() {
  std::vector<CapturedFrame> frames;
  frames.swap(mFrames);
  return frames;
}

}  // namespace platform
