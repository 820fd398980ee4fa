// Smoke tests of the real desktop and bundle, with SDL's dummy video driver and
// no display: what can work there must work, the rest must fail cleanly.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "platform/sdl/SdlDesktop.h"
#include "support/TempDir.h"

namespace {

using platform::MessageButtons;
using platform::MessageIcon;
using platform::SdlDesktop;

class SdlDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // A box must never reach a real screen and wait for a person.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
  }
  // Names unique to this run, as the sockets are machine-wide.
  std::string UniqueName(const char* base) { return std::string(base) + std::to_string(getpid()); }
  // Serves tasks until one ran, or gives up after a generous limit (only a safety net).
  bool RunTasksUntilOne(platform::MainThreadTasks& tasks) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp) {
      if (tasks.RunPending() > 0) return true;
      std::this_thread::yield();
    }
    return false;
  }
  platform::MainThreadTasks tasks;
};

TEST_F(SdlDesktopTest, MessageBoxesWithoutADisplayGoToStderrWithTheSafeAnswer) {
  SdlDesktop desktop(tasks, "v. 1.0.8");
  struct Case {
    MessageButtons buttons;
    int answer;
  };
  for (const Case& c : {Case{MessageButtons::Ok, platform::kAnswerOk}, Case{MessageButtons::YesNo, platform::kAnswerNo},
                        Case{MessageButtons::RetryCancel, platform::kAnswerCancel}}) {
    ::testing::internal::CaptureStderr();
    int answer = desktop.ShowMessageBox("Caf\xE9 closed", "Hey", c.buttons, MessageIcon::Error);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, c.answer);
    EXPECT_NE(err.find("Hey: Caf\xC3\xA9 closed\n"), std::string::npos) << err;
  }
}

TEST_F(SdlDesktopTest, ClipboardCarriesCodePageText) {
  SdlDesktop desktop(tasks, "");
  if (!desktop.SetClipboardText("caf\xE9 \x80 5")) GTEST_SKIP() << "no clipboard with this video driver";
  EXPECT_EQ(desktop.GetClipboardText(), "caf\xE9 \x80 5");
}

TEST_F(SdlDesktopTest, CursorsNeverFailEvenWithoutAWindow) {
  uint8_t andMask[128], xorMask[128];
  for (int i = 0; i < 128; ++i) {
    andMask[i] = 0xFF;
    xorMask[i] = 0;
  }
  SdlDesktop desktop(tasks, "");
  platform::CursorId id = desktop.CreateMonoCursor(andMask, xorMask, 15, 10);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(desktop.CreateMonoCursor(andMask, xorMask, 0, 0), 2);
  desktop.SetCustomCursor(id);
  desktop.SetSystemCursor(platform::SysCursor::Hand);
  desktop.SetSystemCursor(platform::SysCursor::Hidden);
  desktop.SetCustomCursor(0);
  (void)desktop.GetClipboardText();  // brings up the dummy video subsystem
  desktop.SetCustomCursor(id);
  desktop.SetSystemCursor(platform::SysCursor::IBeam);
  desktop.SetCustomCursor(99);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  // A cursor set again after it was hidden is shown, though it is the one set.
  for (int i = 0; i < 2; ++i) {
    desktop.SetSystemCursor(platform::SysCursor::IBeam);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    desktop.SetSystemCursor(platform::SysCursor::Hidden);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  }
}

TEST_F(SdlDesktopTest, CursorMasksKeepTheirLooks) {
  // One pixel of each kind in the first byte's top bits: black, white, screen, inverted.
  uint8_t andMask[128] = {}, xorMask[128] = {};
  andMask[0] = 0b0011'0000;
  xorMask[0] = 0b0101'0000;
  uint8_t data[128], mask[128];
  SdlDesktop::ConvertCursorMasks(andMask, xorMask, data, mask);
  // SDL: data 1 + mask 1 black, data 0 + mask 1 white, 0/0 transparent, 1/0 inverted.
  EXPECT_EQ(mask[0] >> 4, 0b1100);
  EXPECT_EQ(data[0] >> 4, 0b1001);
  EXPECT_EQ(mask[1], 0xFF);  // AND 0, XOR 0: black
  EXPECT_EQ(data[1], 0xFF);
}

TEST_F(SdlDesktopTest, OpeningALinkNeedsAnOpener) {
  SdlDesktop desktop(tasks, "");
  EXPECT_FALSE(desktop.OpenUrl(""));
  EXPECT_FALSE(desktop.OpenUrl("--help"));
  const char* old = std::getenv("PATH");
  std::string saved = old ? old : "";
  testsupport::TempDir empty;
  setenv("PATH", empty.Path().c_str(), 1);
  EXPECT_FALSE(desktop.OpenUrl("http://example.invalid/"));
  setenv("PATH", saved.c_str(), 1);
}

// The opener gets the address as one argument, untouched: characters a shell
// would act on stay text. Only web pages are passed at all.
TEST_F(SdlDesktopTest, AnAddressReachesTheOpenerAsOneArgument) {
  SdlDesktop desktop(tasks, "");
  testsupport::TempDir dir;
  const std::string fifo = dir.File("args");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string marker = dir.File("ran");
  dir.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + fifo + "'\n");
  ASSERT_EQ(chmod(dir.File("bin/xdg-open").c_str(), 0700), 0);
  const char* old = std::getenv("PATH");
  std::string saved = old ? old : "";
  setenv("PATH", (dir.File("bin") + ":" + saved).c_str(), 1);

  for (const char* rejected : {"file:///etc/passwd", "javascript:alert(1)", "http://", "-http://x/",
                               "http://example.invalid/\nrm", "mailto:someone@example.invalid"}) {
    EXPECT_FALSE(desktop.OpenUrl(rejected)) << rejected;
  }
  const std::string url = "HTTPS://example.invalid/a b?x=$(touch " + marker + ");`touch " + marker + "`&y='1'";
  ASSERT_TRUE(desktop.OpenUrl(url));
  setenv("PATH", saved.c_str(), 1);
  // Opening the pipe waits for the opener to write into it.
  std::FILE* in = std::fopen(fifo.c_str(), "r");
  ASSERT_NE(in, nullptr);
  std::string received;
  for (int c; (c = std::fgetc(in)) != EOF;) received += static_cast<char>(c);
  std::fclose(in);
  EXPECT_EQ(received, "1|" + url);
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(SdlDesktopTest, ASecondCopyIsTurnedAwayAndTellsTheFirst) {
  std::string name = UniqueName("KilnTest");
  int raised = 0;
  auto first = std::make_unique<SdlDesktop>(tasks, "");
  first->SetInstanceNotifyHandler([&] { ++raised; });
  ASSERT_TRUE(first->AcquireSingleInstance(name));

  platform::MainThreadTasks otherTasks;
  SdlDesktop second(otherTasks, "");
  EXPECT_FALSE(second.AcquireSingleInstance(name));
  second.NotifyFirstInstance(name);
  ASSERT_TRUE(RunTasksUntilOne(tasks));
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(otherTasks.RunPending(), 0);

  // Once the first copy has gone, the name is free again.
  first.reset();
  SdlDesktop third(otherTasks, "");
  EXPECT_TRUE(third.AcquireSingleInstance(name));
}

// One copy per user and display: a second seat of the same user plays too.
TEST_F(SdlDesktopTest, TheGuardIsPerDisplay) {
  const std::string name = UniqueName("KilnDisplays");
  const char* old = std::getenv("DISPLAY");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  const char* oldWayland = std::getenv("WAYLAND_DISPLAY");
  const std::optional<std::string> savedWayland = oldWayland ? std::optional<std::string>(oldWayland) : std::nullopt;
  unsetenv("WAYLAND_DISPLAY");
  setenv("DISPLAY", ":71", 1);
  SdlDesktop first(tasks, "");
  ASSERT_TRUE(first.AcquireSingleInstance(name));
  platform::MainThreadTasks otherTasks;
  SdlDesktop sameDisplay(otherTasks, "");
  EXPECT_FALSE(sameDisplay.AcquireSingleInstance(name));
  setenv("DISPLAY", ":72", 1);
  SdlDesktop otherDisplay(otherTasks, "");
  EXPECT_TRUE(otherDisplay.AcquireSingleInstance(name));
  // Under Wayland its own display name counts, whatever X display is also set.
  setenv("WAYLAND_DISPLAY", "wayland-71", 1);
  SdlDesktop wayland(otherTasks, "");
  EXPECT_TRUE(wayland.AcquireSingleInstance(name));
  saved ? setenv("DISPLAY", saved->c_str(), 1) : unsetenv("DISPLAY");
  savedWayland ? setenv("WAYLAND_DISPLAY", savedWayland->c_str(), 1) : unsetenv("WAYLAND_DISPLAY");
}

TEST_F(SdlDesktopTest, FactsAboutThisProgram) {
  SdlDesktop desktop(tasks, "v. 1.0.8");
  auto process = desktop.Process();
  EXPECT_EQ(process.pid, getpid());
  EXPECT_FALSE(process.exePath.empty());
  EXPECT_NE(process.commandLine.find("test_platform"), std::string::npos) << process.commandLine;
  EXPECT_EQ(desktop.ProductVersion(process.exePath), "v. 1.0.8");
  EXPECT_EQ(desktop.ProductVersion("/bin/sh"), "");
  EXPECT_EQ(desktop.ProductVersion(""), "");
  EXPECT_EQ(desktop.OsVersionLine().rfind("Linux ", 0), 0u);
  auto facts = desktop.Facts();
  EXPECT_FALSE(facts.windows9x);
  EXPECT_TRUE(facts.vistaOrLater);
  EXPECT_FALSE(facts.tabletPC);
  EXPECT_FALSE(facts.lastInputMs.has_value());
  ::testing::internal::CaptureStderr();
  desktop.DebugOutput("debug text\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "debug text\n");
}

TEST_F(SdlDesktopTest, TheLinuxBundleHasEveryService) {
  testsupport::TempDir dir;
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  std::optional<std::string> savedConfig = oldConfig ? std::optional<std::string>(oldConfig) : std::nullopt;
  setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
  auto bundle = platform::CreateLinux("v. 1.0.8");
  ASSERT_NE(bundle->clock, nullptr);
  ASSERT_NE(bundle->files, nullptr);
  ASSERT_NE(bundle->settings, nullptr);
  ASSERT_NE(bundle->desktop, nullptr);
  uint32_t start = bundle->clock->NowMs();
  EXPECT_LE(bundle->clock->NowMs() - start, 1000u);
  EXPECT_FALSE(bundle->files->CurrentDir().empty());
  bundle->settings->SetAppKey("Quillmoor\\Emberdish2");
  EXPECT_EQ(bundle->settings->Problem(), "");
  EXPECT_TRUE(bundle->settings->Write("SOFTWARE\\Quillmoor\\Emberdish2", "InProgress", platform::Value::Dword(1)));
  EXPECT_EQ(dir.Read("config/Quillmoor/Emberdish2/settings.ini"), "InProgress=dword:00000001\n");
  EXPECT_EQ(bundle->desktop->ProductVersion(bundle->desktop->Process().exePath), "v. 1.0.8");
  platform::SetCurrent(bundle.get());
  EXPECT_EQ(&platform::Current(), bundle.get());
  platform::SetCurrent(nullptr);
  if (savedConfig)
    setenv("XDG_CONFIG_HOME", savedConfig->c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
