#pragma once
// The display of the application: one object, made when the main window is first
// made and kept for the whole run. It owns the surfaces of the frame path (the
// primary that is shown, the back buffer of a full-screen flip chain, and the
// off-screen draw surface into which each frame is drawn through a surface
// image), presents each finished frame, keeps the software cursor that the
// cursor thread moves over the shown picture, and publishes the pixel format and
// the saturation tables of additive drawing.
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/Debug.h"
#include "base/Ratio.h"
#include "display/DisplayHost.h"
#include "display/NativeDisplay.h"
#include "graphics/Rect.h"
#include "platform/Display.h"

namespace platform {
class Window;
}

namespace Kiln {

class D3DInterface;
class D3DTester;
class DDImage;
class Image;
class MemoryImage;

// True when the primary's masks descend red > green > blue.
extern bool gDisplayRGBOrder;
// Text of the last failing 3-D call; empty while 3-D drawing works.
extern std::string gLastD3DError;
// Set when a 3-D scene failed to start during the run.
extern bool gD3DRenderTargetFailed;

// a > b for aspect ratios, compared without floating point. A ratio with a zero
// part is never greater nor less: a 0 x 0 desktop has no aspect to compare.
bool RatioIsGreater(const Ratio& a, const Ratio& b);

class DDInterface : public NativeDisplay {
 public:
  enum {
    RESULT_OK = 0,
    RESULT_FAIL = 1,
    RESULT_DD_CREATE_FAIL = 2,
    RESULT_SURFACE_FAIL = 3,
    RESULT_EXCLUSIVE_FAIL = 4,
    RESULT_DISPCHANGE_FAIL = 5,
    RESULT_INVALID_COLORDEPTH = 6,
    RESULT_3D_FAIL = 7,
  };

  // The host gives the display device and answers while the display runs; it
  // may be null (then there is no device and every Init fails cleanly).
  explicit DDInterface(DisplayHost* app);
  ~DDInterface() override;
  DDInterface(const DDInterface&) = delete;
  DDInterface& operator=(const DDInterface&) = delete;

  // (Re)makes every surface for the window, for the wanted configuration. The
  // result's code is a RESULT_ code; its flags tell the owner what to note.
  DisplayInitResult Init(platform::Window* window, bool windowed, const DisplayConfig& config);
  void Cleanup();
  // Presents the drawn frame (and the software cursor); false when nothing is
  // initialised or the final blit or flip failed. With changedAreas, only they
  // are shown again (where the screen keeps the last frame). Main thread only.
  bool Redraw(const std::vector<Rect>* changedAreas = nullptr);
  // Around the drawing of a frame (and any reading of the draw surface): the
  // cursor is taken off the draw surface where that is the picture shown, and
  // the cursor thread leaves the picture alone until EndDrawing. EndDrawing
  // puts the cursor back, unless the frame is presented next, which draws it.
  void BeginDrawing();
  void EndDrawing(bool presentFollows = false);
  // Whether the display draws a cursor picture over the frame.
  bool SoftwareCursorShown() const { return mCursorImage != nullptr; }
  DDImage* GetDrawImage() { return mDrawImage.get(); }
  // Re-makes the draw image in video memory or on the ordinary draw surface.
  void SetDrawInVideoMemory(bool inVideoMemory);
  bool SetCursorImage(Image* image);
  // The cursor thread's move: stores the wanted position and, unless a redraw
  // runs, moves the cursor on the shown picture at once.
  void MoveCursor(int x, int y);
  void RemoveImageTexture(MemoryImage* image);
  void AddDDImage(DDImage* image);
  void RemoveDDImage(DDImage* image);
  // An off-screen surface in the display's format.
  platform::HResult CreateSurface(int width, int height, bool videoMemory, platform::SurfacePtr* out);
  // False on success; on failure keeps "step: error name" and returns true.
  bool CheckDXError(platform::HResult result, const char* step);
  static std::string ResultToString(int result);
  // The display device is bound (in place of a DirectDraw object).
  bool HasDirectDraw() const { return mDD; }
  platform::DisplayDevice* Device() { return mDevice; }

  DisplayHost* mApp;
  DisplayConfig mConfig;                        // as given to the last Init
  platform::DisplayDevice* mDevice;             // the bundle's; null when there is none
  std::unique_ptr<D3DInterface> mD3DInterface;  // idle unless in 3-D mode
  std::unique_ptr<D3DTester> mD3DTester;        // null until the 3-D test ran
  bool mIs3D = false;
  CriticalSection mCritSect;
  std::atomic<bool> mInRedraw{false};
  bool mDD = false;
  platform::SurfacePtr mPrimarySurface;
  platform::SurfacePtr mSecondarySurface;
  platform::SurfacePtr mDrawSurface;
  int mWidth = 0, mHeight = 0;
  Ratio mAspect{1, 1};
  int mDesktopWidth = 0, mDesktopHeight = 0;
  Ratio mDesktopAspect{1, 1};
  bool mAspectCorrected = false;
  int mDisplayWidth = 0, mDisplayHeight = 0;
  Ratio mDisplayAspect{1, 1};
  Rect mPresentationRect;
  int mFullscreenBits = 0;
  int mRefreshRate = 60;
  int mMillisPerFrame = 16;
  std::vector<int> mRedAddTable, mGreenAddTable, mBlueAddTable;
  bool mInitialized = false;
  platform::Window* mHWnd = nullptr;
  bool mIsWindowed = true;
  std::unique_ptr<DDImage> mDrawImage;
  std::set<DDImage*> mDDImageSet;
  int mCursorAreaWidth = 64, mCursorAreaHeight = 64;
  std::atomic<int> mCursorX{0}, mCursorY{0};
  std::atomic<int> mCursorDrawnX{0}, mCursorDrawnY{0};  // read by the cursor thread
  Image* mCursorImage = nullptr;
  bool mCursorShown = false;
  // A flip chain's back buffer holds the frame shown two presents ago: once
  // both buffers hold known frames (two flips in a row), a present copies
  // only what changed in this frame or the last, and the cursor's places.
  int mKnownFlips = 0;
  std::vector<Rect> mLastFlipAreas;
  platform::SurfacePtr mOldCursorArea, mNewCursorArea;
  std::unique_ptr<DDImage> mOldCursorAreaImage;
  std::unique_ptr<DDImage> mNewCursorAreaImage;
  std::string mErrorString;
  bool mDrawInVideoMemory = false;
  // The draw surface is the primary's own picture: a present copies nothing,
  // and the cursor is drawn on the frame itself between presents.
  bool mShowsDrawSurface = false;
  bool mCursorLifted = false;  // taken off for a frame's drawing

 private:
  int InitSurfaces(platform::Window* window, bool windowed, DisplayInitResult* outcome);
  platform::HResult CreatePrimary(bool flipChain, platform::SurfacePtr* out);
  // Makes the draw surface the primary's own picture where the device can.
  bool ShowDrawSurface();
  void StoreFormat(const platform::PixelFormat& format);
  void ClearSurface(platform::Surface* surface);
  bool Run3DTest(platform::Window* window);
  int MakeCursorAreas();
  void MakeDrawImage();
  Rect CursorRect(int x, int y) const;
  Rect ScreenRect(const Rect& client, bool onScreen);
  void DrawCursorTo(platform::Surface* surface, bool onScreen);
  void RestoreCursorArea(platform::Surface* surface);
  void MoveCursorTo(platform::Surface* surface, int x, int y);
  bool SaveUnder(platform::Surface* area, const Rect& clientRect, const Rect& cursorRect, platform::Surface* from,
                 bool onScreen, Rect* savedArea, Rect* savedScreen);
  void DrawCursorImage(DDImage* target, int offsetX, int offsetY, const Rect& clip);
  void RequestPresent();

  std::shared_ptr<std::atomic<bool>> mPresentPosted = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace Kiln
