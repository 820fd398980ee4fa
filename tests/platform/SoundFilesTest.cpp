// Sound file readers on files the tests make: WAV and AU written here, Ogg Vorbis
// encoded here, MPEG audio frames built bit by bit; and a table of broken files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "files/PakInterface.h"
#include "platform/SoundFiles.h"
#include "support/CurrentFileSystem.h"
#include "support/SoundFixtures.h"
#include "support/TempDir.h"

using namespace platform;
using testsupport::Bytes;

namespace {

// Gives the reader a memory source that is destroyed on return, so the samples handed back must
// not depend on it. An empty visitor means no chunk is put to the caller for approval.
std::optional<PcmData> Wav(const Bytes& file, std::string* error = nullptr, const WavChunkVisitor& visitor = {}) {
  std::unique_ptr<Kiln::ByteSource> source = Kiln::MakeMemorySource(file);
  return ReadWav(*source, error, visitor);
}

std::optional<PcmData> AuFile(const Bytes& file, std::string* error = nullptr) {
  std::unique_ptr<Kiln::ByteSource> source = Kiln::MakeMemorySource(file);
  return ReadAu(*source, error);
}

// Copies with memcpy because the byte buffer need not be aligned for int16_t. Samples are taken in
// the host's byte order, and an odd last byte would be dropped by the division.
std::vector<int16_t> Samples(const PcmData& pcm) {
  std::vector<int16_t> out(pcm.bytes.size() / 2);
  std::memcpy(out.data(), pcm.bytes.data(), out.size() * 2);
  return out;
}

// RIFF sizes are stored low byte first, so 41 becomes 29 00 00 00 in hex. The AU cases below need
// the opposite order.
Bytes Le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

}  // namespace

// --- WAV -------------------------------------------------------------------------------------

TEST(WavReaderTest, ReadsEveryPcmLayout) {
  struct Layout {
    int channels, rate, bits;
  };
  for (const Layout& l :
       {Layout{1, 8000, 8}, Layout{2, 22050, 8}, Layout{1, 44100, 16}, Layout{2, 48000, 16}, Layout{2, 100000, 16}}) {
    Bytes pcm;
    // Always 101 frames: 8-bit mono gives 101 * 1 * 8 / 8 = 101 bytes, an odd chunk length, and
    // 16-bit stereo gives 404. Multiplying by 7 makes neighbouring bytes differ, so a shifted or
    // swapped read shows up.
    for (int i = 0; i < 101 * l.channels * l.bits / 8; ++i) pcm.push_back(static_cast<uint8_t>(i * 7));
    std::string error;
    const auto read = Wav(testsupport::Wav(l.channels, l.rate, l.bits, pcm), &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->format, (PcmFormat{l.channels, l.rate, l.bits}));
    EXPECT_EQ(read->bytes, pcm);
  }
}

TEST(WavReaderTest, WalksChunksTheWayCacheFilesAndOtherToolsWriteThem) {
  const Bytes pcm = testsupport::SinePcm16(22050, 1, 50, 440.0);

  // An 18-byte "fmt " (with its size field) and an odd chunk padded as RIFF wants.
  auto read = Wav(testsupport::RiffWave(
      {{"fmt ", testsupport::FmtBody(1, 1, 22050, 16, 18)}, {"LIST", Bytes(7, 'x')}, {"data", pcm}}));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->format, (PcmFormat{1, 22050, 16}));
  EXPECT_EQ(read->bytes, pcm);

  // A cache file: an odd "dep " chunk without the pad byte, and a "xor " key.
  Bytes scrambled = pcm;
  // XOR undoes itself, so a reader that applies the one-byte key from "xor " gets the plain
  // samples back, which the comparison with pcm checks.
  for (uint8_t& b : scrambled) b ^= 0x6D;
  Bytes dep = {3, 0, 'a', '.', 'o'};
  dep.resize(dep.size() + 8, 0);  // 13 bytes: odd
  std::string seen;
  // With no pad byte after the 13 bytes of "dep ", the next chunk id starts at an odd offset. A
  // reader that skipped a pad regardless would see "or " and lose both the key and the data.
  read =
      Wav(testsupport::RiffWave(
              {{"fmt ", testsupport::FmtBody(1, 1, 22050, 16)}, {"dep ", dep}, {"xor ", {0x6D}}, {"data", scrambled}},
              /*pad=*/false),
          nullptr, [&](const char id[4], const std::vector<uint8_t>& body) {
            // The id is four characters with no promise of a terminator, hence the explicit
            // length. Any other chunk passed to this visitor would fail the body comparison, so
            // the test also pins down that "xor " is not offered.
            seen.assign(id, 4);
            EXPECT_EQ(body, dep);
            return true;
          });
  ASSERT_TRUE(read);
  EXPECT_EQ(seen, "dep ");
  EXPECT_EQ(read->bytes, pcm);

  // The visitor can refuse the file (a stale cache).
  std::string error;
  // Returning false must fail the whole read even though the format and data are good, and the
  // message has to name the refused chunk.
  read = Wav(testsupport::RiffWave({{"fmt ", testsupport::FmtBody(1, 1, 22050, 16)}, {"dep ", dep}, {"data", pcm}}),
             &error, [](const char*, const std::vector<uint8_t>&) { return false; });
  EXPECT_FALSE(read);
  EXPECT_NE(error.find("'dep '"), std::string::npos) << error;

  // No "fmt " at all: 16-bit mono at 22050 Hz.
  read = Wav(testsupport::RiffWave({{"data", pcm}}));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->format, (PcmFormat{1, 22050, 16}));
}

TEST(WavReaderTest, ADataChunkBeforeItsFormatIsReadInThatFormat) {
  for (int bits : {8, 16}) {
    for (int channels : {1, 2}) {
      for (int rate : {11025, 22050, 44100}) {
        SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(channels) + " channels, " +
                     std::to_string(rate) + " Hz");
        Bytes pcm;
        // 77 frames make 77 bytes in 8-bit mono, so the walk from "data" to the later chunks also
        // crosses an odd length there.
        for (int i = 0; i < 77 * channels * bits / 8; ++i) pcm.push_back(static_cast<uint8_t>(i * 5 + 3));
        // Data first; a chunk of no interest between it and the format.
        const Bytes file = testsupport::RiffWave(
            {{"data", pcm}, {"LIST", Bytes(5, 'x')}, {"fmt ", testsupport::FmtBody(1, channels, rate, bits)}});
        std::string error;
        const auto read = Wav(file, &error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->format, (PcmFormat{channels, rate, bits}));
        EXPECT_EQ(read->bytes, pcm);

        // Unlike ReadWav, the stream takes ownership of its source. It also reports 16 bits
        // whatever the file holds, so callers deal with one sample size.
        auto stream = OpenWavStream(Kiln::MakeMemorySource(file), &error);
        ASSERT_TRUE(stream) << error;
        EXPECT_EQ(stream->Format(), (PcmFormat{channels, rate, 16}));
        // Read counts frames, not samples, so one stereo frame needs room for two values.
        int16_t first[2] = {};
        ASSERT_EQ(stream->Read(first, 1), 1);
        // The pattern starts 3, 8. As 8-bit audio the first sample is (3 - 128) * 256 = -32000; as
        // 16-bit little-endian it is 3 + 8 * 256 = 2051.
        EXPECT_EQ(first[0], bits == 8 ? (pcm[0] - 128) * 256 : static_cast<int16_t>(pcm[0] | pcm[1] << 8));
      }
    }
  }
  // The first "data" chunk is the sound; a format found after it that cannot
  // be played refuses the file, as it would before it.
  const Bytes a(20, 0x11), b(30, 0x22);
  // The two chunks differ in length and content, so taking the second one or joining both would be
  // noticed.
  auto read = Wav(testsupport::RiffWave({{"data", a}, {"data", b}, {"fmt ", testsupport::FmtBody(1, 2, 8000, 8)}}));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->bytes, a);
  EXPECT_EQ(read->format, (PcmFormat{2, 8000, 8}));
  std::string error;
  EXPECT_FALSE(Wav(testsupport::RiffWave({{"data", a}, {"fmt ", testsupport::FmtBody(3, 1, 22050, 32)}}), &error));
  EXPECT_NE(error.find("format tag 3"), std::string::npos) << error;
}

TEST(WavReaderTest, BrokenFilesAreRefusedWithAReason) {
  const Bytes pcm(40, 0);
  const Bytes good = testsupport::Wav(1, 22050, 16, pcm);
  // Works on a copy of the good file, so each case has just one fault. In the plain header that
  // testsupport::Wav writes, offset 16 holds the "fmt " size and offset 40 the "data" size.
  auto withSize = [&](size_t offset, uint32_t size) {
    Bytes file = good;
    const Bytes field = Le32(size);
    std::copy(field.begin(), field.end(), file.begin() + static_cast<long>(offset));
    return file;
  };
  struct Case {
    const char* name;
    Bytes file;
  };
  // The sizes sit close to the limits: the file has 40 data bytes, so a claim of 41 is one too
  // many, and a "fmt " body of 14 is two short of the 16 needed. Cutting at 30 bytes ends inside
  // the format body, which spans bytes 20 to 35. The sizes near 4 GiB would wrap if a reader added
  // them to an offset in 32 bits.
  const Case cases[] = {
      {"empty", {}},
      {"short header", Bytes(good.begin(), good.begin() + 10)},
      {"not RIFF",
       [&] {
         Bytes f = good;
         // Turns "RIFF" into "RIFX", so a check of just the first three letters would let it
         // through.
         f[3] = 'X';
         return f;
       }()},
      {"not WAVE",
       [&] {
         Bytes f = good;
         f[8] = 'A';
         return f;
       }()},
      {"float samples", testsupport::RiffWave({{"fmt ", testsupport::FmtBody(3, 1, 22050, 32)}, {"data", pcm}})},
      {"24-bit", testsupport::RiffWave({{"fmt ", testsupport::FmtBody(1, 1, 22050, 24)}, {"data", pcm}})},
      {"three channels", testsupport::RiffWave({{"fmt ", testsupport::FmtBody(1, 3, 22050, 16)}, {"data", pcm}})},
      {"rate 0", testsupport::RiffWave({{"fmt ", testsupport::FmtBody(1, 1, 0, 16)}, {"data", pcm}})},
      {"short fmt", testsupport::RiffWave({{"fmt ", Bytes(14, 1)}, {"data", pcm}})},
      {"fmt cut off", Bytes(good.begin(), good.begin() + 30)},
      {"data past the end", withSize(40, 41)},
      {"data of 4 GiB", withSize(40, 0xFFFFFFFF)},
      {"no data", testsupport::RiffWave({{"fmt ", testsupport::FmtBody(1, 1, 22050, 16)}})},
      {"chunk past the end", withSize(16, 0xFFFFFFF0)},
      {"truncated data", Bytes(good.begin(), good.end() - 1)},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Wav(c.file, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

TEST(WavReaderTest, StreamsDecodeToSixteenBitFromAnyPosition) {
  Bytes pcm8;
  // 300 bytes are 150 stereo frames. The values run 0 to 255 and then start again at 0, which
  // matters for the seek below.
  for (int i = 0; i < 300; ++i) pcm8.push_back(static_cast<uint8_t>(i));
  std::string error;
  auto stream = OpenWavStream(Kiln::MakeMemorySource(testsupport::Wav(2, 11025, 8, pcm8)), &error);
  ASSERT_TRUE(stream) << error;
  EXPECT_EQ(stream->Format(), (PcmFormat{2, 11025, 16}));
  int16_t out[20];
  ASSERT_EQ(stream->Read(out, 10), 10);
  EXPECT_EQ(out[0], (0 - 128) * 256);
  // Index 3 is the right channel of the second frame, so this also checks that the channels stay
  // interleaved.
  EXPECT_EQ(out[3], (3 - 128) * 256);
  // Frame 140 begins at byte 280 because a frame is two bytes here. That byte holds 280 - 256 =
  // 24, so the first sample read is (24 - 128) * 256 = -26624.
  ASSERT_TRUE(stream->Seek(140));
  ASSERT_EQ(stream->Read(out, 10), 10);        // only 10 frames were left
  EXPECT_EQ(out[0], (280 - 128 - 256) * 256);  // byte 280 wraps to 24
  // The end of the sound is reported as zero frames.
  EXPECT_EQ(stream->Read(out, 10), 0);
}

TEST(WavReaderTest, ReadsAFileOnDiskThroughTheFileLayerWithoutOwningIt) {
  testsupport::CurrentFileSystem files;
  testsupport::TempDir dir;
  const Bytes file = testsupport::Wav(1, 8000, 8, Bytes(123, 0x90));
  // Building the string from a range keeps the zero bytes in the header; building it from a C
  // string would stop at the first one.
  dir.Write("a.wav", std::string(file.begin(), file.end()));
  std::unique_ptr<Kiln::ByteSource> source = Kiln::OpenFileSource(dir.File("a.wav"));
  ASSERT_TRUE(source);
  const auto read = ReadWav(*source);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->bytes, Bytes(123, 0x90));
  // A file that cannot be opened yields a null source, so callers have to test it before reading.
  EXPECT_FALSE(Kiln::OpenFileSource(dir.File("missing.wav")));

  // A reader borrows its source: the caller still holds it afterwards.
  int closed = 0;
  {
    // The inner scope ends the source's life before the last check: the count must still be 0
    // after the read and become 1 when the owner lets go.
    testsupport::WatchedSource watched(file, &closed);
    EXPECT_TRUE(ReadWav(watched));
    EXPECT_EQ(closed, 0);
  }
  EXPECT_EQ(closed, 1);
}

// --- AU --------------------------------------------------------------------------------------

TEST(AuReaderTest, MuLawTableOfTheSoundManager) {
  // Bit 7 set means a positive sample, and both halves end in a zero, so silence has two codes.
  EXPECT_EQ(MuLawSample(0xFF), 0);
  EXPECT_EQ(MuLawSample(0x7F), 0);
  EXPECT_EQ(MuLawSample(0x81), 30592);
  EXPECT_EQ(MuLawSample(0x01), -30592);
  // The top code breaks the pattern: 0x80 gives 1020 although its neighbour 0x81 gives 30592. Keep
  // this value when changing the table.
  EXPECT_EQ(MuLawSample(0x80), 1020);
  EXPECT_EQ(MuLawSample(0xF0), 120);  // (0xFF - 0xF0) * 2 * 4
  // This is -128, and its mirror 0xEF is 128, one step of 8 above the 120 of 0xF0, so the two
  // segments join evenly.
  EXPECT_EQ(MuLawSample(0x6F), -(0 * 4 + 32) * 4);
  // Louder codes sit lower in each half, without gaps in sign.
  for (int b = 0x82; b <= 0xFF; ++b) EXPECT_LE(MuLawSample(b), MuLawSample(b - 1)) << b;
  // Setting bit 7 flips just the sign, and this holds for the odd code too: 0x00 gives -1020.
  for (int b = 0; b < 0x80; ++b) EXPECT_EQ(MuLawSample(b), -MuLawSample(b | 0x80)) << b;
}

TEST(AuReaderTest, DecodesMuLawAndLinearFiles) {
  std::string error;
  // Encoding 1 is mu-law: one byte in the file becomes one 16-bit sample, so the format says 16
  // bits.
  auto read = AuFile(testsupport::Au(1, 8000, 1, {0x81, 0x01, 0xFF}), &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->format, (PcmFormat{1, 8000, 16}));
  EXPECT_EQ(Samples(*read), (std::vector<int16_t>{30592, -30592, 0}));

  // 8-bit linear AU bytes are signed: 0 is silence, which is 128 in a buffer.
  read = AuFile(testsupport::Au(2, 11025, 2, {0x00, 0x7F, 0x80, 0xFF}), &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->format, (PcmFormat{2, 11025, 8}));
  // Signed becomes unsigned by adding 128 modulo 256: 0x7F (127) becomes 0xFF, 0x80 (-128) becomes
  // 0x00 and 0xFF (-1) becomes 0x7F. The data stays 8 bits wide, unlike mu-law.
  EXPECT_EQ(read->bytes, (Bytes{0x80, 0xFF, 0x00, 0x7F}));

  // A size of all ones reads to the end of the file.
  read = AuFile(testsupport::Au(2, 8000, 1, {1, 2, 3}, 0xFFFFFFFF), &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->bytes.size(), 3u);
}

TEST(AuReaderTest, BrokenFilesAreRefusedWithAReason) {
  const Bytes data(16, 0x55);
  // AU header fields are stored high byte first, so i = 0 takes the top eight bits: 17 is written
  // as 0, 0, 0, 17. Offset 4 holds where the data starts and offset 8 its size.
  auto withField = [&](size_t offset, uint32_t value) {
    Bytes file = testsupport::Au(1, 8000, 1, data);
    for (int i = 0; i < 4; ++i) file[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    return file;
  };
  struct Case {
    const char* name;
    Bytes file;
  };
  // The good file has 16 data bytes, so a size of 17 is one past the end, and a data offset of 8
  // points back into the header. A rate of 0xFFFFFFF0 would turn negative if it were stored in a
  // 32-bit int.
  const Case cases[] = {
      {"empty", {}},
      {"short header", Bytes{'.', 's', 'n', 'd', 0, 0}},
      {"bad magic",
       [&] {
         Bytes f = testsupport::Au(1, 8000, 1, data);
         f[0] = 'x';
         return f;
       }()},
      {"offset inside the header", withField(4, 8)},
      {"offset past the end", withField(4, 1000)},
      {"size past the end", withField(8, 17)},
      {"16-bit linear", testsupport::Au(3, 8000, 1, data)},
      {"float", testsupport::Au(6, 8000, 1, data)},
      {"no channels", testsupport::Au(1, 8000, 0, data)},
      {"five channels", testsupport::Au(1, 8000, 5, data)},
      {"rate 0", testsupport::Au(1, 0, 1, data)},
      {"rate 4 billion", testsupport::Au(1, 0xFFFFFFF0, 1, data)},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(AuFile(c.file, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

// --- Ogg Vorbis ---------------------------------------------------------------------------------

TEST(OggDecoderTest, DecodesAnEncodedSineWhole) {
  for (int channels : {1, 2}) {
    const Bytes file = testsupport::EncodeOggSine(22050, channels, 22050, 441.0);
    std::unique_ptr<Kiln::ByteSource> source = Kiln::MakeMemorySource(file);
    std::string error;
    const auto pcm = DecodeOgg(*source, &error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->format, (PcmFormat{channels, 22050, 16}));
    // Vorbis is lossy in its values but not in its length: one second must give exactly 22050
    // frames, which is 88200 bytes in stereo.
    EXPECT_EQ(pcm->bytes.size(), 22050u * channels * 2);
    const auto samples = Samples(*pcm);
    std::vector<int16_t> first;
    // Steps over whole frames to keep the first channel; counting crossings on interleaved stereo
    // would mix the two.
    for (size_t i = 0; i < samples.size(); i += channels) first.push_back(samples[i]);
    // A sine crosses zero twice a cycle, so 441 Hz for one second gives 882. The margins here and
    // on the peak allow for coding loss.
    EXPECT_NEAR(testsupport::ZeroCrossings(first), 882, 6);
    EXPECT_NEAR(testsupport::Peak(first), 16384, 2000);
  }
}

TEST(OggDecoderTest, StreamsSeekToTheFrame) {
  const Bytes file = testsupport::EncodeOggSine(44100, 2, 20000, 1000.0);
  std::unique_ptr<Kiln::ByteSource> whole = Kiln::MakeMemorySource(file);
  const auto all = Samples(*DecodeOgg(*whole));
  std::string error;
  auto stream = OpenOggStream(Kiln::MakeMemorySource(file), &error);
  ASSERT_TRUE(stream) << error;
  EXPECT_EQ(stream->Format(), (PcmFormat{2, 44100, 16}));
  // An odd frame number cannot be a block boundary, as Vorbis blocks have even sizes, so the seek
  // must land inside a block and drop the frames before the target.
  ASSERT_TRUE(stream->Seek(12345));
  std::vector<int16_t> part(200 * 2);
  ASSERT_EQ(stream->Read(part.data(), 200), 200);
  // Frame 12345 in stereo starts at sample 24690 of the whole decode. The match must be exact, and
  // ASSERT stops at the first difference instead of reporting up to 400.
  for (size_t i = 0; i < part.size(); ++i) ASSERT_EQ(part[i], all[12345 * 2 + i]) << i;
}

// Where the last page of a stream starts, and the frames the pages before it end on.
struct LastPage {
  size_t at;
  int64_t framesBefore;
};
// Needs a file with at least two pages, since it looks for the last page and the one before it.
LastPage FindLastPage(const Bytes& file) {
  const std::string capture = "OggS";
  // Finds the last "OggS" that ends at or before the given offset by searching backwards for the
  // reversed text. base() then points just past the match, so taking off 4 gives the start of the
  // page.
  auto before = [&](size_t end) {
    return size_t(
        std::search(file.rbegin() + static_cast<long>(file.size() - end), file.rend(), capture.rbegin(), capture.rend())
            .base() -
        file.begin() - 4);
  };
  const size_t last = before(file.size()), previous = before(last);
  int64_t granule = 0;
  // The granule position is eight little-endian bytes at offset 6 of the page header, and for
  // Vorbis it counts the frames finished by that page. Going from the high byte down, 0x10 0x27
  // followed by zeros gives 0x27 * 256 + 0x10 = 10000.
  for (int i = 7; i >= 0; --i) granule = granule * 256 + file[previous + 6 + size_t(i)];
  return {last, granule};
}

// A stream whose last page lacks the end-of-stream flag, or which a tag or other
// bytes follow, decodes to as many frames as the stream alone. Without the flag
// the decoder cannot tell that the last block ends the sound, and finishes it
// otherwise: the frames of the pages before the last are the same.
TEST(OggDecoderTest, WholeStreamsPlayWhateverFollowsThem) {
  const Bytes file = testsupport::EncodeOggSine(22050, 1, 4 * 22050, 441.0);
  std::unique_ptr<Kiln::ByteSource> alone = Kiln::MakeMemorySource(file);
  const auto expected = DecodeOgg(*alone);
  ASSERT_TRUE(expected);
  const Bytes noEnd = testsupport::WithoutOggEndFlag(file);
  // Makes sure the fixture really changed the flag; otherwise the cases without it would pass
  // while testing nothing.
  ASSERT_NE(noEnd, file);
  const size_t sameBytes = size_t(FindLastPage(file).framesBefore) * 2;
  // Guards the comparison below: if the last page held most of the sound, matching just the part
  // before it would prove little.
  ASSERT_GT(sameBytes, expected->bytes.size() / 2);
  Bytes tag = {'T', 'A', 'G'};  // a 128-byte title tag as other players write it
  tag.resize(128, ' ');
  Bytes junk(3000);
  for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<uint8_t>(i * 37 + 11);
  // The first argument is taken by value, so appending leaves the shared file as it was for the
  // next case.
  auto join = [](Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const struct {
    const char* name;
    Bytes bytes;
    bool endFlag;
  } cases[] = {
      {"no end flag", noEnd, false},
      {"a tag after", join(file, tag), true},
      {"junk after", join(file, junk), true},
      {"zeros after", join(file, Bytes(100, 0)), true},
      {"no end flag and a tag after", join(noEnd, tag), false},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Kiln::ByteSource> source = Kiln::MakeMemorySource(c.bytes);
    std::string error;
    const auto pcm = DecodeOgg(*source, &error);
    ASSERT_TRUE(pcm) << c.name << ": " << error;
    ASSERT_EQ(pcm->bytes.size(), expected->bytes.size()) << c.name;
    // The length must match in each case, but without the end flag the content is compared just up
    // to the last page.
    const size_t same = c.endFlag ? pcm->bytes.size() : sameBytes;
    EXPECT_TRUE(std::equal(pcm->bytes.begin(), pcm->bytes.begin() + static_cast<long>(same), expected->bytes.begin()))
        << c.name;
    EXPECT_TRUE(OpenOggStream(Kiln::MakeMemorySource(c.bytes), &error)) << c.name << ": " << error;
  }
}

// A file cut inside a page is refused, saying what is missing.
TEST(OggDecoderTest, StreamsCutInsideAPageAreRefused) {
  const Bytes file = testsupport::EncodeOggSine(22050, 1, 22050, 441.0);
  const size_t lastPage = FindLastPage(file).at;
  Bytes partial = file;
  partial.push_back('O');
  partial.push_back('g');
  // The messages are compared in full, so the byte counts matter. The stream ends after its last
  // whole page, and what remains is counted from there: a file one byte short leaves size - 1 -
  // lastPage bytes. Twenty bytes fall inside an Ogg page header, which is at least 27 long. In the
  // third case the end page is present, so the message does not call it missing.
  const struct {
    const char* name;
    Bytes bytes;
    std::string error;
  } cases[] = {
      {"one byte short", Bytes(file.begin(), file.end() - 1),
       "Ogg: the file is cut short inside a page (no end-of-stream page, " +
           std::to_string(file.size() - 1 - lastPage) + " bytes after the stream's end)"},
      {"in its page header", Bytes(file.begin(), file.begin() + static_cast<long>(lastPage) + 20),
       "Ogg: the file is cut short inside a page (no end-of-stream page, 20 bytes after the stream's end)"},
      {"a page begun after the end", partial,
       "Ogg: the file is cut short inside a page (2 bytes after the stream's end)"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Kiln::ByteSource> source = Kiln::MakeMemorySource(c.bytes);
    std::string error;
    EXPECT_FALSE(DecodeOgg(*source, &error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    // Without this the text left by DecodeOgg would satisfy the second comparison even if
    // OpenOggStream set nothing.
    error.clear();
    EXPECT_FALSE(OpenOggStream(Kiln::MakeMemorySource(c.bytes), &error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST(OggDecoderTest, DamagedStreamsAreRefused) {
  const Bytes file = testsupport::EncodeOggSine(22050, 1, 22050, 441.0);
  const Bytes cut(file.begin(), file.begin() + static_cast<long>(file.size() / 2));
  Bytes junk = file;
  // Starting at index 0 spoils the first "OggS", and every third byte after it damages headers and
  // packets throughout.
  for (size_t i = 0; i < junk.size(); i += 3) junk[i] ^= 0x5A;
  for (const Bytes& bad : {cut, junk, Bytes{'O', 'g', 'g', 'S'}, Bytes{}}) {
    std::unique_ptr<Kiln::ByteSource> source = Kiln::MakeMemorySource(bad);
    std::string error;
    EXPECT_FALSE(DecodeOgg(*source, &error));
    EXPECT_FALSE(error.empty());
  }
}

// --- MPEG audio ----------------------------------------------------------------------------------

TEST(Mp3DecoderTest, DecodesMpegFramesBuiltHere) {
  // Made bit by bit: no encoder is at hand. Layer I frames go through the same decoder
  // and reader callbacks as Layer III ones.
  std::unique_ptr<Kiln::ByteSource> source = Kiln::MakeMemorySource(testsupport::MpegLayer1Tone(20));
  std::string error;
  const auto pcm = DecodeMp3(*source, &error);
  ASSERT_TRUE(pcm) << error;
  EXPECT_EQ(pcm->format, (PcmFormat{1, 48000, 16}));
  EXPECT_EQ(pcm->bytes.size(), 20u * 384 * 2);
  const auto samples = Samples(*pcm);
  // Rules out near silence, whose zero crossings would say nothing about the tone.
  EXPECT_GT(testsupport::Peak(samples), 1000);
  // A steady value in subband 1 comes out at the band's mirrored edge, 1500 Hz.
  EXPECT_NEAR(testsupport::ZeroCrossings(samples), 2 * 1500 * 7680 / 48000, 10);
}

TEST(Mp3DecoderTest, JunkIsRefused) {
  Bytes junk(5000);
  // Each byte is 37 more than the last, modulo 256, so 0xFF is followed by 0x24. A frame sync
  // needs the top three bits set after 0xFF, so none appears in this data.
  for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<uint8_t>(i * 37 + 11);
  for (const Bytes& bad : {junk, Bytes{}, Bytes(3000, 0)}) {
    std::unique_ptr<Kiln::ByteSource> source = Kiln::MakeMemorySource(bad);
    std::string error;
    EXPECT_FALSE(DecodeMp3(*source, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(OpenMp3Stream(Kiln::MakeMemorySource(bad)));
  }
}

// --- telling files apart -----------------------------------------------------------------------

TEST(SoundFileTest, DecodeSoundFileChoosesByTheFirstBytes) {
  struct Case {
    Bytes file;
    PcmFormat format;
  };
  // The decoder gets bytes with no file name, so the content has to settle the type. The mu-law AU
  // file is expected as 16 bits because it is expanded on reading, and three MPEG frames must be
  // enough to be recognised.
  const Case cases[] = {
      {testsupport::Wav(2, 44100, 16, Bytes(400, 0)), {2, 44100, 16}},
      {testsupport::Au(1, 8000, 1, Bytes(10, 0xFF)), {1, 8000, 16}},
      {testsupport::EncodeOggSine(32000, 1, 4000, 300.0), {1, 32000, 16}},
      {testsupport::MpegLayer1Tone(3), {1, 48000, 16}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Kiln::ByteSource> source = Kiln::MakeMemorySource(c.file);
    std::string error;
    const auto pcm = DecodeSoundFile(*source, &error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->format, c.format);
  }
}
