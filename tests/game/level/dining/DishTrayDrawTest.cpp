// A tray drawn in each of its states, and its pointer test.
#include <gmock/gmock.h>

#include <algorithm>

#include "game/level/RoomFixture.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "support/Pixels.h"

namespace gametest {
namespace {

using testsupport::MakeImage;

constexpr uint32_t kTrayGrey = 0xFF808080;
constexpr uint32_t kCookingDark = 0xFF202020;
constexpr uint32_t kIconRed = 0xFFFF0000;
constexpr uint32_t kPlateWhite = 0xFFFFFFFF;
constexpr uint32_t kDishGreen = 0xFF00FF00;
constexpr uint32_t kOnBlue = 0xFF0000FF;
constexpr uint32_t kOffYellow = 0xFFFFFF00;
constexpr uint32_t kBlack = 0xFF000000;
// The four cels of the small clock, left to right.
constexpr uint32_t kCels[4] = {0xFF000020, 0xFF000040, 0xFF000060, 0xFF000080};

// Each channel snapped to a multiple of 8 (255 stays): blending may round a
// channel by one.
uint32_t Snap(uint32_t pixel) {
  uint32_t snapped = 0xFF000000;
  for (int shift : {0, 8, 16}) {
    const uint32_t c = std::min<uint32_t>(((pixel >> shift & 0xFF) + 4) / 8 * 8, 255);
    snapped |= c << shift;
  }
  return snapped;
}

// The soup's tray of table 0, a one-dish order: its small bubble's centre is at
// (90, 320), the big bubble's first slot at (74, 320); the field's cells are 10
// pixels.
class DishTrayDrawTest : public RoomBenchTest {
 protected:
  void SetUp() override {
    RoomBenchTest::SetUp();
    Bind(Kiln::IMAGE_TRAY_DISH, MakeImage(20, 20, kTrayGrey));
    Bind(Kiln::IMAGE_TRAY_DISH_COOKING, MakeImage(20, 20, kCookingDark));
    Bind(Kiln::IMAGE_PODLOJKA_ON, MakeImage(10, 10, kOnBlue));
    Bind(Kiln::IMAGE_PODLOJKA_OFF, MakeImage(10, 10, kOffYellow));
    std::vector<uint32_t> strip;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 32; ++x) strip.push_back(kCels[x / 8]);
    }
    Bind(Kiln::IMAGE_CLOCK_SMALL, MakeImage(32, 8, strip));
    Kiln::IMAGE_CLOCK_SMALL->mNumCols = 4;
    Kiln::DishType& soup = mLevel.Catalogues().mDishTypes[kSoup];
    soup.mImageIcon = MakeImage(6, 6, kIconRed);
    soup.mImagePlate = MakeImage(8, 8, kPlateWhite);
    soup.mImageMain = MakeImage(4, 4, kDishGreen);
    mLevel.mCellSize = 10;
    SeatAndOrder(0, {kSoup});
    mCanvas.Create(400, 450);
  }
  void TearDown() override {
    for (Kiln::Image** binding : {&Kiln::IMAGE_TRAY_DISH, &Kiln::IMAGE_TRAY_DISH_COOKING, &Kiln::IMAGE_PODLOJKA_ON,
                                  &Kiln::IMAGE_PODLOJKA_OFF, &Kiln::IMAGE_CLOCK_SMALL}) {
      *binding = nullptr;
    }
    RoomBenchTest::TearDown();
  }
  void Bind(Kiln::Image*& binding, std::unique_ptr<Kiln::MemoryImage> image) {
    binding = image.get();
    mImages.push_back(std::move(image));
  }
  Kiln::DishTray& Tray() { return *Table(0).mOrder.front(); }
  void Draw() {
    for (uint32_t *p = mCanvas.GetBits(), *end = p + 400 * 450; p != end; ++p) *p = kBlack;
    Kiln::Graphics g(&mCanvas);
    Tray().Draw(&g, mLevel);
  }
  uint32_t At(int x, int y) { return Snap(testsupport::PixelAt(mCanvas, x, y)); }

  std::vector<std::unique_ptr<Kiln::MemoryImage>> mImages;
  Kiln::MemoryImage mCanvas;
};

TEST_F(DishTrayDrawTest, WaitingInItsBubble) {
  Tray().mX = 90;
  Tray().mY = 320;
  Draw();
  EXPECT_EQ(At(90, 320), Snap(kIconRed));
  EXPECT_EQ(At(81, 320), Snap(kTrayGrey));
  EXPECT_EQ(At(74, 320), Snap(kBlack));  // no placeholder while it is home
}

TEST_F(DishTrayDrawTest, OnTheFieldWithItsClockAndAPlaceholderAtHome) {
  PutOnField(Tray(), kCookTicks);
  struct Case {
    int mClock;
    uint32_t mCel;
  };
  // The dial runs from the first cel at the start to the last one at the end.
  const Case cases[] = {{kCookTicks, kCels[0]}, {67, kCels[1]}, {34, kCels[2]}, {1, kCels[3]}};
  for (const Case& c : cases) {
    Tray().mCookClock = c.mClock;
    Draw();
    EXPECT_EQ(At(298, 301), Snap(kDishGreen));
    EXPECT_EQ(At(305, 295), Snap(c.mCel)) << c.mClock;  // centred at (305, 295)
    // In the small bubble it stands in, not at the big one's slot.
    EXPECT_EQ(At(90 - 9, 320), Snap(kCookingDark));
    EXPECT_EQ(At(90, 320), Snap(kPlateWhite));
    EXPECT_EQ(At(74 - 9, 320), Snap(kBlack));
  }
  mLevel.mLevelType = Kiln::LEVEL_INLAY;  // Inlay dishes cook without a dial
  Draw();
  EXPECT_EQ(At(305, 295), Snap(kBlack));
}

TEST_F(DishTrayDrawTest, CarriedShowsWhereItsShapeFits) {
  Kiln::DishTray& tray = Tray();
  tray.mCarried = true;
  tray.mFieldX = tray.mFieldY = 200;
  tray.mCells = {{0, 0}};
  Draw();
  EXPECT_EQ(At(196, 196), Snap(kOnBlue));
  EXPECT_EQ(At(200, 200), Snap(kDishGreen));
  tray.ClearCells();
  Draw();
  EXPECT_EQ(At(196, 196), Snap(kOffYellow));
  EXPECT_EQ(At(90, 320), Snap(kPlateWhite));  // its place in the bubble stays marked
}

TEST_F(DishTrayDrawTest, CookedDishFlyingHomeShowsOnlyItsPlaceholder) {
  Kiln::DishTray& tray = Tray();
  tray.mReady = true;
  tray.FlyTo(300, 300, 74, 320, 1000);
  Draw();
  EXPECT_EQ(At(300, 300), Snap(kBlack));
  EXPECT_EQ(At(90, 320), Snap(kPlateWhite));
}

TEST_F(DishTrayDrawTest, PointerTestInTheBubbleAndOnTheField) {
  Kiln::DishTray& tray = Tray();
  tray.mX = 90;
  tray.mY = 320;
  EXPECT_TRUE(tray.HitTest(80, 310, mLevel));  // the tray's box, 80..99 x 310..329
  EXPECT_TRUE(tray.mHovered);
  EXPECT_FALSE(tray.HitTest(100, 320, mLevel));
  EXPECT_FALSE(tray.mHovered);
  PutOnField(tray, 5);
  EXPECT_FALSE(tray.HitTest(300, 300, mLevel));  // only Inlay trays are taken back from the field
  mLevel.mLevelType = Kiln::LEVEL_INLAY;
  EXPECT_TRUE(tray.HitTest(295, 295, mLevel));
  EXPECT_FALSE(tray.HitTest(305, 300, mLevel));
}

}  // namespace
}  // namespace gametest
