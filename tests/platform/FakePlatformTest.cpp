// The fake bundle that framework tests run on, and the process-wide current bundle.
#include <gtest/gtest.h>

#include <memory>

#include "platform/headless/FakePlatform.h"
#include "support/TempDir.h"

namespace {

using platform::FakeDesktop;
using platform::FakePlatform;
using platform::MessageButtons;
using platform::MessageIcon;

// The statement inside EXPECT_DEATH runs in a child process, so the test run itself survives.
// Clearing the current bundle first matters: with one left set, Current() would return and the
// death would not come.
TEST(CurrentPlatformDeathTest, UsingNoneEndsWithAClearMessage) {
  platform::SetCurrent(nullptr);
  EXPECT_DEATH(platform::Current(), "no platform is set");
}

// Starts from no current bundle, so it relies on earlier tests having left none behind.
TEST(CurrentPlatformTest, SetAndClear) {
  EXPECT_FALSE(platform::HasCurrent());
  {
    // The inner block ends the fake's life while it is still current. Nothing calls
    // SetCurrent(nullptr), so the check after the block passes only if destroying the bundle
    // clears it.
    FakePlatform fake;
    platform::SetCurrent(&fake);
    EXPECT_TRUE(platform::HasCurrent());
    EXPECT_EQ(&platform::Current(), &fake);
    EXPECT_EQ(platform::Current().clock->NowMs(), 1000u);
  }
  // A fake that goes away while current does not stay behind as a dangling bundle.
  EXPECT_FALSE(platform::HasCurrent());
}

// What the floors above hang on a bundle: one of each kind, made once however
// many ask, and gone with the bundle while the services it may use still stand.
struct Hung {
  // Counts constructions through made, which is used here and not kept. The bundle is held by
  // reference, so it must outlive this object.
  explicit Hung(platform::Platform& bundle, int* made, bool* hadFiles) : mBundle(bundle), mHadFiles(hadFiles) {
    ++*made;
  }
  // Reads the bundle while it is being torn down, which works only if attached objects are
  // destroyed before the files service. The flag starts false, so a true value proves both that
  // this destructor ran and that files was still there.
  ~Hung() { *mHadFiles = mBundle.files != nullptr; }
  platform::Platform& mBundle;
  bool* mHadFiles;
};

TEST(CurrentPlatformTest, AttachedObjectsBelongToTheirBundle) {
  int made = 0;
  bool hadFiles = false;
  int notOwned = 0;
  {
    FakePlatform bundle;
    FakePlatform other;
    // The factory runs only when nothing of that type is attached yet. The second request below
    // returns the first object, and made stays at 1.
    auto make = [&] { return std::make_unique<Hung>(bundle, &made, &hadFiles); };
    Hung& first = bundle.AttachedOrMade<Hung>(make);
    EXPECT_EQ(&bundle.AttachedOrMade<Hung>(make), &first);
    EXPECT_EQ(bundle.Attached<Hung>(), &first);
    // Lookup is by type within one bundle, so the same type asked of another bundle finds nothing.
    EXPECT_EQ(other.Attached<Hung>(), nullptr);
    EXPECT_EQ(made, 1);

    // Attach takes a plain pointer and does not take ownership, here of a local variable.
    // Attaching null removes the entry, after which the lookup gives null again.
    bundle.Attach<int>(&notOwned);
    EXPECT_EQ(bundle.Attached<int>(), &notOwned);
    bundle.Attach<int>(nullptr);
    EXPECT_EQ(bundle.Attached<int>(), nullptr);
  }
  EXPECT_TRUE(hadFiles);
}

TEST(FakePlatformTest, PartsAreReachableByType) {
  // The config gives the start time and the step added after each reading. Readings give 5000 and
  // 5002 and leave the clock at 5004, so advancing by 10 makes the next one 5014.
  FakePlatform fake({5000, 2});
  EXPECT_EQ(fake.clock->NowMs(), 5000u);
  EXPECT_EQ(fake.clock->NowMs(), 5002u);  // auto-advance from the config
  fake.Clock().Advance(10);
  EXPECT_EQ(fake.Clock().NowMs(), 5014u);
  // Writes are refused until the app key is set, and then allowed under SOFTWARE\A. The refused
  // write is not counted, so WriteCount is 1 after the second attempt.
  EXPECT_TRUE(fake.settings->Write("SOFTWARE\\A", "X", platform::Value::Dword(1)) == false);
  fake.settings->SetAppKey("A");
  EXPECT_TRUE(fake.settings->Write("SOFTWARE\\A", "X", platform::Value::Dword(1)));
  EXPECT_EQ(fake.Settings().WriteCount(), 1);
  fake.Settings().SetWritable(false);
  EXPECT_FALSE(fake.settings->Write("SOFTWARE\\A", "X", platform::Value::Dword(2)));
  // Disk access is the real file system.
  testsupport::TempDir dir;
  dir.Write("Data/File.txt", "x\r\n");
  std::FILE* file = fake.files->Open(dir.File("DATA\\file.TXT"), "r");
  ASSERT_NE(file, nullptr);
  char line[8] = {};
  ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);
  EXPECT_STREQ(line, "x\n");
  std::fclose(file);
}

TEST(FakeDesktopTest, MessageBoxesAreRecordedAndAnsweredFromTheScript) {
  FakePlatform fake;
  FakeDesktop& desktop = fake.Desktop();
  // Queued answers are used before the default ones, so this No goes to the first box only.
  desktop.QueueAnswer(platform::kAnswerNo);
  EXPECT_EQ(desktop.ShowMessageBox("Keep it?", "Question", MessageButtons::YesNo, MessageIcon::Question),
            platform::kAnswerNo);
  // With the script used up each box gets its first button.
  EXPECT_EQ(desktop.ShowMessageBox("Again?", "Q", MessageButtons::YesNo, MessageIcon::Question), platform::kAnswerYes);
  EXPECT_EQ(desktop.ShowMessageBox("Failed", "E", MessageButtons::RetryCancel, MessageIcon::Error),
            platform::kAnswerRetry);
  EXPECT_EQ(desktop.ShowMessageBox("Hello", "Hey", MessageButtons::Ok, MessageIcon::None), platform::kAnswerOk);
  auto boxes = desktop.MessageBoxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].text, "Keep it?");
  EXPECT_EQ(boxes[0].caption, "Question");
  EXPECT_EQ(boxes[2].buttons, MessageButtons::RetryCancel);
  EXPECT_EQ(boxes[2].icon, MessageIcon::Error);
}

TEST(FakeDesktopTest, ClipboardUrlsCursorsAndDebugOutput) {
  FakePlatform fake;
  FakeDesktop& desktop = fake.Desktop();
  EXPECT_EQ(desktop.GetClipboardText(), std::nullopt);
  EXPECT_TRUE(desktop.SetClipboardText("caf\xE9"));
  EXPECT_EQ(desktop.GetClipboardText(), "caf\xE9");
  // An unavailable clipboard fails both writing and reading but keeps its text. ClipboardContents
  // looks past the availability switch, which shows that the refused "x" replaced nothing.
  desktop.SetClipboardAvailable(false);
  EXPECT_FALSE(desktop.SetClipboardText("x"));
  EXPECT_EQ(desktop.GetClipboardText(), std::nullopt);
  EXPECT_EQ(desktop.ClipboardContents(), "caf\xE9");

  EXPECT_TRUE(desktop.OpenUrl("http://example.invalid/a"));
  // The result setting changes only what OpenUrl returns; a failed open is still recorded.
  desktop.SetOpenUrlResult(false);
  EXPECT_FALSE(desktop.OpenUrl("http://example.invalid/b"));
  EXPECT_EQ(desktop.OpenedUrls(), (std::vector<std::string>{"http://example.invalid/a", "http://example.invalid/b"}));

  // The two masks hold different values at each index, so swapping them would show: index 5 holds
  // 5 in one and 250 in the other.
  uint8_t andMask[128], xorMask[128];
  for (int i = 0; i < 128; ++i) {
    andMask[i] = static_cast<uint8_t>(i);
    xorMask[i] = static_cast<uint8_t>(255 - i);
  }
  platform::CursorId hand = desktop.CreateMonoCursor(andMask, xorMask, 11, 4);
  EXPECT_NE(hand, 0);
  desktop.SetSystemCursor(platform::SysCursor::Wait);
  desktop.SetCustomCursor(hand);
  auto log = desktop.CursorLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_FALSE(log[0].custom);
  EXPECT_EQ(log[0].system, platform::SysCursor::Wait);
  EXPECT_TRUE(log[1].custom);
  EXPECT_EQ(log[1].id, hand);
  auto image = desktop.CursorImage(hand);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->hotX, 11);
  EXPECT_EQ(image->andMask[5], 5);
  EXPECT_EQ(image->xorMask[5], 250);
  EXPECT_FALSE(desktop.CursorImage(hand + 1).has_value());

  desktop.DebugOutput("one ");
  desktop.DebugOutput("two\n");
  EXPECT_EQ(desktop.DebugText(), "one two\n");
  // Lines are counted by call, not by newline: "one " has none and still makes its own entry.
  EXPECT_EQ(desktop.DebugLines().size(), 2u);
}

TEST(FakeDesktopTest, FactsAndVersions) {
  FakePlatform fake;
  FakeDesktop& desktop = fake.Desktop();
  EXPECT_FALSE(desktop.Facts().windows9x);
  EXPECT_TRUE(desktop.Facts().vistaOrLater);
  platform::DesktopFacts facts;
  facts.tabletPC = true;
  facts.saver = {true, 60, false};
  desktop.SetFacts(facts);
  EXPECT_TRUE(desktop.Facts().tabletPC);
  EXPECT_EQ(desktop.Facts().saver.timeoutSec, 60);
  desktop.SetProductVersion("v. 1.0.8");
  // Only the program's own path reports the version that was set; another path gives an empty
  // string.
  EXPECT_EQ(desktop.ProductVersion(desktop.Process().exePath), "v. 1.0.8");
  EXPECT_EQ(desktop.ProductVersion("/usr/lib/other.so"), "");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(desktop.OsVersionLine().rfind("Linux ", 0), 0u);
}

TEST(FakeDesktopTest, TwoFakesActAsTwoCopiesOfTheProgram) {
  FakePlatform first, second;
  int raised = 0;
  first.Desktop().SetInstanceNotifyHandler([&] { ++raised; });
  EXPECT_TRUE(first.Desktop().AcquireSingleInstance("Emberdish 2"));
  EXPECT_TRUE(first.Desktop().AcquireSingleInstance("Emberdish 2"));  // asking again is harmless
  // Instance names are shared between fakes in the process, so the second one is refused while the
  // first holds the name.
  EXPECT_FALSE(second.Desktop().AcquireSingleInstance("Emberdish 2"));
  EXPECT_TRUE(second.Desktop().AcquireSingleInstance("Another"));
  second.Desktop().NotifyFirstInstance("Emberdish 2");
  // The notice arrives through the first copy's main-thread tasks.
  EXPECT_EQ(raised, 0);
  // RunPending returns how many tasks it ran. The handler is queued by the notice and runs here,
  // not inside NotifyFirstInstance.
  EXPECT_EQ(first.mainThreadTasks.RunPending(), 1);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(second.mainThreadTasks.RunPending(), 0);
}

TEST(FakeDesktopTest, ANameIsFreedWhenItsHolderGoes) {
  auto first = std::make_unique<FakePlatform>();
  ASSERT_TRUE(first->Desktop().AcquireSingleInstance("Freed"));
  // Destroying the holder is the only release; no call gives the name back explicitly.
  first.reset();
  FakePlatform second;
  EXPECT_TRUE(second.Desktop().AcquireSingleInstance("Freed"));
  second.Desktop().NotifyFirstInstance("Nobody");  // no holder: nothing happens
  EXPECT_EQ(second.mainThreadTasks.RunPending(), 0);
}

}  // namespace
