#pragma once
// What a won level is worth, apart from any window: the lines the result window
// counts up (their order, pace, sounds and stars) and the settlement that pays
// the reward into the profile, in its normal form and in the form of a replay,
// which pays only an improvement.
#include <array>
#include <vector>

#include "game/data/PlayerProfile.h"

namespace Kiln {

struct LevelView;

// The figures of a finished level that the result window reads.
struct LevelResult {
  int mLevelType = 0;  // 0 normal, 1 Inlay, 2 pixel hunt
  int mMoney = 0;
  int mServiceMoney = 0;
  int mGoal = 0;
  int mExpertGoal = 0;
  int mServedCount = 0;
  int mLostCount = 0;
  int mBonusCoins = 0;
  int mExtraCoins = 0;
  int mInlayStage = 0;
  int mBatteryCharge = 0;
  bool mObjectsLeft = false;  // the pixel hunt still had objects to find

  bool Normal() const { return mLevelType == 0; }
  // Equal money is not enough for either result.
  bool Expert() const { return Normal() && mMoney > mExpertGoal; }
  bool GoalReached() const { return mMoney > mGoal; }
  bool PerfectMiniGame() const;
};

LevelResult ReadLevelResult(const LevelView& level);

// ---- count-up ------------------------------------------------------------------------------
enum ResultLine {
  LINE_SERVED,
  LINE_LOST,
  LINE_TIPS,
  LINE_SERVICE,
  LINE_MONEY,
  LINE_BONUS,
  LINE_EXTRA,
  LINE_PURSE,
  LINE_COUNT
};

struct ResultStage {
  enum Gate { EVERY, THIRD, AFTER_LOST };
  ResultLine mLine;
  int mTarget;
  Gate mGate;
  bool mShare;      // the value is target x step / 30, else it climbs by one
  int mSignalLow;   // the count sound and a star play while the step counter is
  int mSignalHigh;  // between these two
  int mStarY;
};

struct CountUpState {
  std::array<int, LINE_COUNT> mShown{};
  int mStep = 0;
};

// The purse the window starts from: in a mini-game level the extra coins went
// into the purse during the level, so they are counted up again. Held to the
// money bound, as every line the window counts is.
int PurseStart(const LevelResult& result, int purse);

// The purse line: the figure it starts from, the one it counts to, and whether
// it counts at all.
struct PurseLine {
  int mStart = 0;
  int mTarget = 0;
  bool mCounts = false;
};
// A level played on from the profile's purse.
PurseLine NormalPurseLine(const LevelResult& result, int purse);
// A replay plays on the purse of back then, which its end puts back: the line
// runs from the player's own purse to what that purse is once the replay is
// settled, which gains only an improvement on the stored score.
PurseLine ReplayPurseLine(const PlayerRoster& roster, const LevelResult& result);

// The stages of the level's kind, in order; the purse line has none when it
// does not count (a normal level that reached neither goal).
std::vector<ResultStage> ResultStages(const LevelResult& result, const PurseLine& purse);
std::vector<ResultStage> ResultStages(const LevelResult& result, int purse);
// One count step; the stage that signalled (sound and star), or null. The
// caller adds 1 to the step counter after every call.
const ResultStage* CountUpStep(const std::vector<ResultStage>& stages, CountUpState* state);
// Every line at once at its final value.
void SkipCountUp(const std::vector<ResultStage>& stages, CountUpState* state);

// ---- settlement ---------------------------------------------------------------------------
struct LevelReward {
  int mScore = 0;  // stored as the level's result
  int mPurseGain = 0;
  bool mExpertFlag = false;
};
LevelReward RewardOf(const LevelResult& result);
// A replay's worth, compared with the stored score.
int ReplayRewardOf(const LevelResult& result);
// Whether a replay of the profile's level beats its stored score: only then is
// anything paid or stored.
bool ReplayBeatsBest(const PlayerProfile& player, const LevelResult& result);

// The finishing step on the current profile. Returns true when the profile
// file must be saved (always in the normal form; in a replay only when the
// stored score improved). In both forms the player's level ends as the first
// unfinished one.
bool SettleLevel(PlayerRoster* roster, const LevelResult& result, bool replay);

}  // namespace Kiln
