// The crash-report mode: the report handed over through a file, the crash dialog,
// the comment window and the upload's progress, driven by mouse and key events on
// the fake platform; the comment reaches a server on 127.0.0.1 in the multipart
// body, and Abort stops a slow upload.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/CrashReportApp.h"
#include "app/CrashReporter.h"
#include "app/HTTPTransfer.h"
#include "files/ImageLib.h"
#include "platform/headless/FakePlatform.h"
#include "support/AppFixture.h"
#include "support/CurrentFileSystem.h"
#include "support/GameHarness.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

namespace {

using Kiln::CrashReportApp;
using Kiln::CrashReporter;
using platform::InputEvent;
using testsupport::LoopbackServer;
using testsupport::TempDir;

// Lines end in CR LF, and the upload test expects this text unchanged in the errortext part, so
// editing it here changes both sides of that comparison.
const char* const kReport =
    "Exception: Access Violation (code 0xc0000005) at address 10 in thread 1\r\n"
    "Module: emberdish\r\nLogical Address: Stove::Cook()+0x10\r\n";

// Each test calls Start, which saves a report to a file, loads it into a new app and shows the
// window. Click and Type then queue events and pump the app on the test's own thread, while the
// upload runs on another.
class CrashReportAppTest : public ::testing::Test {
 protected:
  CrashReportAppTest() {
    mPlatform = std::make_unique<platform::FakePlatform>();
    platform::SetCurrent(mPlatform.get());
    // A request to exit becomes an exception, so it cannot end the test program silently.
    Kiln::SetExitHandler([](int code) { throw testsupport::ExitCalled{code}; });
  }
  // The app goes first, while its platform is still current. The transfer and the submit host are
  // globals that outlive a test, so the transfer is cancelled, waited for and cleared, and the
  // host emptied, before the next test starts.
  ~CrashReportAppTest() override {
    mApp.reset();
    Kiln::gHTTPTransfer.Cancel();
    Kiln::gHTTPTransfer.WaitForEnd(2000);
    Kiln::gHTTPTransfer.ClearState();
    CrashReporter::gSubmitHost.clear();
    Kiln::SetExitHandler(nullptr);
    platform::SetCurrent(nullptr);
  }

  // An empty host stands for no server. The function returns void because ASSERT_TRUE leaves it
  // with a plain return.
  void Start(const std::string& host) {
    CrashReporter::HandOff handOff;
    handOff.host = host;
    handOff.title = "Exception at 0001:00000010";
    handOff.text = kReport;
    handOff.product = "Emberdish";
    handOff.version = "v. 9";
    // An extra field of the program's own; the upload test expects it ahead of the fixed parts.
    handOff.fields["level"] = "3-2";
    ASSERT_TRUE(CrashReporter::SaveHandOff(mDir.File("handoff"), handOff));
    mApp = std::make_unique<CrashReportApp>(*mPlatform);
    mApp->mCursorThreadEnabled = false;
    std::string error;
    ASSERT_TRUE(mApp->LoadReport(mDir.File("handoff"), &error)) << error;
    mApp->Init();
    mApp->Window().Handle()->Show(platform::ShowMode::Show);
    // The test sets the running flag itself because it drives the loop through PumpOnce.
    mApp->mRunning = true;
    Pump(3);
  }

  // Stops early once the app has shut down, so a click that closes the window is not followed by
  // further rounds.
  void Pump(int n) {
    for (int i = 0; i < n && !mApp->mShutdown; ++i) mApp->PumpOnce();
  }
  // The upload runs on a real thread: pump with short real waits between.
  bool PumpUntilDone() {
    // At most 500 rounds of 4 ms each, so a stuck upload gives false after a little over two
    // seconds instead of hanging the test.
    for (int i = 0; i < 500 && !mApp->mShutdown; ++i) {
      mApp->PumpOnce();
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    return mApp->mShutdown;
  }
  // All three events are queued before the first round, with the move first so that the pointer is
  // at the point when the press comes.
  void Click(int x, int y) {
    mPlatform->Windows().Push(InputEvent::MouseMove(x, y));
    mPlatform->Windows().Push(InputEvent::ButtonDown(1, x, y));
    mPlatform->Windows().Push(InputEvent::ButtonUp(1, x, y));
    Pump(4);
  }
  void Type(const std::string& text) {
    // The cast keeps bytes above 127 from turning negative where char is signed.
    for (char c : text) mPlatform->Windows().Push(InputEvent::Char(static_cast<uint8_t>(c)));
    // One round per character and two to spare: a 31-character text gets 33.
    Pump(static_cast<int>(text.size()) + 2);
  }
  // Old frames are dropped, everything is marked dirty and the draw time is set to now, so the
  // last captured frame shows the current state.
  void SaveFrame(const std::string& name) {
    mPlatform->Display().ClearFrames();
    mApp->mWidgetManager->MarkAllDirty();
    mApp->mNextDrawTime = mPlatform->Clock().NowMs();
    mApp->Redraw();
    const auto frames = mPlatform->Display().Frames();
    ASSERT_FALSE(frames.empty());
    const platform::CapturedFrame& frame = frames.back();
    ImageLib::Image picture;
    picture.mWidth = frame.size.width;
    picture.mHeight = frame.size.height;
    picture.mBits.reset(new uint32_t[frame.pixels.size()]);
    for (int y = 0; y < frame.size.height; ++y) {
      // Pixels are stored row by row, and the OR makes each one opaque: 0x123456 becomes
      // 0xFF123456.
      for (int x = 0; x < frame.size.width; ++x)
        picture.mBits[y * frame.size.width + x] = 0xFF000000u | frame.RgbAt(x, y);
    }
    const auto file = testsupport::GalleryDir() / "editor" / (name + ".png");
    std::filesystem::create_directories(file.parent_path());
    ImageLib::WritePNGImage(file.string(), &picture);
  }
  // A button counts as shown only if it is both visible and a child of the manager; either alone
  // is not enough.
  bool Shown(CrashReportApp::ButtonId id) {
    Kiln::ButtonWidget* button = mApp->Button(id);
    return button->mVisible && mApp->mWidgetManager->HasChild(button);
  }

  // Members are destroyed in reverse order, so the folder outlasts the platform and the app.
  TempDir mDir;
  std::unique_ptr<platform::FakePlatform> mPlatform;
  std::unique_ptr<CrashReportApp> mApp;
};

TEST_F(CrashReportAppTest, WithoutAServerOnlyAFullWidthCloseNowEndsIt) {
  Start("");
  SaveFrame("crash_dialog_no_server");
  EXPECT_FALSE(Shown(CrashReportApp::BUTTON_SEND));
  ASSERT_TRUE(Shown(CrashReportApp::BUTTON_CLOSE));
  EXPECT_EQ(mApp->Button(CrashReportApp::BUTTON_CLOSE)->mWidth, 384);
  Click(200, 280);
  EXPECT_EQ(mApp->GetStep(), CrashReportApp::STEP_DONE);
  EXPECT_TRUE(mApp->mShutdown);
}

TEST_F(CrashReportAppTest, TheTypedCommentArrivesInTheMultipartUpload) {
  // With the connection held open no close marks the end of the reply, so its length of 2 is
  // stated.
  LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK", LoopbackServer::After::HoldOpen);
  Start(server.Url());
  SaveFrame("crash_dialog");
  Click(100, 280);  // Send Report
  ASSERT_EQ(mApp->GetStep(), CrashReportApp::STEP_COMMENT);
  Type("It froze\rwhen I served soup\b\bup");
  SaveFrame("crash_comment");
  Click(100, 280);  // Continue
  ASSERT_TRUE(PumpUntilDone());

  // The single \r typed is expected as \r\n, and the two backspaces cut "soup" to "so" before "up"
  // completes it again.
  const std::string comment = "It froze\r\nwhen I served soup";
  const std::string b = CrashReporter::kBoundary;
  auto part = [&](const std::string& name, const std::string& value) {
    return "--" + b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
  };
  // Part order matters, since the request is compared as one string. Start sets no upload file, so
  // no file part is expected.
  const std::string body = part("level", "3-2") + part("prod", "Emberdish") + part("version", "v. 9") +
                           part("usertext", comment) + part("errortitle", "Exception at 0001:00000010") +
                           part("errortext", kReport) + "--" + b + "--\r\n";
  EXPECT_EQ(server.Request(), "POST /crashreport/submit HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + b +
                                  "\r\nUser-Agent: Mozilla/4.0 (compatible; tessel)\r\nHost: " + server.Url() +
                                  "\r\nContent-Length: " + std::to_string(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body);
}

TEST_F(CrashReportAppTest, AbortStopsASlowUpload) {
  // The server reads the request and never answers.
  LoopbackServer server("", LoopbackServer::After::HoldOpen);
  Start(server.Url());
  Click(100, 280);
  // Continue sits where Send Report was, so the same point serves twice; nothing was typed, so the
  // comment is empty.
  Click(100, 280);
  ASSERT_EQ(mApp->GetStep(), CrashReportApp::STEP_PROGRESS);
  server.Request();
  // Moves only the fake clock, so three seconds pass for the app without a real wait.
  mPlatform->Clock().Advance(3000);
  Pump(2);
  EXPECT_EQ(mApp->ProgressText(), "Please Wait . . .");
  SaveFrame("crash_progress");
  Click(200, 165);  // Abort
  // The transfer has a real thread to wind down, so the end may need more rounds than Click gives.
  EXPECT_TRUE(PumpUntilDone());
  EXPECT_EQ(mApp->GetStep(), CrashReportApp::STEP_DONE);
}

TEST(CrashHandOffTest, DamagedFilesAreRefusedWithFileAndLine) {
  testsupport::CurrentFileSystem files;
  TempDir dir;
  CrashReporter::HandOff in;
  // The line break checks that text of several lines survives the round trip.
  in.text = "two\nlines";
  in.fields["a"] = "b";
  in.hasUploadFile = true;
  ASSERT_TRUE(CrashReporter::SaveHandOff(dir.File("ok"), in));
  CrashReporter::HandOff out;
  std::string error;
  ASSERT_TRUE(CrashReporter::LoadHandOff(dir.File("ok"), &out, &error)) << error;
  EXPECT_EQ(out.text, "two\nlines");
  EXPECT_EQ(out.fields.at("a"), "b");
  EXPECT_TRUE(out.hasUploadFile);

  const std::string whole = dir.Read("ok");
  // Losing just the last three bytes must be enough for a refusal; the message is checked for the
  // file's name but not for a line number.
  dir.Write("cut", whole.substr(0, whole.size() - 3));
  EXPECT_FALSE(CrashReporter::LoadHandOff(dir.File("cut"), &out, &error));
  EXPECT_NE(error.find("cut:"), std::string::npos) << error;
  dir.Write("alien", "hello\n");
  EXPECT_FALSE(CrashReporter::LoadHandOff(dir.File("alien"), &out, &error));
  EXPECT_NE(error.find("alien:1:"), std::string::npos) << error;
  EXPECT_FALSE(CrashReporter::LoadHandOff(dir.File("missing"), &out, &error));
}

// Links planted where the hand-off goes (the working folder is anyone's) are
// replaced, never written through; the file appears whole or not at all.
TEST(CrashHandOffTest, PlantedLinksAreNeverWrittenThrough) {
  testsupport::CurrentFileSystem files;
  TempDir dir;
  dir.Write("victim", "precious");
  std::filesystem::create_symlink(dir.File("victim"), dir.File("handoff"));
  // The neighbouring .new name gets a link too, so neither name may lead the save to the victim.
  std::filesystem::create_symlink(dir.File("victim"), dir.File("handoff.new"));
  CrashReporter::HandOff in;
  in.text = "report";
  ASSERT_TRUE(CrashReporter::SaveHandOff(dir.File("handoff"), in));
  EXPECT_EQ(dir.Read("victim"), "precious");
  EXPECT_FALSE(std::filesystem::is_symlink(dir.File("handoff")));
  // Exactly these two names may remain, so the .new entry must be gone after the save.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"handoff", "victim"}));
  CrashReporter::HandOff out;
  std::string error;
  ASSERT_TRUE(CrashReporter::LoadHandOff(dir.File("handoff"), &out, &error)) << error;
  EXPECT_EQ(out.text, "report");
}

}  // namespace
