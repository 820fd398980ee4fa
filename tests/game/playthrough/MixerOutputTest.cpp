// The game's sound without speakers: the mixer's output is pulled after every
// update (as the sound card would, 441 frames per 10 ms) through the title, the
// map and a stretch of level 1 played by the test player, and measured.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/app/GameApp.h"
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
    }
    mSilentRun = peak < kSilentPeak ? mSilentRun + 1 : 0;
    if (mMeasuring && mSilentRun > mLongestSilentRun) mLongestSilentRun = mSilentRun;
    if (peak >= kSilentPeak) ++mLoudBlocks;
  }
  // Plays or waits the given updates, tapping each; counts loud blocks over them.
  int LoudBlocksOver(const std::function<void()>& act) {
    const int before = mLoudBlocks;
    act();
    return mLoudBlocks - before;
  }

  int mClipped = 0;
  int mSilentRun = 0;
  int mLongestSilentRun = 0;
  int mLoudBlocks = 0;
  bool mMeasuring = false;
};

TEST_F(MixerOutputTest, MusicOnEveryScreenNoClippingNoLongSilence) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  mEachUpdate = [this] { Tap(); };
  ASSERT_TRUE(StartNewGame("Ann"));
  mMeasuring = true;

  // The map has its music: most of a few seconds on it are heard.
  EXPECT_GT(LoudBlocksOver([this] { Step(400); }), 200) << "the map is quiet";
  ASSERT_TRUE(EnterLevelFromMap());
  EXPECT_GT(LoudBlocksOver([this] { PlayFor(1500); }), 900) << "the level is quiet";

  RecordProperty("loud_blocks", mLoudBlocks);
  EXPECT_EQ(mClipped, 0) << "samples at full scale";
  EXPECT_LE(mLongestSilentRun, kLongestSilence) << "updates of silence in a row";
}

}  // namespace
