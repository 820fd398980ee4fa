/*
 * Reads demo events in two steps: a header giving time, kind and code, then the payload. A header
 * read ahead of its update stays pending through mNeedHeader until Take, Consume or Rewind drops
 * it. In Take and the payload checks, missing bits or an unexpected event end in Stop.
 */
#include "app/DemoEventReader.h"

#include <vector>

#include "app/DemoStream.h"
#include "base/Common.h"

namespace Kiln {

namespace {

std::string EventName(bool isShort, int code) { return StrFormat("%s event %d", isShort ? "short" : "long", code); }

}  // namespace

void DemoEventReader::Rewind() {
  mStream.SeekFront();
  mEventTime = 0;
  mNeedHeader = true;
  mStopped = false;
  mStopReason.clear();
}

// A pending header is an event still to be handled, so it is not the end even with no bits left.
bool DemoEventReader::AtEnd() const { return mNeedHeader && BitsLeft() < kDemoSmallestEventBits; }

bool DemoEventReader::ReadHeader() {
  // Times are deltas: after an event at 10, a 4-bit 3 makes the next due at 13, and calls at 11
  // and 12 return false without reading again.
  if (mNeedHeader) {
    mEventTime += static_cast<int>(mStream.ReadBits(4, false));
    mIsShort = mStream.ReadBits(1, false) != 0;
    mCode = static_cast<int>(mStream.ReadBits(mIsShort ? 1 : 5, false));
    mNeedHeader = false;
  }
  return mUpdate == mEventTime;
}

bool DemoEventReader::Take(int code) {
  if (AtEnd()) {
    Stop(StrFormat("Demo playback stopped at update %d: the recording ended where %s was expected.", mUpdate,
                   EventName(false, code).c_str()));
    return false;
  }
  ReadHeader();
  mNeedHeader = true;
  if (mIsShort || mCode != code) {
    Stop(
        StrFormat("Demo playback stopped at update %d: the replay has drifted from its recording "
                  "(%s where %s was expected).",
                  mUpdate, EventName(mIsShort, mCode).c_str(), EventName(false, code).c_str()));
    return false;
  }
  return true;
}

int64_t DemoEventReader::BitsLeft() const {
  return static_cast<int64_t>(mStream.mData.size()) * 8 - mStream.mReadBitPos;
}

bool DemoEventReader::HasBits(int64_t count) {
  if (count >= 0 && count <= BitsLeft()) return true;
  EndedInsideEvent();
  return false;
}

void DemoEventReader::EndedInsideEvent() {
  Stop(StrFormat("Demo playback stopped at update %d: the recording ends inside an event.", mUpdate));
}

bool DemoEventReader::ReadBlock(Buffer* out) {
  if (!HasBits(32)) return false;
  const int32_t count = mStream.ReadInt32();
  // Widened first, since a count of 268435456 times 8 overflows 32 bits; a negative count fails
  // here, before the vector is sized.
  if (!HasBits(static_cast<int64_t>(count) * 8)) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  mStream.ReadBytes(bytes.data(), count);
  out->Clear();
  out->SetData(bytes.data(), count);
  return true;
}

void DemoEventReader::Stop(const std::string& why) {
  if (mStopped) return;
  // Set before the handler runs, so a Stop made from inside it returns at once.
  mStopped = true;
  mStopReason = why;
  if (mOnStop) mOnStop(why);
}

}  // namespace Kiln
