// The command line: splitting into parameters, the handler table, bad parameters.
#include <gtest/gtest.h>

#include "app/CommandLineHelp.h"
#include "base/Common.h"
#include "files/FileUtils.h"
#include "platform/sdl/SdlDesktop.h"
#include "support/AppFixture.h"

namespace {

using testsupport::AppFixture;
using testsupport::TestApp;

// Records the parameters instead of acting on them.
class ParamRecorder : public testsupport::TestApp {
 public:
  using TestApp::TestApp;
  // The bar keeps an empty value visible: the line "c" records "c|", while "a=b" records "a|b".
  void HandleCommandLineParam(const std::string& name, const std::string& value) override {
    mParams.push_back(name + "|" + value);
  }
  std::vector<std::string> mParams;
};

class AppCommandLineTest : public AppFixture {};

struct SplitCase {
  const char* text;
  std::vector<std::string> params;
};

// Outside quotes only the first '=' separates name from value; a later one is dropped and the
// value goes on, so -x=1=2 gives 12. In the case with the quoted name, the closing quote has
// already ended "-x y", so "=1" starts a parameter without a name and vanishes.
TEST_F(AppCommandLineTest, TheLineIsSplitIntoNamesAndValues) {
  const SplitCase cases[] = {
      {"a=b c", {"a|b", "c|"}},
      {"", {}},
      {"   ", {}},
      {"-play", {"-play|"}},
      {"-demofile=\"my demos/one.dmo\" -record", {"-demofile|my demos/one.dmo", "-record|"}},
      // Quotes protect blanks and '=' alike; a quote is never stored.
      {"-changedir=\"a=b c\"", {"-changedir|a=b c"}},
      // A closing quote ends the parameter.
      {"\"-x y\"=1 -z", {"-x y|", "-z|"}},
      // Every parameter starts afresh: a value without a name is dropped whole.
      {"=lost -next", {"-next|"}},
      {"-x=1=2", {"-x|12"}},
      {"-a  -b", {"-a|", "-b|"}},
  };
  for (const SplitCase& c : cases) {
    // A new recorder for each case, since the parameters of one line would otherwise pile up on
    // those of the next.
    ParamRecorder app(Platform());
    app.ParseCommandLine(c.text);
    EXPECT_EQ(app.mParams, c.params) << c.text;
  }
}

// An unquoted program name ends at the first blank, a quoted one at its closing quote. A blank
// also separates parameters, so "-record x" gives two of them and not a name with its value.
TEST_F(AppCommandLineTest, TheProgramNameIsSkipped) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"/opt/game/emberdish -play", {"-play|"}},
      {"\"/opt/my game/emberdish\" -record x", {"-record|", "x|"}},
      {"/opt/game/emberdish", {}},
      {"\"/opt/my game/emberdish", {}},  // no closing quote: nothing is parsed
  };
  for (const auto& [line, params] : cases) {
    // Only the command line is replaced; the other facts of the process stay as the desktop
    // reports them.
    platform::ProcessFacts facts = Desktop().Process();
    facts.commandLine = line;
    Desktop().SetProcess(facts);
    ParamRecorder app(Platform());
    app.ReadCommandLine();
    // Set even when the line held nothing beyond the program name.
    EXPECT_TRUE(app.mCommandLineParsed);
    EXPECT_EQ(app.mParams, params) << line;
  }
}

// The arguments a shell hands the program, joined by the desktop and read back.
TEST_F(AppCommandLineTest, ArgumentsWithBlanksSurviveTheRoundTrip) {
  // Blanks and a second '=' come through only if the join puts the argument in quotes, as the
  // splitter would break or shorten it otherwise. Quotes inside an argument are lost on the way,
  // so say "hi" comes back as say hi, and an empty argument leaves no parameter at all.
  const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
      {{"/opt/my game/emberdish", "-play"}, {"-play|"}},
      {{"emberdish", "-changedir=/tmp/my saves", "-record"}, {"-changedir|/tmp/my saves", "-record|"}},
      {{"emberdish", "-demofile=a=b c"}, {"-demofile|a=b c"}},
      {{"emberdish", "-demofile=say \"hi\""}, {"-demofile|say hi"}},
      {{"emberdish", "odd name"}, {"odd name|"}},
      {{"emberdish", "", "-play"}, {"-play|"}},
  };
  for (const auto& [args, params] : cases) {
    platform::ProcessFacts facts = Desktop().Process();
    facts.commandLine = platform::JoinCommandLine(args);
    Desktop().SetProcess(facts);
    ParamRecorder app(Platform());
    app.ReadCommandLine();
    EXPECT_EQ(app.mParams, params) << facts.commandLine;
  }
}

// The calls share one app and build on each other: recording and playing exclude one another, so
// each mode has to be on before the next parameter can be seen to turn it off.
TEST_F(AppCommandLineTest, TheHandlerTableSetsTheModes) {
  TestApp& app = App();
  app.HandleCommandLineParam("-record", "");
  EXPECT_TRUE(app.Demo().mRecordingDemo);
  app.HandleCommandLineParam("-play", "");
  EXPECT_TRUE(app.Demo().mPlayingDemo);
  EXPECT_FALSE(app.Demo().mRecordingDemo);
  app.HandleCommandLineParam("-recnum", "");
  EXPECT_TRUE(app.Demo().mRecordingDemo);
  EXPECT_FALSE(app.Demo().mPlayingDemo);
  app.HandleCommandLineParam("-playnum", "2");
  EXPECT_TRUE(app.Demo().mPlayingDemo);
  EXPECT_FALSE(app.Demo().mRecordingDemo);
  app.HandleCommandLineParam("-screensaver", "");
  EXPECT_TRUE(app.mIsScreenSaver);
  app.HandleCommandLineParam("-changedir", "/tmp/x");
  EXPECT_EQ(app.mChangeDirTo, "/tmp/x");
  app.HandleCommandLineParam("-demofile", "/tmp/run.dmo");
  EXPECT_EQ(app.Demo().mDemoFileName, "/tmp/run.dmo");
  // A bare file name is placed in the application data folder, whereas the absolute path above was
  // kept as given.
  app.HandleCommandLineParam("-demofile", "run.dmo");
  EXPECT_EQ(app.Demo().mDemoFileName, Kiln::GetAppDataFolder() + "run.dmo");
}

// The code a handled parameter ended the program with; -1 when it did not.
int ExitCodeOf(TestApp& app, const std::string& name) {
  app.mShutdown = false;  // the exit of the case before marked it
  // The test app's exit arrives as an exception, which lets the test process live on and read the
  // code.
  try {
    app.HandleCommandLineParam(name, "");
  } catch (const testsupport::ExitCalled& exit) {
    return exit.code;
  }
  return -1;
}

// Names are matched exactly, case and dashes included: -PLAY and play are both unknown although
// -play is handled.
TEST_F(AppCommandLineTest, AnUnknownParameterSaysSoWithTheUsageAndExitsWithTwo) {
  for (const char* name : {"-PLAY", "-bogus", "play", "--helpme"}) {
    // Started from a menu nobody reads the error stream: the box says it too.
    EXPECT_EQ(ExitCodeOf(App(), name), 2) << name;
    const std::string message = std::string("Invalid command line parameter: ") + name;
    // Stops the test here when no box was shown, because back() on an empty list is undefined.
    ASSERT_FALSE(Desktop().MessageBoxes().empty());
    EXPECT_EQ(Desktop().MessageBoxes().back().text, message);
    EXPECT_EQ(Desktop().MessageBoxes().back().caption, "FATAL ERROR");
    EXPECT_EQ(Desktop().MessageBoxes().back().icon, platform::MessageIcon::Error);
    const std::string said = Desktop().DebugText();
    EXPECT_NE(said.find(message + "\nUsage: kilnapp [OPTION]..."), std::string::npos) << said;
    EXPECT_NE(said.find("  -record "), std::string::npos) << said;
  }
  // From a terminal the words are enough.
  platform::ProcessFacts facts = Desktop().Process();
  facts.errorIsTerminal = true;
  Desktop().SetProcess(facts);
  // The boxes of the loop above are still in the list, so the count is compared before and after
  // instead of expecting none.
  const size_t boxes = Desktop().MessageBoxes().size();
  EXPECT_EQ(ExitCodeOf(App(), "-nonsense"), 2);
  EXPECT_EQ(Desktop().MessageBoxes().size(), boxes);
  EXPECT_NE(Desktop().DebugText().find("Invalid command line parameter: -nonsense\nUsage:"), std::string::npos);
}

// The version is printed without its leading "v. ", so "v. 1.0.8" comes out as 1.0.8 after the
// product name.
TEST_F(AppCommandLineTest, HelpAndVersionAnswerOnTheOutputAndExitWithZero) {
  App().mProductName = "Emberdish 2";
  App().mProductVersion = "v. 1.0.8";
  App().mProgramName = "emberdish";
  const std::pair<const char*, const char*> cases[] = {{"--help", "Usage: emberdish [OPTION]...\n"},
                                                       {"-h", "Usage: emberdish [OPTION]...\n"},
                                                       {"--version", "Emberdish 2 1.0.8\n"}};
  for (const auto& [name, begins] : cases) {
    // ExitCodeOf catches the exit, so the capture is always ended below before the next one
    // starts.
    testing::internal::CaptureStdout();
    const int code = ExitCodeOf(App(), name);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0) << name;
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // how the output begins.
    EXPECT_EQ(out.rfind(begins, 0), 0u) << name << ": " << out;
  }
  EXPECT_TRUE(Desktop().MessageBoxes().empty());
  // Every option the handler takes is in the usage, each on its own line.
  testing::internal::CaptureStdout();
  ExitCodeOf(App(), "--help");
  const std::string usage = testing::internal::GetCapturedStdout();
  for (const char* option : {"-h, --help", "--version", "-changedir=FOLDER", "-record", "-recnum=N", "-play",
                             "-playnum=N", "-demofile=FILE", "-screensaver", "-stats", "-crash"}) {
    // The line start and the blank after the option make the match exact: "-play" is not satisfied
    // by the line for "-playnum=N".
    EXPECT_NE(usage.find(std::string("\n  ") + option + " "), std::string::npos) << option << "\n" << usage;
  }
}

// The first request in the list wins, so --version before --help gives Version. Other parameters
// are passed over, and only a whole argument in the right case counts.
TEST_F(AppCommandLineTest, HelpAndVersionAreFoundBeforeAnythingStarts) {
  using Kiln::InformationRequest;
  const std::pair<std::vector<std::string>, InformationRequest> cases[] = {
      {{}, InformationRequest::None},
      {{"-play"}, InformationRequest::None},
      {{"-record", "--help"}, InformationRequest::Help},
      {{"-h"}, InformationRequest::Help},
      {{"--version", "--help"}, InformationRequest::Version},
      {{"-demofile=--help"}, InformationRequest::None},  // a value, not an option
      {{"--HELP"}, InformationRequest::None},
  };
  for (const auto& [args, request] : cases) EXPECT_EQ(Kiln::FindInformationRequest(args), request);
}

TEST_F(AppCommandLineTest, StatisticsOnlyOnRequest) {
  EXPECT_FALSE(App().mPrintRunStatistics);
  // -1 means that the parameter was handled and the program went on.
  EXPECT_EQ(ExitCodeOf(App(), "-stats"), -1);
  EXPECT_TRUE(App().mPrintRunStatistics);
}

using AppCommandLineDeathTest = AppCommandLineTest;

// The death test runs the call in a child process, so the fault ends that child and not the test
// run.
TEST_F(AppCommandLineDeathTest, CrashRaisesARealFault) { EXPECT_DEATH(App().HandleCommandLineParam("-crash", ""), ""); }

// The refusal has to come before start-up makes anything: InitApp returns the same code 2 as the
// handler's exit, with neither a window nor a display created.
TEST_F(AppCommandLineTest, ABadParameterEndsStartUpBeforeAnyWindow) {
  platform::ProcessFacts facts = Desktop().Process();
  facts.commandLine = "/opt/game/emberdish -nonsense";
  Desktop().SetProcess(facts);
  EXPECT_EQ(InitApp(), 2);
  EXPECT_EQ(Windows().Current(), nullptr);
  EXPECT_EQ(App().mDisplay, nullptr);
}

TEST_F(AppCommandLineTest, AChangeDirToNoFolderStopsStartUp) {
  // Data silently taken from the launch folder instead was the old behaviour.
  for (const char* target : {"/nonexistent/kiln-folder", "/dev/null"}) {
    platform::ProcessFacts facts = Desktop().Process();
    facts.commandLine = std::string("/opt/game/emberdish -changedir=") + target;
    Desktop().SetProcess(facts);
    App().mShutdown = false;
    // Without this the second round would not read its new command line, as the first has already
    // marked it parsed. The two targets differ: one does not exist, the other exists but is no
    // folder.
    App().mCommandLineParsed = false;
    EXPECT_EQ(InitApp(), 1) << target;
    ASSERT_FALSE(Desktop().MessageBoxes().empty());
    EXPECT_EQ(Desktop().MessageBoxes().back().text,
              std::string("Invalid command line parameter: -changedir=") + target + " (not a folder)");
  }
}

TEST_F(AppCommandLineTest, InScreenSaverModeErrorsGoToTheLogFile) {
  App().mIsScreenSaver = true;
  // The caller gets the answer of a confirmed box although none is shown.
  EXPECT_EQ(App().ShowMessageBox("first", "caption", Kiln::MB_OK), Kiln::IDOK);
  App().FatalError("second");
  EXPECT_TRUE(Desktop().MessageBoxes().empty());
  std::FILE* file = Platform().files->Open("ScrError.txt", "r");
  ASSERT_NE(file, nullptr);
  char line[128];
  ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);
  EXPECT_EQ(std::string(line), "first 00:00:00 1000\n");
  // The second message follows the first in the same file, so a later error does not overwrite an
  // earlier one.
  ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);
  EXPECT_EQ(std::string(line).rfind("second ", 0), 0u);
  std::fclose(file);
  // Removed so that a later run does not start with these lines in the log.
  Platform().files->Delete("ScrError.txt");
}

}  // namespace
