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

// Every stream event the events make, decoded in order.
std::vector<InputEvent> RoundTrip(const std::vector<InputEvent>& events, DemoPointer start = {}) {
  Kiln::Buffer stream;
  Kiln::DemoEventWriter writer;
  DemoPointer written = start;
  int update = 0;
  for (const InputEvent& e : events) Kiln::EncodeDemoInput(e, true, update += 7, writer, stream, written);
  Kiln::DemoEventReader reader(stream, update);
  DemoPointer read = start;
  std::vector<InputEvent> out;
  while (!reader.AtEnd()) {
    reader.ReadHeader();
    reader.Consume();
    InputEvent e;
    EXPECT_EQ(Kiln::DecodeDemoInput(reader.IsShort(), reader.Code(), stream, read, &e), DemoDecode::kInput);
    out.push_back(e);
  }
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
    // A button event at a new place is a move first, then the button.
    const std::vector<InputEvent> got = RoundTrip({c.mEvent}, {100, 100});
    ASSERT_FALSE(got.empty());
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

TEST(DemoInputCodecTest, ButtonsAtANewPlaceMoveThereFirstAndStepsFollowClampedPoints) {
  const std::vector<InputEvent> got =
      RoundTrip({InputEvent::MouseMove(-3, 4100), InputEvent::ButtonDown(platform::kClickLeft, 10, 4090),
                 InputEvent::ButtonUp(platform::kClickLeft, 12, 4088)});
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].kind, EventKind::MouseMove);
  EXPECT_EQ(got[1].kind, EventKind::MouseMove);
  EXPECT_EQ(got[2].kind, EventKind::ButtonDown);
  EXPECT_EQ(got[4].kind, EventKind::ButtonUp);
  EXPECT_EQ(got[4].x, 12);
  EXPECT_EQ(got[4].y, 4088);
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
    // What this event wrote reads back to the same place (a move of nothing writes nothing).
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
  Kiln::EncodeDemoInput(InputEvent::MouseMove(0, 0), true, 1, writer, stream, pointer);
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

TEST(DemoInputCodecTest, ButtonCodesNoRecordingWritesAreTold) {
  for (int code : {0, -3, -4}) {
    Kiln::Buffer stream;
    stream.WriteBits(1, 1);
    stream.WriteBits(static_cast<uint32_t>(code), 3);
    DemoPointer pointer;
    InputEvent e;
    EXPECT_EQ(Kiln::DecodeDemoInput(true, Kiln::DEMO_MOUSE_BUTTON, stream, pointer, &e), DemoDecode::kBadButton)
        << code;
    EXPECT_EQ(e.button, code);
  }
}

}  // namespace
