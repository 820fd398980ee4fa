// The crash report hand-off as the report process reads it: whatever the file
// holds, a hand-off it accepts is written back and read again to the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/CrashReporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Kiln::CrashReporter::HandOff handOff;
  std::string error;
  if (!Kiln::CrashReporter::ParseHandOff(text, "fuzz.dat", &handOff, &error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  Kiln::CrashReporter::HandOff again;
  if (!Kiln::CrashReporter::ParseHandOff(Kiln::CrashReporter::FormatHandOff(handOff), "again.dat", &again, &error) ||
      again.text != handOff.text || again.title != handOff.title || again.fields != handOff.fields ||
      again.hasUploadFile != handOff.hasUploadFile) {
    std::abort();
  }
  return 0;
}
