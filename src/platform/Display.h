#pragma once
// The display device: the desktop's facts, the screen mode, and surfaces of
// pixels in the display's own 16- or 32-bit format that the frame is drawn into
// and presented from. Results keep the numeric codes of the display API the
// application was written against, so its error texts and demo files stay as
// they were.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Coverage.h"
#include "platform/Types.h"

namespace platform {

class Window;

// ---------------------------------------------------------------------------
// Result codes

constexpr HResult MakeHResult(uint32_t code) { return static_cast<HResult>(code); }

constexpr HResult DDERR_UNSUPPORTED = MakeHResult(0x80004001);
constexpr HResult DDERR_GENERIC = MakeHResult(0x80004005);
constexpr HResult DDERR_OUTOFMEMORY = MakeHResult(0x8007000E);
constexpr HResult DDERR_INVALIDPARAMS = MakeHResult(0x80070057);
constexpr HResult DDERR_INVALIDMODE = MakeHResult(0x88760078);
constexpr HResult DDERR_INVALIDOBJECT = MakeHResult(0x88760082);
constexpr HResult DDERR_INVALIDPIXELFORMAT = MakeHResult(0x88760091);
constexpr HResult DDERR_INVALIDRECT = MakeHResult(0x88760096);
constexpr HResult DDERR_NOCOOPERATIVELEVELSET = MakeHResult(0x887600D4);
constexpr HResult DDERR_NOEXCLUSIVEMODE = MakeHResult(0x887600E1);
constexpr HResult DDERR_OUTOFVIDEOMEMORY = MakeHResult(0x8876017C);
constexpr HResult DDERR_COLORKEYNOTSET = MakeHResult(0x88760190);
constexpr HResult DDERR_SURFACEBUSY = MakeHResult(0x887601AE);
constexpr HResult DDERR_SURFACELOST = MakeHResult(0x887601C2);
constexpr HResult DDERR_SURFACENOTATTACHED = MakeHResult(0x887601CC);
constexpr HResult DDERR_TOOBIGSIZE = MakeHResult(0x887601E0);
constexpr HResult DDERR_PRIMARYSURFACEALREADYEXISTS = MakeHResult(0x88760234);
constexpr HResult DDERR_NOHWND = MakeHResult(0x88760239);
constexpr HResult DDERR_NOTFLIPPABLE = MakeHResult(0x88760246);
constexpr HResult DDERR_NOTLOCKED = MakeHResult(0x88760248);

// ---------------------------------------------------------------------------
// Pixel formats

struct PixelFormat {
  int bits = 0;                         // 8, 16, 24 or 32
  uint32_t r = 0, g = 0, b = 0, a = 0;  // channel masks

  bool operator==(const PixelFormat&) const = default;
  int BytesPerPixel() const { return (bits + 7) / 8; }
  // Surfaces exist only in 16- and 32-bit formats; 24- and 8-bit desktops are
  // reported so that callers can refuse them.
  bool Drawable() const { return bits == 16 || bits == 32; }

  static constexpr PixelFormat XRGB8888() { return {32, 0xFF0000, 0xFF00, 0xFF, 0}; }
  static constexpr PixelFormat XBGR8888() { return {32, 0xFF, 0xFF00, 0xFF0000, 0}; }
  static constexpr PixelFormat RGB565() { return {16, 0xF800, 0x7E0, 0x1F, 0}; }
  static constexpr PixelFormat BGR565() { return {16, 0x1F, 0x7E0, 0xF800, 0}; }
  static constexpr PixelFormat RGB555() { return {16, 0x7C00, 0x3E0, 0x1F, 0}; }
  static constexpr PixelFormat RGB888() { return {24, 0xFF0000, 0xFF00, 0xFF, 0}; }
  static constexpr PixelFormat Indexed8() { return {8, 0, 0, 0, 0}; }
};

// "XRGB8888", "RGB565", ... or "<bits>-bit" for other masks.
std::string FormatName(const PixelFormat& format);
// 0x00RRGGBB to a pixel of the format; the low bits of each channel are dropped.
uint32_t PackRgb(const PixelFormat& format, uint32_t rgb);
// A pixel of the format to 0xFFRRGGBB; the dropped low bits read as zero.
uint32_t UnpackRgb(const PixelFormat& format, uint32_t pixel);

struct DesktopInfo {
  Size size;
  PixelFormat format;
  int refreshHz = 0;  // 0 = unknown
};

struct LockInfo {
  uint8_t* pixels = nullptr;  // first pixel of the top row
  int pitch = 0;              // bytes from one row to the next; may exceed width x bytes
  int width = 0, height = 0;
  PixelFormat format;
};

enum BltFlags : unsigned {
  kBltWait = 1,
  kBltKeySrc = 2,         // skip source pixels equal to the source's colour key
  kBltArithStretchY = 4,  // stretching in y blends the two nearest source rows
};

// ---------------------------------------------------------------------------
// Surfaces

class Surface {
 public:
  virtual ~Surface() = default;

  virtual Size GetSize() const = 0;
  virtual PixelFormat Format() const = 0;
  virtual bool InVideoMemory() const = 0;

  // Locks the whole surface (always waiting); locks do not nest: a second Lock
  // gives DDERR_SURFACEBUSY, Unlock without a lock DDERR_NOTLOCKED. A locked
  // surface takes part in no blit.
  virtual HResult Lock(bool readOnly, bool writeOnly, LockInfo* info) = 0;
  virtual HResult Unlock() = 0;
  virtual HResult SetSourceKey(uint32_t key) = 0;
  // Copies srcRect of src (null: all of it) into dst of this surface (null: all
  // of it), stretching nearest-neighbour when the sizes differ. A source
  // rectangle outside the source, or a destination outside a surface without a
  // clipper, gives DDERR_INVALIDRECT; with a clipper the destination is clipped.
  // Both surfaces must have the same format.
  virtual HResult Blt(const Rect* dst, Surface* src, const Rect* srcRect, unsigned flags) = 0;
  // Primary of a flip chain: the back buffer's pixels become the front's.
  virtual HResult Flip() = 0;
  // Blends rgb (0x00RRGGBB) over the surface with the coverage as alpha, its top
  // left at (x, y), inside clip.
  virtual HResult DrawCoverage(const Coverage& coverage, int x, int y, uint32_t rgb, const Rect& clip) = 0;
};

using SurfacePtr = std::shared_ptr<Surface>;

// ---------------------------------------------------------------------------
// The display device

class DisplayDevice {
 public:
  virtual ~DisplayDevice() = default;

  virtual DesktopInfo Desktop() = 0;
  // Binds the device to a window. Exclusive asks for full screen; leaving it
  // drops the screen mode. The window is not followed here: one destroyed since
  // (the display's clean-up still names it) is refused with DDERR_NOHWND or kept
  // unused until the next call names a live one.
  virtual HResult SetCooperation(Window* window, bool exclusiveFullScreen) = 0;
  // Full screen only. On this platform the desktop keeps its mode: the picture of
  // width x height is scaled onto it with its proportions kept.
  virtual HResult SetMode(int width, int height, int bits) = 0;
  virtual void RestoreMode() = 0;

  // The surface that is shown: windowed, the desktop with the window's client area
  // at ClientOriginOnPrimary; full screen, the mode's picture, with a back buffer
  // when flipChain. A format other than 16 or 32 bits gives DDERR_INVALIDPIXELFORMAT.
  // One primary at a time. for3D asks nothing more yet: every surface is memory.
  virtual HResult CreatePrimary(bool flipChain, bool for3D, SurfacePtr* out) = 0;
  virtual HResult BackBuffer(Surface* primary, SurfacePtr* out) = 0;
  // An off-screen surface in the display's format.
  virtual HResult CreateSurface(int width, int height, bool videoMemory, bool for3D, SurfacePtr* out) = 0;
  // Blits into the primary are clipped to the window's client area.
  virtual HResult AttachClipper(Surface* primary, Window* window) = 0;
  // A surface of width x height to draw on whose pixels are the primary's own,
  // so that showing what was drawn copies nothing: a blit from it onto the
  // primary at the same place only marks that place to be shown. It is lost
  // with the primary. DDERR_UNSUPPORTED when the primary is not shown whole at
  // that size, or swaps its pixels with a back buffer.
  virtual HResult CreateShownSurface(Surface* primary, int width, int height, SurfacePtr* out) = 0;

  virtual HResult MonitorHz(int* hz) = 0;
  virtual Point ClientOriginOnPrimary(Window* window) = 0;
  virtual void FlipToDesktop() = 0;  // before system popups; nothing to do here
  // Bytes of video memory, all told and still free (KILN_VIDEO_MEMORY_MB, default
  // 256, less what video-memory surfaces hold).
  virtual HResult VideoMemory(uint64_t* total, uint64_t* free) = 0;

  // Main thread only: makes what was written to the primary visible.
  virtual void Present() = 0;
  // The surfaces that the display keeps for presenting, and those in video
  // memory, were lost; true until a primary is made again.
  virtual bool Lost() = 0;
};

// Video memory that the device reports, from KILN_VIDEO_MEMORY_MB (whole MB,
// default 256 when unset or not a positive number).
uint64_t VideoMemoryBytesFromEnvironment();

// The real display over SDL (platform/sdl); it needs the SDL window system's
// windows. KILN_DISPLAY_FORMAT=565|555|8888 forces the desktop's pixel format.
std::unique_ptr<DisplayDevice> CreateSdlDisplayDevice(std::string* error = nullptr);

}  // namespace platform
