/*
 * Keeps settings in a table that lives no longer than the object itself. Write and Erase turn a
 * key path into a table key with KeyBelowApp and the key from SetAppKey, while Read passes both on
 * to the table. The methods that use this state take the same lock.
 */
#include "platform/headless/MemorySettingsStore.h"

namespace platform {

void MemorySettingsStore::SetAppKey(const std::string& appKey) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  // The values belong to the key they were written under; another key starts empty.
  auto folded = [](std::string key) {
    if (!key.empty() && (key.back() == '\\' || key.back() == '/')) key.pop_back();
    return key;
  };
  // One trailing slash or backslash does not count: going from "Foo\Bar\" to "Foo\Bar" keeps the
  // values.
  if (!SameName(folded(appKey), folded(mAppKey))) mTable.Clear();
  mAppKey = appKey;
}

bool MemorySettingsStore::Write(const std::string& keyPath, const std::string& name, const Value& value) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  auto key = KeyBelowApp(mAppKey, keyPath);
  if (!key || !mWritable) return false;
  if (!mTable.Set(*key, name, value)) return false;
  // Writes refused by the key, the writable switch or the table return earlier, so they are not
  // counted.
  ++mWriteCount;
  return true;
}

bool MemorySettingsStore::Read(const std::string& keyPath, const std::string& name, size_t room, Value* out) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  return mTable.ReadBelowApp(mAppKey, keyPath, name, room, out);
}

void MemorySettingsStore::Erase(const std::string& keyPath, const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  auto key = KeyBelowApp(mAppKey, keyPath);
  if (key && mWritable) mTable.Erase(*key, name);
}

std::string MemorySettingsStore::Problem() const { return {}; }

void MemorySettingsStore::SetWritable(bool writable) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  mWritable = writable;
}

SettingsTable MemorySettingsStore::Contents() const {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  return mTable;
}

int MemorySettingsStore::WriteCount() const {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  return mWriteCount;
}

}  // namespace platform
