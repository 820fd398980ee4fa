#pragma once
// The real game on the headless platform: GameApp over a data folder (the
// generated set in build/data, or a small one a test writes), a fresh save
// folder per test, input injected as window events, the virtual clock stepped
// by updates, and the presented frame saved as a PNG for the gallery.
//
//   class MyTest : public testsupport::GameHarness {};
//   TEST_F(MyTest, Something) {
//     if (!UseGeneratedData()) GTEST_SKIP() << GeneratedDataMissing();
//     ASSERT_TRUE(StartGame());
//     ASSERT_TRUE(ClickThroughToTitle("Ann"));
//     Click(200, 250);
//     ASSERT_TRUE(RunUntil([&] { return App().mTransition->mTick == 0; }, 500));
//     SaveFrame("mine/title");
//   }
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/program/GameApp.h"
#include "platform/headless/FakePlatform.h"
#include "support/TempDir.h"

namespace testsupport {

// The sanitizer builds run the game many times slower: long runs of the real
// game and the gallery pictures belong to the plain build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// The generated data folder (build/data); it may not exist yet.
std::filesystem::path GeneratedDataDir();
bool HasGeneratedData();
std::string GeneratedDataMissing();
// Where SaveFrame writes (build/gallery).
std::filesystem::path GalleryDir();

// A small complete data set: a manifest binding every resource id to one plain
// 41 x 31 picture (the progress strip: 13 cels of 10 x 10), one sound and one
// system font; "Text n" as language text n; nothing else. Enough for the game
// to start and walk its screens.
void WriteFixtureData(const std::filesystem::path& folder);

// The game as the harness runs it: frames are drawn only when a test asks for
// them (drawing every update would make long runs slow, above all under the
// sanitizers).
class HarnessGameApp : public Kiln::GameApp {
 public:
  using Kiln::GameApp::GameApp;
  bool Redraw() override;
  bool mDrawFrames = false;
};

class GameHarness : public ::testing::Test {
 public:
  // The fixture data, started and walked to the title menu with player "Ann".
  void StartAtTitleOnFixtureData();

 protected:
  GameHarness();
  ~GameHarness() override;

  // Data folders. UseGeneratedData is false when build/data is missing (the
  // caller then skips); the others write a fresh copy below the test's folder.
  bool UseGeneratedData();
  void UseFixtureData();
  void UseDataFolder(const std::filesystem::path& folder);
  // A copy of the generated data the test may damage, as loose files (a pack
  // is unpacked); false when there is no generated data.
  bool UseCopyOfGeneratedData();
  // Writes every file of the pack below the folder; false when it cannot.
  static bool UnpackInto(const std::filesystem::path& pack, const std::filesystem::path& folder);
  const std::filesystem::path& DataDir() const { return mDataDir; }
  // The save folder of this test ($XDG_DATA_HOME/Quillmoor/Emberdish2/).
  std::filesystem::path SaveDir() const;

  // Makes the application and runs its Init, then starts the loading thread as
  // Start would. False when Init ended the program (see ExitCode).
  bool StartGame();
  // Ends the program as a player's quit would and starts it again on the same
  // save folder and data.
  bool RestartGame();
  // Ends the program as a player's quit would; the platform stays, with what
  // the program wrote to its settings and asked in message boxes.
  void QuitGame() { EndGame(); }
  // After QuitGame: a fresh platform (nothing recorded, no exit code) for the
  // next StartGame, as a new run of the program gets.
  void RenewPlatform();
  // Makes the 3-D render system of each platform the game starts on; unset,
  // the game has none and runs in 2-D.
  std::function<std::unique_ptr<platform::RenderSystem>()> mMakeRenderSystem;
  // The exit code when the program ended, else none.
  std::optional<int> ExitCode() const { return mExitCode; }

  // The virtual clock, one update (10 ms) at a time. Each returns false once
  // the program has ended or shut down.
  bool RunUpdates(int count);
  // Drops what the headless platform recorded (frames, call logs); every
  // update does it.
  void ForgetPlatformRecords();
  // Runs until the condition holds, at most maxUpdates updates.
  bool RunUntil(const std::function<bool()>& condition, int maxUpdates = 2000);
  // Waits (in real time) for the loading thread, then runs until the game has
  // taken over what it loaded.
  bool WaitForLoading(int maxUpdates = 2000);
  bool WaitForDialog(int dialogId, int maxUpdates = 500);
  // Waits until the widget is on screen and no transition is running.
  bool WaitForScreen(const Kiln::Widget* screen, int maxUpdates = 1000);
  // Logos, loading, the continue link and, on a new profile, the name: up to
  // the title menu at rest.
  bool ClickThroughToTitle(const std::string& playerName = "Ann");

  // Input, in screen coordinates; each is handled before the next update.
  // With a hand's speed set, the pointer travels there in a straight line at
  // that speed, the game running meanwhile (a click waits for its pointer).
  void MoveMouse(int x, int y);
  // Pixels the pointer has travelled so far, every move in a straight line.
  double PointerTravel() const { return mPointerTravel; }
  // Pixels per update the pointer travels from now on; 0 moves it at once.
  void SetHandSpeed(double pixelsPerUpdate) { mHandSpeed = pixelsPerUpdate; }
  bool HandTravels() const { return mHandSpeed > 0; }
  // Updates the pointer has spent travelling so far.
  int TravelUpdates() const { return mTravelUpdates; }
  void Press(int x, int y, int button = 1);
  void Release(int x, int y, int button = 1);
  void Click(int x, int y, int button = 1);
  void Drag(int fromX, int fromY, int toX, int toY, int steps = 4);
  void Wheel(int delta);
  void Key(int keyCode);
  // A key pressed and kept down until released (Ctrl, Alt for shortcuts).
  void HoldKey(int keyCode);
  void ReleaseKey(int keyCode);
  void Type(const std::string& text);
  // Text as the desktop delivers it (UTF-8), through the window system's own
  // conversion to the code page.
  void TypeText(const std::string& utf8);

  // One update while the pointer travels; a player that counts its updates
  // runs them its own way.
  virtual bool StepWhileTravelling() { return RunUpdates(1); }

  Kiln::GameApp& App() { return *mApp; }
  // Draws every frame the loop would draw, as the program does.
  void DrawEveryFrame(bool on) { mApp->mDrawFrames = on; }
  // Keeps every frame drawn from now on (DrawEveryFrame) until switched off,
  // also those a modal dialog's own loop draws inside one update; read them
  // with Platform().Display().Frames().
  void KeepDrawnFrames(bool on);
  platform::FakePlatform& Platform() { return *mPlatform; }
  bool Dialog(int dialogId) { return mApp->GetDialog(dialogId) != nullptr; }
  bool OnScreen(const Kiln::Widget* widget);

  // Draws and presents the current frame and writes it to build/gallery/<name>.png.
  bool SaveFrame(const std::string& name);
  // Writes a frame presented before.
  static bool SaveFrame(const std::string& name, const platform::CapturedFrame& frame);
  // Writes width x height 0x00RRGGBB pixels to build/gallery/<name>.png.
  static bool SavePicture(const std::string& name, int width, int height, const std::vector<uint32_t>& rgb);
  platform::CapturedFrame PresentFrame();

 private:
  void EndGame();
  bool Pump();
  void Push(const platform::InputEvent& event);

  std::unique_ptr<TempDir> mHome;
  std::unique_ptr<TempDir> mDataCopy;
  std::filesystem::path mDataDir;
  std::string mOldDir;
  std::optional<std::string> mOldDataHome;
  std::optional<std::string> mOldCacheHome;
  std::unique_ptr<platform::FakePlatform> mPlatform;
  std::unique_ptr<HarnessGameApp> mApp;
  std::optional<int> mExitCode;
  bool mKeepDrawnFrames = false;
  double mPointerTravel = 0;
  double mHandSpeed = 0;
  int mTravelUpdates = 0;
  std::optional<std::pair<int, int>> mPointerAt;
  void PlacePointer(int x, int y);
};

}  // namespace testsupport
