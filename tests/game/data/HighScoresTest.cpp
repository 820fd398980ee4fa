/*
 * Checks a ranked score table along its whole path: default rows are added, a player's profile is
 * turned into an entry, entries are inserted by score, and the table is saved to highscores.dat
 * and loaded again. Many checks start from DefaultTable, whose scores fall from 100 to 10 in steps
 * of ten, so the expected row of a new score is easy to work out. The file tests build the stored
 * bytes by hand in TenRecords, compare them with what Save writes, and patch them to give Load bad
 * input. A load that fails must leave the rows in memory as they were.
 */
#include "game/data/HighScores.h"

#include <gtest/gtest.h>

#include <climits>

#include "game/data/PlayerProfile.h"
#include "game/data/SaveFixture.h"

namespace {

using gametest::Bytes;
using Kiln::HighScoreEntry;
using Kiln::HighScoreTable;
using Kiln::SaveResult;

const std::array<std::string, 10> kNames{"Ann", "Ben", "Cat", "Dan", "Eve", "Fay", "Gus", "Hal", "Ivy", "Jo"};

// Builds a new table on each call, so a test can change one and compare it with another that is
// untouched.
HighScoreTable DefaultTable() {
  HighScoreTable table;
  table.AddDefaultHighScores(kNames);
  return table;
}

// Keeps the table's own order without sorting, so comparing the result checks the ranking as well
// as the values.
std::vector<int> Scores(const HighScoreTable& table) {
  std::vector<int> scores;
  for (const HighScoreEntry& entry : table.mEntries) scores.push_back(entry.mScore);
  return scores;
}

TEST(HighScoreTable, DefaultRowsAreAppendedInOrder) {
  HighScoreTable table = DefaultTable();
  ASSERT_EQ(table.mEntries.size(), 10u);
  EXPECT_EQ(Scores(table), (std::vector<int>{100, 90, 80, 70, 60, 50, 40, 30, 20, 10}));
  // The columns are not a breakdown of the score: Ann's add up to 36 beside a score of 100.
  EXPECT_EQ(table.mEntries[0], (HighScoreEntry{"Ann", 100, {10, 8, 6, 5, 4, 3}}));
  EXPECT_EQ(table.mEntries[1].mColumns, (std::array<int, 6>{9, 8, 7, 5, 2, 1}));
  EXPECT_EQ(table.mEntries[3].mColumns, (std::array<int, 6>{8, 5, 3, 3, 2, 1}));
  EXPECT_EQ(table.mEntries[7].mColumns, (std::array<int, 6>{4, 2, 2, 1, 1, 0}));
  EXPECT_EQ(table.mEntries[9], (HighScoreEntry{"Jo", 10, {2, 1, 1, 0, 0, 0}}));
  // Adding does not clear.
  table.AddDefaultHighScores(kNames);
  // The ten-row limit is not applied here, so a caller who wants just the defaults must start from
  // an empty table.
  EXPECT_EQ(table.mEntries.size(), 20u);
}

TEST(HighScoreTable, InsertionPlacesByScoreAboveTiesAndKeepsTen) {
  struct Case {
    int score;
    int row;
  };
  // 55 falls between 60 in row 4 and 50 in row 5, so it takes row 5; 50 ties with row 5 and takes
  // it too. Row 10 is one past the end and means the entry was not placed.
  const Case cases[] = {
      {500, 0}, {100, 0}, {99, 1}, {90, 1}, {55, 5}, {50, 5}, {11, 9}, {10, 9}, {9, 10}, {-4, 10},
  };
  for (const Case& c : cases) {
    HighScoreTable table = DefaultTable();
    const int row = table.Insert({"New", c.score, {1, 2, 3, 4, 5, 6}});
    EXPECT_EQ(row, c.row) << c.score;
    ASSERT_EQ(table.mEntries.size(), 10u) << c.score;
    if (row == 10) {
      EXPECT_EQ(table.mEntries, DefaultTable().mEntries) << c.score;
    } else {
      EXPECT_EQ(table.mEntries[static_cast<size_t>(row)].mName, "New") << c.score;
      // The old last score, 10, is pushed out and 20 becomes the last, unless the new entry itself
      // landed in row 9.
      EXPECT_EQ(table.mEntries.back().mScore, row == 9 ? c.score : 20) << "the old last row drops out";
    }
  }
}

TEST(HighScoreTable, EqualScoresGoAboveEveryEqualEntry) {
  HighScoreTable table = DefaultTable();
  table.Insert({"First", 50, {}});
  table.Insert({"Second", 50, {}});
  EXPECT_EQ(table.mEntries[5].mName, "Second");
  EXPECT_EQ(table.mEntries[6].mName, "First");
  EXPECT_EQ(table.mEntries[7].mName, "Fay");
  // Two insertions into ten rows push out 20 and 10.
  EXPECT_EQ(Scores(table), (std::vector<int>{100, 90, 80, 70, 60, 50, 50, 50, 40, 30}));
}

TEST(HighScoreTable, InsertingIntoAnEmptyOrShortTableNeverDropsTheNewEntry) {
  HighScoreTable table;
  EXPECT_EQ(table.Insert({"Only", 5, {}}), 0);
  // The lowest score still gets a row, because the table holds fewer than ten.
  EXPECT_EQ(table.Insert({"Low", 1, {}}), 1);
  EXPECT_EQ(table.Insert({"Top", 9, {}}), 0);
  EXPECT_EQ(Scores(table), (std::vector<int>{9, 5, 1}));
}

TEST(HighScoreEntry, FinishedGameSumsScoresAndExpertMarksByTens) {
  Kiln::PlayerProfile profile;
  for (int i = 0; i < 70; ++i) {
    profile.mLevels[static_cast<size_t>(i)].mScore = i + 1;
    // Level group i / 10 gets that many marks: none for levels 1-10, one for 11-20, up to six for
    // 61-70. Each column's expected sum is therefore its own index.
    profile.mExpertLevels[static_cast<size_t>(i)] = (i % 10) < (i / 10) ? 1 : 0;
  }
  struct Case {
    int level;
    int score;
  };
  // All 70 after the last level; levels before the current one otherwise; a
  // level outside the records counts only those that exist.
  const Case cases[] = {{71, 70 * 71 / 2}, {4, 1 + 2 + 3}, {1, 0}, {0, 0}, {500, 70 * 71 / 2}};
  for (const Case& c : cases) {
    profile.mLevel = c.level;
    const HighScoreEntry entry = Kiln::MakeHighScoreEntry(profile, "Mira");
    EXPECT_EQ(entry.mScore, c.score) << c.level;
    EXPECT_EQ(entry.mName, "Mira");
    // The columns are the same for every case, even level 0, so the current level limits the score
    // sum but not the expert marks.
    EXPECT_EQ(entry.mColumns, (std::array<int, 6>{0, 1, 2, 3, 4, 5})) << "levels 61-70 have no column";
  }
}

// Seventy scores of forty million, or at the bound, sum to the bound, never
// past it; marks read from a file sum the same way.
TEST(HighScoreEntry, TheSumsAreHeldToTheMoneyBound) {
  // 70 times 40,000,000 is 2,800,000,000, more than a 32-bit int holds, so the sum must be limited
  // before it can overflow.
  for (const int score : {40000000, Kiln::kMaxMoney, INT_MAX}) {
    Kiln::PlayerProfile profile;
    profile.mLevel = 71;
    for (Kiln::PlayerLevelRecord& record : profile.mLevels) record.mScore = score;
    profile.mExpertLevels.fill(INT_MAX);
    const HighScoreEntry entry = Kiln::MakeHighScoreEntry(profile, "Mira");
    EXPECT_EQ(entry.mScore, Kiln::kMaxMoney) << score;
    for (const int column : entry.mColumns) EXPECT_EQ(column, Kiln::kMaxMoney) << score;
  }
  Kiln::PlayerProfile profile;
  profile.mLevel = 71;
  for (Kiln::PlayerLevelRecord& record : profile.mLevels) record.mScore = 14285714;  // 70 of them: 999,999,980
  EXPECT_EQ(Kiln::MakeHighScoreEntry(profile, "Mira").mScore, 999999980);
}

class HighScoresFileTest : public gametest::SaveFolderTest {};

// Ten records as stored: name length, name, score, six columns.
std::string TenRecords(const std::string& firstName = "Twelve chars") {
  // A record takes 2 bytes of name length, the name, 4 of score and 24 of columns. That is 31
  // bytes with a one-letter name and 42 for the first row with its twelve letters; the offsets in
  // the tests below rest on these sizes.
  Bytes b;
  for (int row = 0; row < 10; ++row) {
    b.Str(row == 0 ? firstName : std::string(1, static_cast<char>('a' + row)));
    b.I32(1000 - row).I32(row).I32(-1).I32(0).I32(0).I32(0).I32(row * 2);
  }
  return b.mData;
}

TEST_F(HighScoresFileTest, GoldenBytesOfTheTable) {
  const std::string file = TenRecords();
  EXPECT_EQ(file.substr(0, 2), std::string("\x0C\x00", 2)) << "a 12-character name has a 2-byte length of 12";
  // 30 fixed bytes in each record, plus 12 letters in the first name and one in each of the other
  // nine: 321.
  EXPECT_EQ(file.size(), 10u * 30 + 12 + 9);

  HighScoreTable table;
  for (int row = 0; row < 10; ++row) {
    table.mEntries.push_back({row == 0 ? "Twelve chars" : std::string(1, static_cast<char>('a' + row)),
                              1000 - row,
                              {row, -1, 0, 0, 0, row * 2}});
  }
  // Rows past the tenth are not written.
  table.mEntries.push_back({"Eleventh", 1, {}});
  ASSERT_EQ(table.Save(App(), Folder()), SaveResult::Ok);
  EXPECT_EQ(ReadFile("highscores.dat"), file);

  // Starts with rows already in place, to show that Load replaces them instead of adding to them.
  HighScoreTable loaded = DefaultTable();
  ASSERT_EQ(loaded.Load(App(), Folder()), SaveResult::Ok);
  table.mEntries.pop_back();
  EXPECT_EQ(loaded.mEntries, table.mEntries);
}

TEST_F(HighScoresFileTest, TheDefaultTableReadsBackUnchanged) {
  const HighScoreTable saved = DefaultTable();
  ASSERT_EQ(saved.Save(App(), Folder()), SaveResult::Ok);
  HighScoreTable loaded;
  loaded.Insert({"Replaced", 3, {}});
  ASSERT_EQ(loaded.Load(App(), Folder()), SaveResult::Ok);
  EXPECT_EQ(loaded.mEntries, saved.mEntries);
}

TEST_F(HighScoresFileTest, AMissingOrMalformedFileLeavesTheTableAndTheFile) {
  const std::string good = TenRecords();
  // Offset 14 is the first score, after 2 length bytes and 12 letters. Offset 45 is the second:
  // the first record's 42 bytes, then 2 of length and 1 letter. Input that runs out is Truncated;
  // bytes left over after the tenth record, or a score out of bounds, are Corrupt.
  const gametest::MalformedCase cases[] = {
      {"empty file", "", SaveResult::Truncated},
      {"nine records", TenRecords().substr(0, good.size() - 31), SaveResult::Truncated},
      {"last record cut short", good.substr(0, good.size() - 1), SaveResult::Truncated},
      {"a name cut short", good.substr(0, 5), SaveResult::Truncated},
      {"eleven records", good + good.substr(good.size() - 31), SaveResult::Corrupt},
      {"name longer than the file", gametest::Patched(good, 0, "\xFF\xFF"), SaveResult::Truncated},
      {"a score past the bound", gametest::Patched(good, 45, Bytes().I32(Kiln::kMaxMoney + 1).mData),
       SaveResult::Corrupt},
      {"a score below it", gametest::Patched(good, 14, Bytes().I32(-Kiln::kMaxMoney - 1).mData), SaveResult::Corrupt},
  };
  for (const gametest::MalformedCase& c : cases) {
    HighScoreTable table = DefaultTable();
    ExpectRefused("highscores.dat", c, [&] { return table.Load(App(), Folder()); });
    EXPECT_EQ(table.mEntries, DefaultTable().mEntries) << c.what;
  }
  // The missing case needs the folder without the file; remove does not fail if it is already
  // gone.
  std::filesystem::remove(mDir.Path() / "highscores.dat");
  HighScoreTable table = DefaultTable();
  EXPECT_EQ(table.Load(App(), Folder()), SaveResult::Missing);
  EXPECT_EQ(table.mEntries, DefaultTable().mEntries);
}

// Scores at the bound are a table a game can write: read back as they are.
TEST_F(HighScoresFileTest, ScoresAtTheBoundAreRead) {
  std::string file = gametest::Patched(TenRecords(), 14, Bytes().I32(Kiln::kMaxMoney).mData);
  file = gametest::Patched(file, 45, Bytes().I32(-Kiln::kMaxMoney).mData);
  WriteFile("highscores.dat", file);
  HighScoreTable table = DefaultTable();
  ASSERT_EQ(table.Load(App(), Folder()), SaveResult::Ok);
  EXPECT_EQ(table.mEntries[0].mScore, Kiln::kMaxMoney);
  // The third row still holds 998, so Load keeps the file's order and does not ask for falling
  // scores.
  EXPECT_EQ(table.mEntries[1].mScore, -Kiln::kMaxMoney);
  EXPECT_TRUE(App().ProblemNotes().empty());
  EXPECT_FALSE(Exists("highscores.dat.bad"));
}

TEST_F(HighScoresFileTest, ATableThatCannotBeStoredWritesNothing) {
  const std::string file = TenRecords();
  WriteFile("highscores.dat", file);
  HighScoreTable shortTable;
  shortTable.Insert({"Alone", 5, {}});
  // Save needs ten rows: more are cut, as shown above, but fewer are refused.
  EXPECT_EQ(shortTable.Save(App(), Folder()), SaveResult::Corrupt);
  HighScoreTable longName = DefaultTable();
  // 40000 is past 32767, the most a signed two-byte length can hold. The long name sits in the
  // last row, so the file must stay whole even though nine good rows come before it.
  longName.mEntries[9].mName.assign(40000, 'x');
  EXPECT_EQ(longName.Save(App(), Folder()), SaveResult::TooLong);
  EXPECT_EQ(ReadFile("highscores.dat"), file);
}

}  // namespace
