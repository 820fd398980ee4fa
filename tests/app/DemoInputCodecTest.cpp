// The demo stream's input codec alone: every input event a person makes is
// written and read back as the same event, from the same pointer position;
// a payload cut short or a button no recording writes is told apart without
// reading on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DemoEventReader.h"
#include "app/DemoInputCodec.h"
#include "app/DemoStream.h"

namespace {

using Kiln::DemoDecode;
using Kiln::DemoPointer;
using platform::EventKind;
using platform::InputEvent;

InputEvent Sized(platform::SizeKind kind) {
  InputEvent e = InputEvent::Of(EventKind::Size);
  e.sizeKind = kind;
  return e;
}

// Every input event of the stream up to the update, decoded in order.
std::vector<InputEvent> ReadAll(Kiln::Buffer& stream, int update, DemoPointer& read) {
  Kiln::DemoEventReader reader(stream, update);
  std::vector<InputEvent> out;
  while (!reader.AtEnd()) {
    reader.ReadHeader();
    reader.Consume();
    InputEvent e;
    EXPECT_EQ(Kiln::DecodeDemoInput(reader.IsShort(), reader.Code(), stream, read, &e), DemoDecode::kInput);
    out.push_back(e);
  }
  return out;
}

// Every stream event the events make, decoded in order.
std::vector<InputEvent> RoundTrip(const std::vector<InputEvent>& events, DemoPointer start = {}) {
  Kiln::Buffer stream;
  Kiln::DemoEventWriter writer;
  DemoPointer written = start;
  int update = 0;
  for (const InputEvent& e : events) Kiln::EncodeDemoInput(e, true, update += 7, writer, stream, written);
  DemoPointer read = start;
  std::vector<InputEvent> out = ReadAll(stream, update, read);
  EXPECT_EQ(read.mX, written.mX);
  EXPECT_EQ(read.mY, written.mY);
  return out;
}

struct Case {
  const char* mName;
  InputEvent mEvent;
  InputEvent mReadBack;
};

TEST(DemoInputCodecTest, EveryInputEventReadsBackAsWritten) {
  const std::vector<Case> cases = {
      {"small move", InputEvent::MouseMove(103, 98), InputEvent::MouseMove(103, 98)},
      {"long move", InputEvent::MouseMove(700, 20), InputEvent::MouseMove(700, 20)},
      {"move past the 12 bits", InputEvent::MouseMove(-50, 5000), InputEvent::MouseMove(0, 4095)},
      {"left down", InputEvent::ButtonDown(platform::kClickLeft, 100, 100),
       InputEvent::ButtonDown(platform::kClickLeft, 100, 100)},
      {"double right down", InputEvent::ButtonDown(platform::kClickRightDouble, 100, 100),
       InputEvent::ButtonDown(platform::kClickRightDouble, 100, 100)},
      {"double let go as single", InputEvent::ButtonUp(platform::kClickLeftDouble, 100, 100),
       InputEvent::ButtonUp(platform::kClickLeft, 100, 100)},
      {"middle up", InputEvent::ButtonUp(platform::kClickMiddle, 100, 100),
       InputEvent::ButtonUp(platform::kClickMiddle, 100, 100)},
      {"key down", InputEvent::KeyDown(0x1B), InputEvent::KeyDown(0x1B)},
      {"key up", InputEvent::KeyUp(0xA0), InputEvent::KeyUp(0xA0)},
      {"character", InputEvent::Char(0xE9), InputEvent::Char(0xE9)},
      {"refused character", InputEvent::Refused(0x4E00), InputEvent::Refused(0x4E00)},
      {"refused beyond 16 bits", InputEvent::Refused(0x1F600), InputEvent::Refused(0xFFFD)},
      {"wheel away", InputEvent::Wheel(3 * platform::kWheelNotch), InputEvent::Wheel(3 * platform::kWheelNotch)},
      {"wheel towards", InputEvent::Wheel(-128 * platform::kWheelNotch),
       InputEvent::Wheel(-128 * platform::kWheelNotch)},
      {"minimised", Sized(platform::SizeKind::Minimized), Sized(platform::SizeKind::Minimized)},
      {"maximised is not minimised", Sized(platform::SizeKind::Maximized), Sized(platform::SizeKind::Restored)},
      {"focus lost", InputEvent::Activate(false), InputEvent::Activate(false)},
      {"focus gained", InputEvent::Activate(true), InputEvent::Activate(true)},
      {"close", InputEvent::Of(EventKind::Close), InputEvent::Of(EventKind::Close)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    const std::vector<InputEvent> got = RoundTrip({c.mEvent}, {100, 100});
    ASSERT_EQ(got.size(), 1u);
    const InputEvent& e = got.back();
    EXPECT_EQ(e.kind, c.mReadBack.kind);
    EXPECT_EQ(e.key, c.mReadBack.key);
    EXPECT_EQ(e.ch, c.mReadBack.ch);
    EXPECT_EQ(e.button, c.mReadBack.button);
    EXPECT_EQ(e.wheelDelta, c.mReadBack.wheelDelta);
    EXPECT_EQ(e.sizeKind, c.mReadBack.sizeKind);
    EXPECT_EQ(e.active, c.mReadBack.active);
    if (c.mReadBack.kind == EventKind::MouseMove || c.mReadBack.kind == EventKind::ButtonDown ||
        c.mReadBack.kind == EventKind::ButtonUp) {
      EXPECT_EQ(e.x, c.mReadBack.x);
      EXPECT_EQ(e.y, c.mReadBack.y);
    }
  }
}

// Each mouse event is one stream event, read back as the one event the program
// handled: a button at a new point is not a move there and then a button (which
// the program would hand two positions), and a move that stays put is a move.
TEST(DemoInputCodecTest, EveryMouseEventIsOneEventAndClampedPointsCarryOn) {
  const std::vector<InputEvent> got =
      RoundTrip({InputEvent::MouseMove(-3, 4100), InputEvent::ButtonDown(platform::kClickLeft, 10, 4090),
                 InputEvent::MouseMove(10, 4090), InputEvent::ButtonUp(platform::kClickLeft, 12, 4088),
                 InputEvent::ButtonDown(platform::kClickRightDouble, 12, 4088)});
  ASSERT_EQ(got.size(), 5u);
  const struct {
    EventKind mKind;
    int mX, mY, mButton;
  } want[] = {{EventKind::MouseMove, 0, 4095, 0},
              {EventKind::ButtonDown, 10, 4090, platform::kClickLeft},
              {EventKind::MouseMove, 10, 4090, 0},
              {EventKind::ButtonUp, 12, 4088, platform::kClickLeft},
              {EventKind::ButtonDown, 12, 4088, platform::kClickRightDouble}};
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].kind, want[i].mKind);
    EXPECT_EQ(got[i].x, want[i].mX);
    EXPECT_EQ(got[i].y, want[i].mY);
    if (want[i].mKind != EventKind::MouseMove) {
      EXPECT_EQ(got[i].button, want[i].mButton);
    }
  }
}

// Recordings made before a button at a new point was one event hold it as a
// step there and a button at the pointer: they read back as those two, as they
// always did, and a new recording's button at an unchanged point is the same
// short event.
TEST(DemoInputCodecTest, AStepAndAButtonFromAnOlderRecordingReadBackAsTheyWere) {
  Kiln::Buffer stream;
  Kiln::DemoEventWriter writer;
  writer.Short(stream, 3, Kiln::DEMO_MOUSE_STEP);
  stream.WriteBits(static_cast<uint32_t>(5), 6);
  stream.WriteBits(static_cast<uint32_t>(-2), 6);
  writer.Short(stream, 3, Kiln::DEMO_MOUSE_BUTTON);
  stream.WriteBits(0, 1);
  stream.WriteBits(static_cast<uint32_t>(platform::kClickRight), 3);
  DemoPointer pointer{100, 100};
  const std::vector<InputEvent> got = ReadAll(stream, 3, pointer);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, EventKind::MouseMove);
  EXPECT_EQ(got[1].kind, EventKind::ButtonUp);
  EXPECT_EQ(got[1].button, platform::kClickRight);
  for (const InputEvent& e : got) {
    EXPECT_EQ(e.x, 105);
    EXPECT_EQ(e.y, 98);
  }
  // The same button written now, from where the step left the pointer.
  Kiln::Buffer now;
  Kiln::DemoEventWriter nowWriter;
  DemoPointer at{105, 98};
  Kiln::EncodeDemoInput(InputEvent::ButtonUp(platform::kClickRight, 105, 98), true, 0, nowWriter, now, at);
  EXPECT_EQ(now.GetDataLen(), 2);  // 10 bits: the time, the kind, the code and the button
  now.SeekFront();
  EXPECT_EQ(now.ReadBits(4, false), 0u);
  EXPECT_EQ(now.ReadBits(1, false), 1u);
  EXPECT_EQ(now.ReadBits(1, false), static_cast<uint32_t>(Kiln::DEMO_MOUSE_BUTTON));
}

// A pointer captured outside the window goes below 0; the stream's positions
// are unsigned, so every mouse event there is pinned to the edge, in a jump or
// in a step alike, and the program handles the pinned point the replay reads.
TEST(DemoInputCodecTest, PointsPastTheEdgesArePinnedAndHandledAsTheReplayReadsThem) {
  struct Step {
    InputEvent mEvent;
    int mX, mY;  // where it is handled and replayed
  };
  const std::vector<Step> steps = {
      {InputEvent::MouseMove(20, 300), 20, 300},
      {InputEvent::MouseMove(-60, 300), 0, 300},  // a jump out
      {InputEvent::MouseMove(-50, 305), 0, 305},  // a step out there
      {InputEvent::MouseMove(-3, 290), 0, 290},
      {InputEvent::MouseMove(4, 280), 4, 280},
      {InputEvent::ButtonDown(platform::kClickLeft, -20, 290), 0, 290},
      {InputEvent::MouseMove(5000, -10), 4095, 0},
      {InputEvent::MouseMove(4100, 10), 4095, 10},
      {InputEvent::ButtonUp(platform::kClickLeft, 4090, 12), 4090, 12},
  };
  Kiln::Buffer stream;
  Kiln::DemoEventWriter writer;
  DemoPointer written, read;
  int update = 0;
  Kiln::DemoEventReader reader(stream, update);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.mX);
    const InputEvent handled = Kiln::EncodeDemoInput(step.mEvent, true, ++update, writer, stream, written);
    EXPECT_EQ(handled.kind, step.mEvent.kind);
    EXPECT_EQ(handled.x, step.mX);
    EXPECT_EQ(handled.y, step.mY);
    // What this event wrote reads back to the same place.
    while (!reader.AtEnd()) {
      reader.ReadHeader();
      reader.Consume();
      InputEvent e;
      ASSERT_EQ(Kiln::DecodeDemoInput(reader.IsShort(), reader.Code(), stream, read, &e), DemoDecode::kInput);
    }
    EXPECT_EQ(read.mX, step.mX);
    EXPECT_EQ(read.mY, step.mY);
  }
}

TEST(DemoInputCodecTest, WhatIsNoInputOrNotForTheMainWindowWritesNothing) {
  Kiln::Buffer stream;
  Kiln::DemoEventWriter writer;
  DemoPointer pointer;
  Kiln::EncodeDemoInput(InputEvent::Of(EventKind::Timer), true, 1, writer, stream, pointer);
  Kiln::EncodeDemoInput(InputEvent::Of(EventKind::Paint), true, 1, writer, stream, pointer);
  Kiln::EncodeDemoInput(InputEvent::Of(EventKind::Close), false, 1, writer, stream, pointer);
  Kiln::EncodeDemoInput(InputEvent::Activate(true), false, 1, writer, stream, pointer);
  EXPECT_EQ(stream.GetDataLen(), 0);
}

TEST(DemoInputCodecTest, ShortPayloadsAndForeignCodesAreNotRead) {
  struct Cut {
    bool mIsShort;
    int mCode;
    std::vector<uint8_t> mBytes;  // all that is left of the stream
  };
  const std::vector<Cut> cuts = {
      {true, Kiln::DEMO_MOUSE_STEP, {0xFF}},
      {true, Kiln::DEMO_MOUSE_BUTTON, {}},
      {false, Kiln::DEMO_MOUSE_POSITION, {0x12, 0x34}},
      {false, Kiln::DEMO_MOUSE_BUTTON_AT, {0x12, 0x34, 0x56}},  // the point, not its button
      {false, Kiln::DEMO_KEY_DOWN, {}},
      {false, Kiln::DEMO_KEY_CHAR, {}},
      {false, Kiln::DEMO_KEY_CHAR, {0x80}},  // wide: the width bit and 7 of its 16 bits
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(testing::Message() << c.mCode << " in " << c.mBytes.size() << " bytes");
    Kiln::Buffer stream;
    stream.SetData(c.mBytes.data(), static_cast<int>(c.mBytes.size()));
    DemoPointer pointer{5, 6};
    InputEvent e;
    EXPECT_EQ(Kiln::DecodeDemoInput(c.mIsShort, c.mCode, stream, pointer, &e), DemoDecode::kTruncated);
    EXPECT_EQ(stream.mReadBitPos, 0);
    EXPECT_EQ(pointer.mX, 5);
  }
  Kiln::Buffer stream;
  stream.WriteInt32(4);
  DemoPointer pointer;
  InputEvent e;
  for (int code : {Kiln::DEMO_FILE_READ, Kiln::DEMO_LOADING_DONE, Kiln::DEMO_FILLER, Kiln::DEMO_DATA_BLOCK}) {
    EXPECT_EQ(Kiln::DecodeDemoInput(false, code, stream, pointer, &e), DemoDecode::kNotInput);
  }
  EXPECT_EQ(stream.mReadBitPos, 0);
}

// No recording steps outside 0-4095 (the recorder pins the pointer there), so
// steps that would lead out of it, from a damaged or forged stream, stop at
// its edge instead of counting the pointer past an int.
TEST(DemoInputCodecTest, StepsStayInsideThePositionsARecordingHolds) {
  struct Walk {
    DemoPointer mFrom;
    uint32_t mStep;  // both six-bit halves
    DemoPointer mTo;
  };
  for (const Walk& w : {Walk{{0, 0}, 0x20, {0, 0}}, Walk{{40, 4000}, 0x20, {0, 0}},
                        Walk{{4095, 4095}, 0x1F, {4095, 4095}}, Walk{{4000, 3}, 0x1F, {4095, 4095}}}) {
    SCOPED_TRACE(testing::Message() << w.mFrom.mX << "," << w.mFrom.mY << " by " << w.mStep);
    Kiln::Buffer stream;
    for (int i = 0; i < 200; ++i) {
      stream.WriteBits(w.mStep, 6);
      stream.WriteBits(w.mStep, 6);
    }
    DemoPointer pointer = w.mFrom;
    InputEvent e;
    for (int i = 0; i < 200; ++i) {
      ASSERT_EQ(Kiln::DecodeDemoInput(true, Kiln::DEMO_MOUSE_STEP, stream, pointer, &e), DemoDecode::kInput);
    }
    EXPECT_EQ(pointer.mX, w.mTo.mX);
    EXPECT_EQ(pointer.mY, w.mTo.mY);
    EXPECT_EQ(e.x, w.mTo.mX);
    EXPECT_EQ(e.y, w.mTo.mY);
  }
}

TEST(DemoInputCodecTest, ButtonCodesNoRecordingWritesAreTold) {
  for (bool atAPoint : {false, true}) {
    for (int code : {0, -3, -4}) {
      Kiln::Buffer stream;
      if (atAPoint) stream.WriteBits(0x123456, 24);
      stream.WriteBits(1, 1);
      stream.WriteBits(static_cast<uint32_t>(code), 3);
      DemoPointer pointer;
      InputEvent e;
      const DemoDecode got = atAPoint ? Kiln::DecodeDemoInput(false, Kiln::DEMO_MOUSE_BUTTON_AT, stream, pointer, &e)
                                      : Kiln::DecodeDemoInput(true, Kiln::DEMO_MOUSE_BUTTON, stream, pointer, &e);
      EXPECT_EQ(got, DemoDecode::kBadButton) << code << (atAPoint ? " at a point" : "");
      EXPECT_EQ(e.button, code);
    }
  }
}

}  // namespace
