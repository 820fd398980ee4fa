/*
 * Walks the text's code points in order and looks each up in the code page; tab (9) and DEL (127)
 * yield no event, 0xA0 does.
 */
#include "platform/CodePage.h"
#include "platform/Window.h"

namespace platform {

std::vector<InputEvent> TextInputEvents(const std::string& utf8) {
  std::vector<InputEvent> events;
  for (char32_t cp : Utf8ToCodePoints(utf8)) {
    if (cp < 32 || (cp >= 127 && cp < 0xA0)) continue;  // control characters, C1 too
    const std::optional<uint8_t> byte = FindCodePageByte(cp);
    events.push_back(byte ? InputEvent::Char(*byte) : InputEvent::Refused(cp));
  }
  return events;
}

}  // namespace platform
