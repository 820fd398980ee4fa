#pragma once
// Typed settings values under named keys, in place of the system registry.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The value-type numbers are kept as the registry has them: demo files record them.
enum class ValueType : uint32_t { String = 1, Binary = 3, Dword = 4 };

struct Value {
  ValueType type = ValueType::Binary;
  std::vector<uint8_t> bytes;  // exactly as written (a Dword is 4 bytes, low first)

  static Value Dword(uint32_t v);
  static Value String(const std::string& s, bool withTerminator);
  bool operator==(const Value&) const = default;
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The application's key below the software root, such as "Quillmoor\Emberdish2".
  // Only "SOFTWARE\" + this key and the keys below it are stored; any other key
  // path reads as absent and refuses writes. Setting it loads what was stored.
  virtual void SetAppKey(const std::string& appKey) = 0;
  // keyPath is a Windows-style key under the user's software root, such as
  // "SOFTWARE\Quillmoor\Emberdish2" or "...\Test3D"; keys compare without regard
  // to case. Write creates missing keys; false when the store cannot be written.
  virtual bool Write(const std::string& keyPath, const std::string& name, const Value& value) = 0;
  // False when the key or value is missing, or the value is larger than room bytes.
  virtual bool Read(const std::string& keyPath, const std::string& name, size_t room, Value* out) = 0;
  virtual void Erase(const std::string& keyPath, const std::string& name) = 0;
  // What went wrong when the stored settings were read ("" when nothing did), such
  // as a settings file that could not be parsed: that file is kept beside the new
  // one (its name is in the text) and the store starts empty.
  virtual std::string Problem() const = 0;
  // The file the store writes, as the system names it; "" when it keeps nothing
  // on disk.
  virtual std::string FilePath() const = 0;
};

}  // namespace platform
