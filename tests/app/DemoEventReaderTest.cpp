// The demo event reader on its own, over streams the writer makes: when events
// fall due, where the stream ends, and how a cut or drifted stream stops the
// replay once with its reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DemoEventReader.h"
#include "app/DemoEventWriter.h"
#include "app/DemoStream.h"

namespace {

// Writes streams with the event writer and replays them through the reader, so both are held to
// one format. The reader is built on the buffer and the update counter beside it, so those two are
// declared first, and a test moves time on by setting the counter. A test writes, calls Rewind,
// then reads headers and payloads in turn. Stop notices are collected in a list, which tells one
// notice from two. The callback keeps a pointer to this object, so it must not be copied or moved.
struct Stream {
  Kiln::Buffer bytes;
  int update = 0;
  Kiln::DemoEventReader reader{bytes, update};
  std::vector<std::string> stops;
  Stream() {
    reader.OnStop([this](const std::string& why) { stops.push_back(why); });
  }
};

TEST(DemoEventReaderTest, EventsFallDueAtTheirUpdateAndTheStreamEndsAtItsPadding) {
  Stream s;
  Kiln::DemoEventWriter writer;
  writer.Long(s.bytes, 3, Kiln::DEMO_KEY_DOWN);
  s.bytes.WriteBits(0x41, 8);
  writer.Short(s.bytes, 3, Kiln::DEMO_MOUSE_BUTTON);
  s.bytes.WriteBits(0b0011, 4);                // a left button down
  // The last event was at 3, so 37 updates are crossed in times of at most 15: fillers at 18 and
  // 33, then the close with a time of 7.
  writer.Long(s.bytes, 40, Kiln::DEMO_CLOSE);  // two fillers bridge the gap
  s.reader.Rewind();

  struct Step {
    int update;
    bool due, isShort;
    int code, eventTime;
  } steps[] = {
      {0, false, false, Kiln::DEMO_KEY_DOWN, 3},  // read, not yet due; stays pending
      {3, true, false, Kiln::DEMO_KEY_DOWN, 3},  {3, true, true, Kiln::DEMO_MOUSE_BUTTON, 3},
      {3, false, false, Kiln::DEMO_FILLER, 18},  {18, true, false, Kiln::DEMO_FILLER, 18},
      {33, true, false, Kiln::DEMO_FILLER, 33},  {40, true, false, Kiln::DEMO_CLOSE, 40},
  };
  for (const Step& step : steps) {
    s.update = step.update;
    ASSERT_FALSE(s.reader.AtEnd()) << step.update;
    EXPECT_EQ(s.reader.ReadHeader(), step.due) << step.update;
    EXPECT_EQ(s.reader.IsShort(), step.isShort) << step.update;
    EXPECT_EQ(s.reader.Code(), step.code) << step.update;
    EXPECT_EQ(s.reader.EventTime(), step.eventTime) << step.update;
    // An event that is not due keeps its place, and the next ReadHeader gives the same one again;
    // consuming it here would lose the key press at update 3.
    if (!step.due) continue;
    s.reader.Consume();
    // Consume passes the header only. The payload must be read before the next ReadHeader, or its
    // bits would be taken for a header: 8 for the key, 4 for the button, none for a filler or the
    // close.
    if (s.reader.Code() == Kiln::DEMO_KEY_DOWN) {
      EXPECT_EQ(s.bytes.ReadBits(8, false), 0x41u);
    }
    if (s.reader.IsShort()) s.bytes.ReadBits(4, false);
  }
  // The events take 58 bits (10 + 8, 6 + 4, then three headers of 10), so 6 padding bits remain in
  // the eighth byte and must not pass for an event.
  EXPECT_TRUE(s.reader.AtEnd());
  EXPECT_TRUE(s.stops.empty());
}

TEST(DemoEventReaderTest, ACutOrDriftedStreamStopsOnceWithTheFirstReason) {
  struct Case {
    const char* name;
    void (*write)(Kiln::Buffer&);
    bool (*read)(Kiln::DemoEventReader&, Kiln::Buffer&);
    std::string reason;
  } cases[] = {
      {"another event where a file read was expected",
       [](Kiln::Buffer& b) { Kiln::DemoEventWriter().Long(b, 0, Kiln::DEMO_FILE_WRITE); },
       [](Kiln::DemoEventReader& r, Kiln::Buffer&) { return r.Take(Kiln::DEMO_FILE_READ); },
       "drifted from its recording (long event 16 where long event 15 was expected)"},
      {"a short event where a long one was expected",
       [](Kiln::Buffer& b) {
         // Both codes are 0, so only the short or long kind can tell this event from the expected
         // one.
         Kiln::DemoEventWriter().Short(b, 0, Kiln::DEMO_MOUSE_STEP);
         b.WriteBits(0, 12);
       },
       [](Kiln::DemoEventReader& r, Kiln::Buffer&) { return r.Take(Kiln::DEMO_MOUSE_STEP); },
       "(short event 0 where long event 0 was expected)"},
      {"the stream ended first", [](Kiln::Buffer&) {},
       [](Kiln::DemoEventReader& r, Kiln::Buffer&) { return r.Take(Kiln::DEMO_DATA_BLOCK); },
       "the recording ended where long event 18 was expected"},
      {"a block longer than the stream",
       [](Kiln::Buffer& b) {
         b.WriteInt32(100);
         b.WriteBytes(reinterpret_cast<const uint8_t*>("abc"), 3);
       },
       [](Kiln::DemoEventReader& r, Kiln::Buffer& out) { return r.ReadBlock(&out); },
       "the recording ends inside an event"},
      {"a block of negative length", [](Kiln::Buffer& b) { b.WriteInt32(-4); },
       [](Kiln::DemoEventReader& r, Kiln::Buffer& out) { return r.ReadBlock(&out); },
       "the recording ends inside an event"},
  };
  for (const Case& c : cases) {
    Stream s;
    // An event written at update 0 is already due at 7, and 7 is what the notice has to name.
    s.update = 7;
    c.write(s.bytes);
    s.reader.Rewind();
    Kiln::Buffer out;
    out.WriteByte(1);
    EXPECT_FALSE(c.read(s.reader, out)) << c.name;
    EXPECT_EQ(out.GetDataLen(), 1) << c.name << ": a refused block leaves the caller's buffer alone";
    ASSERT_EQ(s.stops.size(), 1u) << c.name;
    EXPECT_NE(s.stops[0].find("at update 7"), std::string::npos) << s.stops[0];
    EXPECT_NE(s.stops[0].find(c.reason), std::string::npos) << s.stops[0];
    EXPECT_TRUE(s.reader.Stopped());
    // A later stop neither repeats the notice nor replaces the reason.
    s.reader.Stop("again");
    EXPECT_EQ(s.stops.size(), 1u);
    EXPECT_EQ(s.reader.StopReason(), s.stops[0]);
    s.reader.Rewind();
    EXPECT_FALSE(s.reader.Stopped());
  }
}

TEST(DemoEventReaderTest, ABlockIsReadWholeAfterItsCount) {
  Stream s;
  Kiln::DemoEventWriter().Long(s.bytes, 0, Kiln::DEMO_DATA_BLOCK);
  s.bytes.WriteInt32(3);
  s.bytes.WriteBytes(reinterpret_cast<const uint8_t*>("xyz"), 3);
  s.reader.Rewind();
  // Take passes the header alone; the count and the bytes are left for ReadBlock.
  ASSERT_TRUE(s.reader.Take(Kiln::DEMO_DATA_BLOCK));
  Kiln::Buffer out;
  ASSERT_TRUE(s.reader.ReadBlock(&out));
  EXPECT_EQ(std::string(out.mData.begin(), out.mData.end()), "xyz");
  EXPECT_TRUE(s.reader.AtEnd());
  EXPECT_TRUE(s.stops.empty());
}

}  // namespace
