// Threads and the hand-over of work to the main thread.
#include <atomic>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Threads.h"

namespace {

using platform::MainThreadTasks;

TEST(MainThreadTasksTest, RunsWorkPostedFromAnotherThreadInOrder) {
  MainThreadTasks tasks;
  std::vector<int> ran;  // touched only by the thread that runs the tasks
  std::thread poster = platform::StartThread([&] {
    for (int i = 0; i < 100; ++i) tasks.Post([&ran, i] { ran.push_back(i); });
  });
  poster.join();
  EXPECT_TRUE(tasks.HasPending());
  EXPECT_EQ(tasks.RunPending(), 100);
  ASSERT_EQ(ran.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)], i);
  EXPECT_FALSE(tasks.HasPending());
  EXPECT_EQ(tasks.RunPending(), 0);
}

TEST(MainThreadTasksTest, WorkPostedByATaskWaitsForTheNextRound) {
  MainThreadTasks tasks;
  int count = 0;
  std::function<void()> again = [&] {
    ++count;
    tasks.Post(again);  // would never end if run in the same round
  };
  tasks.Post(again);
  EXPECT_EQ(tasks.RunPending(), 1);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(tasks.HasPending());
  EXPECT_EQ(tasks.RunPending(), 1);
  EXPECT_EQ(count, 2);
}

TEST(MainThreadTasksTest, PostsFromManyThreadsAtOnceAreAllKept) {
  MainThreadTasks tasks;
  std::atomic<int> sum{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.push_back(platform::StartThread([&] {
      for (int i = 0; i < 500; ++i) tasks.Post([&sum] { ++sum; });
    }));
  }
  int ran = 0;
  // Serve the queue while the posters run, as the main loop does.
  while (ran < 4000) ran += tasks.RunPending();
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(sum.load(), 4000);
}

TEST(ThreadsTest, PrioritiesAreRememberedAndIdsDiffer) {
  uint64_t mainId = platform::ThisThreadId();
  EXPECT_NE(mainId, 0u);
  platform::Priority seen = platform::Priority::Normal;
  uint64_t otherId = 0;
  std::thread thread = platform::StartThread(
      [&] {
        seen = platform::ThisThreadPriority();
        otherId = platform::ThisThreadId();
      },
      platform::Priority::AboveNormal);
  thread.join();
  EXPECT_EQ(seen, platform::Priority::AboveNormal);
  EXPECT_NE(otherId, mainId);
  EXPECT_EQ(platform::ThisThreadPriority(), platform::Priority::Normal);
}

TEST(ThreadsTest, TheLockIsRecursive) {
  platform::Lock lock;
  std::lock_guard<platform::Lock> outer(lock);
  EXPECT_TRUE(lock.try_lock());  // the same thread enters again
  lock.unlock();
}

}  // namespace
