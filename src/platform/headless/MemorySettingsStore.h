#pragma once
// Settings kept in memory only: the store of the fake platform.
#include <mutex>
#include <string>

#include "platform/Settings.h"
#include "platform/SettingsTable.h"

namespace platform {

class MemorySettingsStore : public SettingsStore {
 public:
  void SetAppKey(const std::string& appKey) override;
  bool Write(const std::string& keyPath, const std::string& name, const Value& value) override;
  bool Read(const std::string& keyPath, const std::string& name, size_t room, Value* out) override;
  void Erase(const std::string& keyPath, const std::string& name) override;
  std::string Problem() const override;
  std::string FilePath() const override { return {}; }  // nothing is kept on disk

  // Fault injection: while false every write fails and changes nothing.
  void SetWritable(bool writable);
  // What is stored, for tests to inspect.
  SettingsTable Contents() const;
  int WriteCount() const;

 private:
  mutable std::recursive_mutex mLock;
  std::string mAppKey;
  SettingsTable mTable;
  bool mWritable = true;
  int mWriteCount = 0;
};

}  // namespace platform
