// Demo recording and playback: the demo file, the event stream written while a
// run is recorded and read back while it is replayed, and the outside answers
// (files, clipboard, data blocks) that pass through it so that a replay never
// asks the outside world.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "app/DemoFile.h"
#include "app/DemoInputCodec.h"
#include "app/DemoStream.h"
#include "app/KeptAside.h"
#include "app/KilnAppBase.h"
#include "base/Common.h"
#include "base/Debug.h"
#include "base/Random.h"
#include "files/FileUtils.h"
#include "files/PakInterface.h"
#include "graphics/ParticleEmitter.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {

bool SameLetters(const std::string& a, const std::string& b) { return StringToLower(a) == StringToLower(b); }

// The long events that carry the answer of an outside query, which the code
// asking takes from the stream.
bool IsOutsideAnswer(int code) { return code >= DEMO_REGISTRY_READ && code <= DEMO_DATA_BLOCK; }

}  // namespace

// ---- the demo file ----------------------------------------------------------------------------

// Every generator the game draws from starts from the one seed, so that a
// played-back recording repeats the recorded run: the framework's, the C
// library's (music picks) and the particles', which is seeded again from the
// framework's on its next use (another application in the same process, as in
// tests, would otherwise go on with the first one's particle numbers).
void KilnAppBase::SeedGenerators(uint32_t seed) {
  SeedRandom(seed);
  std::srand(seed);
  gParticleRandomSeeded = false;
}

bool KilnAppBase::ReadDemoFile(std::string* error) {
  std::vector<uint8_t> bytes;
  errno = 0;
  const std::string& fileName = mDemo.mDemoFileName;
  std::FILE* file = mPlatform.files ? mPlatform.files->Open(fileName, "rb") : nullptr;
  if (file == nullptr) {
    const int reason = errno;
    // Named as the system names it, not as the data's folders are written.
    const std::string shown = mPlatform.files ? mPlatform.files->Resolve(fileName) : fileName;
    // A name that is there but cannot serve is said as what it is, not as missing.
    if (mPlatform.files == nullptr || !mPlatform.files->Exists(fileName)) {
      *error = DemoFileNotFoundText(shown);
    } else if (mPlatform.files->IsDirectory(fileName) || reason == EISDIR) {
      *error = "Demo file is a folder, not a file: " + shown;
    } else if (reason == EINVAL) {
      *error = "Demo file is not a regular file: " + shown;
    } else {
      *error = "Demo file cannot be read (" + std::string(std::strerror(reason)) + "): " + shown;
    }
    return false;
  }
  // The event stream lives in a Buffer: a file larger than a Buffer can hold is
  // no recording of ours, however long it goes on.
  constexpr size_t kMaxDemoFileBytes = static_cast<size_t>(Buffer::kMaxBytes);
  uint8_t chunk[65536];
  size_t got;
  bool tooLarge = false;
  while (!tooLarge && (got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
    tooLarge = bytes.size() + got > kMaxDemoFileBytes;
    if (!tooLarge) bytes.insert(bytes.end(), chunk, chunk + got);
  }
  const bool readFailed = tooLarge || std::ferror(file) != 0;
  std::fclose(file);
  DemoFileContents contents;
  if (readFailed) {
    *error = DemoFileInvalidText();
    return false;
  }
  if (!ParseDemoFile(bytes.data(), bytes.size(), mProductVersion, &contents, error)) return false;

  mRandomSeed = contents.mRandomSeed;
  SeedGenerators(mRandomSeed);
  mDemo.Load(contents);
  return true;
}

void KilnAppBase::WriteDemoFile() {
  if (!mDemo.mRecordingDemo || !mPlatform.files || mTurnedAway) return;
  const std::vector<uint8_t> bytes = mDemo.FileBytes(mRandomSeed, mProductVersion, mUpdateCount);
  // A file that cannot be made costs the recording only, never the run; but the
  // user asked for it, so they hear that it is lost. An earlier file stays whole.
  // This runs at shutdown and after a fault too, so no window is opened for it.
  const std::string& fileName = mDemo.mDemoFileName;
  // Recordings go below the application's data folder, which a fresh home has
  // not made yet: its folders are made as a saved game's are.
  const std::string folder = GetFileDirectory(fileName);
  if (!folder.empty()) MakeDirectories(folder);
  std::string problem;
  mDemo.SetRecordingLost(!mPlatform.files->WriteAtomically(fileName, bytes.data(), bytes.size(), &problem));
  // Said once, however many of the run's ends try again.
  if (mDemo.RecordingLost() && !mRecordingLossSaid) {
    mRecordingLossSaid = true;
    std::fprintf(stderr, "The recording is lost: %s\n", problem.c_str());
  }
}

std::set<int> KilnAppBase::DemoNumbers(const std::string& prefix) {
  std::set<int> numbers;
  if (!mPlatform.files) return numbers;
  const std::string base = GetFileName(prefix);
  for (const platform::DirEntry& entry : mPlatform.files->List(prefix + "*.dmo")) {
    if (entry.isDirectory || entry.name.size() <= base.size() + 4) continue;
    const std::string digits = entry.name.substr(base.size(), entry.name.size() - base.size() - 4);
    if (!SameLetters(entry.name.substr(0, base.size()), base) ||
        !SameLetters(entry.name.substr(entry.name.size() - 4), ".dmo") || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    numbers.insert(std::atoi(digits.c_str()));
  }
  return numbers;
}

int KilnAppBase::FindHighestDemoNumber(const std::string& prefix, int keepCount, bool deleteOldest) {
  const std::set<int> numbers = DemoNumbers(prefix);
  if (numbers.empty()) return 0;
  if (deleteOldest && static_cast<int>(numbers.size()) >= keepCount) {
    mPlatform.files->Delete(prefix + std::to_string(*numbers.begin()) + ".dmo");
  }
  return *numbers.rbegin();
}

// The recordings the program names itself: the plain one, each numbered one
// there, and the next number's, which "-recnum" writes.
std::vector<std::string> KilnAppBase::OwnRecordings() {
  const std::string prefix = MakeDemoPathAbsolute(mDemo.mDemoFilePrefix);
  const std::set<int> numbers = DemoNumbers(prefix);
  std::vector<std::string> files{prefix + ".dmo"};
  for (const int n : numbers) files.push_back(prefix + std::to_string(n) + ".dmo");
  files.push_back(prefix + std::to_string(numbers.empty() ? 1 : *numbers.rbegin() + 1) + ".dmo");
  return files;
}

void KilnAppBase::ChooseNumberedDemo(bool recording, const std::string& value) {
  const int n = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
  // Numbered files are looked for where they are recorded, so that "-playnum"
  // finds what "-recnum" wrote.
  const std::string prefix = MakeDemoPathAbsolute(mDemo.mDemoFilePrefix);
  if (recording) {
    const int keep = n > 0 ? n : 5;
    const int last = FindHighestDemoNumber(prefix, keep, true);
    mDemo.mDemoFileName = prefix + std::to_string(last + 1) + ".dmo";
    mDemo.Record();
  } else {
    // strtol saturates and the cast wraps: count from the widest type.
    const int back = static_cast<int>(std::clamp<long long>(static_cast<long long>(n) - 1, 0, INT_MAX));
    const int last = FindHighestDemoNumber(prefix, back, false);
    mDemo.mDemoFileName = prefix + std::to_string(last - back) + ".dmo";
    mDemo.Play();
  }
}

// ---- playback ---------------------------------------------------------------------------------

void KilnAppBase::StartDemoPlayback() {
  // The sound toggle of the playback keys brings back what played before it.
  mLevels.RememberVolumes();
  DemoEventReader& reader = mDemo.Reader();
  if (mDemo.StreamClosed() || !reader.Take(DEMO_DISPLAY_MODE)) return;
  if (!mDemo.ReadDisplayMode(&mIsWindowed, &mRecordedRefreshRate)) return;
  // The focus the recorded window had when it was made follows (older files
  // hold none: the replay then starts focused, as their windows did). Anything
  // else stays pending for the loop.
  if (reader.AtEnd() || !reader.ReadHeader()) return;
  if (reader.IsShort() || reader.Code() != DEMO_ACTIVATE || !reader.HasBits(1)) return;
  reader.Consume();
  mMainWindow.SetActive(mDemo.mDemoBuffer.ReadBits(1, false) != 0);
  RehupFocus();
}

void KilnAppBase::DemoPlaybackStopped(const std::string& why) {
  Trace(why + "\n");
  ShowMessageBox(why, "Demo Playback", MB_OK | MB_ICONERROR);
  Shutdown();
}

void KilnAppBase::ReplayMousePosition() {
  const DemoPointer pointer = mDemo.Pointer();
  int x = pointer.mX, y = pointer.mY;
  // Recorded in window coordinates; mapped as the live run's were.
  MapMousePoint(&x, &y);
  mWidgetManager->MousePosition(x, y);
}

void KilnAppBase::ApplyMinimized(bool minimized) {
  if (mShutdown) return;
  if (mMainWindow.SetMinimized(minimized)) {
    if (minimized) {
      if (mLevels.MuteOnFocusLoss()) Mute(true);
    } else {
      if (mLevels.MuteOnFocusLoss()) Unmute(true);
      MarkAllDirty();
    }
  }
  RehupFocus();
}

void KilnAppBase::ProcessDemoEvents() {
  // A navigation window holds the replay: recorded clicks must not reach it.
  if (!mDemo.mPlayingDemo || DemoNavigationOpen()) return;
  // The recording handed over here; the replay waits for its own loading thread.
  if (mDemo.LoadingDone() && !mLoadingFinishedCalled) return;
  DemoEventReader& reader = mDemo.Reader();
  while (!mShutdown && !mDemo.StreamClosed() && mUpdateCount == reader.EventTime()) {
    // What is left of the last byte is padding: the recording ends here, and the
    // replay waits at its last event.
    if (reader.AtEnd()) return;
    if (!reader.ReadHeader()) return;
    // An HTTP result waits, header read, for its transfer's next poll.
    if (!reader.IsShort() && reader.Code() == DEMO_HTTP_RESULT) return;
    // The recorded run ended at its last update without a close in the stream
    // (its session ended): the answers there are those of its way out. The
    // replay ends there too, and its own way out takes them, header read.
    if (mUpdateCount == mDemo.mDemoLength && !reader.IsShort() && IsOutsideAnswer(reader.Code())) {
      Shutdown();
      return;
    }
    reader.Consume();

    platform::InputEvent event;
    switch (mDemo.DecodeInput(&event)) {
      case DemoDecode::kInput:
        // The recorded input takes the way live input takes, and is handled
        // before the next event is read: the answers it asks for follow it in
        // the stream.
        mMainWindow.Queue().Append({mMainWindow.Handle(), event, true});
        while (ProcessQueuedMessage()) {}
        continue;
      case DemoDecode::kTruncated: reader.EndedInsideEvent(); return;
      case DemoDecode::kBadButton:
        reader.Stop(StrFormat("Demo playback stopped at update %d: the recording holds an unknown mouse button %d.",
                              mUpdateCount, event.button));
        return;
      case DemoDecode::kNotInput: break;
    }

    switch (reader.Code()) {
      case DEMO_MOUSE_ENTER:
        mMainWindow.SetMouseIn(true);
        ApplyCursor();
        break;
      case DEMO_MOUSE_LEAVE:
        mWidgetManager->MouseExit();
        mMainWindow.SetMouseIn(false);
        ApplyCursor();
        break;
      case DEMO_LOADING_DONE:
        // The hand-over comes next, and the files it reads were recorded right
        // after this: it must run before any later event of this update is read.
        mDemo.SetLoadingDone();
        return;
      case DEMO_DISPLAY_MODE:
        if (!mDemo.ReadDisplayMode(&mIsWindowed, &mRecordedRefreshRate)) return;
        break;
      case DEMO_FILLER: break;
      default:
        // The answers of outside queries are taken by the code that asks; one
        // met here, or a code never written, means the replay has gone astray.
        reader.Stop(
            StrFormat("Demo playback stopped at update %d: the replay has drifted from its "
                      "recording (long event %d where input was expected).",
                      mUpdateCount, reader.Code()));
        return;
    }
  }
}

// ---- outside answers through the stream --------------------------------------------------------

bool KilnAppBase::ReadBufferFromFile(const std::string& fileName, Buffer* buffer, bool outsideDemo) {
  if (mDemo.mPlayingDemo && !outsideDemo) {
    return mDemo.TakeAnswer(DEMO_FILE_READ).value_or(false) && mDemo.Reader().ReadBlock(buffer);
  }
  const bool record = mDemo.mRecordingDemo && !outsideDemo;
  std::vector<uint8_t> bytes;
  bool found = false;
  if (PakFileHandle* file = PakOpen(fileName.c_str(), "rb")) {
    PakSeek(file, 0, SEEK_END);
    const int size = PakTell(file);
    PakSeek(file, 0, SEEK_SET);
    if (size >= 0 && size <= Buffer::kMaxBytes) {
      bytes.resize(static_cast<size_t>(size));
      found = size == 0 || PakRead(bytes.data(), 1, size, file) == size;
    }
    PakClose(file);
  }
  if (record) {
    mDemo.RecordAnswer(DEMO_FILE_READ, found);
    if (found) mDemo.WriteBlock(bytes.data(), static_cast<int>(bytes.size()));
  }
  if (!found) return false;
  buffer->Clear();
  buffer->SetData(bytes.data(), static_cast<int>(bytes.size()));
  return true;
}

bool KilnAppBase::WriteBufferToFile(const std::string& fileName, const Buffer& buffer) {
  return WriteBytesToFile(fileName, buffer.GetData(), buffer.GetDataLen());
}

bool KilnAppBase::WriteBytesToFile(const std::string& fileName, const uint8_t* bytes, int count) {
  // Nothing is written by a replay; it answers as the recording did.
  if (mDemo.mPlayingDemo) return mDemo.TakeAnswer(DEMO_FILE_WRITE).value_or(true);
  const std::string folder = GetFileDirectory(fileName);
  if (!folder.empty()) MakeDirectories(folder);
  // A write that fails half way, or a crash, leaves the old file as it was.
  const bool written = mPlatform.files != nullptr &&
                       mPlatform.files->WriteAtomically(fileName, bytes, static_cast<size_t>(std::max(count, 0)));
  if (mDemo.mRecordingDemo) mDemo.RecordAnswer(DEMO_FILE_WRITE, written);
  return written;
}

std::string KilnAppBase::FreeAsideName(const std::string& fileName) {
  return mPlatform.files == nullptr ? std::string() : FirstFreeAsideName(*mPlatform.files, fileName);
}

std::string KilnAppBase::KeepFileAside(const std::string& fileName) {
  if (mDemo.mPlayingDemo || mPlatform.files == nullptr || !mPlatform.files->Exists(fileName)) return std::string();
  const std::string kept = FreeAsideName(fileName);
  return !kept.empty() && mPlatform.files->Rename(fileName, kept) ? kept : std::string();
}

bool KilnAppBase::FileExists(const std::string& fileName) {
  if (mDemo.mPlayingDemo) {
    // A closed stream answers yes; a missing answer, no.
    return mDemo.StreamClosed() || mDemo.TakeAnswer(DEMO_FILE_EXISTS).value_or(false);
  }
  PakFileHandle* file = PakOpen(fileName.c_str(), "rb");
  const bool opened = file != nullptr;
  if (mDemo.mRecordingDemo) mDemo.RecordAnswer(DEMO_FILE_EXISTS, opened);
  if (opened) PakClose(file);
  return opened;
}

bool KilnAppBase::EraseFile(const std::string& fileName) {
  // A replay deletes nothing.
  if (mDemo.mPlayingDemo) return true;
  return mPlatform.files != nullptr && mPlatform.files->Delete(fileName);
}

}  // namespace Kiln
