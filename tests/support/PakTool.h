#pragma once
// Where the build put the pack tool; the resources tests are built after it.
#include <string>

namespace restest {

inline std::string PackTool() { return KILN_PACK_TOOL; }

}  // namespace restest
