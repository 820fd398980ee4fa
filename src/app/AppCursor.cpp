/*
 * Chooses what the mouse pointer looks like and keeps it following the mouse. Apply turns the
 * current id and the scene into either a desktop cursor or an image handed back to the caller; the
 * two hand cursors it may need are built beforehand by MakeHandCursors. A separate thread repeats
 * a step given by the caller, and Follow either moves the drawn cursor at once or leaves it to the
 * coming frame. The thread ends through the caller's stop flag, which has to be set before
 * WaitForThread.
 */
#include "app/AppCursor.h"

#include <algorithm>
#include <cstdint>

#include "display/DDInterface.h"

namespace Kiln {

namespace {

// The two one-bit cursors: 'X' black, 'o' white, '.' the screen shows through.
constexpr const char* kPointingHand[] = {
    "",
    "",
    "",
    "..........XX",
    ".........XooX",
    ".........XooX",
    ".........XooX",
    ".........XooX",
    ".........XooXXX",
    ".........XooXooXXX",
    ".........XooXooXooXX",
    ".........XooXooXooXoX",
    "......XX.XooXooXooXoX",
    ".....XooXXoooooooooooX",
    ".....XoooXoooooooooooX",
    "......XooXoooooooooooX",
    ".......XoXoooooooooooX",
    ".......XoooooooooooooX",
    "........XooooooooooooX",
    "........XoooooooooooX",
    ".........XooooooooooX",
    ".........XoooooooooX",
    "..........XooooooooX",
    "..........XooooooooX",
    "..........XXXXXXXXXX",
};

constexpr const char* kOpenHand[] = {
    "",
    "",
    "",
    "",
    "..........XX.XX.XX",
    ".........XooXooXooX.XX",
    ".........XooXooXooXXooX",
    ".........XooXooXooXXooX",
    ".........XooXooXooXXooX",
    ".........XooXooXooXXooX",
    ".........XooooooooooooX",
    "......XX.XooooooooooooX",
    ".....XooXXooooooooooooX",
    ".....XoooXooooooooooooX",
    "......XooooooooooooooX",
    ".......XoooooooooooooX",
    "........XooooooooooooX",
    ".........XoooooooooooX",
    ".........XooooooooooX",
    "..........XoooooooooX",
    "..........XXXXXXXXXXX",
};

// Turns the drawing into two 32 by 32 masks of 4 bytes a row, the leftmost pixel in the highest
// bit. A pixel starts as AND 1, XOR 0, which lets the screen through; 'X' clears the AND bit, and
// 'o' also sets the XOR bit. Short rows and missing rows therefore stay transparent. The 'X' at
// column 10 of row 3 goes to byte 3 * 4 + 1 = 13, bit 0x80 >> 2 = 0x20.
template <size_t Rows>
void MakeCursorMasks(const char* const (&art)[Rows], uint8_t andMask[128], uint8_t xorMask[128]) {
  std::fill(andMask, andMask + 128, 0xFF);
  std::fill(xorMask, xorMask + 128, 0x00);
  for (size_t y = 0; y < Rows && y < 32; ++y) {
    for (size_t x = 0; art[y][x] != '\0' && x < 32; ++x) {
      char c = art[y][x];
      if (c == '.') continue;
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
      andMask[y * 4 + x / 8] &= static_cast<uint8_t>(~bit);
      if (c == 'o') xorMask[y * 4 + x / 8] |= bit;
    }
  }
}

}  // namespace

void AppCursor::MakeHandCursors() {
  platform::Desktop* desktop = mPlatform.desktop.get();
  if (desktop == nullptr) return;
  uint8_t andMask[128], xorMask[128];
  MakeCursorMasks(kPointingHand, andMask, xorMask);
  // Column 11, row 4 is a white pixel at the tip of the pointing finger.
  mHandCursor = desktop->CreateMonoCursor(andMask, xorMask, 11, 4);
  // The masks can be reused because MakeCursorMasks resets all 128 bytes of both first.
  MakeCursorMasks(kOpenHand, andMask, xorMask);
  mDraggingCursor = desktop->CreateMonoCursor(andMask, xorMask, 15, 10);
}

// A null image empties the slot, and Apply then falls back to a desktop cursor for that id.
bool AppCursor::SetImage(int id, Image* image) {
  if (id < 0 || id >= NUM_CURSORS) return false;
  mImages[id] = image;
  return true;
}

Image* AppCursor::ImageFor(int id) const { return id >= 0 && id < NUM_CURSORS ? mImages[id] : nullptr; }

// Returns the image the caller is to show, or null when the desktop cursor does the job. Without a
// desktop the result is the same; just the cursor calls are skipped.
Image* AppCursor::Apply(const Scene& scene) {
  platform::Desktop* desktop = mPlatform.desktop.get();
  if (scene.windowHidden || !scene.mouseIn) {
    if (desktop) desktop->SetSystemCursor(platform::SysCursor::Arrow);
    return nullptr;
  }
  Image* image = ImageFor(mId);
  // CURSOR_CUSTOM uses its image even while custom cursors are switched off.
  if (image != nullptr && (scene.playingDemo || mCustomEnabled || mId == CURSOR_CUSTOM)) {
    if (desktop) {
      if (scene.playingDemo) {
        // So that the developer sees the input is replayed.
        bool over =
            scene.window != nullptr && scene.window->PointerInClient(scene.logicalSize.width, scene.logicalSize.height);
        desktop->SetSystemCursor(over ? platform::SysCursor::Hand : platform::SysCursor::Arrow);
      } else {
        desktop->SetSystemCursor(platform::SysCursor::Hidden);
      }
    }
    return image;
  }
  if (desktop) {
    using platform::SysCursor;
    switch (mId) {
      case CURSOR_POINTING_HAND: desktop->SetCustomCursor(mHandCursor); break;
      case CURSOR_DRAGGING_HAND: desktop->SetCustomCursor(mDraggingCursor); break;
      case CURSOR_IBEAM: desktop->SetSystemCursor(SysCursor::IBeam); break;
      case CURSOR_SYSTEM_HAND: desktop->SetSystemCursor(SysCursor::Hand); break;
      case CURSOR_SIZEALL: desktop->SetSystemCursor(SysCursor::SizeAll); break;
      case CURSOR_SIZENESW: desktop->SetSystemCursor(SysCursor::SizeNESW); break;
      case CURSOR_SIZENS: desktop->SetSystemCursor(SysCursor::SizeNS); break;
      case CURSOR_SIZENWSE: desktop->SetSystemCursor(SysCursor::SizeNWSE); break;
      case CURSOR_SIZEWE: desktop->SetSystemCursor(SysCursor::SizeWE); break;
      case CURSOR_WAIT: desktop->SetSystemCursor(SysCursor::Wait); break;
      // CURSOR_CUSTOM gets here just when it has no image, so nothing is shown for it.
      case CURSOR_NONE:
      case CURSOR_CUSTOM: desktop->SetSystemCursor(SysCursor::Hidden); break;
      default: desktop->SetSystemCursor(SysCursor::Arrow); break;
    }
  }
  return nullptr;
}

// ---- the cursor thread ----------------------------------------------------------------------

void AppCursor::StartThread(const std::atomic<bool>& stop, std::function<void()> step) {
  if (mThreadRunning) return;
  // Set before the thread starts, so that a WaitForThread right after this call does not take it
  // for finished.
  mThreadRunning = true;
  platform::SetThisThreadPriority(platform::Priority::AboveNormal);
  // The stop flag is captured by reference and must outlive the thread; the step is moved in and
  // belongs to it.
  mThread = platform::StartThread(
      [this, &stop, step = std::move(step)] {
        while (!stop) {
          step();
          mPlatform.clock->SleepMs(10);
        }
        mThreadRunning = false;
      },
      platform::Priority::AboveNormal);
}

// Does not ask the thread to stop: unless the stop flag is set, this waits for ever.
void AppCursor::WaitForThread() {
  while (mThreadRunning) mPlatform.clock->SleepMs(10);
  // The flag is cleared shortly before the thread really ends, so the join is still needed.
  JoinThread();
}

void AppCursor::JoinThread() {
  // A thread cannot join itself, so a call from the cursor thread does nothing.
  if (mThread.joinable() && mThread.get_id() != std::this_thread::get_id()) mThread.join();
}

void AppCursor::Follow(DDInterface& display, platform::Point pointer, bool framesDrawn, uint32_t nextDrawTime) {
  int lastX = mLastX, lastY = mLastY;
  if (framesDrawn) {
    lastX = display.mCursorDrawnX;
    lastY = display.mCursorDrawnY;
  }
  if (pointer.x == lastX && pointer.y == lastY) return;
  // Signed difference: the millisecond counter wraps after 49.7 days.
  int32_t sinceDraw = static_cast<int32_t>(mPlatform.clock->NowMs() - nextDrawTime);
  // With 10 ms a frame, the cursor is moved here once more than 15 ms have passed since the time
  // the draw was due.
  if (sinceDraw > display.mMillisPerFrame + 5) {
    display.MoveCursor(pointer.x, pointer.y);
    mLastX = pointer.x;
    mLastY = pointer.y;
  } else {
    // A frame is due soon: it draws the cursor where it is wanted.
    display.mCursorX = pointer.x;
    // mLastX and mLastY stay as they were, so while no frames are drawn the next call still sees a
    // difference and tries again.
    display.mCursorY = pointer.y;
  }
}

}  // namespace Kiln
