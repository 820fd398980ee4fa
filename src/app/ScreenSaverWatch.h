#pragma once
// The program and the desktop's screen saver, as state of their own:
// ScreenSaverInput decides, while the program is the screen saver, which input
// means the user is back; IdlePause decides, while it runs windowed, when to
// stand aside so that the desktop's own screen saver can start.
#include <cstdint>
#include <optional>

#include "platform/Desktop.h"
#include "platform/Window.h"

namespace Kiln {

class ScreenSaverInput {
 public:
  enum class Verdict { Pass, Swallow, Close };
  // Pointer moves that pass before the screen saver ends: a desk knocked or a
  // mouse settling is no user.
  static constexpr int kMovesBeforeClose = 4;

  // The first event stands for the window's creation: the pointer is where it found it.
  bool Started() const { return mStarted; }
  void Start(platform::Point pointer);
  Verdict Offer(const platform::InputEvent& event);
  // A refused password check: fresh moves (or a key or button) before the next
  // one, counted from the pointer where it is now when that is known.
  void Rearm(std::optional<platform::Point> pointer);

 private:
  bool mStarted = false;
  platform::Point mLastPointer;
  int mMoves = 0;
};

class IdlePause {
 public:
  // How often the desktop's screen-saver settings are read again.
  static constexpr uint32_t kRefreshMs = 10000;

  // One look at the desktop; lastUserInput is the program's own input time and
  // is moved to the desktop's when it knows one (never later than now). True
  // when a pause has just ended: the picture may have been covered.
  bool Check(uint32_t now, const platform::DesktopFacts& facts, uint32_t* lastUserInput);
  bool Paused() const { return mPaused; }

 private:
  bool mPaused = false;
  bool mSaverEnabled = false;
  uint32_t mDelayMs = 0;
  std::optional<uint32_t> mLastRefresh;
};

}  // namespace Kiln
