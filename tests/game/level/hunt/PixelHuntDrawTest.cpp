#include "game/data/ResourceBindings.h"
#include "game/level/PixelHuntFixture.h"
#include "graphics/Graphics.h"
#include "support/Pixels.h"

namespace gametest {
namespace {

using testsupport::MakeImage;
using testsupport::PixelAt;

const char kPersons[] = R"(<PixelHunt Type="Contur">
  <Person Name="a" Image="cook.png" QuantityObject="1"><Object Name="cup" Image="cup.png" Weight="1"/></Person>
  <Person Name="b" Image="cook.png" QuantityObject="1"><Object Name="pan" Weight="1"/></Person>
  <Person Name="c" Image="cook.png" QuantityObject="0"/>
  <Person Name="d" Image="cook.png" QuantityObject="1"><Object Name="cup" Weight="1"/></Person>
</PixelHunt>)";
const char kGroups[] = R"(<Groups>
  <GroupObject><PixelObject Name="cup" imgMain="cup.png"><Image X="100" Y="50"/></PixelObject>
    <PixelObject Name="pan" NameBeforeDraw="table" imgMain="pan.png"><Image X="300" Y="200"/></PixelObject>
    <PixelObject Name="spoon" imgMain="cup.png"><Image X="400" Y="300" scale="2"/></PixelObject></GroupObject>
</Groups>)";

class PixelHuntDrawTest : public PixelHuntTest {
 protected:
  void SetUp() override {
    PixelHuntTest::SetUp();
    mActive = MakeImage(40, 20, 0xFF0000FF);
    mDisabled = MakeImage(40, 20, 0xFFFF0000);
    Kiln::IMAGE_BUTTON_HINT_ACTIVE = mActive.get();
    Kiln::IMAGE_BUTTON_HINT_DISABLE = mDisabled.get();
    mTable = mHost.AddSceneImage("table");
    mHunt = Load(kPersons, kGroups);
    mCanvas.Create(800, 600);
    Clear();
  }
  void Clear() {
    for (uint32_t *p = mCanvas.GetBits(), *end = p + 800 * 600; p != end; ++p) *p = 0xFF000000;
  }
  void TearDown() override {
    mHunt.reset();
    Kiln::IMAGE_BUTTON_HINT_ACTIVE = Kiln::IMAGE_BUTTON_HINT_DISABLE = nullptr;
  }
  void Draw() {
    Kiln::Graphics g(&mCanvas);
    mHunt->Draw(&g);
  }
  uint32_t At(int x, int y) { return PixelAt(mCanvas, x, y) & 0xFFFFFF; }
  // Each channel within 2 of the expected one: blending may round.
  bool Near(int x, int y, uint32_t rgb) {
    const uint32_t got = At(x, y);
    for (int shift : {0, 8, 16}) {
      const int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((rgb >> shift) & 0xFF);
      if (a - b > 2 || b - a > 2) return false;
    }
    return true;
  }

  std::unique_ptr<Kiln::MemoryImage> mActive, mDisabled;
  Kiln::ComicsImage* mTable = nullptr;
  std::unique_ptr<Kiln::PixelHunt> mHunt;
  Kiln::MemoryImage mCanvas;
};

TEST_F(PixelHuntDrawTest, HiddenObjectsAndPanelArePlacedAndRecorded) {
  Draw();
  // The cup, untransformed, at its integer top-left (90, 45).
  EXPECT_TRUE(Near(90, 45, 0x102030)) << std::hex << At(90, 45);
  EXPECT_TRUE(Near(109, 54, 0x102030)) << std::hex << At(109, 54);
  EXPECT_EQ(At(89, 45), 0u);
  // The pan belongs to a scene picture, which has not drawn it yet: the hunt does.
  EXPECT_TRUE(Near(300, 200, 0x405060)) << std::hex << At(300, 200);
  // Scaled: through the transform, centred on its place, twice the size.
  EXPECT_TRUE(Near(382, 292, 0x102030)) << std::hex << At(382, 292);
  EXPECT_EQ(At(378, 290), 0u);
  // Persons: 40 x 60 centred on x 736, bottoms at 116, 276, 437; the fourth waits.
  auto& persons = mHunt->mPersonList->mPersons;
  EXPECT_EQ(persons[0]->mX, 716);
  EXPECT_EQ(persons[0]->mY, 56);
  EXPECT_EQ(persons[1]->mY, 216);
  EXPECT_TRUE(persons[0]->mShown);
  EXPECT_FALSE(persons[3]->mShown);
  EXPECT_TRUE(Near(716, 100, 0x00FF00)) << std::hex << At(716, 100);
  // The wanted cup of slot 0 centred on (735, 161), and its place recorded.
  EXPECT_EQ(persons[0]->mWanted[0]->mStartX, 735);
  EXPECT_EQ(persons[0]->mWanted[0]->mStartY, 161);
  EXPECT_TRUE(Near(725, 156, 0x102030)) << std::hex << At(725, 156);
  EXPECT_EQ(At(724, 156), 0u);
  // A person leaving (nothing wanted) fades out over its leave ticks.
  persons[2]->mLeaveTicks = 75;
  Clear();
  Draw();
  EXPECT_TRUE(Near(736, 400, 0x008000)) << std::hex << At(736, 400);  // alpha 128 over black
  // The hint button, ready: the active picture at (711, -1).
  EXPECT_TRUE(Near(711, 0, 0x0000FF)) << std::hex << At(711, 0);
}

TEST_F(PixelHuntDrawTest, SceneDrawsAttachedObjectsUntilFound) {
  Kiln::PixelObject& pan = *mHunt->mGroups[0].mObjects[1];
  ASSERT_EQ(mTable->mPixelObjects.size(), 1u);
  Kiln::Graphics g(&mCanvas);
  mHunt->DrawAttached(&g, mTable);
  EXPECT_TRUE(pan.mDrawnByScene);
  EXPECT_TRUE(Near(300, 200, 0x405060)) << std::hex << At(300, 200);
  Clear();
  Draw();
  EXPECT_EQ(At(300, 200), 0u);  // the hunt leaves it to the scene
  pan.mFound = true;
  mHunt->DrawAttached(&g, mTable);
  EXPECT_FALSE(pan.mDrawnByScene);
  EXPECT_TRUE(mTable->mPixelObjects.empty());
}

TEST_F(PixelHuntDrawTest, HintButtonFillsUpAsItRecharges) {
  mHunt->mHintReady = false;
  mHunt->mHintRecharge = 1500;
  Draw();
  EXPECT_TRUE(Near(720, 3, 0xFF0000)) << std::hex << At(720, 3);    // top half disabled
  EXPECT_TRUE(Near(720, 14, 0x0000FF)) << std::hex << At(720, 14);  // lower half active
  mHunt->mHintRecharge = 0;
  Draw();
  EXPECT_TRUE(Near(720, 3, 0x0000FF)) << std::hex << At(720, 3);
}

// A hinted object: a comet of stars from the hint button to it over 60 ticks,
// then the level's effects, with the burst over it, drawn with the object.
TEST_F(PixelHuntDrawTest, AHintedObjectDrawsItsCometThenTheEffects) {
  Kiln::PixelObject& cup = *mHunt->mGroups[0].mObjects[0];
  cup.mHinted = true;
  cup.mHintTicks = 30;
  Draw();
  ASSERT_EQ(mHost.mEffects.size(), 1u);
  EXPECT_EQ(mHost.mEffects[0].mName, "effects/star.psi");
  // Halfway from the button's middle (730, 9) to the cup (100, 50), truncated.
  EXPECT_EQ(mHost.mEffects[0].mX, 415.0f);
  EXPECT_EQ(mHost.mEffects[0].mY, 29.0f);
  EXPECT_EQ(mHost.mEffectRenders, 0);
  for (const int tick : {61, 150, 151}) {
    cup.mHintTicks = tick;
    Draw();
  }
  EXPECT_EQ(mHost.mEffects.size(), 1u);
  EXPECT_EQ(mHost.mEffectRenders, 2);
}

TEST_F(PixelHuntDrawTest, FlightMovesTheObjectTowardsItsTarget) {
  Kiln::PixelObject& cup = *mHunt->mGroups[0].mObjects[0];
  cup.mFound = true;
  cup.mStartX = 95;
  cup.mStartY = 48;
  cup.mTargetX = 735;
  cup.mTargetY = 161;
  cup.mFindTicks = 100;
  Draw();
  EXPECT_EQ(cup.mImages[0].mX, 95.0f + 320.0f);
  EXPECT_EQ(cup.mImages[0].mY, 48.0f + 56.0f);  // (161 - 48) / 2 truncated
  EXPECT_EQ(At(100, 50), 0u);                   // nothing drawn during the flight
}

TEST(PixelHuntClock, ShowsMinutesAndTwoDigitSeconds) {
  EXPECT_EQ(Kiln::PixelHunt::ClockText(59), "0:59");
  EXPECT_EQ(Kiln::PixelHunt::ClockText(60), "1:00");
  EXPECT_EQ(Kiln::PixelHunt::ClockText(65), "1:05");
  EXPECT_EQ(Kiln::PixelHunt::ClockText(600), "10:00");
}

}  // namespace
}  // namespace gametest
