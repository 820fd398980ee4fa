/*
 * Checks the image readers and writers by building small pictures, as files in the test's working
 * folder or as bytes in memory, and comparing the decoded pixels with expected 0xAARRGGBB values.
 * A reader answers null for data it refuses, and the tests hold each format to its own rule for
 * damaged input: a shortened JPEG or GIF still gives a picture, while a shortened PNG, TGA or JPEG
 * 2000 stream gives none. The last tests go through GetImage, which adds the choice of reader by
 * extension, the lookup in packs and the merging of separate alpha files.
 */
#include "resources/ImageLib.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "ImageFixtures.h"
#include "ResourceFixture.h"
#include "resources/ByteSource.h"

namespace {

using ImageLib::Image;
using restest::GifFixture;
using restest::PngFixture;

using ImagePtr = std::unique_ptr<Image>;

// A null image gives an empty list, so a failed decode shows up as a mismatch with the expected
// pixels and not as a crash.
std::vector<uint32_t> Pixels(Image* image) {
  if (!image) return {};
  return std::vector<uint32_t>(image->GetBits(), image->GetBits() + size_t(image->mWidth) * size_t(image->mHeight));
}

// The seed fixes the noise, so each run sees the same picture. All four channels are random, alpha
// included.
ImagePtr MakeImage(int w, int h, uint32_t seed) {
  ImagePtr image(ImageLib::NewImage(w, h));
  std::mt19937 rng(seed);
  for (int i = 0; i < w * h; ++i) image->GetBits()[i] = rng();
  return image;
}

class ImageTest : public restest::ResourceTest {
 protected:
  // The source is needed only while the decoder runs, and the caller's bytes outlive that. A
  // refusal comes back as an empty pointer.
  ImagePtr Decode(ImageLib::Image* (*decode)(Kiln::ByteSource&), const std::string& bytes) {
    auto source = Kiln::MakeMemorySource(bytes.data(), bytes.size());
    return ImagePtr(decode(*source));
  }
};

// --- PNG -------------------------------------------------------------------------------------

TEST_F(ImageTest, PngWrittenByUsReadsBackExactly) {
  // The odd, unequal sides would expose a mix-up of width and height or a wrong row length, and
  // the random alpha must survive as well.
  ImagePtr original = MakeImage(37, 21, 1);
  ASSERT_TRUE(ImageLib::WritePNGImage("shot.png", original.get()));
  ImagePtr read(ImageLib::ReadPNGImage("shot.png"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->mWidth, 37);
  EXPECT_EQ(read->mHeight, 21);
  EXPECT_EQ(Pixels(read.get()), Pixels(original.get()));
}

TEST_F(ImageTest, PngKindsDecodeToTheExpectedPixels) {
  // Calls the row function from the top row down, once each. The functions passed in below also
  // append to the expected pixels, so that order matters.
  auto rowsOf = [](int h, auto rowFn) {
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < h; ++y) rows.push_back(rowFn(y));
    return rows;
  };
  // The 16-bit samples repeat one byte, as in 0x80 0x80, so cutting or rounding to 8 bits gives
  // the same answer. The 2-bit row 0x1B is 00 01 10 11 in binary, and each step is worth 0x55,
  // giving 00, 55, AA and FF. The palette case lists two alpha values for three colours, so the
  // third stays opaque. In the 4-bit case 0x10 holds index 1 in its high half and index 0 in its
  // low half, so the second colour comes first.
  const struct {
    const char* what;
    PngFixture fixture;
    std::vector<uint32_t> expected;
  } cases[] = {
      {"16-bit RGB",
       restest::Png(2, 1, PNG_COLOR_TYPE_RGB, 16, false,
                    {{0xFF, 0xFF, 0x00, 0x00, 0x80, 0x80, 0x12, 0x12, 0x34, 0x34, 0x56, 0x56}}),
       {0xFFFF0080, 0xFF123456}},
      {"8-bit grey", restest::Png(3, 1, PNG_COLOR_TYPE_GRAY, 8, false, {{0x00, 0x80, 0xFF}}),
       {0xFF000000, 0xFF808080, 0xFFFFFFFF}},
      {"2-bit grey", restest::Png(4, 1, PNG_COLOR_TYPE_GRAY, 2, false, {{0x1B}}),
       {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
      {"16-bit grey with alpha",
       restest::Png(1, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, {{0x40, 0x40, 0x80, 0x80}, {0xFF, 0xFF, 0x00, 0x00}}),
       {0x80404040, 0x00FFFFFF}},
      {"palette with transparency",
       restest::Png(3, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {{0, 1, 2}}, {10, 20, 30, 40, 50, 60, 70, 80, 90},
                    {0x00, 0x7F}),
       {0x000A141E, 0x7F28323C, 0xFF46505A}},
      {"4-bit palette", restest::Png(2, 1, PNG_COLOR_TYPE_PALETTE, 4, false, {{0x10}}, {1, 2, 3, 4, 5, 6}),
       {0xFF040506, 0xFF010203}},
  };
  for (const auto& c : cases) {
    // Every case overwrites the same file, so the label is what tells failures apart.
    ASSERT_TRUE(restest::WritePngFile(mDir.File("k.png"), c.fixture)) << c.what;
    ImagePtr image(ImageLib::ReadPNGImage("k.png"));
    ASSERT_TRUE(image) << c.what;
    EXPECT_EQ(Pixels(image.get()), c.expected) << c.what;
  }

  // Interlaced pictures decode whole, for colour and for 16-bit grey with alpha.
  PngFixture rgba = restest::Png(13, 11, PNG_COLOR_TYPE_RGB_ALPHA, 8, true, {});
  // Both fixtures start without rows; the rows are filled in below, in the same pass that records
  // what they should decode to.
  PngFixture grey = restest::Png(9, 7, PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, {});
  std::vector<uint32_t> rgbaExpected, greyExpected;
  rgba.rows = rowsOf(11, [&](int y) {
    std::vector<uint8_t> row;
    for (int x = 0; x < 13; ++x) {
      // No value wraps within the 13 by 11 picture: red reaches 12 * 19 = 228, green 10 * 23 =
      // 230, and alpha falls no lower than 255 - 12 - 10 = 233.
      uint8_t r = uint8_t(x * 19), g = uint8_t(y * 23), b = uint8_t(x ^ y), a = uint8_t(255 - x - y);
      row.insert(row.end(), {r, g, b, a});
      rgbaExpected.push_back(uint32_t(a) << 24 | r << 16 | g << 8 | b);
    }
    return row;
  });
  grey.rows = rowsOf(7, [&](int y) {
    std::vector<uint8_t> row;
    for (int x = 0; x < 9; ++x) {
      uint8_t v = uint8_t(x * 28 + y), a = uint8_t(200 - y);
      // Grey and alpha are 16 bits each, written as the same byte twice so that the 8-bit result
      // is exact.
      row.insert(row.end(), {v, v, a, a});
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
  // Half a PNG is refused outright; no partly decoded picture is handed out.
  EXPECT_FALSE(Decode(ImageLib::DecodePNGImage, whole.substr(0, whole.size() / 2)));
  EXPECT_FALSE(Decode(ImageLib::DecodePNGImage, ""));
  // A header claiming a vast picture is refused before anything is allocated.
  std::string head = whole.substr(0, 33);
  head[16] = 0, head[17] = 0, head[18] = 0x75, head[19] = 0x30;   // width 30000
  head[20] = 0, head[21] = 0, head[22] = 0x75, head[23] = 0x30;   // height 30000
  EXPECT_FALSE(Decode(ImageLib::DecodePNGImage, head + whole.substr(33)));
  EXPECT_FALSE(ImageLib::ReadPNGImage("missing.png"));
  // The writer does not create missing folders; it reports failure.
  EXPECT_FALSE(ImageLib::WritePNGImage("no/folder/x.png", original.get()));
}

// --- JPEG ------------------------------------------------------------------------------------

TEST_F(ImageTest, JpegWrittenByUsReadsBackClose) {
  ImagePtr original(ImageLib::NewImage(40, 24));
  // Smooth ramps keep the JPEG loss small, and the largest values, 39 * 6 = 234 and 23 * 10 = 230,
  // stay within a byte. The alpha of 0x12 is there to be lost: JPEG stores none, so every pixel
  // must come back opaque.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) original->GetBits()[y * 40 + x] = 0x12000000u | uint32_t(x * 6) << 16 | uint32_t(y * 10) << 8 | 0x60;
  ASSERT_TRUE(ImageLib::WriteJPEGImage("shot.jpg", original.get()));
  ImagePtr read(ImageLib::ReadJPEGImage("shot.jpg"));
  ASSERT_TRUE(read);
  ASSERT_EQ(read->mWidth, 40);
  ASSERT_EQ(read->mHeight, 24);
  int worst = 0;
  for (int i = 0; i < 40 * 24; ++i) {
    uint32_t a = original->GetBits()[i], b = read->GetBits()[i];
    EXPECT_EQ(b >> 24, 0xFFu);
    // Compares blue, green and red separately and keeps the largest difference; alpha was checked
    // on its own above.
    for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  }
  EXPECT_LE(worst, 8);

  // A file cut short in its image data still gives a picture of its full size.
  ImagePtr noise = MakeImage(160, 120, 3);
  ASSERT_TRUE(ImageLib::WriteJPEGImage("noise.jpg", noise.get()));
  std::string bytes = mDir.Read("noise.jpg");
  // Noise compresses badly, so the image data makes up nearly all of the file and a cut at two
  // thirds falls well past the headers.
  ImagePtr cut = Decode(ImageLib::DecodeJPEGImage, bytes.substr(0, bytes.size() * 2 / 3));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->mWidth, 160);
  EXPECT_EQ(cut->mHeight, 120);
  EXPECT_FALSE(Decode(ImageLib::DecodeJPEGImage, ""));
  EXPECT_FALSE(Decode(ImageLib::DecodeJPEGImage, "not a jpeg at all"));
}

TEST_F(ImageTest, GreyJpegSamplesBecomeGreyPixels) {
  // JPEG subtracts 128 from each sample before its transform, so a flat 0x80 becomes zero and
  // loses nothing. That is why this lossy format can be compared exactly.
  ASSERT_TRUE(restest::WriteGreyJpegFile(mDir.File("grey.jpg"), 16, 8, 0x80));
  ImagePtr image(ImageLib::ReadJPEGImage("grey.jpg"));
  ASSERT_TRUE(image);
  EXPECT_EQ(Pixels(image.get()), std::vector<uint32_t>(16 * 8, 0xFF808080));
}

// --- GIF -------------------------------------------------------------------------------------

TEST_F(ImageTest, GifsDecodeTheirFirstImage) {
  // The palette holds plain 0xRRGGBB values and the decoder adds the opaque alpha. The indices 0 1
  // 2 3 2 1 fill two rows of three.
  GifFixture basic{3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456}, {0, 1, 2, 3, 2, 1}};
  EXPECT_EQ(Pixels(Decode(ImageLib::DecodeGIFImage, restest::MakeGif(basic)).get()),
            (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456, 0xFF0000FF, 0xFF00FF00}));

  GifFixture transparent{8, 1, {}, {0, 1, 2, 3, 4, 5, 6, 7}};
  for (uint32_t i = 0; i < 8; ++i) transparent.palette.push_back(i * 0x111111);
  // Pixel 5 must come back as plain 0, with its palette colour 0x555555 dropped and not just its
  // alpha cleared.
  transparent.transparent = 5;
  // Eight colours need 3-bit indices.
  transparent.minCodeSize = 3;
  std::vector<uint32_t> expected;
  for (uint32_t i = 0; i < 8; ++i) expected.push_back(i == 5 ? 0 : 0xFF000000 | i * 0x111111);
  EXPECT_EQ(Pixels(Decode(ImageLib::DecodeGIFImage, restest::MakeGif(transparent)).get()), expected);

  // Interlaced rows arrive 0, 8, 4, 2, 6, 1, 3, 5, 7, 9 and land where they belong.
  GifFixture interlaced{2, 10, {}, {}, true};
  expected.clear();
  // Row y uses only index y and has a colour of its own, so a row that lands in the wrong place
  // changes the result.
  for (int y = 0; y < 10; ++y) {
    interlaced.palette.push_back(uint32_t(y) * 0x010203);
    interlaced.indices.insert(interlaced.indices.end(), {uint8_t(y), uint8_t(y)});
    expected.insert(expected.end(), 2, 0xFF000000 | uint32_t(y) * 0x010203);
  }
  // Ten colours need 4-bit indices.
  interlaced.minCodeSize = 4;
  EXPECT_EQ(Pixels(Decode(ImageLib::DecodeGIFImage, restest::MakeGif(interlaced)).get()), expected);
}

TEST_F(ImageTest, GifTablesFillAndDataEndsEarly) {
  // Noise fills the code table: once with clear codes, once going on with it full.
  GifFixture noise{300, 200, {}, {}};
  std::mt19937 rng(7);
  for (int i = 0; i < 256; ++i) noise.palette.push_back(uint32_t(i) * 0x010101);
  std::vector<uint32_t> expected;
  // Most pixels come from short runs of values 0 to 15, and about one in seven is random, so new
  // strings keep turning up and the code table fills.
  for (int i = 0; i < 300 * 200; ++i) {
    uint8_t v = uint8_t(rng() % 7 == 0 ? rng() & 0xFF : (i / 3) & 0x0F);
    noise.indices.push_back(v);
    expected.push_back(0xFF000000 | uint32_t(v) * 0x010101);
  }
  EXPECT_EQ(Pixels(Decode(ImageLib::DecodeGIFImage, restest::MakeGif(noise)).get()), expected);
  // Without a clear code the decoder must stop adding entries once it has 4096 and go on reading
  // 12-bit codes. The pixels expected are the same as before.
  noise.clearWhenFull = false;
  const std::string deferred = restest::MakeGif(noise);
  EXPECT_EQ(Pixels(Decode(ImageLib::DecodeGIFImage, deferred).get()), expected);

  // Cut short: what was decoded stays, the rest is transparent black.
  ImagePtr cut = Decode(ImageLib::DecodeGIFImage, deferred.substr(0, deferred.size() / 2));
  ASSERT_TRUE(cut);
  std::vector<uint32_t> got = Pixels(cut.get());
  // The first pixel lies in the half that was kept and the last one in the half that was cut off.
  EXPECT_EQ(got[0], expected[0]);
  EXPECT_EQ(got.back(), 0u);

  // Indices past the table, or no table at all, give transparent black.
  GifFixture small{3, 1, {0xABCDEF}, {0, 1, 3}};
  small.minCodeSize = 2;
  EXPECT_EQ(Pixels(Decode(ImageLib::DecodeGIFImage, restest::MakeGif(small)).get()),
            (std::vector<uint32_t>{0xFFABCDEF, 0xFF000000, 0}));
  GifFixture bare{2, 1, {}, {0, 1}};
  EXPECT_EQ(Pixels(Decode(ImageLib::DecodeGIFImage, restest::MakeGif(bare)).get()), (std::vector<uint32_t>{0, 0}));

  // A vast picture from a few bytes, and files that are no GIF, read as nothing.
  std::string vast = restest::MakeGif({1, 1, {0x111111}, {0}});
  // The length is given because a plain literal would end at its first zero byte. The match is the
  // comma that starts the image descriptor, followed by a left and top of zero; width and height
  // come next, at offset 5.
  size_t at = vast.find(std::string(",\0\0\0\0", 5));
  ASSERT_NE(at, std::string::npos);
  // Both sizes are little-endian: A0 0F is 0x0FA0, which is 4000.
  vast.replace(at + 5, 4, "\xA0\x0F\xA0\x0F");   // 4000 x 4000
  EXPECT_FALSE(Decode(ImageLib::DecodeGIFImage, vast));
  EXPECT_FALSE(Decode(ImageLib::DecodeGIFImage, "GIF88a" + std::string(20, '\0')));
  EXPECT_FALSE(Decode(ImageLib::DecodeGIFImage, "GIF89a"));
}

// --- TGA -------------------------------------------------------------------------------------

TEST_F(ImageTest, TgaReadsOnlyUncompressed32BitTopLeft) {
  // 0x00778899 is fully transparent yet must keep its colour, so the reader may not multiply by
  // alpha or blank such pixels.
  const std::vector<uint32_t> pixels = {0x80112233, 0xFF445566, 0x00778899, 0x12ABCDEF, 0xFFFFFFFF, 0};
  EXPECT_EQ(Pixels(Decode(ImageLib::DecodeTGAImage, restest::MakeTga(3, 2, pixels)).get()), pixels);
  // The identification text stands between the header and the pixels, and the reader has to skip
  // it.
  EXPECT_EQ(Pixels(Decode(ImageLib::DecodeTGAImage, restest::MakeTga(3, 2, pixels, 32, 0x28, 2, "ident")).get()),
            pixels);
  // Each entry departs from the accepted form in one way. Six pixels take 24 bytes after the
  // 18-byte header, so 18 + 23 is one byte short, and 17 is one byte short of a header. The vast
  // picture would need 60000 * 60000 * 4 bytes, more than 32 bits can count.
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
  // The JPEG 2000 reader has to be started before use; the end of this test shows that it refuses
  // to read once closed.
  ImageLib::InitJPEG2000();
  std::vector<uint32_t> rgb, expected, greyExpected;
  for (int i = 0; i < 16 * 12; ++i) {
    rgb.push_back(uint32_t(i * 7 % 256) << 16 | uint32_t(i * 13 % 256) << 8 | uint32_t(255 - i % 256));
    expected.push_back(0xFF000000 | rgb.back());
    // The one-component file is expected to hold the red samples, so its grey is the red byte
    // copied into all three channels.
    greyExpected.push_back(0xFF000000 | ((rgb.back() >> 16) & 0xFF) * 0x010101u);
  }
  ASSERT_TRUE(restest::WriteJpeg2000File(mDir.File("c.j2k"), false, 16, 12, 3, rgb));
  ASSERT_TRUE(restest::WriteJpeg2000File(mDir.File("f.jp2"), true, 16, 12, 3, rgb));
  ASSERT_TRUE(restest::WriteJpeg2000File(mDir.File("g.j2k"), false, 16, 12, 1, rgb));
  EXPECT_EQ(Pixels(ImagePtr(ImageLib::ReadJPEG2000Image("c.j2k")).get()), expected);
  // Asked for without an extension, so GetImage has to find f.jp2 by itself.
  EXPECT_EQ(Pixels(ImagePtr(ImageLib::GetImage("f")).get()), expected);
  EXPECT_EQ(Pixels(ImagePtr(ImageLib::ReadJPEG2000Image("g.j2k")).get()), greyExpected);
  // Told apart by their first bytes, not their names.
  std::filesystem::copy_file(mDir.File("f.jp2"), mDir.File("swapped.j2k"));
  EXPECT_EQ(Pixels(ImagePtr(ImageLib::ReadJPEG2000Image("swapped.j2k")).get()), expected);
  const std::string bytes = mDir.Read("c.j2k");
  EXPECT_FALSE(Decode(ImageLib::DecodeJPEG2000Image, bytes.substr(0, bytes.size() / 3)));
  // These are the right opening bytes for a codestream with nothing usable behind them, so the
  // refusal has to come from the decoding and not from the format check.
  EXPECT_FALSE(Decode(ImageLib::DecodeJPEG2000Image, "\xFF\x4F\xFF\x51 nothing else"));

  // Closing works once. After it, reading fails even for a file that decoded before, and a second
  // close reports false.
  EXPECT_TRUE(ImageLib::CloseJPEG2000());
  EXPECT_FALSE(ImageLib::ReadJPEG2000Image("c.j2k"));
  EXPECT_FALSE(ImageLib::CloseJPEG2000());
}

// --- choosing a reader and alpha files -------------------------------------------------------

class GetImageTest : public ImageTest {
 protected:
  // Only a name ending in .png gets the PNG writer; any other becomes a JPEG and loses the alpha
  // of the pixel. Folders are made here because the writers do not make them.
  void WriteSolid(const std::string& name, int w, int h, uint32_t pixel) {
    ImagePtr image(ImageLib::NewImage(w, h));
    std::fill(image->GetBits(), image->GetBits() + w * h, pixel);
    const bool png = name.size() > 4 && name.substr(name.size() - 4) == ".png";
    std::filesystem::create_directories(std::filesystem::path(mDir.File(name)).parent_path());
    ASSERT_TRUE(png ? ImageLib::WritePNGImage(name, image.get()) : ImageLib::WriteJPEGImage(name, image.get()));
  }
  // One pixel is enough because the pictures are of a single colour. 0xDEADBEEF stands for no
  // image, so no test should write that colour.
  uint32_t First(const std::string& name) {
    ImagePtr image(ImageLib::GetImage(name));
    return image ? image->GetBits()[0] : 0xDEADBEEF;
  }
};

TEST_F(GetImageTest, PicksReadersByExtensionInOrder) {
  // The two files differ in alpha, which shows the reader that won: the PNG would give 0x80, the
  // JPEG gives 0xFF.
  WriteSolid("images/pic.png", 4, 4, 0x80FF0000);
  WriteSolid("images/pic.jpg", 4, 4, 0xFF000000);
  EXPECT_EQ(First("images/pic") >> 24, 0xFFu);   // the JPEG reader comes before PNG
  // An upper-case extension still reaches the PNG file, but an extension that was given is not
  // swapped for another: pic.bmp fails although pic.png exists.
  EXPECT_EQ(First("images/pic.PNG"), 0x80FF0000u);
  EXPECT_EQ(First("images/pic.bmp"), 0xDEADBEEFu);
  // The dot in the folder name must not pass for an extension. This name has no file yet, and the
  // lookup of images.d/x below shows that extensions are still tried in such a folder.
  EXPECT_EQ(First("images.d/pic"), 0xDEADBEEFu);
  WriteSolid("images.d/x.png", 1, 1, 0xFF010203);
  EXPECT_EQ(First("images.d/x"), 0xFF010203u);

  // Through the pack as well.
  const std::string png = mDir.Read("images/pic.png");
  // The entry is stored with a backslash and asked for with a slash. No such file is in the
  // folder, so the picture can only come from the pack.
  WritePack("main.pak", {{"packed\\only.png", 0, png}});
  ASSERT_TRUE(gPakInterface->AddPakFile("main.pak"));
  EXPECT_EQ(First("packed/only"), 0x80FF0000u);
}

TEST_F(GetImageTest, MergesAlphaFiles) {
  WriteSolid("images/bar.png", 3, 2, 0xFF102030);
  // The low byte, blue, of the alpha file becomes the alpha of the picture: 0xAB over 0x102030
  // gives 0xAB102030.
  WriteSolid("images/_bar.png", 3, 2, 0xFF0000AB);
  EXPECT_EQ(First("images/bar.png"), 0xAB102030u);
  EXPECT_EQ(First("images/bar"), 0xAB102030u);
  // Passing false turns the merging off, so the picture keeps its own alpha.
  ImagePtr plain(ImageLib::GetImage("images/bar.png", false));
  EXPECT_EQ(plain->GetBits()[0], 0xFF102030u);

  // The second place an alpha file may stand: '_' before the whole name.
  WriteSolid("other/baz.png", 3, 2, 0xFF102030);
  WriteSolid("_other/baz.png", 3, 2, 0xFF000042);
  EXPECT_EQ(First("other/baz.png"), 0x42102030u);

  // Another size leaves the picture's alpha alone.
  WriteSolid("images/odd.png", 3, 2, 0x77102030);
  WriteSolid("images/_odd.png", 2, 2, 0xFF000011);
  EXPECT_EQ(First("images/odd.png"), 0x77102030u);

  // The alpha file of pic.jpg is _pic.jpg, read as a JPEG only.
  WriteSolid("images/pic.jpg", 8, 8, 0xFF000000);
  WriteSolid("images/_pic.png", 8, 8, 0xFF000010);
  // Had _pic.png been used, the alpha here would be 0x10.
  EXPECT_EQ(First("images/pic.jpg") >> 24, 0xFFu);

  // An alpha file alone gives a picture of one colour.
  WriteSolid("images/_glow.png", 2, 2, 0xFF123456);
  // The low byte 0x56 is again the alpha, and the colour comes from gAlphaComposeColor, which is
  // white at this point.
  EXPECT_EQ(First("images/glow"), 0x56FFFFFFu);
  ImageLib::gAlphaComposeColor = 0x00ABCDEF;
  EXPECT_EQ(First("images/glow.png"), 0x56ABCDEFu);
  // The colour is process-wide, so it is set back for the tests that run later.
  ImageLib::gAlphaComposeColor = 0xFFFFFF;
}

}  // namespace
