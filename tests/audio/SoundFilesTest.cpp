// Loading sound effects from WAV, Ogg and AU files, and the WAV cache of decoded
// sounds: written with its "dep " and "xor " chunks, preferred on the next load,
// stale once the source changes, never made for WAV sources or absolute names.
#include <algorithm>
#include <cstring>
#include <memory>

#include "AudioFixture.h"
#include "audio/DSoundManager.h"
#include "files/PakFormat.h"
#include "files/PakInterface.h"
#include "platform/SoundFiles.h"

using namespace audiotest;
using Kiln::DSoundManager;
using testsupport::Peak;
using testsupport::ZeroCrossings;

namespace {

// Loads sound effects from small files built in memory, plays them through a manager on the fake
// device and compares the output with known samples or with the decoder's own result. The helpers
// here read little-endian fields out of a cache file, so its chunks can be checked byte by byte.
// Whether a load used the cache is found out by changing the source and then either restoring or
// moving its time stamp. Each load gets a new manager, so what one load hands to the next goes
// through the files on disk.
uint32_t Le32(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
uint16_t Le16(const Bytes& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
std::string Id(const Bytes& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

// Adds the load-and-play round trip, along with the decoder output and file time that cached
// copies are compared against.
class SoundFilesTest : public AudioTest {
 protected:
  // Loads the name into a fresh manager and returns the first frames it plays (left).
  std::vector<int16_t> LoadAndPlay(const std::string& name, int frames, bool* loaded = nullptr) {
    DSoundManager manager(&mDevice, false);
    const bool ok = manager.LoadSound(1, name);
    if (loaded) *loaded = ok;
    // A failed load gives an empty vector, so a caller that expects samples fails its comparison
    // instead of reading silence.
    if (!ok) return {};
    auto instance = manager.GetSoundInstance(1);
    EXPECT_TRUE(instance && instance->Play(false, false));
    auto left = PullLeft(frames);
    instance->Stop();
    // Drains what the stopped sound leaves in the output, so the next load in the same test starts
    // from silence.
    Pull(200);
    return left;
  }

  // The PCM of an Ogg file as the decoder gives it.
  Bytes DecodedOgg(const std::string& name) {
    std::unique_ptr<Kiln::ByteSource> source = Kiln::MakeMemorySource(Read(name));
    auto pcm = platform::DecodeOgg(*source);
    EXPECT_TRUE(pcm);
    return pcm ? pcm->bytes : Bytes{};
  }

  uint64_t DiskTime(const std::string& name) {
    auto time = Platform().files->LastWrite(name);
    // Returns 0 when the file has no readable time, which is why a test comparing stamps also
    // checks that the value is not 0.
    return time ? time->windowsTicks : 0;
  }
};

std::vector<int16_t> Samples(const Bytes& pcm, size_t count) {
  std::vector<int16_t> out;
  // Stops at the requested count or at the end of the data, whichever comes first; a single byte
  // left over is ignored.
  for (size_t i = 0; i < count && 2 * i + 1 < pcm.size(); ++i) out.push_back(int16_t(Le16(pcm, 2 * i)));
  return out;
}

// --- WAV ------------------------------------------------------------------------------

TEST_F(SoundFilesTest, WavWithExtendedFmtChunkPlaysItsSamples) {
  const std::vector<int16_t> samples = {1000, -2000, 3000, -4000, 5000, 0, 7};
  // The fmt body has 18 bytes instead of 16, and a chunk of odd size stands before the data. The
  // reader has to go by the stated chunk sizes and not by fixed offsets.
  Write("ext.wav", testsupport::RiffWave({{"fmt ", testsupport::FmtBody(1, 1, 44100, 16, 18)},
                                          {"LIST", Bytes(5, 'x')},
                                          {"data", testsupport::Pcm16Bytes(samples)}}));
  const auto left = LoadAndPlay("ext", 7);
  EXPECT_EQ(left, samples);
  // A WAV source is never copied into the cache.
  EXPECT_FALSE(Exists("cached/ext.wav"));
}

TEST_F(SoundFilesTest, WavFilesThatAreRefused) {
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"float samples",
       testsupport::RiffWave({{"fmt ", testsupport::FmtBody(3, 1, 44100, 32)}, {"data", Bytes(64, 0)}})},
      {"no data chunk", testsupport::RiffWave({{"fmt ", testsupport::FmtBody(1, 1, 44100, 16)}})},
      {"data beyond the end",
       [] {
         Bytes f = testsupport::Wav(1, 44100, 16, ConstantPcm(10, 5));
         // The file has 64 bytes, so the size field of the data chunk is at offsets 40 to 43. The
         // true size of 20 becomes 0x100000FF, far beyond the end.
         f[f.size() - 24] = 0xFF;  // the data size's low byte
         f[f.size() - 21] = 0x10;  // and its high byte
         return f;
       }()},
      {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
      {"chunk sizes that would loop",
       [] {
         Bytes f = testsupport::RiffWave({{"junk", Bytes(4, 0)}});
         // Sets the size of the junk chunk to 0xFFFFFFFF. Added to a 32-bit position of 20 it
         // would wrap round to 19, and a reader could go over the same bytes for ever.
         f[16] = f[17] = f[18] = f[19] = 0xFF;
         return f;
       }()},
  };
  for (const auto& c : cases) {
    Write("bad.wav", c.file);
    // Starts as true, so the false expected below must have been written by the load.
    bool loaded = true;
    LoadAndPlay("bad", 10, &loaded);
    EXPECT_FALSE(loaded) << c.what;
  }
}

TEST_F(SoundFilesTest, NameWithItsExtensionIsNotFound) {
  Write("beep.wav", testsupport::Wav(1, 44100, 16, ConstantPcm(10, 5)));
  // The loader adds the extensions itself, so a name that already carries one matches no file.
  bool loaded = true;
  LoadAndPlay("beep.wav", 10, &loaded);
  EXPECT_FALSE(loaded);
}

// --- AU -------------------------------------------------------------------------------

TEST_F(SoundFilesTest, MuLawAuDecodesWithTheTableAndIsCached) {
  const Bytes mulaw = {0xFF, 0x7F, 0x81, 0x01, 0x80, 0x00, 0xC0, 0x40};
  // Neighbouring input bytes differ in the top bit alone, and their expected values are equal with
  // opposite signs.
  const std::vector<int16_t> expected = {0, 0, 30592, -30592, 1020, -1020, 1856, -1856};
  Write("law.au", testsupport::Au(1, 44100, 1, mulaw));
  EXPECT_EQ(LoadAndPlay("law", 8), expected);
  ASSERT_TRUE(Exists("cached/law.wav"));
  // With the source spoilt under the same time stamp, the cache still answers.
  const auto stamp = std::filesystem::last_write_time(mTemp.Path() / "law.au");
  // An unknown encoding number makes the source unreadable, so the right samples can only come
  // from the cache.
  Write("law.au", testsupport::Au(99, 44100, 1, mulaw));
  // Writing the file has changed its time, which would make the cache stale; the old time is put
  // back.
  std::filesystem::last_write_time(mTemp.Path() / "law.au", stamp);
  EXPECT_EQ(LoadAndPlay("law", 8), expected);
}

TEST_F(SoundFilesTest, LinearAuPlaysAsEightBitPcm) {
  // The bytes are signed: 0x40 is 64 and 0xC0 is -64. Scaled by 256 to 16 bits they give 16384 and
  // -16384.
  Write("lin.au", testsupport::Au(2, 44100, 1, Bytes{0x40, 0xC0, 0x00, 0x00}));
  const auto left = LoadAndPlay("lin", 3);
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(left[0], 0x40 * 256);
  EXPECT_EQ(left[1], -0x40 * 256);
  EXPECT_EQ(left[2], 0);
}

// --- Ogg and the cache ---------------------------------------------------------------

TEST_F(SoundFilesTest, OggIsDecodedAndCachedWithDepAndXorChunks) {
  Write("sfx/chime.ogg", testsupport::EncodeOggSine(44100, 1, 8820, 441));
  const Bytes pcm = DecodedOgg("sfx/chime.ogg");
  const auto left = LoadAndPlay("sfx\\chime", 400);
  EXPECT_EQ(left, Samples(pcm, 400));

  ASSERT_TRUE(Exists("cached/sfx/chime.wav"));
  const Bytes cache = Read("cached/sfx/chime.wav");
  const std::string source = "sfx\\chime.ogg";
  size_t at = 0;
  EXPECT_EQ(Id(cache, 0), "RIFF");
  EXPECT_EQ(Le32(cache, 4), pcm.size() + 36);  // the extra chunks are not counted
  EXPECT_EQ(Id(cache, 8), "WAVE");
  EXPECT_EQ(Id(cache, 12), "fmt ");
  EXPECT_EQ(Le32(cache, 16), 16u);
  EXPECT_EQ(Le16(cache, 20), 1);
  EXPECT_EQ(Le16(cache, 22), 1);
  EXPECT_EQ(Le32(cache, 24), 44100u);
  // Bytes per second: 44100 frames of one 16-bit sample each.
  EXPECT_EQ(Le32(cache, 28), 88200u);
  EXPECT_EQ(Le16(cache, 32), 2);
  EXPECT_EQ(Le16(cache, 34), 16);
  at = 36;
  EXPECT_EQ(Id(cache, at), "dep ");
  // The chunk holds a 2-byte name length, the name and an 8-byte time: 2 + 13 + 8 = 23 for this
  // source.
  EXPECT_EQ(Le32(cache, at + 4), source.size() + 10);
  EXPECT_EQ(Le16(cache, at + 8), source.size());
  EXPECT_EQ(std::string(cache.begin() + at + 10, cache.begin() + at + 10 + source.size()), source);
  // Skips the 8-byte chunk header, the 2-byte length and the name, from 36 to 59, where the time
  // stamp begins.
  at += 10 + source.size();
  uint64_t stamp = 0;
  // Goes from the last byte to the first, since the stamp is stored with its lowest byte first.
  for (int i = 7; i >= 0; --i) stamp = (stamp << 8) | cache[at + i];
  EXPECT_EQ(stamp, DiskTime("sfx/chime.ogg"));
  EXPECT_NE(stamp, 0u);
  at += 8;
  EXPECT_EQ(Id(cache, at), "xor ");
  // The chunk carries one byte, the key that every data byte is combined with.
  EXPECT_EQ(Le32(cache, at + 4), 1u);
  EXPECT_EQ(cache[at + 8], 0x6D);
  at += 9;
  EXPECT_EQ(Id(cache, at), "data");
  ASSERT_EQ(Le32(cache, at + 4), pcm.size());
  at += 8;
  // The data chunk ends the file; nothing follows it.
  ASSERT_EQ(cache.size(), at + pcm.size());
  for (size_t i = 0; i < pcm.size(); ++i) {
    // Stops at the first wrong byte instead of reporting thousands of them.
    ASSERT_EQ(cache[at + i], pcm[i] ^ 0x6D) << "byte " << i;
  }
}

// A stream that a title tag follows and whose last page lacks the end-of-stream
// flag plays as it is and is cached; one cut inside a page is not read, and the
// next kind of file of the name is loaded instead.
TEST_F(SoundFilesTest, OggFollowedByATagPlaysAndOneCutShortGivesWayToTheNextKind) {
  Bytes tagged = testsupport::WithoutOggEndFlag(testsupport::EncodeOggSine(44100, 1, 8820, 441));
  Bytes tag = {'T', 'A', 'G'};
  // Fills the tag with spaces to 128 bytes, which the decoder has to pass over after the last
  // page.
  tag.resize(128, ' ');
  tagged.insert(tagged.end(), tag.begin(), tag.end());
  Write("tagged.ogg", tagged);
  const Bytes pcm = DecodedOgg("tagged.ogg");
  // The full length is decoded, so the missing end flag costs no samples.
  EXPECT_EQ(pcm.size(), 8820u * 2);
  EXPECT_EQ(LoadAndPlay("tagged", 400), Samples(pcm, 400));
  EXPECT_TRUE(Exists("cached/tagged.wav"));

  const Bytes whole = testsupport::EncodeOggSine(44100, 1, 8820, 441);
  // Dropping the last 10 bytes leaves the final page shorter than its header says.
  Write("cut.ogg", Bytes(whole.begin(), whole.end() - 10));
  Write("cut.au", testsupport::Au(2, 44100, 1, Bytes{0x40, 0xC0, 0x00, 0x00}));
  EXPECT_EQ(LoadAndPlay("cut", 3), (std::vector<int16_t>{0x40 * 256, -0x40 * 256, 0}));
  // The cache made is the AU file's.
  const Bytes cache = Read("cached/cut.wav");
  const std::string source = "cut.au";
  // The name of the source is stored unscrambled in the dep chunk, so a plain search finds which
  // file the cache was made from.
  EXPECT_NE(std::search(cache.begin(), cache.end(), source.begin(), source.end()), cache.end());
}

TEST_F(SoundFilesTest, CachedCopyIsPreferredUntilTheSourceIsTouched) {
  Write("tune.ogg", testsupport::EncodeOggSine(44100, 1, 22050, 441));
  EXPECT_NEAR(ZeroCrossings(LoadAndPlay("tune", 11025)), 220, 3);
  const auto stamp = std::filesystem::last_write_time(mTemp.Path() / "tune.ogg");

  // Another sound in the source with the same time stamp: the cache still answers.
  Write("tune.ogg", testsupport::EncodeOggSine(44100, 1, 22050, 882));
  std::filesystem::last_write_time(mTemp.Path() / "tune.ogg", stamp);
  EXPECT_NEAR(ZeroCrossings(LoadAndPlay("tune", 11025)), 220, 3);

  // Touched: the cache is stale, the source is decoded again and the cache rewritten.
  Touch("tune.ogg", 10);
  EXPECT_NEAR(ZeroCrossings(LoadAndPlay("tune", 11025)), 441, 3);
  const Bytes cache = Read("cached/tune.wav");
  uint64_t cached = 0;
  // The stamp starts after 36 bytes of headers, 10 bytes of chunk header and name length, and the
  // 8 letters of tune.ogg, at offset 54.
  for (int i = 7; i >= 0; --i) cached = (cached << 8) | cache[36 + 10 + 8 + i];
  EXPECT_EQ(cached, DiskTime("tune.ogg"));
}

TEST_F(SoundFilesTest, DamagedCacheFallsBackToTheSourceAndIsRewritten) {
  Write("hum.ogg", testsupport::EncodeOggSine(44100, 2, 4410, 441));
  const auto first = LoadAndPlay("hum", 300);
  Bytes cache = Read("cached/hum.wav");
  // The source name and time near the start survive the cut, so the stamp still matches and the
  // damage shows in the missing sound data.
  cache.resize(cache.size() / 2);
  Write("cached/hum.wav", cache);
  EXPECT_EQ(LoadAndPlay("hum", 300), first);
  // Doubling gives back the first size exactly because that size is even: 78 bytes before the
  // data, then 4 bytes for each stereo frame.
  EXPECT_EQ(Read("cached/hum.wav").size(), cache.size() * 2);
}

TEST_F(SoundFilesTest, AbsoluteNamesNeitherReadNorWriteTheCache) {
  Write("abs.ogg", testsupport::EncodeOggSine(44100, 1, 4410, 441));
  bool loaded = false;
  const auto left = LoadAndPlay(mTemp.File("abs"), 300, &loaded);
  EXPECT_TRUE(loaded);
  EXPECT_GT(Peak(left), 1000);
  // Not even the folder may be created.
  EXPECT_FALSE(Exists("cached"));
}

TEST_F(SoundFilesTest, CacheGoesUnderTheApplicationDataFolder) {
  // The fixture cleared this global and puts the old value back at the end, so the test is free to
  // set it.
  Kiln::gAppDataFolder = mTemp.File("appdata") + "/";
  Write("pop.ogg", testsupport::EncodeOggSine(44100, 1, 4410, 441));
  bool loaded = false;
  LoadAndPlay("pop", 10, &loaded);
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(Exists("appdata/cached/pop.wav"));
  EXPECT_FALSE(Exists("cached"));
}

TEST_F(SoundFilesTest, SoundsInTheResourcePackLoadAndTheirCacheStaysValid) {
  const Bytes ogg = testsupport::EncodeOggSine(44100, 1, 4410, 441);
  std::string pack;
  std::string error;
  ASSERT_TRUE(Kiln::BuildPak({{"packsounds\\ding.ogg", 0, std::string(ogg.begin(), ogg.end())}}, &pack, &error))
      << error;
  Write("sounds.pak", Bytes(pack.begin(), pack.end()));
  ASSERT_TRUE(CurrentPakInterface()->AddPakFile(mTemp.File("sounds.pak")));

  const auto first = LoadAndPlay("packsounds\\ding", 300);
  EXPECT_GT(Peak(first), 1000);
  ASSERT_TRUE(Exists("cached/packsounds/ding.wav"));
  // Not on disk: stamped zero, and valid as long as it stays so.
  const Bytes cache = Read("cached/packsounds/ding.wav");
  // Offset 36 + 10 + 19 is the place of the stamp for this name; all of its 8 bytes must be zero.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(cache[36 + 10 + std::strlen("packsounds\\ding.ogg") + i], 0);
  const auto cacheTime = std::filesystem::last_write_time(mTemp.Path() / "cached/packsounds/ding.wav");
  EXPECT_EQ(LoadAndPlay("packsounds\\ding", 300), first);
  // An unchanged file time shows that the second load accepted the zero stamp and did not write
  // the cache again.
  EXPECT_EQ(std::filesystem::last_write_time(mTemp.Path() / "cached/packsounds/ding.wav"), cacheTime);
}

TEST_F(SoundFilesTest, FailingBufferGivesAFailedLoad) {
  Write("tone.wav", testsupport::Wav(1, 44100, 16, ConstantPcm(100, 5)));
  // The two steps fail separately: making the buffer, and locking it to copy the samples in.
  const platform::SoundCall calls[] = {platform::SoundCall::CreateBuffer, platform::SoundCall::Lock};
  for (platform::SoundCall call : calls) {
    DSoundManager manager(&mDevice, false);
    // The failure applies to the next such call alone, so the second load below can succeed.
    mDevice.FailNext(call, platform::DSERR_OUTOFMEMORY);
    EXPECT_FALSE(manager.LoadSound(1, "tone"));
    EXPECT_EQ(manager.GetNumSounds(), 0);
    // The same id is free again, so the failed load kept nothing in the manager.
    EXPECT_TRUE(manager.LoadSound(1, "tone"));
  }
}

}  // namespace
