#pragma once
// The one application object of the process: it owns the main window, the widget
// manager, the display and (later) the resource, sound and music services; it
// runs start-up, the message pump and the fixed-step update and draw loop; and it
// is the framework's extension point: a game derives from it, sets its own
// defaults in its constructor and overrides the hooks.
//
// The code is split by the life of the object: KilnAppBase.cpp (construction,
// start-up, shutdown, threads), KilnAppBaseLoop.cpp (pump, timing, drawing),
// KilnAppBaseWindow.cpp (main window, input queue, focus, cursors),
// KilnAppBaseCommandLine.cpp (command line, screen modes), KilnAppBaseDialogs.cpp
// (dialogs, texts, message boxes, web pages), KilnAppBaseServices.cpp (the image
// registry), KilnAppBaseMedia.cpp (shared images, image files, sound effects,
// music, volumes and mute), KilnAppBaseSettings.cpp (the settings store),
// KilnAppBaseDemo.cpp (demo files and the event stream), DemoNavigation.cpp
// (playback controls and their windows), KilnAppBaseDeveloper.cpp (what the
// developer aids see of the application),
// KilnAppBaseScreenSaver.cpp (running as a screen saver, the idle pause).
//
// The object is a facade: state with rules of its own lives in parts that own
// it and are tested alone: the main window with its input queue (MainWindow,
// InputQueue), the fixed-step clock (FrameClock), the demo state with its
// stream, reader and writer (DemoSession), the volumes and mutes
// (SoundLevels), the screen-saver decisions
// (ScreenSaverWatch), the frame-rate figure (FrameRateMeter), the dialog
// registry (DialogRegistry), the image registry (ImageRegistry), the cursor
// with its thread (AppCursor) and the developer aids (DeveloperAids).
//
// Sections, in order:
//   Button and dialog listener operations; Main loop and timing (KilnAppBaseLoop.cpp);
//   Main window and input queue (KilnAppBaseWindow.cpp);
//   Command line and screen modes (KilnAppBaseCommandLine.cpp);
//   Start-up and shutdown (KilnAppBase.cpp); Settings store (KilnAppBaseSettings.cpp);
//   Demo recording and playback (KilnAppBaseDemo.cpp); Demo navigation (DemoNavigation.cpp);
//   Texts, dialogs, popups and web pages (KilnAppBaseDialogs.cpp);
//   Screen saver (KilnAppBaseScreenSaver.cpp); Media (KilnAppBaseMedia.cpp);
//   Developer aids (KilnAppBaseDeveloper.cpp); Parts; Fields; Private state.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/AppCursor.h"
#include "app/DemoEventReader.h"
#include "app/DemoEventWriter.h"
#include "app/DemoFile.h"
#include "app/DemoSession.h"
#include "app/DeveloperAids.h"
#include "app/DialogRegistry.h"
#include "app/FrameClock.h"
#include "app/FrameRateMeter.h"
#include "app/ImageRegistry.h"
#include "app/InputQueue.h"
#include "app/KilnAppBaseTexts.h"
#include "app/MainWindow.h"
#include "app/MessageBoxKinds.h"
#include "app/ResourceManager.h"
#include "app/ScreenSaverWatch.h"
#include "app/SoundLevels.h"
#include "app/StartupNotes.h"
#include "app/TunedValues.h"
#include "base/Buffer.h"
#include "base/Ratio.h"
#include "display/DDImage.h"
#include "display/DisplayHost.h"
#include "graphics/ImageHost.h"
#include "graphics/Rect.h"
#include "graphics/SharedImage.h"
#include "graphics/SysFont.h"
#include "platform/Platform.h"
#include "widgets/Dialog.h"
#include "widgets/DialogListener.h"
#include "widgets/WidgetAppHost.h"

namespace Kiln {

// The settings value that keeps the player's 3-D choice between runs.
inline constexpr const char* kIs3DValue = "Is3D";

class DDImage;
class DDInterface;
class Image;
class MemoryImage;
class MusicInterface;
class ResourceManager;
class SoundManager;
class WidgetManager;

class KilnAppBase : public ImageHost,
                    public WidgetAppHost,
                    public DialogListener,
                    public DialogHost,
                    public ResourceHost,
                    public DisplayHost {
 public:
  explicit KilnAppBase(platform::Platform& platform);
  ~KilnAppBase() override;
  KilnAppBase(const KilnAppBase&) = delete;
  KilnAppBase& operator=(const KilnAppBase&) = delete;

  // ===== Button and dialog listener operations =====================================
  virtual void ButtonPressedWithClicks(int id, int clicks);
  virtual void ButtonPressed(int id) { (void)id; }
  virtual void ButtonReleased(int id) { (void)id; }
  virtual void ButtonHeldTick(int id) { (void)id; }
  virtual void ButtonHoverBegin(int id) { (void)id; }
  virtual void ButtonHoverEnd(int id) { (void)id; }
  virtual void ButtonHoverMove(int id, int x, int y) { (void)id, (void)x, (void)y; }
  void DialogButtonPressed(int dialogId, int buttonId) override;
  void DialogButtonReleased(int dialogId, int buttonId) override;

  // ===== Main loop and timing (KilnAppBaseLoop.cpp) =================================
  virtual bool TimedStep(bool allowSleep);
  virtual void DoUpdate();
  virtual bool TryUpdate();
  // How many whole steps beyond the rest of this one the loop may sleep
  // through: those whose updates run before the next frame can be drawn.
  int StepsBeforeNextFrame(uint32_t now, double rest, double step) const;
  virtual void UpdateSmooth(float fraction) { (void)fraction; }
  virtual void MainLoop();
  bool PumpOnce(bool* updated = nullptr) override;
  virtual bool PumpUntilUpdate();
  virtual bool Redraw();
  virtual void Present(int flags);
  // Deleted at a later timing step of a pump no deeper than the one queuing it.
  template <typename T>
  void DeferredDelete(T* object) {
    DeferredDeleteWith(object, [](void* p) { delete static_cast<T*>(p); });
  }
  void DeferredDeleteWith(void* object, void (*deleter)(void*));
  void ProcessDeferredDeletes();
  void ClearUpdateBacklog();
  // Milliseconds per update.
  int FrameTime() const { return mFrameTime; }
  void UpdateLag();

  // ===== Main window and input queue (KilnAppBaseWindow.cpp) ========================
  virtual void MakeWindow();
  int InitDisplay();
  // The window procedure: an event from the window system, answered at once or
  // appended to the input queue.
  void WindowProc(const platform::InputEvent& event);
  // Takes every waiting event from the window system through WindowProc.
  void DrainWindowEvents();
  bool ProcessQueuedMessage();
  void RehupFocus();
  void ClearKeysDown();
  virtual void HideWindow();
  virtual void RestoreAndActivate(uint32_t wParam, int32_t lParam);
  virtual bool IsHandledSysChar(uint32_t character);
  virtual bool KeyDownHook(int key, bool ctrl, bool alt);
  // A key for the developer aids (switched on with Ctrl+Alt+D); true: consumed.
  virtual bool DebugKeyDown(int key);
  // Re-reads the live-tuned values from their source files (Alt+R); true when a
  // source file changed. A failure, or a reload that found no change, is shown in
  // a message box.
  virtual bool ReloadTunedValues();
  virtual void CloseRequested() {}
  virtual bool IsInputEnabled() { return !mWindowDisabled; }
  virtual void ApplyCursor();
  void SetCursor(int cursorId) override;
  void SetCursorImage(int cursorId, Image* image);
  void EnableCustomCursors(bool enabled);
  void CopyToClipboard(const std::string& text);
  std::string ReadClipboardText();
  // The mouse position of a message in logical coordinates.
  void MapMousePoint(int* x, int* y);

  // ===== Command line and screen modes (KilnAppBaseCommandLine.cpp) =================
  virtual void ReadCommandLine();
  virtual void ParseCommandLine(const std::string& text);
  virtual void HandleCommandLineParam(const std::string& name, const std::string& value);
  // Says what is wrong and how the command line goes, then ends with code 2.
  void RejectCommandLineParam(const std::string& name);
  // The figures of -stats, at the end of Start.
  void TraceRunStatistics(uint32_t elapsedMs);
  void LoadWindowIcon();
  virtual void SwitchScreenMode(bool wantWindowed, bool want3D, bool force);
  virtual void SetWindowed(bool windowed);
  virtual void ReapplyScreenMode();
  // A demo file name under the application-data folder unless it is absolute.
  std::string MakeDemoPathAbsolute(const std::string& path);
  virtual void SetDrawInVideoMemory(bool inVideoMemory);
  void Set3DAcceleration(bool is3D, bool reinit);
  bool Is3DAccelerated() const override;
  bool Is3DAccelerationSupported();
  bool Is3DAccelerationRecommended();
  // What the display is made for at its next Init, from the fields below.
  DisplayConfig GetDisplayConfig() const;
  // Notes what an Init reported (clamped refresh rate, changed 3-D results).
  void ApplyDisplayInitResult(const DisplayInitResult& outcome);

  // The display's view of the application (DisplayHost).
  ImageHost* DisplayImageHost() override { return this; }
  platform::DisplayDevice* DisplayDevice() override;
  platform::RenderSystem* RenderSystem() override;
  bool WindowMinimized() const override { return mMainWindow.Minimized(); }
  bool InSystemPopup() const override { return mInSystemPopup; }
  void PostToMainThread(std::function<void()> task) override;
  bool HasSettingsStore() const override { return !mRegKey.empty(); }
  bool ReplayingDemo() const override { return mDemo.mPlayingDemo; }

  // ===== Start-up and shutdown (KilnAppBase.cpp) ====================================
  virtual void Init();
  virtual void Start();
  // What a run does once its loop has ended: the application's own end, the
  // settings and the recording written. Start ends with it; a host that runs
  // the loop itself calls it, so that its recording ends as the program's does.
  void EndRun();
  virtual void Shutdown();
  virtual void OnSecondInstance();
  // The folder this copy must be the only one to write in (the saved games):
  // none by default. A second copy using it says so and leaves, as a second
  // copy on the same display does.
  virtual std::string ExclusiveFolder() { return {}; }
  // Every file this program writes whole (through a temporary file beside it)
  // in its own folders: a start clears from those folders the temporary files
  // of these files alone whose writer is gone. Here the settings file and the
  // recordings of the data folder; the game adds its saves.
  virtual std::vector<std::string> OwnWrittenFiles();
  virtual double GetLoadingProgress();
  void WaitForLoadingThread();
  void StartLoadingThread();
  void StartCursorThread();
  // One pass of the cursor thread: follows the mouse and moves the software
  // cursor; the thread runs it every 10 ms until shutdown.
  void CursorThreadStep();
  // The loading thread's whole work: the body, then the completion flag.
  void LoadingThreadProc();
  // Ends the process with the code; settings and a demo being recorded are
  // written first. Fatal errors use a non-zero code.
  [[noreturn]] void ExitWithCode(int code);
  // The logical size fits a framed window on this desktop.
  bool FitsWindowed();
  virtual std::string GetProductVersion(const std::string& path);

  // Hooks, all doing nothing by default.
  virtual void BeforeInit() {}
  virtual void BeforeDisplayInit() {}
  virtual void AfterInit() {}
  virtual void LoadingThreadBody() {}
  virtual void LoadingFinished() {}
  virtual void BeforeShutdown() {}
  // The display's 3-D test ran and its results differ from the cached ones.
  virtual void Test3DResultsChanged() {}
  virtual void AfterMainLoop() {}
  virtual void BeforeDisplayReinit() {}
  virtual void AfterDisplayReinit() {}
  virtual bool ChangeDirectoryHook(const std::string& dir) {
    (void)dir;
    return false;
  }
  virtual void AppGotFocus() {}
  virtual void AppLostFocus() {}
  virtual void DialogAdded() {}
  virtual void DialogRemoved() {}
  // Product, version, time since load, screen mode and the main thread, for the
  // crash report (CrashReporter.cpp).
  virtual std::string GetCrashReportText();
  virtual void GetCrashReportFields(std::map<std::string, std::string>& fields) { (void)fields; }
  virtual std::string GetExtraInfoText() { return {}; }

  // ===== Settings store (KilnAppBaseSettings.cpp) ===================================
  // Values under the application's key; every access passes through the demo
  // stream. valueName may name a sub-key: "Test3D\RuntimeError". Types are the
  // store's value-type numbers (platform::ValueType). With outsideDemo the
  // access is live in every mode and never recorded: for notes about this
  // machine (a failing 3-D call) and the replay's own navigation, which a
  // replay on another machine must not fall out of step over.
  bool RegistryWrite(const std::string& valueName, uint32_t type, const uint8_t* data, uint32_t size,
                     bool outsideDemo = false) override;
  bool RegistryWriteString(const std::string& valueName, const std::string& text, bool outsideDemo = false);
  bool RegistryWriteInteger(const std::string& valueName, int32_t value);
  bool RegistryWriteBoolean(const std::string& valueName, bool value);
  // *size: in, the room at data; out, the bytes stored.
  bool RegistryRead(const std::string& valueName, uint32_t* type, uint8_t* data, uint32_t* size,
                    bool outsideDemo = false) override;
  bool RegistryReadInteger(const std::string& valueName, int32_t* value);
  bool RegistryReadBoolean(const std::string& valueName, bool* value);
  void RegistryEraseValue(const std::string& valueName);
  virtual void ReadSettings();
  virtual void WriteSettings();

  // ===== Demo recording and playback (KilnAppBaseDemo.cpp) ==========================
  bool ReadDemoFile(std::string* error);
  void SeedGenerators(uint32_t seed);
  void WriteDemoFile();
  // Every N of the files prefix + N + ".dmo" (prefix may hold a folder).
  std::set<int> DemoNumbers(const std::string& prefix);
  // The highest of them; 0 when there is none. With deleteOldest, and at least
  // keepCount of them, the lowest-numbered one is deleted.
  int FindHighestDemoNumber(const std::string& prefix, int keepCount, bool deleteOldest);
  // The recordings the program names itself, in its data folder.
  std::vector<std::string> OwnRecordings();
  // "-recnum" and "-playnum": the numbered file to record or play.
  void ChooseNumberedDemo(bool recording, const std::string& value);
  // Playback: the recorded display mode and focus, read right after the window is made.
  void StartDemoPlayback();
  // Playback: the events due at this update; input goes the way live input goes.
  void ProcessDemoEvents();
  // The outside answers of a run pass through the demo stream (DemoSession).
  void SyncDemoString(std::string& text) override { mDemo.SyncString(text); }
  void SyncDemoBool(bool& value) override { mDemo.SyncBool(value); }
  bool ReadBufferFromFile(const std::string& fileName, Buffer* buffer, bool outsideDemo = false);
  bool WriteBufferToFile(const std::string& fileName, const Buffer& buffer);
  // Writes a new file and then puts it in place of the old one, so that a failed
  // write keeps the old file whole.
  bool WriteBytesToFile(const std::string& fileName, const uint8_t* bytes, int count);
  bool FileExists(const std::string& fileName);
  // Moves a file that could not be read out of the way of the next save,
  // never over an earlier one ("NAME.bad", "NAME.bad.1", ...); the name it got,
  // or "" when it could not be moved. A replay leaves the files alone.
  std::string KeepFileAside(const std::string& fileName);
  // The first of "NAME.bad", "NAME.bad.1", ... that is free, so that what is
  // kept aside never replaces an earlier one; "" when all the kept names are
  // taken (a bounded number).
  std::string FreeAsideName(const std::string& fileName);
  // The user's own data folder (saved games live below it); empty when the
  // system gives none.
  std::string GetUserDataFolder(bool create);
  bool EraseFile(const std::string& fileName);

  // ===== Demo navigation (DemoNavigation.cpp) =======================================
  // A character typed while a demo plays: the playback controls.
  void DemoPlaybackKey(char key);
  // Jump targets: the update of a time before the end of the recording.
  int DemoUpdateBeforeEnd(int milliseconds) const;
  virtual void ShowDemoMarkerList();
  virtual void ShowDemoJumpToTime();
  // While a navigation window is up the replay holds and live input reaches it.
  bool DemoNavigationOpen() const;
  void CloseDemoNavigation(int dialogId);

  // ===== Texts, dialogs, popups and web pages (KilnAppBaseDialogs.cpp) ===============
  std::string GetString(const std::string& id, const std::string& defaultText = {});
  std::string GetString(const FrameworkText& text) { return GetString(text.mId, text.mDefault); }
  void SetString(const std::string& id, const std::u16string& text);
  // Stores the framework texts that are kept from the start (the constructor).
  void StoreDefaultStrings();
  virtual void BeginPopup();
  virtual void EndPopup();
  virtual int ShowMessageBox(const std::string& text, const std::string& caption, unsigned type);
  virtual int ShowMessageBoxWide(const std::u16string& text, const std::u16string& caption, unsigned type);
  void FatalError(const std::string& text) override;
  virtual void FatalErrorWide(const std::u16string& text);
  // Has the resource manager read "properties\resources.xml"; a failure is
  // shown as a fatal error and ends the program.
  bool LoadResourceManifest();
  // The resource manager's error as a fatal error; ends the program when asked.
  void ShowResourceError(bool exit = false);
  // The box of a fatal error; main thread only.
  void ShowFatalErrorBox(const std::string& text);
  // A problem the program plays on through, naming its file: said once on the
  // debug output and kept; the same problem again is not said again.
  void NoteProblem(const std::string& text);
  std::vector<std::string> ProblemNotes() const { return mProblemNotes.List(); }
  virtual void LogScreenSaverError(const std::string& text);
  // Opens an http or https page in the browser; false when it could not be
  // started or the address is of another kind.
  virtual bool OpenUrl(const std::string& url, bool shutdownAfter = false);
  virtual void UrlOpened(const std::string& url);
  virtual void UrlOpenFailed(const std::string& url);
  // Paused for the system's screen saver: no drawing, no updates.
  bool IsScreenSaverRunning() const { return mIdle.Paused(); }

  // ===== Screen saver (KilnAppBaseScreenSaver.cpp) ===================================
  // Running as the desktop's screen saver, every event of the window is offered
  // here first; true: it was swallowed. Real activity ends the program, after the
  // desktop's password check where it asks for one.
  bool ScreenSaverFilter(const platform::InputEvent& event);
  // Once a second from Redraw: running windowed, the program pauses shortly before
  // the system's screen saver would start, and resumes on the next input.
  void CheckIdle(uint32_t now);

  // ===== Media (KilnAppBaseMedia.cpp) ================================================
  // Shared images: one per upper-cased file name and variant, loaded on first use
  // (a name starting with '!' gives an empty image for the caller to fill).
  SharedImageRef GetSharedImage(const std::string& fileName, const std::string& variant, bool* isNew,
                                uint32_t alphaColor = 0xFFFFFF) override;
  // Frees the shared images nobody refers to any more; after every update.
  void CleanSharedImages();
  // A new display image from the file (with its alpha file when there is one);
  // null when it does not decode or there is no display yet.
  DDImage* LoadImageFile(const std::string& path, bool commitBits) override;
  DDImage* CopyImage(Image* image);
  DDImage* CopyImage(Image* image, const Rect& rect);

  SoundManager* GetSoundManager() override { return mSoundManager.get(); }
  void PlaySample(int soundId);
  void PlaySampleAtPan(int soundId, int pan);
  // The music player for the output device (null: silent).
  virtual std::unique_ptr<MusicInterface> CreateMusicPlayer(platform::SoundDevice* device);
  void StopAllMusic();
  // The short confirmation click of the debug-key switch.
  void PlayDebugClick();
  // With the display: the shared images become display images under its lock.
  void MakeSharedImageCache();

  virtual double GetMusicVolume() { return mLevels.Music(); }
  virtual double GetSfxVolume() { return mLevels.Sfx(); }
  virtual void SetMusicVolume(double volume);
  virtual void SetSfxVolume(double volume);
  // The process's own output gain, never the user's system mixer.
  virtual double GetMasterVolume();
  virtual void SetMasterVolume(double volume);
  virtual bool IsMuted() { return mLevels.Muted(); }
  // Focus loss and minimising mute unless switched off.
  void SetMuteOnFocusLoss(bool mute) { mLevels.SetMuteOnFocusLoss(mute); }
  virtual void Mute(bool autoMute);
  virtual void Unmute(bool autoMute);
  // Gives the devices the volumes, as muted or not.
  void ApplyVolumes();

  // Dialogs by id: at most one open dialog per id; a button of dialog id reaches
  // ButtonPressed and ButtonReleased as 2000 + id (first) or 3000 + id (second).
  virtual Dialog* MakeDialog(int id, bool isModal, const std::string& header, const std::string& lines,
                             const std::string& footer, int buttonMode);
  virtual Dialog* DoDialog(int id, bool isModal, const std::string& header, const std::string& lines,
                           const std::string& footer, int buttonMode);
  virtual Dialog* GetDialog(int id);
  virtual void AddDialogObject(Dialog* dialog);
  virtual void AddDialog(int id, Dialog* dialog);
  // Closes this very dialog; a newer dialog that has taken its id is left alone.
  bool KillDialogObject(Dialog* dialog) override;
  virtual bool KillDialog(int id);
  virtual bool KillDialogFull(int id, bool removeWidget, bool deleteWidget);
  virtual int GetDialogCount() { return static_cast<int>(mDialogs.size()); }
  // Removes and deletes every open dialog at once (the application is ending).
  void DeleteAllDialogs();

  // The image registry (the ImageHost seam of memory images).
  void AddMemoryImage(MemoryImage* image) override;
  void RemoveMemoryImage(MemoryImage* image) override;
  void RemoveImageDisplayData(MemoryImage* image) override;
  const NativePixelFormat* GetNativePixelFormat() const override;
  bool ImageUsesD3D(const Image* image) const override;
  bool RecoverImageBits(MemoryImage* image) override;
  // A copy of the registry, in the order the images were registered.
  std::vector<MemoryImage*> RegisteredImages() const;
  virtual void ReoptimizeAllImages();
  virtual void FreeAllImageCaches();
  virtual void DeleteAllImageBuffers();

  // The widget manager's frame lock (WidgetAppHost).
  bool LockScreenImage(Image* screenImage) override;
  void UnlockScreenImage(Image* screenImage) override;

  // ===== Developer aids (KilnAppBaseDeveloper.cpp) ===================================
  // The aids live in mDeveloperAids; these are the entry points a game may replace.
  using TextureUsage = Kiln::TextureUsage;
  virtual TextureUsage GetTextureUsage(MemoryImage* image);
  std::string GetVideoStatsText() { return mDeveloperAids.VideoStatsText(); }
  void UpdateDeveloperOverlays() { mDeveloperAids.UpdateOverlays(); }
  bool DrawDeveloperOverlays() { return mDeveloperAids.DrawOverlays(); }
  virtual void TakeScreenshot() { mDeveloperAids.TakeScreenshot(); }
  virtual void DumpImages() { mDeveloperAids.DumpImages(); }

  // ===== Parts ======================================================================
  // The parts own their state and rules; the application reaches them here.
  MainWindow& Window() { return mMainWindow; }
  const MainWindow& Window() const { return mMainWindow; }
  AppCursor& Cursor() { return mCursor; }
  DialogRegistry& Dialogs() { return mDialogs; }
  DeveloperAids& Aids() { return mDeveloperAids; }
  const FrameClock& Frames() const { return mFrameClock; }
  IdlePause& Idle() { return mIdle; }
  const ImageRegistry& Images() const { return mMemoryImageSet; }
  SharedImageCache* SharedImages() { return mSharedImages.get(); }
  DemoSession& Demo() { return mDemo; }
  const DemoSession& Demo() const { return mDemo; }
  const SoundLevels& Levels() const { return mLevels; }
  // The live-tuned values in use: the application's own unless a test handed
  // it others (null: its own again).
  TunedValues& Tuned() { return *mTunedValues; }
  void UseTunedValues(TunedValues* values) { mTunedValues = values != nullptr ? values : &mTunedRegistry; }

  // What the run's own checks found, for tests and the statistics.
  bool WindowedFailed() const { return mWindowedFailed; }
  bool PresentFailed() const { return mPresentFailed; }
  bool AccelerationChanged() const { return mAccelerationChanged; }
  bool ExitingToTop() const { return mExitToTop; }
  bool SettingsRead() const { return mReadFromRegistry; }
  bool DrawsInVideoMemory() const { return mDrawInVideoMemory; }
  const Rect& ScreenBounds() const { return mScreenBounds; }
  int SleepCount() const { return mSleepCount; }
  int StepMode() const { return mStepMode; }
  int RecordedRefreshRate() const { return mRecordedRefreshRate; }
  bool HasDebugClickSound() const { return mDebugClickSound != nullptr; }
  const std::string& PendingUrl() const { return mPendingUrl; }
  uint32_t UrlOpenTime() const { return mUrlOpenTime; }

  // The exit status of a run whose replay stopped on an error, so that scripts
  // can tell a failed replay from a good one.
  static constexpr int kExitReplayFailed = 3;
  // The exit status of a run whose recording (-record) could not be written.
  static constexpr int kExitRecordingLost = 1;
  // What the process should end with once Start has returned.
  int ExitCode() const { return mDemo.Failed() ? kExitReplayFailed : mDemo.RecordingLost() ? kExitRecordingLost : 0; }
  static constexpr uint32_t kInstanceNotifyId = 0xC000;

  // ===== Fields ======================================================================
  // Read by the display, the widgets, the crash reporter and the game.
  platform::Platform& mPlatform;
  std::string mProductName = "Product";
  std::string mTitle = "KilnApp";
  std::string mRegKey;
  int mWidth = 640, mHeight = 480;
  int mFullScreenBits = 16;
  std::array<uint8_t, 512> mAdd8BitMaxTable{};
  std::unique_ptr<WidgetManager> mWidgetManager;
  std::atomic<bool> mShutdown{false};
  bool mIsWindowed = true;
  bool mInitialized = false;
  uint32_t mTimeLoaded = 0;
  bool mInSystemPopup = false;
  std::unique_ptr<DDInterface> mDisplay;            // made by MakeWindow
  std::unique_ptr<MusicInterface> mMusicInterface;  // when there is one
  std::string mProductVersion;
  int mUpdateCount = 0;
  std::unique_ptr<SoundManager> mSoundManager;  // when there is one
  std::atomic<bool> mShutdownRequested{false};
  std::atomic<int> mNumLoadingSteps{0};
  std::atomic<int> mLoadingStepsDone{0};
  Ratio mAspect{4, 3};
  std::unique_ptr<ResourceManager> mResourceManager;
  bool mPageFlip = true;             // full screen presents by flipping, with the cursor
  bool mRefreshRateClamped = false;  // the monitor's rate was outside 60-100 Hz

  // Set before Init by the command line, a derived application or a test
  // harness; read back by the harnesses as the run goes.
  uint32_t mRandomSeed = 0;
  // The program's file name: the usage text and the cache folder's name.
  std::string mProgramName = "kilnapp";
  std::string mChangeDirTo;
  int mPreferredX = -1, mPreferredY = -1;
  bool mNoSoundNeeded = false;
  bool mWantFMod = false;
  bool mCommandLineParsed = false;
  bool mOnlyAllowOneCopyToRun = true;
  bool mIsScreenSaver = false;
  bool mFullScreenFailed = false;
  bool mUrlPending = false;
  int mFrameTime = 10;
  uint32_t mLastUserInput = 0;
  uint32_t mLastTimerTick = 0;
  // -stats: the run's figures on the debug output at the end (a developer's aid).
  bool mPrintRunStatistics = false;
  std::atomic<int> mDrawCount{0};
  int mPumpDepth = 0;
  double mUpdateMultiplier = 1.0;
  bool mPaused = false;
  std::atomic<uint32_t> mNextDrawTime{0};
  bool mRunning = false;
  // Start runs the cursor thread; tests drive CursorThreadStep themselves.
  bool mCursorThreadEnabled = true;
  std::atomic<bool> mLoadingThreadStarted{false};
  std::atomic<bool> mLoadingThreadCompleted{false};
  bool mLoadingFinishedCalled = false;
  bool mYieldWhileLoading = false;
  bool mForceRedraw = false;
  bool mWaitForVSync = false;
  // The display's settings for its next Init: the 3-D test and its limits are
  // kept here alone; the size, depth and page flip are filled in from the
  // application's own fields by GetDisplayConfig.
  DisplayConfig mDisplayConfig;
  // Time of the last once-a-second check of the redraw.
  std::optional<uint32_t> mLastSecondCheck;

 protected:
  // What a derived application sets from its constructor.
  std::string mCompanyName;
  // Put, with a blank, in front of the captions of the hardware-acceleration questions.
  std::string mFullCompanyName;
  // A picture of the data set the window shows as its icon (none when empty);
  // read once the pack is open, before the window is made.
  std::string mWindowIconFile;
  bool mChangeDirGiven = false;  // named on the command line, not the default
  // An update ran since the last draw; a Redraw of its own clears it.
  bool mHasPendingDraw = true;

  void MarkAllDirty();
  void SetScreenImageToDisplay();

 private:
  void ReleaseCapture();
  void Trace(const std::string& text);
  template <typename Work>
  void WithImageLock(Work work);
  // replayed: from a recording, so no live pointer is captured.
  void HandleMouseEvent(const platform::InputEvent& event, bool replayed);
  // False for what the window procedure drops unseen: a button event with no
  // known button, a second copy's notice while none is listened for.
  bool IsMeaningful(const platform::InputEvent& event) const;
  void HandleTimerMessage();
  std::string DisplayFailureText(int result);
  void ApplyStored3DChoice();
  // Takes ExclusiveFolder for this copy and clears what cut-short writes left
  // in every folder the program writes in; leaves through HandOver when another
  // copy has it, and says so once when the folder cannot be guarded.
  void HoldExclusiveFolder();
  void RemoveLeftoverTemps();
  // The run is under way: marked in the settings once this copy knows it runs.
  void MarkRunInProgress();
  // The end of a second copy: the first is asked to come to the front, and
  // whoever started this one reads what was said.
  void HandOver(const std::string& said);
  // At the end of a run that switched 3-D: asks whether to keep it, and keeps
  // the answer in "Is3D".
  void AskAboutAcceleration();

  // ===== Private state ================================================================
  struct WindowIcon {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB
  } mWindowIcon;
  bool mHoldsInstance = false;                        // this copy holds the single-instance name
  bool mTurnedAway = false;                           // another copy runs: this one writes nothing
  bool mRecordingLossSaid = false;                    // a recording that could not be written is said once
  std::unique_ptr<platform::FolderLock> mFolderLock;  // held while this copy owns ExclusiveFolder
  // The open dialogs by id and in the order they were opened.
  DialogRegistry mDialogs;
  uint64_t mPrimaryThreadSystemId = 0;  // the same thread as the system numbers it
  bool mExitToTop = false;
  bool mWindowedFailed = false;
  // The main window, its input queue and its focus.
  MainWindow mMainWindow;
  bool mDrawInVideoMemory = false;
  bool mReadFromRegistry = false;
  std::string mPendingUrl;
  uint32_t mUrlOpenTime = 0;
  // The registered images with the order they came in.
  ImageRegistry mMemoryImageSet;
  // The shared images by file name and variant, with their clean-up flag; made
  // with the display, whose lock it holds.
  std::unique_ptr<SharedImageCache> mSharedImages;
  // The wall time owed to updates.
  FrameClock mFrameClock;
  // The debug keys, overlays, screenshots and the image dump.
  DeveloperAids mDeveloperAids{mPlatform, MakeDeveloperAidsHost()};
  // The idle pause and the system's screen-saver settings.
  IdlePause mIdle;
  int mSleepCount = 0;
  int mStepMode = 0;
  std::unique_ptr<platform::SoundBuffer> mDebugClickSound;  // made on first use
  // The cursor shown, its images and the thread that moves it.
  AppCursor mCursor{mPlatform};
  struct DeferredEntry {
    int mDepth;
    void* mObject;
    void (*mDeleter)(void*);
  };
  // Recording and playback: the mode, the demo file, the event stream.
  DemoSession mDemo{mUpdateCount};
  // The volumes and the mutes in force.
  SoundLevels mLevels;
  // Live-tuned values of this run; mTunedValues is the registry in use.
  TunedValues mTunedRegistry;
  TunedValues* mTunedValues = &mTunedRegistry;
  int mRecordedRefreshRate = 100;
  bool mAccelerationChanged = false;
  Rect mScreenBounds;
  // What frames drawn since the last present changed, and what the present
  // about to be made is to show (none: all).
  std::vector<Rect> mUnshownAreas;
  std::optional<std::vector<Rect>> mPresentAreas;
  // The last present failed; the display is re-made when it may be.
  bool mPresentFailed = false;
  // Non-zero once a second copy's notice is listened for: the id it signals by.
  uint32_t mNotifyMessage = 0;
  std::thread::id mPrimaryThreadId;
  bool mWindowHidden = false;
  bool mNotTabletPC = true;
  bool mIsTabletPC = false;
  bool mShutdownAfterUrl = false;
  uint32_t mTimerRunStart = 0;
  int mUpdatesSinceDraw = 0;
  bool mDrawing = false;
  int mPumpState = 0;
  uint32_t mLastPresentTime = 0;
  std::list<DeferredEntry> mDeferredDeletes;
  bool mWindowDisabled = false;
  int mDrawTime = 0;
  int mScreenBltTime = 0;
  bool mAutoStartLoadingThread = true;
  bool mAllowMaximize = false;
  bool mSoftVSyncWait = true;
  std::map<std::string, std::u16string> mStringTable;
  std::optional<uint32_t> mLastPresentRetry;
  std::thread mLoadingThread;
  platform::Lock mImageLockWithoutDisplay;  // the registry's lock until a display exists
  bool mScreenSaverLogStarted = false;
  NativePixelFormat mNativeFormat;
  bool mHasNativeFormat = false;
  // The application key last given to the settings store.
  std::optional<std::string> mSettingsAppKey;
  bool mSettingsWriteFailureSaid = false;  // a failed settings write is said once
  StartupNotes mProblemNotes{[this](const std::string& text) { Trace(text + "\n"); }};
  // The settings key path for a value name; the name loses its sub-key part.
  std::string SettingsKeyPath(std::string* valueName);
  // The reader stopped: the reason is shown and the application shuts down.
  void DemoPlaybackStopped(const std::string& why);
  void OpenDemoNavigation(Dialog* window);
  void ReplayMousePosition();
  // Minimised or restored, live or replayed: mute with it and redraw on the way back.
  void ApplyMinimized(bool minimized);

  // The screen-saver filter: the password check (empty when none is needed),
  // passing everything while the check runs or the program closes, and what
  // the input so far says about the user.
  struct ScreenSaverFilterState {
    std::function<bool(platform::Window*)> mVerifier;
    bool mBusyOrClosing = false;
    ScreenSaverInput mInput;
  } mSaverFilter;
  void CloseScreenSaver(bool* handled);
  // What the developer aids see of the application; it only keeps this.
  class AidsHost;
  std::unique_ptr<DeveloperAidsHost> MakeDeveloperAidsHost();
};

// The application attached to the current platform bundle: its constructor
// attaches it to its bundle and its destructor detaches it; null while there is
// none. Only what is never handed the application reaches it here: the crash
// reporter (which runs from a fault handler), a fatal error raised on another
// thread, HTTP transfers made before or without it, and live-tuned values.
// Everything else takes the application, or a host interface of it, as an
// argument.
KilnAppBase* CurrentApp();

// For tests: called by ExitWithCode in place of ending the process. A handler
// that returns lets the process end all the same.
void SetExitHandler(std::function<void(int)> handler);

}  // namespace Kiln
