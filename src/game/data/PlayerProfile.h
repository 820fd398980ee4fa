#pragma once
// One player's saved game, the per-level snapshots of its economy, and the list
// of every player on the machine with the one playing now.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kiln {

constexpr int kNumLevels = 70;
constexpr int kNumRestaurants = 5;
constexpr int kNumUpgradeSlots = 8;
constexpr int kNumReservedFlags = 8;
constexpr int kNumHints = 70;
// Ten trophies of the trophy room and one more slot that is stored but never set.
constexpr int kNumTrophySlots = 11;
// The purse, a level record's money, scores and goals, and every sum made of
// them (a purse and its reward, seventy scores for the high-score table) are
// held within this bound. Play earns tens of coins a level; even with every
// data number at its own bound (a million) a level's money stays far below it,
// and twice the bound still fits in an int, so a sum of two held values never
// wraps. A saved value past it was made by no game: it is damage.
inline constexpr int kMaxMoney = 1000000000;
// The sum held within the bound.
int BoundedMoney(int64_t sum);
inline bool WithinMoneyBound(int value) { return value >= -kMaxMoney && value <= kMaxMoney; }
// The dish every new menu starts with.
inline constexpr const char* kStarterDish = "TobrelMain";

// (restaurant number, table level), one per restaurant in restaurant order. The
// lists are always exactly five long, so they are arrays rather than vectors.
using TablePair = std::pair<int, int>;
using TablePairs = std::array<TablePair, kNumRestaurants>;
TablePairs StartTablePairs();

// The economy as it stood when a level was won.
struct PlayerLevelRecord {
  int mMoney = 0;
  int mScore = 0;  // 0 = not won
  int mRestaurant = 0;
  int mOwnedDishCount = 0;
  std::vector<std::string> mOwnedDishes;
  int mDecor1 = 0;
  int mDecor2 = 0;
  std::array<int, 5> mUpgradeLevels{};  // profile slots 0..4
  TablePairs mTablePairs{};
  int mCarriedCharge = 0;
  int mReserved = 0;
  int mUpgradeLevel5 = 0;
  int mGoal = 0;
  int mExpertGoal = 0;
  int mEndMoney = 0;

  bool operator==(const PlayerLevelRecord&) const = default;
};

struct PlayerProfile {
  PlayerProfile();

  // Back to a new game; keeps the name, the hint switch, the shown hints and trophies.
  void ResetProgress();

  // The money between levels has one road: a purchase spends, a reward earns,
  // a fresh start empties. Spend pays only what the player holds, and only a
  // price above nothing (a price below it would fill the purse): false, and
  // nothing paid, otherwise. Earnings stop at the bound.
  bool CanAfford(int price) const { return price > 0 && mMoney >= price; }
  [[nodiscard]] bool Spend(int price);
  void Earn(int amount) { mMoney = BoundedMoney(int64_t{mMoney} + amount); }
  void EmptyMoney() { mMoney = 0; }
  // A fresh start at the first level: the economy back to nothing, the records,
  // owned dishes, trophies and hints kept.
  void ResetEconomy();

  std::string mName;
  int mLevel = 1;  // next level to play, 1..70, 71 once all are won
  int mRestaurant = 0;
  int mMoney = 0;
  int mReserved = 0;
  bool mNewGameFlag = true;
  bool mHintsDisabled = false;
  std::array<int, kNumReservedFlags> mReservedFlags{1};
  int mOwnedDishCount = 0;                            // as last loaded; not kept in step with the list
  std::array<PlayerLevelRecord, kNumLevels> mLevels;  // level n at n - 1
  std::vector<std::string> mOwnedDishes;
  std::array<int, kNumUpgradeSlots> mUpgradeLevels{};
  int mDecor1 = 0;
  int mDecor2 = 0;
  TablePairs mTablePairs = StartTablePairs();
  int mCarriedCharge = 0;
  std::array<int, kNumLevels> mExpertLevels{};
  int mLastLevelScore = 0;
  std::array<int, kNumHints> mHintShown{};
  std::array<int, kNumTrophySlots> mTrophies{};

  bool operator==(const PlayerProfile&) const = default;

 private:
  // Every record back to the start state, with copies of the profile's lists.
  void ResetLevelRecords();
};

// What the running level adds to a stored result.
struct LevelOutcome {
  int mGoal = 0;
  int mExpertGoal = 0;
  int mEndMoney = 0;
};

// Every profile in creation order and the index of the one playing.
class PlayerRoster {
 public:
  // The playing profile, or null when the index names none.
  PlayerProfile* Current();
  const PlayerProfile* Current() const;
  // Appends a profile (made with the defaults) and returns it; does not make it current.
  PlayerProfile& Add(const std::string& name);

  // Snapshot of the current profile into its record of the level (level 0 and
  // below store into level 1); the score and the outcome held to the bound. False, changing nothing, without a current
  // profile or for a level above the last.
  bool StoreLevelResult(int level, int score, const LevelOutcome& outcome);
  // The current profile's economy from its record of the level; level 0 gives the
  // start values. False, changing nothing, without a current profile or for a
  // level outside 0..70.
  bool RestoreProgressAtLevel(int level);
  // Writes what the current profile owns now (money, recipes, equipment, decor,
  // tables) into the record of its last finished level: the record that a
  // restart, a lost level and the end of a replay return to, so that whatever
  // was bought since that level is kept. Earlier records stay as they are, so
  // replaying a level still starts from the state before it. False, changing
  // nothing, without a current profile or before the first level is won.
  bool KeepPurchases();
  // First level whose record has no score; 71 when all are won; 1 without a
  // current profile.
  int GetFirstUnfinishedLevel() const;
  // The current profile's level set to its first unfinished one and its economy to
  // the record of the level before, as after loading. Nothing without a current profile.
  void PrepareCurrentForPlay();

  std::vector<std::unique_ptr<PlayerProfile>> mPlayers;
  int mCurrentPlayer = -1;
};

}  // namespace Kiln
