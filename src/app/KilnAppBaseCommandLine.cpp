// The command line and the screen modes.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "app/CommandLineHelp.h"
#include "app/KilnAppBase.h"
#include "app/KilnAppBaseTexts.h"
#include "base/Common.h"
#include "display/D3DTester.h"
#include "display/DDInterface.h"
#include "files/FileUtils.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

// ---- the command line ---------------------------------------------------------------------------

void KilnAppBase::ReadCommandLine() {
  mCommandLineParsed = true;
  if (!mPlatform.desktop) return;
  const platform::ProcessFacts process = mPlatform.desktop->Process();
  const char* line = process.commandLine.c_str();
  // Skip the program name: a quoted one up to its closing quote, then up to the first blank.
  const char* from = line;
  if (*line == '"') {
    from = std::strchr(line + 1, '"');
    if (from == nullptr) return;
    ++from;
  }
  const char* blank = std::strchr(from, ' ');
  if (blank == nullptr) return;
  ParseCommandLine(blank + 1);
}

void KilnAppBase::ParseCommandLine(const std::string& text) {
  std::string name, value;
  bool inQuotes = false, inValue = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    bool ends = false;
    if (c == '"') {
      ends = inQuotes;  // a closing quote ends the parameter
      inQuotes = !inQuotes;
    } else if (c == ' ' && !inQuotes) {
      ends = true;
    } else if (c == '=' && !inQuotes) {
      inValue = true;
    } else {
      // Blanks and '=' inside quotes are text.
      (inValue ? value : name) += c;
    }
    if (ends || i + 1 == text.size()) {
      if (!name.empty()) HandleCommandLineParam(name, value);
      // Every parameter starts afresh, even after one without a name.
      name.clear();
      value.clear();
      inValue = false;
    }
  }
}

std::string KilnAppBase::MakeDemoPathAbsolute(const std::string& path) {
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return path;
  if (path.size() >= 2 && path[1] == ':') return path;
  return GetAppDataFolder() + path;
}

void KilnAppBase::HandleCommandLineParam(const std::string& name, const std::string& value) {
  if (name == "-play") {
    mDemo.Play();
  } else if (name == "-record") {
    mDemo.Record();
  } else if (name == "-recnum") {
    ChooseNumberedDemo(true, value);
  } else if (name == "-playnum") {
    ChooseNumberedDemo(false, value);
  } else if (name == "-demofile") {
    mDemo.mDemoFileName = MakeDemoPathAbsolute(value);
  } else if (name == "-crash") {
    // A real fault, so that it takes the same road as any crash.
    std::raise(SIGSEGV);
  } else if (name == "-screensaver") {
    mIsScreenSaver = true;
  } else if (name == "-changedir") {
    mChangeDirTo = value;
    mChangeDirGiven = true;
  } else if (name == "-stats") {
    mPrintRunStatistics = true;
  } else if (name == "--help" || name == "-h") {
    std::fputs(CommandLineUsage(mProgramName, FrameworkCommandLineOptions()).c_str(), stdout);
    std::fflush(stdout);
    ExitWithCode(0);
  } else if (name == "--version") {
    std::puts(VersionLine(mProductName, mProductVersion).c_str());
    std::fflush(stdout);
    ExitWithCode(0);
  } else {
    RejectCommandLineParam(name);
  }
}

void KilnAppBase::RejectCommandLineParam(const std::string& name) {
  const std::string text = GetString("INVALID_COMMANDLINE_PARAM", "Invalid command line parameter: ") + name;
  if (mIsScreenSaver) {
    FatalError(text);  // a screen saver has its own log and never a box
  } else {
    // From a terminal the message and the usage are enough; started from a menu
    // nobody reads the error stream, so the box says it too.
    Trace(text + "\n" + CommandLineUsage(mProgramName, FrameworkCommandLineOptions()));
    const bool terminal = mPlatform.desktop && mPlatform.desktop->Process().errorIsTerminal;
    if (!terminal) ShowFatalErrorBox(text);
  }
  ExitWithCode(2);
}

// ---- screen modes -------------------------------------------------------------------------------

void KilnAppBase::SwitchScreenMode(bool wantWindowed, bool want3D, bool force) {
  if (mWindowedFailed) wantWindowed = false;
  if (wantWindowed == mIsWindowed && !force) {
    Set3DAcceleration(want3D, true);
    return;
  }
  Set3DAcceleration(want3D, false);
  mIsWindowed = wantWindowed;
  MakeWindow();
  if (platform::Window* window = mMainWindow.Handle()) {
    if (mUrlPending) {
      // Switching must not take the focus back from the browser.
      window->Show(platform::ShowMode::ShowNoActivate);
    } else {
      window->Show(platform::ShowMode::ShowNormal);
      window->Raise();
    }
  }
  // The sound manager follows the new window here.
}

void KilnAppBase::SetWindowed(bool windowed) { SwitchScreenMode(windowed, Is3DAccelerated(), false); }

void KilnAppBase::ReapplyScreenMode() { SwitchScreenMode(mIsWindowed, Is3DAccelerated(), true); }

void KilnAppBase::SetDrawInVideoMemory(bool inVideoMemory) {
  if (inVideoMemory == mDrawInVideoMemory) return;
  mDrawInVideoMemory = inVideoMemory;
  if (mDisplay == nullptr) return;
  mDisplay->SetDrawInVideoMemory(inVideoMemory);
  SetScreenImageToDisplay();
  MarkAllDirty();
}

void KilnAppBase::Set3DAcceleration(bool is3D, bool reinit) {
  if (mDisplay == nullptr || is3D == mDisplay->mIs3D) return;
  mAccelerationChanged = true;
  mDisplay->mIs3D = is3D;
  if (!reinit) return;
  int result = InitDisplay();
  if (result != DDInterface::RESULT_OK) {
    if (is3D) {
      Set3DAcceleration(false, reinit);  // back to 2-D
      return;
    }
    FatalError(DisplayFailureText(result));
    ExitWithCode(1);
  }
  ReoptimizeAllImages();
  SetScreenImageToDisplay();
  MarkAllDirty();
}

void KilnAppBase::AskAboutAcceleration() {
  if (mDisplay == nullptr) return;
  const std::string caption = mFullCompanyName + " " + GetString(texts::kHardwareAccelConfirmation);
  constexpr unsigned kQuestion = MB_YESNO | MB_ICONQUESTION;
  if (mAccelerationChanged) {
    bool stored = false;
    // Switched on against the test's advice, with no choice kept yet: the
    // player confirms it, and a No keeps nothing and asks nothing more.
    if (!RegistryReadBoolean(kIs3DValue, &stored) && !Is3DAccelerationRecommended() && Is3DAccelerated()) {
      mDisplay->mIs3D = ShowMessageBox(GetString(texts::kHardwareAccelSwitchedOn), caption, kQuestion) == IDYES;
      if (!mDisplay->mIs3D) return;
    }
    RegistryWriteBoolean(kIs3DValue, mDisplay->mIs3D);
  }
  if (gD3DRenderTargetFailed && !mIsScreenSaver &&
      ShowMessageBox(GetString(texts::kHardwareAccelNotWorking), caption, kQuestion) == IDNO) {
    RegistryWriteBoolean(kIs3DValue, false);
  }
}

bool KilnAppBase::Is3DAccelerated() const { return mDisplay != nullptr && mDisplay->mIs3D; }

// Both answers need the display's 3-D capability test; without one 3-D is
// neither supported nor recommended.
bool KilnAppBase::Is3DAccelerationSupported() {
  return mDisplay != nullptr && mDisplay->mD3DTester != nullptr && mDisplay->mD3DTester->mFailureReason.empty();
}

bool KilnAppBase::Is3DAccelerationRecommended() {
  return Is3DAccelerationSupported() && mDisplay->mD3DTester->mWarning.empty();
}

}  // namespace Kiln
