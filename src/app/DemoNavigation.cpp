// Steering a replay from the keyboard: speed, pause, single steps, jumps ahead to
// a time before the end or to a marker. A replay cannot go back; every jump is a
// fast-forward done by the main loop while the update count is below the target.
#include "app/DemoNavigation.h"

#include <cstdlib>

#include "app/Common.h"
#include "app/KilnAppBase.h"

namespace Kiln {

std::string FormatDemoMarker(const std::string& name, int update, int demoLength, int frameTime) {
  const int64_t t = static_cast<int64_t>(demoLength - update) * frameTime;
  const int hours = static_cast<int>(t / 3600000);
  const int minutes = static_cast<int>((t / 60000) % 60);
  const int seconds = static_cast<int>(t / 1000 - (t / 60000) * 60);
  return StrFormat("%s (%02d:%02d:%02d)", name.c_str(), hours, minutes, seconds);
}

int ParseDemoJumpSeconds(const std::string& text) {
  int64_t seconds = 0;
  size_t start = 0;
  while (true) {
    const size_t colon = text.find(':', start);
    const std::string part = text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    seconds = seconds * 60 + std::strtol(part.c_str(), nullptr, 10);
    // Absurd entries stay absurd but do not overflow.
    if (seconds > 0x7FFFFFFF / 1000) seconds = 0x7FFFFFFF / 1000;
    if (seconds < -(0x7FFFFFFF / 1000)) seconds = -(0x7FFFFFFF / 1000);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return static_cast<int>(seconds);
}

int DemoJumpTarget(const std::string& text, int demoLength, int frameTime) {
  const int64_t seconds = ParseDemoJumpSeconds(text);
  if (frameTime <= 0) return demoLength;
  return static_cast<int>(demoLength - (seconds + 1) * 1000 / frameTime);
}

int KilnAppBase::DemoUpdateBeforeEnd(int milliseconds) const {
  return mFrameTime > 0 ? mDemoLength - milliseconds / mFrameTime : mDemoLength;
}

void KilnAppBase::DemoPlaybackKey(char key) {
  switch (key) {
    case '+': mUpdateMultiplier *= 1.5; break;
    case '-': mUpdateMultiplier /= 1.5; break;
    case '=': mUpdateMultiplier = 1.0; break;
    case 'P':
    case 'p':
      mPaused = !mPaused;
      // The time spent paused is not caught up.
      ClearUpdateBacklog();
      break;
    case 'N':
    case 'n':
      mDemoSeekTarget = mUpdateCount + 1;
      mDemoSingleStep = true;
      break;
    case 'M':
    case 'm': mDemoRunToEnd = true; break;
    case 'L':
    case 'l': ShowDemoMarkerList(); break;
    case 'J':
    case 'j': ShowDemoJumpToTime(); break;
    case 'S':
    case 's':
      if (GetMusicVolume() != 0) {
        mSavedMusicVolume = GetMusicVolume();
        SetMusicVolume(0);
      } else {
        SetMusicVolume(mSavedMusicVolume);
      }
      if (GetSfxVolume() != 0) {
        mSavedSfxVolume = GetSfxVolume();
        SetSfxVolume(0);
      } else {
        SetSfxVolume(mSavedSfxVolume);
      }
      break;
    case '0': mDemoSeekTarget = mDemoLength; break;
    case '4': mDemoSeekTarget = DemoUpdateBeforeEnd(120000); break;
    case '5': mDemoSeekTarget = DemoUpdateBeforeEnd(90000); break;
    case '6': mDemoSeekTarget = DemoUpdateBeforeEnd(60000); break;
    case '7': mDemoSeekTarget = DemoUpdateBeforeEnd(30000); break;
    case '8': mDemoSeekTarget = DemoUpdateBeforeEnd(10000); break;
    case '9': mDemoSeekTarget = DemoUpdateBeforeEnd(5000); break;
    default: break;
  }
}

// The two windows are built from the framework's list, edit and dialog widgets.
void KilnAppBase::ShowDemoMarkerList() {}
void KilnAppBase::ShowDemoJumpToTime() {}

}  // namespace Kiln
