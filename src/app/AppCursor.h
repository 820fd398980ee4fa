#pragma once
// The application's mouse cursor: the cursor id the widgets ask for, the images
// a game gives for ids (shown by the display as a software cursor), the two hand
// cursors made on the desktop, and the cursor thread that moves the software
// cursor between frames. The application says what the moment is (window
// hidden, pointer inside, a demo replaying); which cursor that shows is decided
// here.
#include <array>
#include <atomic>
#include <functional>
#include <thread>

#include "platform/Platform.h"

namespace Kiln {

class DDInterface;
class Image;

// Cursor ids of SetCursor.
enum {
  CURSOR_ARROW = 0,
  CURSOR_POINTING_HAND = 1,
  CURSOR_DRAGGING_HAND = 2,
  CURSOR_IBEAM = 3,
  CURSOR_SYSTEM_HAND = 4,
  CURSOR_SIZEALL = 5,
  CURSOR_SIZENESW = 6,
  CURSOR_SIZENS = 7,
  CURSOR_SIZENWSE = 8,
  CURSOR_SIZEWE = 9,
  CURSOR_WAIT = 10,
  CURSOR_NONE = 11,
  CURSOR_CUSTOM = 12,
  NUM_CURSORS = 13
};

class AppCursor {
 public:
  explicit AppCursor(platform::Platform& platform) : mPlatform(platform) {}
  // The thread is joined here at the latest; its owner joins it earlier, while
  // what the thread's step uses still exists.
  ~AppCursor() { JoinThread(); }
  AppCursor(const AppCursor&) = delete;
  AppCursor& operator=(const AppCursor&) = delete;

  // Makes the pointing and the dragging hand on the desktop (none without one).
  void MakeHandCursors();
  platform::CursorId HandCursor() const { return mHandCursor; }
  platform::CursorId DraggingCursor() const { return mDraggingCursor; }

  int Id() const { return mId; }
  void SetId(int id) { mId = id; }
  // False, with nothing kept, for an id outside the cursor ids.
  bool SetImage(int id, Image* image);
  Image* ImageFor(int id) const;
  // Images stand for every id they are given for; without this only for
  // CURSOR_CUSTOM (and always while a demo replays).
  bool CustomEnabled() const { return mCustomEnabled; }
  void EnableCustom(bool enabled) { mCustomEnabled = enabled; }

  // What the application knows at the moment of showing the cursor.
  struct Scene {
    bool windowHidden = false;
    bool mouseIn = false;
    bool playingDemo = false;
    // Asked, while a demo replays with an image shown, whether the pointer is
    // over the logical area: the desktop's hand then tells the developer that
    // the input is replayed.
    platform::Window* window = nullptr;
    platform::Size logicalSize;
  };
  // Sets the desktop's cursor for the wanted id and returns the image the
  // display is to draw as the software cursor: null when the desktop's own
  // cursor is shown.
  Image* Apply(const Scene& scene);

  // ---- the cursor thread ----
  // Runs step every 10 ms, above normal priority, until stop is set; does
  // nothing while the thread runs already.
  void StartThread(const std::atomic<bool>& stop, std::function<void()> step);
  bool ThreadRunning() const { return mThreadRunning; }
  // After stop was set: waits on the clock until the thread has ended.
  void WaitForThread();
  // Joins the thread unless there is none or the caller is the thread itself.
  void JoinThread();
  // One step: the software cursor goes to the pointer at once when no frame is
  // due soon, else the next frame draws it there. framesDrawn: at least one
  // frame has shown the cursor, so the display knows where it is drawn.
  void Follow(DDInterface& display, platform::Point pointer, bool framesDrawn, uint32_t nextDrawTime);

 private:
  platform::Platform& mPlatform;
  platform::CursorId mHandCursor = 0, mDraggingCursor = 0;
  std::array<Image*, NUM_CURSORS> mImages{};
  int mId = CURSOR_ARROW;
  bool mCustomEnabled = false;

  std::atomic<bool> mThreadRunning{false};
  std::thread mThread;
  // Where the thread last moved the cursor; the thread's alone.
  int mLastX = 0, mLastY = 0;
};

}  // namespace Kiln
