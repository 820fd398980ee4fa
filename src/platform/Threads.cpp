#include "platform/Threads.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <utility>

namespace platform {

namespace {

// What the thread asked for; the scheduler may not have granted it.
thread_local Priority tPriority = Priority::Normal;

int NiceFor(Priority priority) {
  switch (priority) {
    case Priority::AboveNormal: return -2;
    case Priority::Highest: return -5;
    case Priority::Normal: break;
  }
  return 0;
}

}  // namespace

std::thread StartThread(std::function<void()> body, Priority priority) {
  return std::thread([body = std::move(body), priority]() {
    SetThisThreadPriority(priority);
    body();
  });
}

void SetThisThreadPriority(Priority priority) {
  tPriority = priority;
  // On Linux the nice value is per thread. Lowering it needs privileges a desktop
  // program rarely has; the refusal is expected and harmless.
  (void)setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), NiceFor(priority));
}

Priority ThisThreadPriority() { return tPriority; }

uint64_t ThisThreadId() { return static_cast<uint64_t>(syscall(SYS_gettid)); }

// --- MainThreadTasks -------------------------------------------------------------

void MainThreadTasks::Post(std::function<void()> task) {
  std::function<void()> waker;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mTasks.push_back(std::move(task));
    waker = mWaker;
  }
  if (waker) waker();
}

void MainThreadTasks::SetWaker(std::function<void()> waker) {
  std::lock_guard<std::mutex> lock(mMutex);
  mWaker = std::move(waker);
}

int MainThreadTasks::RunPending() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    batch.swap(mTasks);
  }
  // Run outside the lock: a task may post more work, which waits for the next call.
  for (auto& task : batch) task();
  return static_cast<int>(batch.size());
}

bool MainThreadTasks::HasPending() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return !mTasks.empty();
}

}  // namespace platform
