// The sound manager on the null device: ids, channels, the volume curve, pan,
// pitch and the sweep of finished instances, checked by the samples mixed.
#include "audio/DSoundManager.h"

#include <cmath>
#include <limits>
#include <memory>

#include "AudioFixture.h"
#include "audio/FModLibrary.h"
#include "platform/Mixer.h"

using namespace audiotest;
using Kiln::DSoundManager;
using Kiln::SoundInstance;
using testsupport::ChannelOf;
using testsupport::Peak;
using testsupport::ZeroCrossings;

namespace {

// The tones hold one constant value, so any settled frame reads 20000 times the gain and a single
// sample is enough to check a volume or a pan.
constexpr int16_t kLevel = 20000;

// Gives each test a manager on the null device with its sound files written but none loaded. The
// tests then alternate calls to the manager with pulls of mixed frames, since a sound advances
// only as frames are pulled.
class SoundManagerTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    // Long enough to be sounding through every check; "blip" ends after 100 frames.
    Write("tone.wav", testsupport::Wav(1, 44100, 16, ConstantPcm(44100, kLevel)));
    Write("blip.wav", testsupport::Wav(1, 44100, 16, ConstantPcm(100, kLevel)));
    // 88200 frames last two seconds at normal speed. Even at 100000 Hz, the fastest case below, a
    // quarter second uses only 25000 of them, so the sine does not run out while its crossings are
    // counted.
    Write("sine.wav", testsupport::Wav(1, 44100, 16, testsupport::SinePcm16(44100, 1, 88200, 441)));
    Write("slow.wav", testsupport::Wav(1, 22050, 16, testsupport::SinePcm16(22050, 1, 44100, 441)));
    mManager = std::make_unique<DSoundManager>(&mDevice, false);
  }
  void TearDown() override {
    // The manager was given a pointer to mDevice, which belongs to the base fixture, so it has to
    // go before the base is torn down.
    mManager.reset();
    AudioTest::TearDown();
  }

  // Uses EXPECT because googletest's ASSERT macros cannot return from a function with a result.
  // After a failed load the returned pointer is null, and the tests that call this use it without
  // a check.
  std::shared_ptr<SoundInstance> Loaded(unsigned id, const char* name) {
    EXPECT_TRUE(mManager->LoadSound(id, name));
    return mManager->GetSoundInstance(id);
  }

  // Held by pointer so that a test can end the manager early and look at what its instances do
  // afterwards.
  std::unique_ptr<DSoundManager> mManager;
};

// Expected levels come from the platform's own conversion, so the tests below check which
// attenuation was reached, not how it turns into a gain.
double GainOf(int attenuation) { return platform::GainOfVolume(attenuation); }

// --- the volume curve ------------------------------------------------------------------

TEST(VolumeToAttenuation, FollowsTheLogCurveAndFallsSilentBelowTheThreshold) {
  // The drop lies between 0.05, which still gives -1956, and 0.04, which goes straight to -10000.
  // NaN has its own row because it fails every ordered comparison, so a plain range check could
  // let it through.
  const struct {
    double volume;
    int attenuation;
  } cases[] = {
      {1.0, 0},       {0.5, -605},   {0.1, -1682},   {0.05, -1956},
      {0.04, -10000}, {0.0, -10000}, {-0.5, -10000}, {std::numeric_limits<double>::quiet_NaN(), -10000},
      {2.0, 0},  // nothing is louder than full volume
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Kiln::VolumeToAttenuation(c.volume), c.attenuation) << "volume " << c.volume;
  }
}

TEST_F(SoundManagerTest, InstanceVolumeBaseVolumeAndEffectsVolumeMultiply) {
  // The three factors are multiplied first and the curve is applied once to the product. The last
  // row shows the difference: 0.2 x 0.2 is about 0.04, which falls under the threshold and is
  // silent although 0.2 alone is not.
  const struct {
    double instance, base, effects;
  } cases[] = {{1.0, 1.0, 1.0}, {0.5, 1.0, 1.0}, {1.0, 0.5, 0.5}, {0.8, 0.7, 0.6}, {0.2, 0.2, 1.0}};
  ASSERT_TRUE(mManager->LoadSound(3, "tone"));
  for (const auto& c : cases) {
    // Both settings stay in the manager from one row to the next, so each row has to set both,
    // even to 1.0.
    mManager->SetBaseVolume(3, c.base);
    mManager->SetVolume(c.effects);
    auto instance = mManager->GetSoundInstance(3);
    ASSERT_TRUE(instance);
    instance->SetVolume(c.instance);
    ASSERT_TRUE(instance->Play(false, false));
    const double gain = GainOf(Kiln::VolumeToAttenuation(c.instance * c.base * c.effects));
    const auto left = PullLeft(200);
    EXPECT_NEAR(left[100], kLevel * gain, 2.0) << c.instance << " x " << c.base << " x " << c.effects;
    instance->Release();
    Pull(200);  // let the stop fade out
  }
}

TEST_F(SoundManagerTest, EffectsVolumeReachesInstancesAlreadyPlaying) {
  auto instance = Loaded(7, "tone");
  ASSERT_TRUE(instance->Play(true, false));
  EXPECT_NEAR(PullLeft(10)[5], kLevel, 1.0);
  mManager->SetVolume(0.5);
  const auto left = PullLeft(500);  // the gain ramps over a few dozen frames
  EXPECT_NEAR(left.back(), kLevel * GainOf(-605), 2.0);
  EXPECT_DOUBLE_EQ(mManager->GetEffectsVolume(), 0.5);
}

TEST_F(SoundManagerTest, PanSumIsClampedToOneSide) {
  // A positive sum turns down the left side and a negative one the right, while the other side
  // stays at full level: 500 + 500 gives the left GainOf(-1000). The last two sums, -15000 and
  // 18000, stop at -10000 and 10000.
  const struct {
    int basePan, pan;
    double left, right;
  } cases[] = {
      {0, 0, 1.0, 1.0},
      {0, 1000, GainOf(-1000), 1.0},
      {-600, 0, 1.0, GainOf(-600)},
      {500, 500, GainOf(-1000), 1.0},
      // Each alone is allowed; their sum is more than a whole side.
      {-6000, -9000, 1.0, GainOf(-10000)},
      {9000, 9000, GainOf(-10000), 1.0},
  };
  ASSERT_TRUE(mManager->LoadSound(2, "tone"));
  for (const auto& c : cases) {
    mManager->SetBasePan(2, c.basePan);
    auto instance = mManager->GetSoundInstance(2);
    ASSERT_TRUE(instance);
    instance->SetPan(c.pan);
    ASSERT_TRUE(instance->Play(false, false));
    const auto out = Pull(200);
    // Pull returns left and right samples in turn, so indexes 200 and 201 are the two sides of
    // frame 100.
    EXPECT_NEAR(out[200], kLevel * c.left, 2.0) << c.basePan << " + " << c.pan;
    EXPECT_NEAR(out[201], kLevel * c.right, 2.0) << c.basePan << " + " << c.pan;
    instance->Release();
    Pull(200);
  }
}

TEST_F(SoundManagerTest, PitchMovesByTwelfthRootsOfTwoWithinTheDeviceRange) {
  // Sign changes in a quarter second of a 441 Hz sine played at the given speed.
  const auto crossingsAt = [](double frequency) { return 2.0 * 441.0 * frequency / 44100.0 * 0.25; };
  // At 441 Hz the sine changes sign 220.5 times in a quarter second; 12 semitones double the speed
  // and give 441. Raising by 120 semitones would ask for 1024 times the rate, over 45 million, so
  // the speed stops at 100000 Hz and about 500 changes are expected.
  const struct {
    double semitones;
    double frequency;
  } cases[] = {{0, 44100}, {12, 88200}, {-12, 22050}, {7, 44100 * std::pow(2.0, 7 / 12.0)}, {120, 100000}, {-100, 100}};
  ASSERT_TRUE(mManager->LoadSound(1, "sine"));
  for (const auto& c : cases) {
    auto instance = mManager->GetSoundInstance(1);
    ASSERT_TRUE(instance);
    instance->AdjustPitch(c.semitones);
    ASSERT_TRUE(instance->Play(false, false));
    // 11025 frames are a quarter second of output at 44100 Hz, the span crossingsAt assumes.
    const int crossings = ZeroCrossings(PullLeft(11025));
    EXPECT_NEAR(crossings, crossingsAt(c.frequency), 3.0) << c.semitones << " semitones";
    instance->Release();
    Pull(200);
  }
}

TEST_F(SoundManagerTest, PitchStartsFromTheSoundsOwnRate) {
  auto instance = Loaded(1, "slow");  // 22050 Hz
  instance->AdjustPitch(12);          // 44100 Hz: the 441 Hz sine sounds at 882 Hz
  ASSERT_TRUE(instance->Play(false, false));
  // 882 Hz changes sign 1764 times a second, so 441 times here. Counting the semitones from 44100
  // Hz instead of the file's 22050 would double that.
  EXPECT_NEAR(ZeroCrossings(PullLeft(11025)), 2 * 882 * 0.25, 3.0);
}

// --- ids and channels -------------------------------------------------------------------

TEST_F(SoundManagerTest, IdsStopAt255) {
  ASSERT_TRUE(mManager->LoadSound(255, "tone"));
  EXPECT_TRUE(mManager->GetSoundInstance(255));
  EXPECT_FALSE(mManager->GetSoundInstance(256));
  EXPECT_FALSE(mManager->GetSoundInstance(100000));
  EXPECT_FALSE(mManager->LoadSound(256, "tone"));
  EXPECT_FALSE(mManager->SetBaseVolume(300, 0.5));
  EXPECT_FALSE(mManager->SetBasePan(256, 100));
  EXPECT_TRUE(mManager->SetBaseVolume(255, 0.5));
  // An id without a sound gives no instance while there is a device.
  EXPECT_FALSE(mManager->GetSoundInstance(0));
  EXPECT_EQ(mManager->GetNumSounds(), 1);
  // The free id is looked for from the bottom, so it is 0 although 254 is free as well.
  // FindOrLoadSound goes the other way, from 255 down.
  EXPECT_EQ(mManager->GetFreeSoundId(), 0);
}

TEST_F(SoundManagerTest, ThirtyTwoInstancesAtOnceThenNone) {
  ASSERT_TRUE(mManager->LoadSound(9, "tone"));
  std::vector<std::shared_ptr<SoundInstance>> held;
  for (int i = 0; i < Kiln::kMaxSoundChannels; ++i) {
    held.push_back(mManager->GetSoundInstance(9));
    ASSERT_TRUE(held.back()) << "instance " << i;
  }
  EXPECT_FALSE(mManager->GetSoundInstance(9));
  // Releasing one in the middle is enough: its channel can be used again at once, without the
  // clock moving.
  held[17]->Release();
  EXPECT_TRUE(mManager->GetSoundInstance(9));
  // The instance from the line before was dropped without Release, yet it still takes up its
  // channel. Letting go of the pointer does not give a channel back.
  EXPECT_FALSE(mManager->GetSoundInstance(9));
}

TEST_F(SoundManagerTest, FinishedOneShotsFreeTheirChannels) {
  ASSERT_TRUE(mManager->LoadSound(4, "blip"));
  for (int i = 0; i < Kiln::kMaxSoundChannels; ++i) {
    auto instance = mManager->GetSoundInstance(4);
    ASSERT_TRUE(instance);
    // The second argument asks for release once the sound has ended. Nothing here calls Release,
    // so the channels can come back only through that wish.
    ASSERT_TRUE(instance->Play(false, true));  // as the application plays a sample
  }
  // No frame has been pulled since Play, so even these 100-frame sounds have not advanced.
  EXPECT_FALSE(mManager->GetSoundInstance(4));  // all still sounding
  const auto out = Pull(400);
  // Frame 50 lies inside all 32 sounds, whose sum of 640000 is far beyond a 16-bit sample, so the
  // limiter holds it at its ceiling. Frame 300 lies well after their end at frame 100.
  EXPECT_EQ(out[2 * 50], static_cast<int>(platform::kLimiterCeiling));  // 32 at once are turned down
  EXPECT_EQ(out[2 * 300], 0);                                           // and all have ended
  EXPECT_TRUE(mManager->GetSoundInstance(4));
}

TEST_F(SoundManagerTest, SweepOnTheClockDeletesReleasedInstancesButCallersStaySafe) {
  ASSERT_TRUE(mManager->LoadSound(5, "tone"));
  Clock().Advance(1001);
  auto a = mManager->GetSoundInstance(5);  // sweeps: the next sweep is a second away
  auto b = mManager->GetSoundInstance(5);
  auto c = mManager->GetSoundInstance(5);
  ASSERT_TRUE(a && b && c);
  ASSERT_TRUE(c->Play(true, false));
  b->Release();
  c->Release();

  // Within a second only the channel search takes b's channel; c keeps its place.
  Clock().Advance(1000);
  // Exactly 1000 has passed since the last sweep, and a sweep needs more than that. The search for
  // a channel passes a, which was never released, and stops at b's, so c is not touched.
  auto d = mManager->GetSoundInstance(5);
  ASSERT_TRUE(d);
  // A count of 1 is the test's own pointer; a count of 2 means the manager still holds the
  // instance too.
  EXPECT_EQ(b.use_count(), 1);
  EXPECT_EQ(c.use_count(), 2);

  // After more than a second the sweep clears every released channel.
  Clock().Advance(1);
  auto e = mManager->GetSoundInstance(5);
  ASSERT_TRUE(e);
  EXPECT_EQ(c.use_count(), 1);

  // What a caller still holds has gone silent and answers safely.
  EXPECT_FALSE(c->Play(true, false));
  c->SetVolume(0.3);
  c->AdjustPitch(3);
  EXPECT_FALSE(c->IsPlaying());
  EXPECT_TRUE(c->IsReleased());
  EXPECT_EQ(Peak(PullLeft(300)), 0);
}

TEST_F(SoundManagerTest, InstancesOutliveTheirManagerSafely) {
  auto instance = Loaded(6, "tone");
  ASSERT_TRUE(instance->Play(true, false));
  // The caller's pointer keeps the object alive, but the end of the manager releases it: later
  // setters have no effect on sound and Play refuses.
  mManager.reset();
  EXPECT_FALSE(instance->IsPlaying());
  instance->SetVolume(0.5);
  EXPECT_FALSE(instance->Play(false, false));
  EXPECT_TRUE(instance->IsReleased());
}

TEST_F(SoundManagerTest, StopAllSoundsKeepsTheAutoReleaseWish) {
  ASSERT_TRUE(mManager->LoadSound(8, "tone"));
  auto oneShot = mManager->GetSoundInstance(8);
  auto kept = mManager->GetSoundInstance(8);
  // A looping sound does not end by itself, so only StopAllSounds can bring the release this one
  // asked for.
  ASSERT_TRUE(oneShot->Play(true, true));
  ASSERT_TRUE(kept->Play(true, false));
  mManager->StopAllSounds();
  EXPECT_FALSE(oneShot->IsPlaying());
  EXPECT_FALSE(kept->IsPlaying());
  EXPECT_TRUE(oneShot->IsReleased());
  // Played without the wish, this one is stopped but still belongs to its caller, who may play it
  // again.
  EXPECT_FALSE(kept->IsReleased());
  Pull(200);
  EXPECT_EQ(Peak(PullLeft(100)), 0);
}

TEST_F(SoundManagerTest, StopRewindsSoPlayStartsOver) {
  Write("ramp.wav", testsupport::Wav(1, 44100, 16, testsupport::Pcm16Bytes([] {
                                       std::vector<int16_t> v;
                                       // Each frame holds five times its index, so a sample tells
                                       // the play position. The top value, 3999 x 5 = 19995, fits
                                       // in 16 bits.
                                       for (int i = 0; i < 4000; ++i) v.push_back(int16_t(i * 5));
                                       return v;
                                     }())));
  auto instance = Loaded(1, "ramp");
  ASSERT_TRUE(instance->Play(false, false));
  Pull(1000);
  instance->Stop();
  Pull(200);
  ASSERT_TRUE(instance->Play(false, false));
  // Frame 2 of a fresh start reads 10. Going on from where the first play stopped would read about
  // 5010.
  EXPECT_NEAR(PullLeft(10)[2], 10, 1.0);
}

TEST_F(SoundManagerTest, FindOrLoadSoundReusesNamesAndTakesIdsFromTheTop) {
  Write("a.wav", testsupport::Wav(1, 44100, 16, ConstantPcm(100, 1)));
  Write("b.wav", testsupport::Wav(1, 44100, 16, ConstantPcm(100, 2)));
  EXPECT_EQ(mManager->FindOrLoadSound("a"), 255);
  EXPECT_EQ(mManager->FindOrLoadSound("b"), 254);
  std::filesystem::remove(mTemp.Path() / "a.wav");
  EXPECT_EQ(mManager->FindOrLoadSound("a"), 255);  // not loaded again
  // With a.wav deleted, "A" cannot be loaded as a new sound either; a match that ignored case
  // would have given 255.
  EXPECT_EQ(mManager->FindOrLoadSound("A"), -1);   // names are compared exactly
  EXPECT_EQ(mManager->GetNumSounds(), 2);

  mManager->ReleaseSound(255);
  EXPECT_EQ(mManager->FindOrLoadSound("b"), 254);
  // Releasing 255 forgot the name "a" and freed the id, so the next new name gets it while "b"
  // stays at 254.
  EXPECT_EQ(mManager->FindOrLoadSound("tone"), 255);
}

TEST_F(SoundManagerTest, FailedLoadLeavesNoNameBehind) {
  EXPECT_EQ(mManager->FindOrLoadSound("missing"), -1);
  // Asked twice because a name recorded by the failed first load would be found now and give an id
  // instead of -1.
  EXPECT_EQ(mManager->FindOrLoadSound("missing"), -1);
  EXPECT_FALSE(mManager->LoadSound(12, "missing"));
  EXPECT_EQ(mManager->GetNumSounds(), 0);
  // A failed reload empties the id it was loaded into.
  ASSERT_TRUE(mManager->LoadSound(12, "tone"));
  EXPECT_FALSE(mManager->LoadSound(12, "missing"));
  EXPECT_FALSE(mManager->GetSoundInstance(12));
  // The failed reload also dropped the name held by id 12. Had it stayed, this would return 12
  // instead of loading again at the top.
  EXPECT_EQ(mManager->FindOrLoadSound("tone"), 255);
}

TEST_F(SoundManagerTest, ReleasingASoundKeepsItsPlayingInstancesSounding) {
  auto instance = Loaded(3, "tone");
  ASSERT_TRUE(instance->Play(true, false));
  // An instance plays a duplicate of the sound's buffer, so dropping the sound does not cut it
  // off; it only prevents new instances.
  mManager->ReleaseSounds();
  EXPECT_EQ(mManager->GetNumSounds(), 0);
  EXPECT_NEAR(PullLeft(10)[5], kLevel, 1.0);
  EXPECT_FALSE(mManager->GetSoundInstance(3));
}

TEST_F(SoundManagerTest, BufferThatCannotBeDuplicatedGivesASilentInstance) {
  ASSERT_TRUE(mManager->LoadSound(1, "tone"));
  // Only one duplicate call fails. The caller still gets an object, not null, and learns of the
  // failure from Play; the next instance works normally.
  mDevice.FailNext(platform::SoundCall::Duplicate, platform::DSERR_OUTOFMEMORY);
  auto silent = mManager->GetSoundInstance(1);
  ASSERT_TRUE(silent);
  EXPECT_FALSE(silent->Play(false, true));
  EXPECT_EQ(Peak(PullLeft(100)), 0);
  auto next = mManager->GetSoundInstance(1);
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->Play(false, true));
  EXPECT_GT(Peak(PullLeft(100)), 0);
}

TEST_F(SoundManagerTest, MasterVolumeIsTheProcessOutputGain) {
  auto instance = Loaded(1, "tone");
  ASSERT_TRUE(instance->Play(true, false));
  mManager->SetMasterVolume(0.5);
  EXPECT_DOUBLE_EQ(mManager->GetMasterVolume(), 0.5);
  EXPECT_DOUBLE_EQ(mDevice.SystemVolume(), 0.5);
  // The master volume is a plain factor on the output and skips the attenuation curve, so 0.5
  // gives exactly half, 10000.
  EXPECT_NEAR(PullLeft(2000).back(), kLevel / 2, 2.0);
}

TEST_F(AudioTest, WithoutADeviceLoadingSucceedsAndInstancesAreSilent) {
  Write("tone.wav", testsupport::Wav(1, 44100, 16, ConstantPcm(1000, kLevel)));
  DSoundManager manager(nullptr, false);
  EXPECT_FALSE(manager.Initialized());
  EXPECT_TRUE(manager.LoadSound(5, "tone"));
  // Without a device a load reports success even for a file that does not exist, so a program
  // without sound runs on as if all had loaded. Nothing is stored, and the count stays 0.
  EXPECT_TRUE(manager.LoadSound(6, "no such sound"));
  EXPECT_EQ(manager.GetNumSounds(), 0);
  // The earlier load into id 5 kept no name, so this finds nothing and answers with the top id.
  EXPECT_EQ(manager.FindOrLoadSound("tone"), 255);
  auto instance = manager.GetSoundInstance(77);  // any id
  ASSERT_TRUE(instance);
  EXPECT_FALSE(instance->Play(false, true));
  EXPECT_FALSE(instance->IsPlaying());
  EXPECT_TRUE(instance->IsReleased());
  EXPECT_FALSE(manager.GetSoundInstance(256));
  EXPECT_EQ(Peak(PullLeft(100)), 0);
}

TEST_F(AudioTest, SampleLibraryStartsWithTheManagerWhenAsked) {
  {
    // The inner block ends the manager before the next check, which shows that its destructor also
    // takes the library down.
    DSoundManager manager(&mDevice, true);
    EXPECT_NE(Kiln::gFModInstance, nullptr);
  }
  EXPECT_EQ(Kiln::gFModInstance, nullptr);
  DSoundManager silent(nullptr, true);  // no device: nothing to start
  EXPECT_EQ(Kiln::gFModInstance, nullptr);
}

}  // namespace
