// The application's sound: effects played through the sound manager it made at
// start-up reach the device's mixer; the effects, music and master volumes and the
// counted mute scale what is heard; the music player follows the updates; the
// debug-key switch clicks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "audio/BassMusicInterface.h"
#include "audio/DSoundManager.h"
#include "audio/FModMusicInterface.h"
#include "audio/MusicInterface.h"
#include "audio/SoundInstance.h"
#include "support/AppFixture.h"
#include "support/SoundFixtures.h"
#include "support/TempDir.h"
#include "widgets/WidgetManager.h"

namespace {

using testsupport::AppFixture;

class MediaSoundTest : public AppFixture {
 protected:
  void SetUp() override {
    InitAndRun();
    // The window's first activation: until then the application is muted as an
    // application without the focus.
    DrainMessages();
    ASSERT_FALSE(App().IsMuted());
    // Half a second of a 441 Hz sine, loud enough to measure ratios.
    WriteWav("tone.wav", 22050);
    mToneId = LoadEffect("tone");
  }

  void WriteWav(const std::string& name, int frames) {
    const testsupport::Bytes wav =
        testsupport::Wav(1, 44100, 16, testsupport::SinePcm16(44100, 1, frames, 441.0, 16000.0));
    mDir.Write(name, std::string(wav.begin(), wav.end()));
  }
  // Sounds are named without their extension.
  int LoadEffect(const std::string& name) {
    const int id = App().mSoundManager->GetFreeSoundId();
    EXPECT_GE(id, 0);
    EXPECT_TRUE(App().mSoundManager->LoadSound(unsigned(id), mDir.File(name)));
    return id;
  }
  // The next frames of output, interleaved stereo.
  std::vector<int16_t> Pull(int frames) {
    std::vector<int16_t> out(size_t(frames) * 2);
    Platform().Sound().Mix(out.data(), frames);
    return out;
  }
  // The loudest sample of the next 50 ms, past the first few ms in which gains ramp.
  int PeakOf(int channel = 0) {
    Pull(441);
    return testsupport::Peak(testsupport::ChannelOf(Pull(2205), channel));
  }
  int PlayAndMeasure() {
    App().mSoundManager->StopAllSounds();
    App().PlaySample(mToneId);
    return PeakOf();
  }

  testsupport::TempDir mDir;
  int mToneId = -1;
};

TEST_F(MediaSoundTest, StartUpMakesTheSoundManagerAndTheStreamingMusicPlayer) {
  ASSERT_NE(App().mSoundManager, nullptr);
  EXPECT_TRUE(App().mSoundManager->Initialized());
  EXPECT_EQ(static_cast<Kiln::DSoundManager*>(App().mSoundManager.get())->GetDevice(), &Platform().Sound());
  ASSERT_NE(App().mMusicInterface, nullptr);
  EXPECT_EQ(typeid(*App().mMusicInterface), typeid(Kiln::BassMusicInterface));
  EXPECT_EQ(App().GetSoundManager(), App().mSoundManager.get());
  // The sample player on request; the silent one without sound, whatever else is asked.
  std::unique_ptr<Kiln::MusicInterface> player;
  App().mWantFMod = true;
  player = App().CreateMusicPlayer(&Platform().Sound());
  EXPECT_EQ(typeid(*player), typeid(Kiln::FModMusicInterface));
  player.reset();
  App().mNoSoundNeeded = true;
  player = App().CreateMusicPlayer(&Platform().Sound());
  EXPECT_EQ(typeid(*player), typeid(Kiln::MusicInterface));
}

TEST_F(MediaSoundTest, PlaySampleReachesTheMixerAndPansWhenAsked) {
  EXPECT_EQ(testsupport::Peak(Pull(2205)), 0);
  App().PlaySample(mToneId);
  const std::vector<int16_t> out = Pull(4410);
  const int left = testsupport::Peak(testsupport::ChannelOf(out, 0));
  EXPECT_GT(left, 4000);
  EXPECT_EQ(left, testsupport::Peak(testsupport::ChannelOf(out, 1)));
  // A sine of 441 Hz: about 88 sign changes in a tenth of a second.
  EXPECT_NEAR(testsupport::ZeroCrossings(testsupport::ChannelOf(out, 0)), 88, 4);

  App().mSoundManager->StopAllSounds();
  App().PlaySampleAtPan(mToneId, platform::kPanLeft);
  EXPECT_GT(PeakOf(0), 4000);
  EXPECT_EQ(PeakOf(1), 0);

  // Ids without a sound, and ids out of range, play nothing and break nothing.
  App().mSoundManager->StopAllSounds();
  Pull(441);
  for (int id : {-1, 200, 255, 256, 100000}) App().PlaySample(id);
  App().PlaySampleAtPan(-5, 0);
  EXPECT_EQ(testsupport::Peak(Pull(2205)), 0);
}

TEST_F(MediaSoundTest, EffectsAndMasterVolumesScaleWhatIsHeard) {
  App().SetSfxVolume(1.0);
  const int full = PlayAndMeasure();
  ASSERT_GT(full, 10000);

  // The effects volume goes through the manager's curve: 0.5 is about -6 dB.
  App().SetSfxVolume(0.5);
  EXPECT_DOUBLE_EQ(App().GetSfxVolume(), 0.5);
  EXPECT_NEAR(PlayAndMeasure(), full * platform::GainOfVolume(Kiln::VolumeToAttenuation(0.5)), full * 0.02);
  // A sound already playing follows the slider at once.
  App().SetSfxVolume(1.0);
  EXPECT_NEAR(PeakOf(), full, full * 0.02);

  // The master volume is this process's own output gain.
  App().SetMasterVolume(0.5);
  EXPECT_DOUBLE_EQ(App().GetMasterVolume(), 0.5);
  EXPECT_DOUBLE_EQ(Platform().Sound().SystemVolume(), 0.5);
  EXPECT_DOUBLE_EQ(App().GetSfxVolume(), 0.5);  // the stored effects volume follows it
  EXPECT_NEAR(PlayAndMeasure(), full * 0.5, full * 0.02);
  App().SetMasterVolume(1.0);
  EXPECT_NEAR(PlayAndMeasure(), full, full * 0.02);
}

TEST_F(MediaSoundTest, MuteIsCountedAndKeepsTheVolumes) {
  App().SetSfxVolume(1.0);
  App().SetMusicVolume(0.7);
  const int full = PlayAndMeasure();
  ASSERT_GT(full, 10000);

  // A sound that is playing falls silent; new ones start silent.
  App().Mute(false);
  EXPECT_TRUE(App().IsMuted());
  EXPECT_EQ(PeakOf(), 0);
  EXPECT_EQ(PlayAndMeasure(), 0);
  EXPECT_DOUBLE_EQ(App().GetSfxVolume(), 1.0);
  EXPECT_DOUBLE_EQ(App().GetMusicVolume(), 0.7);

  App().Mute(true);
  App().Unmute(true);
  EXPECT_TRUE(App().IsMuted());  // one mute still stands
  EXPECT_EQ(PlayAndMeasure(), 0);
  EXPECT_EQ(App().Levels().AutoMuteCount(), 0);

  App().Unmute(false);
  EXPECT_FALSE(App().IsMuted());
  EXPECT_NEAR(PlayAndMeasure(), full, full * 0.02);

  // Unmuting at a count of 0 does nothing: the next mute silences again.
  App().Unmute(false);
  App().Unmute(true);
  EXPECT_EQ(App().Levels().MuteCount(), 0);
  EXPECT_EQ(App().Levels().AutoMuteCount(), 0);
  App().Mute(false);
  EXPECT_EQ(PlayAndMeasure(), 0);
}

TEST_F(MediaSoundTest, MusicIsSteppedByUpdatesAndFollowsMusicVolumeAndMute) {
  WriteWav("song.wav", 44100 * 4);
  Kiln::MusicInterface* music = App().mMusicInterface.get();
  ASSERT_TRUE(music->LoadMusic(1, mDir.File("song.wav")));
  auto* player = dynamic_cast<Kiln::BassMusicInterface*>(music);
  ASSERT_NE(player, nullptr);

  // A fade of 0.1 per update reaches the ceiling after ten updates.
  music->FadeIn(1, 0, 0.1, false);
  EXPECT_TRUE(music->IsPlaying(1));
  const int before = App().mUpdateCount;
  while (App().mUpdateCount < before + 4) App().PumpOnce();
  EXPECT_NEAR(player->mMusicMap[1].mVolume, 0.4, 1e-9);
  while (App().mUpdateCount < before + 12) App().PumpOnce();
  EXPECT_DOUBLE_EQ(player->mMusicMap[1].mVolume, 1.0);

  App().SetMusicVolume(1.0);
  const int full = PeakOf();
  EXPECT_GT(full, 4000);
  App().SetMusicVolume(0.5);
  EXPECT_NEAR(PeakOf(), full * 0.5, full * 0.05);
  App().Mute(true);
  EXPECT_EQ(PeakOf(), 0);
  App().Unmute(true);
  EXPECT_NEAR(PeakOf(), full * 0.5, full * 0.05);

  // Shutdown stops the music.
  App().Shutdown();
  EXPECT_FALSE(music->IsPlaying(1));
  EXPECT_EQ(PeakOf(), 0);
}

class MediaNoSoundTest : public MediaSoundTest {
 protected:
  void SetUp() override {
    App().mNoSoundNeeded = true;
    InitAndRun();
    DrainMessages();
    ASSERT_FALSE(App().IsMuted());  // silence below is for want of sound, not a mute
  }
};

TEST_F(MediaNoSoundTest, WithoutSoundNeededEverythingIsSilent) {
  ASSERT_NE(App().mSoundManager, nullptr);
  EXPECT_FALSE(App().mSoundManager->Initialized());
  EXPECT_EQ(typeid(*App().mMusicInterface), typeid(Kiln::MusicInterface));
  // Loading succeeds without storing anything; playing is silent.
  WriteWav("tone.wav", 22050);
  EXPECT_TRUE(App().mSoundManager->LoadSound(3, mDir.File("tone")));
  App().PlaySample(3);
  App().PlayDebugClick();
  EXPECT_EQ(testsupport::Peak(Pull(4410)), 0);
}

TEST_F(MediaSoundTest, TheDebugKeySwitchClicks) {
  EXPECT_EQ(testsupport::Peak(Pull(2205)), 0);
  // Ctrl+Alt+D, as the player presses it.
  App().mWidgetManager->mKeysHeld[Kiln::VK_CONTROL] = true;
  App().mWidgetManager->mKeysHeld[Kiln::VK_MENU] = true;
  Windows().Push(platform::InputEvent::KeyDown('D'));
  DrainMessages();
  EXPECT_TRUE(App().Aids().mKeysOn);
  const std::vector<int16_t> click = testsupport::ChannelOf(Pull(2205), 0);
  EXPECT_GT(testsupport::Peak(click), 1000);
  // Short: over after 40 ms.
  EXPECT_EQ(testsupport::Peak(testsupport::ChannelOf(Pull(2205), 0)), 0);

  // An effect like any other: silent while muted.
  App().Mute(false);
  App().PlayDebugClick();
  EXPECT_EQ(testsupport::Peak(Pull(4410)), 0);
}

}  // namespace
