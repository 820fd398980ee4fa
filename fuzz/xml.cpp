// Hostile XML: the pull parser must end every document with an element stream, a
// clean end or a failure, never a crash or a hang.
#include <cstddef>
#include <cstdint>

#include "files/XMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kiln::XMLParser parser;
  if (!parser.OpenSource("fuzz.xml", Kiln::MakeMemorySource(data, size))) return 0;
  Kiln::XMLElement element;
  size_t count = 0;
  while (parser.NextElement(&element)) {
    count += element.mAttributes.size();
    if (++count > 4 * size + 16) __builtin_trap();  // more elements than bytes: a loop
  }
  return 0;
}
