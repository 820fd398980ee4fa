#pragma once
// The playback side of the demo event stream: where the replay stands in it, the
// header of the event read last and the update it is due at, and the checks that
// stop a replay whose stream is cut short or has drifted from what the run asks
// for. Like the writer it works on the caller's stream, which recording and
// playback share; what an event does is the caller's too.
#include <cstdint>
#include <functional>
#include <string>

#include "base/Buffer.h"

namespace Kiln {

class DemoEventReader {
 public:
  // update: the caller's update count, which events are due against and stops
  // are worded with.
  DemoEventReader(Buffer& stream, const int& update) : mStream(stream), mUpdate(update) {}
  DemoEventReader(const DemoEventReader&) = delete;
  DemoEventReader& operator=(const DemoEventReader&) = delete;

  // Back to the first event of the stream, the replay not stopped.
  void Rewind();
  // Told once, with the reason, when the replay stops.
  void OnStop(std::function<void(const std::string&)> handler) { mOnStop = std::move(handler); }

  // ---- events ----
  // The update the event read last is due at.
  int EventTime() const { return mEventTime; }
  // The stream holds no further event: fewer bits are left than the smallest
  // event has, the zero padding of the last byte.
  bool AtEnd() const;
  // Reads the next event's header unless one is read and not yet handled; true
  // when that event is due at this update.
  bool ReadHeader();
  bool IsShort() const { return mIsShort; }
  int Code() const { return mCode; }
  bool HeaderPending() const { return !mNeedHeader; }
  // The event read is handled: the next ReadHeader reads a new one.
  void Consume() { mNeedHeader = true; }
  // The next event must be the long event code; it is taken, or the replay stops.
  bool Take(int code);

  // ---- payloads ----
  int64_t BitsLeft() const;
  // True when count more bits are there; the replay stops when they are not.
  bool HasBits(int64_t count);
  // The stream ended inside the payload of the event read: the replay stops.
  void EndedInsideEvent();
  // A byte count (32 bits) and that many bytes, into *out; false, and stopped,
  // when the stream is shorter than the count.
  bool ReadBlock(Buffer* out);

  // ---- stopping ----
  // Nothing more is read from the stream; the first reason is kept.
  void Stop(const std::string& why);
  const bool& Stopped() const { return mStopped; }
  const std::string& StopReason() const { return mStopReason; }

 private:
  Buffer& mStream;
  const int& mUpdate;
  int mEventTime = 0;
  bool mNeedHeader = true;
  bool mIsShort = false;
  int mCode = 0;
  bool mStopped = false;
  std::string mStopReason;
  std::function<void(const std::string&)> mOnStop;
};

}  // namespace Kiln
