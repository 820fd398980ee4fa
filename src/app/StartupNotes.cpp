/*
 * Collects distinct texts in arrival order; one mutex guards both the list and the set that spots
 * repeats.
 */
#include "app/StartupNotes.h"

namespace Kiln {

bool StartupNotes::Add(const std::string& text) {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mSeen.insert(text).second) return false;
    mNotes.push_back(text);
  }
  // Outside the lock, so a sink may call List or Count without deadlock.
  if (mSink) mSink(text);
  return true;
}

std::vector<std::string> StartupNotes::List() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mNotes;
}

size_t StartupNotes::Count() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mNotes.size();
}

}  // namespace Kiln
