/*
 * Writes files below one root folder and runs queued jobs on threads. Text goes through Bytes,
 * which resolves the path and replaces any existing file. Later only collects jobs; nothing runs
 * until RunQueued takes the list.
 */
#include "Datagen.h"

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace datagen {

Output::Output(std::filesystem::path root) : mRoot(std::move(root)) {}

// Manifest-style backslashes work too: "levels\a.xml" and "levels/a.xml" name the same file.
std::filesystem::path Output::Resolve(const std::string& path) const {
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  return mRoot / p;
}

void Output::Bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const auto file = Resolve(path);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!stream) throw std::runtime_error("cannot write " + file.string());
}

void Output::Text(const std::string& path, const std::string& contents) {
  Bytes(path, std::vector<std::uint8_t>(contents.begin(), contents.end()));
}

void Output::Later(std::function<void()> job) {
  std::lock_guard<std::mutex> lock(mJobsLock);
  mJobs.push_back(std::move(job));
}

void Output::RunQueued(unsigned threads) {
  std::vector<std::function<void()>> jobs;
  {
    std::lock_guard<std::mutex> lock(mJobsLock);
    // Taking the list leaves the lock free while jobs run; a job that calls Later queues for the
    // next RunQueued.
    jobs.swap(mJobs);
  }
  std::atomic<std::size_t> next{0};
  std::mutex errorLock;
  std::string error;
  auto worker = [&] {
    // The shared counter hands each index to one worker.
    for (std::size_t i; (i = next++) < jobs.size();) {
      try {
        jobs[i]();
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> lock(errorLock);
        // A failed job does not stop the others; the first message is thrown after the join.
        if (error.empty()) error = e.what();
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < std::max(1u, threads); ++t) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  if (!error.empty()) throw std::runtime_error(error);
}

}  // namespace datagen
