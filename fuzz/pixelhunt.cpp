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
#include "game/level/hunt/PixelHunt.h"

namespace {

// The scene hands the objects attached to its pictures to the hunt, as the game does.
class HuntSceneHost : public fuzzcomics::FuzzHost {
 public:
  void DrawPixelObjects(Kiln::Graphics* g, Kiln::ComicsImage* node) override {
    if (mHunt) mHunt->DrawAttached(g, node);
  }
  Kiln::PixelHunt* mHunt = nullptr;
};

class HuntFuzzHost : public Kiln::PixelHuntHost, public Kiln::PixelHuntLevel {
 public:
  Kiln::MemoryImage* LoadImageFile(const std::string& fileName) override {
    if (fileName.empty() || fileName[0] == 'x') return nullptr;
    const int width = 1 + static_cast<int>(fileName.size() * 3 % 40);
    return fuzzcomics::MakePicture(width, 1 + static_cast<unsigned char>(fileName[0]) % 30, 0x80402010u);
  }
  Kiln::Comics* Scene() override { return &mScene; }
  Kiln::ComicsHost* SceneHost() override { return &mSceneHost; }
  Kiln::PlayerProfile* CurrentPlayer() override { return &mPlayer; }
  // The level's side of the play is counted, not carried out.
  void PlaySample(int) override { ++mCalls; }
  Kiln::ParticleEmitter* SpawnEffect(const std::string&, float, float) override {
    ++mCalls;
    return nullptr;
  }
  bool HasEffect(const std::string&) override { return true; }
  void RenderEffects(Kiln::Graphics*) override { ++mCalls; }
  bool LessonPending() override { return mPlayer.mHintShown[25] != 1 && !mPlayer.mHintsDisabled; }
  bool HintShown() override { return false; }
  bool CheckHintDone(int, int, int) override { return true; }
  void LaunchCoin(int, int, int, int) override { ++mCalls; }
  void AddBonusCoin() override { ++mCalls; }
  void AddServed() override { ++mCalls; }
  void SetCursor(int) override {}
  int TimeLeft() override { return 95; }
  void DrawWrappedText(Kiln::Graphics* g, int x, int y, int w, int h, const std::string&, int, int) override {
    g->FillRect(x, y, w, h);
  }

  HuntSceneHost mSceneHost;
  Kiln::Comics mScene{&mSceneHost};
  Kiln::PlayerProfile mPlayer;
  int mCalls = 0;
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
    Kiln::PixelHunt hunt(&host, &host);
    host.mSceneHost.mHunt = &hunt;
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
        host.mScene.Draw(&g);
        hunt.Draw(&g);
      }
    }
    for (int tick = 0; tick < 320; ++tick) hunt.Update();
    host.mSceneHost.mHunt = nullptr;
  }
  for (Kiln::ComicsImage* image : host.mScene.mImages) {
    if (!image->mPixelObjects.empty()) abort();  // a deleted hunt leaves nothing behind
  }
  return 0;
}
