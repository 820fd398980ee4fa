// The crash road: a child process that really faults writes "crash.txt" with its
// sections and closes its demo recording; the report's texts for unknown codes,
// addresses outside every module and long runs; the crash dialog's buttons and
// comment window through the fake desktop; and the report's upload as one
// multipart/form-data POST received by a server of our own on 127.0.0.1.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/CrashReporter.h"
#include "app/DemoFile.h"
#include "app/DemoStream.h"
#include "support/AppFixture.h"
#include "support/CurrentFileSystem.h"
#include "support/FakePlatformFixture.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

// Outside any namespace and not static, so that the program exports its name and
// the report can show it. The sanitizers would report these faults themselves
// before the processor raises them; the point is the processor's own fault.
extern "C" __attribute__((noinline, no_sanitize("address", "undefined"))) void CrashTestFaultNow() {
  volatile uintptr_t address = 16;
  *reinterpret_cast<volatile int*>(address) = 1;
}
extern "C" __attribute__((noinline, no_sanitize("address", "undefined"))) int CrashTestDivideNow(int zero) {
  volatile int divisor = zero;
  return 7 / divisor;
}

namespace {

using Kiln::CrashReporter;
using testsupport::LoopbackServer;
using testsupport::TempDir;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void ResetReporter() {
  CrashReporter::gSubmitHost.clear();
  CrashReporter::gErrorTitle.clear();
  CrashReporter::gErrorText.clear();
  CrashReporter::gUserText.clear();
  CrashReporter::gUploadFileName.clear();
  CrashReporter::gHasUploadFile = false;
  CrashReporter::gDone = false;
}

// The child changes to the folder, installs the handler (after the sanitizers'
// own, which it replaces) and faults.
void FaultIn(const std::filesystem::path& folder, int kind) {
  std::filesystem::current_path(folder);
  CrashReporter::Install();
  if (kind == SIGFPE) CrashTestDivideNow(0);
  CrashTestFaultNow();
}

struct FaultCase {
  int signal;
  const char* exceptionLine;
  const char* function;
};

class CrashFaultTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  // Forked without a new start, so that the child shares the test's folder.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
  // The report is written through the platform's file system; with no desktop
  // the error goes to the terminal.
  testsupport::CurrentFileSystem mFiles;
};

TEST_P(CrashFaultTest, AFaultWritesTheReportAndEndsByItsSignal) {
  const FaultCase& c = GetParam();
  TempDir dir;
  EXPECT_EXIT(FaultIn(dir.Path(), c.signal), ::testing::KilledBySignal(c.signal), "Fatal Error!");
  const std::string report = ReadFile(dir.File("crash.txt"));
  EXPECT_EQ(report.rfind(c.exceptionLine, 0), 0u) << report;
  // The program's map file names the faulting function on the Logical Address line.
  EXPECT_NE(report.find(std::string("Module: test_app\r\nLogical Address: ") + c.function), std::string::npos)
      << report;
  EXPECT_NE(report.find("\r\nRIP:"), std::string::npos) << report;
  EXPECT_NE(report.find("\r\nFlags:"), std::string::npos) << report;
  EXPECT_EQ(report.substr(report.size() - 3), "\r\n\n");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CrashFaultTest,
    ::testing::Values(
        FaultCase{SIGSEGV, "Exception: Access Violation (code 0xc0000005) at address ", "CrashTestFaultNow+"},
        FaultCase{SIGFPE, "Exception: Integer Divide by Zero (code 0xc0000094) at address ", "CrashTestDivideNow+"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) {
      return std::string(info.param.signal == SIGSEGV ? "AccessViolation" : "DivideByZero");
    });

// A fault while the platform is still being made (nothing current yet) is
// reported in the working folder all the same.
TEST(CrashNoPlatformTest, AFaultBeforeThePlatformIsCurrentStillWritesTheReport) {
  GTEST_FLAG_SET(death_test_style, "fast");
  ASSERT_FALSE(platform::HasCurrent());
  TempDir dir;
  EXPECT_EXIT(FaultIn(dir.Path(), SIGSEGV), ::testing::KilledBySignal(SIGSEGV), "Fatal Error!");
  const std::string report = ReadFile(dir.File("crash.txt"));
  EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << report;
  EXPECT_EQ(report.substr(report.size() - 3), "\r\n\n");
}

class CrashAppTest : public testsupport::AppFixture {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "fast");
    ResetReporter();
  }
  void TearDown() override {
    ResetReporter();
    App().Demo().mRecordingDemo = false;
  }
};

TEST_F(CrashAppTest, AFaultWhileRecordingLeavesTheDemoWholeAndTheApplicationInTheReport) {
  TempDir dir;
  App().mProductName = "Emberdish";
  App().mProductVersion = "v. 9";
  App().Demo().mDemoFileName = dir.File("run.dmo");
  App().Demo().mRecordingDemo = true;
  App().mUpdateCount = 40;
  EXPECT_EXIT(FaultIn(dir.Path(), SIGSEGV), ::testing::KilledBySignal(SIGSEGV), "");
  const std::string report = ReadFile(dir.File("crash.txt"));
  EXPECT_NE(report.find("\r\n\r\nProduct: Emberdish\r\nVersion: v. 9\r\nTime Loaded: 00:00:00\r\n"
                        "Fullscreen: No\r\nPrimary ThreadId: "),
            std::string::npos)
      << report;
  // The recording ends with the filler at the fault's update.
  const std::string demo = ReadFile(dir.File("run.dmo"));
  Kiln::DemoFileContents contents;
  std::string error;
  ASSERT_TRUE(
      Kiln::ParseDemoFile(reinterpret_cast<const uint8_t*>(demo.data()), demo.size(), "v. 9", &contents, &error))
      << error;
  EXPECT_EQ(contents.mLength, 40);
  Kiln::Buffer stream;
  stream.SetData(contents.mStream.data(), static_cast<int>(contents.mStream.size()));
  int time = 0;
  while (time < 40 && !stream.AtEnd()) {
    time += static_cast<int>(stream.ReadBits(4, false));
    EXPECT_EQ(stream.ReadBits(1, false), 0u);  // a long event
    EXPECT_EQ(static_cast<int>(stream.ReadBits(5, false)), Kiln::DEMO_FILLER);
  }
  EXPECT_EQ(time, 40);
}

TEST_F(CrashAppTest, TheReportNamesUnknownCodesAndAddressesOutsideEveryModule) {
  Clock().Advance(25u * 3600u * 1000u);
  platform::CrashInfo info;
  info.code = 0x12345678;
  info.address = 0x10;
  info.threadId = 0xABC;
  std::string title;
  const std::string report = CrashReporter::BuildReport(info, &title);
  EXPECT_EQ(report.rfind("Unknown exception: (code 0x12345678) at address 00000010 in thread ABC\r\n"
                         "Module: (none)\r\nLogical Address: 0000:00000010\r\n\r\n",
                         0),
            0u)
      << report;
  EXPECT_EQ(title, "Exception at 0000:00000010");
  EXPECT_NE(report.find("Time Loaded: 25:00:00\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("OS Ver: "), std::string::npos);
  EXPECT_EQ(Desktop().ClipboardContents(), report);
}

TEST_F(CrashAppTest, WithoutAServerOnlyCloseNowIsOffered) {
  Desktop().QueueFormAnswer({0, ""});
  CrashReporter::ShowErrorWindow("the report", "Exception at 0001:00000010");
  const auto forms = Desktop().Forms();
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].caption, "Fatal Error!");
  EXPECT_EQ(forms[0].headline, "An unexpected error has occured!");
  EXPECT_EQ(forms[0].body, "the report");
  ASSERT_EQ(forms[0].buttons.size(), 1u);
  EXPECT_EQ(forms[0].buttons[0].label, "Close Now");
  EXPECT_TRUE(CrashReporter::gDone);
}

TEST_F(CrashAppTest, ClosingTheCommentWindowSendsNothing) {
  CrashReporter::gSubmitHost = "127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort());
  Desktop().QueueFormAnswer({0, ""});
  Desktop().QueueFormAnswer({-1, "never sent"});
  CrashReporter::ShowErrorWindow("r", "t");
  const auto forms = Desktop().Forms();
  ASSERT_EQ(forms.size(), 2u);
  EXPECT_EQ(forms[0].buttons[0].label, "Send Report");
  EXPECT_EQ(forms[0].buttons[1].label, "Close Now");
  EXPECT_EQ(forms[1].caption, "Error Details");
  EXPECT_TRUE(forms[1].commentField);
  EXPECT_EQ(forms[1].buttons[0].label, "Continue");
  EXPECT_EQ(forms[1].buttons[1].label, "Abort");
  EXPECT_TRUE(Desktop().MessageBoxes().empty());
  EXPECT_EQ(CrashReporter::gUserText, "");
}

TEST_F(CrashAppTest, AFailedUploadOffersRetryAndSendsAgain) {
  CrashReporter::gSubmitHost = "127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort());
  Desktop().QueueFormAnswer({0, ""});
  Desktop().QueueFormAnswer({0, "it broke"});
  Desktop().QueueAnswer(platform::kAnswerRetry);
  Desktop().QueueAnswer(platform::kAnswerCancel);
  CrashReporter::ShowErrorWindow("r", "t");
  const auto boxes = Desktop().MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Connection Failed");
  EXPECT_EQ(boxes[0].text, "Failed to connect to server.");
  EXPECT_EQ(boxes[0].buttons, platform::MessageButtons::RetryCancel);
  EXPECT_TRUE(CrashReporter::gDone);
}

TEST_F(CrashAppTest, TheReportReachesTheServerAsOneMultipartPost) {
  TempDir dir;
  const std::string demoBytes("DMO\0\r\n\xff end", 11);
  dir.Write("run.dmo", demoBytes);
  LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK", LoopbackServer::After::HoldOpen);
  CrashReporter::gSubmitHost = server.Url();
  CrashReporter::gUploadFileName = dir.File("run.dmo");
  CrashReporter::gHasUploadFile = true;
  App().mProductName = "Emberdish";
  App().mProductVersion = "v. 9";
  // A comment with line breaks goes unchanged, cut to its longest.
  const std::string comment = "first line\r\nsecond line\r\n" + std::string(9000, 'c');
  Desktop().QueueFormAnswer({0, ""});
  Desktop().QueueFormAnswer({0, comment});
  CrashReporter::ShowErrorWindow("Exception: x\r\nstack", "Exception at 0001:00000010");
  EXPECT_TRUE(Desktop().MessageBoxes().empty());

  const std::string b = CrashReporter::kBoundary;
  auto part = [&](const std::string& name, const std::string& value) {
    return "--" + b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
  };
  const std::string body =
      part("prod", "Emberdish") + part("version", "v. 9") + part("usertext", comment.substr(0, 8191)) +
      part("errortitle", "Exception at 0001:00000010") + part("errortext", "Exception: x\r\nstack") + "--" + b +
      "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"tessel.dmo\"\r\n"
      "Content-Type: application/octet-stream\r\n\r\n" +
      demoBytes + "\r\n--" + b + "--\r\n";
  const std::string expected = "POST /crashreport/submit HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + b +
                               "\r\nUser-Agent: Mozilla/4.0 (compatible; tessel)\r\nHost: " + server.Url() +
                               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                               body;
  EXPECT_EQ(server.Request(), expected);
  EXPECT_EQ(CrashReporter::gUserText.size(), 8191u);
}

TEST(CrashNoAppTest, WithoutTheApplicationSendReportCannotBePressed) {
  testsupport::CurrentFakePlatform fake;
  ResetReporter();
  CrashReporter::gSubmitHost = "127.0.0.1:1";
  fake.Get().Desktop().QueueFormAnswer({0, ""});
  CrashReporter::ShowErrorWindow("r", "t");
  const auto forms = fake.Get().Desktop().Forms();
  ASSERT_EQ(forms.size(), 1u);
  ASSERT_EQ(forms[0].buttons.size(), 2u);
  EXPECT_FALSE(forms[0].buttons[0].enabled);
  EXPECT_TRUE(forms[0].buttons[1].enabled);
  ResetReporter();
}

}  // namespace
