// The trophy room in the real game on the generated data: the award sequence,
// each trophy's patch applied once per rebuilt room scene, hovering, and the
// room with won and unwon trophies.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "game/comics/Comics.h"
#include "game/data/PlayerProfile.h"
#include "game/data/PlayersFile.h"
#include "game/data/ResourceBindings.h"
#include "game/data/SaveData.h"
#include "game/level/trophies/CupTrophies.h"
#include "game/program/GameApp.h"
#include "game/screens/board/Board.h"
#include "game/screens/map/MapData.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/windows/Cup.h"
#include "graphics/Image.h"
#include "support/MapWndTestAccess.h"
#include "support/ShopHarness.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

namespace {

// Drives the room by mouse clicks and counted updates, so awards arrive as they do in play, and
// reads the outcome from the profile, the applied flags and the room's scene.
class CupRoomTest : public testsupport::ShopHarness {
 protected:
  // Null once dialog 1090 is gone, which the tests take as the sign that the room has closed.
  Kiln::Cup* Room() { return dynamic_cast<Kiln::Cup*>(App().GetDialog(1090)); }
  Kiln::Cup* Open() { return Kiln::OpenTrophyRoom(&App()); }
  // Looks in the scene the app holds, not in the trophy scene on top of it. Hidden nodes are
  // skipped, so null means either absent or present but not shown.
  const Kiln::ComicsImage* Node(const std::string& name) {
    for (const Kiln::ComicsImage* node : App().mComics->mImages) {
      if (node->mName == name && node->mVisible) return node;
    }
    return nullptr;
  }
  // The button's position is relative to the room, hence the sum. One press closes one layer: a
  // trophy scene if one is up, otherwise the room. The update that follows may already award the
  // next trophy.
  void CloseButton(Kiln::Cup* room) {
    const Kiln::ButtonWidget& b = *room->mCloseButton;
    Click(room->mX + b.mX + b.mWidth / 2, room->mY + b.mY + b.mHeight / 2);
    RunUpdates(1);
  }
};

TEST_F(CupRoomTest, AwardsOneTrophyAtATimeAndShowsItOnceItsSceneIsClosed) {
  // The counter's slot is not the trophy's number: slot 0 feeds mTrophies[0], but slot 3 feeds
  // mTrophies[8].
  Rooms().Context().Trophies()[0] = 5;   // first trophy
  Rooms().Context().Trophies()[3] = 15;  // ninth trophy
  const auto savedBefore = std::filesystem::last_write_time(SaveDir() / "players.dat");
  Kiln::Cup* room = Open();
  // The award is made in an update, not by opening the room.
  ASSERT_TRUE(RunUpdates(1));
  ASSERT_NE(room->mTrophyComics, nullptr);
  EXPECT_EQ(Player().mTrophies[0], 1);
  EXPECT_EQ(Player().mTrophies[8], 0) << "only one award per scene";
  EXPECT_EQ(App().mCupScriptApplied[0], 0) << "the room shows it only once its scene is closed";
  ASSERT_TRUE(RunUpdates(60));
  EXPECT_TRUE(SaveFrame("shops/trophy-scene"));
  EXPECT_EQ(Player().mTrophies[8], 0);

  CloseButton(room);
  EXPECT_EQ(App().mCupScriptApplied[0], 1);
  EXPECT_EQ(Room(), room) << "closing a trophy scene keeps the room open";
  // The next update awards the second trophy.
  ASSERT_NE(room->mTrophyComics, nullptr);
  EXPECT_EQ(Player().mTrophies[8], 1);
  CloseButton(room);
  EXPECT_EQ(App().mCupScriptApplied[8], 1);
  EXPECT_EQ(room->mTrophyComics, nullptr);

  // The close saved the flags.
  Kiln::PlayerRoster stored;
  // Reads into a separate roster, so the flags checked below come from disk and not from the
  // running game's memory.
  ASSERT_EQ(Kiln::LoadPlayers(App(), App().mSaveFolder, &stored), Kiln::SaveResult::Ok);
  EXPECT_EQ(stored.Current()->mTrophies[0], 1);
  EXPECT_EQ(stored.Current()->mTrophies[8], 1);
  (void)savedBefore;

  // Won trophies show; their outlines no longer do.
  EXPECT_NE(Node("Cup_5_coin"), nullptr);
  EXPECT_EQ(Node("5coins_contour"), nullptr);
  EXPECT_NE(Node("Cup_bomb"), nullptr);
  const Kiln::ComicsImage* contour = Node("service_contour");
  ASSERT_NE(contour, nullptr);
  // A node's position is relative to the room. Five pixels in from its corner puts the mouse on
  // the picture rather than on its edge.
  MoveMouse(room->mX + static_cast<int>(contour->mX) + 5, room->mY + static_cast<int>(contour->mY) + 5);
  ASSERT_TRUE(RunUpdates(2));
  EXPECT_TRUE(room->mContourHover[2]);
  EXPECT_EQ(room->mCaption, App().GetTextByMarker("Marker_cup_service_30"));
  EXPECT_TRUE(SaveFrame("shops/trophy-room"));

  // A click on a won trophy plays its scene again without awarding anything.
  const Kiln::ComicsImage* won = Node("Cup_5_coin");
  ASSERT_NE(won, nullptr);
  Click(room->mX + static_cast<int>(won->mX) + 5, room->mY + static_cast<int>(won->mY) + 5);
  ASSERT_TRUE(RunUpdates(1));
  EXPECT_NE(room->mTrophyComics, nullptr);
  // The first press ends the replayed scene, the second closes the room itself.
  CloseButton(room);
  CloseButton(room);
  EXPECT_EQ(Room(), nullptr);
}

// Conditions are never undone between rounds, so round i starts with the trophies before i already
// won and must add exactly trophy i.
TEST_F(CupRoomTest, EachTrophyIsWonByItsConditionWithItsSceneAndItsPatch) {
  testsupport::LevelRooms level = Rooms();
  Kiln::PlayerProfile& player = Player();
  // The index i picks both the step here and the row of kCupTrophies, so the two must stay in the
  // same order. Each step runs only when its round comes, after the room was seen to award
  // nothing.
  const std::function<void()> reach[Kiln::kNumCupTrophies] = {
      [&] { level.Context().Trophies()[Kiln::kTrophyCoinsPlaced] = 5; },
      [&] { level.Purse().SetUpExtraCoins(30); },
      [&] { level.Dining().SetUpServedCount(30); },
      [&] { level.Context().Trophies()[Kiln::kTrophyIncredible] = 3; },
      [&] {
        // This trophy needs the whole menu book. The names go into the profile first, and the
        // map's book is then marked from that list.
        for (const Kiln::MenuBookEntry& entry : App().mMapWnd->MenuBook()) player.mOwnedDishes.push_back(entry.mName);
        App().mMapWnd->MarkOwnedDishes(player.mOwnedDishes);
      },
      [&] { player.mUpgradeLevels[0] = 7, player.mUpgradeLevels[1] = 8; },
      [&] { level.Context().Trophies()[Kiln::kTrophyBatteryUses] = 3; },
      [&] { player.mExpertLevels.fill(1); },
      [&] { level.Context().Trophies()[Kiln::kTrophyBombs] = 15; },
      [&] { level.Stove().SetUpBoardStage(4); },
  };
  for (int i = 0; i < Kiln::kNumCupTrophies; ++i) {
    const Kiln::CupTrophy& trophy = Kiln::kCupTrophies[static_cast<size_t>(i)];
    // Before its condition holds, opening the room awards nothing.
    Kiln::Cup* room = Open();
    ASSERT_TRUE(RunUpdates(2));
    EXPECT_EQ(room->mTrophyComics, nullptr) << trophy.mId << " before its condition";
    CloseButton(room);
    ASSERT_TRUE(RunUntil([&] { return Room() == nullptr; }, 60));

    reach[i]();
    room = Open();
    ASSERT_TRUE(RunUpdates(1));
    EXPECT_EQ(player.mTrophies[static_cast<size_t>(i)], 1) << trophy.mId;
    ASSERT_NE(room->mTrophyComics, nullptr) << trophy.mId;
    EXPECT_FALSE(room->mTrophyComics->mImages.empty()) << trophy.mId << ": its scene has pictures";
    ASSERT_TRUE(RunUpdates(80));
    EXPECT_TRUE(SaveFrame(std::string("shops/trophy-scenes/") + trophy.mId));
    // The profile already has the award here, while the room's picture waits for the scene to
    // close.
    EXPECT_EQ(Node(trophy.mId), nullptr) << trophy.mId << " shows in the room once its scene is closed";
    CloseButton(room);
    EXPECT_NE(Node(trophy.mId), nullptr) << trophy.mId;
    EXPECT_EQ(Node(trophy.mContour), nullptr) << trophy.mId << ": its outline is gone";
    // The close has run one update already, and a second earned trophy would have opened its scene
    // there. One more update confirms that none follows.
    ASSERT_TRUE(RunUpdates(1));
    EXPECT_EQ(room->mTrophyComics, nullptr) << "nothing else was earned";
    // Only later trophies are checked, since earlier ones are rightly won. In the last round the
    // loop does not run.
    for (int later = i + 1; later < Kiln::kNumCupTrophies; ++later) {
      EXPECT_EQ(player.mTrophies[static_cast<size_t>(later)], 0) << trophy.mId << " awarded " << later;
      EXPECT_NE(Node(Kiln::kCupTrophies[static_cast<size_t>(later)].mContour), nullptr) << later << " still unwon";
    }
    // With ten trophies this is round 5, after its award: six trophies stand in the room and four
    // are still outlines.
    if (i == Kiln::kNumCupTrophies / 2) {
      EXPECT_TRUE(SaveFrame("shops/trophy-room-half"));
    }
    CloseButton(room);
    ASSERT_TRUE(RunUntil([&] { return Room() == nullptr; }, 60));
  }
  Open();
  ASSERT_TRUE(RunUpdates(30));
  EXPECT_TRUE(SaveFrame("shops/trophy-room-all"));
}

TEST_F(CupRoomTest, PatchesApplyOncePerRebuiltRoomScene) {
  // Set straight in the profile, so the patch is tested without a condition, an award or an open
  // room.
  Player().mTrophies[5] = 1;
  App().ApplyCupScripts();
  EXPECT_EQ(App().mCupScriptApplied[5], 1);
  // Taken after the first patch, so that pictures added a second time would show as a higher
  // count.
  const size_t nodes = App().mComics->mImages.size();
  App().ApplyCupScripts();  // a second call changes nothing
  EXPECT_EQ(App().mComics->mImages.size(), nodes);
  EXPECT_NE(Node("Cup_all_coffe"), nullptr);
  // A rebuilt scene starts over, and the won trophy is patched in again.
  App().mComics->LoadScript("levels\\Cup\\Cup_All.xml");
  // The flags must be cleared together with the reload. Left at 1, they would mark the patch as
  // done on a scene that no longer has it.
  App().mCupScriptApplied.fill(0);
  EXPECT_EQ(Node("Cup_all_coffe"), nullptr);
  App().ApplyCupScripts();
  EXPECT_NE(Node("Cup_all_coffe"), nullptr);
}

// With no dishes in the book, "every dish is owned" would hold trivially, and trophy 4 must not be
// won that way. No scene is up, so a single press closes the room.
TEST_F(CupRoomTest, EmptyMenuBookAwardsNothingAndClosingWhileBrowsingLeavesTheRoom) {
  Kiln::MapWndTestAccess::MenuBook(*App().mMapWnd).clear();
  Kiln::Cup* room = Open();
  ASSERT_TRUE(RunUpdates(5));
  EXPECT_EQ(room->mTrophyComics, nullptr);
  EXPECT_EQ(Player().mTrophies[4], 0);
  CloseButton(room);
  EXPECT_EQ(Room(), nullptr);
}

}  // namespace
