/*
 * Checks the picture readers and writers for PNG, JPEG, GIF, TGA and JPEG 2000, and then the
 * lookup that picks a reader by name and merges alpha files. Fixture helpers or the library's own
 * writers produce encoded bytes, which are decoded from memory or read by name from the test
 * folder, and the result is compared as 0xAARRGGBB pixels. Broken, cut or oversized input is tried
 * for the formats as well. Two pieces of state outlive a call: JPEG 2000 support, which is opened
 * and closed, and the global compose colour, which is set back after use.
 */
#include "files/ImageLib.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "base/ByteSource.h"
#include "support/ImageFixtures.h"
#include "support/ResourceFixture.h"

namespace {

using ImageLib::Image;
using restest::GifFixture;
using restest::PngFixture;

using ImagePtr = std::unique_ptr<Image>;

// Copies the pixels row by row with no padding between rows. A null image gives an empty list, so
// a failed decode shows up as a mismatch instead of a crash.
std::vector<uint32_t> Pixels(Image* image) {
  if (!image) return {};
  return std::vector<uint32_t>(image->GetBits(), image->GetBits() + size_t(image->mWidth) * size_t(image->mHeight));
}

// Fills the image with noise, alpha included. The sequence of mt19937 is fixed by the standard, so
// a seed gives the same picture on each run.
ImagePtr MakeImage(int w, int h, uint32_t seed) {
  ImagePtr image(ImageLib::NewImage(w, h));
  std::mt19937 rng(seed);
  for (int i = 0; i < w * h; ++i) image->GetBits()[i] = rng();
  return image;
}

class ImageTest : public restest::ResourceTest {
 protected:
  // Runs one of the Decode functions over bytes in memory and takes ownership of the result. The
  // source is destroyed on return, so an image must hold its own pixels by then.
  ImagePtr Decode(ImageLib::Image* (*decode)(Kiln::ByteSource&), const std::string& bytes) {
    auto source = Kiln::MakeMemorySource(bytes.data(), bytes.size());
    return ImagePtr(decode(*source));
  }
};

// --- PNG -------------------------------------------------------------------------------------

TEST_F(ImageTest, PngWrittenByUsReadsBackExactly) {
  // Random pixels leave no repeated values to hide a swapped channel, a shifted row or a lost
  // alpha, and PNG is lossless, so the comparison is exact.
  ImagePtr original = MakeImage(37, 21, 1);
  ASSERT_TRUE(ImageLib::WritePNGImage("shot.png", original.get()));
  ImagePtr read(ImageLib::ReadPNGImage("shot.png"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->mWidth, 37);
  EXPECT_EQ(read->mHeight, 21);
  EXPECT_EQ(Pixels(read.get()), Pixels(original.get()));
}

TEST_F(ImageTest, PngKindsDecodeToTheExpectedPixels) {
  // Calls rowFn once per row from the top down. The row builders below also append to their
  // expected lists, so this order keeps the two in step.
  auto rowsOf = [](int h, auto rowFn) {
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < h; ++y) rows.push_back(rowFn(y));
    return rows;
  };
  // Each case is one small picture and its pixels. The 2-bit row 0x1B is 00 01 10 11, and the
  // samples 0 to 3 scale by 0x55 to 00, 55, AA and FF. The 4-bit byte 0x10 holds index 1 and then
  // 0, high half first, so palette entry 4, 5, 6 comes out before 1, 2, 3. In the transparency
  // case the alpha list covers two entries: the third is opaque, and the first keeps its colour at
  // alpha 0.
  const struct {
    const char* what;
    PngFixture fixture;
    std::vector<uint32_t> expected;
  } cases[] = {
      {"16-bit RGB",
       restest::Png(2, 1, PNG_COLOR_TYPE_RGB, 16, false,
                    {{0xFF, 0xFF, 0x00, 0x00, 0x80, 0x80, 0x12, 0x12, 0x34, 0x34, 0x56, 0x56}}),
       {0xFFFF0080, 0xFF123456}},
      {"8-bit grey",
       restest::Png(3, 1, PNG_COLOR_TYPE_GRAY, 8, false, {{0x00, 0x80, 0xFF}}),
       {0xFF000000, 0xFF808080, 0xFFFFFFFF}},
      {"2-bit grey",
       restest::Png(4, 1, PNG_COLOR_TYPE_GRAY, 2, false, {{0x1B}}),
       {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
      {"16-bit grey with alpha",
       restest::Png(1, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, {{0x40, 0x40, 0x80, 0x80}, {0xFF, 0xFF, 0x00, 0x00}}),
       {0x80404040, 0x00FFFFFF}},
      {"palette with transparency",
       restest::Png(3, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {{0, 1, 2}}, {10, 20, 30, 40, 50, 60, 70, 80, 90},
                    {0x00, 0x7F}),
       {0x000A141E, 0x7F28323C, 0xFF46505A}},
      {"4-bit palette",
       restest::Png(2, 1, PNG_COLOR_TYPE_PALETTE, 4, false, {{0x10}}, {1, 2, 3, 4, 5, 6}),
       {0xFF040506, 0xFF010203}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(restest::WritePngFile(mDir.File("k.png"), c.fixture)) << c.what;
    ImagePtr image(ImageLib::ReadPNGImage("k.png"));
    ASSERT_TRUE(image) << c.what;
    EXPECT_EQ(Pixels(image.get()), c.expected) << c.what;
  }

  // Interlaced pictures decode whole, for colour and for 16-bit grey with alpha.
  PngFixture rgba = restest::Png(13, 11, PNG_COLOR_TYPE_RGB_ALPHA, 8, true, {});
  PngFixture grey = restest::Png(9, 7, PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, {});
  std::vector<uint32_t> rgbaExpected, greyExpected;
  rgba.rows = rowsOf(11, [&](int y) {
    std::vector<uint8_t> row;
    for (int x = 0; x < 13; ++x) {
      // None of these values wraps: at x = 12 and y = 10 red is 228, green 230 and alpha 233.
      uint8_t r = uint8_t(x * 19), g = uint8_t(y * 23), b = uint8_t(x ^ y), a = uint8_t(255 - x - y);
      row.insert(row.end(), {r, g, b, a});
      // Alpha is widened first, because a uint8_t is promoted to int and a shift by 24 would reach
      // its sign bit.
      rgbaExpected.push_back(uint32_t(a) << 24 | r << 16 | g << 8 | b);
    }
    return row;
  });
  grey.rows = rowsOf(7, [&](int y) {
    std::vector<uint8_t> row;
    for (int x = 0; x < 9; ++x) {
      uint8_t v = uint8_t(x * 28 + y), a = uint8_t(200 - y);
      // Writes each 16-bit sample as the same byte twice, so reducing it to 8 bits gives that byte
      // whether the reader truncates or rounds.
      row.insert(row.end(), {v, v, a, a});
      // The multiplication copies v into red, green and blue: 0x1C becomes 0x1C1C1C.
      greyExpected.push_back(uint32_t(a) << 24 | uint32_t(v) * 0x010101u);
    }
    return row;
  });
  ASSERT_TRUE(restest::WritePngFile(mDir.File("i1.png"), rgba));
  ASSERT_TRUE(restest::WritePngFile(mDir.File("i2.png"), grey));
  ImagePtr a(ImageLib::ReadPNGImage("i1.png")), b(ImageLib::ReadPNGImage("i2.png"));
  EXPECT_EQ(Pixels(a.get()), rgbaExpected);
  EXPECT_EQ(Pixels(b.get()), greyExpected);
}

TEST_F(ImageTest, BrokenPngsReadAsNothing) {
  ImagePtr original = MakeImage(20, 20, 2);
  ASSERT_TRUE(ImageLib::WritePNGImage("whole.png", original.get()));
  const std::string whole = mDir.Read("whole.png");
  // Half a PNG gives no image at all, unlike the JPEG and GIF readers, which keep a partial
  // picture.
  EXPECT_FALSE(Decode(ImageLib::DecodePNGImage, whole.substr(0, whole.size() / 2)));
  EXPECT_FALSE(Decode(ImageLib::DecodePNGImage, ""));
  // A header claiming a vast picture is refused before anything is allocated.
  std::string head = whole.substr(0, 33);
  // The width follows 8 bytes of signature, 4 of chunk length and 4 of chunk type, hence offset
  // 16. The height comes next, at 20. Both are stored high byte first, and 0x7530 is 30000.
  head[16] = 0, head[17] = 0, head[18] = 0x75, head[19] = 0x30;  // width 30000
  head[20] = 0, head[21] = 0, head[22] = 0x75, head[23] = 0x30;  // height 30000
  EXPECT_FALSE(Decode(ImageLib::DecodePNGImage, head + whole.substr(33)));
  EXPECT_FALSE(ImageLib::ReadPNGImage("missing.png"));
  // The writer does not create folders; it fails when the target folder is absent.
  EXPECT_FALSE(ImageLib::WritePNGImage("no/folder/x.png", original.get()));
}

// --- JPEG ------------------------------------------------------------------------------------

TEST_F(ImageTest, JpegWrittenByUsReadsBackClose) {
  // A smooth gradient suits JPEG, so the loss stays small. The channels do not wrap: red reaches
  // 39 * 6 = 234 and green 23 * 10 = 230.
  ImagePtr original(ImageLib::NewImage(40, 24));
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x)
      original->GetBits()[y * 40 + x] = 0x12000000u | uint32_t(x * 6) << 16 | uint32_t(y * 10) << 8 | 0x60;
  ASSERT_TRUE(ImageLib::WriteJPEGImage("shot.jpg", original.get()));
  ImagePtr read(ImageLib::ReadJPEGImage("shot.jpg"));
  ASSERT_TRUE(read);
  ASSERT_EQ(read->mWidth, 40);
  ASSERT_EQ(read->mHeight, 24);
  int worst = 0;
  for (int i = 0; i < 40 * 24; ++i) {
    uint32_t a = original->GetBits()[i], b = read->GetBits()[i];
    // The source alpha was 0x12. JPEG stores none, so the reader has to fill in opaque.
    EXPECT_EQ(b >> 24, 0xFFu);
    // Keeps the largest difference in any of blue, green and red. One limit then covers the whole
    // picture.
    for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  }
  EXPECT_LE(worst, 8);

  // A file cut short in its image data still gives a picture of its full size.
  ImagePtr noise = MakeImage(160, 120, 3);
  // Noise compresses badly, so nearly the whole file is image data and a cut at two thirds falls
  // there, not in the headers.
  ASSERT_TRUE(ImageLib::WriteJPEGImage("noise.jpg", noise.get()));
  std::string bytes = mDir.Read("noise.jpg");
  ImagePtr cut = Decode(ImageLib::DecodeJPEGImage, bytes.substr(0, bytes.size() * 2 / 3));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->mWidth, 160);
  EXPECT_EQ(cut->mHeight, 120);
  EXPECT_FALSE(Decode(ImageLib::DecodeJPEGImage, ""));
  EXPECT_FALSE(Decode(ImageLib::DecodeJPEGImage, "not a jpeg at all"));
}

TEST_F(ImageTest, GreyJpegSamplesBecomeGreyPixels) {
  ASSERT_TRUE(restest::WriteGreyJpegFile(mDir.File("grey.jpg"), 16, 8, 0x80));
  ImagePtr image(ImageLib::ReadJPEGImage("grey.jpg"));
  ASSERT_TRUE(image);
  // A single grey sample has to be spread over three colour channels, with opaque alpha added.
  EXPECT_EQ(Pixels(image.get()), std::vector<uint32_t>(16 * 8, 0xFF808080));
}

// --- GIF -------------------------------------------------------------------------------------

TEST_F(ImageTest, GifsDecodeTheirFirstImage) {
  GifFixture basic{3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456}, {0, 1, 2, 3, 2, 1}};
  EXPECT_EQ(Pixels(Decode(ImageLib::DecodeGIFImage, restest::MakeGif(basic)).get()),
            (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456, 0xFF0000FF, 0xFF00FF00}));

  GifFixture transparent{8, 1, {}, {0, 1, 2, 3, 4, 5, 6, 7}};
  // Entry i is i * 0x111111, so entry 5 would be 0x555555 if its transparency were missed.
  for (uint32_t i = 0; i < 8; ++i) transparent.palette.push_back(i * 0x111111);
  transparent.transparent = 5;
  // Three bits are needed to code the indices 0 to 7.
  transparent.minCodeSize = 3;
  std::vector<uint32_t> expected;
  // The transparent index gives a pixel of plain 0: its palette colour is dropped along with its
  // alpha.
  for (uint32_t i = 0; i < 8; ++i) expected.push_back(i == 5 ? 0 : 0xFF000000 | i * 0x111111);
  EXPECT_EQ(Pixels(Decode(ImageLib::DecodeGIFImage, restest::MakeGif(transparent)).get()), expected);

  // Interlaced rows arrive 0, 8, 4, 2, 6, 1, 3, 5, 7, 9 and land where they belong.
  GifFixture interlaced{2, 10, {}, {}, true};
  expected.clear();
  for (int y = 0; y < 10; ++y) {
    // Each row has a colour of its own, so a row put in the wrong place shows. Row 4, for example,
    // must come out as 0xFF04080C.
    interlaced.palette.push_back(uint32_t(y) * 0x010203);
    interlaced.indices.insert(interlaced.indices.end(), {uint8_t(y), uint8_t(y)});
    expected.insert(expected.end(), 2, 0xFF000000 | uint32_t(y) * 0x010203);
  }
  // Ten colours need four bits.
  interlaced.minCodeSize = 4;
  EXPECT_EQ(Pixels(Decode(ImageLib::DecodeGIFImage, restest::MakeGif(interlaced)).get()), expected);
}

TEST_F(ImageTest, GifTablesFillAndDataEndsEarly) {
  // Noise fills the code table: once with clear codes, once going on with it full.
  GifFixture noise{300, 200, {}, {}};
  std::mt19937 rng(7);
  for (int i = 0; i < 256; ++i) noise.palette.push_back(uint32_t(i) * 0x010101);
  std::vector<uint32_t> expected;
  for (int i = 0; i < 300 * 200; ++i) {
    // About one index in seven is random; the others run in threes through 0 to 15. The mix makes
    // both repeated and new strings, so over 60000 pixels the code table, which holds at most 4096
    // entries, fills up.
    uint8_t v = uint8_t(rng() % 7 == 0 ? rng() & 0xFF : (i / 3) & 0x0F);
    noise.indices.push_back(v);
    expected.push_back(0xFF000000 | uint32_t(v) * 0x010101);
  }
  EXPECT_EQ(Pixels(Decode(ImageLib::DecodeGIFImage, restest::MakeGif(noise)).get()), expected);
  // From here the encoder sends no clear code when the table is full, so the decoder must go on
  // reading codes without adding entries.
  noise.clearWhenFull = false;
  const std::string deferred = restest::MakeGif(noise);
  EXPECT_EQ(Pixels(Decode(ImageLib::DecodeGIFImage, deferred).get()), expected);

  // Cut short: what was decoded stays, the rest is transparent black.
  ImagePtr cut = Decode(ImageLib::DecodeGIFImage, deferred.substr(0, deferred.size() / 2));
  ASSERT_TRUE(cut);
  std::vector<uint32_t> got = Pixels(cut.get());
  EXPECT_EQ(got[0], expected[0]);
  // The decoded pixels of this picture are all opaque, so a 0 can only be one that was never
  // reached.
  EXPECT_EQ(got.back(), 0u);

  // Indices past the table, or no table at all, give transparent black.
  GifFixture small{3, 1, {0xABCDEF}, {0, 1, 3}};
  // Index 1 comes out opaque black although one colour was given, because a GIF colour table has
  // at least two entries and the second is filled with black. Index 3 lies past the table and
  // gives 0.
  small.minCodeSize = 2;
  EXPECT_EQ(Pixels(Decode(ImageLib::DecodeGIFImage, restest::MakeGif(small)).get()),
            (std::vector<uint32_t>{0xFFABCDEF, 0xFF000000, 0}));
  GifFixture bare{2, 1, {}, {0, 1}};
  EXPECT_EQ(Pixels(Decode(ImageLib::DecodeGIFImage, restest::MakeGif(bare)).get()), (std::vector<uint32_t>{0, 0}));

  // A vast picture from a few bytes, and files that are no GIF, read as nothing.
  std::string vast = restest::MakeGif({1, 1, {0x111111}, {0}});
  // Looks for the image descriptor: a comma, then left and top as two 16-bit zeros. The length 5
  // is passed because the literal contains zero bytes, where a plain C string would end.
  size_t at = vast.find(std::string(",\0\0\0\0", 5));
  ASSERT_NE(at, std::string::npos);
  // Width and height follow those five bytes, low byte first, so A0 0F is 0x0FA0, which is 4000.
  vast.replace(at + 5, 4, "\xA0\x0F\xA0\x0F");  // 4000 x 4000
  EXPECT_FALSE(Decode(ImageLib::DecodeGIFImage, vast));
  // The first input has the wrong version in its signature; the next has a good signature and
  // nothing after it.
  EXPECT_FALSE(Decode(ImageLib::DecodeGIFImage, "GIF88a" + std::string(20, '\0')));
  EXPECT_FALSE(Decode(ImageLib::DecodeGIFImage, "GIF89a"));
}

// --- TGA -------------------------------------------------------------------------------------

TEST_F(ImageTest, TgaReadsOnlyUncompressed32BitTopLeft) {
  // The third pixel has alpha 0 but a colour, which must survive: the reader copies pixels without
  // clearing transparent ones.
  const std::vector<uint32_t> pixels = {0x80112233, 0xFF445566, 0x00778899, 0x12ABCDEF, 0xFFFFFFFF, 0};
  EXPECT_EQ(Pixels(Decode(ImageLib::DecodeTGAImage, restest::MakeTga(3, 2, pixels)).get()), pixels);
  // The ident text stands between header and pixels, so the reader has to skip its length or the
  // picture shifts.
  EXPECT_EQ(Pixels(Decode(ImageLib::DecodeTGAImage, restest::MakeTga(3, 2, pixels, 32, 0x28, 2, "ident")).get()),
            pixels);
  // Each entry breaks one condition. In the descriptor byte 0x20 marks a top-left origin, so 0x08
  // lacks it, and image type 10 is run-length coded. The pixels take 6 * 4 = 24 bytes after an
  // 18-byte header, so 18 + 23 is one byte short and 17 cuts the header itself.
  const struct {
    const char* what;
    std::string bytes;
  } refused[] = {
      {"24 bits", restest::MakeTga(3, 2, pixels, 24, 0x28)},
      {"bottom-left origin", restest::MakeTga(3, 2, pixels, 32, 0x08)},
      {"run-length compressed", restest::MakeTga(3, 2, pixels, 32, 0x28, 10)},
      {"cut short", restest::MakeTga(3, 2, pixels).substr(0, 18 + 23)},
      {"header only", restest::MakeTga(3, 2, pixels).substr(0, 17)},
      {"no pixels", restest::MakeTga(0, 2, {})},
      {"vast", restest::MakeTga(60000, 60000, {})},
  };
  for (const auto& c : refused) EXPECT_FALSE(Decode(ImageLib::DecodeTGAImage, c.bytes)) << c.what;
}

// --- JPEG 2000 -------------------------------------------------------------------------------

TEST_F(ImageTest, Jpeg2000DecodesCodestreamsAndJp2Files) {
  // The JPEG 2000 readers work only between this call and CloseJPEG2000; the end of the test shows
  // a good file being refused after closing.
  ImageLib::InitJPEG2000();
  std::vector<uint32_t> rgb, expected, greyExpected;
  for (int i = 0; i < 16 * 12; ++i) {
    rgb.push_back(uint32_t(i * 7 % 256) << 16 | uint32_t(i * 13 % 256) << 8 | uint32_t(255 - i % 256));
    expected.push_back(0xFF000000 | rgb.back());
    // The one-component file is expected to carry the red values, so red is taken from bits 16 to
    // 23 and repeated in each channel.
    greyExpected.push_back(0xFF000000 | ((rgb.back() >> 16) & 0xFF) * 0x010101u);
  }
  ASSERT_TRUE(restest::WriteJpeg2000File(mDir.File("c.j2k"), false, 16, 12, 3, rgb));
  ASSERT_TRUE(restest::WriteJpeg2000File(mDir.File("f.jp2"), true, 16, 12, 3, rgb));
  ASSERT_TRUE(restest::WriteJpeg2000File(mDir.File("g.j2k"), false, 16, 12, 1, rgb));
  EXPECT_EQ(Pixels(ImagePtr(ImageLib::ReadJPEG2000Image("c.j2k")).get()), expected);
  // GetImage gets no extension here, so it has to find f.jp2 by trying the ones it knows.
  EXPECT_EQ(Pixels(ImagePtr(ImageLib::GetImage("f")).get()), expected);
  EXPECT_EQ(Pixels(ImagePtr(ImageLib::ReadJPEG2000Image("g.j2k")).get()), greyExpected);
  // Told apart by their first bytes, not their names.
  std::filesystem::copy_file(mDir.File("f.jp2"), mDir.File("swapped.j2k"));
  EXPECT_EQ(Pixels(ImagePtr(ImageLib::ReadJPEG2000Image("swapped.j2k")).get()), expected);
  const std::string bytes = mDir.Read("c.j2k");
  // Unlike JPEG, a cut codestream is refused and not returned in part.
  EXPECT_FALSE(Decode(ImageLib::DecodeJPEG2000Image, bytes.substr(0, bytes.size() / 3)));
  EXPECT_FALSE(Decode(ImageLib::DecodeJPEG2000Image, "\xFF\x4F\xFF\x51 nothing else"));

  EXPECT_TRUE(ImageLib::CloseJPEG2000());
  EXPECT_FALSE(ImageLib::ReadJPEG2000Image("c.j2k"));
  // Closing reports true only if there was something to close, so a second call gives false.
  EXPECT_FALSE(ImageLib::CloseJPEG2000());
}

TEST_F(ImageTest, Jpeg2000HeadersBeyondWhatTheFileCouldHoldAreRefused) {
  ImageLib::InitJPEG2000();
  // 224 bytes of codestream whose packets are all empty: it decodes, to whatever
  // size its header names, at the cost of a full decode of that size.
  const uint8_t kEmptyPackets[] = {
      0xFF, 0x4F, 0xFF, 0x51, 0x00, 0x2F, 0x00, 0x00, 0x00, 0x00, 0x7B, 0xEB, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x01, 0x06, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x03, 0x07, 0x01, 0x01, 0x07, 0x01, 0x01, 0x07, 0x01, 0x01, 0xFF, 0x52, 0x00, 0x0C, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x01, 0x04, 0x04, 0x00, 0x01, 0xFF, 0x5C, 0x00, 0x07, 0x40, 0x40, 0x48, 0x48, 0x50, 0xFF, 0x64,
      0x00, 0x25, 0x00, 0x01, 0x43, 0x72, 0x65, 0x61, 0x74, 0x65, 0x64, 0x20, 0x62, 0x79, 0x20, 0x4F, 0x70, 0x65, 0x6E,
      0x4A, 0x50, 0x45, 0x47, 0x20, 0x76, 0x65, 0x72, 0x73, 0x69, 0x6F, 0x6E, 0x20, 0x32, 0x2E, 0x35, 0x2E, 0x30, 0xFF,
      0x90, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x6D, 0x00, 0x01, 0xFF, 0x93, 0xDF, 0x80, 0x80, 0x12, 0x0F, 0x84,
      0x96, 0x44, 0x8C, 0x74, 0x12, 0xCC, 0x48, 0x8F, 0xA0, 0x5D, 0xF8, 0x2A, 0x3F, 0xDF, 0x80, 0x90, 0x12, 0x0F, 0x3F,
      0x5D, 0x1C, 0x8B, 0x93, 0xFA, 0x77, 0x2A, 0xFE, 0xB2, 0x4B, 0x5D, 0x06, 0x93, 0xA7, 0x5F, 0xDF, 0x80, 0x80, 0x12,
      0x0A, 0x43, 0x6C, 0xDA, 0x2D, 0xCE, 0xFE, 0x2D, 0xAB, 0x27, 0x8B, 0x94, 0x2E, 0x0F, 0x8F, 0xC0, 0x7C, 0x21, 0xC3,
      0xEA, 0x03, 0x00, 0x22, 0x1A, 0x0F, 0x03, 0x7F, 0xEB, 0xC0, 0x3A, 0x1C, 0x1F, 0x38, 0x30, 0x22, 0x18, 0x7F, 0x03,
      0x7E, 0x97, 0xC0, 0x3A, 0x14, 0x1F, 0x38, 0x30, 0x22, 0x19, 0x03, 0x7F, 0xEB, 0xFF, 0xD9};
  // Returns a copy of the stream with a new width, height and tile height, each written as four
  // bytes, high byte first. The stored height is a bottom edge: a height of 63 is written as 64,
  // because row 0 is outside the picture.
  auto withSize = [&](uint32_t width, uint32_t height, uint32_t tileHeight = 8) {
    std::string bytes(reinterpret_cast<const char*>(kEmptyPackets), sizeof kEmptyPackets);
    for (int i = 0; i < 4; ++i) {
      bytes[8 + i] = char(width >> (24 - 8 * i));
      bytes[12 + i] = char((height + 1) >> (24 - 8 * i));  // the picture starts at row 1
      bytes[28 + i] = char(tileHeight >> (24 - 8 * i));
    }
    return bytes;
  };
  // Rows 1 to 7 fit in the default tile height of 8, so the unchanged packets still describe one
  // row of tiles.
  const ImagePtr small = Decode(ImageLib::DecodeJPEG2000Image, withSize(64, 7));
  ASSERT_TRUE(small);
  EXPECT_EQ(small->mWidth, 64);
  EXPECT_EQ(small->mHeight, 7);
  // One tile over the whole picture: as many pixels as 224 bytes may describe decode...
  const ImagePtr wide = Decode(ImageLib::DecodeJPEG2000Image, withSize(14000, 63, 0x8000));
  ASSERT_TRUE(wide);
  // 14000 * 63 is 882000 pixels, about 3937 for each of the 224 bytes, and is accepted. The next
  // size, 32768 * 63, is 2064384 pixels or 9216 per byte, and is refused, so for this file the
  // limit lies between the two.
  EXPECT_EQ(wide->mWidth * wide->mHeight, 882000);
  // ...more are refused before any decoding, as is a side beyond any picture's.
  EXPECT_FALSE(Decode(ImageLib::DecodeJPEG2000Image, withSize(32768, 63, 0x8000)));
  EXPECT_FALSE(Decode(ImageLib::DecodeJPEG2000Image, withSize(8121088, 7)));

  // A flat picture, the best case for the coder, stays well inside the bound.
  ASSERT_TRUE(restest::WriteJpeg2000File(mDir.File("flat.j2k"), false, 512, 512, 3,
                                         std::vector<uint32_t>(512 * 512, 0x336699)));
  const ImagePtr flat(ImageLib::ReadJPEG2000Image("flat.j2k"));
  ASSERT_TRUE(flat);
  // Checks the last pixel, which shows the decode ran to the end of the picture.
  EXPECT_EQ(flat->GetBits()[512 * 512 - 1], 0xFF336699u);
  // Leaves JPEG 2000 support closed again for whatever test runs next.
  ImageLib::CloseJPEG2000();
}

// --- choosing a reader and alpha files -------------------------------------------------------

class GetImageTest : public ImageTest {
 protected:
  // Writes a picture of one colour, as PNG if the name ends in .png and otherwise as JPEG, where
  // the alpha of the pixel is lost. A failed ASSERT leaves only this helper; the calling test goes
  // on.
  void WriteSolid(const std::string& name, int w, int h, uint32_t pixel) {
    ImagePtr image(ImageLib::NewImage(w, h));
    std::fill(image->GetBits(), image->GetBits() + w * h, pixel);
    // The length is checked first, because for a name under four characters the subtraction would
    // wrap and substr would throw.
    const bool png = name.size() > 4 && name.substr(name.size() - 4) == ".png";
    // The writers fail on a missing folder, so it is made beforehand.
    std::filesystem::create_directories(std::filesystem::path(mDir.File(name)).parent_path());
    ASSERT_TRUE(png ? ImageLib::WritePNGImage(name, image.get()) : ImageLib::WriteJPEGImage(name, image.get()));
  }
  // Returns the first pixel, which is enough for pictures of one colour. 0xDEADBEEF stands for no
  // image, so test pictures must not use it.
  uint32_t First(const std::string& name) {
    ImagePtr image(ImageLib::GetImage(name));
    return image ? image->GetBits()[0] : 0xDEADBEEF;
  }
};

TEST_F(GetImageTest, PicksReadersByExtensionInOrder) {
  // The two files differ in alpha, 0x80 here against the opaque JPEG, so the top byte tells which
  // one was read.
  WriteSolid("images/pic.png", 4, 4, 0x80FF0000);
  WriteSolid("images/pic.jpg", 4, 4, 0xFF000000);
  EXPECT_EQ(First("images/pic") >> 24, 0xFFu);  // the JPEG reader comes before PNG
  EXPECT_EQ(First("images/pic.PNG"), 0x80FF0000u);
  // An extension without a reader gives nothing, even though pic.png and pic.jpg are there; the
  // other extensions are not tried instead.
  EXPECT_EQ(First("images/pic.bmp"), 0xDEADBEEFu);
  EXPECT_EQ(First("images.d/pic"), 0xDEADBEEFu);
  WriteSolid("images.d/x.png", 1, 1, 0xFF010203);
  // The dot belongs to the folder. If the lookup took .d/x for an extension, it would not go on to
  // try x.png.
  EXPECT_EQ(First("images.d/x"), 0xFF010203u);

  // Through the pack as well.
  const std::string png = mDir.Read("images/pic.png");
  // The pack entry is named with a backslash and asked for with a slash, and no such file is on
  // disk, so the picture can come only from the pack.
  WritePack("main.pak", {{"packed\\only.png", 0, png}});
  ASSERT_TRUE(CurrentPakInterface()->AddPakFile("main.pak"));
  EXPECT_EQ(First("packed/only"), 0x80FF0000u);
}

TEST_F(GetImageTest, MergesAlphaFiles) {
  WriteSolid("images/bar.png", 3, 2, 0xFF102030);
  // The alpha is taken from the low byte of the alpha file's pixel: 0xAB replaces 0xFF and the
  // colour 102030 stays.
  WriteSolid("images/_bar.png", 3, 2, 0xFF0000AB);
  EXPECT_EQ(First("images/bar.png"), 0xAB102030u);
  EXPECT_EQ(First("images/bar"), 0xAB102030u);
  // Passing false skips the merge, so the picture keeps its own alpha.
  ImagePtr plain(ImageLib::GetImage("images/bar.png", false));
  EXPECT_EQ(plain->GetBits()[0], 0xFF102030u);

  // The second place an alpha file may stand: '_' before the whole name.
  WriteSolid("other/baz.png", 3, 2, 0xFF102030);
  WriteSolid("_other/baz.png", 3, 2, 0xFF000042);
  EXPECT_EQ(First("other/baz.png"), 0x42102030u);

  // Another size leaves the picture's alpha alone.
  WriteSolid("images/odd.png", 3, 2, 0x77102030);
  // 2 x 2 does not match 3 x 2, so 0x77 stays and 0x11 is ignored.
  WriteSolid("images/_odd.png", 2, 2, 0xFF000011);
  EXPECT_EQ(First("images/odd.png"), 0x77102030u);

  // The alpha file of pic.jpg is _pic.jpg, read as a JPEG only.
  WriteSolid("images/pic.jpg", 8, 8, 0xFF000000);
  // If this PNG were used for pic.jpg, the alpha would be 0x10 and not 0xFF.
  WriteSolid("images/_pic.png", 8, 8, 0xFF000010);
  EXPECT_EQ(First("images/pic.jpg") >> 24, 0xFFu);

  // An alpha file alone gives a picture of one colour.
  WriteSolid("images/_glow.png", 2, 2, 0xFF123456);
  // There is no glow picture, so the alpha 0x56 comes from _glow.png and the colour from
  // gAlphaComposeColor, white at this point.
  EXPECT_EQ(First("images/glow"), 0x56FFFFFFu);
  ImageLib::gAlphaComposeColor = 0x00ABCDEF;
  EXPECT_EQ(First("images/glow.png"), 0x56ABCDEFu);
  // The colour's top byte never overrides the alpha the file gives.
  ImageLib::gAlphaComposeColor = 0xFFABCDEF;
  EXPECT_EQ(First("images/glow.png"), 0x56ABCDEFu);
  // The colour is global to the process, so white is put back for later tests.
  ImageLib::gAlphaComposeColor = 0xFFFFFF;
}

}  // namespace
