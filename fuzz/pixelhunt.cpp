// Pixel-hunt files: the input is read both as a person file and as a group file
// of one hunt over a small scene with named pictures, and the hunt is then
// played: clicks over the scene and the hint button, ticks until every flight
// and leave has run its course, drawing the hunt as it goes.
#include <cstdint>
#include <cstdlib>

#include "ComicsFuzzHost.h"
#include "base/Random.h"
#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/PixelHunt.h"

namespace {

class HuntFuzzHost : public Kiln::PixelHuntHost {
 public:
  Kiln::MemoryImage* LoadImageFile(const std::string& fileName) override {
    if (fileName.empty() || fileName[0] == 'x') return nullptr;
    const int width = 1 + static_cast<int>(fileName.size() * 3 % 40);
    return fuzzcomics::MakePicture(width, 1 + static_cast<unsigned char>(fileName[0]) % 30, 0x80402010u);
  }
  Kiln::Comics* Scene() override { return &mScene; }
  Kiln::ComicsHost* SceneHost() override { return &mSceneHost; }
  Kiln::PlayerProfile* CurrentPlayer() override { return &mPlayer; }

  Kiln::ComicsHost mSceneHost;
  Kiln::Comics mScene{&mSceneHost};
  Kiln::PlayerProfile mPlayer;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kiln::SeedRandom(5);
  static Kiln::MemoryImage* button = fuzzcomics::MakePicture(40, 30, 0xFF000000u);
  Kiln::IMAGE_BUTTON_HINT_ACTIVE = button;
  HuntFuzzHost host;
  host.mPlayer.mHintShown[25] = 1;
  for (const char* name : {"table", "wall", "table"}) {
    auto* image = new Kiln::ComicsImage(&host.mScene);
    image->mName = name;
    image->mImage = nullptr;
    host.mScene.mImages.push_back(image);
  }
  // One canvas for every input: making an 800 x 600 picture cost more than the hunt.
  static Kiln::MemoryImage canvas;
  if (canvas.mWidth == 0) canvas.Create(800, 600);
  Kiln::Graphics g(&canvas);
  {
    Kiln::PixelHunt hunt(&host);
    hunt.Load("persons.xml", Kiln::MakeMemorySource(data, size));
    hunt.LoadGroups("groups.xml", Kiln::MakeMemorySource(data, size));
    // Clicks at points taken from the input, over the scene and the hint button.
    for (size_t i = 0; i + 1 < size && i < 64; i += 2) {
      if (hunt.mPersonList) {
        for (auto& person : hunt.mPersonList->mPersons) person->mShown = person->mSlot >= 0;
      }
      hunt.MouseDown(data[i] % 2 ? 700 + data[i] % 60 : data[i], data[i + 1] / 4, 1);
      hunt.UpdateCursor(data[i], data[i + 1]);
      for (int tick = 0; tick < 16; ++tick) hunt.Update();
      if (i % 8 == 0) {  // drawing is the slow part: every fourth click
        for (Kiln::ComicsImage* image : host.mScene.mImages) hunt.DrawAttached(&g, image);
        hunt.Draw(&g);
      }
    }
    for (int tick = 0; tick < 320; ++tick) hunt.Update();
  }
  for (Kiln::ComicsImage* image : host.mScene.mImages) {
    if (!image->mPixelObjects.empty()) abort();  // a deleted hunt leaves nothing behind
  }
  return 0;
}
