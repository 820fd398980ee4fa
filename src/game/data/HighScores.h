#pragma once
// The machine's ten best finished games, best first, and "highscores.dat".
#include <array>
#include <string>
#include <vector>

#include "game/data/SaveData.h"

namespace Kiln {

class KilnAppBase;
struct PlayerProfile;

inline constexpr const char* kHighScoresFileName = "highscores.dat";
constexpr int kHighScoreRows = 10;
constexpr int kHighScoreColumns = 6;

struct HighScoreEntry {
  std::string mName;
  int mScore = 0;
  // Column k counts the levels 10k+1 to 10k+10 won at expert standard.
  std::array<int, kHighScoreColumns> mColumns{};

  bool operator==(const HighScoreEntry&) const = default;
};

// The entry a finished game earns: the sum of the scores of the levels before the
// profile's level, and its expert marks summed by tens (levels 61-70 have no
// column); each sum held within the money bound.
HighScoreEntry MakeHighScoreEntry(const PlayerProfile& profile, const std::string& name);

class HighScoreTable {
 public:
  // Appends the ten default rows (it does not clear the table); the names are the
  // language's texts for them, best first.
  void AddDefaultHighScores(const std::array<std::string, kHighScoreRows>& names);
  // Places the entry by score: above every entry it equals, and at the top when
  // it is at least the best. The table is then cut back to ten. Returns the new
  // entry's row, or kHighScoreRows when it fell off the end.
  int Insert(const HighScoreEntry& entry);

  // The ten rows as stored. TooLong for a name that does not fit its length field.
  SaveWriter Encode() const;
  // Replaces the table with a file's records. A file must hold exactly ten whole
  // records, as every save writes, with scores within the money bound; anything
  // else is refused and the table kept.
  SaveResult Decode(Buffer& bytes);

  // Replaces the table from the save folder's file when it is there and sound;
  // otherwise the table stays (a refused file is kept and copied aside).
  SaveResult Load(KilnAppBase& app, const std::string& saveFolder);
  // Writes the first ten rows; a table of fewer than ten is refused (Corrupt) and
  // nothing is written. A failed save keeps the old file.
  SaveResult Save(KilnAppBase& app, const std::string& saveFolder) const;

  std::vector<HighScoreEntry> mEntries;
};

}  // namespace Kiln
