/*
 * Saves rosters to players.dat, loads them back and feeds the loader damaged files. DecodePlayers
 * yields the profiles as stored, while LoadPlayers also readies the current one for play, so tests
 * that compare stored fields decode the bytes themselves. Hand-built bytes pin the layout
 * independently of the encoder, and patched copies of them reach single fields by offset. The
 * remaining tests cover what happens to files that cannot be used: where they are kept, what the
 * player is told, and that a failed save leaves the old file as it was.
 */
#include "game/data/PlayersFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/data/SaveFixture.h"
#include "support/FileSizeLimit.h"

namespace {

using gametest::Bytes;
using Kiln::PlayerLevelRecord;
using Kiln::PlayerProfile;
using Kiln::PlayerRoster;
using Kiln::SaveResult;

// Every field different from its default and from its neighbours, so that a
// field read into the wrong place shows.
PlayerProfile FullProfile(const std::string& name, int seed) {
  PlayerProfile p;
  p.mName = name;
  p.mLevel = 33;
  p.mRestaurant = 2;
  // The seed tells two full profiles apart: 7 gives a purse of 100007 and 90000 gives 190000.
  p.mMoney = 100000 + seed;
  p.mReserved = -5;
  p.mNewGameFlag = false;
  p.mHintsDisabled = true;
  p.mReservedFlags = {0, 11, 12, 13, 14, 15, 16, -17};
  p.mOwnedDishCount = 3;
  p.mOwnedDishes = {"TobrelMain", "Soup", "Pie"};
  p.mUpgradeLevels = {7, 8, 5, 4, 2, 5, 61, 62};
  p.mDecor1 = 3;
  p.mDecor2 = 2;
  p.mTablePairs = {{{0, 5}, {1, 4}, {2, 3}, {3, 2}, {4, 1}}};
  p.mCarriedCharge = 9;
  for (int i = 0; i < 70; ++i) {
    p.mExpertLevels[static_cast<size_t>(i)] = i % 2;
    p.mHintShown[static_cast<size_t>(i)] = (i % 3) == 0 ? 1 : 0;
    PlayerLevelRecord& r = p.mLevels[static_cast<size_t>(i)];
    // The record fields below lie at base + 1 to base + 20, and levels are 1000 apart, so these
    // values do not meet between levels. With seed 7, level 2 has base 1007, money 1008 and end
    // money 1027.
    const int base = seed + i * 1000;
    r.mMoney = base + 1;
    // Levels 1 to 32 have a score, which makes 33 the first unfinished level, the same as mLevel
    // above.
    r.mScore = i < 32 ? base + 2 : 0;
    r.mRestaurant = i / 14;
    r.mOwnedDishCount = i % 4;
    // As many names as the count says, because the count read back follows the names in the file.
    r.mOwnedDishes.assign(static_cast<size_t>(i % 4), "Dish" + std::to_string(i));
    r.mDecor1 = base + 3;
    r.mDecor2 = base + 4;
    r.mUpgradeLevels = {base + 5, base + 6, base + 7, base + 8, base + 9};
    for (int t = 0; t < 5; ++t) r.mTablePairs[static_cast<size_t>(t)] = {t, base + 10 + t};
    r.mCarriedCharge = base + 15;
    r.mReserved = -(base + 16);
    r.mUpgradeLevel5 = base + 17;
    r.mGoal = base + 18;
    r.mExpertGoal = base + 19;
    r.mEndMoney = base + 20;
  }
  p.mLastLevelScore = 4321;
  // The last trophy is 7, not 0 or 1, so storing trophies as plain flags would lose it.
  for (int i = 0; i < 11; ++i) p.mTrophies[static_cast<size_t>(i)] = i == 10 ? 7 : i % 2;
  return p;
}

// Adds nothing to the save folder fixture; it gives these tests their own suite name.
class PlayersFileTest : public gametest::SaveFolderTest {};

TEST_F(PlayersFileTest, EveryFieldOfEveryProfileSurvivesAWrittenFile) {
  PlayerRoster saved;
  saved.mPlayers.push_back(std::make_unique<PlayerProfile>(FullProfile("Mira", 7)));
  saved.mPlayers.push_back(std::make_unique<PlayerProfile>(FullProfile("Jonas the long-named cook", 90000)));
  saved.mPlayers.push_back(std::make_unique<PlayerProfile>());
  saved.mCurrentPlayer = 1;
  ASSERT_EQ(Kiln::SavePlayers(App(), Folder(), saved), SaveResult::Ok);
  // No temporary file may be left behind once the save has succeeded.
  EXPECT_FALSE(Exists("players.dat.tmp"));

  // The bytes decoded as stored, before the current profile is readied for play.
  Kiln::Buffer bytes = gametest::ToBuffer(ReadFile("players.dat"));
  PlayerRoster decoded;
  ASSERT_EQ(Kiln::DecodePlayers(bytes, &decoded), SaveResult::Ok);
  ASSERT_EQ(decoded.mPlayers.size(), 3u);
  EXPECT_EQ(decoded.mCurrentPlayer, 1);
  // The owned-dish count reads back as the number of names the file held.
  saved.mPlayers[2]->mOwnedDishCount = 1;
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(*decoded.mPlayers[i], *saved.mPlayers[i]) << i;

  // Loading then readies the current one: first unfinished level, economy before it.
  PlayerRoster loaded;
  ASSERT_EQ(Kiln::LoadPlayers(App(), Folder(), &loaded), SaveResult::Ok);
  const PlayerProfile& current = *loaded.Current();
  // Level 33 is the first unfinished one, so the economy comes from level 32, at index 31. The
  // current profile has seed 90000, so its base there is 121000: the purse becomes 121001 in place
  // of the stored 190000, and the sixth upgrade level becomes 121017.
  const PlayerLevelRecord& level32 = current.mLevels[31];
  EXPECT_EQ(current.mLevel, 33);
  EXPECT_EQ(current.mMoney, level32.mMoney);
  EXPECT_EQ(current.mOwnedDishes, level32.mOwnedDishes);
  EXPECT_EQ(current.mTablePairs, level32.mTablePairs);
  EXPECT_EQ(current.mUpgradeLevels[5], level32.mUpgradeLevel5);
  EXPECT_EQ(*loaded.mPlayers[0], *saved.mPlayers[0]) << "only the current profile is readied";
}

// The stored layout, written out field by field: name, level, restaurant,
// reserved, money, 70 level blocks, pairs, decor, two bools, flags, dishes,
// upgrades, charge, expert marks, last score, hints, trophies.
Bytes SmallProfileBytes() {
  // Str writes a two-byte length before the characters, which is why each name adds its length
  // plus 2 to the sizes and offsets used below.
  Bytes b;
  b.Str("Al").I32(4).I32(1).I32(-9).I32(250);
  for (int level = 1; level <= 70; ++level) {
    // A level block opens with money, score and restaurant, then the number of dish names and the
    // names themselves. Without names it is 28 ints, or 112 bytes.
    b.I32(level == 1 ? 120 : 0).I32(level <= 3 ? 10 * level : 0).I32(0);
    if (level == 2)
      b.I32(2).Str("TobrelMain").Str("Tea");
    else
      b.I32(0);
    // The reserved int, the carried charge and the record's own dish count. That count is stored a
    // second time here, apart from the one that precedes the names.
    b.I32(level == 1 ? 66 : 0).I32(level == 1 ? 3 : 0).I32(level == 2 ? 2 : 0);
    // The first upgrade level is the 1 in front.
    b.I32(level == 1 ? 1 : 0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0);
    for (int t = 0; t < 5; ++t) b.I32(t).I32(0);
    // The goal, expert goal and end money close the block; the goal therefore lies 25 ints, or 100
    // bytes, from the start of a block without names.
    b.I32(0).I32(level == 1 ? 100 : 0).I32(level == 1 ? 200 : 0).I32(level == 1 ? 150 : 0);
  }
  // From here to the end a profile takes 730 bytes besides its dish names: pairs 40, decor 8, two
  // one-byte bools, flags 32, dish count 4, upgrades 32, charge 4, expert marks 280, last score 4,
  // hints 280 and trophies 44.
  for (int t = 0; t < 5; ++t) b.I32(t).I32(t == 0 ? 1 : 0);
  // The two decor ints, then the new-game flag and the hints-disabled flag.
  b.I32(1).I32(0).Bool(false).Bool(true);
  b.I32(1).Repeat(7, 0);
  b.I32(3).Str("TobrelMain").Str("Tea").Str("Cake");
  b.I32(1).I32(1).Repeat(6, 0);
  b.I32(4);
  b.I32(1).Repeat(69, 0);
  b.I32(30);
  // The one shown hint is the last of 70, and the one trophy below is the last of 11, so an array
  // read too short or shifted by an entry shows.
  b.Repeat(69, 0).I32(1);
  b.Repeat(10, 0).I32(1);
  return b;
}

PlayerProfile SmallProfile() {
  // The same profile as SmallProfileBytes, written as fields. The two must be changed together, or
  // the golden test fails.
  PlayerProfile p;
  p.mName = "Al";
  p.mLevel = 4;
  p.mRestaurant = 1;
  p.mReserved = -9;
  p.mMoney = 250;
  // A new record starts with the starter dish, but the bytes give each level except the second a
  // count of 0.
  for (PlayerLevelRecord& r : p.mLevels) r.mOwnedDishes.clear();
  PlayerLevelRecord& first = p.mLevels[0];
  first.mMoney = 120;
  first.mReserved = 66;
  first.mCarriedCharge = 3;
  first.mUpgradeLevels[0] = 1;
  first.mGoal = 100;
  first.mExpertGoal = 200;
  first.mEndMoney = 150;
  for (int level = 1; level <= 3; ++level) p.mLevels[static_cast<size_t>(level - 1)].mScore = 10 * level;
  p.mLevels[1].mOwnedDishes = {"TobrelMain", "Tea"};
  p.mLevels[1].mOwnedDishCount = 2;
  p.mTablePairs[0] = {0, 1};
  p.mDecor1 = 1;
  p.mNewGameFlag = false;
  p.mHintsDisabled = true;
  p.mOwnedDishes = {"TobrelMain", "Tea", "Cake"};
  p.mOwnedDishCount = 3;
  p.mUpgradeLevels[0] = 1;
  p.mUpgradeLevels[1] = 1;
  p.mCarriedCharge = 4;
  p.mExpertLevels[0] = 1;
  p.mLastLevelScore = 30;
  p.mHintShown[69] = 1;
  p.mTrophies[10] = 1;
  return p;
}

// Saving and loading alone would pass if writer and reader shared the same wrong layout, so both
// are held to bytes written by hand.
TEST_F(PlayersFileTest, GoldenBytesOfASmallFile) {
  const std::string profile = SmallProfileBytes().mData;
  // 2 + name + 16 + 70 x 112 + 730, plus 2 + length for every dish name.
  EXPECT_EQ(profile.size(), 2u + 2 + 16 + 70 * 112 + 730 + (12 + 5) + (12 + 5 + 6));
  // The eight-byte header is the format number, 1129, and the index of the current profile. It
  // holds no number of profiles; they simply follow one another to the end of the file.
  const std::string file = Bytes().I32(1129).I32(0).Raw(profile).mData;

  PlayerRoster roster;
  roster.mPlayers.push_back(std::make_unique<PlayerProfile>(SmallProfile()));
  roster.mCurrentPlayer = 0;
  EXPECT_EQ(gametest::FromBuffer(Kiln::EncodePlayers(roster).Data()), file);

  Kiln::Buffer bytes = gametest::ToBuffer(file);
  PlayerRoster decoded;
  ASSERT_EQ(Kiln::DecodePlayers(bytes, &decoded), SaveResult::Ok);
  ASSERT_EQ(decoded.mPlayers.size(), 1u);
  EXPECT_EQ(*decoded.mPlayers[0], SmallProfile());
}

TEST_F(PlayersFileTest, AFileWithoutProfilesOrWithAnIndexNamingNoneHasNoCurrentPlayer) {
  const std::string profile = SmallProfileBytes().mData;
  struct Case {
    const char* what;
    std::string file;
    size_t profiles;
  };
  // An index that names no profile is not damage: the load succeeds and the index becomes -1. With
  // two profiles the valid indexes are 0 and 1, so 2 is already past them.
  const Case cases[] = {
      {"header only", Bytes().I32(1129).I32(0).mData, 0},
      {"header only, no player", Bytes().I32(1129).I32(-1).mData, 0},
      {"index past the profiles", Bytes().I32(1129).I32(2).Raw(profile).Raw(profile).mData, 2},
      {"index below -1", Bytes().I32(1129).I32(-7).Raw(profile).mData, 1},
  };
  for (const Case& c : cases) {
    WriteFile("players.dat", c.file);
    PlayerRoster roster;
    EXPECT_EQ(Kiln::LoadPlayers(App(), Folder(), &roster), SaveResult::Ok) << c.what;
    EXPECT_EQ(roster.mPlayers.size(), c.profiles) << c.what;
    EXPECT_EQ(roster.mCurrentPlayer, -1) << c.what;
    // The file is left as it was, with the odd index still in it.
    EXPECT_EQ(ReadFile("players.dat"), c.file) << c.what;
  }
}

TEST_F(PlayersFileTest, ProfilesFromTheFileAreAppendedAfterThoseInMemory) {
  PlayerRoster saved;
  saved.Add("A");
  saved.Add("B");
  saved.mCurrentPlayer = 1;
  ASSERT_EQ(Kiln::SavePlayers(App(), Folder(), saved), SaveResult::Ok);
  PlayerRoster roster;
  // One profile is already in memory, so index 1 from the file has to become 2 for "B" to be the
  // current one.
  roster.Add("Already here");
  ASSERT_EQ(Kiln::LoadPlayers(App(), Folder(), &roster), SaveResult::Ok);
  ASSERT_EQ(roster.mPlayers.size(), 3u);
  EXPECT_EQ(roster.Current()->mName, "B");
}

TEST_F(PlayersFileTest, ADishCountBelowOneReadsAsNoDishesAndTheFileStillLoads) {
  // The expected result: a negative count must read exactly like a count of 0.
  PlayerProfile none = SmallProfile();
  for (PlayerLevelRecord& r : none.mLevels) r.mOwnedDishes.clear();
  none.mOwnedDishes.clear();
  none.mOwnedDishCount = 0;
  PlayerRoster saved;
  saved.mPlayers.push_back(std::make_unique<PlayerProfile>(none));
  saved.mCurrentPlayer = 0;
  const std::string good = gametest::FromBuffer(Kiln::EncodePlayers(saved).Data());
  // Header, the name "Al", four ints, then 112-byte level blocks whose dish
  // count is their fourth int; the owned list follows the pairs, the decor, the
  // two flags and the reserved ints.
  const size_t level1 = 8 + 2 + 2 + 16;
  // This works out to 28 + 7840 + 82 = 7950. It holds because no record has a dish name here, so
  // each level block is exactly 112 bytes.
  const size_t owned = level1 + 70 * 112 + 40 + 8 + 2 + 32;
  std::string file = gametest::Patched(good, level1 + 12, Bytes().I32(-1).mData);
  // The smallest int, in the level 2 block. It is written as a subtraction because 2147483648 does
  // not fit an int before the minus sign is applied.
  file = gametest::Patched(file, level1 + 112 + 12, Bytes().I32(-2147483647 - 1).mData);
  file = gametest::Patched(file, owned, Bytes().I32(-5).mData);
  // Makes sure the patches really changed something before the file is used.
  ASSERT_NE(file, good);
  WriteFile("players.dat", file);
  PlayerRoster roster;
  ASSERT_EQ(Kiln::LoadPlayers(App(), Folder(), &roster), SaveResult::Ok);
  ASSERT_EQ(roster.mPlayers.size(), 1u);
  ASSERT_NE(roster.Current(), nullptr);
  // Loading readies the profile for play; compare what the file held.
  Kiln::Buffer bytes = gametest::ToBuffer(file);
  PlayerRoster decoded;
  ASSERT_EQ(Kiln::DecodePlayers(bytes, &decoded), SaveResult::Ok);
  EXPECT_EQ(*decoded.mPlayers.at(0), none);
}

// The file with an int32 at offset replaced.
std::string Money(const std::string& file, size_t offset, int value) {
  // Offset 24, for example, is the purse of the first small profile: 8 bytes of header, 4 for the
  // name "Al" with its length, and 12 for level, restaurant and reserved.
  return gametest::Patched(file, offset, Bytes().I32(value).mData);
}

TEST_F(PlayersFileTest, MalformedFilesAreRefusedKeptAndCopiedAside) {
  const std::string profile = SmallProfileBytes().mData;
  const std::string good = Bytes().I32(1129).I32(0).Raw(profile).mData;
  // Offsets into the first level block of the first profile.
  const size_t level1 = 8 + 2 + 2 + 16;
  // Claims 2147483647 dish names in the level 1 block, far more than the rest of the file could
  // hold.
  const std::string hugeDishes = gametest::Patched(good, level1 + 12, Bytes().I32(0x7FFFFFFF).mData);
  // Offset 8 is the two-byte length of the first name, right after the header; FF FF claims 65535
  // characters.
  const std::string longName = gametest::Patched(good, 8, "\xFF\xFF");
  // The three bytes are the start of a correct header, 1129 being 0x0469 with the low byte first,
  // so they count as cut short and not as a wrong format. Since profiles run to the end of the
  // file, a single stray byte is read as another profile that breaks off. The last score is found
  // from the end: 44 bytes of trophies, 280 of hints and its own 4.
  const gametest::MalformedCase cases[] = {
      {"empty file", "", SaveResult::Truncated},
      {"three bytes", std::string("\x69\x04\x00", 3), SaveResult::Truncated},
      {"format 1130", Bytes().I32(1130).I32(0).Raw(profile).mData, SaveResult::WrongFormat},
      {"text file", "name=Mira\n", SaveResult::WrongFormat},
      {"no index", Bytes().I32(1129).mData, SaveResult::Truncated},
      {"cut inside a profile", good.substr(0, good.size() - 1), SaveResult::Truncated},
      {"second profile cut short", good + profile.substr(0, 100), SaveResult::Truncated},
      {"one stray byte after a profile", good + "x", SaveResult::Truncated},
      {"dish count beyond the file", hugeDishes, SaveResult::Truncated},
      {"name longer than the file", longName, SaveResult::Truncated},
      // Money, scores and goals a game holds to the bound; a level block's money
      // at +0, score +4, goal +100, expert goal +104, end money +108.
      {"purse past the bound", Money(good, 24, Kiln::kMaxMoney + 1), SaveResult::Corrupt},
      {"a won level's purse near the top of an int", Money(good, level1, 2147483642), SaveResult::Corrupt},
      {"a level score past the bound", Money(good, level1 + 112 + 4, Kiln::kMaxMoney + 1), SaveResult::Corrupt},
      {"a goal past the bound", Money(good, level1 + 100, INT_MAX), SaveResult::Corrupt},
      {"an expert goal below it", Money(good, level1 + 104, -Kiln::kMaxMoney - 1), SaveResult::Corrupt},
      {"a level's money past the bound", Money(good, level1 + 108, Kiln::kMaxMoney + 1), SaveResult::Corrupt},
      {"last score past the bound", Money(good, good.size() - 44 - 280 - 4, INT_MIN), SaveResult::Corrupt},
  };
  for (const gametest::MalformedCase& c : cases) {
    PlayerRoster roster;
    // Set to a value that would look valid, so the check below shows that a refused load resets it
    // to -1.
    roster.mCurrentPlayer = 0;
    ExpectRefused("players.dat", c, [&] { return Kiln::LoadPlayers(App(), Folder(), &roster); });
    EXPECT_TRUE(roster.mPlayers.empty()) << c.what;
    EXPECT_EQ(roster.mCurrentPlayer, -1) << c.what;
  }
}

// Every money field at the bound, either side, is what a game may write:
// the file reads as it is, and nothing is said or kept aside.
TEST_F(PlayersFileTest, MoneyAtTheBoundIsRead) {
  // Each money field sits at one end of the range, the lower or the upper, so both limits are
  // shown to be inclusive.
  PlayerProfile atBound = SmallProfile();
  atBound.mMoney = -Kiln::kMaxMoney;
  atBound.mLastLevelScore = Kiln::kMaxMoney;
  for (PlayerLevelRecord& r : atBound.mLevels) {
    r.mMoney = Kiln::kMaxMoney;
    r.mGoal = r.mExpertGoal = r.mEndMoney = -Kiln::kMaxMoney;
  }
  // Only the first three levels get a score, which leaves level 4 as the next to play and the
  // level 3 record as the one loading restores. Its purse of kMaxMoney then replaces the stored
  // -kMaxMoney.
  for (int level = 1; level <= 3; ++level) atBound.mLevels[static_cast<size_t>(level - 1)].mScore = Kiln::kMaxMoney;
  PlayerRoster saved;
  saved.mPlayers.push_back(std::make_unique<PlayerProfile>(atBound));
  saved.mCurrentPlayer = 0;
  ASSERT_EQ(Kiln::SavePlayers(App(), Folder(), saved), SaveResult::Ok);
  Kiln::Buffer bytes = gametest::ToBuffer(ReadFile("players.dat"));
  PlayerRoster decoded;
  ASSERT_EQ(Kiln::DecodePlayers(bytes, &decoded), SaveResult::Ok);
  EXPECT_EQ(*decoded.mPlayers.at(0), atBound);
  PlayerRoster loaded;
  ASSERT_EQ(Kiln::LoadPlayers(App(), Folder(), &loaded), SaveResult::Ok);
  EXPECT_EQ(loaded.Current()->mMoney, Kiln::kMaxMoney) << "the purse of the last won level";
  EXPECT_TRUE(App().ProblemNotes().empty());
  EXPECT_FALSE(Exists("players.dat.bad"));
}

// A file that is there but cannot be read (here larger than any save can be)
// goes aside before the next save could replace it.
TEST_F(PlayersFileTest, AFileThatCannotBeReadIsMovedAsideBeforeTheNextSave) {
  // One byte more than a Buffer may hold, so the file exists but cannot be read in.
  const auto size = static_cast<uintmax_t>(Kiln::Buffer::kMaxBytes) + 1;
  WriteFile("players.dat", "x");
  std::filesystem::resize_file(mDir.Path() / "players.dat", size);  // sparse: no room taken
  PlayerRoster roster;
  EXPECT_EQ(Kiln::LoadPlayers(App(), Folder(), &roster), SaveResult::Unreadable);
  ASSERT_TRUE(Exists("players.dat.bad"));
  roster.Add("New");
  roster.mCurrentPlayer = 0;
  ASSERT_EQ(Kiln::SavePlayers(App(), Folder(), roster), SaveResult::Ok);
  // The kept file still has its full size after the save, so the save wrote a new players.dat and
  // did not touch the old bytes.
  EXPECT_EQ(std::filesystem::file_size(mDir.Path() / "players.dat.bad"), size);
  const std::vector<std::string> notes = App().ProblemNotes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("players.dat.bad"), std::string::npos) << notes[0];
}

// A damaged file read at every start is kept aside once, and every start says
// where; another damaged file gets a copy of its own.
TEST_F(PlayersFileTest, ADamagedFileIsKeptOnceHoweverOftenItIsRead) {
  const std::string path = Folder() + "/players.dat";
  // Three starts with the same damage, then one with different bytes.
  for (const std::string damage : {"damaged", "damaged", "damaged", "damaged again"}) {
    SCOPED_TRACE(damage);
    WriteFile("players.dat", damage);
    PlayerRoster roster;
    EXPECT_EQ(Kiln::LoadPlayers(App(), Folder(), &roster), SaveResult::WrongFormat);
    // The second damage differs from what players.dat.bad holds, so it goes to the next name; the
    // repeats find their own bytes already kept there.
    const std::string kept = damage == "damaged" ? path + ".bad" : path + ".bad.1";
    const std::vector<std::string> notes = App().ProblemNotes();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back(), path + ": not a save file of this version; a copy of it is kept as " + kept);
    // A file that can be read is copied and stays in place, unlike the unreadable one above, which
    // is moved.
    EXPECT_EQ(ReadFile("players.dat"), damage);
  }
  EXPECT_EQ(ReadFile("players.dat.bad"), "damaged");
  EXPECT_EQ(ReadFile("players.dat.bad.1"), "damaged again");
  EXPECT_FALSE(Exists("players.dat.bad.2"));
}

// Whatever takes the kept names, the damaged file goes to a free one, or the
// player is told plainly that no copy could be kept. Only a regular file holds
// bytes: an empty damaged file is not taken as kept by an empty FIFO or device
// under a kept name; an empty kept copy is one.
TEST_F(PlayersFileTest, ADamagedFileGoesToAFreeKeptNameOrIsSaidNotKept) {
  namespace fs = std::filesystem;
  const std::string path = Folder() + "/players.dat";
  // The kept names run from players.dat.bad for 0, through players.dat.bad.1, to
  // players.dat.bad.99, which makes 100 of them.
  const auto keptName = [](int n) { return "players.dat.bad" + (n == 0 ? std::string() : "." + std::to_string(n)); };
  const auto fifo = [this](const std::string& name) { ASSERT_EQ(mkfifo((mDir.Path() / name).c_str(), 0600), 0); };
  // The two reasons the loader gives: "damaged" does not start with the format number, and an
  // empty file ends before it.
  const std::string wrong = path + ": not a save file of this version", empty = path + ": file ends inside a record";
  const std::string allTaken = "; no copy of it could be kept (" + path + ".bad to " + path +
                               ".bad.99 are all taken), and the next save replaces it";
  const std::string keptAs = "; a copy of it is kept as " + path;
  struct Case {
    const char* what;
    std::function<void()> take;
    std::string damage;  // the damaged file's bytes
    std::string keptIn;  // "" when no copy can be kept
    std::string said;
  };
  const Case cases[] = {
      {"every kept name taken by other damage",
       [&] {
         for (int n = 0; n < 100; ++n) WriteFile(keptName(n), "other");
       },
       "damaged", "", wrong + allTaken},
      {"a link to nothing as the first kept name",
       [this] { fs::create_symlink("nowhere", mDir.Path() / "players.dat.bad"); }, "damaged", "players.dat.bad.1",
       wrong + keptAs + ".bad.1"},
      {"a folder as the first kept name", [this] { fs::create_directory(mDir.Path() / "players.dat.bad"); }, "damaged",
       "players.dat.bad.1", wrong + keptAs + ".bad.1"},
      {"the same bytes kept under the second name",
       [this] {
         // The search must go past a first name with other bytes and stop at the second, which
         // already holds the same ones, without making a third copy.
         WriteFile("players.dat.bad", "other");
         WriteFile("players.dat.bad.1", "damaged");
       },
       "damaged", "players.dat.bad.1", wrong + keptAs + ".bad.1"},
      {"an empty file, a FIFO as the first kept name", [&] { fifo("players.dat.bad"); }, "", "players.dat.bad.1",
       empty + keptAs + ".bad.1"},
      {"an empty file, a link to an empty device",
       [this] { fs::create_symlink("/dev/null", mDir.Path() / "players.dat.bad"); }, "", "players.dat.bad.1",
       empty + keptAs + ".bad.1"},
      {"an empty file kept empty before", [this] { WriteFile("players.dat.bad", ""); }, "", "players.dat.bad",
       empty + keptAs + ".bad"},
      {"an empty file, every kept name a FIFO",
       [&] {
         for (int n = 0; n < 100; ++n) fifo(keptName(n));
       },
       "", "", empty + allTaken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(mDir.Path())) fs::remove_all(entry.path());
    // The names are taken before the damaged file is written, so the load finds both in place.
    c.take();
    WriteFile("players.dat", c.damage);
    PlayerRoster roster;
    EXPECT_EQ(Kiln::LoadPlayers(App(), Folder(), &roster),
              c.damage.empty() ? SaveResult::Truncated : SaveResult::WrongFormat);
    const std::vector<std::string> notes = App().ProblemNotes();
    EXPECT_NE(std::find(notes.begin(), notes.end(), c.said), notes.end()) << ::testing::PrintToString(notes);
    if (!c.keptIn.empty()) {
      // symlink_status does not follow links, so a link to a regular file would not pass for a
      // kept copy.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(mDir.Path() / c.keptIn)));
      EXPECT_EQ(ReadFile(c.keptIn), c.damage);
    }
    // Nothing more was written.
    const std::string next = c.keptIn.empty() ? keptName(100) : c.keptIn == keptName(0) ? keptName(1) : keptName(2);
    // The name looked at is the one after the copy, or players.dat.bad.100 when nothing could be
    // kept. Not following links matters here as well: a link to nothing would otherwise look like
    // a free name.
    EXPECT_FALSE(fs::exists(fs::symlink_status(mDir.Path() / next)));
  }
  // The link to nothing is still that.
  for (const auto& entry : fs::directory_iterator(mDir.Path())) fs::remove_all(entry.path());
  fs::create_symlink("nowhere", mDir.Path() / "players.dat.bad");
  WriteFile("players.dat", "damaged");
  PlayerRoster roster;
  Kiln::LoadPlayers(App(), Folder(), &roster);
  EXPECT_TRUE(fs::is_symlink(mDir.Path() / "players.dat.bad"));
  // Writing the copy through the link would have created this file.
  EXPECT_FALSE(fs::exists(mDir.Path() / "nowhere"));
}

TEST_F(PlayersFileTest, NoFileMeansNoPlayer) {
  PlayerRoster roster;
  // A stale index, which the load must reset to -1 even though there is no file to read.
  roster.mCurrentPlayer = 3;
  EXPECT_EQ(Kiln::LoadPlayers(App(), Folder(), &roster), SaveResult::Missing);
  EXPECT_EQ(roster.mCurrentPlayer, -1);
  // A missing file is not a damaged one, so nothing is kept aside.
  EXPECT_FALSE(Exists("players.dat.bad"));
}

TEST_F(PlayersFileTest, AFailedSaveKeepsTheOldFile) {
  PlayerRoster roster;
  roster.Add("Old");
  roster.mCurrentPlayer = 0;
  ASSERT_EQ(Kiln::SavePlayers(App(), Folder(), roster), SaveResult::Ok);
  const std::string before = ReadFile("players.dat");

  // Changes what would be written, so that a replaced file would differ from the bytes read
  // before.
  roster.mPlayers[0]->mName = "New";
  {
    // A file-size limit smaller than the file makes the write fail.
    testsupport::FileSizeLimit limit(16);
    EXPECT_EQ(Kiln::SavePlayers(App(), Folder(), roster), SaveResult::WriteFailed);
  }
  EXPECT_EQ(ReadFile("players.dat"), before);

  // A name too long for its length field is not cut: nothing is written.
  roster.mPlayers[0]->mName = std::string(70000, 'n');
  // The length field has two bytes and ends at 65535. Cut to fit, 70000 would be stored as 4464
  // and the reader would lose its place after the name.
  EXPECT_EQ(Kiln::SavePlayers(App(), Folder(), roster), SaveResult::TooLong);
  EXPECT_EQ(ReadFile("players.dat"), before);
}

}  // namespace
