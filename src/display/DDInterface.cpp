// The display: making the surfaces, presenting frames, the software cursor.
//
// Sections, in order:
//   pixel format helpers; life; making the surfaces; presenting; the software cursor.
#include "display/DDInterface.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>
#include <utility>

#include "base/Common.h"
#include "display/D3DInterface.h"
#include "display/D3DTester.h"
#include "display/DDImage.h"
#include "graphics/Graphics.h"

namespace Kiln {

// Makes the display's surfaces, shows drawn frames on the screen and keeps a software cursor on
// top of them. Init tears down what an earlier Init left, then builds the primary, draw and cursor
// surfaces; Redraw later copies or flips the draw surface to the primary and places the cursor.
// Between frames MoveCursor repaints just the cursor, using the background saved in
// mOldCursorArea. Drawing and presenting share mCritSect, which must be recursive because locked
// methods call one another, as Init does with Cleanup and CreateSurface. BeginDrawing and Redraw
// raise mInRedraw, during which a cursor move is recorded but not painted.
bool gDisplayRGBOrder = false;
// Text here also acts as a flag: while it is not empty, a 3-D Redraw turns mIs3D off and returns
// false.
std::string gLastD3DError;
bool gD3DRenderTargetFailed = false;

namespace {

platform::Rect ToPlatform(const Rect& r) { return {r.mX, r.mY, r.mWidth, r.mHeight}; }
Rect Moved(const Rect& r, int dx, int dy) { return Rect(r.mX + dx, r.mY + dy, r.mWidth, r.mHeight); }

// Empty surfaces are answered with an error code, so callers can pass the raw pointer of a surface
// that was not made and handle it like a failed copy.
platform::HResult BltRect(platform::Surface* to, const Rect& dst, platform::Surface* from, const Rect& src,
                          unsigned flags = platform::kBltWait) {
  if (to == nullptr || from == nullptr) return platform::DDERR_INVALIDPARAMS;
  platform::Rect d = ToPlatform(dst), s = ToPlatform(src);
  return to->Blt(&d, from, &s, flags);
}

// Without a display device there is no display hardware to speak of.
constexpr platform::HResult kNoDisplayHardware = platform::MakeHResult(0x88760233);  // DDERR_NODIRECTDRAWHW

// Goes through unsigned so that the value matches the %lu formats below; a negative int becomes a
// large 32-bit number and is not sign-extended where long is wider.
unsigned long U(int v) { return static_cast<unsigned long>(static_cast<unsigned>(v)); }

}  // namespace

// ---- pixel format helpers -------------------------------------------------------------------

void MaskToShiftAndWidth(uint32_t mask, int* shift, int* width) {
  // A zero mask has no lowest or highest bit, so shift and width keep whatever the caller had in
  // them.
  if (mask == 0) return;
  // For the mask 0x07E0 the lowest set bit is 5 and the highest is 10, which gives shift 5 and
  // width 6. The width spans both ends, so it equals the number of set bits only when the mask has
  // no gaps.
  int low = std::countr_zero(mask);
  int high = 31 - std::countl_zero(mask);
  *shift = low;
  *width = high - low + 1;
}

// Hands out a copy of what StoreFormat last wrote, so a caller that keeps it must ask again after
// another Init.
NativePixelFormat NativeDisplay::GetNativePixelFormat() const {
  NativePixelFormat format;
  format.mRedMask = mRedMask;
  format.mGreenMask = mGreenMask;
  format.mBlueMask = mBlueMask;
  format.mRedBits = mRedBits;
  format.mGreenBits = mGreenBits;
  format.mBlueBits = mBlueBits;
  format.mRedShift = mRedShift;
  format.mGreenShift = mGreenShift;
  format.mBlueShift = mBlueShift;
  return format;
}

// Tells whether a is the wider ratio without floating point. For 16:9 against 4:3, 4 * 9 / 3 = 12
// is below 16, so the answer is true. The rounding down does no harm there: for positive terms a
// rounded quotient is below a whole number exactly when the unrounded one is. A ratio with a zero
// term compares as not greater, which also keeps the divisions from dividing by zero.
bool RatioIsGreater(const Ratio& a, const Ratio& b) {
  if (a.mNumerator == 0 || a.mDenominator == 0 || b.mNumerator == 0 || b.mDenominator == 0) return false;
  // Widened to 64 bits so that the products of two int terms cannot overflow.
  int64_t an = a.mNumerator, ad = a.mDenominator, bn = b.mNumerator, bd = b.mDenominator;
  if (bn * ad / bd < an) return true;
  return bn < an * bd / ad;
}

// ---- life -------------------------------------------------------------------------------------

DDInterface::DDInterface(DisplayHost* app)
    : mApp(app),
      mDevice(app != nullptr ? app->DisplayDevice() : nullptr),
      mD3DInterface(std::make_unique<D3DInterface>()) {}

// Cleanup has to come first, because it still calls into mD3DInterface. The tester and the add
// tables are dropped here since Cleanup leaves them alone.
DDInterface::~DDInterface() {
  Cleanup();
  mD3DInterface.reset();
  mD3DTester.reset();
  mRedAddTable.clear();
  mGreenAddTable.clear();
  mBlueAddTable.clear();
}

std::string DDInterface::ResultToString(int result) {
  switch (result) {
    case RESULT_OK: return "RESULT_OK";
    case RESULT_FAIL: return "RESULT_FAIL";
    case RESULT_DD_CREATE_FAIL: return "RESULT_DD_CREATE_FAIL";
    case RESULT_SURFACE_FAIL: return "RESULT_SURFACE_FAIL";
    case RESULT_EXCLUSIVE_FAIL: return "RESULT_EXCLUSIVE_FAIL";
    case RESULT_DISPCHANGE_FAIL: return "RESULT_DISPCHANGE_FAIL";
    case RESULT_INVALID_COLORDEPTH: return "RESULT_INVALID_COLORDEPTH";
    default: return "RESULT_UNKNOWN";
  }
}

// Returns true on failure, so callers can write it as the condition of an early return. Negative
// results are the failures, as usual for an HRESULT; on success mErrorString keeps its earlier
// text.
bool DDInterface::CheckDXError(platform::HResult result, const char* step) {
  if (result >= 0) return false;
  mErrorString = StrFormat("%s: %s", step, GetDirectXErrorName(result).c_str());
  return true;
}

void DDInterface::AddDDImage(DDImage* image) {
  std::lock_guard lock(mCritSect);
  mDDImageSet.insert(image);
}

void DDInterface::RemoveDDImage(DDImage* image) {
  std::lock_guard lock(mCritSect);
  mDDImageSet.erase(image);
}

void DDInterface::RemoveImageTexture(MemoryImage* image) {
  // Textures belong to the 3-D renderer; without one there is nothing to drop.
  if (mD3DInterface != nullptr) mD3DInterface->RemoveImageTexture(image);
}

// ---- making the surfaces ----------------------------------------------------------------------

platform::HResult DDInterface::CreatePrimary(bool flipChain, platform::SurfacePtr* out) {
  std::lock_guard lock(mCritSect);
  platform::HResult hr = mDevice->CreatePrimary(flipChain, mIs3D, out);
  if (hr != platform::kOk) return hr;
  platform::PixelFormat format = (*out)->Format();
  // Compares the masks as numbers: true when blue lies in the lowest bits and red in the highest,
  // as with 0xFF, 0xFF00 and 0xFF0000.
  gDisplayRGBOrder = format.b < format.g && format.g < format.r;
  // A surface that cannot be drawn on is released again, so the caller is not left holding one
  // together with an error code.
  if (!format.Drawable()) {
    out->reset();
    return platform::DDERR_INVALIDPIXELFORMAT;
  }
  return hr;
}

platform::HResult DDInterface::CreateSurface(int width, int height, bool videoMemory, platform::SurfacePtr* out) {
  std::lock_guard lock(mCritSect);
  if (mDevice == nullptr) return kNoDisplayHardware;
  platform::HResult hr = mDevice->CreateSurface(width, height, videoMemory, false, out);
  if (hr != platform::kOk) return hr;
  // The format looked at is the primary's, not that of the new surface. Before a primary exists
  // there is nothing to check and the device's result stands.
  if (mPrimarySurface) {
    platform::PixelFormat format = mPrimarySurface->Format();
    gDisplayRGBOrder = format.b < format.g && format.g < format.r;
    if (!format.Drawable()) {
      out->reset();
      return platform::DDERR_INVALIDPIXELFORMAT;
    }
  }
  return hr;
}

// May be called again at any time to rebuild the display. mInitialized stays false until every
// step has succeeded, which keeps Redraw and the cursor methods away from a half-built set of
// surfaces. After a failure, the surfaces made so far remain until the next Cleanup.
DisplayInitResult DDInterface::Init(platform::Window* window, bool windowed, const DisplayConfig& config) {
  std::lock_guard lock(mCritSect);
  mInitialized = false;
  Cleanup();
  mConfig = config;
  DisplayInitResult outcome;
  outcome.code = InitSurfaces(window, windowed, &outcome);
  if (outcome.code == RESULT_OK) mInitialized = true;
  return outcome;
}

// Builds everything in order of dependence: the 3-D decision, the sizes, the primary, the draw
// surface, the cursor areas, the channel tables and last the 3-D setup. The first failing step
// ends the work with its own result code, and in most cases CheckDXError has then left the details
// in mErrorString.
int DDInterface::InitSurfaces(platform::Window* window, bool windowed, DisplayInitResult* outcome) {
  if (mDevice == nullptr) {
    CheckDXError(kNoDisplayHardware, "DirectDrawCreateEx");
    return RESULT_DD_CREATE_FAIL;
  }
  // Set before anything can fail, so that Cleanup gives up the cooperation mode even after a
  // partly completed Init.
  mDD = true;
  // Must run before the surfaces are made: it settles mIs3D, which decides the kind of primary,
  // the memory of the draw surface and whether the aspect is corrected.
  if (Run3DTest(window) && mD3DTester->mResultsChanged) outcome->test3DResultsChanged = true;

  // Geometry.
  mHWnd = window;
  mWidth = mConfig.width;
  mHeight = mConfig.height;
  mAspect.Set(mWidth, mHeight);
  platform::DesktopInfo desktop = mDevice->Desktop();
  mDesktopWidth = desktop.size.width;
  mDesktopHeight = desktop.size.height;
  mDesktopAspect.Set(mDesktopWidth, mDesktopHeight);
  mDisplayWidth = mWidth;
  mDisplayHeight = mHeight;
  mDisplayAspect = mAspect;
  mPresentationRect = Rect(0, 0, mWidth, mHeight);
  mFullscreenBits = mConfig.fullScreenBits;
  mIsWindowed = windowed;
  mCursorShown = false;
  DebugPrintf("Application requests %4lu x %4lu [%2d:%2d]\n", U(mWidth), U(mHeight), mAspect.mNumerator,
              mAspect.mDenominator);

  platform::HResult hr;
  const bool drawInVideo = mIs3D || mDrawInVideoMemory;
  if (windowed) {
    DebugPrintf("Window is            %4lu x %4lu [%2d:%2d]\n", U(mDisplayWidth), U(mDisplayHeight),
                mDisplayAspect.mNumerator, mDisplayAspect.mDenominator);
    mDevice->SetCooperation(window, false);
    hr = CreatePrimary(false, &mPrimarySurface);
    // Tested ahead of the general check so that an unusable desktop format is reported as a colour
    // depth problem and not as a failed surface.
    if (hr == platform::DDERR_INVALIDPIXELFORMAT) return RESULT_INVALID_COLORDEPTH;
    if (CheckDXError(hr, "CreateSurface Windowed Primary")) return RESULT_SURFACE_FAIL;
    if (!ShowDrawSurface()) {
      hr = CreateSurface(mWidth, mHeight, drawInVideo, &mDrawSurface);
      // A 2-D draw surface can live in system memory, so a refusal of video memory is retried
      // there. In 3-D there is no such retry and the failure is reported.
      if (hr != platform::kOk && drawInVideo && !mIs3D) hr = CreateSurface(mWidth, mHeight, false, &mDrawSurface);
      if (CheckDXError(hr, "CreateSurface Windowed DrawSurface")) return RESULT_SURFACE_FAIL;
    }
    if (CheckDXError(mDevice->AttachClipper(mPrimarySurface.get(), window), "CreateClipper Windowed")) {
      return RESULT_FAIL;
    }
  } else {
    DebugPrintf("Desktop is           %4lu x %4lu [%2d:%2d]\n", U(mDesktopWidth), U(mDesktopHeight),
                mDesktopAspect.mNumerator, mDesktopAspect.mDenominator);
    // Happens when the desktop is wider in shape than the requested size, as with a 16:9 desktop
    // and an 800 x 600 request. The flag has two later effects: both buffers are cleared after
    // creation, and Redraw shows whole frames instead of changed parts.
    if (mIs3D && RatioIsGreater(mDesktopAspect, mAspect)) {
      mAspectCorrected = true;
      mAspect = mDesktopAspect;
      mDisplayAspect = mDesktopAspect;
      mPresentationRect = Rect(0, 0, mConfig.width, mConfig.height);
    }
    DebugPrintf("Display is           %4lu x %4lu [%2d:%2d]\n", U(mDisplayWidth), U(mDisplayHeight),
                mDisplayAspect.mNumerator, mDisplayAspect.mDenominator);
    // Full-screen control is taken before the mode is switched, and each step has its own result
    // code so the caller can tell a refused takeover from an unsupported mode.
    if (CheckDXError(mDevice->SetCooperation(window, true), "SetCooperativeLevel FullScreen")) {
      return RESULT_EXCLUSIVE_FAIL;
    }
    if (CheckDXError(mDevice->SetMode(mDisplayWidth, mDisplayHeight, mFullscreenBits), "SetDisplayMode FullScreen")) {
      return RESULT_DISPCHANGE_FAIL;
    }
    // Where the device shows the draw surface itself, full screen presents as
    // a window does, without a flip chain: flipping would only add a copy.
    bool shown = false;
    if (!mIs3D && !mAspectCorrected) {
      if (CheckDXError(CreatePrimary(false, &mPrimarySurface), "CreateSurface FullScreen Primary")) {
        return RESULT_SURFACE_FAIL;
      }
      shown = ShowDrawSurface();
      // The plain primary was made only to try the shared picture. It is let go before the flip
      // chain is requested, so the two primaries do not exist together.
      if (!shown) mPrimarySurface.reset();
    }
    if (!shown) {
      if (CheckDXError(CreatePrimary(true, &mPrimarySurface), "CreateSurface FullScreen Primary")) {
        return RESULT_SURFACE_FAIL;
      }
      if (CheckDXError(mDevice->BackBuffer(mPrimarySurface.get(), &mSecondarySurface), "GetAttachedSurface")) {
        return RESULT_SURFACE_FAIL;
      }
      if (mAspectCorrected) {
        ClearSurface(mPrimarySurface.get());
        ClearSurface(mSecondarySurface.get());
      }
      hr = CreateSurface(mWidth, mHeight, drawInVideo, &mDrawSurface);
      if (hr != platform::kOk && drawInVideo && !mIs3D) hr = CreateSurface(mWidth, mHeight, false, &mDrawSurface);
      if (CheckDXError(hr, "CreateSurface FullScreen DrawSurface")) return RESULT_SURFACE_FAIL;
    }
    if (CheckDXError(mDevice->AttachClipper(mPrimarySurface.get(), window), "CreateClipper FullScreen")) {
      return RESULT_FAIL;
    }
    if (!mConfig.pageFlip) mDevice->FlipToDesktop();
  }
  DebugPrintf("Draw buffer is       %4lu x %4lu [%2d:%2d]\n", U(mWidth), U(mHeight), mAspect.mNumerator,
              mAspect.mDenominator);

  // Refresh rate, kept between 60 and 100 Hz.
  int hz = 0;
  hr = mDevice->MonitorHz(&hz);
  // A failed query is treated like a rate that is too low: 60 Hz is assumed and the caller is told
  // that the value was adjusted.
  if (hr != platform::kOk || hz < 60) {
    mRefreshRate = 60;
    outcome->refreshRateClamped = true;
  } else if (hz > 100) {
    mRefreshRate = 100;
    outcome->refreshRateClamped = true;
  } else {
    mRefreshRate = hz;
  }
  // Whole milliseconds, rounded down: 60 Hz gives 16 and 100 Hz gives 10. The limits above also
  // rule out a division by zero.
  mMillisPerFrame = 1000 / mRefreshRate;

  // Placed after the primary is made, since CreateSurface checks the primary's format when there
  // is one.
  if (int result = MakeCursorAreas(); result != RESULT_OK) return result;

  platform::PixelFormat format = mPrimarySurface->Format();
  if (!format.Drawable()) return RESULT_INVALID_COLORDEPTH;
  StoreFormat(format);

  MakeDrawImage();

  // Comes last because Setup receives this object and may look at the surfaces and format settled
  // above.
  if (mIs3D && !mD3DInterface->Setup(this)) {
    mErrorString = "3D init error: " + gLastD3DError;
    return RESULT_3D_FAIL;
  }
  return RESULT_OK;
}

// Tries to get a draw surface that the device shows directly. Members change only on success;
// after a false return the caller can go on to make an ordinary draw surface.
bool DDInterface::ShowDrawSurface() {
  // Drawn in 3-D, the frame is a render target of its own.
  if (mIs3D || !mPrimarySurface) return false;
  // Held locally until the checks have passed, so a rejected surface is released on return.
  platform::SurfacePtr surface;
  if (mDevice->CreateShownSurface(mPrimarySurface.get(), mWidth, mHeight, &surface) != platform::kOk) return false;
  // The channel tables are built from the primary's format, so a draw surface laid out differently
  // cannot use them and is turned down.
  if (!(surface->Format() == mPrimarySurface->Format()) || !surface->Format().Drawable()) return false;
  mDrawSurface = std::move(surface);
  mShowsDrawSurface = true;
  return true;
}

bool DDInterface::Run3DTest(platform::Window* window) {
  // Once per display, and only when the application asks for it.
  (void)window;
  // The tester survives Cleanup, so a second Init skips the test and keeps mIs3D as it stands.
  // That is what lets an application go on in 2-D after Redraw has switched 3-D off.
  if (mD3DTester != nullptr || mApp == nullptr || !(mConfig.run3DTest || mConfig.auto3D)) return false;
  mD3DTester = std::make_unique<D3DTester>();
  mD3DTester->SetVidMemoryConstraints(mConfig.min3DVidMemoryMB, mConfig.rec3DVidMemoryMB);
  mD3DTester->TestD3D(mDevice, mApp->RenderSystem(), mApp);
  const bool clean = mD3DTester->mFailureReason.empty() && mD3DTester->mWarning.empty();
  // The three tests are applied in order and later ones win. A clean result turns 3-D on under
  // auto3D, a failure turns it off, and a mere warning turns it off only when the results are new.
  // A warning with unchanged results leaves the earlier setting in place.
  if (mConfig.auto3D && clean) mIs3D = true;
  if (!mD3DTester->mFailureReason.empty()) mIs3D = false;
  if (mD3DTester->mResultsChanged && !clean) mIs3D = false;
  return true;
}

// Makes two small system-memory surfaces, each wrapped in an image so the cursor can be drawn on
// it. The old area holds the background under the cursor; the new one is where background and
// cursor are put together before they reach the screen.
int DDInterface::MakeCursorAreas() {
  if (CheckDXError(CreateSurface(mCursorAreaWidth, mCursorAreaHeight, false, &mOldCursorArea),
                   "CreateSurface OldCursorArea")) {
    return RESULT_SURFACE_FAIL;
  }
  if (CheckDXError(CreateSurface(mCursorAreaWidth, mCursorAreaHeight, false, &mNewCursorArea),
                   "CreateSurface NewCursorArea")) {
    return RESULT_SURFACE_FAIL;
  }
  mOldCursorAreaImage = std::make_unique<DDImage>(this);
  mOldCursorAreaImage->AttachSurface(mOldCursorArea);
  mOldCursorAreaImage->SetImageMode(false, false);
  mNewCursorAreaImage = std::make_unique<DDImage>(this);
  mNewCursorAreaImage->AttachSurface(mNewCursorArea);
  mNewCursorAreaImage->SetImageMode(false, false);
  return RESULT_OK;
}

void DDInterface::StoreFormat(const platform::PixelFormat& format) {
  mRGBBits = format.bits;
  mRedMask = format.r;
  mGreenMask = format.g;
  mBlueMask = format.b;
  MaskToShiftAndWidth(mRedMask, &mRedShift, &mRedBits);
  MaskToShiftAndWidth(mGreenMask, &mGreenShift, &mGreenBits);
  MaskToShiftAndWidth(mBlueMask, &mBlueShift, &mBlueBits);
  // Adding two channel values (each 0..max) and looking the sum up saturates at max.
  auto build = [](std::vector<int>& table, int bits) {
    // For 5 bits max is 31 and the table has 63 entries, for the sums 0 to 62. Adding 20 and 25
    // looks up entry 45 and finds 31.
    int max = (1 << bits) - 1;
    table.assign(static_cast<size_t>(2 * max + 1), 0);
    for (int i = 0; i <= 2 * max; ++i) table[i] = std::min(i, max);
  };
  build(mRedAddTable, mRedBits);
  build(mGreenAddTable, mGreenBits);
  build(mBlueAddTable, mBlueBits);
}

// Has to be called whenever mDrawSurface is replaced, because the image is attached to one
// particular surface. The former image is destroyed, so pointers to it must not be kept.
void DDInterface::MakeDrawImage() {
  mDrawImage = std::make_unique<DDImage>(this);
  mDrawImage->AttachSurface(mDrawSurface);
  mDrawImage->SetImageMode(false, false);
}

void DDInterface::ClearSurface(platform::Surface* surface) {
  platform::LockInfo info;
  if (surface == nullptr || surface->Lock(false, true, &info) != platform::kOk) return;
  // Cleared row by row, since the pitch may be larger than the visible bytes of a row; the bytes
  // past the width are not touched. When the lock fails the surface keeps its contents.
  for (int y = 0; y < info.height; ++y) {
    std::memset(info.pixels + static_cast<size_t>(y) * info.pitch, 0,
                static_cast<size_t>(info.format.BytesPerPixel()) * info.width);
  }
  surface->Unlock();
}

void DDInterface::SetDrawInVideoMemory(bool inVideoMemory) {
  std::lock_guard lock(mCritSect);
  // Stored even before Init, where InitSurfaces reads it to choose the memory of the first draw
  // surface.
  mDrawInVideoMemory = inVideoMemory;
  // A draw surface that is the shown picture already lies in video memory.
  if (!mInitialized || mShowsDrawSurface) return;
  platform::SurfacePtr surface;
  // When the wanted memory is refused, system memory is tried; if that fails too, the present draw
  // surface stays in use.
  if (CreateSurface(mWidth, mHeight, inVideoMemory, &surface) != platform::kOk) {
    mDrawInVideoMemory = false;
    if (CreateSurface(mWidth, mHeight, false, &surface) != platform::kOk) return;
  }
  // The old picture is not copied over, so the frame must be drawn again after this call.
  mDrawSurface = std::move(surface);
  MakeDrawImage();
}

// Can be called repeatedly and before any Init. Users go before what they use: the 3-D side first,
// then the images, then their surfaces, with the back buffer ahead of the primary it came from.
void DDInterface::Cleanup() {
  std::lock_guard lock(mCritSect);
  mInitialized = false;
  if (mD3DInterface != nullptr) mD3DInterface->Cleanup();
  mOldCursorAreaImage.reset();
  mNewCursorAreaImage.reset();
  mOldCursorArea.reset();
  mNewCursorArea.reset();
  mDrawImage.reset();
  mDrawSurface.reset();
  mSecondarySurface.reset();
  mPrimarySurface.reset();
  mCursorShown = false;
  // New buffers hold no frames yet, so the next two flips have to carry the whole picture.
  mKnownFlips = 0;
  mShowsDrawSurface = false;
  mCursorLifted = false;
  // mDD limits this to a display that InitSurfaces had begun to set up; a second Cleanup does not
  // reach the device.
  if (mDD && mDevice != nullptr) mDevice->SetCooperation(nullptr, false);
  mDD = false;
}

// ---- presenting ---------------------------------------------------------------------------------

bool DDInterface::Redraw(const std::vector<Rect>* changedAreas) {
  // A null changedAreas means the whole frame. The draw surface is the source of what is shown,
  // and the cursor is added differently on each path below. False means that nothing was
  // presented: either the display is not ready, 3-D failed, or a copy or flip left its error in
  // mErrorString.
  std::lock_guard lock(mCritSect);
  if (!mInitialized) return false;
  // From here until the flag is cleared MoveCursor only records the position, so each way out
  // below must clear it, or the cursor would stop following.
  mInRedraw = true;
  if (mIs3D) {
    // A 3-D call failed during the frame: the application re-initialises in 2-D.
    if (!gLastD3DError.empty()) {
      mInRedraw = false;
      mIs3D = false;
      return false;
    }
    mD3DInterface->EndOpenScene();
  }

  // Each part of the frame to show: from the draw surface to the screen.
  const Rect whole(0, 0, mWidth, mHeight);
  const platform::Point origin = mDevice->ClientOriginOnPrimary(mHWnd);
  std::vector<std::pair<Rect, Rect>> parts;
  const bool flips =
      !mShowsDrawSurface && !mIsWindowed && mConfig.pageFlip && !(mApp != nullptr && mApp->InSystemPopup());
  // Frames shown by copying do not update the back buffer, so the count of known buffers starts
  // over.
  if (!flips) mKnownFlips = 0;
  // The cursor's old and new places are shown again with the frame, so that
  // no cursor (or an old picture of it) is left where the frame did not change.
  std::vector<Rect> areas;
  // With changed areas, the cursor's last drawn place and its wanted place are both added, which
  // covers a cursor that moved since the last frame.
  if (changedAreas != nullptr) {
    areas = *changedAreas;
    areas.push_back(CursorRect(mCursorDrawnX, mCursorDrawnY));
    areas.push_back(CursorRect(mCursorX.load(), mCursorY.load()));
  } else {
    areas.push_back(whole);
  }
  // A page flip's back buffer shows the frame two presents old (and the
  // cursor where it was last drawn on it, among the last present's places):
  // it takes this present's changes and the last one's, or the whole frame
  // until both buffers hold a frame.
  bool partial = changedAreas != nullptr && !mAspectCorrected;
  if (flips) {
    // The count goes 0, 1, 2 over successful flips: the first two show whole frames and the third
    // may be partial.
    partial = partial && mKnownFlips >= 2;
    // Stored before the last present's areas are appended, so the list holds one present's changes
    // and does not grow from frame to frame.
    const std::vector<Rect> last = std::exchange(mLastFlipAreas, areas);
    areas.insert(areas.end(), last.begin(), last.end());
  }
  if (partial) {
    for (const Rect& area : areas) {
      // Clipped to the frame, because a cursor rectangle near the edge, or a caller's area, can
      // reach outside the draw surface.
      const Rect shown = area.Intersection(whole);
      if (!IsEmptyRect(shown)) parts.emplace_back(shown, Moved(shown, origin.x, origin.y));
    }
  } else {
    parts.emplace_back(whole, Moved(mPresentationRect, origin.x, origin.y));
  }
  auto show = [&](platform::Surface* to) {
    platform::HResult result = platform::kOk;
    // One failed part does not stop the others; the last error is the one returned.
    for (const auto& [src, dst] : parts)
      if (platform::HResult hr = BltRect(to, dst, mDrawSurface.get(), src); hr != platform::kOk) result = hr;
    return result;
  };

  // Waits until all drawing into the draw surface has finished.
  platform::LockInfo info;
  if (mDrawSurface->Lock(true, false, &info) == platform::kOk) mDrawSurface->Unlock();

  platform::HResult hr;
  const char* step;
  if (mShowsDrawSurface) {
    step = mIsWindowed ? "Redraw Windowed" : "Redraw FullScreen Blt";
    // The frame is the picture shown: the cursor goes onto it and stays there
    // until the next frame is drawn.
    RestoreCursorArea(mDrawSurface.get());
    // Updated only after the restore above, which needs the old position to put the background
    // back in the right place.
    mCursorDrawnX = mCursorX.load();
    mCursorDrawnY = mCursorY.load();
    DrawCursorTo(mDrawSurface.get(), false);
    hr = show(mPrimarySurface.get());
  } else if (mIsWindowed) {
    step = "Redraw Windowed";
    mCursorDrawnX = mCursorX.load();
    mCursorDrawnY = mCursorY.load();
    // The cursor is drawn into the frame before the copy, so frame and cursor reach the screen
    // together without a flicker between them.
    DrawCursorTo(mDrawSurface.get(), false);
    hr = show(mPrimarySurface.get());
    if (mCursorShown) {
      // The draw surface is clean again while the cursor stays on the screen.
      RestoreCursorArea(mDrawSurface.get());
      // RestoreCursorArea cleared the flag, but the copy on the screen still has the cursor. With
      // it set again, the next MoveCursor erases that cursor from its saved background instead of
      // drawing a second one.
      mCursorShown = true;
    }
  } else if (flips) {
    step = "Redraw FullScreen Flip";
    // The frame is copied first so that the background saved for the cursor comes from the new
    // picture. The cursor then goes onto the hidden buffer before the flip makes it visible.
    hr = show(mSecondarySurface.get());
    mCursorDrawnX = mCursorX.load();
    mCursorDrawnY = mCursorY.load();
    DrawCursorTo(mSecondarySurface.get(), true);
    if (hr == platform::kOk) hr = mPrimarySurface->Flip();
    // After a failed flip neither buffer's contents are relied on, and whole frames are shown
    // again.
    mKnownFlips = hr == platform::kOk ? std::min(mKnownFlips + 1, 2) : 0;
  } else {
    step = "Redraw FullScreen Blt";
    hr = show(mPrimarySurface.get());
    // The frame covered the cursor: there is none on the screen to restore.
    mCursorShown = false;
  }
  mInRedraw = false;
  if (CheckDXError(hr, step)) return false;
  mDevice->Present();
  return true;
}

// ---- the software cursor ------------------------------------------------------------------------

bool DDInterface::SetCursorImage(Image* image) {
  std::lock_guard lock(mCritSect);
  // True means the image changed and the cursor needs painting again, which is not done here. Only
  // the pointer is kept, so the image has to stay alive while it is set.
  if (image == mCursorImage) return false;
  mCursorImage = image;
  return true;
}

// The cursor position is the centre of the area, not its corner: in an area 64 wide, x = 100 gives
// the columns 68 to 131. The image is centred in the area too, so its middle sits on the position.
Rect DDInterface::CursorRect(int x, int y) const {
  return Rect(x - mCursorAreaWidth / 2, y - mCursorAreaHeight / 2, mCursorAreaWidth, mCursorAreaHeight);
}

// The draw surface uses client coordinates, while the primary needs the window's client origin
// added; onScreen says which of the two is meant.
Rect DDInterface::ScreenRect(const Rect& client, bool onScreen) {
  if (!onScreen) return client;
  platform::Point origin = mDevice->ClientOriginOnPrimary(mHWnd);
  return Moved(client, origin.x, origin.y);
}

// Copies the background under the cursor into area. On success savedArea and savedScreen give the
// matching rectangles that were really copied, which the caller needs for drawing back; on failure
// both are left unset.
bool DDInterface::SaveUnder(platform::Surface* area, const Rect& clientRect, const Rect& cursorRect,
                            platform::Surface* from, bool onScreen, Rect* savedArea, Rect* savedScreen) {
  Rect inArea(clientRect.mX - cursorRect.mX, clientRect.mY - cursorRect.mY, clientRect.mWidth, clientRect.mHeight);
  Rect screen = ScreenRect(clientRect, onScreen);
  if (BltRect(area, inArea, from, screen) != platform::kOk) {
    // Part of the rectangle lies off the surface: save what is on it.
    platform::Size size = from->GetSize();
    Rect clipped = screen.Intersection(Rect(0, 0, size.width, size.height));
    if (IsEmptyRect(clipped)) return false;
    // The place in the area shifts by as much as the clipping cut off. If screen starts at x = -10
    // with width 64 and inArea at 0, the clipped part starts at 0 with width 54 and belongs at x =
    // 10 in the area.
    inArea =
        Rect(inArea.mX + clipped.mX - screen.mX, inArea.mY + clipped.mY - screen.mY, clipped.mWidth, clipped.mHeight);
    screen = clipped;
    if (BltRect(area, inArea, from, screen) != platform::kOk) return false;
  }
  *savedArea = inArea;
  *savedScreen = screen;
  return true;
}

void DDInterface::DrawCursorImage(DDImage* target, int offsetX, int offsetY, const Rect& clip) {
  if (target == nullptr || mCursorImage == nullptr) return;
  Graphics g(target);
  g.SetClipRect(clip);
  g.DrawImage(mCursorImage, offsetX, offsetY);
}

// Paints at mCursorDrawnX and mCursorDrawnY, so callers set those first. It saves the background
// before painting and leaves in mCursorShown whether there is a cursor to take off later.
void DDInterface::DrawCursorTo(platform::Surface* surface, bool onScreen) {
  if (mCursorImage == nullptr || !mPrimarySurface || surface == nullptr) {
    mCursorShown = false;
    return;
  }
  Rect cursor = CursorRect(mCursorDrawnX, mCursorDrawnY);
  Rect client = cursor.Intersection(mPresentationRect);
  Rect inArea, screen;
  mCursorShown =
      !IsEmptyRect(client) && SaveUnder(mOldCursorArea.get(), client, cursor, surface, onScreen, &inArea, &screen);
  // Without a saved background the cursor could not be taken off again.
  if (!mCursorShown) return;
  const int offsetX = (mCursorAreaWidth - mCursorImage->mWidth) / 2;
  const int offsetY = (mCursorAreaHeight - mCursorImage->mHeight) / 2;
  // In 2-D the draw surface has an image of its own and takes the cursor directly, clipped to the
  // client part. Other surfaces get a finished piece copied in.
  if (surface == mDrawSurface.get() && !mIs3D) {
    DrawCursorImage(mDrawImage.get(), cursor.mX + offsetX, cursor.mY + offsetY, client);
  } else {
    // Put together on a copy, since mOldCursorArea must keep the clean background for the later
    // restore. Only inArea is copied because the rest of the area was not filled by SaveUnder.
    BltRect(mNewCursorArea.get(), inArea, mOldCursorArea.get(), inArea);
    DrawCursorImage(mNewCursorAreaImage.get(), offsetX, offsetY, inArea);
    BltRect(surface, screen, mNewCursorArea.get(), inArea);
  }
}

// Puts the saved background back in client coordinates, which suits the draw surface that all
// callers pass. Clearing mCursorShown makes a second call do nothing.
void DDInterface::RestoreCursorArea(platform::Surface* surface) {
  if (!mCursorShown || !mPrimarySurface || surface == nullptr) return;
  Rect cursor = CursorRect(mCursorDrawnX, mCursorDrawnY);
  Rect client = cursor.Intersection(Rect(0, 0, mWidth, mHeight));
  Rect inArea(client.mX - cursor.mX, client.mY - cursor.mY, client.mWidth, client.mHeight);
  if (!IsEmptyRect(client)) BltRect(surface, client, mOldCursorArea.get(), inArea);
  mCursorShown = false;
}

void DDInterface::BeginDrawing() {
  std::lock_guard lock(mCritSect);
  // Raised even when there is no cursor to lift, so that moves during drawing are only recorded.
  // EndDrawing or Redraw lowers it again.
  mInRedraw = true;
  if (!mInitialized || !mShowsDrawSurface || !mCursorShown) return;
  // The frame is drawn over what the last one left, without the cursor.
  RestoreCursorArea(mDrawSurface.get());
  // Tells EndDrawing that the cursor was taken off here and may have to go back.
  mCursorLifted = true;
}

void DDInterface::EndDrawing(bool presentFollows) {
  std::lock_guard lock(mCritSect);
  // Until a frame is presented the picture shows the cursor where it was.
  if (mCursorLifted && !presentFollows && mInitialized && !mCursorShown) DrawCursorTo(mDrawSurface.get(), false);
  mCursorLifted = false;
  mInRedraw = false;
}

// The position is stored before the lock is taken, so a caller does not wait behind a running
// frame and Redraw still picks up the newest place.
void DDInterface::MoveCursor(int x, int y) {
  mCursorX = x;
  mCursorY = y;
  // A running redraw draws the cursor where it is wanted.
  if (mInRedraw) return;
  {
    std::lock_guard lock(mCritSect);
    // Asked again under the lock: a frame may have begun since.
    if (!mInitialized || mInRedraw) return;
    // A shown cursor has a saved background and can be moved in one go; otherwise it is drawn
    // afresh, which saves the background for the first time.
    if (mCursorShown) {
      MoveCursorTo(mPrimarySurface.get(), x, y);
    } else {
      mCursorDrawnX = x;
      mCursorDrawnY = y;
      DrawCursorTo(mPrimarySurface.get(), true);
    }
  }
  // Asked for after the lock is released, so posting to the main thread does not hold up a Redraw
  // waiting for it.
  RequestPresent();
}

// Moves the cursor with few visible steps: save the new background, repair it where the old cursor
// covers it, erase the old place, then paint the new one. The order matters, because each step
// uses what the two areas hold at that moment.
void DDInterface::MoveCursorTo(platform::Surface* surface, int x, int y) {
  if (mCursorImage == nullptr || !mPrimarySurface || surface == nullptr) {
    mCursorShown = false;
    return;
  }
  const Rect whole(0, 0, mCursorAreaWidth, mCursorAreaHeight);
  const int drawnX = mCursorDrawnX, drawnY = mCursorDrawnY;
  const Rect oldCursor = CursorRect(drawnX, drawnY), newCursor = CursorRect(x, y);
  const Rect oldClient = oldCursor.Intersection(mPresentationRect);
  const Rect newClient = newCursor.Intersection(mPresentationRect);
  const int offsetX = (mCursorAreaWidth - mCursorImage->mWidth) / 2;
  const int offsetY = (mCursorAreaHeight - mCursorImage->mHeight) / 2;

  // The screen under the new place, which may still show the old cursor.
  Rect newArea, newScreen;
  bool saved = !IsEmptyRect(newClient) &&
               SaveUnder(mNewCursorArea.get(), newClient, newCursor, surface, true, &newArea, &newScreen);

  // Where the two places overlap, the old area holds the true background: it goes
  // into the new area, and the old area gets the cursor at its new place.
  const int moveX = x - drawnX, moveY = y - drawnY;
  // Given in the old area's coordinates. For a move of 10 to the right in an area 64 wide, the
  // overlap is columns 10 to 63 of the old area, which land at columns 0 to 53 of the new one.
  Rect overlap = whole.Intersection(Rect(moveX, moveY, mCursorAreaWidth, mCursorAreaHeight));
  if (!IsEmptyRect(overlap)) {
    // This copy must precede the drawing below, which puts the cursor over the clean background in
    // the old area.
    BltRect(mNewCursorArea.get(), Moved(overlap, -moveX, -moveY), mOldCursorArea.get(), overlap);
    DrawCursorImage(mOldCursorAreaImage.get(), offsetX + moveX, offsetY + moveY, whole);
  }

  // Erase the old cursor; where the places overlap this already shows the new one.
  if (!IsEmptyRect(oldClient)) {
    Rect oldArea(oldClient.mX - oldCursor.mX, oldClient.mY - oldCursor.mY, oldClient.mWidth, oldClient.mHeight);
    Rect oldScreen = ScreenRect(oldClient, true);
    platform::Size size = surface->GetSize();
    // Cut to the surface by hand, with the source rectangle shifted to match, so that a cursor
    // partly off the screen is still erased.
    Rect onSurface = oldScreen.Intersection(Rect(0, 0, size.width, size.height));
    if (!IsEmptyRect(onSurface)) {
      BltRect(surface, onSurface, mOldCursorArea.get(),
              Rect(oldArea.mX + onSurface.mX - oldScreen.mX, oldArea.mY + onSurface.mY - oldScreen.mY, onSurface.mWidth,
                   onSurface.mHeight));
    }
  }

  // The new background becomes the saved one; the cursor goes on at its new place.
  BltRect(mOldCursorArea.get(), whole, mNewCursorArea.get(), whole);
  if (saved) {
    // Drawn only after the copy above has stored the new background without a cursor.
    DrawCursorImage(mNewCursorAreaImage.get(), offsetX, offsetY, whole);
    BltRect(surface, newScreen, mNewCursorArea.get(), newArea);
  }
  // False when the new place is off the picture or could not be saved; the next MoveCursor then
  // starts with a fresh DrawCursorTo.
  mCursorShown = saved;
  mCursorDrawnX = x;
  mCursorDrawnY = y;
}

void DDInterface::RequestPresent() {
  // The cursor thread may not show anything itself: the main thread presents
  // during its next wait. One request at a time is enough.
  if (mDevice == nullptr || mApp == nullptr || mPresentPosted->exchange(true)) return;
  // The callback takes copies of these two pointers and not this, so it does not read the
  // DDInterface's members when it runs later.
  auto posted = mPresentPosted;
  platform::DisplayDevice* device = mDevice;
  mApp->PostToMainThread([posted, device] {
    // Lowered before presenting, so a cursor move that arrives during Present can post another
    // request and is not lost.
    posted->store(false);
    device->Present();
  });
}

}  // namespace Kiln
