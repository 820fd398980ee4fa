/*
 * Packs a number or a text into a typed value's bytes, with no store involved.
 */
#include "platform/Settings.h"

namespace platform {

Value Value::Dword(uint32_t v) {
  Value value;
  value.type = ValueType::Dword;
  // Shifting fixes the order whatever the host's own: 0x12345678 becomes 78 56 34 12.
  value.bytes = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                 static_cast<uint8_t>(v >> 24)};
  return value;
}

Value Value::String(const std::string& s, bool withTerminator) {
  Value value;
  value.type = ValueType::String;
  value.bytes.assign(s.begin(), s.end());
  if (withTerminator) value.bytes.push_back(0);
  return value;
}

}  // namespace platform
