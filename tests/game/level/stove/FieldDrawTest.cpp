#include "game/level/FieldFixture.h"
#include "graphics/Graphics.h"
#include "support/Pixels.h"

namespace gametest {
namespace {

using testsupport::MakeImage;
using testsupport::PixelAt;

// Flat-coloured pictures, each its own colour, so that a pixel tells which
// picture lies on top there.
constexpr uint32_t kBack = 0x202020, kCoin = 0xC0C000, kOff = 0x303030, kOn = 0xF08000, kOnOn = 0x00F000,
                   kFire = 0xF00000, kSelect = 0x0000F0, kArrowL = 0x00F0F0, kArrowR = 0xF000F0, kArrowU = 0x8080F0,
                   kArrowD = 0x80F080, kCharge = 0x4040F0, kBomb = 0x101010;
constexpr uint32_t kProducts[5] = {0xE0E0E0, 0xA00000, 0x00A000, 0x0000A0, 0xA0A000};

class FieldDrawTest : public QuietFieldTest {
 protected:
  void SetUp() override {
    QuietFieldTest::SetUp();
    const auto make = [this](Kiln::Image*& binding, int w, int h, uint32_t rgb) {
      mImages.push_back(MakeImage(w, h, 0xFF000000 | rgb));
      binding = mImages.back().get();
    };
    make(Kiln::IMAGE_COIN_SMALL, 20, 10, kCoin);
    make(Kiln::IMAGE_BURNER_OFF, 49, 49, kOff);
    make(Kiln::IMAGE_BURNER_ON, 49, 49, kOn);
    make(Kiln::IMAGE_BURNER_ONON, 49, 49, kOnOn);
    make(Kiln::IMAGE_KOMFORKA_FIRE, 49, 49, kFire);
    make(Kiln::IMAGE_SELECT, 10, 10, kSelect);
    make(Kiln::IMAGE_ARROW_LEFT, 16, 12, kArrowL);
    make(Kiln::IMAGE_ARROW_RIGHT, 16, 12, kArrowR);
    make(Kiln::IMAGE_ARROW_UP, 12, 16, kArrowU);
    make(Kiln::IMAGE_ARROW_DOWN, 12, 16, kArrowD);
    make(Kiln::IMAGE_LM_ON, 30, 30, kCharge);
    make(Kiln::IMAGE_BOMB, 30, 30, kBomb);
    mBackground = MakeImage(800, 600, 0xFF000000 | kBack);
    mLevel.SetUpBackgroundImage(mBackground.get());
    for (uint32_t rgb : kProducts) mLevel.mProductImages.push_back(MakeImage(30, 30, 0xFF000000 | rgb).release());
    mLevel.mCoinX = 100;
    mLevel.mCoinY = 20;
    mLevel.SetUpTick(400);
    mCanvas.Create(800, 600);
  }
  void TearDown() override {
    for (Kiln::Image** binding :
         {&Kiln::IMAGE_COIN_SMALL, &Kiln::IMAGE_BURNER_OFF, &Kiln::IMAGE_BURNER_ON, &Kiln::IMAGE_BURNER_ONON,
          &Kiln::IMAGE_KOMFORKA_FIRE, &Kiln::IMAGE_SELECT, &Kiln::IMAGE_ARROW_LEFT, &Kiln::IMAGE_ARROW_RIGHT,
          &Kiln::IMAGE_ARROW_UP, &Kiln::IMAGE_ARROW_DOWN, &Kiln::IMAGE_LM_ON, &Kiln::IMAGE_BOMB}) {
      *binding = nullptr;
    }
    QuietFieldTest::TearDown();
  }
  void Draw() {
    for (uint32_t *p = mCanvas.GetBits(), *end = p + 800 * 600; p != end; ++p) *p = 0xFF000000;
    Kiln::Graphics g(&mCanvas);
    mLevel.DrawField(&g);
    mLevel.DrawMoveHint(&g);
  }
  uint32_t At(int x, int y) { return PixelAt(mCanvas, x, y) & 0xFFFFFF; }
  // The top-left pixel of a burner square, which no 30 x 30 product covers.
  uint32_t Burner(int column, int row) {
    return At(mLevel.FieldX() + 49 * column + 1, mLevel.mFieldY + 49 * (mLevel.mRows - row - 1) + 1);
  }
  uint32_t CentreOf(int column, int row) {
    const Kiln::FieldCell& cell = Cell(column, row);
    return At(static_cast<int>(cell.mX), static_cast<int>(cell.mY));
  }
  static bool Near(uint32_t got, uint32_t want) {
    for (int shift : {0, 8, 16}) {
      const int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
      if (a - b > 3 || b - a > 3) return false;
    }
    return true;
  }

  std::vector<std::unique_ptr<Kiln::MemoryImage>> mImages;
  std::unique_ptr<Kiln::MemoryImage> mBackground;
  Kiln::MemoryImage mCanvas;
};

TEST_F(FieldDrawTest, IntroDrawsNothingThenSlidesThePictureIn) {
  mLevel.SetUpTick(200);
  Draw();
  EXPECT_EQ(At(400, 300), 0u);
  EXPECT_EQ(At(100, 20), 0u);

  // Tick 201: the picture stands at x 595 at alpha 51; nothing of the field.
  mLevel.SetUpTick(201);
  Draw();
  // Drawn at a sub-pixel position, so edges may blend: look inside.
  EXPECT_EQ(At(592, 10), 0u);
  EXPECT_TRUE(Near(At(600, 10), 0x060606)) << std::hex << At(600, 10);  // 0x20 x 51 / 255
  EXPECT_EQ(Burner(0, 7) & 0xFFFFFF, 0u);                               // the field's left part is still bare
  // The coin icon slides with it: at (100 + 595 - 10, 15), alpha 51 over the picture.
  EXPECT_TRUE(Near(At(690, 19), 0x2B2B05)) << std::hex << At(690, 19);

  // Tick 319: x 5, alpha 253; still no burners nor cells.
  mLevel.SetUpTick(319);
  Draw();
  EXPECT_EQ(At(2, 10), 0u);
  EXPECT_TRUE(Near(At(8, 10), kBack)) << std::hex << At(8, 10);
  EXPECT_TRUE(Near(Burner(0, 0), kBack));
  EXPECT_TRUE(Near(CentreOf(0, 0), kBack));

  mLevel.SetUpTick(320);
  Draw();
  EXPECT_TRUE(Near(At(5, 10), kBack)) << std::hex << At(5, 10);
  EXPECT_TRUE(Near(At(90, 15), kCoin)) << std::hex << At(90, 15);
  EXPECT_TRUE(Near(Burner(0, 0), kOff)) << std::hex << Burner(0, 0);
  EXPECT_TRUE(Near(CentreOf(0, 0), kProducts[Cell(0, 0).mProduct])) << std::hex << CentreOf(0, 0);
}

TEST_F(FieldDrawTest, BurnersByStateAndGlow) {
  mLevel.SetUpBurner(1, 0, -1);  // broken: the picture shows through
  mLevel.SetUpBurner(2, 0, 1);
  mLevel.SetUpGlow(2, 0, 255);  // lit
  mLevel.SetUpBurner(3, 0, 1);
  mLevel.SetUpGlow(3, 0, 0);  // just lit: off, nothing laid over yet
  mLevel.SetUpBurner(4, 0, 0);
  mLevel.SetUpGlow(4, 0, 255);  // just gone cold: still glows fully
  mLevel.SetUpBurner(5, 0, 1);
  mLevel.SetUpGlow(5, 0, 102);  // fading in: 40% of the way
  Draw();
  EXPECT_TRUE(Near(Burner(0, 0), kOff)) << std::hex << Burner(0, 0);
  EXPECT_TRUE(Near(Burner(1, 0), kBack)) << std::hex << Burner(1, 0);
  EXPECT_TRUE(Near(Burner(2, 0), kOn)) << std::hex << Burner(2, 0);
  EXPECT_TRUE(Near(Burner(3, 0), kOff)) << std::hex << Burner(3, 0);
  EXPECT_TRUE(Near(Burner(4, 0), kOn)) << std::hex << Burner(4, 0);
  EXPECT_TRUE(Near(Burner(5, 0), 0x7D501D)) << std::hex << Burner(5, 0);

  // Carrying a tray turns the lit burners (state 1) to the other picture at once.
  Kiln::DishTray tray;
  mLevel.SetUpCarried(&tray);
  Draw();
  EXPECT_TRUE(Near(Burner(2, 0), kOnOn)) << std::hex << Burner(2, 0);
  EXPECT_TRUE(Near(Burner(0, 0), kOff)) << std::hex << Burner(0, 0);
  EXPECT_TRUE(Near(Burner(4, 0), kOn)) << std::hex << Burner(4, 0);  // cold, only glowing
  mLevel.SetUpCarried(nullptr);
}

TEST_F(FieldDrawTest, CellsSelectionSpecialsAndTheFireUnderDishes) {
  mLevel.SetUpSelectedCell(&Cell(1, 1));
  Cell(2, 2).mProduct = -1;
  Cell(2, 2).mCharge = true;
  Cell(3, 3).mProduct = -1;
  Cell(3, 3).mRepair = true;
  // A tray stands on (4, 4) and (4, 5); the cell at (4, 5) is still falling.
  auto tray = std::make_unique<Kiln::DishTray>();
  tray->mOnField = true;
  tray->mCells = {{4, 4}, {4, 5}};
  mLevel.SetUpAddTray(std::move(tray));
  Cell(4, 5).mAtRest = false;
  Draw();
  EXPECT_TRUE(Near(CentreOf(0, 0), kProducts[Cell(0, 0).mProduct])) << std::hex << CentreOf(0, 0);
  EXPECT_TRUE(Near(CentreOf(1, 1), kSelect)) << std::hex << CentreOf(1, 1);
  EXPECT_TRUE(
      Near(At(static_cast<int>(Cell(1, 1).mX) - 10, static_cast<int>(Cell(1, 1).mY)), kProducts[Cell(1, 1).mProduct]))
      << std::hex << At(static_cast<int>(Cell(1, 1).mX) - 10, static_cast<int>(Cell(1, 1).mY));
  EXPECT_TRUE(Near(CentreOf(2, 2), kCharge)) << std::hex << CentreOf(2, 2);
  EXPECT_TRUE(Near(CentreOf(3, 3), kOff)) << std::hex << CentreOf(3, 3);   // a repair item has no picture
  EXPECT_TRUE(Near(CentreOf(4, 4), kFire)) << std::hex << CentreOf(4, 4);  // resting cell under the dish: only the fire
  EXPECT_TRUE(Near(CentreOf(4, 5), kFire))
      << std::hex << CentreOf(4, 5);  // a moving one is drawn, then the fire over it
}

TEST_F(FieldDrawTest, CellsAboveTheFieldAreClippedButBombsAreNot) {
  Kiln::FieldCell& falling = Cell(0, 7);
  falling.mY = static_cast<float>(mLevel.mFieldY - 10);  // its lower part is inside
  Kiln::FieldCell& bomb = Cell(1, 7);
  bomb.mProduct = -1;
  bomb.mBomb = 1;
  bomb.mY = static_cast<float>(mLevel.mFieldY - 10);
  Draw();
  const int x0 = static_cast<int>(falling.mX), x1 = static_cast<int>(bomb.mX);
  EXPECT_TRUE(Near(At(x0, mLevel.mFieldY - 2), kBack)) << std::hex << At(x0, mLevel.mFieldY - 2);
  EXPECT_TRUE(Near(At(x0, mLevel.mFieldY + 2), kProducts[falling.mProduct])) << std::hex << At(x0, mLevel.mFieldY + 2);
  EXPECT_TRUE(Near(At(x1, mLevel.mFieldY - 2), kBomb)) << std::hex << At(x1, mLevel.mFieldY - 2);
  // The clip comes back after the bomb: the next falling cell is hidden again.
  EXPECT_TRUE(Near(CentreOf(2, 0), kProducts[Cell(2, 0).mProduct])) << std::hex << CentreOf(2, 0);
}

TEST_F(FieldDrawTest, HintArrowsStandBesideTheCell) {
  // Update count 0: no swing. Cell (2, 2) hints a move left.
  Kiln::FieldCell& cell = Cell(2, 2);
  cell.mHintDX = -1;
  cell.mHintDY = 0;
  mLevel.SetUpHintCell(&cell);
  Draw();
  const int x = static_cast<int>(cell.mX), y = static_cast<int>(cell.mY);
  // Left arrow at (x - 25 - 8 + 1, y - 12 + 3), right arrow at (x - 25 - 8 - 1, y);
  // sub-pixel drawing may blend the edges, so look inside each.
  EXPECT_TRUE(Near(At(x - 26, y - 5), kArrowL)) << std::hex << At(x - 26, y - 5);
  EXPECT_TRUE(Near(At(x - 28, y + 5), kArrowR)) << std::hex << At(x - 28, y + 5);
  EXPECT_TRUE(Near(At(x + 24, y - 5), kOff)) << std::hex << At(x + 24, y - 5);

  // A move right: the same pair 50 pixels further right.
  cell.mHintDX = 1;
  Draw();
  EXPECT_TRUE(Near(At(x + 24, y - 5), kArrowL)) << std::hex << At(x + 24, y - 5);
  EXPECT_TRUE(Near(At(x + 22, y + 5), kArrowR)) << std::hex << At(x + 22, y + 5);

  cell.mHintDX = 0;
  cell.mHintDY = 1;
  Draw();
  // Up arrow at (x - 12 + 3, y + 25 - 8 + 1), down arrow at (x, y + 25 - 8 - 1).
  EXPECT_TRUE(Near(At(x - 5, y + 24), kArrowU)) << std::hex << At(x - 5, y + 24);
  EXPECT_TRUE(Near(At(x + 6, y + 24), kArrowD)) << std::hex << At(x + 6, y + 24);

  // Half a period later the arrows have swung 3 pixels apart each way.
  mHost.mUpdateCount = 25;
  Draw();
  EXPECT_TRUE(Near(At(x - 5, y + 35), kArrowU)) << std::hex << At(x - 5, y + 35);  // up arrow now y + 21 .. 37
  EXPECT_TRUE(Near(At(x + 6, y + 14), kArrowD)) << std::hex << At(x + 6, y + 14);  // down arrow now y + 13 .. 29

  cell.mHintDX = 1;
  cell.mHintDY = 1;  // not a move: nothing
  Draw();
  EXPECT_FALSE(Near(At(x - 5, y + 24), kArrowU));
  EXPECT_FALSE(Near(At(x + 24, y - 5), kArrowL));
}

}  // namespace
}  // namespace gametest
