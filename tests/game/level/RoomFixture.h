#pragma once
// A dining room of three tables queued one above the other, with one customer
// type that can cheer, sit and be angry, two dishes (one with a turned twin),
// and a host that records sounds, bill texts, falling hearts and coins. Ticks
// run the room's share of the level tick in the level's order.
//
// The room stands where the test puts it: on the room bench with the purse
// that books its bills (ServingOnBench, here), or in the whole level for the
// tests that run the level's own steps (RoomLevelFixture.h).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Random.h"
#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/DiningBench.h"
#include "game/level/purse/Purse.h"
#include "support/FakePlatformFixture.h"
#include "support/RecordingLevelHost.h"
#include "support/TempDir.h"

namespace gametest {

class RoomHost : public RecordingLevelHost {
 public:
  Kiln::PlayerProfile* Player() override { return &mPlayer; }
  const Kiln::PlayerProfile* Player() const override { return &mPlayer; }
  std::string LevelText(int n) const override { return n == 61 ? "$" : ""; }
  void RedrawLoadingScreen() override {
    if (mOnRedraw) mOnRedraw();
  }

  Kiln::PlayerProfile mPlayer;
  std::function<void()> mOnRedraw;
};

// Slots (100, 400), (100, 300), (100, 200): the queue moves down the screen
// towards slot 0. Each table has a mirrored chair 40 to its left and a plain
// one 40 to its right.
constexpr char kRoomLayout[] = R"(<Layout>
  <HeartPart dx="-40" dy="-30"/><HeartPart dx="-20" dy="-30"/><HeartPart dx="0" dy="-30"/>
  <HeartPart dx="20" dy="-30"/><HeartPart dx="40" dy="-30"/>
  <CloudletNormal dx="10" dy="80"/>
  <CloudletBig dx="30" dy="90"/>
  <Table GlobalX="100" GlobalY="400" GlobalX1="100" GlobalY1="400">
    <Chair dx="-40" flip="true"/><Chair dx="40"/>
  </Table>
  <Table GlobalX="100" GlobalY="300" GlobalX1="100" GlobalY1="300">
    <Chair dx="-40" flip="true"/><Chair dx="40"/>
  </Table>
  <Table GlobalX="100" GlobalY="200" GlobalX1="100" GlobalY1="200">
    <Chair dx="-40" flip="true"/><Chair dx="40"/>
  </Table>
</Layout>)";

constexpr int kSoup = 0;         // 1 x 1, price 30
constexpr int kRoast = 1;        // 2 x 1, price 70
constexpr int kRoastTurned = 2;  // 1 x 2, the roast turned
constexpr int kCookTicks = 100;  // cook time 100 at cooking speed 0

// The dining room and the purse that books its bills, on the room bench.
struct ServingOnBench : DiningOnBench, Kiln::Purse {
  ServingOnBench(Kiln::LevelHost* host, Kiln::RunCatalogues& catalogues)
      : DiningOnBench(host, catalogues), Purse(*this, *this) {}
  // The level's bookings have no goal to announce here: the bench's level has none.
  void AddMoney(int amount) { (void)BookMoney(amount); }
};

// Home: where the room stands, ServingOnBench or the level.
template <typename Home>
class RoomTestOn : public ::testing::Test {
 protected:
  void SetUp() override {
    Kiln::SeedRandom(77);
    Kiln::SOUND_NEW_PERSON = 31;
    Kiln::SOUND_PERSON_ANGRY = 32;
    Kiln::SOUND_GET_MONEY = 33;
    Kiln::SOUND_TOBREL_READY = 34;
    Kiln::SOUND_GET_BONUS_COIN = 35;
    mDir.Write("room.xml", kRoomLayout);
    FreshRoom();
    mLevel.mTimeHeart = 500;
    mLevel.SetUpColumns(8);

    AddDish("Soup", 1, 1, 30, -1);
    AddDish("Roast", 2, 1, 70, kRoast);
    AddDish("RoastTurned", 1, 2, 70, kRoast);
    mLevel.mDishWeights = {5, 5, 0};
    mLevel.SetUpDishCounts({1, 1, 1});

    auto set = std::make_unique<Kiln::PersonAnime>();
    set->mName = "Cook";
    // Cheer of two 30-tick frames, a one-frame idle loop, a one-frame anger.
    set->mAnimes = {{"eat", {{0, 30, 0, 0}, {0, 30, 0, 0}}}, {"idle", {{0, 1, 0, 0}}}, {"angry", {{0, 1, 0, 0}}}};
    set->mShiftGroups = {{{3, 4}, {5, 6}}, {{7, 8}, {9, 10}}};
    mLevel.Catalogues().mPersonAnimes.push_back(std::move(set));

    mLevel.mPersonGroups = {{0, -1, {1, 0}}, {0, 0, {0, 1}}};
    mLevel.mGroupWeights = {1, 0};
  }
  void TearDown() override {
    for (int* sound : {&Kiln::SOUND_NEW_PERSON, &Kiln::SOUND_PERSON_ANGRY, &Kiln::SOUND_GET_MONEY,
                       &Kiln::SOUND_TOBREL_READY, &Kiln::SOUND_GET_BONUS_COIN}) {
      *sound = 0;
    }
  }

  // The tables as the layout file builds them, nobody in the room, no sound yet.
  void FreshRoom(const char* layoutFile = "room.xml", size_t tables = 3) {
    mLevel.ClearRoom();
    mLevel.SetUpTables({});
    mLevel.SetUpTableSlots({});
    mLevel.SetUpScriptedGroups({});
    Kiln::LevelFileProblems problems;
    mLevel.LoadTableLayout(mDir.File(layoutFile), 100, 10, problems);
    mLevel.SetUpTables(std::exchange(mLevel.mLoadedTables, {}));
    mLevel.SetUpTableSlots(mLevel.mFileTableSlots);
    ASSERT_EQ(mLevel.Tables().size(), tables);
    for (size_t i = 0; i < tables; ++i) mLevel.SetUpTable(static_cast<int>(i)).mIndex = static_cast<int>(i);
    mHost.mSounds.clear();
    mLevel.ClearFloatingItems();
  }

  void AddDish(const std::string& name, int w, int h, int price, int main) {
    Kiln::DishType d;
    d.mName = name;
    d.mSizeX = w;
    d.mSizeY = h;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) d.mShape[y][x] = 1;
    }
    d.mPrice = price;
    d.mCookTime = 100;
    d.mMainDish = main == -1 ? static_cast<int>(mLevel.Catalogues().mDishTypes.size()) : main;
    mLevel.Catalogues().mDishTypes.push_back(std::move(d));
  }

  Kiln::GroupChair& Table(int i) { return mLevel.SetUpTable(i); }

  // What the room has put up over the level (the tick that moves them is not
  // run here): bill texts, falling hearts and bonus coins.
  std::vector<const Kiln::FloatingItem*> Floating(bool text, int kind = Kiln::FLOATING_PLAIN) const {
    std::vector<const Kiln::FloatingItem*> items;
    for (const auto& item : mLevel.FloatingItems()) {
      if (item->mHasText == text && item->mKind == kind) items.push_back(item);
    }
    return items;
  }
  std::vector<const Kiln::FloatingItem*> BillTexts() const { return Floating(true); }
  std::vector<const Kiln::FloatingItem*> FallingHearts() const { return Floating(false); }
  std::vector<const Kiln::FloatingItem*> Coins() const { return Floating(false, Kiln::FLOATING_INLAY_COIN); }

  // A scripted group of one customer that comes at once and orders the dishes
  // on the next tick.
  Kiln::ScriptedGroup Group(int table, std::vector<int> dishes, int time = 0, int timeOrder = 1) {
    Kiln::ScriptedGroup group;
    group.mTable = table;
    group.mTime = time;
    group.mTimeOrder = timeOrder;
    group.mPersons = {{"Cook", 1}};
    group.mDishes = std::move(dishes);
    return group;
  }
  // Seats a scripted group and lets it order.
  void SeatAndOrder(int table, std::vector<int> dishes) {
    mLevel.SetUpAddScriptedGroup(Group(table, std::move(dishes)));
    mLevel.ArriveScriptedGroups();
    mLevel.ArriveScriptedGroups();
  }

  // The room's share of one level tick, in the level's order, with what it
  // hands on applied as the level does; leaving customers go once their
  // countdowns have run out, freeing their table.
  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      ++mHost.mUpdateCount;
      mLevel.AnimateCustomers();
      mLevel.CoolBurners(mLevel.UpdateTrays(mLevel.mStopped));
      if (mLevel.UpdateTables()) mLevel.ShowMoney();
      const Kiln::ServedTrays served = mLevel.ServeFinishedTrays(mLevel.HintTray());
      for (const int bill : served.mBills) mLevel.AddMoney(bill);
      mLevel.AddServiceMoney(served.mTips);
      if (served.mHintTrayServed) mLevel.ForgetHintTray();
      RemoveLeavers();
      if (mLevel.TablesCycling()) mLevel.RecycleTables();
    }
  }
  void RemoveLeavers() {
    for (int i = 0; i < static_cast<int>(mLevel.Tables().size()); ++i) {
      Kiln::GroupChair* table = &mLevel.SetUpTable(i);
      const std::vector<Kiln::Person*> seated = table->SeatedCustomers();
      if (seated.empty()) continue;
      bool gone = true;
      for (const Kiln::Person* p : seated) gone = gone && p->mLeaving && p->mLeaveTicks == 0;
      if (!gone) continue;
      for (auto& chair : table->mChairs) {
        chair->mPerson = nullptr;
        chair->mFree = true;
      }
      table->mOccupied = table->mShowHearts = false;
      table->mHalfHearts = table->mHeartTimer = table->mOpenDishes = 0;
      mLevel.SetUpRemoveCustomers(seated);
    }
  }

  // Puts a tray on the field as a placement does, cooking for `ticks`.
  void PutOnField(Kiln::DishTray& tray, int ticks) {
    tray.SetPosition(300, 300);
    tray.mOnField = true;
    tray.mCookClock = ticks;
    tray.mCells = {{2, 3}};
    mLevel.SetUpBurner(2, 3, 1);
  }

  // The level files are read through the platform's file system.
  testsupport::CurrentFakePlatform mPlatform;
  RoomHost mHost;
  Kiln::RunCatalogues mCatalogues;
  Home mLevel{&mHost, mCatalogues};
  testsupport::TempDir mDir;
};

// The room alone on the bench, with its purse.
using RoomBenchTest = RoomTestOn<ServingOnBench>;

}  // namespace gametest
