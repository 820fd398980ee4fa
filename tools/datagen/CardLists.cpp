// The video card lists beside the pack. The capability test reads them from the
// game's working folder as plain text, one name a line, matched anywhere in the
// adapter's description. "vhwb.dat" names the adapters that draw in 3-D but
// should not be chosen without the player asking: rasterisers that run on the
// processor, where the 3-D path costs more than the 2-D one it replaces. No
// "vhw.dat" is written: every other adapter counts as supported.
#include "Datagen.h"

namespace datagen {

namespace {

const char* const kNotRecommended[] = {
    "llvmpipe",             // the GL of a machine without a graphics driver
    "softpipe",             // the same, without LLVM
    "software rasterizer",  // older GL in software
    "swrast",
    "SDL software",  // SDL's own renderer
};

}  // namespace

void WriteCardLists(Output& out) {
  std::string lines;
  for (const char* name : kNotRecommended) lines += std::string(name) + "\n";
  out.Text(kUnsupportedCardList, lines);
}

}  // namespace datagen
