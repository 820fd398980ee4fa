#include <gtest/gtest.h>

#include <vector>

#include "graphics/MemoryImage.h"
#include "support/FakeImageHost.h"
#include "support/Pixels.h"

using Kiln::MemoryImage;
using testsupport::FakeImageHost;
using testsupport::MakeImage;
using testsupport::PixelsOf;

namespace {

class MemoryImageTest : public ::testing::Test {
 protected:
  FakeImageHost mHost;
};

std::vector<uint8_t> RunsOf(const uint8_t* table, size_t count) { return std::vector<uint8_t>(table, table + count); }

// n distinct opaque colours, one per pixel, in a row.
std::vector<uint32_t> DistinctColors(int n) {
  std::vector<uint32_t> pixels;
  for (int i = 0; i < n; ++i) pixels.push_back(0xFF000000u | static_cast<uint32_t>(i * 7919));
  return pixels;
}

}  // namespace

TEST_F(MemoryImageTest, RegistersWithItsHostForItsWholeLife) {
  MemoryImage* seen;
  {
    MemoryImage image;
    seen = &image;
    EXPECT_TRUE(mHost.IsRegistered(&image));
    MemoryImage copy(image);
    EXPECT_TRUE(mHost.IsRegistered(&copy));
    EXPECT_EQ(mHost.RegisteredCount(), 2u);
  }
  EXPECT_EQ(mHost.RegisteredCount(), 0u);
  // Unregistering also drops the display's data of the image.
  EXPECT_NE(std::find(mHost.mDisplayDataDropped.begin(), mHost.mDisplayDataDropped.end(), seen),
            mHost.mDisplayDataDropped.end());

  FakeImageHost other;  // an explicitly given host wins over the current one
  MemoryImage own(&mHost);
  EXPECT_TRUE(mHost.IsRegistered(&own));
  EXPECT_FALSE(other.IsRegistered(&own));
}

TEST_F(MemoryImageTest, CreateIsLazyAndGuarded) {
  MemoryImage image;
  ASSERT_TRUE(image.Create(4, 4));
  EXPECT_EQ(image.mBits, nullptr);
  EXPECT_TRUE(image.mHasTrans);
  EXPECT_TRUE(image.mHasAlpha);
  uint32_t* bits = image.GetBits();
  ASSERT_NE(bits, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bits[i], 0u);
  EXPECT_EQ(bits[16], MemoryImage::kGuardWord);
  image.CommitBits();
  EXPECT_TRUE(image.mHasTrans);
  EXPECT_FALSE(image.mHasAlpha);

  // Sizes the 16.16 walks cannot hold are refused and change nothing.
  EXPECT_FALSE(image.Create(32768, 1));
  EXPECT_FALSE(image.Create(-1, 4));
  EXPECT_FALSE(image.SetBits(nullptr, 2, 2));
  EXPECT_EQ(image.mWidth, 4);
  EXPECT_EQ(image.GetBits(), bits);

  MemoryImage empty;
  empty.Create(0, 0);
  ASSERT_NE(empty.GetBits(), nullptr);
  EXPECT_EQ(empty.GetBits()[0], MemoryImage::kGuardWord);
  empty.CommitBits();
  EXPECT_FALSE(empty.mHasTrans);
  EXPECT_FALSE(empty.mHasAlpha);
}

TEST_F(MemoryImageTest, CommitBitsScansAllPixelsUnlessTheModeIsForced) {
  auto image = MakeImage(3, 1, std::vector<uint32_t>{0xFF000000, 0x80FFFFFF, 0x00123456});
  EXPECT_TRUE(image->mHasTrans);
  EXPECT_TRUE(image->mHasAlpha);

  uint32_t opaque[3] = {0xFF000000, 0xFF000001, 0xFFFFFFFF};
  image->SetBits(opaque, 3, 1, true);
  EXPECT_FALSE(image->mHasTrans);
  EXPECT_FALSE(image->mHasAlpha);

  image->SetImageMode(true, false);
  image->BitsChanged();
  image->CommitBits();
  EXPECT_TRUE(image->mHasTrans);  // pinned, not recomputed
  EXPECT_FALSE(image->mHasAlpha);
}

TEST_F(MemoryImageTest, SetBitsWithItsOwnArrayDoesNothing) {
  auto image = MakeImage(2, 2, 0xFF112233u);
  int count = image->mBitsChangedCount;
  image->SetBits(image->GetBits(), 2, 2, true);
  EXPECT_EQ(image->mBitsChangedCount, count);
  EXPECT_FALSE(image->mBitsChanged);
}

TEST_F(MemoryImageTest, AlphaRunLengths) {
  auto row = MakeImage(6, 1, std::vector<uint32_t>{0, 0, 0xFF000000, 0xFFFFFFFF, 0xFF00FF00, 0x80000000});
  EXPECT_EQ(RunsOf(row->GetRLAlphaData(), 6), (std::vector<uint8_t>{2, 1, 3, 2, 1, 1}));

  auto longRun = MakeImage(300, 1, 0xFF336699u);
  std::vector<uint8_t> runs = RunsOf(longRun->GetRLAlphaData(), 300);
  for (int i = 0; i < 46; ++i) EXPECT_EQ(runs[i], 255) << i;
  for (int i = 46; i < 300; ++i) EXPECT_EQ(runs[i], 300 - i) << i;

  // Runs stop at the end of each row; a one-pixel-wide image is all ones.
  auto grid = MakeImage(2, 2, 0xFF000000u);
  EXPECT_EQ(RunsOf(grid->GetRLAlphaData(), 4), (std::vector<uint8_t>{2, 1, 2, 1}));
  auto column = MakeImage(1, 3, 0u);
  EXPECT_EQ(RunsOf(column->GetRLAlphaData(), 3), (std::vector<uint8_t>{1, 1, 1}));
}

TEST_F(MemoryImageTest, AdditiveRunLengthsSplitBlackFromColour) {
  auto row = MakeImage(5, 1, std::vector<uint32_t>{0xFF000000, 0x00000000, 0xFF010000, 0x01FFFFFF, 0xFF000000});
  // 0x01FFFFFF premultiplies to black: (255 x 2) >> 8 = 1 in each channel, so it is not.
  EXPECT_EQ(RunsOf(row->GetRLAdditiveData(row->DisplayFormat()), 5), (std::vector<uint8_t>{2, 1, 2, 1, 1}));
}

TEST_F(MemoryImageTest, NativeDataPremultipliesIntoTheDisplayLayout) {
  mHost.mFormat = Kiln::NativePixelFormat::FromMasks(0xF800, 0x07E0, 0x001F);
  auto image = MakeImage(2, 1, std::vector<uint32_t>{0xFFFFFFFF, 0x80FF8040});
  const uint32_t* native = image->GetNativeAlphaData(image->DisplayFormat());
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(native[0], 0xFF00FFFFu);
  // Alpha 128: factor 129 / 256. red 255 -> 128 -> 16 in 5 bits; green 128 -> 64 -> 16 in 6 bits;
  // blue 64 -> 32 -> 4 in 5 bits.
  EXPECT_EQ(native[1], 0x80000000u | (16u << 11) | (16u << 5) | 4u);
  // Cached until the pixels change.
  EXPECT_EQ(image->GetNativeAlphaData(image->DisplayFormat()), native);
  image->BitsChanged();
  EXPECT_EQ(image->mNativeAlphaData, nullptr);
}

TEST_F(MemoryImageTest, PurgedPixelsComeBackFromTheNativeCopy) {
  auto image = MakeImage(3, 1, std::vector<uint32_t>{0xFFFF8040, 0x80FF8040, 0x00000000});
  image->PurgeBits();
  EXPECT_TRUE(image->mPurgeBits);
  EXPECT_EQ(image->mBits, nullptr);
  ASSERT_NE(image->mNativeAlphaData, nullptr);
  std::vector<uint32_t> back = PixelsOf(*image);
  EXPECT_EQ(back[0], 0xFFFF8040u);
  // Premultiplying by 129 / 256 and dividing back loses the lowest bits.
  EXPECT_EQ(back[1], 0x80FE7F3Fu);
  EXPECT_EQ(back[2], 0u);
  EXPECT_NE(image->mNativeAlphaData, nullptr);  // the native copy stays cached
}

TEST_F(MemoryImageTest, PurgeUnder3DKeepsPixelsUntilATextureHoldsThem) {
  mHost.mIs3D = true;
  auto image = MakeImage(2, 1, 0xFF000000u);
  image->PurgeBits();
  EXPECT_NE(image->mBits, nullptr);
  int texture = 0;
  image->mD3DData = &texture;
  image->PurgeBits();
  EXPECT_EQ(image->mBits, nullptr);

  // The renderer hands the pixels back when it can; without it they come back as zeros.
  mHost.mRecoverSucceeds = true;
  mHost.mRecoverWord = 0xFF0000FF;
  EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{0xFF0000FF, 0xFF0000FF}));
  EXPECT_EQ(image->GetBits()[2], MemoryImage::kGuardWord);
  image->mBits.reset();
  mHost.mRecoverSucceeds = false;
  EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{0, 0}));
}

TEST_F(MemoryImageTest, PalettizeUpTo256Colours) {
  std::vector<uint32_t> colors = DistinctColors(256);
  colors.push_back(colors[17]);  // a repeat is no new colour
  auto image = MakeImage(257, 1, colors);
  ASSERT_TRUE(image->Palettize());
  EXPECT_EQ(image->mBits, nullptr);
  EXPECT_TRUE(image->mWantPal);
  EXPECT_EQ(image->mColorIndices[0], 0);
  EXPECT_EQ(image->mColorIndices[256], image->mColorIndices[17]);
  EXPECT_TRUE(image->Palettize());  // already palettised

  // A copy of a palettised image is palettised too and has no pixel array.
  MemoryImage copy(*image);
  EXPECT_TRUE(copy.HasPalette());
  EXPECT_EQ(copy.mBits, nullptr);

  // Pixels come back unchanged and the palette goes.
  EXPECT_EQ(PixelsOf(*image), colors);
  EXPECT_FALSE(image->HasPalette());
  EXPECT_EQ(PixelsOf(copy), colors);

  auto tooMany = MakeImage(257, 1, DistinctColors(257));
  EXPECT_FALSE(tooMany->Palettize());
  EXPECT_FALSE(tooMany->mWantPal);
  EXPECT_FALSE(tooMany->HasPalette());
  EXPECT_EQ(PixelsOf(*tooMany), DistinctColors(257));
}

TEST_F(MemoryImageTest, UnusedPaletteEntriesChangeNoFlag) {
  // Two opaque colours: the other 254 entries repeat one of them, so the scan
  // of the whole table finds no transparency.
  auto image = MakeImage(2, 1, std::vector<uint32_t>{0xFF102030, 0xFF405060});
  ASSERT_TRUE(image->Palettize());
  for (int i = 2; i < 256; ++i) EXPECT_EQ(image->mColorTable[i], 0xFF102030u);
  image->BitsChanged();
  image->CommitBits();
  EXPECT_FALSE(image->mHasTrans);
  EXPECT_FALSE(image->mHasAlpha);
  EXPECT_EQ(RunsOf(image->GetRLAlphaData(), 2), (std::vector<uint8_t>{2, 1}));
}

TEST_F(MemoryImageTest, CreateAfterPalettizeForgetsTheOldPalette) {
  auto image = MakeImage(2, 2, 0xFF102030u);
  ASSERT_TRUE(image->Palettize());
  ASSERT_TRUE(image->Create(8, 8));
  EXPECT_FALSE(image->HasPalette());
  EXPECT_EQ(PixelsOf(*image), std::vector<uint32_t>(64, 0u));  // not read from 4 old indices
}

TEST_F(MemoryImageTest, CachesGoWithTheRightOperations) {
  auto image = MakeImage(2, 1, std::vector<uint32_t>{0xFF000000, 0});
  image->GetRLAlphaData();
  image->GetRLAdditiveData(image->DisplayFormat());
  image->DeleteNativeData();
  EXPECT_NE(image->mRLAlphaData, nullptr);
  EXPECT_EQ(image->mNativeAlphaData, nullptr);
  EXPECT_EQ(image->mRLAdditiveData, nullptr);
  image->DeleteSWBuffers();
  EXPECT_EQ(image->mRLAlphaData, nullptr);

  image->DeleteExtraBuffers();
  EXPECT_EQ(mHost.mDisplayDataDropped.back(), image.get());

  // ReInit restores what the image asked for: palettised and purged.
  image->Palettize();
  image->PurgeBits();
  image->GetBits();
  EXPECT_FALSE(image->HasPalette());
  image->ReInit();
  EXPECT_TRUE(image->HasPalette());
  EXPECT_EQ(image->mBits, nullptr);
}

TEST_F(MemoryImageTest, ClearAndCopyKeepThePixels) {
  auto image = MakeImage(2, 2, std::vector<uint32_t>{1, 2, 3, 4});
  MemoryImage copy(*image);
  EXPECT_EQ(PixelsOf(copy), (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(copy.GetBits()[4], MemoryImage::kGuardWord);
  EXPECT_NE(copy.GetBits(), image->GetBits());

  image->PurgeBits();  // only the native copy is left
  MemoryImage fromPurged(*image);
  EXPECT_EQ(image->mBits, nullptr);  // the source ends as it was
  EXPECT_NE(fromPurged.mBits, nullptr);

  int count = copy.mBitsChangedCount;
  copy.Clear();
  EXPECT_EQ(PixelsOf(copy), std::vector<uint32_t>(4, 0u));
  EXPECT_EQ(copy.mBitsChangedCount, count + 1);
}
