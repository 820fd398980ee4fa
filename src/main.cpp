// Entry point: the real platform, then the application's life.
#include <cstdio>
#include <string>

#include "app/CrashReporter.h"
#include "game/app/GameApp.h"
#include "platform/Platform.h"

namespace {
constexpr const char* kProductVersion = "v. 1.0.8";
}

int main() {
  // Before anything else, so that a fault anywhere is reported.
  Kiln::CrashReporter::Install();
  std::string problem;
  std::unique_ptr<platform::Platform> bundle = platform::CreateLinux(kProductVersion, &problem);
  // The application says so in a message box too; the terminal gets the reason.
  if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
  platform::SetCurrent(bundle.get());
  int exitCode = 0;
  {
    Kiln::GameApp app(*bundle);
    app.Init();
    app.Start();
    exitCode = app.ExitCode();
  }
  platform::SetCurrent(nullptr);
  return exitCode;
}
