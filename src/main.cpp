// Entry point.
#include <cstdio>

#include "platform/Platform.h"

namespace {
constexpr const char* kProductVersion = "v. 1.0.8";
}

int main() {
  auto bundle = platform::CreateLinux(kProductVersion);
  platform::SetCurrent(bundle.get());
  // Until the application object arrives, the program only says what it is.
  std::printf("Emberdish 2 %s\n", bundle->desktop->ProductVersion(bundle->desktop->Process().exePath).c_str());
  platform::SetCurrent(nullptr);
  return 0;
}
