/*
 * Runs the real game inside a test on a fake platform with a virtual clock, and plays it through
 * injected input. The constructor redirects the save and cache folders, a data folder is chosen
 * next, and StartGame then builds the application on it. Running and input helpers step the game
 * through Pump, which turns a thrown exit into mExitCode; the waiting helpers reach it through
 * RunUntil and RunUpdates. The current platform, exit handler, pack interface, environment and
 * working directory belong to the whole process, so only one harness may live at a time, and its
 * destructor clears or restores them.
 */
#include "support/GameHarness.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "files/ImageLib.h"
#include "files/PakInterface.h"
#include "game/data/ResourceBindings.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/title/TitleScreen.h"
#include "game/screens/title/TitleWnd.h"
#include "support/AppFixture.h"
#include "support/SoundFixtures.h"
#include "widgets/HyperlinkWidget.h"
#include "widgets/InputCodes.h"
#include "widgets/WidgetManager.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {
// A pump step that neither updates nor sleeps only handles messages; this many
// in a row without an update means the loop has stopped.
constexpr int kPumpsPerUpdateLimit = 10000;

// The pack interface is reached through a global accessor and outlasts one game. Both tables are
// emptied before and after a run, and around unpacking, so that a name from an earlier pack is not
// found by the next user.
void ClearFileLayer() {
  CurrentPakInterface()->mPakRecordMap.clear();
  CurrentPakInterface()->mPakCollection.clear();
}

// Binary mode keeps the bytes exact: the sound file and unpacked pack entries pass through here as
// strings too, not just text.
void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// The colour is 0xAARRGGBB, so it needs 0xFF on top to be opaque. The picture owns the pixel
// buffer, and the sizes are widened before they are multiplied.
void WriteFlatPng(const fs::path& file, int width, int height, uint32_t color) {
  fs::create_directories(file.parent_path());
  ImageLib::Image picture;
  picture.mWidth = width;
  picture.mHeight = height;
  picture.mBits.reset(new uint32_t[static_cast<size_t>(width) * static_cast<size_t>(height)]);
  std::fill_n(picture.mBits.get(), static_cast<size_t>(width) * static_cast<size_t>(height), color);
  ImageLib::WritePNGImage(file.string(), &picture);
}

// The tag follows from the type of handle the game binds: an image pointer gives Image, an int
// gives Sound, and whatever else the variant holds becomes Font. A new kind of handle therefore
// needs its own branch here. Paths carry no extension, while WriteFixtureData writes block.png,
// strip.png and tone.wav.
std::string ManifestGroup(const std::string& group, std::span<const Kiln::ResourceBinding> bindings) {
  std::string body = "<Resources id=\"" + group + "\">\n";
  for (const Kiln::ResourceBinding& binding : bindings) {
    const std::string id = binding.mId;
    if (std::holds_alternative<Kiln::Image**>(binding.mHandle)) {
      // The progress strip is a row of cels; every other picture is one plain block.
      const bool strip = id == "IMAGE_PROGRESS_BAR";
      // The 13 columns must divide the width of strip.png: 130 / 13 gives cels 10 pixels wide.
      body += "  <Image id=\"" + id + "\" path=\"images/" + (strip ? "strip" : "block") + "\"" +
              (strip ? " cols=\"13\"" : "") + "/>\n";
    } else if (std::holds_alternative<int*>(binding.mHandle)) {
      body += "  <Sound id=\"" + id + "\" path=\"sounds/tone\"/>\n";
    } else {
      body += "  <Font id=\"" + id + "\" path=\"!sys:Sans\" size=\"14\"/>\n";
    }
  }
  return body + "</Resources>\n";
}
}  // namespace

fs::path GeneratedDataDir() { return fs::path(KILN_DATA_DIR); }

std::string GeneratedDataMissing() {
  return "no generated data in " + GeneratedDataDir().string() + " (build the `data` target)";
}

// KILN_GALLERY moves it, for a run whose pictures must not meet another's.
fs::path GalleryDir() {
  // An empty variable counts as unset and gives the built-in folder.
  const char* moved = std::getenv("KILN_GALLERY");
  return fs::path(moved != nullptr && *moved != 0 ? moved : KILN_GALLERY_DIR);
}

void WriteFixtureData(const fs::path& folder) {
  // The manifest is built from the game's own binding tables, so a resource newly bound in one of
  // these three groups gets a fixture without a change here.
  WriteText(folder / "properties/resources.xml",
            "<ResourceManifest>\n" + ManifestGroup("Init", Kiln::InitResourceBindings()) +
                ManifestGroup("TitleScreen", Kiln::TitleScreenResourceBindings()) +
                ManifestGroup("Game", Kiln::GameResourceBindings()) + "</ResourceManifest>\n");
  WriteFlatPng(folder / "images/block.png", 41, 31, 0xFF406080);
  WriteFlatPng(folder / "images/strip.png", 130, 10, 0xFFE0C040);
  const Bytes wav = Wav(1, 22050, 16, SinePcm16(22050, 1, 50, 440));
  WriteText(folder / "sounds/tone.wav", std::string(wav.begin(), wav.end()));
  std::string texts = "<Language Current=\"en\">\n";
  // Entries run from 0 to 139; a text with a higher number has no entry unless this bound is
  // raised.
  for (int n = 0; n < 140; ++n) texts += "<String LNG=\"en\">Text " + std::to_string(n) + "</String>\n";
  WriteText(folder / "properties/lng.xml", texts + "</Language>\n");
  // The files the game will not start without, whole and empty: no dishes, no
  // guests, no upgrades and no levels beyond what the screens need.
  for (const char* file : {"levels/Dishes.xml", "levels/Upgrades.xml", "levels/Person_Types.xml", "levels/levels.xml",
                           "levels/map.xml", "levels/MenuBook.xml"}) {
    WriteText(folder / file, "<Data/>\n");
  }
}

// With drawing off, the pending draw is marked as done without drawing, so the loop is not left
// with a frame it still owes. False reports that nothing was drawn.
bool HarnessGameApp::Redraw() {
  if (mDrawFrames) return GameApp::Redraw();
  mHasPendingDraw = false;
  return false;
}

// ---- set-up ----------------------------------------------------------------------------------

GameHarness::GameHarness() : mHome(std::make_unique<TempDir>()) {
  // Saves go below a fresh folder of this test, never the user's.
  if (const char* old = std::getenv("XDG_DATA_HOME")) mOldDataHome = old;
  // Set before any application exists, so that its Init already sees the test's folder. The old
  // value, or its absence, is kept for the destructor.
  setenv("XDG_DATA_HOME", mHome->Path().string().c_str(), 1);
  // And so does the sound cache.
  if (const char* old = std::getenv("XDG_CACHE_HOME")) mOldCacheHome = old;
  setenv("XDG_CACHE_HOME", (mHome->Path() / "cache").string().c_str(), 1);
  mPlatform = std::make_unique<platform::FakePlatform>();
  mPlatform->Display().KeepFrames(false);  // only PresentFrame's pictures are read
  mPlatform->Display().KeepCalls(false);   // nor is the device's log of steps
  // Only a raw pointer is handed over and mPlatform keeps the ownership, so whoever replaces or
  // destroys the platform must set the current one again, as RenewPlatform and the destructor do.
  platform::SetCurrent(mPlatform.get());
  // StartGame sends the application to the data folder; EndGame returns to this one, so relative
  // paths mean the same in the next test.
  mOldDir = mPlatform->files->CurrentDir();
  // Throwing instead of leaving keeps the test process alive: the exception unwinds out of the
  // game to StartGame or Pump, which store the code.
  Kiln::SetExitHandler([](int code) { throw ExitCalled{code}; });
  ClearFileLayer();
}

// May run twice, as when a test calls QuitGame and the destructor follows: without an application
// only the file layer and the working directory are reset again. It needs mPlatform, so it comes
// before the platform is replaced or dropped.
void GameHarness::EndGame() {
  if (mApp != nullptr) {
    mApp->mShutdown = true;  // a loading thread still running stops at its next resource
    try {
      mApp.reset();
    } catch (const ExitCalled&) {}
  }
  ClearFileLayer();
  mPlatform->files->ChangeDir(mOldDir);
}

// The old application was built on a reference to the old platform, so it has to be gone before
// RenewPlatform destroys that. mHome and mDataDir are left alone, which is what carries the saves
// and data over.
bool GameHarness::RestartGame() {
  EndGame();
  RenewPlatform();
  return StartGame();
}

void GameHarness::RenewPlatform() {
  mExitCode.reset();
  mPlatform = std::make_unique<platform::FakePlatform>();
  mPlatform->Display().KeepFrames(false);
  mPlatform->Display().KeepCalls(false);
  platform::SetCurrent(mPlatform.get());
}

// The game ends first, while its platform is still current; only then are the handler and the
// current platform taken away. A variable that was absent before is removed rather than set to an
// empty value.
GameHarness::~GameHarness() {
  EndGame();
  Kiln::SetExitHandler(nullptr);
  platform::SetCurrent(nullptr);
  if (mOldDataHome)
    setenv("XDG_DATA_HOME", mOldDataHome->c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  if (mOldCacheHome)
    setenv("XDG_CACHE_HOME", mOldCacheHome->c_str(), 1);
  else
    unsetenv("XDG_CACHE_HOME");
}

// The generated set is "main.pak" (older sets were loose files).
bool HasGeneratedData() {
  return fs::exists(GeneratedDataDir() / "main.pak") || fs::exists(GeneratedDataDir() / "properties");
}

bool GameHarness::UseGeneratedData() {
  if (!HasGeneratedData()) return false;
  UseDataFolder(GeneratedDataDir());
  return true;
}

// Tests that damage a copy edit loose files: a packed set is unpacked into them.
bool GameHarness::UseCopyOfGeneratedData() {
  // On failure mDataDir keeps its former value, so the caller must skip or stop rather than start
  // the game.
  if (!HasGeneratedData()) return false;
  mDataCopy = std::make_unique<TempDir>();
  fs::copy(GeneratedDataDir(), mDataCopy->Path(), fs::copy_options::recursive);
  const fs::path pack = mDataCopy->Path() / "main.pak";
  if (fs::exists(pack)) {
    const bool unpacked = UnpackInto(pack, mDataCopy->Path());
    // The pack goes even when unpacking failed. Left in place it would sit beside the loose files,
    // and edits to those might not be what the game reads.
    fs::remove(pack);
    if (!unpacked) return false;
  }
  UseDataFolder(mDataCopy->Path());
  return true;
}

// Works through the global pack interface and empties it at both ends, so it must not be called
// while a game is running on a pack.
bool GameHarness::UnpackInto(const fs::path& pack, const fs::path& folder) {
  ClearFileLayer();
  if (!CurrentPakInterface()->AddPakFile(pack.string())) return false;
  std::vector<std::string> names;
  // The names are gathered first, so that opening files does not happen in the middle of a walk
  // over the interface's own map.
  for (const auto& [key, entry] : CurrentPakInterface()->mPakRecordMap) names.push_back(entry.mName);
  bool whole = true;
  for (const std::string& name : names) {
    PakFileHandle* in = CurrentPakInterface()->FOpen(name.c_str(), "rb");
    if (in == nullptr) {
      // One entry that cannot be opened makes the result false, but the others are still written.
      whole = false;
      continue;
    }
    std::string bytes;
    char buffer[65536];
    // With an item size of 1 the returned count is in bytes; zero or a negative value ends the
    // file. A file of 70000 bytes can thus arrive as 65536 and then 4464.
    for (int got; (got = CurrentPakInterface()->FRead(buffer, 1, sizeof(buffer), in)) > 0;)
      bytes.append(buffer, static_cast<size_t>(got));
    CurrentPakInterface()->FClose(in);
    std::string relative = name;
    // Names in a pack may use backslashes, which would otherwise become part of a file name
    // instead of parting folders.
    std::replace(relative.begin(), relative.end(), '\\', '/');
    WriteText(folder / relative, bytes);
  }
  ClearFileLayer();
  // A pack without entries counts as a failure too.
  return whole && !names.empty();
}

void GameHarness::UseFixtureData() {
  mDataCopy = std::make_unique<TempDir>();
  WriteFixtureData(mDataCopy->Path());
  UseDataFolder(mDataCopy->Path());
}

void GameHarness::UseDataFolder(const fs::path& folder) { mDataDir = folder; }

fs::path GameHarness::SaveDir() const { return mHome->Path() / "Quillmoor" / "Emberdish2"; }

bool GameHarness::StartGame() {
  // Made only when the platform has none: a restart on a renewed platform makes another, while
  // StartGame after a plain QuitGame keeps the one already there.
  if (mMakeRenderSystem && !mPlatform->render) mPlatform->render = mMakeRenderSystem();
  mApp = std::make_unique<HarnessGameApp>(*mPlatform);
  // PlacePointer calls CursorThreadStep itself, so the pointer moves in step with the test and not
  // with a real thread.
  mApp->mCursorThreadEnabled = false;
  mApp->mChangeDirTo = mDataDir.string();
  try {
    mApp->Init();
  } catch (const ExitCalled& exit) {
    // The application stays allocated after a failed Init; the stored code makes Pump refuse to
    // step it, and EndGame disposes of it later.
    mExitCode = exit.code;
    return false;
  }
  mApp->StartLoadingThread();
  mApp->Window().Handle()->Show(platform::ShowMode::Show);
  mApp->mRunning = true;
  // Both stamps start at the virtual clock's present, so that the first pump measures no false gap
  // since the last input or tick.
  mApp->mLastUserInput = mApp->mLastTimerTick = mPlatform->Clock().NowMs();
  return true;
}

// ---- running ---------------------------------------------------------------------------------

bool GameHarness::Pump() {
  // Once the program has exited or is shutting down it is not stepped again, since an exit may
  // have been thrown from the middle of an update.
  if (mExitCode || mApp == nullptr || mApp->mShutdown) return false;
  try {
    mApp->PumpOnce();
  } catch (const ExitCalled& exit) {
    mExitCode = exit.code;
    return false;
  }
  return !mApp->mShutdown;
}

// Counts by the game's update counter, because a pump may handle messages only. At counter 41 the
// target is 42, and Pump repeats until it is reached, with a new pump allowance for each round.
// Should one pump advance the counter further, the next target starts from there, so count is a
// minimum.
bool GameHarness::RunUpdates(int count) {
  for (int i = 0; i < count; ++i) {
    const int target = mApp->mUpdateCount + 1;
    int pumps = 0;
    while (mApp->mUpdateCount < target) {
      if (!Pump() || ++pumps > kPumpsPerUpdateLimit) return false;
    }
    ForgetPlatformRecords();
  }
  return true;
}

void GameHarness::ForgetPlatformRecords() {
  // The logs of display, window and cursor calls are kept only for the tests of
  // those (and frames only while PresentFrame asks for them): a game played for
  // an hour would otherwise hoard megabytes of them, which would read as the
  // game's growth.
  if (!mKeepDrawnFrames) mPlatform->Display().ClearFrames();
  mPlatform->Display().ClearCalls();
  mPlatform->Windows().ClearLog();
  mPlatform->Desktop().ClearCursorLog();
}

// Switching in either direction drops the frames held so far, so read them before switching off.
void GameHarness::KeepDrawnFrames(bool on) {
  mKeepDrawnFrames = on;
  mPlatform->Display().ClearFrames();
  mPlatform->Display().KeepFrames(on);
}

// The condition is tested before each update and once after the last: a limit of 3 gives up to
// four tests, and 0 gives one. If the program ends on the way, the condition still decides the
// result, so true does not prove that the game is running.
bool GameHarness::RunUntil(const std::function<bool()>& condition, int maxUpdates) {
  for (int i = 0; i < maxUpdates; ++i) {
    if (condition()) return true;
    if (!RunUpdates(1)) return condition();
  }
  return condition();
}

bool GameHarness::WaitForLoading(int maxUpdates) {
  // The loading thread runs on real time, the loop on the virtual clock: the
  // thread is waited for first, then the loop hands over.
  mApp->WaitForLoadingThread();
  return RunUntil([this] { return mApp->mLoadingFinishedCalled; }, maxUpdates);
}

bool GameHarness::WaitForDialog(int dialogId, int maxUpdates) {
  return RunUntil([this, dialogId] { return Dialog(dialogId); }, maxUpdates);
}

bool GameHarness::OnScreen(const Kiln::Widget* widget) {
  return widget != nullptr && mApp->mWidgetManager->HasChild(const_cast<Kiln::Widget*>(widget));
}

bool GameHarness::WaitForScreen(const Kiln::Widget* screen, int maxUpdates) {
  return RunUntil(
      [this, screen] {
        const Kiln::Widget* transition = mApp->mTransition.get();
        // A transition object may outlast its run; it counts as finished once it is no longer
        // among the widgets.
        return OnScreen(screen) && (transition == nullptr || !OnScreen(transition));
      },
      maxUpdates);
}

// The assertions leave only this function, so a caller that must not go on after a failure has to
// check HasFatalFailure.
void GameHarness::StartAtTitleOnFixtureData() {
  UseFixtureData();
  ASSERT_TRUE(StartGame()) << "exit code " << mExitCode.value_or(-1);
  ASSERT_TRUE(ClickThroughToTitle("Ann"));
  ASSERT_TRUE(WaitForScreen(mApp->mTitleWnd.get()));
}

bool GameHarness::ClickThroughToTitle(const std::string& playerName) {
  if (!WaitForLoading()) return false;
  // Null when the loading screen is already gone; the continue link is then skipped.
  Kiln::TitleScreen* loading = mApp->mTitleScreen;
  if (loading != nullptr) {
    if (!RunUntil([loading] { return loading->mContinueLink->mVisible; }, 3000)) return false;
    const Kiln::HyperlinkWidget& link = *loading->mContinueLink;
    Click(link.mX + link.mWidth / 2, link.mY + link.mHeight / 2);
    if (!RunUntil([this] { return mApp->mTitleWnd != nullptr; }, 50)) return false;
  }
  // -1 means that no player is chosen yet. With a saved player the dialog is not awaited and
  // playerName goes unused.
  if (mApp->mRoster.mCurrentPlayer == -1) {
    if (!WaitForDialog(Kiln::DIALOG_NAME_ENTRY)) return false;
    // Twenty presses clear an offered name of up to twenty characters.
    for (size_t i = 0; i < 20; ++i) Key(8);  // the offered name goes
    Type(playerName);
    Key(Kiln::KEYCODE_ENTER);
    if (!RunUntil([this] { return mApp->mRoster.mCurrentPlayer != -1; }, 50)) return false;
  }
  return RunUpdates(2);
}

// ---- input ---------------------------------------------------------------------------------------

void GameHarness::Push(const platform::InputEvent& event) {
  // Pump's result is dropped below, but an exit is not lost: mExitCode or mShutdown makes the next
  // RunUpdates return false.
  mPlatform->Windows().Push(event);
  // Handled now, so that the next update sees it.
  for (int i = 0; i < 4; ++i) Pump();
}

// From (0,0) to (30,40) at speed 20 the distance is 50, so ceil(2.5) gives 3 steps: (10,13),
// (20,26), then the target, with three updates passed before it lands. Points are computed from
// the start, so rounding does not add up. The first move has no start and jumps; a zero distance
// takes no update but still sends its event. If the game ends on the way, the pointer stays where
// it got to.
void GameHarness::MoveMouse(int x, int y) {
  if (mHandSpeed > 0 && mPointerAt) {
    const auto [fromX, fromY] = *mPointerAt;
    const int steps = static_cast<int>(std::ceil(std::hypot(x - fromX, y - fromY) / mHandSpeed));
    for (int i = 1; i < steps; ++i) {
      PlacePointer(fromX + (x - fromX) * i / steps, fromY + (y - fromY) * i / steps);
      ++mTravelUpdates;
      if (!StepWhileTravelling()) return;
    }
    if (steps > 0) {
      ++mTravelUpdates;
      if (!StepWhileTravelling()) return;
    }
  }
  PlacePointer(x, y);
}

void GameHarness::PlacePointer(int x, int y) {
  // Measured before mPointerAt is overwritten; the first placement adds nothing.
  if (mPointerAt) mPointerTravel += std::hypot(x - mPointerAt->first, y - mPointerAt->second);
  mPointerAt = std::pair{x, y};
  // The window's pointer is set before the event is pushed, so code that asks for the position
  // while handling the event gets the same point.
  if (platform::FakeWindow* window = mPlatform->Windows().Current()) window->SetPointer(x, y, true);
  Push(platform::InputEvent::MouseMove(x, y));
  // The cursor thread's work, so that the drawn pointer follows.
  mApp->CursorThreadStep();
}

// The pointer arrives before the button goes down, so the game has handled the move to that spot
// first.
void GameHarness::Press(int x, int y, int button) {
  MoveMouse(x, y);
  Push(platform::InputEvent::ButtonDown(button, x, y));
}

// The position travels in the event alone; mPointerAt and the window's pointer stay where the last
// move put them.
void GameHarness::Release(int x, int y, int button) { Push(platform::InputEvent::ButtonUp(button, x, y)); }

void GameHarness::Click(int x, int y, int button) {
  Press(x, y, button);
  Release(x, y, button);
}

// Whole-number steps that end exactly on the target: from 0 to 10 in 4 steps gives 2, 5, 7, 10.
// With steps at 0 there is no move between press and release.
void GameHarness::Drag(int fromX, int fromY, int toX, int toY, int steps) {
  Press(fromX, fromY);
  for (int i = 1; i <= steps; ++i) {
    MoveMouse(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
  }
  Release(toX, toY);
}

void GameHarness::Wheel(int delta) { Push(platform::InputEvent::Wheel(delta)); }

// Sends no character event; text goes through Type or TypeText.
void GameHarness::Key(int keyCode) {
  Push(platform::InputEvent::KeyDown(keyCode));
  Push(platform::InputEvent::KeyUp(keyCode));
}

void GameHarness::HoldKey(int keyCode) { Push(platform::InputEvent::KeyDown(keyCode)); }

void GameHarness::ReleaseKey(int keyCode) { Push(platform::InputEvent::KeyUp(keyCode)); }

void GameHarness::Type(const std::string& text) {
  // The cast keeps bytes from 0x80 up positive where char is signed: 0xE9 is sent as 233, not -23.
  for (char c : text) Push(platform::InputEvent::Char(static_cast<uint8_t>(c)));
}

void GameHarness::TypeText(const std::string& utf8) {
  for (const platform::InputEvent& event : platform::TextInputEvents(utf8)) Push(event);
}

// ---- frames --------------------------------------------------------------------------------------

platform::CapturedFrame GameHarness::PresentFrame() {
  // Old frames go first, so that the last one read below is from this call. Frames gathered under
  // KeepDrawnFrames are lost here and must be read before.
  mPlatform->Display().ClearFrames();
  // Everything is marked dirty so that the picture is complete, not only the parts changed since
  // the last draw.
  mApp->mWidgetManager->MarkAllDirty();
  // Out of the loop's pacing: this frame is presented now.
  mApp->mNextDrawTime = mPlatform->Clock().NowMs();
  // The drawing switch is lifted for this one frame and put back, because HarnessGameApp::Redraw
  // would otherwise skip it.
  const bool drawing = mApp->mDrawFrames;
  mApp->mDrawFrames = true;
  mPlatform->Display().KeepFrames(true);
  mApp->Redraw();
  mPlatform->Display().KeepFrames(false);
  mApp->mDrawFrames = drawing;
  std::vector<platform::CapturedFrame> frames = mPlatform->Display().Frames();
  // An empty frame means that nothing was presented; SaveFrame turns that into false.
  return frames.empty() ? platform::CapturedFrame{} : frames.back();
}

bool GameHarness::SaveFrame(const std::string& name) { return SaveFrame(name, PresentFrame()); }

bool GameHarness::SaveFrame(const std::string& name, const platform::CapturedFrame& frame) {
  if (frame.pixels.empty()) return false;
  std::vector<uint32_t> rgb(frame.pixels.size());
  for (int y = 0; y < frame.size.height; ++y) {
    for (int x = 0; x < frame.size.width; ++x) rgb[static_cast<size_t>(y) * frame.size.width + x] = frame.RgbAt(x, y);
  }
  return SavePicture(name, frame.size.width, frame.size.height, rgb);
}

bool GameHarness::SavePicture(const std::string& name, int width, int height, const std::vector<uint32_t>& rgb) {
  ImageLib::Image picture;
  picture.mWidth = width;
  picture.mHeight = height;
  // The buffer is sized by rgb while the picture claims width x height, so rgb must hold exactly
  // that many pixels.
  picture.mBits.reset(new uint32_t[rgb.size()]);
  // The top byte is set to make each pixel opaque: 0x00E0C040 becomes 0xFFE0C040.
  for (size_t i = 0; i < rgb.size(); ++i) picture.mBits[i] = 0xFF000000u | rgb[i];
  const fs::path file = GalleryDir() / (name + ".png");
  // The name may hold folders, as in "mine/title", so the parent is made for each picture.
  fs::create_directories(file.parent_path());
  return ImageLib::WritePNGImage(file.string(), &picture);
}

}  // namespace testsupport
