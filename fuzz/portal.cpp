// The title's portal button file on arbitrary bytes: the reader ends on every
// input, and what it keeps comes from the input (no text longer than it).
#include <cstddef>
#include <cstdint>

#include "files/XMLParser.h"
#include "game/screens/title/TitleWnd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kiln::XMLParser parser;
  if (!parser.OpenSource("properties/KestrelButton.xml", Kiln::MakeMemorySource(data, size))) return 0;
  Kiln::PortalSettings settings;
  Kiln::ReadPortalSettings(parser, &settings);
  if (settings.mUrl.size() > size || settings.mOnImage.size() > size || settings.mOffImage.size() > size) {
    __builtin_trap();
  }
  return 0;
}
