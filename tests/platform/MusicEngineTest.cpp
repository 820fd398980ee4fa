// The music engine on the fake device: streams, modules and sample channels mixed
// and pulled by the test; then the numbers the two libraries above it take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Music.h"
#include "platform/headless/NullSoundDevice.h"
#include "support/SoundFixtures.h"

using namespace platform;
using testsupport::Bytes;
using testsupport::ChannelOf;
using testsupport::Peak;
using testsupport::ZeroCrossings;

namespace {

// Mixes the given number of frames and returns them as interleaved stereo, two samples a frame, so
// frame n of the left channel is element 2 * n. Playback advances by these pulls, which lets the
// tests name exact frame positions.
std::vector<int16_t> Pull(NullSoundDevice& device, int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  device.Mix(out.data(), frames);
  return out;
}

// A mono 16-bit WAV whose frame i holds (i % 30000) + 1: positions can be read off
// the output.
Bytes CountingWav(int frames, int rate = 44100) {
  std::vector<int16_t> samples;
  // The + 1 keeps frame 0 distinct from silence, and the wrap at 30000 keeps the values within 16
  // bits: frame 29999 holds 30000 and frame 30000 holds 1 again.
  for (int i = 0; i < frames; ++i) samples.push_back(static_cast<int16_t>(i % 30000 + 1));
  return testsupport::Wav(1, rate, 16, testsupport::Pcm16Bytes(samples));
}
// The value CountingWav stores at a frame, by the same formula; the two must be changed together.
int Count(int frame) { return frame % 30000 + 1; }

// The engine is built on the device, so the device must stay declared first; it is then also
// destroyed last, after the engine that refers to it.
class MusicEngineTest : public testing::Test {
 protected:
  NullSoundDevice mDevice;
  MusicEngine mEngine{mDevice};
};

}  // namespace

// --- streams -----------------------------------------------------------------------------------

TEST_F(MusicEngineTest, StreamsOfEveryKindPlayResampledToTheMixer) {
  struct Case {
    const char* name;
    Bytes file;
    double hz;  // the tone it holds
  };
  const Case cases[] = {
      {"wav", testsupport::Wav(1, 22050, 16, testsupport::SinePcm16(22050, 1, 22050, 441.0)), 441.0},
      {"ogg", testsupport::EncodeOggSine(32000, 2, 32000, 600.0), 600.0},
      {"mp3", testsupport::MpegLayer1Tone(125), 1500.0},
  };
  for (const Case& c : cases) {
    std::string error;
    const uint32_t handle = mEngine.OpenStream(Kiln::MakeMemorySource(c.file), &error);
    ASSERT_NE(handle, 0u) << c.name << ": " << error;
    EXPECT_TRUE(mEngine.IsStream(handle));
    EXPECT_EQ(mEngine.State(handle), MusicEngine::kStopped);
    ASSERT_TRUE(mEngine.Play(handle, true));
    EXPECT_EQ(mEngine.State(handle), MusicEngine::kPlaying);
    const auto out = Pull(mDevice, 22050);  // half a second
    EXPECT_GT(Peak(out), 5000) << c.name;
    // A tone crosses zero twice a period, so over half a second the number of crossings equals its
    // frequency: 441 Hz gives about 441. The margin is 2 percent plus 4, which is about 13
    // crossings for that tone.
    EXPECT_NEAR(ZeroCrossings(ChannelOf(out, 0)), c.hz, c.hz * 0.02 + 4) << c.name;
    mEngine.Free(handle);
    Pull(mDevice, 200);
  }
}

TEST_F(MusicEngineTest, StreamsAtTheMixersRateGiveEveryFrameInTurnThenFadeFromTheirLast) {
  // Pulls of odd sizes, across many refills of the voice's staging buffer; the
  // stream ends inside a pull.
  const uint32_t h = mEngine.OpenStream(Kiln::MakeMemorySource(CountingWav(12000)));
  ASSERT_TRUE(mEngine.Play(h, false));
  std::vector<int16_t> out;
  // 15 pulls of 777 make 11655 frames, so the stream's end at 12000 falls 345 frames into the
  // sixteenth. The two extra ramp lengths in the bound leave room for the whole fade and the
  // silence after it.
  for (int pulled = 0; pulled < 12000 + 2 * kRampFrames; pulled += 777) {
    const auto part = ChannelOf(Pull(mDevice, 777), 0);
    out.insert(out.end(), part.begin(), part.end());
  }
  // Exact equality is possible because the file is at the mixer's rate and nothing scales it. It
  // also shows that a stream started from its beginning is not faded in: frame 0 is already exact.
  for (int i = 0; i < 12000; ++i) ASSERT_EQ(out[i], Count(i)) << "frame " << i;
  EXPECT_EQ(mEngine.State(h), MusicEngine::kStopped);
  // Past its end the last frame fades out, without a click.
  for (int i = 12000; i < 12000 + kRampFrames; ++i) ASSERT_LT(out[i], out[i - 1]) << "frame " << i;
  EXPECT_EQ(out[12000 + kRampFrames], 0);
}

TEST_F(MusicEngineTest, StopKeepsThePositionPauseReportsPausedRestartRewinds) {
  const uint32_t h = mEngine.OpenStream(Kiln::MakeMemorySource(CountingWav(20000)));
  ASSERT_NE(h, 0u);
  ASSERT_TRUE(mEngine.Play(h, false));
  auto out = ChannelOf(Pull(mDevice, 1000), 0);
  EXPECT_EQ(out[0], Count(0));
  EXPECT_EQ(out[999], Count(999));

  ASSERT_TRUE(mEngine.Stop(h));
  EXPECT_EQ(mEngine.State(h), MusicEngine::kStopped);
  // Frames mixed while the handle is stopped must not move its position. 1000 frames were played
  // before the stop, so the resumed pull covers 1000 to 1099 whatever was pulled in between.
  Pull(mDevice, 500);
  ASSERT_TRUE(mEngine.Play(h, false));  // resumes, fading in for a moment
  out = ChannelOf(Pull(mDevice, 100), 0);
  // The last frame of the pull is checked, not the first, because the fade-in still scales the
  // earliest ones. This needs the ramp to be over within 100 frames.
  EXPECT_EQ(out[99], Count(1099));

  ASSERT_TRUE(mEngine.Pause(h));
  EXPECT_EQ(mEngine.State(h), MusicEngine::kPaused);
  EXPECT_FALSE(mEngine.Pause(h));  // only a playing handle pauses
  Pull(mDevice, 500);
  ASSERT_TRUE(mEngine.Play(h, false));
  EXPECT_EQ(ChannelOf(Pull(mDevice, 100), 0)[99], Count(1199));

  // Passing true rewinds even a handle that is playing, with no Stop first. With false, as in the
  // calls above, the position is kept.
  ASSERT_TRUE(mEngine.Play(h, true));
  out = ChannelOf(Pull(mDevice, 100), 0);
  EXPECT_EQ(out[99], Count(99));
}

TEST_F(MusicEngineTest, StreamsLoopOrEndAndThenStartOver) {
  const uint32_t h = mEngine.OpenStream(Kiln::MakeMemorySource(CountingWav(1000)));
  ASSERT_TRUE(mEngine.SetLoop(h, true));
  ASSERT_TRUE(mEngine.Play(h, true));
  auto out = ChannelOf(Pull(mDevice, 2500), 0);
  EXPECT_EQ(out[999], Count(999));
  EXPECT_EQ(out[1000], Count(0));
  // Two full passes of 1000 frames end at 2000, so frame 2499 is the 500th of the third pass. The
  // wrap leaves no gap, even in the middle of one pull.
  EXPECT_EQ(out[2499], Count(499));
  EXPECT_EQ(mEngine.State(h), MusicEngine::kPlaying);

  ASSERT_TRUE(mEngine.SetLoop(h, false));
  // Looping was turned off 500 frames into a pass, so the stream plays the remaining 500 and ends
  // inside this pull. The rest of the pull gives the voice time to leave the device.
  Pull(mDevice, 1000);
  EXPECT_EQ(mEngine.State(h), MusicEngine::kStopped);
  EXPECT_EQ(mDevice.ActiveVoices(), 0);
  ASSERT_TRUE(mEngine.Play(h, false));  // played out: from the start again
  EXPECT_EQ(ChannelOf(Pull(mDevice, 1), 0)[0], Count(0));
}

TEST_F(MusicEngineTest, BytePositionCountsDecodedFrames) {
  Bytes pcm;
  for (int i = 0; i < 8000; ++i) {
    // The left channel rises as the right one falls, so a position wrong by one sample, or swapped
    // channels, would show in the signs as well as in the values.
    const Bytes frame = testsupport::Pcm16Bytes({static_cast<int16_t>(i), static_cast<int16_t>(-i)});
    pcm.insert(pcm.end(), frame.begin(), frame.end());
  }
  const uint32_t h = mEngine.OpenStream(Kiln::MakeMemorySource(testsupport::Wav(2, 44100, 16, pcm)));
  ASSERT_TRUE(mEngine.SetStreamBytePos(h, 4 * 5000));  // 4 bytes a stereo frame
  ASSERT_TRUE(mEngine.Play(h, false));
  auto out = Pull(mDevice, 100);
  // Byte 20000 divided by 4 bytes a frame is frame 5000, and the hundredth frame from there is
  // 5099. A position set before Play holds, because Play is told not to restart.
  EXPECT_EQ(out[99 * 2], 5099);
  EXPECT_EQ(out[99 * 2 + 1], -5099);

  // While playing: a jump, faded out at the old place and in at the new.
  ASSERT_TRUE(mEngine.SetStreamBytePos(h, 4 * 100));
  out = Pull(mDevice, 100);
  EXPECT_EQ(out[99 * 2], 199);
}

TEST_F(MusicEngineTest, VolumeIsPerHandleTimesTheGlobalVolumeOfItsKind) {
  // A constant level makes the output equal to the gain times 20000. One second is ample, as each
  // call of level uses 266 frames.
  std::vector<int16_t> steady(44100, 20000);
  const uint32_t h =
      mEngine.OpenStream(Kiln::MakeMemorySource(testsupport::Wav(1, 44100, 16, testsupport::Pcm16Bytes(steady))));
  ASSERT_TRUE(mEngine.Play(h, true));
  auto level = [&] {
    Pull(mDevice, 256);  // past the gain's glide
    return ChannelOf(Pull(mDevice, 10), 0)[5];
  };
  EXPECT_EQ(level(), 20000);
  mEngine.SetVolume(h, 50);
  EXPECT_EQ(level(), 10000);
  mEngine.SetGlobalStreamVolume(50);
  // The two volumes multiply: 20000 * 0.5 * 0.5 = 5000.
  EXPECT_EQ(level(), 5000);
  mEngine.SetGlobalModuleVolume(0);  // not a module: no effect
  EXPECT_EQ(level(), 5000);
  mEngine.SetGlobalVolume(100);
  mEngine.SetVolume(h, 250);  // clamped to 100
  // The full level shows two things at once: SetGlobalVolume brought the stream volume back to
  // 100, and 250 was clamped. Unclamped it would ask for 50000, more than a 16-bit sample can
  // hold.
  EXPECT_EQ(level(), 20000);
  EXPECT_FALSE(mEngine.SetAmplify(h, 50));  // streams have no amplification
}

TEST_F(MusicEngineTest, UnreadableFilesGiveNoHandleAndAReason) {
  Bytes junk(4000);
  // A fixed formula rather than random bytes, so that the outcome is the same on each run.
  for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<uint8_t>(i * 13 + 5);
  std::string error;
  EXPECT_EQ(mEngine.OpenStream(Kiln::MakeMemorySource(junk), &error), 0u);
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_EQ(mEngine.OpenModule(Kiln::MakeMemorySource(junk), &error), 0u);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(mEngine.OpenStream(nullptr, &error), 0u);
  // A handle the engine does not know is refused by Play, yet State reports it as stopped; State
  // alone therefore cannot tell a stopped handle from an invalid one.
  EXPECT_FALSE(mEngine.Play(12345, true));
  EXPECT_EQ(mEngine.State(12345), MusicEngine::kStopped);
}

TEST_F(MusicEngineTest, FilesAreClosedOnceTheyAreRead) {
  int closed = 0;
  const uint32_t h = mEngine.OpenStream(std::make_unique<testsupport::WatchedSource>(CountingWav(100), &closed));
  EXPECT_NE(h, 0u);
  // The source is already closed while the stream is still open, so playing does not depend on the
  // file. A source that turns out not to be a module is closed too, as the second count shows.
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(mEngine.OpenModule(std::make_unique<testsupport::WatchedSource>(Bytes(10, 0), &closed)), 0u);
  EXPECT_EQ(closed, 2);
}

// --- modules -----------------------------------------------------------------------------------

// An extended module's header, 80 bytes, announcing patterns and instruments,
// followed by the records given; the header's own length field puts the first
// record right after it.
Bytes ExtendedModule(int patterns, int instruments, const Bytes& records) {
  // Sized whole at once: grown by an insert, the copy drew a bounds warning
  // (a false one) from the optimiser.
  Bytes out(80 + records.size(), 0);
  // Copies exactly the 17 characters and leaves out the terminating zero.
  std::memcpy(out.data(), "Extended Module: ", 17);
  // This length is counted from its own offset, so the records begin at 60 + 20 = 80.
  out[60] = 20;  // the rest of the header: 20 bytes
  // The counts are 16-bit with the low byte first, so 65535 patterns become two bytes of 0xFF.
  out[70] = static_cast<uint8_t>(patterns);
  out[71] = static_cast<uint8_t>(patterns >> 8);
  out[72] = static_cast<uint8_t>(instruments);
  out[73] = static_cast<uint8_t>(instruments >> 8);
  std::copy(records.begin(), records.end(), out.begin() + 80);
  return out;
}

// An instrument record of the given size with samples whose headers are
// sampleHeader bytes long; padded to 41 bytes.
Bytes Instrument(uint8_t size, uint16_t samples, uint8_t sampleHeader) {
  // The fixed 41 bytes make each test file 80 + 41 = 121 bytes long, whatever sizes the record
  // claims for itself. A claimed size of 33 leaves 8 bytes for the sample headers, and a size of
  // 41 leaves none.
  Bytes record(41, 0);
  record[0] = size;
  record[27] = static_cast<uint8_t>(samples);
  record[28] = static_cast<uint8_t>(samples >> 8);
  record[29] = sampleHeader;
  return record;
}

// The counts and sizes in a module come from the file and may claim far more than it holds. With
// 65535 instruments of 65535 samples each, a walk that trusted them would take more than four
// billion steps, even where the records take up no bytes.
TEST(ModuleCutShortTest, TheWalkIsNoLongerThanTheFileWhateverItsCountsClaim) {
  struct Case {
    const char* name;
    Bytes file;
    bool cutShort;
  };
  const Case cases[] = {
      {"samples whose headers take no room", ExtendedModule(0, 65535, Instrument(33, 65535, 0)), false},
      {"instruments that take no room", ExtendedModule(0, 65535, Instrument(0, 65535, 0)), false},
      {"no room left for the samples' headers", ExtendedModule(0, 65535, Instrument(41, 65535, 0)), true},
      {"patterns whose headers take no room", ExtendedModule(65535, 0, Bytes(41, 0)), false},
      {"more instruments than the file holds", ExtendedModule(0, 65535, Instrument(41, 0, 0)), true},
      {"more samples than the file holds", ExtendedModule(0, 1, Instrument(33, 65535, 1)), true},
      {"sample data past the end",
       ExtendedModule(0, 1,
                      [] {
                        // Header, instrument and the one 8-byte sample header end exactly at 80 +
                        // 33 + 8 = 121, the end of the file. Any sample data the header announces
                        // must then lie beyond it.
                        Bytes record = Instrument(33, 1, 8);
                        record[33] = 0xFF;  // the sample's length
                        return record;
                      }()),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.file.size(), 121u);
    uint64_t walked = 0;
    EXPECT_EQ(ModuleCutShort(c.file, &walked), c.cutShort);
    // The count of what was walked is bounded by the file's 121 bytes, and this holds for files
    // judged whole as well as for those cut short.
    EXPECT_LE(walked, c.file.size());
  }
}

TEST_F(MusicEngineTest, AModuleWithAPackedSampleIsWholeAndPlaysAsItsPlainTwin) {
  const Bytes packed = testsupport::TinyExtendedModule(true);
  const Bytes plain = testsupport::TinyExtendedModule(false);
  // The packed samples take 16 + 32 = 48 bytes where the plain ones take 63, so the packed file is
  // 15 bytes shorter. The check confirms that the two fixtures really differ in how they store the
  // sample.
  ASSERT_EQ(packed.size() + 63 - (16 + 32), plain.size());
  std::vector<int16_t> played[2];
  int i = 0;
  for (const Bytes* file : {&packed, &plain}) {
    EXPECT_FALSE(ModuleCutShort(*file));
    std::string error;
    const uint32_t h = mEngine.OpenModule(Kiln::MakeMemorySource(*file), &error);
    ASSERT_NE(h, 0u) << error;
    ASSERT_TRUE(mEngine.Play(h, true));
    played[i++] = Pull(mDevice, 4410);
    // Freed before the next turn, because a pull mixes whatever is still playing into one output
    // and the twins must be recorded apart.
    mEngine.Free(h);
  }
  // Without this check two silent recordings would pass the comparison below.
  EXPECT_GT(Peak(played[0]), 1000);
  // The same samples, mixed; the library's dither moves the last bit or two.
  ASSERT_EQ(played[0].size(), played[1].size());
  int farApart = 0;
  // The samples are promoted to int before the subtraction, so the difference cannot overflow 16
  // bits. Counting the outliers gives one result instead of thousands of failures.
  for (size_t s = 0; s < played[0].size(); ++s) farApart += std::abs(played[0][s] - played[1][s]) > 4 ? 1 : 0;
  EXPECT_EQ(farApart, 0);

  // Cut inside the packed samples: refused, as a plain module cut there is.
  for (const Bytes& whole : {packed, plain}) {
    const Bytes cut(whole.begin(), whole.end() - 5);
    EXPECT_TRUE(ModuleCutShort(cut));
    std::string error;
    EXPECT_EQ(mEngine.OpenModule(Kiln::MakeMemorySource(cut), &error), 0u);
    EXPECT_NE(error.find("cut short"), std::string::npos) << error;
  }
}

TEST_F(MusicEngineTest, ModulesPlayJumpToAnOrderAndLoopOrEnd) {
  std::string error;
  // The list gives the pattern for each order: here order 0 plays pattern 0, which is silent, and
  // order 1 plays pattern 1, which sounds. The peak thus tells which order is being played.
  const uint32_t h = mEngine.OpenModule(Kiln::MakeMemorySource(testsupport::TinyModule({0, 1})), &error);
  ASSERT_NE(h, 0u) << error;
  EXPECT_TRUE(mEngine.IsModule(h));
  ASSERT_TRUE(mEngine.Play(h, true));
  EXPECT_EQ(Peak(Pull(mDevice, 11025)), 0);  // order 0: the silent pattern
  ASSERT_TRUE(mEngine.SetModuleOrder(h, 1));
  EXPECT_GT(Peak(Pull(mDevice, 1000)), 1000);  // order 1 sounds at once
  Pull(mDevice, 8000);                         // 40 ms of pattern, then the song's short fade at its end
  EXPECT_EQ(mEngine.State(h), MusicEngine::kStopped);
  // Orders count from 0, so a song of two accepts 0 and 1; 2 and -1 are refused rather than
  // clamped.
  EXPECT_FALSE(mEngine.SetModuleOrder(h, 2));
  EXPECT_FALSE(mEngine.SetModuleOrder(h, -1));
  EXPECT_FALSE(mEngine.SetStreamBytePos(h, 0));

  const uint32_t loop = mEngine.OpenModule(Kiln::MakeMemorySource(testsupport::TinyModule({1})));
  ASSERT_TRUE(mEngine.SetLoop(loop, true));
  ASSERT_TRUE(mEngine.Play(loop, true));
  // One second at 40 ms a pattern is about 25 times round the song, so a loop that failed to
  // restart would have ended long before the check.
  Pull(mDevice, 44100);
  EXPECT_EQ(mEngine.State(loop), MusicEngine::kPlaying);
  EXPECT_GT(Peak(Pull(mDevice, 1000)), 1000);
  ASSERT_TRUE(mEngine.SetLoop(loop, false));
  Pull(mDevice, 44100);
  EXPECT_EQ(mEngine.State(loop), MusicEngine::kStopped);
  // Played out: the next play starts the song again.
  ASSERT_TRUE(mEngine.Play(loop, false));
  EXPECT_GT(Peak(Pull(mDevice, 1000)), 1000);
}

TEST_F(MusicEngineTest, ModuleGainIsVolumeTimesGlobalTimesAmplification) {
  const uint32_t h = mEngine.OpenModule(Kiln::MakeMemorySource(testsupport::TinyModule({1})));
  // Looping keeps the short song sounding through the several pulls whose peaks are compared.
  mEngine.SetLoop(h, true);
  ASSERT_TRUE(mEngine.Play(h, true));
  Pull(mDevice, 4410);
  const int full = Peak(Pull(mDevice, 4410));
  ASSERT_GT(full, 1000);
  mEngine.SetVolume(h, 50);
  mEngine.SetGlobalModuleVolume(50);
  ASSERT_TRUE(mEngine.SetAmplify(h, 200));
  Pull(mDevice, 256);
  // 0.5 for the volume, 0.5 for the module volume and 2.0 for the amplification multiply to 0.5.
  // The pull before this lets the gain finish its glide, and the margin is 2 percent of the full
  // peak plus 2.
  EXPECT_NEAR(Peak(Pull(mDevice, 4410)), full / 2, full / 50 + 2);
  mEngine.SetGlobalStreamVolume(0);  // not a stream: no effect
  EXPECT_NEAR(Peak(Pull(mDevice, 4410)), full / 2, full / 50 + 2);
}

// --- samples on channels --------------------------------------------------------------------------

TEST_F(MusicEngineTest, SampleChannelsPlayPauseAndStop) {
  std::string error;
  auto sample = mEngine.LoadSample(Kiln::MakeMemorySource(CountingWav(500, 44100)), &error);
  ASSERT_TRUE(sample) << error;
  EXPECT_EQ(sample->Frames(), 500u);
  ASSERT_TRUE(mEngine.PlaySampleOn(7, *sample, false));
  EXPECT_TRUE(mEngine.ChannelPlaying(7));
  EXPECT_EQ(ChannelOf(Pull(mDevice, 100), 0)[99], Count(99));
  ASSERT_TRUE(mEngine.PauseChannel(7, true));
  EXPECT_TRUE(mEngine.ChannelPlaying(7));  // paused still holds its sound
  // A paused channel still counts as playing for the engine but no longer as an active voice on
  // the device, so the two questions have different answers during a pause.
  EXPECT_EQ(mDevice.ActiveVoices(), 0);
  ASSERT_TRUE(mEngine.PauseChannel(7, false));
  EXPECT_EQ(ChannelOf(Pull(mDevice, 100), 0)[99], Count(199));
  // 200 of the 500 frames have been played, so the remaining 300 run out within this pull of 400.
  Pull(mDevice, 400);
  EXPECT_FALSE(mEngine.ChannelPlaying(7));  // ran out

  ASSERT_TRUE(mEngine.PlaySampleOn(7, *sample, true));
  ASSERT_TRUE(mEngine.SetChannelVolume(7, 50));
  sample.reset();  // the channel keeps the samples
  Pull(mDevice, 2000);
  EXPECT_TRUE(mEngine.ChannelPlaying(7));
  // The loudest sample is 500, halved to 250 by the channel volume, so the threshold of 100 has to
  // lie below that.
  EXPECT_GT(Peak(Pull(mDevice, 500)), 100);
  ASSERT_TRUE(mEngine.StopChannel(7));
  EXPECT_FALSE(mEngine.ChannelPlaying(7));
  // Channel 8 has not been given a sound in this test, so there is nothing to stop and the call
  // reports false.
  EXPECT_FALSE(mEngine.StopChannel(8));
  EXPECT_FALSE(mEngine.ChannelPlaying(8));
  EXPECT_FALSE(mEngine.PlaySampleOn(-1, *mEngine.CreateSample(PcmFormat{}, 10), false));
  // Channels run from 0 to kMaxChannels - 1; the bound itself is already out of range.
  EXPECT_FALSE(mEngine.PlaySampleOn(MusicEngine::kMaxChannels, *mEngine.CreateSample(PcmFormat{}, 10), false));
}

TEST_F(MusicEngineTest, LoopPointsAreAStartAndALength) {
  auto sample = mEngine.CreateSample(PcmFormat{1, 44100, 16}, 10);
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  // Offsets and sizes are in bytes: 10 mono frames of 16 bits make 20. The request starts at 0 and
  // covers the whole sample, so the first region is enough and the second pointer is not used.
  ASSERT_TRUE(mEngine.LockSample(*sample, 0, 20, &p1, &n1, &p2, &n2));
  for (int i = 0; i < 10; ++i) {
    const int16_t v = static_cast<int16_t>(1000 * (i + 1));
    std::memcpy(static_cast<uint8_t*>(p1) + 2 * i, &v, 2);
  }
  ASSERT_TRUE(mEngine.UnlockSample(*sample));
  // An intro of 4 frames, then frames 4..7 over and over; 8 and 9 never sound.
  ASSERT_TRUE(mEngine.SetLoopPoints(*sample, 4, 4));
  // 4 + 7 = 11 passes the 10 frames, and a length of 0 would loop over nothing. A refused call
  // leaves the earlier points in force, as the output below shows.
  EXPECT_FALSE(mEngine.SetLoopPoints(*sample, 4, 7));
  EXPECT_FALSE(mEngine.SetLoopPoints(*sample, 0, 0));
  ASSERT_TRUE(mEngine.PlaySampleOn(0, *sample, true));
  // 14 frames are the 4 of the intro, two full rounds of 4 and the first two of a third round.
  const auto out = ChannelOf(Pull(mDevice, 14), 0);
  const std::vector<int16_t> expected = {1000, 2000, 3000, 4000, 5000, 6000, 7000,
                                         8000, 5000, 6000, 7000, 8000, 5000, 6000};
  EXPECT_EQ(out, expected);
}

// --- the streaming player's library -------------------------------------------------------------

TEST_F(MusicEngineTest, StreamLibraryTakesThePlayersNumbers) {
  StreamLibrary lib(mEngine);
  EXPECT_TRUE(lib.Init(1, 44100, 0, nullptr));
  EXPECT_TRUE(lib.SetConfig(0, 2000));
  EXPECT_TRUE(lib.Start());

  const uint32_t stream = lib.StreamCreateFile(Kiln::MakeMemorySource(CountingWav(20000)), 0, 0, 0);
  const uint32_t module = lib.MusicLoad(Kiln::MakeMemorySource(testsupport::TinyModule({0, 1})), 0, 0, 0x204, 0);
  ASSERT_NE(stream, 0u);
  ASSERT_NE(module, 0u);
  EXPECT_NE(stream, module);

  // Activity: 1 playing, 3 paused, 0 stopped.
  EXPECT_EQ(lib.ChannelIsActive(stream), 0u);
  ASSERT_TRUE(lib.ChannelPlay(stream, true));
  EXPECT_EQ(lib.ChannelIsActive(stream), 1u);
  ASSERT_TRUE(lib.ChannelPause(stream));
  EXPECT_EQ(lib.ChannelIsActive(stream), 3u);
  ASSERT_TRUE(lib.ChannelStop(stream));
  EXPECT_EQ(lib.ChannelIsActive(stream), 0u);
  EXPECT_EQ(lib.ChannelIsActive(999), 0u);

  // Stream position in bytes; volume through the attributes, -1 and -101 untouched.
  ASSERT_TRUE(lib.ChannelSetPosition(stream, 2 * 3000));
  ASSERT_TRUE(lib.ChannelSetAttributes(stream, -1, 50, -101));
  ASSERT_TRUE(lib.ChannelPlay(stream, false));
  // A mono 16-bit frame is 2 bytes, so byte 6000 is frame 3000 and the pull ends at 3099. That
  // frame holds 3100, halved by the volume of 50 to 1550.
  EXPECT_EQ(ChannelOf(Pull(mDevice, 100), 0)[99], Count(3099) / 2);
  ASSERT_TRUE(lib.ChannelSetAttributes(stream, -1, -1, -101));  // volume unchanged
  EXPECT_EQ(ChannelOf(Pull(mDevice, 100), 0)[99], Count(3199) / 2);
  // Options 5 and 6: global stream and module volumes.
  ASSERT_TRUE(lib.SetConfig(5, 50));
  Pull(mDevice, 256);
  // 3200 frames had been reached and 256 more let the gain settle, so this pull ends at 3456 + 99
  // = 3555. Its value 3556 is halved twice, by the channel and by the global stream volume, to
  // 889.
  EXPECT_EQ(ChannelOf(Pull(mDevice, 100), 0)[99], Count(3555) / 4);
  ASSERT_TRUE(lib.SetConfig(5, 100));
  ASSERT_TRUE(lib.ChannelStop(stream));

  // A module position: (order & 0xFFFF) | 0x80000000, sign-extended as the player makes it.
  const int order = 1;
  // The value is made a signed 32-bit number first, and widening it then copies the sign into the
  // upper half. The library has to accept a position whose top 32 bits are set, not just
  // 0x80000001.
  const uint64_t position =
      static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>((order & 0xFFFF) | 0x80000000)));
  EXPECT_EQ(position, 0xFFFFFFFF80000001ull);
  ASSERT_TRUE(lib.ChannelSetPosition(module, position));
  EXPECT_FALSE(lib.ChannelSetPosition(module, 1));       // bytes mean nothing to a module
  ASSERT_TRUE(lib.ChannelSetFlags(module, 4 | 0x8200));  // loop; ramping ignored
  ASSERT_TRUE(lib.ChannelPlay(module, false));
  EXPECT_GT(Peak(Pull(mDevice, 2000)), 1000);
  Pull(mDevice, 44100);
  EXPECT_EQ(lib.ChannelIsActive(module), 1u);  // still looping
  ASSERT_TRUE(lib.ChannelSetFlags(module, 0));
  // Nine seconds leave time for the pass in progress to go through both orders, the silent one
  // included, before the song ends.
  Pull(mDevice, 44100 * 9);
  EXPECT_EQ(lib.ChannelIsActive(module), 0u);
  EXPECT_TRUE(lib.MusicSetAttribute(module, 0, 150));
  EXPECT_FALSE(lib.MusicSetAttribute(stream, 0, 150));

  // Freeing: each kind only through its own call.
  EXPECT_FALSE(lib.StreamFree(module));
  EXPECT_FALSE(lib.MusicFree(stream));
  EXPECT_TRUE(lib.StreamFree(stream));
  EXPECT_FALSE(lib.ChannelPlay(stream, true));
  EXPECT_TRUE(lib.Stop());
  EXPECT_TRUE(lib.Free());
  // The module was not freed by its own call, so its handle going invalid here shows that Free
  // releases what the library still holds.
  EXPECT_FALSE(mEngine.IsModule(module));
}

TEST_F(MusicEngineTest, StreamLibraryReadsAPartOfAFile) {
  StreamLibrary lib(mEngine);
  Bytes file(100, 0xEE);
  const Bytes wav = CountingWav(50);
  file.insert(file.end(), wav.begin(), wav.end());
  // The WAV now has 100 foreign bytes before it and 30 after it. Opening at offset 0 must fail,
  // and opening the right part must not let the trailing bytes into the sound.
  file.resize(file.size() + 30, 0xEE);
  EXPECT_EQ(lib.StreamCreateFile(Kiln::MakeMemorySource(file), 0, 0, 0), 0u);
  const uint32_t h = lib.StreamCreateFile(Kiln::MakeMemorySource(file), 100, wav.size(), 4);
  ASSERT_NE(h, 0u);
  ASSERT_TRUE(lib.ChannelPlay(h, true));
  const auto out = ChannelOf(Pull(mDevice, 120), 0);
  EXPECT_EQ(out[49], Count(49));
  // Frame 50 is the first again, so the stream ended at the length given and did not run on into
  // the padding.
  EXPECT_EQ(out[50], Count(0));  // looping, from flag 4 at creation
}

// --- the sample player's library --------------------------------------------------------------------

TEST_F(MusicEngineTest, SampleLibraryReportsModesAndJoinsIntroAndLoop) {
  SampleLibrary lib(mEngine);
  EXPECT_TRUE(lib.Init(44100, 64, 2));
  PcmSample* mono8 =
      lib.SampleLoad(-1, Kiln::MakeMemorySource(testsupport::Wav(1, 22050, 8, Bytes(300, 0x90))), 0, 0, 0);
  ASSERT_NE(mono8, nullptr);
  EXPECT_EQ(lib.SampleGetMode(mono8) & (SampleLibrary::kModeMono | SampleLibrary::kMode8Bits),
            SampleLibrary::kModeMono | SampleLibrary::kMode8Bits);
  int rate = 0;
  // The caller asks for the rate alone; the pointers for the other defaults may be null.
  ASSERT_TRUE(lib.SampleGetDefaults(mono8, &rate, nullptr, nullptr, nullptr));
  EXPECT_EQ(rate, 22050);
  EXPECT_EQ(lib.SampleGetLength(mono8), 300u);
  EXPECT_EQ(lib.SampleLoad(-1, Kiln::MakeMemorySource(Bytes(50, 1)), 0, 0, 0), nullptr);

  // Joining as the sample player does: intro and loop copied into one sample, the
  // loop points given as a start and a length.
  std::vector<int16_t> introValues(300, 1111), loopValues(200, 2222);
  PcmSample* intro =
      lib.SampleLoad(-1, Kiln::MakeMemorySource(testsupport::Wav(2, 44100, 16, testsupport::Pcm16Bytes([&] {
                                                                   std::vector<int16_t> v;
                                                                   for (int16_t s : introValues)
                                                                     v.insert(v.end(), {s, s});
                                                                   // Each value is stored twice, once for each channel,
                                                                   // which turns 300 values into 300 stereo frames.
                                                                   return v;
                                                                 }()))),
                     0, 0, 0);
  ASSERT_NE(intro, nullptr);
  const uint32_t mode = lib.SampleGetMode(intro);
  EXPECT_EQ(mode & SampleLibrary::kModeStereo, SampleLibrary::kModeStereo);
  EXPECT_EQ(mode & SampleLibrary::kMode16Bits, SampleLibrary::kMode16Bits);
  // The length is in frames, 300 of intro plus 200 of loop, while SampleLock takes bytes: 500
  // frames of 4 bytes are 2000. The intro's mode is passed on so that both samples share one frame
  // layout and can be copied byte for byte.
  PcmSample* joined = lib.SampleAlloc(-1, 500, mode | 2, 44100, 255, 128, 0);
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(lib.SampleGetLength(joined), 500u);
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  ASSERT_TRUE(lib.SampleLock(joined, 0, 500 * 4, &p1, &p2, &n1, &n2));
  EXPECT_EQ(n1, 2000u);
  EXPECT_EQ(n2, 0u);
  void* q1 = nullptr;
  uint32_t m1 = 0;
  ASSERT_TRUE(lib.SampleLock(intro, 0, 300 * 4, &q1, nullptr, &m1, nullptr));
  // m1 is the size the lock granted, 1200 bytes, so the copy fills frames 0 to 299 of the joined
  // sample and the loop below starts at 300.
  std::memcpy(p1, q1, m1);
  ASSERT_TRUE(lib.SampleUnlock(intro, q1, nullptr, m1, 0));
  for (int i = 300; i < 500; ++i) {
    const int16_t frame[2] = {2222, 2222};
    std::memcpy(static_cast<uint8_t*>(p1) + i * 4, frame, 4);
  }
  ASSERT_TRUE(lib.SampleUnlock(joined, p1, p2, n1, n2));
  // The intro can go now because its data was copied into the joined sample. A second free of the
  // same pointer is reported as false.
  EXPECT_TRUE(lib.SampleFree(intro));
  EXPECT_FALSE(lib.SampleFree(intro));
  // 300 + 200 ends exactly at the sample's 500 frames and is accepted; one frame more is refused.
  ASSERT_TRUE(lib.SampleSetLoopPoints(joined, 300, 200));
  EXPECT_FALSE(lib.SampleSetLoopPoints(joined, 300, 201));

  // Play on the song's channel; loop mode 2 = on, 1 = off.
  EXPECT_EQ(lib.PlaySound(5, joined), 5);
  // Looping is switched on after PlaySound, but nothing is mixed until the next pull, so the first
  // pass already obeys it.
  ASSERT_TRUE(lib.SetLoopMode(5, SampleLibrary::kLoopOn));
  ASSERT_TRUE(lib.SetVolume(5, 100));
  auto out = ChannelOf(Pull(mDevice, 1500), 0);
  EXPECT_EQ(out[0], 1111);
  EXPECT_EQ(out[299], 1111);
  EXPECT_EQ(out[300], 2222);
  EXPECT_EQ(out[1499], 2222);  // looped past the end twice, never back to the intro
  EXPECT_TRUE(lib.IsPlaying(5));
  ASSERT_TRUE(lib.SetPaused(5, true));
  EXPECT_TRUE(lib.IsPlaying(5));
  ASSERT_TRUE(lib.SetPaused(5, false));
  ASSERT_TRUE(lib.SetLoopMode(5, SampleLibrary::kLoopOff));
  // With looping off, the sound finishes what is left of the sample and ends inside this pull,
  // instead of being cut at the moment of the call.
  Pull(mDevice, 1000);
  EXPECT_FALSE(lib.IsPlaying(5));
  EXPECT_EQ(lib.PlaySound(5, nullptr), -1);
  // Stopping a channel whose sound has already run out still succeeds, so a caller need not ask
  // IsPlaying first.
  EXPECT_TRUE(lib.StopSound(5));
}

TEST_F(MusicEngineTest, SampleLibrarySongsLoopOnTwoAndStopOnOne) {
  SampleLibrary lib(mEngine);
  const uint32_t song = lib.SongLoad(Kiln::MakeMemorySource(testsupport::TinyModule({1})));
  ASSERT_NE(song, 0u);
  ASSERT_TRUE(lib.SongSetMasterVolume(song, 100));
  ASSERT_TRUE(lib.SongSetLooping(song, SampleLibrary::kLoopOn));
  ASSERT_TRUE(lib.SongPlay(song));
  ASSERT_TRUE(lib.SongSetOrder(song, 0));
  Pull(mDevice, 44100);
  EXPECT_TRUE(lib.SongIsPlaying(song));
  ASSERT_TRUE(lib.SongSetPaused(song, true));
  // A paused song still counts as playing, so callers must not use this to tell whether anything
  // can be heard; the silence is checked separately below.
  EXPECT_TRUE(lib.SongIsPlaying(song));
  Pull(mDevice, 100);  // the pause's short fade
  EXPECT_EQ(Peak(Pull(mDevice, 1000)), 0);
  ASSERT_TRUE(lib.SongSetPaused(song, false));
  ASSERT_TRUE(lib.SongSetLooping(song, SampleLibrary::kLoopOff));
  Pull(mDevice, 44100);
  EXPECT_FALSE(lib.SongIsPlaying(song));
  // The song had played to its end, and SongPlay alone starts it again without reloading.
  ASSERT_TRUE(lib.SongPlay(song));
  ASSERT_TRUE(lib.SongStop(song));
  EXPECT_FALSE(lib.SongIsPlaying(song));
  EXPECT_EQ(lib.SongLoad(Kiln::MakeMemorySource(Bytes(100, 0))), 0u);
  EXPECT_TRUE(lib.SongFree(song));
  // The first free invalidates the handle, so freeing it again reports false.
  EXPECT_FALSE(lib.SongFree(song));
}
