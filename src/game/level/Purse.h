#pragma once
// The purse: the money this attempt holds and has earned, the coins it brings
// to the result, and the two goals the money crosses.
//
// It owns its counts and the rule that books money. Every room pays through
// the level's context, which books here. Crossing a goal is announced on the
// field with a banner and a sound; the purse only says which goal, through the
// announcement it is given.
#include <functional>
#include <string>

#include "game/level/LevelContext.h"
#include "game/level/LevelFile.h"

namespace Kiln {

class Image;

// What one attempt changes in the purse, with the values every attempt starts from.
struct PurseAttempt {
  int mMoney = 0;
  int mMoneyEarned = 0;
  int mBonusCoins = 0;
  int mExtraCoins = 0;
  int mServiceMoney = 0;
  bool mMoneyShown = false;
};

class Purse : public PurseAttempt {
 public:
  // announce shows a goal's picture and plays its sound as the money crosses it.
  using Announce = std::function<void(Image* image, int sound)>;
  Purse(LevelContext& context, const LevelData& data, Announce announce);
  Purse(const Purse&) = delete;
  Purse& operator=(const Purse&) = delete;

  // Books money (never below zero held, the whole amount earned) and, in a
  // normal level, announces a goal it crosses.
  void AddMoney(int amount);
  // "Goal: $500" or "Expert goal: $800", as the intro and the calendar say it.
  std::string GoalText(bool expert) const;

 private:
  LevelContext& mContext;
  const LevelData& mData;
  Announce mAnnounce;
};

}  // namespace Kiln
