/*
 * Keeps a demo's event stream in one bit buffer, written while recording and read while playing.
 * Load fills the buffer from a parsed file and FileBytes packs it into one again. Input events go
 * through the codec, while answers from outside the program are written by the recording calls and
 * taken back by their playback counterparts. The Sync calls serve both directions: they record the
 * caller's value or replace it with the recorded one. Both sides must agree on the order and the
 * bit width of each field, since a payload does not describe itself.
 */
#include "app/DemoSession.h"

#include <algorithm>

#include "app/DemoStream.h"

namespace Kiln {

// ---- mode and file ------------------------------------------------------------------------------

void DemoSession::SetFilePrefix(const std::string& prefix) {
  mDemoFilePrefix = prefix;
  mDemoFileName = prefix + ".dmo";
}

void DemoSession::Load(const DemoFileContents& contents) {
  // Markers are appended to those already held, whereas the length and the stream are replaced.
  mDemoMarkers.insert(mDemoMarkers.end(), contents.mMarkers.begin(), contents.mMarkers.end());
  mDemoLength = contents.mLength;
  mDemoBuffer.Clear();
  mDemoBuffer.SetData(contents.mStream.data(), static_cast<int>(contents.mStream.size()));
  mDemoBuffer.SeekFront();
}

std::vector<uint8_t> DemoSession::FileBytes(uint32_t randomSeed, const std::string& version, int length) const {
  return BuildDemoFile(randomSeed, version, mDemoMarkers, length, mDemoBuffer.GetData(), mDemoBuffer.GetDataLen());
}

// ---- recording ----------------------------------------------------------------------------------

platform::InputEvent DemoSession::RecordInput(const platform::InputEvent& event, bool forMainWindow) {
  // The codec works on a copy of the shared pointer, stored back so that the next mouse step is
  // counted from this event's position.
  DemoPointer pointer = Pointer();
  const platform::InputEvent recorded = EncodeDemoInput(event, forMainWindow, mUpdate, mWriter, mDemoBuffer, pointer);
  SetPointer(pointer);
  return recorded;
}

void DemoSession::RecordAnswer(int code, bool yes) {
  Long(code);
  mDemoBuffer.WriteBits(yes ? 1 : 0, 1);
}

// The rate has one byte, so 300 is stored as 255 and a negative rate as 0.
void DemoSession::RecordDisplayMode(bool windowed, int refreshRate) {
  Long(DEMO_DISPLAY_MODE);
  mDemoBuffer.WriteBool(windowed);
  mDemoBuffer.WriteByte(static_cast<uint8_t>(std::clamp(refreshRate, 0, 255)));
}

void DemoSession::WriteBlock(const uint8_t* bytes, int count) {
  mDemoBuffer.WriteInt32(count);
  if (count > 0) mDemoBuffer.WriteBytes(bytes, count);
}

// ---- playback -----------------------------------------------------------------------------------

std::optional<bool> DemoSession::TakeAnswer(int code) {
  // The header is tried first, then its single payload bit. No value means the stream holds no
  // such answer at this point, which differs from a recorded no.
  if (StreamClosed() || !mReader.Take(code) || !mReader.HasBits(1)) return std::nullopt;
  return mDemoBuffer.ReadBits(1, false) != 0;
}

DemoDecode DemoSession::DecodeInput(platform::InputEvent* event) {
  DemoPointer pointer = Pointer();
  const DemoDecode result = DecodeDemoInput(mReader.IsShort(), mReader.Code(), mDemoBuffer, pointer, event);
  // A refused event leaves the shared pointer alone, even if the codec had already moved its copy
  // before meeting a bad button.
  if (result == DemoDecode::kInput) SetPointer(pointer);
  return result;
}

bool DemoSession::ReadDisplayMode(bool* windowed, int* refreshRate) {
  // The flag and the rate take 8 bits each; both are checked before either output is written.
  if (!mReader.HasBits(16)) return false;
  *windowed = mDemoBuffer.ReadBool();
  *refreshRate = mDemoBuffer.ReadByte();
  return true;
}

// ---- outside answers ----------------------------------------------------------------------------

void DemoSession::SyncBuffer(Buffer& buffer) {
  // In playback the buffer keeps the caller's content when the next event is no data block.
  if (mPlayingDemo) {
    if (!StreamClosed() && mReader.Take(DEMO_DATA_BLOCK)) mReader.ReadBlock(&buffer);
  } else if (mRecordingDemo) {
    Long(DEMO_DATA_BLOCK);
    WriteBlock(buffer.GetData(), buffer.GetDataLen());
  }
}

void DemoSession::SyncString(std::string& text) {
  // Outside a demo the text is left as it is (a long one is not cut).
  if (!Active()) return;
  Buffer buffer;
  buffer.WriteString(text);
  SyncBuffer(buffer);
  // Recording also takes the text back from the buffer, so both runs continue with what the buffer
  // could hold.
  text = buffer.ReadString();
}

void DemoSession::SyncBool(bool& value) {
  if (!Active()) return;
  Buffer buffer;
  buffer.WriteBool(value);
  SyncBuffer(buffer);
  value = buffer.ReadBool();
}

void DemoSession::RecordHttpResult(int32_t transferId, int result, const std::string& content) {
  if (!mRecordingDemo) return;
  Long(DEMO_HTTP_RESULT);
  mDemoBuffer.WriteInt32(transferId);
  mDemoBuffer.WriteByte(static_cast<uint8_t>(result));
  mDemoBuffer.WriteString(content);
}

bool DemoSession::TakeHttpResult(int32_t transferId, int* result, std::string* content) {
  if (!mPlayingDemo || StreamClosed() || mReader.AtEnd()) return false;
  // The header stays pending until Consume, so each refusal before that leaves the event for
  // another taker.
  if (!mReader.ReadHeader() || mReader.IsShort() || mReader.Code() != DEMO_HTTP_RESULT) return false;
  const int afterHeader = mDemoBuffer.mReadBitPos;
  // Transfer id, result byte and the 16 bits that open the string must all be there before
  // anything is read.
  if (!mReader.HasBits(32 + 8 + 16)) return false;
  if (mDemoBuffer.ReadInt32() != transferId) {
    // Another transfer's result: it stays pending for that one.
    mDemoBuffer.mReadBitPos = afterHeader;
    return false;
  }
  mReader.Consume();
  *result = mDemoBuffer.ReadByte();
  *content = mDemoBuffer.ReadString();
  return true;
}

}  // namespace Kiln
