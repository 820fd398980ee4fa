// Patch scripts: the input is a patch script loaded twice into a patch bound to a
// small running scene with named nodes on every track. The patch is applied, the
// scene stepped and drawn, the patch applied again, the scene restarted and drawn
// into a small memory image whose guard word must survive.
#include <cstdint>
#include <cstdlib>

#include "ComicsFuzzHost.h"
#include "base/ByteSource.h"
#include "files/XMLParser.h"
#include "game/comics/ComicsPatch.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

namespace {

const char kScene[] = R"(<Comics repeat="2" restart="-1">
  <VarImagePart Name="v" Value="3" ValueImg="abc"/>
  <ImagePart Name="a" Image="abc" X="4" Y="5">
    <Move><MovePart X="30" Y="9" Time="0" MoveTime="40"/><MovePart X="1" Time="60" MoveTime="5"/></Move>
    <Transparency><TransparencyPart Transparency="10" Time="5" MoveTime="20"/></Transparency>
    <Scale><ScalePart Scale="2" Time="3" MoveTime="9"/></Scale>
    <Degree><DegreePart Degree="1" dX="2" dY="2" Time="1" MoveTime="30"/></Degree>
    <RGB><RGBPart R="9" G="8" B="7" Time="2" MoveTime="15"/></RGB>
    <Sound><SoundPart id="S" Time="4"/></Sound>
  </ImagePart>
  <ImagePart Name="b" PersonName="P" X="10" Y="10"><Anime><AnimePart SetAnime="eat" Time="7"/></Anime></ImagePart>
  <ImagePart Name="b" Rectangle="1" Width="9" Height="4" X="1" Y="1"/>
  <ImagePart Name="t" Type="T" Font="F" Text="hi" X="2" Y="20"/>
  <ImagePart Name="w" Type="W" Font="F" Text="a b c" Width="20" Height="9" X="2" Y="2"/>
  <PausePart Time="90" MoveTime="5"/>
</Comics>)";

bool LoadPatch(Kiln::ComicsPatch& patch, const uint8_t* data, size_t size) {
  Kiln::XMLParser parser;
  if (!parser.OpenSource("patch.xml", Kiln::MakeMemorySource(data, size))) return false;
  patch.Load(parser);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzcomics::FuzzHost host;
  Kiln::Comics scene(&host);
  {
    Kiln::XMLParser parser;
    const auto* text = reinterpret_cast<const uint8_t*>(kScene);
    if (!parser.OpenSource("scene.xml", Kiln::MakeMemorySource(text, sizeof kScene - 1))) abort();
    scene.LoadScript(parser);
  }
  Kiln::MemoryImage canvas;
  canvas.Create(48, 32);
  Kiln::Graphics g(&canvas);
  for (int tick = 0; tick < 25; ++tick) scene.Update();
  Kiln::ComicsPatch patch(&host, &scene);
  if (!LoadPatch(patch, data, size)) return 0;
  patch.Apply();
  for (int tick = 0; tick < 100; ++tick) {
    scene.Update();
    if (tick % 25 == 0) scene.Draw(&g);
  }
  LoadPatch(patch, data, size);
  patch.Apply();
  patch.Apply();
  scene.Restart();
  for (int tick = 0; tick < 50; ++tick) scene.Update();
  scene.Draw(&g);
  patch.Clear();
  const uint32_t* bits = canvas.GetBits();
  if (bits[48 * 32] != 0x4BEEFADE) abort();
  return 0;
}
