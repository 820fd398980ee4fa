// A customer playing its type's animations: the frame shown at key ticks, the
// fall back to the idle loop, switching, anger, the pointer box, and the frame
// drawn into a memory image plain, mirrored, angry and highlighted.
#include <gtest/gtest.h>

#include "game/level/DiningBench.h"
#include "game/level/dining/Person.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "support/Pixels.h"
#include "support/RecordingLevelHost.h"

namespace gametest {
namespace {

using Kiln::Person;
using Kiln::PersonAnime;
using testsupport::PixelAt;

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

class PersonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto set = std::make_unique<PersonAnime>();
    set->mImageNames = {"a.png", "b.png"};
    // eat: two frames of 5 and 3 ticks; idle: 2 and 0 ticks; angry: one of 4.
    set->mAnimes = {
        {"eat", {{0, 5, 0, 0}, {1, 3, 0, 0}}}, {"idle", {{1, 2, 0, 0}, {0, 0, 0, 0}}}, {"angry", {{0, 4, 0, 0}}}};
    mLevel.Catalogues().mPersonAnimes.push_back(std::move(set));
  }
  PersonAnime& Set() { return *mLevel.Catalogues().mPersonAnimes[0]; }
  // Animation and frame after each of `ticks` ticks.
  std::vector<std::pair<int, int>> Play(Person& person, int ticks) {
    std::vector<std::pair<int, int>> shown;
    for (int i = 0; i < ticks; ++i) {
      person.UpdateAnime();
      shown.emplace_back(person.mAnime, person.mFrame);
    }
    return shown;
  }

  RecordingLevelHost mHost;
  Kiln::RunCatalogues mCatalogues;
  DiningOnBench mLevel{&mHost, mCatalogues};
};

TEST_F(PersonTest, FramesAtKeyTicksAndTheFallBackToIdle) {
  Person person(&mLevel, 0);
  const auto shown = Play(person, 14);
  // Frame 0 of eat stays 5 ticks, frame 1 three; then idle, whose frame of
  // time 0 lasts one tick, loops.
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 1}, {0, 1}, {0, 1},
                                                     {1, 0}, {1, 0}, {1, 1}, {1, 0}, {1, 0}, {1, 1}, {1, 0}};
  EXPECT_EQ(shown, expected);

  // In the editor every animation loops.
  mLevel.mEditorMode = 1;
  Person preview(&mLevel, 0);
  const auto looped = Play(preview, 9);
  EXPECT_EQ(looped.back(), (std::pair<int, int>{0, 0}));
  EXPECT_EQ(looped[7], (std::pair<int, int>{0, 0})) << "eat starts again after its 8 ticks";
}

TEST_F(PersonTest, SwitchingAndAnger) {
  Person person(&mLevel, 0);
  Play(person, 3);
  for (int bad : {3, -1, 99}) {
    person.SetAnime(bad);
    EXPECT_EQ(person.mAnime, 0) << bad;
    EXPECT_EQ(person.mFrameTicks, 3) << bad;
  }
  person.SetAnime(2);
  EXPECT_TRUE(person.mAngry);
  EXPECT_EQ(person.mFrame, 0);
  EXPECT_EQ(person.mFrameTicks, 3) << "the ticks are not reset: the first frame may be shorter";
  Play(person, 1);
  EXPECT_EQ(person.mAnime, 1) << "angry's four-tick frame ended at once, counted from three";
  // The anger counts on after the angry animation and ends past 200 ticks.
  EXPECT_EQ(person.mAngryTicks, 1);
  Play(person, 199);
  EXPECT_TRUE(person.mAngry);
  EXPECT_EQ(person.mAngryTicks, 200);
  Play(person, 1);
  EXPECT_FALSE(person.mAngry);
  EXPECT_EQ(person.mAngryTicks, 0);

  person.mLeaving = true;
  person.mLeaveTicks = 2;
  Play(person, 3);
  EXPECT_EQ(person.mLeaveTicks, 0);

  // A type the level lacks, or an animation without frames, never breaks a tick.
  Person stranger(&mLevel, 5);
  Play(stranger, 3);
  stranger.SetAnime(1);
  EXPECT_EQ(stranger.mAnime, 0);
  Set().mAnimes.push_back({"empty", {}});
  Person blank(&mLevel, 0);
  blank.SetAnime(3);
  Play(blank, 1);
  EXPECT_EQ(blank.mAnime, 1);
}

TEST_F(PersonTest, AngerTintRisesHoldsAndFades) {
  const std::vector<std::pair<int, int>> cases = {{0, 0},     {25, 65},  {49, 127}, {50, 130}, {99, 130},
                                                  {100, 130}, {150, 65}, {200, 0},  {260, 0}};
  for (auto [ticks, alpha] : cases) EXPECT_EQ(Kiln::AngerTintAlpha(ticks), alpha) << ticks;
}

TEST_F(PersonTest, PointerBox) {
  Person person(&mLevel, 0);
  person.mX = 100;
  person.mY = 50;
  const std::vector<std::tuple<int, int, bool>> cases = {{100, 50, true},  {239, 249, true},  {240, 100, false},
                                                         {99, 100, false}, {150, 250, false}, {150, 49, false}};
  for (auto [x, y, hit] : cases) EXPECT_EQ(person.HitTest(x, y), hit) << x << "," << y;
  mLevel.mEditorMode = 1;
  EXPECT_TRUE(person.HitTest(0, 50));
  EXPECT_TRUE(person.HitTest(149, 100));
  EXPECT_FALSE(person.HitTest(150, 100));
  EXPECT_FALSE(person.HitTest(20, 250));
  mLevel.mEditorMode = 0;
  person.mLeaving = true;
  EXPECT_FALSE(person.HitTest(120, 60)) << "a leaving customer cannot be pointed at";
}

class PersonDrawTest : public PersonTest {
 protected:
  void SetUp() override {
    PersonTest::SetUp();
    // Picture 0: 8 x 4, left half white and right half blue.
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 8; ++x) pixels.push_back(x < 4 ? kWhite : 0xFF0000FF);
    }
    Set().mImages = {testsupport::MakeImage(8, 4, pixels).release(), nullptr};
    Set().mImagesLoaded = true;
    Set().mShiftX = 1;
    Set().mAnimes[0].mStates[0].mShiftY = 2;
    mCanvas = testsupport::MakeImage(40, 30, kBlack);
  }
  void DrawPerson(const Person& person) {
    Kiln::Graphics g(mCanvas.get());
    person.Draw(&g, mLevel.mCarryingCoffee);
  }
  uint32_t At(int x, int y) { return PixelAt(*mCanvas, x, y); }
  static int Green(uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xFF); }

  std::unique_ptr<Kiln::MemoryImage> mCanvas;
};

TEST_F(PersonDrawTest, FrameDrawnCentredWithTheShifts) {
  Person person(&mLevel, 0);
  person.mX = 10;
  person.mY = 10;
  DrawPerson(person);
  // Centre (11, 12): the picture covers x 7..14, y 10..13.
  EXPECT_EQ(At(7, 10), kWhite);
  EXPECT_EQ(At(14, 13), 0xFF0000FFu);
  EXPECT_EQ(At(6, 10), kBlack);
  EXPECT_EQ(At(15, 13), kBlack);
  EXPECT_EQ(At(7, 9), kBlack);
  EXPECT_EQ(At(7, 14), kBlack);

  // A frame whose picture did not load draws nothing.
  mCanvas = testsupport::MakeImage(40, 30, kBlack);
  person.mFrame = 1;
  DrawPerson(person);
  EXPECT_EQ(testsupport::PixelsOf(*mCanvas), testsupport::PixelsOf(*testsupport::MakeImage(40, 30, kBlack)));
}

TEST_F(PersonDrawTest, MirroredAndInTheEditor) {
  Person person(&mLevel, 0);
  person.mX = 10;
  person.mY = 10;
  person.mFlipped = true;
  DrawPerson(person);
  // Mirrored about the same centre: blue now on the left, white on the right.
  EXPECT_EQ(At(8, 11) & 0xFFFF00, 0u);
  EXPECT_GT(At(8, 11) & 0xFF, 200u);
  EXPECT_GT(Green(At(13, 12)), 200);
  EXPECT_EQ(At(4, 11), kBlack);
  EXPECT_EQ(At(17, 11), kBlack);

  // The editor's preview stands a quarter picture lower and to the right.
  mCanvas = testsupport::MakeImage(40, 30, kBlack);
  mLevel.mEditorMode = 1;
  person.mFlipped = false;
  DrawPerson(person);
  EXPECT_EQ(At(9, 13), kWhite);
  EXPECT_EQ(At(8, 13), kBlack);
  EXPECT_EQ(At(9, 12), kBlack);
}

TEST_F(PersonDrawTest, AngerTintAndCoffeeHighlight) {
  Person person(&mLevel, 0);
  person.mX = 10;
  person.mY = 10;
  person.mAngry = true;
  person.mAngryTicks = 60;
  DrawPerson(person);
  // Update count 0: no shake. White under red at alpha 130.
  const uint32_t tinted = At(8, 11);
  EXPECT_GE((tinted >> 16) & 0xFF, 250u);
  EXPECT_NEAR(Green(tinted), 125, 4);

  // Carrying coffee over the customer's own table: a green wash.
  mCanvas = testsupport::MakeImage(40, 30, kBlack);
  person.mAngry = false;
  mLevel.SetUpAddTable(std::make_unique<Kiln::GroupChair>());
  mLevel.SetUpAddTable(std::make_unique<Kiln::GroupChair>());
  person.mTableIndex = 1;
  mLevel.SetUpHoveredTable(&mLevel.SetUpTable(1));
  mLevel.SetUpTable(1).mHovered = true;
  mLevel.mCarryingCoffee = true;
  DrawPerson(person);
  EXPECT_NEAR(static_cast<int>((At(8, 11) >> 16) & 0xFF), 165, 4);
  EXPECT_GE(Green(At(8, 11)), 250);

  // Another table hovered: no wash.
  mCanvas = testsupport::MakeImage(40, 30, kBlack);
  mLevel.SetUpHoveredTable(&mLevel.SetUpTable(0));
  mLevel.SetUpTable(0).mHovered = true;
  DrawPerson(person);
  EXPECT_EQ(At(8, 11), kWhite);
  mLevel.SetUpHoveredTable(nullptr);
}

TEST_F(PersonDrawTest, AFigureForScenesShowsTheCurrentFrame) {
  Kiln::PersonFigure figure(&mLevel, 0);
  EXPECT_EQ(figure.GetFrameImage(), Set().mImages[0]);
  figure.SetAnime(1);
  EXPECT_EQ(figure.GetFrameImage(), nullptr) << "idle's first frame uses the picture that did not load";
  figure.UpdateAnime();
  figure.UpdateAnime();
  EXPECT_EQ(figure.GetFrameImage(), Set().mImages[0]);
}

}  // namespace
}  // namespace gametest
