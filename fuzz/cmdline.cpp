// The command-line reader on any text: every parameter it hands on has a name,
// and what the known parameters set stays within what they may set.
#include <cstdint>
#include <string>

#include "app/KilnAppBase.h"
#include "platform/headless/FakePlatform.h"

namespace {

class CommandLineApp : public Kiln::KilnAppBase {
 public:
  using Kiln::KilnAppBase::KilnAppBase;
  void HandleCommandLineParam(const std::string& name, const std::string& value) override {
    if (name.empty()) __builtin_trap();
    // A fault on request and the fatal error of an unknown name are tested elsewhere.
    if (name == "-play" || name == "-record" || name == "-recnum" || name == "-playnum" || name == "-demofile" ||
        name == "-screensaver" || name == "-changedir") {
      Kiln::KilnAppBase::HandleCommandLineParam(name, value);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::FakePlatform fake;
  static CommandLineApp app(fake);
  app.Demo().mDemoFileName.clear();
  app.ParseCommandLine(std::string(reinterpret_cast<const char*>(data), size));
  if (app.Demo().mPlayingDemo && app.Demo().mRecordingDemo) __builtin_trap();
  // The app outlives the run: left recording, it would write its demo file into
  // the working folder (the checkout) on exit.
  app.Demo().mRecordingDemo = app.Demo().mPlayingDemo = false;
  return 0;
}
