#pragma once
// The arithmetic of the demo navigation: times are shown and typed as time
// before the end of the recording.
#include <string>

namespace Kiln {

// "name (hh:mm:ss)" with the time from update to the end of the recording.
std::string FormatDemoMarker(const std::string& name, int update, int demoLength, int frameTime);
// "1:30" -> 90, "2:00:00" -> 7200; each ':'-separated part read as a decimal
// number (not a number reads as 0).
int ParseDemoJumpSeconds(const std::string& text);
// The update to seek to for a typed time before the end.
int DemoJumpTarget(const std::string& text, int demoLength, int frameTime);

}  // namespace Kiln
