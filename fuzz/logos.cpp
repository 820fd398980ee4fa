// The logo file on arbitrary bytes: the reader must end on every input, keep
// only logos that belong to a step it has read, and hold no more entries than
// the input has bytes for.
#include <cstddef>
#include <cstdint>

#include "files/XMLParser.h"
#include "game/screens/title/TitleScreen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kiln::XMLParser parser;
  if (!parser.OpenSource("properties/logos.xml", Kiln::MakeMemorySource(data, size))) return 0;
  Kiln::LogoFile file;
  Kiln::ReadLogoFile(parser, &file);
  size_t entries = file.mSteps.size() + file.mLoadingLogos.size() + file.mTitleLogos.size();
  for (const Kiln::LogoStepEntry& step : file.mSteps) entries += step.mLogos.size();
  // Every entry needs at least "<a/>" in the text.
  if (entries * 4 > size) __builtin_trap();
  return 0;
}
