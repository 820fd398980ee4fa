#pragma once
// Threads, locks and the hand-over of work to the main thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// The framework's lock: the same thread may enter it again.
using Lock = std::recursive_mutex;
// A one-way hand-over between threads: written with release, polled with acquire.
using Flag = std::atomic<bool>;
using Counter = std::atomic<int>;

enum class Priority { Normal, AboveNormal, Highest };

// Starts a thread running body. Priorities are advisory: raising one needs
// privileges that a desktop program does not have, and that is not an error.
std::thread StartThread(std::function<void()> body, Priority priority = Priority::Normal);
void SetThisThreadPriority(Priority priority);
Priority ThisThreadPriority();
uint64_t ThisThreadId();

// Work posted from any thread, run on the main thread when it next serves the queue
// (the main thread's sleep does so). Safe to post from inside a running task.
class MainThreadTasks {
 public:
  void Post(std::function<void()> task);
  // Runs what was posted before the call; returns how many ran.
  int RunPending();
  bool HasPending() const;
  // Called, on the posting thread, after each post: a main thread that blocks
  // while it waits is woken by it. Empty for none.
  void SetWaker(std::function<void()> waker);

 private:
  mutable std::mutex mMutex;
  std::vector<std::function<void()>> mTasks;
  std::function<void()> mWaker;
};

}  // namespace platform
