// Scene scripts: the input is a script read through the scene loader with a host
// that knows a few pictures, fonts, sounds and one customer figure, and whose
// event patches move the start time and restart. The scene is then stepped, clicked
// now and then and drawn into a small memory image whose guard word must survive.
#include <cstdint>
#include <cstdlib>

#include "ComicsFuzzHost.h"
#include "base/ByteSource.h"
#include "files/XMLParser.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

using fuzzcomics::FuzzHost;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzHost host;
  Kiln::Comics scene(&host);
  {
    Kiln::XMLParser parser;
    if (!parser.OpenSource("fuzz.xml", Kiln::MakeMemorySource(data, size))) return 0;
    scene.LoadScript(parser);
  }
  Kiln::MemoryImage canvas;
  canvas.Create(48, 32);
  Kiln::Graphics g(&canvas);
  for (int tick = 0; tick < 300; ++tick) {
    scene.Update();
    if (tick % 97 == 50) scene.MouseDown();
    if (tick % 10 == 0) scene.Draw(&g);
  }
  scene.Draw(&g);
  const uint32_t* bits = canvas.GetBits();
  if (bits[48 * 32] != 0x4BEEFADE) abort();
  return 0;
}
