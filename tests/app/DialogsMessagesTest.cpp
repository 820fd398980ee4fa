// Framework texts, message boxes and fatal errors through the desktop's box
// service, the screen-saver error log, and opening web pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/ResourceManager.h"
#include "base/Common.h"
#include "support/AppFixture.h"
#include "support/TempDir.h"

namespace {

using platform::MessageButtons;
using platform::MessageIcon;
using testsupport::AppFixture;

class DialogsMessagesTest : public AppFixture {
 protected:
  // Returns a snapshot by value, so a list taken earlier does not grow when more boxes are shown.
  std::vector<platform::FakeDesktop::MessageBoxCall> Boxes() { return Desktop().MessageBoxes(); }
};

TEST_F(DialogsMessagesTest, TextsComeFromTheTableOrTheCallersDefault) {
  EXPECT_EQ(App().GetString("DIALOG_BUTTON_CANCEL"), "CANCEL");
  // A text in the table wins over the default passed by the caller, here "x".
  EXPECT_EQ(App().GetString("NEW_VERSION_BODY", "x"),
            "There is an update available for this product.  Would you like to visit the web site to download it?");
  EXPECT_EQ(App().GetString("FATAL_ERROR", "FATAL ERROR"), "FATAL ERROR");
  EXPECT_EQ(App().GetString(Kiln::texts::kInvalidCommandLineParam), "Invalid command line parameter: ");
  // An unknown name without a default gives an empty text, not an error.
  EXPECT_EQ(App().GetString("NO_SUCH_TEXT"), "");

  // Texts are set as UTF-16 and read back in the single-byte code page, so U+00E9 returns as the
  // one byte E9. A text that was set also wins over the caller's default.
  App().SetString("FATAL_ERROR", u"ERREUR FATALE \u00e9");
  App().SetString("DIALOG_BUTTON_OK", u"D'accord");
  EXPECT_EQ(App().GetString("FATAL_ERROR", "FATAL ERROR"), "ERREUR FATALE \xE9");
  EXPECT_EQ(App().GetString(Kiln::texts::kDialogButtonOk), "D'accord");
}

TEST_F(DialogsMessagesTest, AMessageBoxShowsThroughTheDesktopAndReturnsItsAnswer) {
  // A queued answer is used up by the next box. The third box finds the queue empty and returns
  // IDOK.
  Desktop().QueueAnswer(Kiln::IDNO);
  EXPECT_EQ(App().ShowMessageBox("Keep it?", "Question", Kiln::MB_YESNO | Kiln::MB_ICONQUESTION), Kiln::IDNO);
  Desktop().QueueAnswer(Kiln::IDCANCEL);
  EXPECT_EQ(App().ShowMessageBoxWide(u"Caf\u00e9 \u4e2d", u"Wide", Kiln::MB_RETRYCANCEL | Kiln::MB_ICONWARNING),
            Kiln::IDCANCEL);
  EXPECT_EQ(App().ShowMessageBox("Done", "Info", Kiln::MB_OK), Kiln::IDOK);

  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "Keep it?");
  EXPECT_EQ(boxes[0].caption, "Question");
  EXPECT_EQ(boxes[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(boxes[0].icon, MessageIcon::Question);
  // A character the code page lacks is a question mark, the rest stays.
  EXPECT_EQ(boxes[1].text, "Caf\xE9 ?");
  EXPECT_EQ(boxes[1].buttons, MessageButtons::RetryCancel);
  EXPECT_EQ(boxes[1].icon, MessageIcon::Warning);
  EXPECT_EQ(boxes[2].buttons, MessageButtons::Ok);
  EXPECT_EQ(boxes[2].icon, MessageIcon::None);
}

TEST_F(DialogsMessagesTest, TheTimeABoxWasUpIsNotCaughtUp) {
  InitAndRun();
  // The first call sets the starting point, and the second measures the 150 ms since then. The
  // assertion makes sure there is lag to lose before the box is shown.
  App().UpdateLag();
  Clock().Advance(150);
  App().UpdateLag();
  ASSERT_EQ(App().Frames().LagMs(), 150.0);
  App().ShowMessageBox("Paused", "Box", Kiln::MB_OK);
  EXPECT_EQ(App().Frames().LagMs(), 0.0);
  EXPECT_FALSE(App().mInSystemPopup);
}

TEST_F(DialogsMessagesTest, AFatalErrorIsCaptionedWithItsTextAndSkippedOnceShuttingDown) {
  App().FatalError("Out of pans");
  // The caption is looked up at each error, so the second box already uses the new text.
  App().SetString("FATAL_ERROR", u"BAD");
  App().FatalErrorWide(u"Wide \u00fc");
  // Once shutdown has begun, a fatal error shows nothing, which is why only two boxes are expected
  // from three calls.
  App().mShutdown = true;
  App().FatalError("Too late");

  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Out of pans");
  EXPECT_EQ(boxes[0].caption, "FATAL ERROR");
  EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
  EXPECT_EQ(boxes[0].buttons, MessageButtons::Ok);
  EXPECT_EQ(boxes[1].text, "Wide \xFC");
  EXPECT_EQ(boxes[1].caption, "BAD");
}

TEST_F(DialogsMessagesTest, AFontErrorOnTheLoadingThreadShowsItsBoxOnTheMainThread) {
  ASSERT_EQ(InitApp(), -1);
  testsupport::TempDir dir;
  dir.Write("bad.txt", "CreateLayer Main;\nLayerSetAscent Main x;\n");
  dir.Write("resources.xml", "<ResourceManifest><Resources id=\"G\"><Font id=\"F\" path=\"" + dir.File("bad.txt") +
                                 "\"/></Resources></ResourceManifest>");
  Kiln::ResourceManager manager(&App());
  ASSERT_TRUE(manager.ParseResourcesFile(dir.File("resources.xml"))) << manager.GetErrorText();
  // Starts as true, so a false afterwards can only have come from LoadNextResource.
  bool loaded = true;
  std::thread loader([&] {
    manager.StartLoadResources("G");
    loaded = manager.LoadNextResource();
  });
  // The loader writes to loaded and to the manager. Both are read only after the join, so the two
  // threads never use them at once.
  loader.join();
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(manager.HadError());
  // Nothing opened on the loading thread; the main thread's next wait shows it.
  EXPECT_TRUE(Boxes().empty());
  Windows().WaitEvents(0);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Font Descriptor Error in " + dir.File("bad.txt") +
                               "\r\nInvalid Paramater Type on Line 2:\r\n\r\nLayerSetAscent Main x");
  EXPECT_EQ(boxes[0].caption, "FATAL ERROR");
}

// ---- screen-saver mode ------------------------------------------------------------------------------

class ScreenSaverLogTest : public DialogsMessagesTest {
 protected:
  // The log is written under a relative name, so the process moves into the temporary folder. The
  // former folder is read in the initializer, before the body changes it.
  ScreenSaverLogTest() : mOldFolder(std::filesystem::current_path()) { std::filesystem::current_path(mFolder.Path()); }
  // The body runs before the members are destroyed, so the process has left the temporary folder
  // by the time mFolder goes.
  ~ScreenSaverLogTest() override { std::filesystem::current_path(mOldFolder); }

  testsupport::TempDir mFolder;
  std::filesystem::path mOldFolder;
};

TEST_F(ScreenSaverLogTest, EveryBoxBecomesALineOfTheLogAndTheFirstReplacesAnOlderFile) {
  mFolder.Write("ScrError.txt", "from the last run\n");
  // A log line holds the text, the local time and the clock's milliseconds. The clock starts at
  // 1,000 ms, so after 61 seconds 09:05:30 and 1000 become 09:06:31 and 62000.
  Clock().SetStartLocalTime(9 * 3600 + 5 * 60 + 30);  // 09:05:30
  App().mIsScreenSaver = true;

  // In this mode nobody is asked, so even a yes-or-no box returns IDOK.
  EXPECT_EQ(App().ShowMessageBox("No sound", "Box", Kiln::MB_YESNO), Kiln::IDOK);
  Clock().Advance(61000);
  App().FatalError("No display");
  App().FatalErrorWide(u"Wide \u00e9");
  EXPECT_EQ(App().ShowMessageBoxWide(u"Wide box", u"Box", Kiln::MB_OK), Kiln::IDOK);

  EXPECT_TRUE(Boxes().empty());
  // The line from the last run is gone, while the later messages are added below the first.
  EXPECT_EQ(mFolder.Read("ScrError.txt"),
            "No sound 09:05:30 1000\n"
            "No display 09:06:31 62000\n"
            "Wide \xE9 09:06:31 62000\n"
            "Wide box 09:06:31 62000\n");
}

TEST_F(ScreenSaverLogTest, AnUnwritableLogLosesTheLineQuietly) {
  // A file cannot be opened for writing where a folder has its name. The caller still gets IDOK,
  // and no box is shown in place of the lost line.
  std::filesystem::create_directory(mFolder.Path() / "ScrError.txt");  // a folder in the file's place
  App().mIsScreenSaver = true;
  EXPECT_EQ(App().ShowMessageBox("Lost", "Box", Kiln::MB_OK), Kiln::IDOK);
  EXPECT_TRUE(Boxes().empty());
}

// ---- web pages -----------------------------------------------------------------------------------

TEST_F(DialogsMessagesTest, OnlyWebPagesAreOpened) {
  struct Case {
    const char* url;
    bool opened;
  };
  // The scheme must be http or https in either case and must start the address. Something has to
  // follow the slashes, and a line break anywhere rejects the whole address.
  const Case cases[] = {
      {"http://example.invalid/", true},
      {"HTTPS://example.invalid/menu?dish=1", true},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"ftp://example.invalid/", false},
      {"javascript:alert(1)", false},
      {"-http://example.invalid/", false},
      {"http://example.invalid/\n--help", false},
      {"", false},
  };
  for (const Case& c : cases) {
    // Each case starts with no request pending, so the result depends on its address alone.
    App().mUrlPending = false;
    EXPECT_EQ(App().OpenUrl(c.url), c.opened) << c.url;
  }
  // Accepted addresses reach the desktop unchanged, with the capitals of the scheme kept.
  EXPECT_EQ(Desktop().OpenedUrls(),
            (std::vector<std::string>{"http://example.invalid/", "HTTPS://example.invalid/menu?dish=1"}));
}

TEST_F(DialogsMessagesTest, ARepeatedRequestWhileOneIsPendingOpensNothing) {
  Clock().Advance(500);
  EXPECT_TRUE(App().OpenUrl("https://example.invalid/a"));
  EXPECT_TRUE(App().mUrlPending);
  EXPECT_EQ(App().PendingUrl(), "https://example.invalid/a");
  // The test clock starts at 1,000 ms, and the 500 added above make 1,500.
  EXPECT_EQ(App().UrlOpenTime(), 1500u);
  // The repeat still returns true, because the page is on its way, but the desktop is not asked a
  // second time.
  EXPECT_TRUE(App().OpenUrl("https://example.invalid/a"));
  EXPECT_EQ(Desktop().OpenedUrls().size(), 1u);
  // Another page is a new request; a rejected address leaves the pending one alone.
  EXPECT_TRUE(App().OpenUrl("https://example.invalid/b"));
  EXPECT_FALSE(App().OpenUrl("file:///x"));
  EXPECT_EQ(App().PendingUrl(), "https://example.invalid/b");
  // Once settled, the same page opens again.
  App().UrlOpened("https://example.invalid/b");
  EXPECT_TRUE(App().OpenUrl("https://example.invalid/b"));
  // The three launches are a, b, and b again once it had settled. The repeat of a and the rejected
  // address add none.
  EXPECT_EQ(Desktop().OpenedUrls().size(), 3u);
}

TEST_F(DialogsMessagesTest, AFailedLaunchIsNotPendingAndShutdownFollowsAnOpenedPageWhenAsked) {
  Desktop().SetOpenUrlResult(false);
  // The second argument asks for a shutdown once the page is open. As the launch fails, nothing
  // becomes pending and the application keeps running.
  EXPECT_FALSE(App().OpenUrl("https://example.invalid/", true));
  EXPECT_FALSE(App().mUrlPending);
  EXPECT_FALSE(App().mShutdown);

  Desktop().SetOpenUrlResult(true);
  ASSERT_TRUE(App().OpenUrl("https://example.invalid/", true));
  // The report that the page has opened settles the request, and the shutdown asked for has then
  // taken place.
  App().UrlOpened("https://example.invalid/");
  EXPECT_FALSE(App().mUrlPending);
  EXPECT_TRUE(App().mShutdown);
}

TEST_F(DialogsMessagesTest, LosingTheFocusToTheBrowserCountsAsOpened) {
  InitAndRun();
  // Events left from start-up are handled first, so the loss of focus below is what settles the
  // request.
  DrainMessages();
  ASSERT_TRUE(App().OpenUrl("https://example.invalid/"));
  Windows().Push(platform::InputEvent::Activate(false));
  DrainMessages();
  EXPECT_FALSE(App().mUrlPending);
}

}  // namespace

namespace {

TEST_F(DialogsMessagesTest, AResourceManifestThatFailsIsAFatalErrorWithItsText) {
  testsupport::TempDir dir;
  // The manifest is found relative to the current directory, so the test moves into its own folder
  // and remembers where it was.
  const std::string before = Platform().files->CurrentDir();
  ASSERT_TRUE(Platform().files->ChangeDir(dir.Path().string()));

  // Present and good: read, no box, no exit.
  dir.Write("properties/resources.xml",
            "<ResourceManifest><Resources id=\"Init\"><Image id=\"IMAGE_A\" path=\"a\"/></Resources>"
            "</ResourceManifest>");
  EXPECT_TRUE(App().LoadResourceManifest());
  EXPECT_TRUE(Boxes().empty());

  // Missing: the resource manager's text is shown and the program ends non-zero.
  std::filesystem::remove(dir.File("properties/resources.xml"));
  // The fixture turns the program's exit into an exception, so the test can go on and read the
  // exit code. If no exit came, the -1 would stay and fail the check.
  int code = -1;
  try {
    App().LoadResourceManifest();
  } catch (const testsupport::ExitCalled& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find("resources.xml"), std::string::npos);
  // The box names the file the way this system writes paths.
  EXPECT_EQ(Boxes()[0].text, Kiln::ForwardSlashes(App().mResourceManager->GetErrorText()));
  // Leaves the temporary folder before dir is destroyed at the end of the test.
  Platform().files->ChangeDir(before);
}

}  // namespace
