// The generated sounds and music, made into a fresh folder and read back the
// way the game reads them: every manifest sound through the sound manager,
// "music\music.xml" through the music catalogue with every track opened by the
// music player, and each file measured for clipping, offset and loudness.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>

#include "Datagen.h"
#include "audio/AudioCheck.h"
#include "audio/BassMusicInterface.h"
#include "audio/DSoundManager.h"
#include "audio/Music.h"
#include "audio/SoundEffects.h"
#include "game/data/MusicCatalogue.h"
#include "platform/Mixer.h"
#include "support/FileLayerFixture.h"

namespace {

using namespace datagen::audio;

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double Db(double level) { return level > 0 ? 20 * std::log10(level) : -999; }

// Records which tracks the real player could open.
class CheckingMusic : public Kiln::BassMusicInterface {
 public:
  CheckingMusic() : Kiln::BassMusicInterface(nullptr) {}
  bool LoadMusic(int songId, const std::string& fileName) override {
    const bool ok = Kiln::BassMusicInterface::LoadMusic(songId, fileName);
    mLoaded[fileName] = ok;
    return ok;
  }
  std::map<std::string, bool> mLoaded;
};

class AudioContentTest : public testsupport::FileLayerTest {
 protected:
  void Generate(const std::filesystem::path& root) {
    datagen::Output out(root);
    datagen::GenerateAudio(out);
    out.RunQueued(4);
  }

  std::shared_ptr<platform::Mixer> mMixer = std::make_shared<platform::Mixer>();
  platform::MixerSoundDevice mDevice{mMixer};
};

// The generator itself refuses to write a file our readers cannot read or
// whose levels are off (clipping, offset, silence); this reads the written set
// back the way the game does.
TEST_F(AudioContentTest, TheWrittenSetLoadsThroughTheGamesSoundManagerAndMusicCatalogue) {
  Generate(mDir.Path());

  Kiln::DSoundManager manager(&mDevice, false);
  std::set<std::string> ids, kinds;
  unsigned slot = 0;
  for (const datagen::ManifestEntry& entry : datagen::AudioManifest()) {
    SCOPED_TRACE(entry.id);
    EXPECT_TRUE(ids.insert(entry.id).second) << "listed twice";
    EXPECT_TRUE(entry.group == "Game" || (entry.group == "TitleScreen" && entry.id == "SOUND_CONTINUE"));
    // The loader takes the first of .wav, .ogg, .au it finds: exactly one may exist.
    int files = 0;
    for (const char* extension : {".wav", ".ogg", ".au"}) {
      const auto path = mDir.Path() / (entry.path + extension);
      if (!std::filesystem::exists(path)) continue;
      ++files;
      kinds.insert(extension);
      const FileLevels f = CheckSound(entry.path + extension, ReadFile(path));
      std::printf("%-32s %5.2f s  peak %6.1f dB  rms %6.1f dB\n", f.file.c_str(), f.seconds, Db(f.levels.peak),
                  Db(f.levels.rms));
    }
    EXPECT_EQ(files, 1);
    EXPECT_TRUE(manager.LoadSound(++slot, entry.path));
  }
  EXPECT_EQ(ids.size(), 52u);
  EXPECT_EQ(kinds, (std::set<std::string>{".wav", ".ogg", ".au"})) << "every reader of ours is used";

  CheckingMusic music;
  Kiln::MusicCatalogue catalogue(&music);
  ASSERT_TRUE(catalogue.Load()) << catalogue.GetErrorText();
  std::set<std::string> names;
  for (const Kiln::MusicComposition& c : catalogue.mCompositions) {
    names.insert(c.mName);
    EXPECT_EQ(c.mTracks.size(), 1u) << c.mName;
  }
  for (const char* name :
       {"Title", "Map", "Level_1", "Level_2", "Level_3", "Level_4", "Level_5", "Comics", "Final", "Bonus"}) {
    EXPECT_TRUE(names.count(name)) << name;
  }
  bool module = false, stream = false;
  for (const Track& track : MusicTracks()) {
    SCOPED_TRACE(track.file);
    EXPECT_TRUE(music.mLoaded[track.file]) << "the music player refused it";
    const auto bytes = std::filesystem::file_size(mDir.Path() / track.file);
    EXPECT_LT(bytes, 400u * 1024) << "a track should stay a few hundred kilobytes";
    std::printf("%-32s %6ju KB\n", track.file.c_str(), static_cast<std::uintmax_t>(bytes / 1024));
    (track.Streamed() ? stream : module) = true;
  }
  EXPECT_TRUE(module && stream);
}

TEST_F(AudioContentTest, TheSameRunMakesTheSameBytes) {
  testsupport::TempDir other;
  Generate(mDir.Path());
  Generate(other.Path());
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(mDir.Path())) {
    if (!entry.is_regular_file()) continue;
    const auto relative = std::filesystem::relative(entry.path(), mDir.Path());
    EXPECT_EQ(ReadFile(entry.path()), ReadFile(other.Path() / relative)) << relative;
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
