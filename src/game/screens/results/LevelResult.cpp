#include "game/screens/results/LevelResult.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace Kiln {

namespace {
constexpr int kShareSteps = 30;
constexpr int kExpertPurseBonus = 20;
constexpr int kPlainReward = 10;
constexpr int kPerfectMiniGameGain = 10;
constexpr int kMiniGameGain = 5;
constexpr int kPerfectInlayStage = 3;

using Gate = ResultStage::Gate;

// The purse target: the purse once the gain is earned, held to the bound as
// earning holds it; false when the purse line does not count.
bool PurseTarget(const LevelResult& result, int purse, int* target) {
  int64_t gain = 0;
  if (result.Normal()) {
    if (result.Expert())
      gain = int64_t{result.mExtraCoins} + kExpertPurseBonus;
    else if (result.GoalReached())
      gain = kPlainReward;
    else
      return false;
  } else {
    gain = result.PerfectMiniGame() ? kPerfectMiniGameGain : kMiniGameGain;
  }
  *target = BoundedMoney(purse + gain);
  return true;
}

bool GateOpen(const std::vector<ResultStage>& stages, const ResultStage& stage, const CountUpState& state) {
  switch (stage.mGate) {
    case Gate::EVERY: return true;
    case Gate::THIRD: return state.mStep % 3 == 0;
    case Gate::AFTER_LOST:
      for (const ResultStage& other : stages) {
        const bool counted = other.mLine == LINE_SERVED || other.mLine == LINE_LOST;
        if (counted && state.mShown[other.mLine] != other.mTarget) return false;
      }
      return true;
  }
  return false;
}

// An expert level scores its extra and bonus coins, held to the bound.
int ExpertScore(const LevelResult& r) { return BoundedMoney(int64_t{r.mExtraCoins} + r.mBonusCoins); }
}  // namespace

bool LevelResult::PerfectMiniGame() const {
  if (mLevelType == 1) return mInlayStage > kPerfectInlayStage;
  if (mLevelType == 2) return !mObjectsLeft;
  return false;
}

int PurseStart(const LevelResult& result, int purse) {
  return result.Normal() ? purse : BoundedMoney(int64_t{purse} - result.mExtraCoins);
}

PurseLine NormalPurseLine(const LevelResult& result, int purse) {
  PurseLine line;
  line.mStart = PurseStart(result, purse);
  line.mCounts = PurseTarget(result, purse, &line.mTarget);
  return line;
}

std::vector<ResultStage> ResultStages(const LevelResult& result, int purse) {
  return ResultStages(result, NormalPurseLine(result, purse));
}

std::vector<ResultStage> ResultStages(const LevelResult& r, const PurseLine& purse) {
  std::vector<ResultStage> stages;
  const int purseTarget = purse.mTarget;
  const bool purseCounts = purse.mCounts;
  if (r.Normal()) {
    stages = {
        {LINE_SERVED, r.mServedCount, Gate::EVERY, false, 0, 0, 250},
        {LINE_LOST, r.mLostCount, Gate::THIRD, false, 0, 0, 275},
        {LINE_TIPS, BoundedMoney(int64_t{r.mMoney} - r.mServiceMoney), Gate::AFTER_LOST, true, 0, 1, 300},
        {LINE_SERVICE, r.mServiceMoney, Gate::AFTER_LOST, true, 0, 1, 320},
        {LINE_MONEY, r.mMoney, Gate::AFTER_LOST, true, 0, 1, 340},
        {LINE_BONUS, r.mBonusCoins, Gate::THIRD, false, 3, 3, 395},
        {LINE_EXTRA, r.mExtraCoins, Gate::THIRD, false, 3, 3, 420},
    };
    if (purseCounts) stages.push_back({LINE_PURSE, purseTarget, Gate::THIRD, false, 3, 3, 450});
    return stages;
  }
  if (r.mLevelType == 2) stages.push_back({LINE_SERVED, r.mServedCount, Gate::THIRD, false, 3, 3, 250});
  stages.push_back({LINE_BONUS, BoundedMoney(int64_t{r.mBonusCoins} - r.mExtraCoins), Gate::THIRD, false, 3, 3, 345});
  stages.push_back({LINE_EXTRA, r.mExtraCoins, Gate::THIRD, false, 3, 3, 370});
  if (purseCounts) stages.push_back({LINE_PURSE, purseTarget, Gate::THIRD, false, 3, 3, 400});
  return stages;
}

const ResultStage* CountUpStep(const std::vector<ResultStage>& stages, CountUpState* state) {
  auto running = std::find_if(stages.begin(), stages.end(),
                              [state](const ResultStage& stage) { return state->mShown[stage.mLine] < stage.mTarget; });
  if (running == stages.end() || !GateOpen(stages, *running, *state)) return nullptr;
  const ResultStage& stage = *running;
  const bool signal = state->mStep >= stage.mSignalLow && state->mStep <= stage.mSignalHigh;
  int& shown = state->mShown[stage.mLine];
  // A share is taken in 64 bits: a target of 30 times the step no longer fits
  // an int, and a share that wrapped would never reach its target.
  shown = stage.mShare
              ? static_cast<int>(std::min<int64_t>(int64_t{stage.mTarget} * state->mStep / kShareSteps, stage.mTarget))
              : shown + 1;
  if (shown >= stage.mTarget) {
    shown = stage.mTarget;
    state->mStep = 0;
  }
  return signal ? &stage : nullptr;
}

void SkipCountUp(const std::vector<ResultStage>& stages, CountUpState* state) {
  for (const ResultStage& stage : stages) state->mShown[stage.mLine] = stage.mTarget;
}

// ---- settlement ---------------------------------------------------------------------------

LevelReward RewardOf(const LevelResult& r) {
  LevelReward reward;
  if (r.Normal()) {
    if (r.Expert()) {
      reward = {ExpertScore(r), BoundedMoney(int64_t{r.mExtraCoins} + kExpertPurseBonus), true};
    } else {
      reward = {kPlainReward, kPlainReward, false};
    }
    return reward;
  }
  const bool perfect = r.PerfectMiniGame();
  return {BoundedMoney(r.mBonusCoins), perfect ? kPerfectMiniGameGain : kMiniGameGain, perfect};
}

int ReplayRewardOf(const LevelResult& r) {
  if (!r.Normal()) return BoundedMoney(r.mBonusCoins);
  return r.Expert() ? ExpertScore(r) : kPlainReward;
}

bool ReplayBeatsBest(const PlayerProfile& player, const LevelResult& result) {
  const int level = player.mLevel;
  if (level < 1 || level > kNumLevels) return false;
  return player.mLevels[static_cast<size_t>(level - 1)].mScore < ReplayRewardOf(result);
}

namespace {

LevelOutcome OutcomeOf(const LevelResult& r) { return {r.mGoal, r.mExpertGoal, r.mMoney}; }

void SetExpertFlag(PlayerProfile* player, int level) {
  if (level >= 1 && level <= kNumLevels) player->mExpertLevels[static_cast<size_t>(level - 1)] = 1;
}

// The snapshot of the last finished level keeps up with what the player has
// bought since, so that restoring it loses nothing.
void RaiseSnapshot(PlayerLevelRecord* record, const PlayerProfile& player) {
  if (record->mOwnedDishes != player.mOwnedDishes) {
    for (const std::string& dish : player.mOwnedDishes) {
      if (std::find(record->mOwnedDishes.begin(), record->mOwnedDishes.end(), dish) == record->mOwnedDishes.end()) {
        record->mOwnedDishes.push_back(dish);
      }
    }
    record->mOwnedDishCount = static_cast<int>(record->mOwnedDishes.size());
  }
  for (size_t slot = 0; slot < record->mUpgradeLevels.size(); ++slot) {
    record->mUpgradeLevels[slot] = std::max(record->mUpgradeLevels[slot], player.mUpgradeLevels[slot]);
  }
  record->mUpgradeLevel5 = std::max(record->mUpgradeLevel5, player.mUpgradeLevels[5]);
  record->mDecor1 = std::max(record->mDecor1, player.mDecor1);
  record->mDecor2 = std::max(record->mDecor2, player.mDecor2);
  for (size_t r = 0; r < record->mTablePairs.size(); ++r) {
    if (record->mTablePairs[r].second < player.mTablePairs[r].second) {
      record->mTablePairs = player.mTablePairs;
      break;
    }
  }
}

// The economy of `economy` with the level's result (score, goals, money made) of `result`.
PlayerLevelRecord WithResultOf(PlayerLevelRecord economy, const PlayerLevelRecord& result) {
  economy.mScore = result.mScore;
  economy.mGoal = result.mGoal;
  economy.mExpertGoal = result.mExpertGoal;
  economy.mEndMoney = result.mEndMoney;
  return economy;
}

// What an improved replay pays into the purse: a normal level only its expert
// reward, a mini-game its gain.
int ReplayGainOf(const LevelResult& result, int reward) {
  if (result.Normal()) return result.Expert() ? reward : 0;
  return result.PerfectMiniGame() ? kPerfectMiniGameGain : kMiniGameGain;
}

bool SettleReplay(PlayerRoster* roster, const LevelResult& result) {
  PlayerProfile* player = roster->Current();
  if (!ReplayBeatsBest(*player, result)) return false;
  const int level = player->mLevel;
  const int reward = ReplayRewardOf(result);
  const int oldScore = player->mLevels[static_cast<size_t>(level - 1)].mScore;
  if (result.Normal() ? result.Expert() : result.PerfectMiniGame()) SetExpertFlag(player, level);
  player->Earn(ReplayGainOf(result, reward));
  const int lastFinished = roster->GetFirstUnfinishedLevel() - 1;
  PlayerLevelRecord* last = lastFinished >= 1 ? &player->mLevels[static_cast<size_t>(lastFinished - 1)] : nullptr;
  if (last != nullptr) last->mMoney = BoundedMoney(int64_t{last->mMoney} + reward - oldScore);
  // The last finished level's record holds the player's real progress, which
  // the end of the replay restores. When that level is the one replayed, its
  // new result is stored without the rolled-back economy the replay ran on,
  // which would take the place of everything earned and bought since.
  const PlayerLevelRecord real = last != nullptr ? *last : PlayerLevelRecord{};
  player->mLastLevelScore = reward;
  player->mCarriedCharge = result.mBatteryCharge;
  roster->StoreLevelResult(level, reward, OutcomeOf(result));
  if (last == nullptr) return true;
  if (level == lastFinished) *last = WithResultOf(real, *last);
  RaiseSnapshot(last, *player);
  return true;
}

// A profile roster holding only a copy of the current profile, to try a
// settlement on without touching the real one.
PlayerRoster CopyOfCurrent(const PlayerProfile& player) {
  PlayerRoster copy;
  copy.mPlayers.push_back(std::make_unique<PlayerProfile>(player));
  copy.mCurrentPlayer = 0;
  return copy;
}

}  // namespace

PurseLine ReplayPurseLine(const PlayerRoster& roster, const LevelResult& result) {
  const PlayerProfile* player = roster.Current();
  if (player == nullptr) return {};
  PlayerRoster before = CopyOfCurrent(*player);
  before.RestoreProgressAtLevel(before.GetFirstUnfinishedLevel() - 1);
  PlayerRoster after = CopyOfCurrent(*player);
  SettleLevel(&after, result, true);
  return {before.Current()->mMoney, after.Current()->mMoney, true};
}

bool SettleLevel(PlayerRoster* roster, const LevelResult& result, bool replay) {
  PlayerProfile* player = roster->Current();
  if (player == nullptr) return false;
  bool save = true;
  if (replay) {
    save = SettleReplay(roster, result);
    roster->RestoreProgressAtLevel(roster->GetFirstUnfinishedLevel() - 1);
  } else {
    const LevelReward reward = RewardOf(result);
    if (reward.mExpertFlag) SetExpertFlag(player, player->mLevel);
    player->Earn(reward.mPurseGain);
    player->mLastLevelScore = reward.mScore;
    player->mCarriedCharge = result.mBatteryCharge;
    roster->StoreLevelResult(player->mLevel, reward.mScore, OutcomeOf(result));
  }
  player->mLevel = roster->GetFirstUnfinishedLevel();
  return save;
}

}  // namespace Kiln
