#include <algorithm>

#include "LevelLifeFixture.h"
#include "graphics/Graphics.h"
#include "support/Pixels.h"

namespace gametest {
namespace {

using testsupport::MakeImage;
using testsupport::PixelAt;

// Flat-coloured pictures, so that a pixel tells which one lies on top.
constexpr uint32_t kClockCels[4] = {0xF00000, 0x00F000, 0xF000F0, 0x00F0F0};
constexpr uint32_t kClosed = 0xF0F0F0, kMachine = 0x0000F0, kBattery = 0xF0F000, kButton = 0x80F000,
                   kButtonOff = 0x0080F0;

class LevelDrawTest : public LevelLifeTest {
 protected:
  void SetUp() override {
    LevelLifeTest::SetUp();
    // The clock's four cels side by side, each its own colour.
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 40; ++x) pixels.push_back(0xFF000000 | kClockCels[x / 10]);
    }
    mClock = MakeImage(40, 10, pixels);
    mClock->mNumCols = 4;
    Kiln::IMAGE_CLOCK = mClock.get();
    Bind(Kiln::IMAGE_CLOSED, 10, 10, kClosed);
    Bind(Kiln::IMAGE_COFE_MAC, 20, 20, kMachine);
    Bind(Kiln::IMAGE_AKKUM, 20, 20, kBattery);
    Bind(Kiln::IMAGE_W_BUTTON_INLAY, 40, 10, kButton);
    Bind(Kiln::IMAGE_W_BUTTON_INLAY_DISABLED, 40, 10, kButtonOff);
    mCanvas.Create(800, 600);
    mLevel.SetUpTick(500);
    mLevel.mEnableLevels = {1, 1, 1, 1};
    mLevel.mBatteryX = 661;
    mLevel.mBatteryY = 511;
  }
  void TearDown() override {
    for (Kiln::Image** binding :
         {&Kiln::IMAGE_CLOCK, &Kiln::IMAGE_CLOSED, &Kiln::IMAGE_COFE_MAC, &Kiln::IMAGE_AKKUM,
          &Kiln::IMAGE_W_BUTTON_INLAY, &Kiln::IMAGE_W_BUTTON_INLAY_DISABLED, &Kiln::IMAGE_CLOUDLET_NORMAL}) {
      *binding = nullptr;
    }
    LevelLifeTest::TearDown();
  }
  void Bind(Kiln::Image*& binding, int w, int h, uint32_t rgb) {
    mImages.push_back(MakeImage(w, h, 0xFF000000 | rgb));
    binding = mImages.back().get();
  }
  void Draw() {
    for (uint32_t *p = mCanvas.GetBits(), *end = p + 800 * 600; p != end; ++p) *p = 0xFF000000;
    Kiln::Graphics g(&mCanvas);
    mLevel.Draw(&g);
  }
  // The pixel's colour, each channel rounded to a multiple of 16 (the blits of
  // pictures with an alpha channel may lose a step).
  uint32_t At(int x, int y) {
    const uint32_t p = PixelAt(mCanvas, x, y);
    uint32_t rounded = 0;
    for (int shift : {0, 8, 16}) rounded |= std::min<uint32_t>((((p >> shift) & 0xFF) + 8) / 16 * 16, 0xFF) << shift;
    return rounded;
  }

  std::unique_ptr<Kiln::MemoryImage> mClock;
  std::vector<std::unique_ptr<Kiln::MemoryImage>> mImages;
  Kiln::MemoryImage mCanvas;
};

TEST_F(LevelDrawTest, ClockCelRunsDownWithTheTime) {
  struct Case {
    int left, total, cel;
  };
  for (const Case& c : {Case{120, 120, 0}, Case{90, 120, 0}, Case{89, 120, 1}, Case{30, 120, 2}, Case{1, 120, 3},
                        Case{0, 120, 3}, Case{200, 120, 0}, Case{5, 0, 3}}) {
    SCOPED_TRACE(testing::Message() << c.left << "/" << c.total);
    mLevel.SetUpTimeLeft(c.left);
    mLevel.SetUpTimeTotal(c.total);
    EXPECT_EQ(mLevel.ClockCel(4), c.cel);
    if (c.left <= 0) continue;
    Draw();
    EXPECT_EQ(At(5, 5), kClockCels[c.cel]);
  }
}

TEST_F(LevelDrawTest, ClosedSignSlidesInAtOneAndCoversTheClockAtZero) {
  mLevel.SetUpTimeTotal(120);
  mLevel.SetUpTimeLeft(1);
  mLevel.SetUpTimeUpTick(1000);
  mHost.mUpdateCount = 1050;  // half way: drawn from (-5, -5)
  Draw();
  EXPECT_EQ(At(2, 2), kClosed);
  EXPECT_EQ(At(7, 7), kClockCels[3]);
  mLevel.SetUpTimeLeft(0);
  Draw();
  EXPECT_EQ(At(7, 7), kClosed);
}

TEST_F(LevelDrawTest, DevicesStandBesideNormalFieldsOnly) {
  mLevel.SetUpCoffeeCapacity(10);
  mLevel.SetUpTimeLeft(100);
  mLevel.SetUpTimeTotal(100);
  mLevel.mButtonX = 400;
  mLevel.mButtonY = 300;
  mLevel.mTimeButton = 100;
  mLevel.mInlayTicks = 25;
  for (int type : {Kiln::LEVEL_NORMAL, Kiln::LEVEL_INLAY}) {
    SCOPED_TRACE(type);
    mLevel.mLevelType = type;
    Draw();
    const bool normal = type == Kiln::LEVEL_NORMAL;
    EXPECT_EQ(At(560, 490), normal ? kMachine : 0u);
    EXPECT_EQ(At(670, 520), normal ? kBattery : 0u);
    // The skip button fills from the left as its wait runs: a quarter here.
    EXPECT_EQ(At(385, 300), normal ? 0u : kButton);
    EXPECT_EQ(At(395, 300), normal ? 0u : kButtonOff);
  }
}

TEST_F(LevelDrawTest, NothingOfTheFieldBeforeTheIntroEnds) {
  mLevel.SetUpTick(100);
  mLevel.SetUpCoffeeCapacity(10);
  Draw();
  EXPECT_EQ(At(560, 490), 0u);
  EXPECT_EQ(At(5, 5), kClockCels[0]);  // the clock shows from the first frame
}

TEST_F(LevelDrawTest, TheRoomIsDrawnWithTheCarriedCupAndTheLevelsTick) {
  constexpr uint32_t kTable = 0xF00000, kBubble = 0x00F000;
  Bind(Kiln::IMAGE_CLOUDLET_NORMAL, 20, 20, kBubble);
  auto owned = std::make_unique<Kiln::GroupChair>();
  Kiln::GroupChair& table = *owned;
  mLevel.SetUpAddTable(std::move(owned));
  Bind(table.mImage, 40, 20, kTable);
  table.mX = 200;
  table.mY = 300;
  table.mBubbleOffset = {100, 100};  // the bubble's corner at (100, 200)
  table.mThinkTime = 10;             // the guests are thinking of their order
  table.mHovered = true;
  mLevel.SetUpHoveredTable(&table);
  Draw();
  EXPECT_EQ(At(200, 300), kTable);
  EXPECT_EQ(At(110, 210), kBubble);
  // The cup carried over the table lights it up.
  mLevel.SetUpCarryingCoffee(true);
  Draw();
  EXPECT_NE(At(200, 300), kTable);
  // Until the intro is over, nobody thinks aloud.
  mLevel.SetUpTick(mLevel.mIntroEndTick);
  Draw();
  EXPECT_EQ(At(110, 210), 0u);
}

}  // namespace
}  // namespace gametest
