// The settings-file parser on arbitrary bytes: it must never crash, and what it
// accepts must come back unchanged through the file form.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/SettingsTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::SettingsTable table;
  platform::SettingsTable::ParseError error;
  if (!table.FromText(text, &error)) {
    if (error.line < 1 || error.reason.empty() || !table.Keys().empty()) std::abort();
    return 0;
  }
  std::string written = table.ToText();
  platform::SettingsTable again;
  if (!again.FromText(written, &error)) std::abort();
  if (!(again == table) || again.ToText() != written) std::abort();
  return 0;
}
