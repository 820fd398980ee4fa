// Entry point: the real platform, then the application's life.
#include <cstdio>
#include <string>

#include "app/CrashReportApp.h"
#include "app/CrashReporter.h"
#include "game/program/GameApp.h"
#include "platform/Platform.h"

namespace {
constexpr const char* kProductVersion = "v. 1.0.8";
constexpr const char* kCrashReportOption = "-crashreport=";

// The report of a faulted copy of the program, handed over through a file.
std::string CrashReportPath(int argc, char** argv) {
  const std::string option = kCrashReportOption;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.compare(0, option.size(), option) == 0) return argument.substr(option.size());
  }
  return std::string();
}
}  // namespace

int main(int argc, char** argv) {
  // Before anything else, so that a fault anywhere is reported.
  Kiln::CrashReporter::Install();
  // A faulted process draws no window: its dialog runs in a new copy of the program.
  Kiln::CrashReporter::gReportInNewProcess = true;
  std::string problem;
  std::unique_ptr<platform::Platform> bundle = platform::CreateLinux(kProductVersion, &problem);
  // The application says so in a message box too; the terminal gets the reason.
  if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
  platform::SetCurrent(bundle.get());
  int exitCode = 0;
  const std::string crashReport = CrashReportPath(argc, argv);
  if (!crashReport.empty()) {
    // A fault in the dialog itself must not start another one.
    Kiln::CrashReporter::gReportInNewProcess = false;
    exitCode = Kiln::RunCrashReportMode(*bundle, crashReport);
  } else {
    Kiln::GameApp app(*bundle);
    app.Init();
    app.Start();
    exitCode = app.ExitCode();
  }
  platform::SetCurrent(nullptr);
  return exitCode;
}
