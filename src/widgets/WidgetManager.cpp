/*
 * Runs the root of a widget tree: it turns mouse and key input into callbacks on the hover,
 * pressed and focus widgets, keeps a stack of modal layers, and updates and draws the tree. The
 * input handlers share the pointers to those three widgets and the mask of held buttons, and clear
 * a pointer before telling the widget of its loss, so a callback that comes back in does not find
 * it there. UpdateFrame reports whether anything was marked dirty; DrawScreen draws the marked
 * children, either whole or, through a noting pass, only where the picture changed.
 */
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cstdint>

#include "base/Debug.h"
#include "graphics/Graphics.h"
#include "platform/Window.h"
#include "widgets/Widget.h"

namespace Kiln {

namespace {

constexpr int kNoOverlay = 2147483647;

// Cuts the manager's references out of a subtree without any callbacks: used
// when the manager itself goes away.
void ForgetManagerQuietly(WidgetContainer* container) {
  for (Widget* child : container->mChildren) {
    child->mWidgetManager = nullptr;
    ForgetManagerQuietly(child);
  }
}

}  // namespace

// ---- construction and teardown --------------------------------------------------------

WidgetManager::WidgetManager(WidgetAppHost* app) : mApp(app) { mWidgetManager = this; }

WidgetManager::~WidgetManager() {
  // The widgets may outlive the manager, which does not own them. Manager pointers are cut through
  // the whole tree, but only direct children lose mParent, so the subtrees stay linked.
  ForgetManagerQuietly(this);
  for (Widget* child : mChildren) child->mParent = nullptr;
  mChildren.clear();
  mModalStack.clear();
  mPendingOverlays.clear();
}

// ---- set-up ---------------------------------------------------------------------------

void WidgetManager::SetMouseRects(const Rect& toRect, const Rect& fromRect) {
  mMouseToRect = toRect;
  mMouseFromRect = fromRect;
  // The target rectangle is taken to have the same margin on both sides: x 80 and width 640 give
  // 640 + 2 * 80 = 800.
  mWidth = toRect.mWidth + 2 * toRect.mX;
  mHeight = toRect.mHeight + 2 * toRect.mY;
}

namespace {

// One axis of the mouse mapping. An empty source (not set yet, or a minimised
// window) has no scale: the point is only moved by the offsets.
int MapAxis(int v, int from, int fromSize, int to, int toSize) {
  // Scales the distance from the source origin, in 64 bits because the product may exceed int.
  // With v 500, from 100, fromSize 800, to 0 and toSize 400 this gives 400 * 400 / 800 = 200.
  int64_t mapped = int64_t{v} - from;
  if (fromSize > 0) mapped = mapped * toSize / fromSize;
  mapped += to;
  return static_cast<int>(std::clamp<int64_t>(mapped, INT32_MIN, INT32_MAX));
}

}  // namespace

void WidgetManager::MapMousePoint(int* x, int* y) const {
  *x = MapAxis(*x, mMouseFromRect.mX, mMouseFromRect.mWidth, mMouseToRect.mX, mMouseToRect.mWidth);
  *y = MapAxis(*y, mMouseFromRect.mY, mMouseFromRect.mHeight, mMouseToRect.mY, mMouseToRect.mHeight);
}

// ---- hover and capture helpers --------------------------------------------------------

void WidgetManager::EnterWidget(Widget* widget) {
  widget->mIsOver = true;
  widget->MouseEnter();
  if (widget->mShowHandCursor) widget->ShowHandCursor(true);
}

void WidgetManager::LeaveWidget(Widget* widget) {
  widget->mIsOver = false;
  widget->MouseLeave();
  if (widget->mShowHandCursor) widget->ShowHandCursor(false);
}

// Sends one MouseUp per held button, so a mask of 5 gives codes 1 and then 3. The position is
// asked for again each time because the previous callback may have moved the widget.
void WidgetManager::SendMouseUps(Widget* widget, int buttonMask) {
  static constexpr int kMasks[3] = {1, 2, 4};
  static constexpr int kCodes[3] = {1, -1, 3};
  for (int i = 0; i < 3; ++i) {
    if (!(buttonMask & kMasks[i])) continue;
    const Point at = widget->GetAbsolutePosition();
    widget->mIsDown = false;
    widget->MouseUp(mMouseX - at.mX, mMouseY - at.mY, kCodes[i]);
  }
}

// ---- mouse ----------------------------------------------------------------------------

bool WidgetManager::MousePosition(int x, int y) {
  mLastInputUpdateCount = mUpdateCount;
  // A press that hit no widget also sets mHeldButtons, so moving with a button held over empty
  // space counts as a drag and hovers nothing new.
  if (mHeldButtons != 0) {
    MouseDrag(x, y);
  } else {
    mMouseInWindow = true;
    MouseMove(x, y);
  }
  return true;
}

void WidgetManager::MouseMove(int x, int y) {
  const int oldX = mMouseX;
  const int oldY = mMouseY;
  mMouseX = x;
  mMouseY = y;
  int localX = 0, localY = 0;
  Widget* widget = GetWidgetAt(x, y, &localX, &localY);
  if (widget != mHoverWidget) {
    Widget* old = mHoverWidget;
    mHoverWidget = nullptr;
    if (old != nullptr) LeaveWidget(old);
    mHoverWidget = widget;
    if (widget != nullptr) {
      EnterWidget(widget);
      widget->MouseMove(localX, localY);
    }
  } else if ((x != oldX || y != oldY) && widget != nullptr) {
    // RehupMouse calls with an unchanged position; a still mouse then sends no MouseMove unless
    // the widget beneath it has changed.
    widget->MouseMove(localX, localY);
  }
}

void WidgetManager::MouseDrag(int x, int y) {
  mLastInputUpdateCount = mUpdateCount;
  mMouseInWindow = true;
  mMouseX = x;
  mMouseY = y;
  // During a drag only the pressed widget can be the hover widget.
  if (mHoverWidget != nullptr && mHoverWidget != mPressedWidget) {
    Widget* old = mHoverWidget;
    mHoverWidget = nullptr;
    LeaveWidget(old);
  }
  if (mPressedWidget == nullptr) return;
  const Point at = mPressedWidget->GetAbsolutePosition();
  mPressedWidget->MouseDrag(x - at.mX, y - at.mY);
  if (mPressedWidget == nullptr) return;  // the drag removed it

  Widget* under = GetWidgetAt(x, y, nullptr, nullptr);
  if (under == mPressedWidget && mHoverWidget == nullptr) {
    mHoverWidget = under;
    EnterWidget(under);
  } else if (under != mPressedWidget && mHoverWidget != nullptr) {
    Widget* old = mHoverWidget;
    mHoverWidget = nullptr;
    LeaveWidget(old);
  }
}

bool WidgetManager::MouseDown(int x, int y, int clickCode) {
  mLastInputUpdateCount = mUpdateCount;
  const int mask = ButtonMaskForClickCode(clickCode);
  mPhysicalButtons |= mask;
  // Brings hover and the stored position up to date before the press. Its callbacks may change the
  // tree, so the widget is looked up afresh below.
  MouseMove(x, y);

  int localX = 0, localY = 0;
  Widget* widget = GetWidgetAt(x, y, &localX, &localY);
  if (mPressedWidget != nullptr) {
    // Further buttons go to the widget that already holds the capture.
    widget = mPressedWidget;
    const Point at = widget->GetAbsolutePosition();
    localX = x - at.mX;
    localY = y - at.mY;
  }
  // The capture is recorded before the focus and press callbacks, so that a widget removed by its
  // own MouseDown is found by ForgetWidget and released.
  mHeldButtons |= mask;
  mLastPressButton = clickCode < 0 ? -1 : clickCode == CLICK_MIDDLE ? 2 : 1;
  mPressedWidget = widget;
  if (widget != nullptr) {
    if (widget->WantsFocus()) SetFocusWidget(widget);
    widget->mIsDown = true;
    widget->MouseDown(localX, localY, clickCode);
  }
  return true;
}

bool WidgetManager::MouseUp(int x, int y, int clickCode) {
  mLastInputUpdateCount = mUpdateCount;
  const int mask = ButtonMaskForClickCode(clickCode);
  mPhysicalButtons &= ~mask;
  // A release goes to the widget only if its press is still held. After ReleasePressedWidget has
  // cleared mHeldButtons, the later physical release sends no second MouseUp.
  if (mPressedWidget != nullptr && (mHeldButtons & mask)) {
    mHeldButtons &= ~mask;
    Widget* widget = mPressedWidget;
    // The capture lasts until the last button is up: with mask 3 held, releasing bit 1 leaves 2
    // and the widget stays pressed.
    if (mHeldButtons == 0) mPressedWidget = nullptr;
    widget->mIsDown = false;
    const Point at = widget->GetAbsolutePosition();
    widget->MouseUp(x - at.mX, y - at.mY, clickCode);
  } else {
    mHeldButtons &= ~mask;
  }
  // Hover was limited to the pressed widget during the drag; this finds what is under the mouse
  // now.
  MouseMove(x, y);
  return true;
}

bool WidgetManager::MouseExit() {
  mLastInputUpdateCount = mUpdateCount;
  mMouseInWindow = false;
  if (mHoverWidget != nullptr) {
    Widget* old = mHoverWidget;
    mHoverWidget = nullptr;
    LeaveWidget(old);
  }
  return true;
}

void WidgetManager::MouseWheel(int delta) {
  mLastInputUpdateCount = mUpdateCount;
  if (mFocusWidget != nullptr) mFocusWidget->MouseWheel(delta);
}

// ---- keys and focus -----------------------------------------------------------------

bool WidgetManager::IsKeyHeld(int keyCode) const {
  return keyCode >= 0 && keyCode < kNumKeyCodes && mKeysHeld[static_cast<size_t>(keyCode)];
}

bool WidgetManager::KeyDown(int keyCode) {
  mLastInputUpdateCount = mUpdateCount;
  if (keyCode >= 0 && keyCode < kNumKeyCodes) mKeysHeld[static_cast<size_t>(keyCode)] = true;
  if (mFocusWidget != nullptr) mFocusWidget->KeyDown(keyCode);
  return true;
}

bool WidgetManager::KeyUp(int keyCode) {
  mLastInputUpdateCount = mUpdateCount;
  if (keyCode >= 0 && keyCode < kNumKeyCodes) mKeysHeld[static_cast<size_t>(keyCode)] = false;
  // Ctrl+Tab belongs to the application, not to the focus widget.
  if (keyCode == KEYCODE_TAB && IsKeyHeld(KEYCODE_CONTROL)) return true;
  if (mFocusWidget != nullptr) mFocusWidget->KeyUp(keyCode);
  return true;
}

bool WidgetManager::KeyChar(char c) {
  mLastInputUpdateCount = mUpdateCount;
  if (c == '\t' && IsKeyHeld(KEYCODE_CONTROL)) return true;
  if (mFocusWidget != nullptr) mFocusWidget->KeyChar(c);
  return true;
}

bool WidgetManager::KeyCharRefused(char32_t codePoint) {
  mLastInputUpdateCount = mUpdateCount;
  if (mFocusWidget != nullptr) mFocusWidget->KeyCharRefused(codePoint);
  return true;
}

void WidgetManager::AppGotFocus() {
  if (mAppHasFocus) return;
  mAppHasFocus = true;
  if (mFocusWidget != nullptr) mFocusWidget->GotFocus();
}

void WidgetManager::AppLostFocus() {
  if (!mAppHasFocus) return;
  mPhysicalButtons = 0;
  // Keys held across the loss would otherwise stay down for good.
  for (int code = 0; code < kNumKeyCodes; ++code) {
    // Done while mAppHasFocus is still set and before LostFocus, so the widget gets its key
    // releases first.
    if (mKeysHeld[static_cast<size_t>(code)]) KeyUp(code);
  }
  mAppHasFocus = false;
  if (mFocusWidget != nullptr) mFocusWidget->LostFocus();
}

void WidgetManager::ReleasePressedWidget() {
  if (mPressedWidget == nullptr || mHeldButtons == 0) return;
  Widget* widget = mPressedWidget;
  const int mask = mHeldButtons;
  // The state is cleared before the callbacks, so a MouseUp handler that calls back in finds no
  // capture and the buttons are not released twice.
  mHeldButtons = 0;
  mPressedWidget = nullptr;
  SendMouseUps(widget, mask);
}

void WidgetManager::SetFocusWidget(Widget* widget) {
  if (widget == mFocusWidget) return;
  Widget* old = mFocusWidget;
  mFocusWidget = nullptr;
  if (old != nullptr) old->LostFocus();
  // A detached widget or one of another manager is refused, but the old widget has already lost
  // the focus; the result is no focus widget, as for null.
  if (widget != nullptr && widget->mWidgetManager == this) {
    mFocusWidget = widget;
    if (mAppHasFocus) widget->GotFocus();
  }
}

void WidgetManager::ForgetWidget(Widget* widget) {
  if (widget == nullptr) return;
  if (widget == mHoverWidget) {
    mHoverWidget = nullptr;
    LeaveWidget(widget);
  }
  if (widget == mPressedWidget) {
    mPressedWidget = nullptr;
    const int mask = mHeldButtons;
    mHeldButtons = 0;
    SendMouseUps(widget, mask);
  }
  if (widget == mFocusWidget) {
    mFocusWidget = nullptr;
    widget->LostFocus();
  }
  if (widget == mModalBaseWidget) mModalBaseWidget = nullptr;
  for (auto& overlay : mPendingOverlays) {
    // Emptied rather than erased, because FlushOverlays may be walking the list by index at this
    // moment.
    if (overlay.first == widget) overlay.first = nullptr;
  }
}

// ---- modal layers ---------------------------------------------------------------------

void WidgetManager::ApplyModalFlags(Widget* widget, int add, int remove) {
  mModalBaseWidget = widget;
  mBelowModalFlagsAdd = add;
  mBelowModalFlagsRemove = remove;
  if (widget == nullptr) return;
  // IsBelow goes by pre-order, so ancestors of the modal widget count as below it and its
  // descendants do not. Hover, capture and focus are withdrawn only when the matching flag is
  // taken away.
  if ((remove & WIDGETFLAG_ALLOW_MOUSE) && mHoverWidget != nullptr && IsBelow(mHoverWidget, widget)) {
    Widget* old = mHoverWidget;
    mHoverWidget = nullptr;
    LeaveWidget(old);
  }
  if ((remove & WIDGETFLAG_ALLOW_MOUSE) && mPressedWidget != nullptr && IsBelow(mPressedWidget, widget)) {
    Widget* pressed = mPressedWidget;
    const int mask = mHeldButtons;
    mHeldButtons = 0;
    mPressedWidget = nullptr;
    SendMouseUps(pressed, mask);
  }
  if ((remove & WIDGETFLAG_ALLOW_FOCUS) && mFocusWidget != nullptr && IsBelow(mFocusWidget, widget)) {
    Widget* old = mFocusWidget;
    mFocusWidget = nullptr;
    old->LostFocus();
  }
}

void WidgetManager::PushModal(Widget* widget, int belowModalFlagsAdd, int belowModalFlagsRemove) {
  // Saved before ApplyModalFlags runs, since that call may take the focus away and PopModal needs
  // to know who had it.
  mModalStack.push_back(
      ModalLayer{widget, mModalBaseWidget, mFocusWidget, mBelowModalFlagsAdd, mBelowModalFlagsRemove});
  ApplyModalFlags(widget, belowModalFlagsAdd, belowModalFlagsRemove);
}

void WidgetManager::PushModalDefault(Widget* widget) {
  PushModal(widget, mDefaultBelowModalFlagsAdd, mDefaultBelowModalFlagsRemove);
}

void WidgetManager::PopModal(Widget* widget) {
  if (mModalStack.empty() || mModalStack.back().mModalWidget != widget) return;
  for (;;) {
    // Say layers for A and then B are open and A is removed, which nulls the mPrevModalBaseWidget
    // of B's layer. Popping B sees null with two layers left and so goes on to A's layer. That one
    // may hold null too, but being the last it ends the loop.
    const ModalLayer layer = mModalStack.back();
    // A layer whose base widget was removed meanwhile closes with the one above.
    const bool stopAfter = layer.mPrevModalBaseWidget != nullptr || mModalStack.size() == 1;
    ApplyModalFlags(layer.mPrevModalBaseWidget, layer.mPrevBelowModalFlagsAdd, layer.mPrevBelowModalFlagsRemove);
    Widget* previous = layer.mPrevFocusWidget;
    // Focus goes back only to a widget that can still take it, and is announced
    // only while the application itself has the focus.
    if (mFocusWidget == nullptr && previous != nullptr && previous->mWidgetManager == this && !previous->mDisabled) {
      mFocusWidget = previous;
      if (mAppHasFocus) previous->GotFocus();
    }
    mModalStack.pop_back();
    if (stopAfter || mModalStack.empty()) break;
  }
}

void WidgetManager::RehupMouse() {
  if (mPressedWidget != nullptr) {
    // While a widget holds the capture, hover can be withdrawn here but not given to another.
    if (mHoverWidget != nullptr && GetWidgetAt(mMouseX, mMouseY, nullptr, nullptr) != mPressedWidget) {
      Widget* old = mHoverWidget;
      mHoverWidget = nullptr;
      LeaveWidget(old);
    }
  } else if (mMouseInWindow) {
    MouseMove(mMouseX, mMouseY);
  }
}

// ---- per frame ------------------------------------------------------------------------

WidgetFlagSet WidgetManager::GetFlagSet() const {
  // With root flags 61 and a remove mask of 48 (mouse and focus), the word for widgets below the
  // modal base is 13. A walk starts in that word when there is a base widget and switches on
  // reaching it.
  return WidgetFlagSet(mRootFlags, ModFlags(mRootFlags, mBelowModalFlagsAdd, mBelowModalFlagsRemove),
                       mModalBaseWidget == nullptr);
}

bool WidgetManager::UpdateFrame() {
  WidgetFlagSet flags = GetFlagSet();
  ++mUpdateCount;
  mLastManagerUpdateCount = mUpdateCount;  // the manager's own Update does not run
  UpdateAll(flags);
  // Set by marks that climbed to the manager and cleared by DrawScreen, so it stays true over
  // several updates until a frame is drawn.
  return mDirty;
}

bool WidgetManager::UpdateFrameSmooth(float fraction) {
  WidgetFlagSet flags = GetFlagSet();
  UpdateSmoothAll(flags, fraction);
  return mDirty;
}

Rect WidgetManager::ChangedArea() const {
  Rect bounds;
  for (const Rect& area : mChangedAreas) bounds = Bounding(bounds, area);
  return bounds;
}

void WidgetManager::MarkAllDirty() {
  WidgetContainer::MarkAllDirty();
  mDamage.Invalidate();
  // The display may have changed under the same screen image: the ground is
  // made again, like it.
  mGround.reset();
}

MemoryImage* WidgetManager::Ground() {
  auto* screen = dynamic_cast<MemoryImage*>(mScreenImage);
  // The ground is copied onto the screen as it is only where the screen is
  // declared opaque: onto pixels with alpha, a copy blends.
  if (screen == nullptr || !screen->mForcedMode || screen->mHasAlpha || screen->mHasTrans) return nullptr;
  // Made like the screen the damage is noted on: another screen drops it.
  if (mGround == nullptr || mGround->mWidth != screen->mWidth || mGround->mHeight != screen->mHeight) {
    mGround = screen->MakeOpaqueLike(screen->mWidth, screen->mHeight);
    // A newly made image holds no ground yet, so what was known about the old one must go.
    mDamage.InvalidateGround();
  }
  return mGround.get();
}

bool WidgetManager::DrawScreen() {
  if (mScreenImage == nullptr) {
    // Before the display exists or after it was lost: nothing to draw into.
    if (mScreenDrawFailures++ == 0) DebugPrintf("DrawScreen: no screen image, nothing drawn\n");
    return false;
  }
  // DrawWidgets takes the set by value, so a second pass starts from the same flags even though
  // the first one may have set mIsAboveModal.
  const WidgetFlagSet flags = GetFlagSet();
  const bool anyDirty =
      std::any_of(mChildren.begin(), mChildren.end(), [](const Widget* widget) { return widget->mDirty; });
  const Rect whole(0, 0, mScreenImage->mWidth, mScreenImage->mHeight);
  mChangedAreas.clear();
  const bool locked = mApp != nullptr && mApp->LockScreenImage(mScreenImage);
  bool drew = false;
  const bool changesOnly = anyDirty && mDrawChangesOnly && !(mApp != nullptr && mApp->Is3DAccelerated());
  if (changesOnly) {
    // The damage describes what one particular image holds; for another image that knowledge does
    // not apply, and the ground goes with it.
    if (mDamageScreen != mScreenImage) {
      mDamage.Invalidate();
      mGround.reset();
    }
    mDamageScreen = mScreenImage;
    // First every draw of the frame is noted, then drawn where it changed.
    mDamage.Begin(mScreenImage->mWidth, mScreenImage->mHeight);
    mRecord.Begin();
    // A ground image while the frames have a ground; none (and its memory
    // given back) while they have not.
    MemoryImage* ground = nullptr;
    if (mDamage.GroundAskedLast())
      ground = Ground();
    else
      mGround.reset();
    DamageImage note(DamageImage::Pass::kNote, mDamage, *mScreenImage, &mRecord, ground);
    DrawWidgets(&note, flags);
    mDamage.Finish();
    if (mDamage.Grounded()) ++mGroundedFrames;
    // When the record cannot be replayed, the widgets' Draw runs twice in one frame. The noting
    // pass cleared their marks, and mDrawnWidgets tells which ones to set again.
    if (mRecord.Replayable()) {
      mRecord.Replay(mDamage, *mScreenImage, ground);
    } else {
      // The widgets drawn are drawn again, as they stand now.
      for (Widget* widget : mDrawnWidgets) widget->mDirty = true;
      DamageImage draw(DamageImage::Pass::kDraw, mDamage, *mScreenImage, nullptr, ground);
      DrawWidgets(&draw, flags);
      draw.FinishDrawing();
    }
    mChangedAreas = mDamage.Rects();
    drew = !mDamage.Rects().empty();
  } else {
    // Drawn some other way, the screen no longer holds what the damage knows.
    if (anyDirty) mDamage.Invalidate();
    // Worked out before DrawWidgets, which clears the marks it is based on. A dirty but invisible
    // child does not count as drawn.
    drew = std::any_of(mChildren.begin(), mChildren.end(), [](const Widget* w) { return w->mDirty && w->mVisible; });
    DrawWidgets(mScreenImage, flags);
    if (drew) mChangedAreas.push_back(whole);
  }
  mDirty = false;
  if (locked) mApp->UnlockScreenImage(mScreenImage);
  return drew;
}

void WidgetManager::DrawWidgets(Image* image, WidgetFlagSet flags) {
  mDrawnWidgets.clear();
  mLowestOverlayPriority = kNoOverlay;
  mPendingOverlays.clear();
  Graphics g(image);
  // Points at a local, and so is valid only until the end of this call, where it is cleared;
  // FlushOverlays takes null to mean that no frame is being drawn.
  mDrawingGraphics = &g;
  Graphics screen(g);
  screen.Translate(-mMouseToRect.mX, -mMouseToRect.mY);
  const bool is3D = mApp != nullptr && mApp->Is3DAccelerated();
  for (Widget* widget : mChildren) {
    // Tested before clean or hidden widgets are skipped: the modal base must switch the flags for
    // those above it even when it is not drawn itself.
    if (widget == mModalBaseWidget) flags.mIsAboveModal = true;
    if (!widget->mDirty || !widget->mVisible) continue;
    Graphics widgetGraphics(screen);
    widgetGraphics.SetFastStretch(!is3D);
    widgetGraphics.SetLinearBlend(is3D);
    widgetGraphics.Translate(widget->mX, widget->mY);
    widget->DrawAll(flags, &widgetGraphics);
    widget->mDirty = false;
    mDrawnWidgets.push_back(widget);
  }
  FlushOverlays(kNoOverlay);
  mDrawingGraphics = nullptr;
}

void WidgetManager::DeferOverlay(Widget* widget, int priority) {
  if (widget == nullptr) return;
  mPendingOverlays.emplace_back(widget, priority);
  mLowestOverlayPriority = std::min(mLowestOverlayPriority, priority);
}

// Each round draws the overlays of the lowest priority and finds the next one. With 5, 1 and 3
// pending and a limit of 4, it draws 1, then 3, then finds 5, which is not below the limit, and
// leaves it for a later call.
void WidgetManager::FlushOverlays(int limit) {
  for (;;) {
    int lowest = kNoOverlay;
    // By index: an overlay may ask for further overlays while it draws.
    for (size_t i = 0; i < mPendingOverlays.size(); ++i) {
      Widget* widget = mPendingOverlays[i].first;
      const int priority = mPendingOverlays[i].second;
      if (widget == nullptr) continue;
      if (priority != mLowestOverlayPriority) {
        lowest = std::min(lowest, priority);
        continue;
      }
      // Emptied before the draw, so a nested flush or a later round cannot draw it twice.
      mPendingOverlays[i].first = nullptr;
      if (mDrawingGraphics == nullptr) continue;
      Graphics copy(*mDrawingGraphics);
      copy.Translate(-mMouseToRect.mX, -mMouseToRect.mY);
      // The absolute position, so that an overlay of a nested widget lands on it.
      const Point at = widget->GetAbsolutePosition();
      copy.Translate(at.mX, at.mY);
      copy.SetFastStretch(!copy.mIs3D);
      copy.SetLinearBlend(copy.mIs3D);
      widget->DrawOverlayAtPriority(&copy, priority);
    }
    mLowestOverlayPriority = lowest;
    if (lowest == kNoOverlay) {
      mPendingOverlays.clear();
      return;
    }
    if (lowest >= limit) return;
  }
}

// ---- queries --------------------------------------------------------------------------

Widget* WidgetManager::GetAnyWidgetAt(int x, int y, int* localX, int* localY) {
  bool found = false;
  return FindWidgetAt(x, y, GetFlagSet().mFlags, &found, localX, localY);
}

Widget* WidgetManager::GetWidgetAt(int x, int y, int* localX, int* localY) {
  // A disabled widget still hides what is beneath it: the answer is null, not the next widget
  // down.
  Widget* widget = GetAnyWidgetAt(x, y, localX, localY);
  return widget != nullptr && widget->mDisabled ? nullptr : widget;
}

}  // namespace Kiln
