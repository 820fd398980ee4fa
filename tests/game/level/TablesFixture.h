#pragma once
// A dining room of two tables read from a layout file the test writes, with
// plain-coloured pictures for tables, chairs, plates, hearts, bubbles and one
// customer type, and a canvas to draw into.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "game/data/LevelXml.h"
#include "game/data/ResourceBindings.h"
#include "game/level/DiningBench.h"
#include "game/level/dining/Person.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "support/FakePlatformFixture.h"
#include "support/Pixels.h"
#include "support/RecordingLevelHost.h"
#include "support/TempDir.h"

namespace gametest {

constexpr uint32_t kTableRed = 0xFF0000;
constexpr uint32_t kChairBlue = 0x0000FF;
constexpr uint32_t kCustomerGreen = 0x00FF00;
constexpr uint32_t kPlateWhite = 0xFFFFFF;
constexpr uint32_t kSmallBubble = 0x808000;
constexpr uint32_t kBigBubble = 0x008080;
constexpr uint32_t kFullHeart = 0xFFFF00;
constexpr uint32_t kHalfHeart = 0x00FFFF;
constexpr uint32_t kEmptyHeart = 0x808080;
constexpr uint32_t kNothing = 0x000000;

// Table 1 stands at (200, 300) with a mirrored chair 40 to its left and a plain
// one 40 to its right; table 2 stands one row (100 pixels) higher.
constexpr char kLayout[] = R"(<Layout>
  <HeartPart dx="-40" dy="-30"/><HeartPart dx="-20" dy="-30"/><HeartPart dx="0" dy="-30"/>
  <HeartPart dx="20" dy="-30"/><HeartPart dx="40" dy="-30"/>
  <CloudletNormal dx="10" dy="80"/>
  <CloudletBig dx="30" dy="90"/>
  <Table GlobalX="5" GlobalY="6" GlobalX1="200" GlobalY1="300">
    <Chair dx="-40" dy="0" image="chair_left" flip="true"/>
    <Chair dx="40" dy="0" image="chair_right"/>
    <Plate dx="-15" dy="-5"/><Plate dx="15" dy="-5"/>
  </Table>
  <Table GlobalX1="200" GlobalY1="200">
    <Chair dx="-40" image="chair_left" flip="true"/>
    <Chair dx="40" image="chair_right"/>
  </Table>
</Layout>)";

class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mDir.Write("room.xml", kLayout);
    mLevel.LoadTableLayout(mDir.File("room.xml"), 900, 10, mProblems);
    mLevel.SetUpTables(std::exchange(mLevel.mLoadedTables, {}));
    mLevel.SetUpTableSlots(mLevel.mFileTableSlots);
    ASSERT_EQ(mLevel.Tables().size(), 2u);
    for (int i = 0; i < 2; ++i) {
      Kiln::GroupChair& table = mLevel.SetUpTable(i);
      table.mImage = mTablePicture.get();
      table.mPlateImage = mPlate.get();
      for (auto& chair : table.mChairs) chair->mImage = mChairPicture.get();
    }
    Kiln::IMAGE_HEART1 = mFull.get();
    Kiln::IMAGE_HEART2 = mHalf.get();
    Kiln::IMAGE_HEART3 = mEmpty.get();
    Kiln::IMAGE_CLOUDLET_NORMAL = mSmall.get();
    Kiln::IMAGE_CLOUDLET_BIG = mBig.get();

    auto set = std::make_unique<Kiln::PersonAnime>();
    set->mImageNames = {"guest.png"};
    set->mAnimes = {{"idle", {{0, 0, 0, 0}}}};
    set->mImages = {testsupport::MakeImage(10, 10, 0xFF000000 | kCustomerGreen).release()};
    mLevel.Catalogues().mPersonAnimes.push_back(std::move(set));

    mCanvas.Create(400, 400);
    ClearCanvas();
  }
  void TearDown() override {
    Kiln::IMAGE_HEART1 = Kiln::IMAGE_HEART2 = Kiln::IMAGE_HEART3 = nullptr;
    Kiln::IMAGE_CLOUDLET_NORMAL = Kiln::IMAGE_CLOUDLET_BIG = nullptr;
  }
  void ClearCanvas() {
    for (uint32_t *p = mCanvas.GetBits(), *end = p + 400 * 400; p != end; ++p) *p = 0xFF000000;
  }
  Kiln::GroupChair& Table(int i) { return mLevel.SetUpTable(i); }
  // Seats the guest on chair k of the first table, anchored at (x, y).
  void Seat(int k, int x, int y) {
    mGuest.mX = x;
    mGuest.mY = y;
    mGuest.mTableIndex = 0;
    Kiln::Chair& chair = *Table(0).mChairs[static_cast<size_t>(k)];
    chair.mPerson = &mGuest;
    chair.mFree = false;
  }
  // The pixel with each channel snapped to a multiple of 8 (255 stays 255):
  // blending may round a channel by one.
  uint32_t At(int x, int y) {
    const uint32_t pixel = testsupport::PixelAt(mCanvas, x, y);
    uint32_t snapped = 0;
    for (int shift : {0, 8, 16}) {
      const uint32_t c = std::min<uint32_t>(((pixel >> shift & 0xFF) + 4) / 8 * 8, 255);
      snapped |= c << shift;
    }
    return snapped;
  }

  // The level files are read through the platform's file system.
  testsupport::CurrentFakePlatform mPlatform;
  RecordingLevelHost mHost;
  Kiln::RunCatalogues mCatalogues;
  DiningOnBench mLevel{&mHost, mCatalogues};
  Kiln::LevelFileProblems mProblems;
  testsupport::TempDir mDir;
  Kiln::Person mGuest{&mLevel, 0};
  Kiln::MemoryImage mCanvas;
  std::unique_ptr<Kiln::MemoryImage> mTablePicture = testsupport::MakeImage(40, 20, 0xFF000000 | kTableRed);
  std::unique_ptr<Kiln::MemoryImage> mChairPicture = testsupport::MakeImage(20, 30, 0xFF000000 | kChairBlue);
  std::unique_ptr<Kiln::MemoryImage> mPlate = testsupport::MakeImage(4, 4, 0xFF000000 | kPlateWhite);
  std::unique_ptr<Kiln::MemoryImage> mSmall = testsupport::MakeImage(30, 20, 0xFF000000 | kSmallBubble);
  std::unique_ptr<Kiln::MemoryImage> mBig = testsupport::MakeImage(60, 30, 0xFF000000 | kBigBubble);
  std::unique_ptr<Kiln::MemoryImage> mFull = testsupport::MakeImage(6, 6, 0xFF000000 | kFullHeart);
  std::unique_ptr<Kiln::MemoryImage> mHalf = testsupport::MakeImage(6, 6, 0xFF000000 | kHalfHeart);
  std::unique_ptr<Kiln::MemoryImage> mEmpty = testsupport::MakeImage(6, 6, 0xFF000000 | kEmptyHeart);
};

}  // namespace gametest
