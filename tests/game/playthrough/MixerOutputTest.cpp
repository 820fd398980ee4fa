// The game's sound without speakers: the mixer's output is pulled after every
// update (as the sound card would, 441 frames per 10 ms) through the title, the
// map and a stretch of level 1 played by the test player, and measured; the
// mixer's tap says which sound ids and which music reached that output. The
// loudest the game can be (every sound at once over the music, every volume at
// full) must not clip either.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/ResourceManager.h"
#include "audio/DSoundManager.h"
#include "game/program/GameApp.h"
#include "game/screens/title/TitleWnd.h"
#include "support/TestPlayer.h"

namespace {

constexpr int kFramesPerUpdate = 441;
// Below this peak a 10 ms block counts as silent.
constexpr int kSilentPeak = 64;
// Updates of silence the mix may hold (fades between screens, pauses between tracks).
constexpr int kLongestSilence = 300;

class MixerOutputTest : public testsupport::TestPlayer {
 protected:
  // One 10 ms block of output measured: its peak and whether it clipped.
  void Tap() {
    std::vector<int16_t> block(kFramesPerUpdate * 2);
    Platform().Sound().Mix(block.data(), kFramesPerUpdate);
    int peak = 0;
    for (int16_t s : block) {
      const int a = std::abs(static_cast<int>(s));
      if (a >= 32767) ++mClipped;
      if (a > peak) peak = a;
      if (a > mPeak) mPeak = a;
    }
    mSilentRun = peak < kSilentPeak ? mSilentRun + 1 : 0;
    if (mMeasuring && mSilentRun > mLongestSilentRun) mLongestSilentRun = mSilentRun;
    if (peak >= kSilentPeak) ++mLoudBlocks;
  }

  Kiln::DSoundManager& Sounds() { return *dynamic_cast<Kiln::DSoundManager*>(App().mSoundManager.get()); }

  struct Heard {
    int mLoudBlocks = 0;
    int mMusicChunks = 0;
  };
  // Runs the act, tapping each update; what was loud and how much music was heard.
  Heard Over(const std::function<void()>& act) {
    const int loud = mLoudBlocks, music = Sounds().ReadSoundTap().mMusicHeard;
    act();
    return {mLoudBlocks - loud, Sounds().ReadSoundTap().mMusicHeard - music};
  }

  // The manifest's name of a sound id, for messages.
  std::string SoundName(unsigned int id) {
    for (const auto& [name, res] : App().mResourceManager->mSoundMap) {
      const auto* sound = static_cast<const Kiln::ResourceManager::SoundRes*>(res);
      if (sound->mSoundId == static_cast<int>(id)) return name;
    }
    return "sound " + std::to_string(id);
  }

  int mClipped = 0;
  int mPeak = 0;
  int mSilentRun = 0;
  int mLongestSilentRun = 0;
  int mLoudBlocks = 0;
  bool mMeasuring = false;
};

TEST_F(MixerOutputTest, EverySoundPlayedIsHeardMusicOnEveryScreenNoClippingNoLongSilence) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  mEachUpdate = [this] { Tap(); };
  ASSERT_TRUE(StartGame());
  ASSERT_NE(dynamic_cast<Kiln::DSoundManager*>(App().mSoundManager.get()), nullptr);
  Sounds().StartSoundTap();
  ASSERT_TRUE(ClickThroughToTitle("Ann"));
  mMeasuring = true;

  // The title, the map and the level each have their music, and most of a few
  // seconds on each are heard.
  ASSERT_TRUE(WaitForScreen(App().mTitleWnd.get()));
  const Heard title = Over([this] { Step(300); });
  EXPECT_GT(title.mMusicChunks, 0) << "no music on the title";
  EXPECT_GT(title.mLoudBlocks, 150) << "the title is quiet";

  ASSERT_TRUE(WalkToMap("Ann"));
  const Heard map = Over([this] { Step(400); });
  EXPECT_GT(map.mMusicChunks, 0) << "no music on the map";
  EXPECT_GT(map.mLoudBlocks, 200) << "the map is quiet";

  ASSERT_TRUE(EnterLevelFromMap());
  const Heard level = Over([this] { PlayFor(1500); });
  EXPECT_GT(level.mMusicChunks, 0) << "no music in the level";
  EXPECT_GT(level.mLoudBlocks, 900) << "the level is quiet";

  // Every sound the game started reached the output at least once; sounds it
  // never played are not asked for.
  Step(100);  // what was started last plays out
  const Kiln::SoundTapReadings tap = Sounds().ReadSoundTap();
  EXPECT_GE(tap.mStarted.size(), 3u) << "the run played hardly any sounds";
  for (const auto& [id, started] : tap.mStarted) {
    EXPECT_GT(tap.mHeard.count(id), 0u) << SoundName(id) << " was started " << started << " times and never heard";
  }
  std::string played;
  for (const auto& [id, started] : tap.mStarted) played += SoundName(id) + " ";
  RecordProperty("sounds_played", played);

  RecordProperty("loud_blocks", mLoudBlocks);
  EXPECT_EQ(mClipped, 0) << "samples at full scale";
  EXPECT_LE(mLongestSilentRun, kLongestSilence) << "updates of silence in a row";
}

TEST_F(MixerOutputTest, EverySoundAtOnceOverTheMusicAtFullVolumeStaysUnderFullScale) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  mEachUpdate = [this] { Tap(); };
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(ClickThroughToTitle("Ann"));
  ASSERT_TRUE(WalkToMap("Ann"));
  ASSERT_TRUE(EnterLevelFromMap());
  Kiln::GameApp& app = App();
  app.SetMasterVolume(1.0);
  app.SetMusicVolume(1.0);
  app.SetSfxVolume(1.0);
  Step(100);  // the level's music under way at full volume
  mClipped = 0;
  mPeak = 0;
  for (int round = 0; round < 3; ++round) {
    for (const auto& [name, res] : app.mResourceManager->mSoundMap) {
      app.PlaySample(static_cast<const Kiln::ResourceManager::SoundRes*>(res)->mSoundId);
    }
    Step(20);
  }
  Step(200);
  RecordProperty("peak", mPeak);
  EXPECT_EQ(mClipped, 0) << "samples at full scale; peak " << mPeak;
  EXPECT_GT(mPeak, 20000) << "the loudest moment is not loud";
}

}  // namespace
