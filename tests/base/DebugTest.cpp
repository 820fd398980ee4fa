/*
 * Checks the names given to error codes, the target of debug text and the lock. DebugPrintf writes
 * to the current platform, which the fixture supplies, and to stderr when there is none.
 */
#include "base/Debug.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>

#include "support/FakePlatformFixture.h"

namespace {

using namespace Kiln;

TEST(GetDirectXErrorName, NamesAndHexadecimal) {
  struct Case {
    uint32_t code;
    const char* name;
  };
  // Some codes are shared between libraries, so the table also fixes which name is given:
  // 0x80070057 reads DDERR_INVALIDPARAMS. An unknown code becomes lower-case hexadecimal without
  // prefix or padding.
  const Case cases[] = {
      {0x887601C2u, "DDERR_SURFACELOST"},
      {0x88780096u, "DSERR_BUFFERLOST"},
      {0x80004005u, "DSERR_GENERIC"},
      {0x80004001u, "DDERR_UNSUPPORTED"},
      {0x80070057u, "DDERR_INVALIDPARAMS"},
      {0x8007000Eu, "E_OUTOFMEMORY"},
      {0x88760005u, "DDERR_ALREADYINITIALIZED"},
      {0x887602BBu, "DDERR_DEVICEDOESNTOWNSURFACE"},
      {0x88760836u, "D3DERR_NOTINBEGINSTATEBLOCK"},
      {0x887800AAu, "DSERR_UNINITIALIZED"},
      {0x12345u, "12345"},
      {0u, "0"},
      {0x88760001u, "88760001"},
      {0xFFFFFFFFu, "ffffffff"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetDirectXErrorName(static_cast<int32_t>(c.code)), c.name) << std::hex << c.code;
  }
}

class DebugOutputTest : public testsupport::FakePlatformFixture {};

TEST_F(DebugOutputTest, DebugPrintfGoesToThePlatformsDebugOutput) {
  DebugPrintf("%s %d\n", "frame", 12);
  std::string longLine(400, 'L');
  DebugPrintf("%s|%d", longLine.c_str(), 7);
  EXPECT_EQ(Desktop().DebugText(), "frame 12\n" + longLine + "|7");
}

TEST(DebugPrintf, WithoutAPlatformWritesToStderr) {
  // A platform left in place would take the text, and the capture would stay empty.
  ASSERT_FALSE(platform::HasCurrent());
  testing::internal::CaptureStderr();
  DebugPrintf("early %s", "trace");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "early trace");
}

TEST(CriticalSection, SameThreadEntersAgainAndOtherThreadsWait) {
  CriticalSection lock;
  lock.Enter();
  lock.Enter();
  lock.Leave();
  lock.Leave();

  int counter = 0;
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      std::lock_guard<CriticalSection> hold(lock);
      // The second guard would hang on a lock that its own thread cannot enter twice.
      std::lock_guard<CriticalSection> again(lock);
      ++counter;
    }
  };
  std::thread other(work);
  work();
  other.join();
  // The increment is not atomic, so overlapping threads could lose some and end below 2 x 20000.
  EXPECT_EQ(counter, 40000);
}

}  // namespace
