// The demo event writer on its own: event headers with their 4-bit times, and
// fillers that bridge quiet stretches longer than 4 bits can say.
#include <gtest/gtest.h>

#include <string>

#include "app/DemoEventWriter.h"
#include "app/DemoStream.h"
#include "support/BitStrings.h"

namespace {

using testsupport::Bits;
using testsupport::Field;

TEST(DemoEventWriterTest, StampsEachEventWithTheUpdatesSinceTheLastAndBridgesLongGaps) {
  const std::string filler = Field(15, 4) + "0" + Field(Kiln::DEMO_FILLER, 5);
  struct Case {
    int update;
    bool isShort;
    std::string bits;
  } cases[] = {
      {15, false, Field(15, 4) + "0" + Field(Kiln::DEMO_KEY_DOWN, 5)},  // 15 still fits
      {15, true, Field(0, 4) + "1" + "1"},                              // same update: time 0
      {16 + 15, false, filler + Field(1, 4) + "0" + Field(Kiln::DEMO_KEY_DOWN, 5)},
      {31 + 45, true, filler + filler + Field(15, 4) + "1" + "1"},
      {10, false, Field(0, 4) + "0" + Field(Kiln::DEMO_KEY_DOWN, 5)},  // behind: no negative time
  };
  Kiln::DemoEventWriter writer;
  for (const Case& c : cases) {
    Kiln::Buffer stream;
    if (c.isShort) {
      writer.Short(stream, c.update, Kiln::DEMO_MOUSE_BUTTON);
    } else {
      writer.Long(stream, c.update, Kiln::DEMO_KEY_DOWN);
    }
    EXPECT_EQ(Bits(stream), c.bits) << c.update;
  }
  EXPECT_EQ(writer.LastEventTime(), 76);
}

}  // namespace
