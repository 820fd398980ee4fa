/*
 * Keeps a table of the ten best results, highest score first, and moves it to and from a save
 * file. A result is built from a player's profile by MakeHighScoreEntry and placed by Insert,
 * which relies on the descending order that the default rows start with. Encode and Decode must
 * agree on the order of fields, and Decode replaces the table only when exactly ten rows were
 * read.
 */
#include "game/data/HighScores.h"

#include <algorithm>
#include <cstdint>

#include "app/KilnAppBase.h"
#include "game/data/PlayerProfile.h"

namespace Kiln {

namespace {

struct DefaultRow {
  int mScore;
  std::array<int, kHighScoreColumns> mColumns;
};

// Scores must stay in descending order, as Insert compares with the first row and searches up from
// the last.
constexpr std::array<DefaultRow, kHighScoreRows> kDefaultRows{{
    {100, {10, 8, 6, 5, 4, 3}},
    {90, {9, 8, 7, 5, 2, 1}},
    {80, {8, 7, 6, 5, 4, 3}},
    {70, {8, 5, 3, 3, 2, 1}},
    {60, {8, 4, 3, 2, 2, 1}},
    {50, {5, 3, 3, 2, 2, 1}},
    {40, {4, 3, 3, 2, 2, 1}},
    {30, {4, 2, 2, 1, 1, 0}},
    {20, {3, 2, 2, 1, 0, 0}},
    {10, {2, 1, 1, 0, 0, 0}},
}};

}  // namespace

HighScoreEntry MakeHighScoreEntry(const PlayerProfile& profile, const std::string& name) {
  HighScoreEntry entry;
  entry.mName = name;
  // The level can hold anything a file held; only the records that exist count.
  // The sums are held to the money bound, as the file's reader holds them.
  const int finished = std::clamp(profile.mLevel - 1, 0, kNumLevels);
  // Summed in 64 bits so that the total cannot overflow before BoundedMoney brings it back to an
  // int.
  int64_t score = 0;
  // mLevel counts from 1 and names the level not yet finished: at 5, the records 0 to 3 are added.
  for (int i = 0; i < finished; ++i) score += profile.mLevels[static_cast<size_t>(i)].mScore;
  entry.mScore = BoundedMoney(score);
  for (int column = 0; column < kHighScoreColumns; ++column) {
    int64_t marks = 0;
    // Each column owns ten consecutive marks; column 2 sums elements 20 to 29.
    for (int i = 0; i < 10; ++i) marks += profile.mExpertLevels[static_cast<size_t>(column * 10 + i)];
    entry.mColumns[static_cast<size_t>(column)] = BoundedMoney(marks);
  }
  return entry;
}

void HighScoreTable::AddDefaultHighScores(const std::array<std::string, kHighScoreRows>& names) {
  for (size_t row = 0; row < kDefaultRows.size(); ++row) {
    mEntries.push_back({names[row], kDefaultRows[row].mScore, kDefaultRows[row].mColumns});
  }
}

// Returns the row the entry took, counted from 0, or kHighScoreRows when it did not make the
// table. Among the default rows a score of 70 climbs from the bottom past 10 to 70, stops below 80
// and takes row 3.
int HighScoreTable::Insert(const HighScoreEntry& entry) {
  int row = 0;
  if (!mEntries.empty() && entry.mScore < mEntries.front().mScore) {
    // From the bottom up, the first entry strictly better: the new one goes right
    // below it, so that it stands above every entry it ties with.
    row = static_cast<int>(mEntries.size());
    while (row > 0 && mEntries[static_cast<size_t>(row - 1)].mScore <= entry.mScore) --row;
  }
  mEntries.insert(mEntries.begin() + row, entry);
  // In a full table this drops the lowest row, which is the new entry itself when it was placed at
  // row 10.
  if (mEntries.size() > static_cast<size_t>(kHighScoreRows)) mEntries.resize(kHighScoreRows);
  return std::min(row, kHighScoreRows);
}

SaveWriter HighScoreTable::Encode() const {
  SaveWriter writer;
  const size_t rows = std::min(mEntries.size(), static_cast<size_t>(kHighScoreRows));
  for (size_t row = 0; row < rows; ++row) {
    // Name, score, columns: Decode reads them back in this order.
    writer.String(mEntries[row].mName);
    writer.Int32(mEntries[row].mScore);
    writer.Int32s(mEntries[row].mColumns);
  }
  return writer;
}

SaveResult HighScoreTable::Decode(Buffer& bytes) {
  SaveReader reader(bytes);
  std::vector<HighScoreEntry> loaded;
  while (!reader.Failed() && !reader.AtEnd()) {
    // Data left after ten rows means an eleventh. The failure ends the loop after this pass, and
    // what the pass adds to loaded is discarded.
    if (loaded.size() == static_cast<size_t>(kHighScoreRows)) reader.Fail(SaveResult::Corrupt);
    HighScoreEntry entry;
    reader.String(entry.mName);
    reader.Int32Within(entry.mScore, kMaxMoney);
    reader.Int32s(entry.mColumns);
    loaded.push_back(std::move(entry));
  }
  // Too few rows count as truncated, unless the reader has already failed for a reason of its own.
  if (!reader.Failed() && loaded.size() != static_cast<size_t>(kHighScoreRows)) reader.Fail(SaveResult::Truncated);
  if (reader.Failed()) return reader.Result();
  mEntries = std::move(loaded);
  return SaveResult::Ok;
}

SaveResult HighScoreTable::Load(KilnAppBase& app, const std::string& saveFolder) {
  return LoadSaveFile(app, SaveFilePath(saveFolder, kHighScoresFileName),
                      [this](Buffer& bytes) { return Decode(bytes); });
}

SaveResult HighScoreTable::Save(KilnAppBase& app, const std::string& saveFolder) const {
  // A short table is not written, since Decode would turn it down as truncated.
  if (mEntries.size() < static_cast<size_t>(kHighScoreRows)) return SaveResult::Corrupt;
  return WriteSaveFile(app, SaveFilePath(saveFolder, kHighScoresFileName), Encode());
}

}  // namespace Kiln
