#pragma once
// The contents of a settings store: keys below the application's key, each with
// typed values, and the text form in which the file store keeps them. Shared by
// the in-memory and the file store so that both accept and refuse the same things.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Settings.h"

namespace platform {

// The key below "SOFTWARE\" + appKey that keyPath names: "" for the application's
// key itself, "Test3D" for "SOFTWARE\<appKey>\Test3D". Absent for any path outside
// it, for an empty or malformed application key, and for empty key names.
// Letter case does not matter.
std::optional<std::string> KeyBelowApp(const std::string& appKey, const std::string& keyPath);

// True when two key or value names are the same without regard to letter case.
bool SameName(std::string_view a, std::string_view b);

class SettingsTable {
 public:
  struct Entry {
    std::string name;
    Value value;
    bool operator==(const Entry&) const = default;
  };
  struct Key {
    std::string path;  // below the application key, "" for the key itself
    std::vector<Entry> values;
    bool operator==(const Key&) const = default;
  };

  // Creates the key when missing and sets the value. False, changing nothing, for
  // a value the store cannot hold: a type other than the three, or a Dword that is
  // not exactly 4 bytes.
  bool Set(const std::string& key, const std::string& name, const Value& value);
  const Value* Find(const std::string& key, const std::string& name) const;
  // A store's Read: the value under the application key, when it fits in room bytes.
  bool ReadBelowApp(const std::string& appKey, const std::string& keyPath, const std::string& name, size_t room,
                    Value* out) const;
  // True when a value was removed. The key stays, as a registry key does.
  bool Erase(const std::string& key, const std::string& name);
  void Clear() { mKeys.clear(); }
  const std::vector<Key>& Keys() const { return mKeys; }
  bool operator==(const SettingsTable&) const = default;

  // The file form: the application key's own values first, then one "[sub\key]"
  // section per key, lines "Name=dword:0000002A", "Name=sz:<escaped bytes>",
  // "Name=binary:<hex>". Names, key names and strings are percent-escaped where a
  // byte would be ambiguous or invisible.
  std::string ToText() const;

  struct ParseError {
    int line = 0;  // 1-based
    std::string reason;
  };
  // Reads the file form. On failure the table is left empty and error says where
  // and why: a malformed line, bad escape or hex, unknown type, duplicate name.
  bool FromText(std::string_view text, ParseError* error);

 private:
  Key* FindKey(const std::string& key);
  const Key* FindKey(const std::string& key) const;

  std::vector<Key> mKeys;  // in the order they were made
};

}  // namespace platform
