// The game's loading pattern end to end: a pack made by the pack tool from a
// folder of pictures, sounds, a font and the manifest; the loose files removed so
// that only the pack serves; the "Game" group loaded one resource per call on a
// worker thread while the main thread polls the progress count and keeps drawing
// with a font loaded earlier.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "ResourceLoadingFixture.h"
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"
#include "support/PakTool.h"
#include "support/Pixels.h"

namespace restest {
namespace {

namespace fs = std::filesystem;
using Kiln::ImageFont;

class ResourcePackTest : public ResourceLoadingTest {
 protected:
  // Writes the game's files below "data/" and packs them into "main.pak".
  void MakePack() {
    WritePicture("data/images/hero.png", 2, 2, {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0});
    WritePicture("data/images/_hero.png", 2, 2, {0xFF0000FF, 0xFF000080, 0xFF000040, 0xFF000000});
    WriteFlat("data/images/tiles.png", 8, 4, 0xFF00FF00);
    WriteSound("data/sounds/beep.wav");
    const testsupport::Bytes ogg = testsupport::EncodeOggSine(22050, 1, 4000, 300);
    mDir.Write("data/sounds/tone.ogg", std::string(ogg.begin(), ogg.end()));
    WritePicture("data/fonts/glyphs.png", 4, 2,
                 {0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF});
    mDir.Write("data/fonts/main.txt",
               "CreateLayer Main;\n"
               "LayerSetImage Main 'glyphs.png';\n"
               "LayerSetImageMap Main ('A', 'B') ((0, 0, 2, 2), (2, 0, 2, 2));\n"
               "LayerSetCharWidths Main ('A', 'B') (2, 2);\n"
               "LayerSetAscent Main 2;\n");
    mDir.Write("data/properties/resources.xml", R"(<?xml version="1.0"?>
<ResourceManifest>
  <Resources id="Init">
    <Font id="FONT_UI" path="fonts\main.txt"/>
  </Resources>
  <Resources id="Game">
    <SetDefaults path="images" idprefix="IMAGE_"/>
    <Image id="HERO" path="hero.png" nopal />
    <Image id="TILES" path="tiles.png" rows="2" cols="4"/>
    <SetDefaults path="sounds" idprefix="SOUND_"/>
    <Sound id="BEEP" path="beep"/>
    <Sound id="TONE" path="tone" volume="0.8"/>
    <SetDefaults path="fonts" idprefix="FONT_"/>
    <Font id="GAME" path="main.txt" tags="big"/>
    <Font id="SMALL" path="!ref:FONT_GAME"/>
  </Resources>
</ResourceManifest>
)");
    const fs::path tool = PackTool();
    ASSERT_TRUE(fs::exists(tool)) << "the pack tool is built with the tests: " << tool;
    const std::string command =
        "\"" + tool.string() + "\" \"" + mDir.File("data") + "\" \"" + mDir.File("main.pak") + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    fs::remove_all(mDir.Path() / "data");
    ASSERT_TRUE(CurrentPakInterface()->AddPakFile("main.pak")) << CurrentPakInterface()->GetErrorText();
  }
};

TEST_F(ResourcePackTest, AGroupLoadsOnAWorkerWhileTheMainThreadPollsAndDraws) {
  MakePack();
  ASSERT_TRUE(mManager.ParseResourcesFile("properties\\resources.xml")) << mManager.GetErrorText();
  ASSERT_TRUE(mManager.LoadResources("Init")) << mManager.GetErrorText();
  auto* ui = dynamic_cast<ImageFont*>(mManager.GetFontThrow("FONT_UI"));
  ASSERT_NE(ui, nullptr);

  const int expected = mManager.GetNumResources("Game");
  EXPECT_EQ(expected, 6);
  std::atomic<int> progress{0};
  std::atomic<bool> finished{false};
  std::thread loader([&] {
    mManager.StartLoadResources("Game");
    while (mManager.LoadNextResource()) progress.fetch_add(1);
    finished.store(true);
  });

  // The main thread's side: a frame at a time, reading the counter for the bar.
  auto canvas = testsupport::MakeImage(8, 4, 0xFF000000);
  Kiln::Graphics g(canvas.get());
  int last = 0, frames = 0;
  bool monotonic = true;
  // At least one frame even when a fast worker is done before the first look.
  do {
    const int now = progress.load();
    monotonic = monotonic && now >= last;
    last = now;
    ui->DrawString(&g, 0, 2, "AB", Kiln::Color::White, Kiln::Rect());
    ++frames;
    std::this_thread::yield();
  } while (!finished.load());
  loader.join();
  EXPECT_TRUE(monotonic);
  EXPECT_GT(frames, 0);
  EXPECT_FALSE(mManager.HadError()) << mManager.GetErrorText();
  EXPECT_EQ(progress.load(), expected);

  // Everything came out of the pack.
  Kiln::MemoryImage* hero = mManager.GetImageThrow("IMAGE_HERO").GetMemoryImage();
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(testsupport::PixelsOf(*hero), (std::vector<uint32_t>{0xFF102030, 0x80405060, 0x40708090, 0x00A0B0C0}));
  Kiln::MemoryImage* tiles = mManager.GetImageThrow("IMAGE_TILES").GetMemoryImage();
  EXPECT_EQ(tiles->GetCelWidth(), 2);
  EXPECT_EQ(tiles->GetCelHeight(), 2);
  const int beep = mManager.GetSoundThrow("SOUND_BEEP");
  const int tone = mManager.GetSoundThrow("SOUND_TONE");
  EXPECT_NE(beep, tone);
  EXPECT_DOUBLE_EQ(mHost.mSounds.mVolumes[tone], 0.8);
  // The decoded tone sounds.
  std::shared_ptr<Kiln::SoundInstance> instance = mHost.mSounds.GetSoundInstance(unsigned(tone));
  ASSERT_NE(instance, nullptr);
  ASSERT_TRUE(instance->Play(false, true));
  std::vector<int16_t> out(2 * 2000);
  mHost.mSounds.Device().Mix(out.data(), 2000);
  EXPECT_GT(testsupport::Peak(out), 1000);
  EXPECT_TRUE(mHost.mSounds.Holds(beep));

  auto* small = dynamic_cast<ImageFont*>(mManager.GetFontThrow("FONT_SMALL"));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->mTagVector, (std::vector<std::string>{"BIG"}));
  auto drawn = testsupport::MakeImage(5, 2, 0xFF000000);
  Kiln::Graphics d(drawn.get());
  small->DrawString(&d, 1, 2, "BA", Kiln::Color::White, Kiln::Rect());
  EXPECT_EQ(testsupport::PixelsOf(*drawn),
            (std::vector<uint32_t>{0xFF000000, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000, 0xFFFF0000, 0xFF000000, 0xFF0000FF,
                                   0xFF0000FF, 0xFFFF0000, 0xFFFF0000}));
  EXPECT_EQ(testsupport::PixelsOf(*canvas),
            (std::vector<uint32_t>{0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFF000000, 0xFF000000, 0xFF000000,
                                   0xFF000000, 0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFF000000, 0xFF000000,
                                   0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000,
                                   0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000,
                                   0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}));
}

}  // namespace
}  // namespace restest
