#include "game/comics/ComicsPatch.h"
#include "game/data/ResourceBindings.h"
#include "game/level/PixelHuntFixture.h"

namespace gametest {
namespace {

// cup: 20 x 10 centred on (100, 50), so its rectangle is (90, 45)-(109, 54).
const char kPersons[] = R"(<PixelHunt Type="Contur">
  <Person Name="a" Image="cook.png" QuantityObject="1"><Object Name="cup" Image="cup.png" Weight="1"/></Person>
  <Person Name="b" Image="cook.png" QuantityObject="1"><Object Name="pan" Image="pan.png" Weight="1"/></Person>
  <Person Name="c" QuantityObject="1"><Object Name="nowhere" Weight="1"/></Person>
  <Person Name="d" Image="cook.png" QuantityObject="1"><Object Name="pan" Image="pan.png" Weight="1"/></Person>
</PixelHunt>)";
const char kGroups[] = R"(<Groups>
  <GroupObject><PixelObject Name="cup" NameBeforeDraw="table" imgMain="cup.png"><Image X="100" Y="50"/></PixelObject></GroupObject>
  <GroupObject><PixelObject Name="pan" imgMain="pan.png"><Image X="300" Y="200"/></PixelObject>
    <PixelObject Name="pan" imgMain="pan.png"><Image X="500" Y="200"/></PixelObject></GroupObject>
</Groups>)";

class PixelHuntPlayTest : public PixelHuntTest {
 protected:
  void SetUp() override {
    PixelHuntTest::SetUp();
    Kiln::SOUND_FIND_ITEM = 11;
    Kiln::SOUND_GET_BONUS_COIN = 12;
    Kiln::SOUND_CLICK_HINT_HO = 13;
    mButton.Create(40, 30);
    Kiln::IMAGE_BUTTON_HINT_ACTIVE = &mButton;
    mTable = mHost.AddSceneImage("table");
    mHunt = Load(kPersons, kGroups);
    // The panel has been drawn once: persons in a slot are shown, and the
    // wanted objects stand where the panel puts them.
    for (auto& person : mHunt->mPersonList->mPersons) {
      person->mShown = person->mSlot >= 0;
      person->mY = 56 + 160 * person->mSlot;
      if (!person->mWanted.empty()) {
        person->mWanted[0]->mStartX = 735;
        person->mWanted[0]->mStartY = 161 + 160 * person->mSlot;
      }
    }
  }
  void TearDown() override {
    mHunt.reset();
    Kiln::SOUND_FIND_ITEM = Kiln::SOUND_GET_BONUS_COIN = Kiln::SOUND_CLICK_HINT_HO = 0;
    Kiln::IMAGE_BUTTON_HINT_ACTIVE = nullptr;
  }
  void Tick(int count) {
    for (int i = 0; i < count; ++i) mHunt->Update();
  }
  Kiln::PixelObject& Cup() { return *mHunt->mGroups[0].mObjects[0]; }
  int Sounds(int id) const { return static_cast<int>(std::count(mHost.mSounds.begin(), mHost.mSounds.end(), id)); }

  Kiln::MemoryImage mButton;
  Kiln::ComicsImage* mTable = nullptr;
  std::unique_ptr<Kiln::PixelHunt> mHunt;
};

TEST_F(PixelHuntPlayTest, AClickMatchesWhatTheUpdatesPlacedWithNoFrameDrawn) {
  // A run that is not drawn (a replay headless, a window under load) plays as
  // one drawn every update.
  for (auto& person : mHunt->mPersonList->mPersons) {
    person->mShown = false;
    for (auto& wanted : person->mWanted) wanted->mStartX = wanted->mStartY = 0;
  }
  Tick(1);
  mHunt->MouseDown(103, 51, 1);
  EXPECT_TRUE(Cup().mFound);
  EXPECT_EQ(Cup().mTargetX, 735);
  EXPECT_EQ(Cup().mTargetY, 161);
}

TEST_F(PixelHuntPlayTest, FindingAnObjectPaysThePersonWhoLeavesForTheNextInLine) {
  auto& persons = mHunt->mPersonList->mPersons;
  ASSERT_EQ(persons.size(), 4u);
  EXPECT_TRUE(persons[2]->mWanted.empty());  // wants nothing hidden: leaves unpaid
  mHunt->MouseDown(103, 51, 1);
  Kiln::PixelObject& cup = Cup();
  EXPECT_TRUE(cup.mFound);
  EXPECT_EQ(cup.mStartX, 103);  // the flight starts at the click
  EXPECT_EQ(cup.mTargetX, 735);
  EXPECT_EQ(cup.mTargetY, 161);
  EXPECT_TRUE(persons[0]->mWanted[0]->mFound);
  EXPECT_TRUE(mHunt->IsObjectFlying());
  EXPECT_EQ(Sounds(Kiln::SOUND_FIND_ITEM), 1);
  Tick(149);
  EXPECT_EQ(mHunt->mGroups[0].mObjects.size(), 1u);
  EXPECT_EQ(mHost.mServed, 0);
  Tick(1);                          // hand-over
  EXPECT_EQ(mHost.mServed, 1);      // the one who wants nothing went at 150 ticks
  EXPECT_EQ(persons[2]->mSlot, 2);  // the fourth person took the freed slot
  EXPECT_EQ(persons[2]->mName, "d");
  EXPECT_TRUE(mHunt->mGroups[0].mObjects.empty());
  EXPECT_TRUE(mTable->mPixelObjects.empty());
  EXPECT_TRUE(persons[0]->mWanted.empty());
  EXPECT_EQ(mHost.mBonusCoins, 1);
  EXPECT_EQ(mHost.mPlayer.mMoney, 1);
  ASSERT_EQ(mHost.mCoins.size(), 1u);
  EXPECT_EQ(mHost.mCoins[0], std::make_pair(735 - 20, 56 + 30));
  EXPECT_FALSE(mHunt->IsObjectFlying());
  Tick(150);
  EXPECT_EQ(mHost.mServed, 2);
  EXPECT_EQ(persons.size(), 2u);
  EXPECT_EQ(persons[0]->mName, "b");
  // The emptied group's patch plays at the next find, and the group goes.
  ASSERT_EQ(mHunt->mGroups.size(), 2u);
  EXPECT_EQ(mHunt->FindAt(100, 50), 0);  // nothing left there
  mHunt->MouseDown(300, 200, 1);
  EXPECT_EQ(mHunt->mGroups.size(), 1u);
  mHunt->MouseDown(500, 200, 1);  // the second pan flies to the same wanted object
  Tick(150);
  EXPECT_EQ(mHost.mBonusCoins, 2);    // only one wanted object was there to take
  EXPECT_FALSE(mHunt->IsComplete());  // d still wants its pan, and none is left
  Tick(150);
  EXPECT_EQ(persons.size(), 1u);
  EXPECT_EQ(persons[0]->mName, "d");
}

TEST_F(PixelHuntPlayTest, ClicksThatFindNothingChangeNothing) {
  struct Case {
    int mX, mY, mCode;
    const char* mWhy;
  };
  const Case cases[] = {{103, 51, 2, "double click"},        {103, 51, -1, "right click"},
                        {90, 50, 1, "left column"},          {100, 45, 1, "top row"},
                        {110, 50, 1, "past the right edge"}, {400, 400, 1, "empty scene"}};
  for (const Case& c : cases) {
    mHunt->MouseDown(c.mX, c.mY, c.mCode);
    EXPECT_FALSE(Cup().mFound) << c.mWhy;
  }
  EXPECT_TRUE(mHost.mSounds.empty());
  mHost.mPlayer.mHintShown[25] = 0;  // the hint-button tutorial has not been seen
  mHunt->MouseDown(103, 51, 1);
  EXPECT_FALSE(Cup().mFound);
  mHost.mPlayer.mHintsDisabled = true;
  mHunt->MouseDown(109, 54, 1);  // right column, bottom row: inside
  EXPECT_TRUE(Cup().mFound);
}

TEST_F(PixelHuntPlayTest, TransparentPixelsNeedAnOpaqueOneNearby) {
  auto* picture = dynamic_cast<Kiln::MemoryImage*>(Cup().mImage.get());
  uint32_t* bits = picture->GetBits();
  for (int i = 0; i < 20 * 10; ++i) bits[i] = 0x1E000000;  // alpha 30: see-through
  bits[19 + 9 * 20] = 0xFF000000;                          // one solid pixel, bottom right
  mHunt->MouseDown(91, 46, 1);                             // far from it
  EXPECT_FALSE(Cup().mFound);
  mHunt->MouseDown(106, 51, 1);  // (16, 6): distance 5 from (19, 9)
  EXPECT_TRUE(Cup().mFound);
  EXPECT_TRUE(Kiln::PixelHunt::IsOpaqueAt(picture, 19, 9));
  EXPECT_FALSE(Kiln::PixelHunt::IsOpaqueAt(picture, 20, 9));  // outside the picture
}

TEST_F(PixelHuntPlayTest, HintButtonHintsWantedObjectsThenRecharges) {
  mHunt->UpdateCursor(712, 5);
  EXPECT_EQ(mHost.mCursor, 1);
  mHunt->UpdateCursor(709, 5);
  EXPECT_EQ(mHost.mCursor, 0);
  mHunt->MouseDown(720, 10, 1);
  EXPECT_TRUE(Cup().mHinted);
  EXPECT_TRUE(mHunt->mGroups[1].mObjects[0]->mHinted);  // first pan of its group
  EXPECT_FALSE(mHunt->mGroups[1].mObjects[1]->mHinted);
  EXPECT_EQ(Sounds(Kiln::SOUND_CLICK_HINT_HO), 2);
  EXPECT_TRUE(mHunt->mHintReady);
  Tick(150);
  EXPECT_TRUE(mHunt->mHintReady);
  Tick(1);
  EXPECT_FALSE(Cup().mHinted);
  EXPECT_FALSE(mHunt->mHintReady);
  EXPECT_EQ(mHunt->mHintRecharge, 3000);
  mHunt->MouseDown(720, 10, 1);
  EXPECT_FALSE(Cup().mHinted);
  Tick(3000);
  EXPECT_FALSE(mHunt->mHintReady);
  Tick(1);
  EXPECT_TRUE(mHunt->mHintReady);
}

TEST_F(PixelHuntPlayTest, PolygonLeavesTopRowAndLeftColumnOutside) {
  Kiln::PixelHunt hunt(&mHost, &mHost);
  const Kiln::Rect box = hunt.AddRectPolygon(10, 20, 5, 4);
  EXPECT_EQ(box, Kiln::Rect(10, 20, 5, 4));
  EXPECT_FALSE(hunt.PointInPolygon(10, 22));
  EXPECT_FALSE(hunt.PointInPolygon(12, 20));
  EXPECT_TRUE(hunt.PointInPolygon(11, 21));
  EXPECT_TRUE(hunt.PointInPolygon(14, 23));
  EXPECT_TRUE(hunt.PointInPolygon(15, 24));  // on the far corner: the rectangle test excludes it
}

TEST_F(PixelHuntPlayTest, HuntEndsOnceEveryPersonHasGone) {
  mHunt->MouseDown(103, 51, 1);
  mHunt->MouseDown(300, 200, 1);
  Tick(300);
  // Now d, in b's old slot: shown from the update that seated it, drawn or not.
  EXPECT_TRUE(mHunt->mPersonList->mPersons[0]->mShown);
  mHunt->MouseDown(500, 200, 1);
  EXPECT_TRUE(mHunt->mGroups.back().mObjects.back()->mFound);
  Tick(300);
  EXPECT_TRUE(mHunt->IsComplete());
  EXPECT_EQ(mHost.mServed, 4);
  EXPECT_EQ(mHost.mBonusCoins, 3);
}

}  // namespace
}  // namespace gametest
