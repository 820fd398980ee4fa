#pragma once
// Settings kept in a text file per application key, in place of the registry:
// $XDG_CONFIG_HOME (default ~/.config) / <app key, "\" as "/"> / settings.ini.
#include <mutex>
#include <string>

#include "platform/Settings.h"
#include "platform/SettingsTable.h"

namespace platform {

class FileSettingsStore : public SettingsStore {
 public:
  // Reads XDG_CONFIG_HOME and loads the file. A file that does not parse is
  // renamed to "settings.ini.bad" (".bad.1", ".bad.2" ... when that exists) and the
  // store starts empty; a file that exists but cannot be read is left alone and
  // the store refuses writes, so that it is never replaced.
  void SetAppKey(const std::string& appKey) override;
  // Each change rewrites the whole file: a temporary file beside it is written,
  // flushed to disk and renamed over it, so a crash leaves the old or the new file.
  // A write that leaves every value as it is does not touch the file.
  // A write that fails (no room, no right to the folder) names the file in
  // Problem().
  bool Write(const std::string& keyPath, const std::string& name, const Value& value) override;
  bool Read(const std::string& keyPath, const std::string& name, size_t room, Value* out) override;
  void Erase(const std::string& keyPath, const std::string& name) override;
  std::string Problem() const override;
  std::string FilePath() const override;  // "" until a usable application key is set
  std::string Folder() const;             // the folder of that file

  // Files larger than this are not settings files.
  static constexpr size_t kMaxFileBytes = 4 << 20;

 private:
  bool Persist(const SettingsTable& table);
  void Load();

  mutable std::recursive_mutex mLock;
  std::string mAppKey;
  std::string mFolder, mPath;
  SettingsTable mTable;
  bool mWritable = false;
  std::string mProblem;
};

}  // namespace platform
