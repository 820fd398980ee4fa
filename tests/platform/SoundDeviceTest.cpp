// The sound device on the fake backend: buffers played through the mixer, and the
// samples that come out checked by number.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <vector>

#include "platform/Mixer.h"
#include "platform/Sound.h"
#include "platform/headless/NullSoundDevice.h"
#include "support/SoundFixtures.h"

using namespace platform;
using testsupport::ChannelOf;
using testsupport::Peak;
using testsupport::ZeroCrossings;

namespace {

// Fills the buffer through Lock, as a caller would. A lock of the whole buffer from offset 0
// doesn't wrap, so everything lies in the first region and the second is empty. The checks are
// EXPECT because ASSERT can't be used in a function that returns a value.
std::unique_ptr<SoundBuffer> MakeBuffer(SoundDevice& device, const PcmFormat& format,
                                        const std::vector<uint8_t>& bytes) {
  std::unique_ptr<SoundBuffer> buffer;
  EXPECT_EQ(device.CreateBuffer(format, static_cast<uint32_t>(bytes.size()), &buffer), kOk);
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  EXPECT_EQ(buffer->Lock(0, static_cast<uint32_t>(bytes.size()), &p1, &n1, &p2, &n2), kOk);
  EXPECT_EQ(n1, bytes.size());
  EXPECT_EQ(n2, 0u);
  std::memcpy(p1, bytes.data(), n1);
  // Needed before the buffer is handed out, since a buffer that is still locked refuses the next
  // Lock.
  EXPECT_EQ(buffer->Unlock(), kOk);
  return buffer;
}

// A mono 16-bit buffer whose frame i holds value(i).
std::unique_ptr<SoundBuffer> RampBuffer(SoundDevice& device, int frames, int rate = 44100) {
  std::vector<int16_t> samples;
  // The ramp starts at 100 and not at 0, so the first frame can be told from silence. Values fit
  // 16 bits up to frame 326, which gives 32700; tests that compare samples stay below that.
  for (int i = 0; i < frames; ++i) samples.push_back(static_cast<int16_t>(100 * (i + 1)));
  return MakeBuffer(device, PcmFormat{1, rate, 16}, testsupport::Pcm16Bytes(samples));
}
// Must use the same formula as RampBuffer, since tests take their expected samples from here.
int16_t RampValue(int frame) { return static_cast<int16_t>(100 * (frame + 1)); }

// Mixes the next frames and returns them as interleaved stereo, two samples per frame. Voices,
// fades and gain changes advance as frames are pulled, so tests control time by how much they
// pull.
std::vector<int16_t> Pull(NullSoundDevice& device, int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  device.Mix(out.data(), frames);
  return out;
}

}  // namespace

// --- volume, pan, frequency -------------------------------------------------------------------

struct GainCase {
  int volume;
  int pan;
  double left;  // expected gain of each channel
  double right;
};

class SoundGainTest : public testing::TestWithParam<GainCase> {};

TEST_P(SoundGainTest, EachChannelGetsVolumeTimesPanAttenuation) {
  const GainCase& c = GetParam();
  NullSoundDevice device;
  std::vector<int16_t> samples;  // stereo: left rises, right falls
  for (int i = 0; i < 200; ++i) {
    // The slopes differ in size and sign, so swapped or blended channels would show. The extremes,
    // 29850 and -23880, still fit 16 bits.
    samples.push_back(static_cast<int16_t>(150 * i));
    samples.push_back(static_cast<int16_t>(-120 * i));
  }
  auto buffer = MakeBuffer(device, PcmFormat{2, 44100, 16}, testsupport::Pcm16Bytes(samples));
  ASSERT_EQ(buffer->SetVolume(c.volume), kOk);
  ASSERT_EQ(buffer->SetPan(c.pan), kOk);
  ASSERT_EQ(buffer->Play(false), kOk);
  const auto out = Pull(device, 200);
  for (int i = 0; i < 200; ++i) {
    // One step of tolerance covers the rounding of the mixer's gain against this calculation in
    // double.
    ASSERT_NEAR(out[i * 2], std::lround(samples[i * 2] * c.left), 1) << "frame " << i;
    ASSERT_NEAR(out[i * 2 + 1], std::lround(samples[i * 2 + 1] * c.right), 1) << "frame " << i;
  }
}

// Volume and pan count hundredths of a decibel, so the gain is 10^(v/2000): -600 gives 0.501. A
// pan of 1000 takes another 10 dB off the left, 0.501 * 0.316 = 0.158, and leaves the right alone.
// Full pan still uses the formula, at 0.00001, while the lowest volume is a true zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundGainTest,
    testing::Values(GainCase{0, 0, 1.0, 1.0},
                    // -6 dB, right by 10 dB: the left channel loses another 10 dB
                    GainCase{-600, 1000, std::pow(10.0, -0.3) * std::pow(10.0, -0.5), std::pow(10.0, -0.3)},
                    GainCase{-600, -1000, std::pow(10.0, -0.3), std::pow(10.0, -0.3) * std::pow(10.0, -0.5)},
                    GainCase{-10000, 0, 0.0, 0.0},  // the bottom is silence
                    GainCase{0, 10000, std::pow(10.0, -5.0), 1.0}),
    [](const testing::TestParamInfo<GainCase>& info) {
      // Test names can't contain a minus sign, so signs become words: volume -600 with pan -1000
      // gives Minus600PanLeft1000. A pan of 0 counts as right.
      const int pan = info.param.pan;
      return "Minus" + std::to_string(-info.param.volume) + "Pan" + (pan < 0 ? "Left" : "Right") +
             std::to_string(std::abs(pan));
    });

TEST(SoundDeviceTest, FrequencyResamplesRelativeToTheBuffersOwnRate) {
  NullSoundDevice device;
  // One second of a 441 Hz sine at 22050 Hz: at its own rate it sounds at 441 Hz.
  auto buffer = MakeBuffer(device, PcmFormat{1, 22050, 16}, testsupport::SinePcm16(22050, 1, 22050, 441.0));
  EXPECT_EQ(buffer->Frequency(), 22050u);
  // Looping is needed because at 44100 Hz the buffer lasts only half a second, while each check
  // pulls a full second.
  ASSERT_EQ(buffer->Play(true), kOk);
  // A sine crosses zero twice per cycle, so one second at 441 Hz gives 882 crossings. The
  // tolerance allows for where the pulled second begins and ends.
  EXPECT_NEAR(ZeroCrossings(ChannelOf(Pull(device, 44100), 0)), 882, 4);

  // Twice the frequency: an octave up. Half: an octave down.
  ASSERT_EQ(buffer->SetFrequency(44100), kOk);
  EXPECT_EQ(buffer->Frequency(), 44100u);
  EXPECT_NEAR(ZeroCrossings(ChannelOf(Pull(device, 44100), 0)), 1764, 4);
  ASSERT_EQ(buffer->SetFrequency(11025), kOk);
  EXPECT_NEAR(ZeroCrossings(ChannelOf(Pull(device, 44100), 1)), 441, 4);
}

TEST(SoundDeviceTest, EightBitMonoIsCentredAndSpreadToBothChannels) {
  NullSoundDevice device;
  // Halved on the way out, so that the full-scale ends stay clear of the limiter.
  device.SetSystemVolume(0.5);
  // Lets the output gain reach 0.5 before the buffer starts, as a gain still moving would distort
  // the first samples.
  Pull(device, 256);
  auto buffer = MakeBuffer(device, PcmFormat{1, 44100, 8}, {0x80, 0xC0, 0x40, 0x00, 0xFF});
  ASSERT_EQ(buffer->Play(false), kOk);
  const auto out = Pull(device, 5);
  // Eight-bit samples are unsigned around 0x80 and are widened by 256. 0xC0 is 64 above the
  // centre: 64 * 256 = 16384, halved 8192. 0x00 gives -32768 and then -16384; 0xFF gives 32512 and
  // then 16256.
  const int expected[] = {0, 8192, -8192, -16384, 16256};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(out[i * 2], expected[i]);
    EXPECT_EQ(out[i * 2 + 1], expected[i]);
  }
}

// --- loop, stop and position -----------------------------------------------------------------

TEST(SoundDeviceTest, LoopingWrapsAndOneShotStopsAndRewinds) {
  NullSoundDevice device;
  auto buffer = RampBuffer(device, 100);
  ASSERT_EQ(buffer->Play(true), kOk);
  auto out = ChannelOf(Pull(device, 250), 0);
  // Two and a half passes over the buffer. The exact match also shows that the wrap adds no gap
  // and that a start at frame 0 has no fade-in.
  for (int i = 0; i < 250; ++i) ASSERT_EQ(out[i], RampValue(i % 100)) << i;
  EXPECT_TRUE(buffer->IsPlaying());

  ASSERT_EQ(buffer->Stop(), kOk);
  // Stop keeps the position, here frame 50 after 250 looped frames, so a rewind is needed to play
  // from the start.
  ASSERT_EQ(buffer->SetPosition(0), kOk);
  Pull(device, 1000);  // let the stop tail die away
  ASSERT_EQ(buffer->Play(false), kOk);
  out = ChannelOf(Pull(device, 100), 0);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(out[i], RampValue(i)) << i;
  // The one-shot has no frames left. Pulling on lets the device notice the end and run out any
  // tail before the voice count is checked.
  Pull(device, 1000);
  EXPECT_FALSE(buffer->IsPlaying());
  EXPECT_EQ(device.ActiveVoices(), 0);
  // Played out: it starts over from the beginning.
  ASSERT_EQ(buffer->Play(false), kOk);
  EXPECT_EQ(ChannelOf(Pull(device, 1), 0)[0], RampValue(0));
}

TEST(SoundDeviceTest, StopKeepsThePositionAndResumeFadesIn) {
  NullSoundDevice device;
  auto buffer = RampBuffer(device, 300);
  ASSERT_EQ(buffer->Play(false), kOk);
  Pull(device, 30);
  ASSERT_EQ(buffer->Stop(), kOk);
  EXPECT_FALSE(buffer->IsPlaying());
  // Runs out the fading tail so that it doesn't mix into the resumed sound. The position must stay
  // at frame 30 meanwhile.
  Pull(device, 500);
  ASSERT_EQ(buffer->Play(false), kOk);
  const auto out = ChannelOf(Pull(device, 100), 0);
  // Frame 30 onwards, its gain rising over the first 64 frames instead of jumping.
  for (int i = 0; i < 100; ++i) {
    // The first resumed frame gets 1/64 of its value, 3100 / 64 or about 48, and frame 63 onwards
    // plays at full gain.
    const double gain = std::min(1.0, (i + 1) / 64.0);
    ASSERT_NEAR(out[i], RampValue(30 + i) * gain, 1) << i;
  }
}

TEST(SoundDeviceTest, StoppingDecaysTheLastSampleInsteadOfClicking) {
  NullSoundDevice device;
  std::vector<int16_t> loud(1000, 20000);
  auto buffer = MakeBuffer(device, PcmFormat{1, 44100, 16}, testsupport::Pcm16Bytes(loud));
  ASSERT_EQ(buffer->Play(true), kOk);
  Pull(device, 10);
  ASSERT_EQ(buffer->Stop(), kOk);
  const auto out = ChannelOf(Pull(device, 100), 0);
  // The two bounds shut out both a hard cut to zero and a repeat of the full sample. The tail must
  // start just below the last value and reach zero within 64 frames.
  EXPECT_LT(out[0], 20000);
  EXPECT_GT(out[0], 19000);
  for (int i = 1; i < 100; ++i) ASSERT_LE(out[i], out[i - 1]);
  EXPECT_EQ(out[63], 0);
  EXPECT_EQ(out[99], 0);
}

TEST(SoundDeviceTest, VolumeChangesWhilePlayingAreSmoothedOverAMoment) {
  NullSoundDevice device;
  std::vector<int16_t> loud(1000, 20000);
  auto buffer = MakeBuffer(device, PcmFormat{1, 44100, 16}, testsupport::Pcm16Bytes(loud));
  ASSERT_EQ(buffer->Play(true), kOk);
  Pull(device, 10);
  ASSERT_EQ(buffer->SetVolume(-600), kOk);
  const auto out = ChannelOf(Pull(device, 100), 0);
  const int target = static_cast<int>(std::lround(20000 * std::pow(10.0, -0.3)));
  // The target is 20000 * 0.501, about 10024, so the first sample must still be above 19024. A
  // direct jump to the new volume would fail here, and the loop below demands a steady fall
  // through the first 64 frames.
  EXPECT_GT(out[0], target + 9000);
  for (int i = 1; i < 64; ++i) ASSERT_LT(out[i], out[i - 1]);
  EXPECT_NEAR(out[64], target, 1);
  EXPECT_NEAR(out[99], target, 1);
}

TEST(SoundDeviceTest, SetPositionPicksTheFrameAndRefusesOffsetsPastTheEnd) {
  NullSoundDevice device;
  auto buffer = RampBuffer(device, 200);            // 400 bytes
  // An offset inside a frame is rounded down: byte 81 lies in frame 40, which covers bytes 80 and
  // 81.
  ASSERT_EQ(buffer->SetPosition(2 * 40 + 1), kOk);  // inside frame 40
  ASSERT_EQ(buffer->Play(false), kOk);
  const auto out = ChannelOf(Pull(device, 70), 0);
  // A start away from frame 0 fades in over 64 frames, so index 63 is the first at full gain. It
  // holds frame 103, which is 10400.
  EXPECT_NEAR(out[63], RampValue(40 + 63), 1);  // after the resume fade
  // The last byte of the 400 is still a valid position, while the size itself is already refused.
  EXPECT_EQ(buffer->SetPosition(399), kOk);
  EXPECT_EQ(buffer->SetPosition(400), DSERR_INVALIDPARAM);
}

// --- duplicates ------------------------------------------------------------------------------

TEST(SoundDeviceTest, DuplicatesShareSamplesButNotPlayState) {
  NullSoundDevice device;
  auto original = RampBuffer(device, 300, 22050);
  // Played at the output rate, the 22050 Hz buffer gives one output frame per stored frame, so
  // samples can be compared without interpolation.
  ASSERT_EQ(original->SetFrequency(44100), kOk);
  ASSERT_EQ(original->SetVolume(-600), kOk);
  std::unique_ptr<SoundBuffer> copy;
  ASSERT_EQ(device.Duplicate(original.get(), &copy), kOk);
  EXPECT_EQ(copy->Frequency(), 44100u);  // the source's frequency
  EXPECT_EQ(copy->Format(), (PcmFormat{1, 22050, 16}));
  EXPECT_FALSE(copy->IsPlaying());

  // Writing through the original is heard through the copy.
  void* p1 = nullptr;
  uint32_t n1 = 0;
  // Null is accepted for the second region here, as a lock that doesn't wrap has nothing to put
  // there.
  ASSERT_EQ(original->Lock(0, 2, &p1, &n1, nullptr, nullptr), kOk);
  const int16_t marker = -7777;
  std::memcpy(p1, &marker, 2);
  ASSERT_EQ(original->Unlock(), kOk);

  // Full volume, so that the samples come out unscaled and can be compared exactly.
  ASSERT_EQ(copy->SetVolume(0), kOk);
  ASSERT_EQ(copy->Play(false), kOk);
  EXPECT_FALSE(original->IsPlaying());
  auto out = ChannelOf(Pull(device, 3), 0);
  EXPECT_EQ(out[0], marker);
  EXPECT_EQ(out[1], RampValue(1));

  // Two copies at once sum; the original plays from its own position.
  ASSERT_EQ(copy->Stop(), kOk);
  ASSERT_EQ(copy->SetPosition(0), kOk);
  ASSERT_EQ(original->SetVolume(0), kOk);
  // Lets the tail of the stopped copy fade out, as it would add to the sums measured next.
  Pull(device, 200);
  ASSERT_EQ(original->SetPosition(2 * 10), kOk);
  ASSERT_EQ(original->Play(false), kOk);
  ASSERT_EQ(copy->Play(false), kOk);
  out = ChannelOf(Pull(device, 80), 0);
  // Index 70 lies past the original's 64-frame fade-in. The copy is at frame 70 with 7100 and the
  // original at frame 80 with 8100, so the sum is 15200.
  EXPECT_NEAR(out[70], RampValue(70) + RampValue(10 + 70), 1);

  // Destroying the original leaves the copy whole (past the original's fading tail).
  original.reset();
  out = ChannelOf(Pull(device, 100), 0);
  // The copy had played 80 frames, so index 90 is frame 170, or 17100. By then the tail of the
  // destroyed original has ended.
  EXPECT_NEAR(out[90], RampValue(80 + 90), 1);
}

TEST(SoundDeviceTest, DuplicateRefusesBuffersItDoesNotKnow) {
  NullSoundDevice device;
  NullSoundDevice other;
  // A real buffer, but one made by another device: it must be refused like null, with the output
  // pointer left empty.
  auto foreign = RampBuffer(other, 10);
  std::unique_ptr<SoundBuffer> copy;
  EXPECT_EQ(device.Duplicate(nullptr, &copy), DSERR_INVALIDPARAM);
  EXPECT_EQ(device.Duplicate(foreign.get(), &copy), DSERR_INVALIDPARAM);
  EXPECT_EQ(copy, nullptr);
}

// --- lock ----------------------------------------------------------------------------------

TEST(SoundDeviceTest, LockWrapsAroundTheRingInTwoRegions) {
  NullSoundDevice device;
  std::unique_ptr<SoundBuffer> buffer;
  ASSERT_EQ(device.CreateBuffer(PcmFormat{1, 44100, 8}, 100, &buffer), kOk);
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  // Forty bytes from offset 80 of a 100-byte ring: 20 reach the end and the other 20 continue at
  // offset 0. The different fill values show below which region landed where.
  ASSERT_EQ(buffer->Lock(80, 40, &p1, &n1, &p2, &n2), kOk);
  EXPECT_EQ(n1, 20u);
  EXPECT_EQ(n2, 20u);
  ASSERT_NE(p2, nullptr);
  // In unsigned 8-bit audio silence is the centre value 0x80; zero bytes would be a full negative
  // swing.
  EXPECT_EQ(static_cast<uint8_t*>(p1)[0], 0x80);  // created silent
  std::memset(p1, 1, n1);
  std::memset(p2, 2, n2);
  ASSERT_EQ(buffer->Unlock(), kOk);

  ASSERT_EQ(buffer->Lock(0, 100, &p1, &n1, &p2, &n2), kOk);
  const auto* bytes = static_cast<uint8_t*>(p1);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[19], 2);
  EXPECT_EQ(bytes[20], 0x80);
  EXPECT_EQ(bytes[79], 0x80);
  EXPECT_EQ(bytes[80], 1);
  EXPECT_EQ(bytes[99], 1);
  // The pointer still held the second region of the previous lock, so Lock must clear it when
  // nothing wraps.
  EXPECT_EQ(p2, nullptr);
  EXPECT_EQ(n2, 0u);
  EXPECT_EQ(buffer->Lock(0, 10, &p1, &n1, &p2, &n2), DSERR_INVALIDCALL);  // already locked
  ASSERT_EQ(buffer->Unlock(), kOk);
  EXPECT_EQ(buffer->Unlock(), DSERR_INVALIDCALL);

  struct Bad {
    uint32_t offset, bytes;
  };
  // An empty range, an offset at the very end, and two lengths above the buffer size, which
  // wrapping can't satisfy either. The buffer is unlocked at this point, so the error can only
  // concern the arguments.
  for (const Bad& bad : {Bad{0, 0}, Bad{100, 1}, Bad{0, 101}, Bad{99, 101}}) {
    EXPECT_EQ(buffer->Lock(bad.offset, bad.bytes, &p1, &n1, &p2, &n2), DSERR_INVALIDPARAM)
        << bad.offset << " " << bad.bytes;
  }
}

// --- limits ------------------------------------------------------------------------------

TEST(SoundDeviceTest, OutOfRangeControlsAndFormatsAreRefused) {
  NullSoundDevice device;
  auto buffer = RampBuffer(device, 10);
  // Each refused value is one step outside its range: volume -10000 to 0, pan -10000 to 10000,
  // frequency 100 to 100000. The accepted calls further down show that the limits themselves are
  // allowed.
  EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetPan(10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetPan(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetFrequency(99), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetFrequency(100001), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetVolume(-10000), kOk);
  EXPECT_EQ(buffer->SetPan(10000), kOk);
  EXPECT_EQ(buffer->SetFrequency(100), kOk);

  struct BadBuffer {
    PcmFormat format;
    uint32_t bytes;
    HResult code;
  };
  // The format is at fault in the first four and the size in the rest. A stereo 16-bit frame takes
  // four bytes, so 3 bytes isn't a whole number of frames. Each pair of braces changes one thing
  // in an otherwise valid request.
  const BadBuffer cases[] = {
      {{3, 44100, 16}, 100, DSERR_BADFORMAT},
      {{2, 44100, 24}, 100, DSERR_BADFORMAT},
      {{2, 50, 16}, 100, DSERR_BADFORMAT},
      {{2, 200000, 16}, 100, DSERR_BADFORMAT},
      {{2, 44100, 16}, 0, DSERR_INVALIDPARAM},
      {{2, 44100, 16}, 3, DSERR_INVALIDPARAM},
      {{2, 44100, 16}, kBufferBytesMax + 1, DSERR_INVALIDPARAM},
  };
  for (const BadBuffer& c : cases) {
    std::unique_ptr<SoundBuffer> out;
    EXPECT_EQ(device.CreateBuffer(c.format, c.bytes, &out), c.code) << c.bytes;
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(device.SetOutputFormat(PcmFormat{2, 44100, 16}), kOk);
  EXPECT_EQ(device.SetOutputFormat(PcmFormat{6, 44100, 16}), DSERR_BADFORMAT);
  EXPECT_EQ(device.SetCooperation(true), kOk);
}

TEST(SoundDeviceTest, VoicesSumExactlyWhileTheyFitAndAreTurnedDownNeverCutOrWrappedBeyond) {
  NullSoundDevice device;
  // Quiet enough together: the sum comes out exactly.
  std::vector<std::unique_ptr<SoundBuffer>> quiet;
  for (int i = 0; i < 32; ++i) {
    quiet.push_back(MakeBuffer(device, PcmFormat{1, 44100, 16}, testsupport::Pcm16Bytes({900, -900})));
    ASSERT_EQ(quiet.back()->Play(false), kOk);
  }
  EXPECT_EQ(device.ActiveVoices(), 32);
  // 32 * 900 = 28800 still fits, so the mixer must add the voices without turning them down.
  EXPECT_EQ(ChannelOf(Pull(device, 2), 0), (std::vector<int16_t>{28800, -28800}));
  Pull(device, 256);  // their fade-out tails die away

  // The loudest the mixer can be asked for: 32 voices at full volume, each a
  // full-scale tone of its own pitch, the right channel the opposite phase.
  constexpr int kVoices = 32, kFrames = 4410;
  // The sum the voices would have without any limit, kept in double because 32 full-scale voices
  // can reach 32 * 32767 = 1048544, far beyond 16 bits.
  std::vector<double> sum(kFrames * 2, 0.0);
  std::vector<std::unique_ptr<SoundBuffer>> loud;
  for (int k = 0; k < kVoices; ++k) {
    std::vector<int16_t> samples;
    for (int i = 0; i < kFrames; ++i) {
      // The pitches run from 110 to 1257 Hz in steps of 37, each with its own starting phase, so
      // the sum keeps changing and the peaks come at irregular places.
      const auto left =
          static_cast<int16_t>(std::lround(32767 * std::sin(2 * std::numbers::pi * (110 + 37 * k) * i / 44100 + k)));
      const auto right = static_cast<int16_t>(-left);
      samples.insert(samples.end(), {left, right});
      sum[i * 2] += left;
      sum[i * 2 + 1] += right;
    }
    loud.push_back(MakeBuffer(device, PcmFormat{2, 44100, 16}, testsupport::Pcm16Bytes(samples)));
    ASSERT_EQ(loud.back()->Play(false), kOk);
  }
  const auto out = Pull(device, kFrames);
  int peak = 0;
  // A negative value means that there is no previous gain to compare with.
  double lastGain = -1.0;
  for (int i = 0; i < kFrames; ++i) {
    for (int c = 0; c < 2; ++c) {
      const int o = out[i * 2 + c];
      peak = std::max(peak, std::abs(o));
      // Nothing wraps: a sum far from zero keeps its sign.
      if (std::abs(sum[i * 2 + c]) > 1000) {
        ASSERT_EQ(o > 0, sum[i * 2 + c] > 0) << "frame " << i;
      }
    }
    // Every frame is the sum times one gain, the same for both channels, no
    // more than 1; measured on the louder channel where rounding hardly shows.
    const int big = std::abs(sum[i * 2]) >= std::abs(sum[i * 2 + 1]) ? 0 : 1;
    // Near zero, rounding to whole samples makes the quotient unreliable. The previous gain is
    // dropped as well, because the gain may recover over several skipped frames and break the
    // per-frame bound below.
    if (std::abs(sum[i * 2 + big]) < 8000) {
      lastGain = -1.0;
      continue;
    }
    const double gain = out[i * 2 + big] / sum[i * 2 + big];
    ASSERT_LE(gain, 1.0 + 1e-3) << "frame " << i;
    // The other channel must follow the gain measured on this one; separate gains would shift the
    // stereo image.
    ASSERT_NEAR(out[i * 2 + 1 - big], sum[i * 2 + 1 - big] * gain, 2.0) << "frame " << i;
    // The gain comes back up gently: a cut-off would jump up and down with the waveform.
    if (lastGain > 0) {
      // In one frame the gain may regain at most the share kLimiterRelease of what it lacks to 1.
      // Only the rise is bounded, since a sudden peak has to be caught at once by a fast drop.
      ASSERT_LE(gain, lastGain + (1.0 - lastGain) * kLimiterRelease + 3e-4) << "frame " << i;
    }
    lastGain = gain;
  }
  // The extra step allows for rounding to a whole sample.
  EXPECT_LE(peak, static_cast<int>(kLimiterCeiling) + 1);
  EXPECT_GT(peak, 30000);  // turned down only as far as it must

  // Once the loud voices have ended, the gain comes back: a quiet sound plays exact.
  Pull(device, 44100 / 2);
  auto after = MakeBuffer(device, PcmFormat{1, 44100, 16}, testsupport::Pcm16Bytes({20000, -20000}));
  ASSERT_EQ(after->Play(false), kOk);
  EXPECT_EQ(ChannelOf(Pull(device, 2), 0), (std::vector<int16_t>{20000, -20000}));
}

TEST(SoundDeviceTest, ScaledSamplesRoundToTheNearestWholeNumberTiesToEven) {
  NullSoundDevice device;
  // Halving odd samples gives exact ties, the only inputs on which the rounding modes differ.
  device.SetSystemVolume(0.5);
  Pull(device, 256);  // the gain glides over one mixing pass
  // Halved: 0.5, 1.5, 2.5, -1.5, -2.5, 16383.5, -16384.
  auto buffer = MakeBuffer(device, PcmFormat{1, 44100, 16}, testsupport::Pcm16Bytes({1, 3, 5, -3, -5, 32767, -32768}));
  ASSERT_EQ(buffer->Play(false), kOk);
  // Ties go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. Rounding halves
  // away from zero would give 1, 2 and 3, and simple truncation 0, 1 and 2.
  EXPECT_EQ(ChannelOf(Pull(device, 7), 0), (std::vector<int16_t>{0, 2, 2, -2, -2, 16384, -16384}));
}

TEST(SoundDeviceTest, SystemVolumeIsAnOutputGainOfThisProcess) {
  NullSoundDevice device;
  EXPECT_DOUBLE_EQ(device.SystemVolume(), 1.0);
  std::vector<int16_t> samples(2000, 10000);
  auto buffer = MakeBuffer(device, PcmFormat{1, 44100, 16}, testsupport::Pcm16Bytes(samples));
  ASSERT_EQ(buffer->Play(true), kOk);
  device.SetSystemVolume(0.5);
  EXPECT_DOUBLE_EQ(device.SystemVolume(), 0.5);
  Pull(device, 256);  // the gain glides over one mixing pass
  // 10000 * 0.5, read after the glide has ended.
  EXPECT_EQ(ChannelOf(Pull(device, 10), 0)[5], 5000);
  // Values outside 0 to 1 are brought to the nearest limit and not refused, unlike the volume of a
  // buffer.
  device.SetSystemVolume(7.0);
  EXPECT_DOUBLE_EQ(device.SystemVolume(), 1.0);
  device.SetSystemVolume(-1.0);
  EXPECT_DOUBLE_EQ(device.SystemVolume(), 0.0);
  // The gain glides down to zero here as well, so these frames may still sound and are not
  // checked.
  Pull(device, 256);
  EXPECT_EQ(Peak(Pull(device, 100)), 0);
}

TEST(SoundDeviceTest, TheFakeCanFailChosenCalls) {
  NullSoundDevice device;
  auto buffer = RampBuffer(device, 10);
  // Without a count the failure applies to one call, after which the device works normally again.
  device.FailNext(SoundCall::Duplicate, DSERR_ALLOCATED);
  std::unique_ptr<SoundBuffer> copy;
  EXPECT_EQ(device.Duplicate(buffer.get(), &copy), DSERR_ALLOCATED);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(device.Duplicate(buffer.get(), &copy), kOk);  // only once

  // With a count of 2 the first two creations fail and the third succeeds. That third buffer is
  // then used for the Lock and Play failures.
  device.FailNext(SoundCall::CreateBuffer, DSERR_OUTOFMEMORY, 2);
  std::unique_ptr<SoundBuffer> fresh;
  EXPECT_EQ(device.CreateBuffer(PcmFormat{}, 100, &fresh), DSERR_OUTOFMEMORY);
  EXPECT_EQ(device.CreateBuffer(PcmFormat{}, 100, &fresh), DSERR_OUTOFMEMORY);
  EXPECT_EQ(device.CreateBuffer(PcmFormat{}, 100, &fresh), kOk);

  device.FailNext(SoundCall::Lock, DSERR_BUFFERLOST);
  void* p1 = nullptr;
  uint32_t n1 = 0;
  EXPECT_EQ(fresh->Lock(0, 4, &p1, &n1, nullptr, nullptr), DSERR_BUFFERLOST);
  device.FailNext(SoundCall::Play, DSERR_BUFFERLOST);
  EXPECT_EQ(fresh->Play(false), DSERR_BUFFERLOST);
  // A failed start must not leave the buffer marked as playing.
  EXPECT_FALSE(fresh->IsPlaying());
}

TEST(SoundDeviceTest, GainOfVolumeFollowsTheDecibelScale) {
  EXPECT_DOUBLE_EQ(GainOfVolume(0), 1.0);
  EXPECT_NEAR(GainOfVolume(-600), 0.501187, 1e-6);
  // 10^(-2000/2000) = 0.1. The lowest volume is compared exactly, because the formula alone would
  // give 0.00001 and not silence.
  EXPECT_NEAR(GainOfVolume(-2000), 0.1, 1e-12);
  EXPECT_EQ(GainOfVolume(-10000), 0.0);
}

// --- the tap ----------------------------------------------------------------------------------

TEST(SoundDeviceTest, TheTapNamesTaggedBuffersWhoseSamplesReachTheOutput) {
  NullSoundDevice device;
  std::map<int, int> heard;
  {
    // The inner scope limits the guard to the change of the tap and releases it before the buffers
    // are played and mixed.
    MixerGuard guard(*device.OutputMixer());
    device.OutputMixer()->SetVoiceTap([&heard](int tag) { ++heard[tag]; });
  }
  auto loud = RampBuffer(device, 10000);
  auto muted = RampBuffer(device, 10000);
  auto untagged = RampBuffer(device, 10000);
  // Ten frames end within the first chunk, so this tag can be named only once however long the
  // mixer runs.
  auto ended = RampBuffer(device, 10);
  loud->SetTapTag(1);
  muted->SetTapTag(2);
  ended->SetTapTag(3);
  ASSERT_EQ(muted->SetVolume(kVolumeMin), kOk);
  for (SoundBuffer* buffer : {loud.get(), muted.get(), untagged.get(), ended.get()})
    ASSERT_EQ(buffer->Play(false), kOk);
  Pull(device, 1024);  // four chunks of the mixer
  // Once per chunk that carried its samples; silence and untagged voices go unnamed.
  EXPECT_EQ(heard, (std::map<int, int>{{1, 4}, {3, 1}}));

  // A silenced output hears nothing.
  heard.clear();
  {
    MixerGuard guard(*device.OutputMixer());
    device.OutputMixer()->SetOutputGain(0.0f);
  }
  // The gain is still gliding to zero at the start of this pull, so tags may be named once more;
  // those counts are thrown away.
  Pull(device, 2048);
  heard.clear();
  // After 3584 frames in all, the 10000-frame buffers are still playing, so the empty map is due
  // to the silenced output and not to voices that have ended.
  Pull(device, 512);
  EXPECT_TRUE(heard.empty());
}
