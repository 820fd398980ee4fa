// Each thread's crash stack is given back when the thread ends: the sanitizer
// build's leak check runs over this test.
#include <signal.h>

#include <thread>

#include <gtest/gtest.h>

#include "platform/CrashHandler.h"

namespace {

TEST(SignalStackTest, AThreadGetsItsStackAndGivesItBackWhenItEnds) {
  for (int i = 0; i < 3; ++i) {
    std::thread worker([] {
      platform::AddCrashStackForThisThread();
      stack_t current{};
      ASSERT_EQ(sigaltstack(nullptr, &current), 0);
      EXPECT_EQ(current.ss_flags & SS_DISABLE, 0);
      EXPECT_NE(current.ss_sp, nullptr);
    });
    worker.join();
  }
}

}  // namespace
