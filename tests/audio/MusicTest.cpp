// The music players on the null device: streams and modules that sound, fades
// stepped per update, pause and resume of everything, songs loaded twice, and the
// sample player's cache, intro-and-loop songs and looping arguments.
#include <memory>

#include "AudioFixture.h"
#include "audio/BassMusicInterface.h"
#include "audio/FModLibrary.h"
#include "audio/FModMusicInterface.h"

using namespace audiotest;
using Kiln::BassMusicInterface;
using Kiln::FModMusicInterface;
using testsupport::Peak;

namespace {

// Drives the silent, streaming and sample players through load, play, fade, pause and unload, then
// checks both their song maps and the samples pulled from the fake device. Sound time moves
// forward by pulling frames, while fades move by calling Update, so a test has to do both to see a
// fade in the output. The two player fixtures build a player on the device that the base fixture
// owns and destroy it before the base is torn down. Songs at a constant level turn volume into
// plain arithmetic: 20000 here, and 30000 with a second song at half level, still fits in 16 bits.
constexpr int16_t kLevel = 20000;

// --- the silent player ------------------------------------------------------------------

TEST_F(AudioTest, SilentPlayerAnswersNoAndIgnoresTheRest) {
  // The file really exists, so the refusal below comes from the player and not from a missing
  // song.
  Write("song.ogg", testsupport::EncodeOggSine(44100, 1, 4410, 441));
  Kiln::MusicInterface silent;
  EXPECT_FALSE(silent.LoadMusic(1, "song.ogg"));
  silent.PlayMusic(1, 0, false);
  silent.FadeIn(1, -1, 0.1, false);
  silent.SetVolume(1.0);
  silent.Update();
  EXPECT_FALSE(silent.IsPlaying(1));
  EXPECT_EQ(Peak(PullLeft(1000)), 0);
}

// --- the streaming player -----------------------------------------------------------------

class BassMusicTest : public AudioTest {
 protected:
  // The base set-up must run first, because it makes the temporary folder current and the players
  // are given relative names. The two WAV files last two seconds each (88200 frames at 44100 Hz),
  // long enough for the repeated pulls of a test.
  void SetUp() override {
    AudioTest::SetUp();
    Write("level.wav", testsupport::Wav(1, 44100, 16, ConstantPcm(88200, kLevel)));
    Write("other.wav", testsupport::Wav(1, 44100, 16, ConstantPcm(88200, kLevel / 2)));
    Write("tune.mod", testsupport::TinyModule({1, 1, 1, 1}));
    mMusic = std::make_unique<BassMusicInterface>(&mDevice);
  }
  // The player goes first, while the working folder and the folder globals are still those of the
  // test.
  void TearDown() override {
    mMusic.reset();
    AudioTest::TearDown();
  }

  // Reads through at, which throws for an unknown id, where the index operator would quietly add
  // an empty song to the map.
  double Volume(int id) { return mMusic->mMusicMap.at(id).mVolume; }
  // The left sample once gain ramps have settled.
  int Level() { return PullLeft(300).back(); }

  std::unique_ptr<BassMusicInterface> mMusic;
};

TEST_F(BassMusicTest, StreamsAndModulesAreToldApartByExtension) {
  // The upper-case extension checks that letter case does not matter when a stream is recognised.
  Write("loud.OGG", testsupport::EncodeOggSine(44100, 2, 44100, 441));
  // With no extension at all the file is expected to be taken as a module.
  Write("tune", testsupport::TinyModule({1}));
  ASSERT_TRUE(mMusic->LoadMusic(1, "loud.OGG"));
  ASSERT_TRUE(mMusic->LoadMusic(2, "tune.mod"));
  ASSERT_TRUE(mMusic->LoadMusic(3, "tune"));
  ASSERT_TRUE(mMusic->LoadMusic(4, "level.wav"));
  // A song fills either its stream handle or its module handle; a nonzero value shows which way it
  // was loaded.
  EXPECT_NE(mMusic->mMusicMap[1].mHStream, 0u);
  EXPECT_NE(mMusic->mMusicMap[2].mHMusic, 0u);
  EXPECT_NE(mMusic->mMusicMap[3].mHMusic, 0u);
  EXPECT_NE(mMusic->mMusicMap[4].mHStream, 0u);
  EXPECT_FALSE(mMusic->LoadMusic(5, "missing.ogg"));
  EXPECT_FALSE(mMusic->LoadMusic(6, "missing.mod"));
  // The extension picks the module loader, but the content is no module, so the failure comes from
  // parsing and not from a missing file.
  Write("junk.mod", Bytes(100, 7));
  EXPECT_FALSE(mMusic->LoadMusic(7, "junk.mod"));
  // Uses count because indexing would insert the very entries that must be absent. A failed load
  // leaves no song behind.
  EXPECT_EQ(mMusic->mMusicMap.count(5) + mMusic->mMusicMap.count(6) + mMusic->mMusicMap.count(7), 0u);
}

TEST_F(BassMusicTest, StreamAndModulePlaybackSound) {
  Write("loud.ogg", testsupport::EncodeOggSine(44100, 2, 44100, 441));
  ASSERT_TRUE(mMusic->LoadMusic(1, "loud.ogg"));
  ASSERT_TRUE(mMusic->LoadMusic(2, "tune.mod"));

  mMusic->PlayMusic(1, 0, false);
  EXPECT_TRUE(mMusic->IsPlaying(1));
  // Half a second of a 441 Hz sine has 220.5 cycles with two crossings each, which makes 441.
  EXPECT_NEAR(testsupport::ZeroCrossings(PullLeft(22050)), 441, 5);
  mMusic->StopMusic(1);
  EXPECT_FALSE(mMusic->IsPlaying(1));
  // Lets the gain ramp of the stop run out, so that the peak below measures silence and not the
  // tail.
  Pull(300);
  EXPECT_EQ(Peak(PullLeft(1000)), 0);

  mMusic->PlayMusic(2, 0, false);
  EXPECT_TRUE(mMusic->IsPlaying(2));
  EXPECT_GT(Peak(PullLeft(2000)), 1000);
}

TEST_F(BassMusicTest, NoLoopModuleEndsAndLoopingOneGoesOn) {
  Write("short.mod", testsupport::TinyModule({1}));  // 40 ms
  ASSERT_TRUE(mMusic->LoadMusic(1, "short.mod"));
  ASSERT_TRUE(mMusic->LoadMusic(2, "tune.mod"));
  // The third argument is noLoop: true lets the module end, false lets it repeat.
  mMusic->PlayMusic(1, 0, true);
  mMusic->PlayMusic(2, 0, false);
  // A quarter of a second, 11025 frames, is well past the 1764 frames that 40 ms take.
  Pull(44100 / 4);
  EXPECT_FALSE(mMusic->IsPlaying(1));
  EXPECT_TRUE(mMusic->IsPlaying(2));
}

TEST_F(BassMusicTest, VolumesReachTheOutput) {
  ASSERT_TRUE(mMusic->LoadMusic(1, "level.wav"));
  mMusic->PlayMusic(1, 0, false);
  EXPECT_NEAR(Level(), kLevel, 1);
  mMusic->SetSongVolume(1, 0.5);
  EXPECT_NEAR(Level(), kLevel / 2, 2);
  // The song volume and the music volume multiply: 20000 * 0.5 * 0.5 gives 5000.
  mMusic->SetVolume(0.5);  // the music volume of the application
  EXPECT_NEAR(Level(), kLevel / 4, 2);
  mMusic->SetVolume(-1.0);  // nonsense is silence, not the loudest
  EXPECT_EQ(Level(), 0);
}

TEST_F(BassMusicTest, FadesStepOncePerUpdate) {
  ASSERT_TRUE(mMusic->LoadMusic(1, "level.wav"));
  mMusic->PlayMusic(1, 0, false);
  EXPECT_DOUBLE_EQ(Volume(1), 1.0);

  // Lands exactly on 0 at the fourth update; stops on the fifth, which goes below.
  mMusic->FadeOut(1, true, 0.25);
  // Quarters are exact in binary, so the sum reaches 0 without rounding error. At exactly 0 the
  // song must still count as playing.
  const double down[] = {0.75, 0.5, 0.25, 0.0};
  for (double expected : down) {
    mMusic->Update();
    EXPECT_DOUBLE_EQ(Volume(1), expected);
    EXPECT_NEAR(Level(), kLevel * expected, 2);
    EXPECT_TRUE(mMusic->IsPlaying(1));
  }
  // The step would give -0.25; the volume is held at 0, and going below is what triggers the stop
  // asked for in FadeOut.
  mMusic->Update();
  EXPECT_DOUBLE_EQ(Volume(1), 0.0);
  EXPECT_FALSE(mMusic->IsPlaying(1));

  // A fade-in starts from the current volume and stops at the ceiling.
  mMusic->FadeIn(1, 0, 0.3, false);
  EXPECT_TRUE(mMusic->IsPlaying(1));
  // The fourth step would reach 1.2 and is cut to 1.0; the fifth shows that the volume stays
  // there. Steps of 0.3 are not exact in binary, hence the small tolerance.
  const double up[] = {0.3, 0.6, 0.9, 1.0, 1.0};
  for (double expected : up) {
    mMusic->Update();
    EXPECT_NEAR(Volume(1), expected, 1e-9);
  }
  // Reaching the ceiling ends the fade by clearing its step, so later updates leave the volume
  // alone.
  EXPECT_EQ(mMusic->mMusicMap[1].mVolumeAdd, 0.0);
  EXPECT_NEAR(Level(), kLevel, 2);

  // Without stopping, a faded-out song keeps playing at 0.
  mMusic->FadeOut(1, false, 0.6);
  mMusic->Update();
  mMusic->Update();
  EXPECT_DOUBLE_EQ(Volume(1), 0.0);
  EXPECT_TRUE(mMusic->IsPlaying(1));
  EXPECT_EQ(Level(), 0);

  // PlayMusic after a fade to 0 plays at the ceiling again.
  mMusic->PlayMusic(1, 0, false);
  EXPECT_DOUBLE_EQ(Volume(1), 1.0);
}

TEST_F(BassMusicTest, FadeOutAtZeroOnlyRemembersToStop) {
  ASSERT_TRUE(mMusic->LoadMusic(1, "level.wav"));
  // The song has not been played, so its volume is still 0 and there is nothing to fade. The step
  // stays 0 while the stop flag is stored all the same.
  mMusic->FadeOut(1, true, 0.1);
  EXPECT_EQ(mMusic->mMusicMap[1].mVolumeAdd, 0.0);
  EXPECT_TRUE(mMusic->mMusicMap[1].mStopOnFade);
}

TEST_F(BassMusicTest, FadeOutAllReachesEverySong) {
  ASSERT_TRUE(mMusic->LoadMusic(1, "level.wav"));
  ASSERT_TRUE(mMusic->LoadMusic(2, "other.wav"));
  ASSERT_TRUE(mMusic->LoadMusic(3, "tune.mod"));
  mMusic->PlayMusic(1, 0, false);
  mMusic->PlayMusic(2, 0, false);
  mMusic->FadeOutAll(true, 0.5);
  // Song 3 has not been played, yet it gets the step too: FadeOutAll does not skip silent songs as
  // FadeOut does.
  for (auto& [id, info] : mMusic->mMusicMap) {
    EXPECT_EQ(info.mVolumeAdd, -0.5) << id;
    EXPECT_TRUE(info.mStopOnFade) << id;
  }
  // From 1.0 the updates give 0.5, then 0, then a value below 0, and the stop comes with the
  // third.
  for (int i = 0; i < 3; ++i) mMusic->Update();
  EXPECT_FALSE(mMusic->IsPlaying(1));
  EXPECT_FALSE(mMusic->IsPlaying(2));
}

TEST_F(BassMusicTest, SongMaxVolumeLowersAtOnceAndCapsLaterPlays) {
  ASSERT_TRUE(mMusic->LoadMusic(1, "level.wav"));
  mMusic->PlayMusic(1, 0, false);
  mMusic->SetSongVolume(1, 0.8);
  // The new ceiling lies under the current 0.8, so the volume drops without waiting for an update.
  // PlayMusic below then starts at this ceiling and not at 1.0.
  mMusic->SetSongMaxVolume(1, 0.5);
  EXPECT_DOUBLE_EQ(Volume(1), 0.5);
  EXPECT_NEAR(Level(), kLevel / 2, 2);
  mMusic->PlayMusic(1, 0, false);
  EXPECT_DOUBLE_EQ(Volume(1), 0.5);
}

TEST_F(BassMusicTest, PauseAndResumeAll) {
  ASSERT_TRUE(mMusic->LoadMusic(1, "level.wav"));
  ASSERT_TRUE(mMusic->LoadMusic(2, "other.wav"));
  ASSERT_TRUE(mMusic->LoadMusic(3, "tune.mod"));
  mMusic->PlayMusic(1, 0, false);
  mMusic->PlayMusic(2, 0, false);
  // The songs add up in the mix: 20000 + 10000 = 30000, below the 16-bit limit of 32767, so no
  // clipping hides an error.
  EXPECT_NEAR(Level(), kLevel + kLevel / 2, 2);

  mMusic->PauseAllMusic();
  EXPECT_FALSE(mMusic->IsPlaying(1));
  EXPECT_FALSE(mMusic->IsPlaying(2));
  EXPECT_EQ(Level(), 0);

  // Resuming must pick up the songs that were paused and must not start one that is merely loaded.
  mMusic->ResumeAllMusic();
  EXPECT_TRUE(mMusic->IsPlaying(1));
  EXPECT_TRUE(mMusic->IsPlaying(2));
  EXPECT_FALSE(mMusic->IsPlaying(3));  // it was never playing
  EXPECT_NEAR(Level(), kLevel + kLevel / 2, 2);
}

TEST_F(BassMusicTest, StreamOffsetMinusOneContinuesAndZeroStartsOver) {
  std::vector<int16_t> ramp;
  // Each sample tells its own position: frame i holds i / 2, which ends at 22049 and so fits in 16
  // bits.
  for (int i = 0; i < 44100; ++i) ramp.push_back(int16_t(i / 2));
  Write("ramp.wav", testsupport::Wav(1, 44100, 16, testsupport::Pcm16Bytes(ramp)));
  ASSERT_TRUE(mMusic->LoadMusic(1, "ramp.wav"));
  mMusic->PlayMusic(1, 0, false);
  Pull(10000);
  mMusic->PauseMusic(1);
  // Output pulled while the song is paused must not move its position.
  Pull(300);
  mMusic->ResumeMusic(1);
  // Playback goes on at frame 10000, so the last of 300 frames is 10299, with value 5149. Had the
  // pause used up frames, the value would be about 150 higher.
  EXPECT_NEAR(PullLeft(300).back(), 10299 / 2, 2);
  // An offset of -1 keeps the position, and a step of 0.0 leaves the volume unchanged. The last
  // frame is now near 10599, with value 5299.
  mMusic->FadeIn(1, -1, 0.0, false);  // continues where it stood
  EXPECT_GT(PullLeft(300).back(), 10000 / 2);
  mMusic->PlayMusic(1, 0, false);  // from the start
  // The last frame pulled is number 299, with value 149.
  EXPECT_LT(PullLeft(300).back(), 200);
}

TEST_F(BassMusicTest, LoadingAnIdTwiceKeepsTheFirstAndFreesTheSecond) {
  ASSERT_TRUE(mMusic->LoadMusic(1, "level.wav"));
  const uint32_t first = mMusic->mMusicMap[1].mHStream;
  // The call reports success although the new file is dropped: the id has a song, and that is what
  // the result says.
  EXPECT_TRUE(mMusic->LoadMusic(1, "other.wav"));
  EXPECT_EQ(mMusic->mMusicMap[1].mHStream, first);
  // Handles are handed out in turn: the second one is gone already.
  EXPECT_FALSE(Kiln::gBassInstance->mEngine->IsStream(first + 1));
  mMusic->PlayMusic(1, 0, false);
  // The level tells the files apart: other.wav would give 10000.
  EXPECT_NEAR(Level(), kLevel, 2);
}

TEST_F(BassMusicTest, UnloadingStopsAndFrees) {
  ASSERT_TRUE(mMusic->LoadMusic(1, "level.wav"));
  ASSERT_TRUE(mMusic->LoadMusic(2, "tune.mod"));
  // The handle is copied beforehand, since unloading removes the map entry that holds it.
  const uint32_t stream = mMusic->mMusicMap[1].mHStream;
  mMusic->PlayMusic(1, 0, false);
  mMusic->UnloadMusic(1);
  EXPECT_FALSE(mMusic->IsPlaying(1));
  EXPECT_FALSE(Kiln::gBassInstance->mEngine->IsStream(stream));
  mMusic->UnloadAllMusic();
  EXPECT_TRUE(mMusic->mMusicMap.empty());
  // Runs out any ramp left by unloading before silence is measured.
  Pull(300);
  EXPECT_EQ(Peak(PullLeft(300)), 0);
}

TEST_F(AudioTest, StartingTheStreamingPlayerLeavesTheOutputVolumeAlone) {
  mDevice.SetSystemVolume(0.3);
  BassMusicInterface music(&mDevice);
  // Compared as float, because 0.3 has no exact binary form and may differ between the two types.
  EXPECT_FLOAT_EQ(static_cast<float>(mDevice.SystemVolume()), 0.3f);
}

TEST_F(AudioTest, WithoutADeviceThePlayersLoadAndPlaySilently) {
  Write("level.wav", testsupport::Wav(1, 44100, 16, ConstantPcm(1000, kLevel)));
  // The sample player finds a sample by its bare name in the cache folder, so no source file is
  // needed for it.
  Write("cached/level.wav", testsupport::Wav(1, 44100, 16, ConstantPcm(1000, kLevel)));
  BassMusicInterface streams(nullptr);
  FModMusicInterface samples(nullptr);
  ASSERT_TRUE(streams.LoadMusic(1, "level.wav"));
  ASSERT_TRUE(samples.LoadSample(1, "level", false));
  streams.PlayMusic(1, 0, false);
  samples.PlayMusic(1, 0, false);
  // Fades are kept by the player itself and go on without a device: 1.0, 0.5, 0, then the stop on
  // the third update.
  streams.FadeOut(1, true, 0.5);
  for (int i = 0; i < 3; ++i) streams.Update();
  EXPECT_FALSE(streams.IsPlaying(1));
  EXPECT_EQ(Peak(PullLeft(1000)), 0);
}

// The same calls on a song that never played, where the two players part ways: the
// streaming one takes noLoop as "stop when faded out", starts no fade from silence,
// and honours ceilings and unloading; the sample one does the opposite.
TEST_F(AudioTest, ThePlayersDifferInNoLoopSilentFadesCeilingsAndUnloading) {
  Write("level.wav", testsupport::Wav(1, 44100, 16, ConstantPcm(1000, kLevel)));
  Write("cached/level.wav", testsupport::Wav(1, 44100, 16, ConstantPcm(1000, kLevel)));
  BassMusicInterface streams(&mDevice);
  FModMusicInterface samples(&mDevice);
  ASSERT_TRUE(streams.LoadMusic(1, "level.wav"));
  ASSERT_TRUE(samples.LoadSample(1, "level", true));

  // Holds what one player showed, so that both can be put through the same calls and compared
  // afterwards.
  struct Seen {
    double fadeFromSilence;
    bool noLoopStopsOnFade;
    double ceiling;
    bool keptAfterUnload;
  };
  // Generic, so that it works with either player type and its public song map. The order matters:
  // the fade has to be asked for before the first play, while the volume is 0, and unloading comes
  // last because it may remove the entry that the other steps read.
  const auto look = [](auto& player) {
    Seen seen{};
    // Passing false for the stop flag leaves it clear, so a flag set later can only come from
    // PlayMusic.
    player.FadeOut(1, false, 0.25);
    seen.fadeFromSilence = player.mMusicMap.at(1).mVolumeAdd;
    player.PlayMusic(1, 0, true);
    seen.noLoopStopsOnFade = player.mMusicMap.at(1).mStopOnFade;
    player.SetSongMaxVolume(1, 0.5);
    seen.ceiling = player.mMusicMap.at(1).mVolumeCap;
    player.UnloadMusic(1);
    // Counts instead of using at, which would throw for the player that drops the entry.
    seen.keptAfterUnload = player.mMusicMap.count(1) == 1;
    return seen;
  };
  const Seen bass = look(streams);
  const Seen fmod = look(samples);
  EXPECT_EQ(bass.fadeFromSilence, 0.0);
  EXPECT_TRUE(bass.noLoopStopsOnFade);
  EXPECT_EQ(bass.ceiling, 0.5);
  EXPECT_FALSE(bass.keptAfterUnload);
  EXPECT_EQ(fmod.fadeFromSilence, -0.25);
  EXPECT_FALSE(fmod.noLoopStopsOnFade);
  EXPECT_EQ(fmod.ceiling, 1.0);
  EXPECT_TRUE(fmod.keptAfterUnload);
}

// --- the sample player ---------------------------------------------------------------------

class FModMusicTest : public AudioTest {
 protected:
  // Writes no files: each test puts its sounds in the cache folder or beside it, depending on
  // whether decoding is part of the test.
  void SetUp() override {
    AudioTest::SetUp();
    mMusic = std::make_unique<FModMusicInterface>(&mDevice);
  }
  void TearDown() override {
    mMusic.reset();
    AudioTest::TearDown();
  }
  int Level() { return PullLeft(300).back(); }

  std::unique_ptr<FModMusicInterface> mMusic;
};

TEST_F(FModMusicTest, SampleIsDecodedOnceAndKeptAsPlainWav) {
  Write("music/theme.ogg", testsupport::EncodeOggSine(44100, 2, 22050, 441));
  // The folder part of the name is dropped for the cache, so music\theme becomes cached/theme.wav.
  ASSERT_TRUE(mMusic->LoadSample(1, "music\\theme", true));
  ASSERT_TRUE(Exists("cached/theme.wav"));
  const Bytes cache = Read("cached/theme.wav");
  // Offset 36 is 12 bytes of RIFF header plus 24 bytes of fmt chunk, so the data chunk follows
  // directly.
  EXPECT_EQ(std::string(cache.begin() + 36, cache.begin() + 40), "data");  // no other chunk
  // 44 bytes of headers plus 22050 stereo frames of 4 bytes each, 88244 in all.
  EXPECT_EQ(cache.size(), 44u + 22050u * 4);

  // The next load uses the cache, whatever became of the source.
  std::filesystem::remove(mTemp.Path() / "music/theme.ogg");
  // A second player has an empty song map, so the sample must come from the file and not from
  // memory.
  FModMusicInterface again(&mDevice);
  ASSERT_TRUE(again.LoadSample(2, "music\\theme", false));
  again.PlayMusic(2, 0, false);
  // A quarter of a second at 441 Hz gives 220.5 crossings.
  EXPECT_NEAR(testsupport::ZeroCrossings(PullLeft(11025)), 220, 4);
  EXPECT_FALSE(mMusic->LoadSample(3, "music\\nothing", false));
}

TEST_F(FModMusicTest, SampleSongsLoopAsLoadedAndIsPlayingAsksTheirChannel) {
  Write("cached/short.wav", testsupport::Wav(1, 44100, 16, ConstantPcm(1000, kLevel)));
  ASSERT_TRUE(mMusic->LoadSample(5, "short", true));
  ASSERT_TRUE(mMusic->LoadSample(6, "short", false));
  mMusic->PlayMusic(5, 0, true);  // offset and noLoop mean nothing to a sample
  mMusic->PlayMusic(6, 0, false);
  EXPECT_TRUE(mMusic->IsPlaying(5));
  EXPECT_TRUE(mMusic->IsPlaying(6));
  // Five times the length of the sample, so the song loaded without looping has ended and the
  // other has come round several times.
  Pull(5000);
  EXPECT_TRUE(mMusic->IsPlaying(5));
  EXPECT_FALSE(mMusic->IsPlaying(6));
  // One song is left sounding; two would add up to 40000 and clip.
  EXPECT_NEAR(Level(), kLevel, 2);
  mMusic->StopMusic(5);
  EXPECT_FALSE(mMusic->IsPlaying(5));
}

TEST_F(FModMusicTest, FadeInDoesNotRestartAPlayingSample) {
  std::vector<int16_t> ramp;
  // Frame i holds the value i, so a sample read at full volume is the play position.
  for (int i = 0; i < 20000; ++i) ramp.push_back(int16_t(i));
  Write("cached/ramp.wav", testsupport::Wav(1, 44100, 16, testsupport::Pcm16Bytes(ramp)));
  ASSERT_TRUE(mMusic->LoadSample(1, "ramp", false));
  mMusic->PlayMusic(1, 0, false);
  Pull(5000);
  mMusic->FadeIn(1, 0, 0.01, false);
  // Reading 5000 shows two things: the position was kept, and the volume was not reset to 0.
  EXPECT_NEAR(PullLeft(1)[0], 5000, 2);
  mMusic->StopMusic(1);
  Pull(300);
  mMusic->FadeIn(1, 0, 0.5, false);  // stopped: starts over, rising from 0
  mMusic->Update();
  const auto left = PullLeft(300);
  // One update brings the volume to 0.5, and frame 299 at half volume is about 149.
  EXPECT_NEAR(left.back(), 299 / 2, 2);
}

TEST_F(FModMusicTest, IntroPlaysOnceThenTheLoopRepeats) {
  Write("cached/intro.wav", testsupport::Wav(1, 44100, 16, ConstantPcm(1000, 1000)));
  Write("cached/body.wav", testsupport::Wav(1, 44100, 16, ConstantPcm(500, 3000)));
  ASSERT_TRUE(mMusic->LoadSampleIntroLoop(1, "intro", "body", true));
  mMusic->PlayMusic(1, 0, false);
  const auto left = PullLeft(5000);
  EXPECT_EQ(left[10], 1000);
  EXPECT_EQ(left[999], 1000);
  // The change falls exactly on frame 1000, with no gap between intro and loop.
  EXPECT_EQ(left[1000], 3000);
  // Repeating the whole 1500 frames would put frame 4999 at place 499 of the intro, with value
  // 1000. Reading 3000 shows that the loop alone repeats.
  EXPECT_EQ(left[4999], 3000);  // past intro + loop: the loop came round again
  EXPECT_TRUE(mMusic->IsPlaying(1));
}

TEST_F(FModMusicTest, IntroAndLoopMustShareRateAndFormat) {
  Write("cached/intro.wav", testsupport::Wav(1, 22050, 16, ConstantPcm(100, 1000)));
  Write("cached/body.wav", testsupport::Wav(1, 44100, 16, ConstantPcm(100, 3000)));
  // Two channels share the 200 samples, so this file holds 100 stereo frames.
  Write("cached/wide.wav", testsupport::Wav(2, 44100, 16, ConstantPcm(200, 3000)));
  // The four refusals are, in turn, a different rate, a different channel count, a missing loop
  // and a missing intro.
  EXPECT_FALSE(mMusic->LoadSampleIntroLoop(1, "intro", "body", true));
  EXPECT_FALSE(mMusic->LoadSampleIntroLoop(1, "body", "wide", true));
  EXPECT_FALSE(mMusic->LoadSampleIntroLoop(1, "body", "missing", true));
  EXPECT_FALSE(mMusic->LoadSampleIntroLoop(1, "missing", "body", true));
  EXPECT_TRUE(mMusic->mMusicMap.empty());
  // A refused pair frees both halves; nothing stays behind in the library.
  EXPECT_EQ(Kiln::gFModInstance->mLibrary->SampleCount(), 0u);
  // A good pair leaves only the joined sample.
  ASSERT_TRUE(mMusic->LoadSampleIntroLoop(2, "wide", "wide", true));
  EXPECT_EQ(Kiln::gFModInstance->mLibrary->SampleCount(), 1u);
}

TEST_F(FModMusicTest, ModuleLoopingArgumentsMeanOffAndOn) {
  Write("short.mod", testsupport::TinyModule({1}));  // 40 ms
  ASSERT_TRUE(mMusic->LoadMusic(1, "short.mod"));
  ASSERT_TRUE(mMusic->LoadMusic(2, "short.mod"));
  mMusic->PlayMusic(1, 0, true);
  mMusic->PlayMusic(2, 0, false);
  // 1000 frames lie within the 1764 frames of the module, so neither song has ended yet.
  EXPECT_GT(Peak(PullLeft(1000)), 1000);
  Pull(44100 / 4);
  EXPECT_FALSE(mMusic->IsPlaying(1));
  EXPECT_TRUE(mMusic->IsPlaying(2));
}

TEST_F(FModMusicTest, FadesAndVolumes) {
  Write("cached/level.wav", testsupport::Wav(1, 44100, 16, ConstantPcm(44100, kLevel)));
  ASSERT_TRUE(mMusic->LoadSample(1, "level", true));
  ASSERT_TRUE(mMusic->LoadSample(2, "level", true));
  // A failed load must add no song; the size check at the end counts on two entries.
  ASSERT_TRUE(mMusic->LoadMusic(3, "missing.mod") == false);
  mMusic->PlayMusic(1, 0, false);
  EXPECT_NEAR(Level(), kLevel, 2);
  mMusic->SetVolume(0.5);
  EXPECT_NEAR(Level(), kLevel / 2, 2);
  mMusic->SetVolume(1.0);

  mMusic->FadeOutAll(true, 0.5);
  // Song 2 was loaded but not played, and it gets the fade step as well.
  for (auto& [id, info] : mMusic->mMusicMap) EXPECT_EQ(info.mVolumeAdd, -0.5) << id;
  mMusic->Update();
  EXPECT_NEAR(Level(), kLevel / 2, 2);
  // The volume is now exactly 0 and the song still plays; the stop needs one more step that goes
  // below.
  mMusic->Update();
  EXPECT_TRUE(mMusic->IsPlaying(1));
  mMusic->Update();
  EXPECT_FALSE(mMusic->IsPlaying(1));

  // What this player leaves alone.
  mMusic->SetSongMaxVolume(1, 0.1);
  mMusic->UnloadMusic(1);
  EXPECT_EQ(mMusic->mMusicMap.at(1).mVolumeCap, 1.0);
  EXPECT_EQ(mMusic->mMusicMap.size(), 2u);
}

TEST_F(FModMusicTest, LoadingAnIdTwiceKeepsTheFirst) {
  Write("cached/low.wav", testsupport::Wav(1, 44100, 16, ConstantPcm(44100, 1000)));
  Write("cached/high.wav", testsupport::Wav(1, 44100, 16, ConstantPcm(44100, 9000)));
  ASSERT_TRUE(mMusic->LoadSample(1, "low", true));
  // Success is reported, but the id keeps its first sample, as the level of 1000 and not 9000
  // shows.
  EXPECT_TRUE(mMusic->LoadSample(1, "high", true));
  mMusic->PlayMusic(1, 0, false);
  EXPECT_NEAR(Level(), 1000, 2);
}

TEST_F(FModMusicTest, PauseAndResumeASong) {
  Write("cached/level.wav", testsupport::Wav(1, 44100, 16, ConstantPcm(44100, kLevel)));
  ASSERT_TRUE(mMusic->LoadSample(1, "level", true));
  // No such file is written in this test, so the load fails and song 1 is alone in the mix.
  ASSERT_TRUE(mMusic->LoadMusic(2, "short.mod") == false);
  mMusic->PlayMusic(1, 0, false);
  mMusic->PauseMusic(1);
  EXPECT_EQ(Level(), 0);
  mMusic->ResumeMusic(1);
  EXPECT_NEAR(Level(), kLevel, 2);
}

}  // namespace
