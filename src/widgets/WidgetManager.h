#pragma once
// The root of the widget tree and the one place where input enters it. The
// application calls the entry points below from its input queue, UpdateFrame
// once per logical update and DrawScreen when a redraw is due. The manager
// routes each event to the widget under the mouse, the widget holding the
// pressed buttons, or the focus widget; tracks hover; keeps the modal layers;
// and draws the dirty top-level widgets and the deferred overlays.
#include <array>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "graphics/FrameDamage.h"
#include "graphics/MemoryImage.h"
#include "graphics/Rect.h"
#include "widgets/InputCodes.h"
#include "widgets/WidgetAppHost.h"
#include "widgets/WidgetContainer.h"

namespace Kiln {

class Graphics;
class Image;
class Widget;

// The saved state of one open modal layer.
struct ModalLayer {
  Widget* mModalWidget = nullptr;
  Widget* mPrevModalBaseWidget = nullptr;
  Widget* mPrevFocusWidget = nullptr;
  int mPrevBelowModalFlagsAdd = 0;
  int mPrevBelowModalFlagsRemove = 0;
};

// Bit of a click code in the button masks: 1 left, 2 right, 4 middle.
constexpr int ButtonMaskForClickCode(int clickCode) { return clickCode < 0 ? 2 : clickCode == CLICK_MIDDLE ? 4 : 1; }

constexpr int kNumKeyCodes = 255;  // key codes 0-254 are tracked as held

class WidgetManager : public WidgetContainer {
 public:
  // app may be null: then no cursor changes, no 3-D, no surface locks.
  explicit WidgetManager(WidgetAppHost* app = nullptr);
  // Frees the modal stack and overlays; children are detached, never deleted.
  ~WidgetManager() override;

  // ---- overrides of the container ----
  void ForgetWidget(Widget* widget) override;
  // Every widget drawn again, and the whole screen with them.
  void MarkAllDirty() override;
  void SetFocusWidget(Widget* widget) override;

  // ---- set-up ----
  // Logical screen (destination) and window client area (source) of the mouse
  // mapping; the manager's size follows the destination.
  void SetMouseRects(const Rect& toRect, const Rect& fromRect);
  void MapMousePoint(int* x, int* y) const;

  // ---- input entry points (main thread) ----
  bool MousePosition(int x, int y);
  void MouseMove(int x, int y);
  void MouseDrag(int x, int y);
  bool MouseDown(int x, int y, int clickCode);
  bool MouseUp(int x, int y, int clickCode);
  bool MouseExit();
  void MouseWheel(int delta);
  bool KeyDown(int keyCode);
  bool KeyUp(int keyCode);
  bool KeyChar(char c);
  bool KeyCharRefused(char32_t codePoint);
  void AppGotFocus();
  void AppLostFocus();
  void ReleasePressedWidget();

  // ---- modal layers ----
  void PushModal(Widget* widget, int belowModalFlagsAdd, int belowModalFlagsRemove);
  void PushModalDefault(Widget* widget);
  void PopModal(Widget* widget);
  void RehupMouse();

  // ---- per frame ----
  bool UpdateFrame();
  bool UpdateFrameSmooth(float fraction);
  // Draws the dirty top-level widgets into mScreenImage; false when nothing was
  // drawn (also without a screen image). With mDrawChangesOnly, only the parts
  // of the screen whose drawing differs from the last frame's are drawn again.
  bool DrawScreen();
  // Where the last DrawScreen changed the screen, as disjoint rectangles (the
  // whole screen unless only changes were drawn), and the bounds of them all.
  const std::vector<Rect>& ChangedAreas() const { return mChangedAreas; }
  Rect ChangedArea() const;
  // Someone else drew on the screen image: the next frame is drawn whole.
  void ScreenDrawnElsewhere() { mDamage.Invalidate(); }
  // How many frames drawn only where they changed kept their ground apart.
  int GroundedFrames() const { return mGroundedFrames; }
  // Asks for the widget's DrawOverlayAtPriority later in this frame, above
  // every widget whose draw priority is at most `priority`. Call from Draw.
  void DeferOverlay(Widget* widget, int priority);
  void FlushOverlays(int limit);

  // ---- queries ----
  Widget* GetAnyWidgetAt(int x, int y, int* localX, int* localY);
  Widget* GetWidgetAt(int x, int y, int* localX, int* localY);
  bool IsKeyHeld(int keyCode) const;

  Graphics* mDrawingGraphics = nullptr;
  WidgetAppHost* mApp = nullptr;
  Image* mScreenImage = nullptr;  // not owned; set by the application
  // Draw again only what changed. Each dirty widget's drawing is then seen
  // whole before any of it is made, and made only where the frame changed:
  // replayed from a record, or, when something it drew from changed or went
  // while it was seen, drawn a second time. Its Draw must therefore draw the
  // same when called twice; the application turns it on for widgets that do.
  bool mDrawChangesOnly = false;
  std::vector<std::pair<Widget*, int>> mPendingOverlays;
  int mLowestOverlayPriority = 2147483647;
  bool mAppHasFocus = true;
  Widget* mFocusWidget = nullptr;
  Widget* mPressedWidget = nullptr;
  Widget* mHoverWidget = nullptr;
  Widget* mModalBaseWidget = nullptr;
  int mBelowModalFlagsAdd = 0;
  int mBelowModalFlagsRemove = 0;
  int mDefaultBelowModalFlagsAdd = 0;
  int mDefaultBelowModalFlagsRemove = WIDGETFLAG_ALLOW_MOUSE | WIDGETFLAG_ALLOW_FOCUS;
  std::list<ModalLayer> mModalStack;
  Rect mMouseToRect;
  Rect mMouseFromRect;
  bool mMouseInWindow = false;
  int mMouseX = 0;
  int mMouseY = 0;
  int mHeldButtons = 0;
  int mPhysicalButtons = 0;
  int mLastInputUpdateCount = 0;
  std::array<bool, kNumKeyCodes> mKeysHeld{};
  int mLastPressButton = 0;
  int mRootFlags = kDefaultRootFlags;
  int mScreenDrawFailures = 0;  // DrawScreen calls refused for want of a screen image

 private:
  // Draws the dirty widgets and their overlays on image and marks them clean,
  // keeping those it drew in mDrawnWidgets.
  void DrawWidgets(Image* image, WidgetFlagSet flags);

  // The ground image for mScreenImage, made when first needed; null when the
  // screen cannot have one (not a memory image declared opaque).
  MemoryImage* Ground();

  FrameDamage mDamage;
  DrawRecord mRecord;
  std::unique_ptr<MemoryImage> mGround;  // made like mDamageScreen
  int mGroundedFrames = 0;
  std::vector<Widget*> mDrawnWidgets;
  const Image* mDamageScreen = nullptr;  // the screen image the damage was noted on
  std::vector<Rect> mChangedAreas;
  WidgetFlagSet GetFlagSet() const;
  void EnterWidget(Widget* widget);
  void LeaveWidget(Widget* widget);
  void SendMouseUps(Widget* widget, int buttonMask);
  void ApplyModalFlags(Widget* widget, int add, int remove);
};

}  // namespace Kiln
