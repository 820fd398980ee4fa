#pragma once
// The demo state of one run: whether it records or plays, the demo file, the
// event stream with its reader and writer, the pointer the stream's mouse
// moves count from, the markers and the playback controls. The application
// holds one and passes the outside answers of the run through it: written
// while recording, taken back while playing, so that a replay never asks the
// outside world.
//
// The mode, the file and the stream keep the names the crash reporter and the
// game read them by; the reading and writing machinery stays inside.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/DemoEventReader.h"
#include "app/DemoEventWriter.h"
#include "app/DemoFile.h"
#include "app/DemoInputCodec.h"
#include "base/Buffer.h"
#include "platform/Window.h"

namespace Kiln {

class DemoSession {
 public:
  // update: the application's update count; events are stamped and due against it.
  explicit DemoSession(const int& update) : mUpdate(update) {}
  DemoSession(const DemoSession&) = delete;
  DemoSession& operator=(const DemoSession&) = delete;

  // ---- mode and file ----
  void Record() { mRecordingDemo = true, mPlayingDemo = false; }
  void Play() { mPlayingDemo = true, mRecordingDemo = false; }
  // Neither records nor plays any more (the run is ending on a fault).
  void Leave() { mRecordingDemo = false, mPlayingDemo = false; }
  bool Active() const { return mRecordingDemo || mPlayingDemo; }
  // The prefix of numbered files; the plain file becomes prefix + ".dmo".
  void SetFilePrefix(const std::string& prefix);
  // A read file's recording: its stream from the start, its markers and length.
  void Load(const DemoFileContents& contents);
  // The file of what was recorded until the given update.
  std::vector<uint8_t> FileBytes(uint32_t randomSeed, const std::string& version, int length) const;
  // The recording could not be written: the run ends with a failure code.
  void SetRecordingLost(bool lost) { mRecordingLost = lost; }
  bool RecordingLost() const { return mRecordingLost; }

  // ---- recording ----
  void Long(int code) { mWriter.Long(mDemoBuffer, mUpdate, code); }
  void Short(int code) { mWriter.Short(mDemoBuffer, mUpdate, code); }
  // One input event as its stream events (nothing for those not recorded);
  // returns the event as the replay will read it (see EncodeDemoInput).
  platform::InputEvent RecordInput(const platform::InputEvent& event, bool forMainWindow);
  // A long event whose payload is one bit: a yes or no answer.
  void RecordAnswer(int code, bool yes);
  void RecordDisplayMode(bool windowed, int refreshRate);
  // A count (32 bits) and the bytes.
  void WriteBlock(const uint8_t* bytes, int count);

  // ---- playback ----
  DemoEventReader& Reader() { return mReader; }
  const DemoEventReader& Reader() const { return mReader; }
  // The stream is no longer read: the window was closed, or playback stopped.
  bool StreamClosed() const { return mUserClosedWindow || mReader.Stopped(); }
  bool Failed() const { return mReader.Stopped(); }
  const std::string& Error() const { return mReader.StopReason(); }
  // The one-bit answer of the long event code, which must come next; nullopt
  // when it does not (the replay then stops) or the stream is closed.
  std::optional<bool> TakeAnswer(int code);
  // The payload of the input event whose header was read; see DecodeDemoInput.
  DemoDecode DecodeInput(platform::InputEvent* event);
  // The display mode event's payload: false when it is cut short.
  bool ReadDisplayMode(bool* windowed, int* refreshRate);

  // Outside answers: live and appended while recording, taken from the stream
  // while playing; left alone outside a demo.
  void SyncBuffer(Buffer& buffer);
  void SyncString(std::string& text);
  void SyncBool(bool& value);
  // HTTP results: recorded when they change; during playback a result is taken
  // only when it is due now and belongs to the asking transfer, else it waits.
  void RecordHttpResult(int32_t transferId, int result, const std::string& content);
  bool TakeHttpResult(int32_t transferId, int* result, std::string* content);

  // ---- the pointer ----
  // Where the stream's mouse stands, in window coordinates; the cursor thread
  // reads it while the main thread replays.
  DemoPointer Pointer() const { return {mMouseX.load(), mMouseY.load()}; }
  void SetPointer(DemoPointer pointer) { mMouseX = pointer.mX, mMouseY = pointer.mY; }

  // ---- loading hand-over ----
  // Playback read the recording's hand-over: the replay's own loading must end
  // before anything later in the stream is read.
  bool LoadingDone() const { return mLoadingDone; }
  void SetLoadingDone() { mLoadingDone = true; }

  // ---- playback controls ----
  // The replay runs ahead without drawing each frame.
  bool FastForwarding() const { return mPlayingDemo && (mUpdate < mDemoSeekTarget || mDemoRunToEnd); }
  // One update further, then hold.
  void StepOnce() { mDemoSeekTarget = mUpdate + 1, mDemoSingleStep = true; }
  // The single step is shown: true once after StepOnce.
  bool TakeSingleStep() { return std::exchange(mDemoSingleStep, false); }
  // A navigation window is up: the replay holds and live input reaches it.
  // Read by the cursor thread, which must not look at the dialogs.
  bool NavigationUp() const { return mNavigationUp; }
  void SetNavigationUp(bool up) { mNavigationUp = up; }
  // Start of the last fast-forward redraw interval.
  std::optional<uint32_t>& FastForwardRedrawTime() { return mFastForwardRedrawTime; }

  // The run is recorded or played back (the crash reporter reads these too).
  bool mRecordingDemo = false;
  std::atomic<bool> mPlayingDemo{false};
  // The player closed the window, or the session ended, during playback: the
  // stream is read no further.
  bool mUserClosedWindow = false;
  std::string mDemoFilePrefix = "kilnapp";
  std::string mDemoFileName = "kilnapp.dmo";
  // The event stream: written while recording, read through the reader while playing.
  Buffer mDemoBuffer;
  int mDemoLength = 0;  // updates in the recording played
  std::vector<DemoMarker> mDemoMarkers;
  int mDemoSeekTarget = 0;
  bool mDemoRunToEnd = false;
  bool mDemoSingleStep = false;

 private:
  const int& mUpdate;
  DemoEventReader mReader{mDemoBuffer, mUpdate};
  // Recording: the time of the event written last.
  DemoEventWriter mWriter;
  std::atomic<int> mMouseX{0}, mMouseY{0};
  bool mLoadingDone = false;
  std::atomic<bool> mNavigationUp{false};
  std::optional<uint32_t> mFastForwardRedrawTime;
  bool mRecordingLost = false;
};

}  // namespace Kiln
