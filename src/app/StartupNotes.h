#pragma once
// Problems the program plays on through (a damaged scene, a text or picture it
// can do without): each is said once, naming its file, and kept in the order
// it came for whoever asks. Any thread may add one.
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Kiln {

class StartupNotes {
 public:
  using Sink = std::function<void(const std::string&)>;

  // The sink says a note (the debug output, a terminal); it is called without
  // the notes' lock held.
  explicit StartupNotes(Sink sink) : mSink(std::move(sink)) {}

  // Notes and says the problem; false, and nothing said, when it was noted before.
  bool Add(const std::string& text);
  std::vector<std::string> List() const;
  size_t Count() const;

 private:
  Sink mSink;
  mutable std::mutex mMutex;
  std::vector<std::string> mNotes;
  std::set<std::string> mSeen;
};

}  // namespace Kiln
