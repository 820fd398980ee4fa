#pragma once
// The purse: the money this attempt holds and has earned, the coins it brings
// to the result, and the two goals the money crosses.
//
// It owns its counts and books every dollar and every coin: what the rooms
// earn reaches it as values the level hands on (what a cascade paid, the bills
// of served trays, the payouts at the end), and a bonus coin is booked here
// with the dollar it adds to the player's money. Crossing a goal is announced
// on the field with a banner and a sound; the purse only says which goal it
// crossed, and the level announces it.
#include <string>

#include "game/level/LevelContext.h"
#include "game/level/LevelFile.h"

namespace Kiln {

// The goal a booking crossed, if any.
enum class GoalCrossed { kNone, kGoal, kExpertGoal };

// How snugly a dish was put on the stove, as the stove scored it: a cooking
// combo beside other dishes, or one of the three placement thresholds passed.
enum class Placement { kCombo, kGood, kExcellent, kIncredible };

// What one attempt changes in the purse, with the values every attempt starts from.
struct PurseAttempt {
  int mMoney = 0;
  int mMoneyEarned = 0;
  int mBonusCoins = 0;
  int mExtraCoins = 0;
  int mServiceMoney = 0;
  bool mMoneyShown = false;
};

class Purse : private PurseAttempt {
 public:
  Purse(LevelContext& context, const LevelData& data);
  Purse(const Purse&) = delete;
  Purse& operator=(const Purse&) = delete;

  // Books money (never below zero held, the whole amount earned, both held to
  // the money bound as the player's money is); in a normal level, the goal it
  // crossed (the expert one when it passed both).
  [[nodiscard]] GoalCrossed BookMoney(int amount);
  // What a placement pays: a cooking combo a dollar for each dish on the
  // stove, a placement by the threshold it passed. Booked as money.
  static int PlacementValue(Placement placement, int traysOnStove);
  [[nodiscard]] GoalCrossed BookPlacement(Placement placement, int traysOnStove);
  // A bonus coin for the result, and the dollar it adds to the player's money
  // at once.
  void BookBonusCoin();
  // The same for a coin the time left turned into, counted among the extras.
  void BookExtraCoin();
  // The coins a finished level brings to its result.
  void BookEndCoins(int coins) { mBonusCoins += coins; }
  // A normal level won: more coins for the expert goal, and an extra coin for
  // every hundred beyond it.
  void BookWinCoins();
  // The tips of the tables served, shown apart in the result; held to the bound.
  void AddServiceMoney(int tips);
  // Whether the money counter has been shown: a table's bill shows it, the
  // lesson about it hides it until then.
  void ShowMoney() { mMoneyShown = true; }
  void HideMoney() { mMoneyShown = false; }
  // "Goal: $500" or "Expert goal: $800", as the intro and the calendar say it.
  std::string GoalText(bool expert) const;
  // A new attempt starts the purse empty.
  void EmptyForAttempt() { static_cast<PurseAttempt&>(*this) = PurseAttempt{}; }

  // --- What the purse holds ------------------------------------------------------
  // The money held (never below zero) and earned, the bonus coins for the
  // result with the extras among them, the tips, and whether the money shows.
  int MoneyHeld() const { return mMoney; }
  int MoneyEarned() const { return mMoneyEarned; }
  int BonusCoins() const { return mBonusCoins; }
  int ExtraCoins() const { return mExtraCoins; }
  int ServiceMoney() const { return mServiceMoney; }
  bool MoneyShown() const { return mMoneyShown; }

  // --- Setting up a case ---------------------------------------------------------
  // The purse as a test's case finds it, one count at a time.
  void SetUpMoneyHeld(int money) { mMoney = money; }
  void SetUpMoneyEarned(int earned) { mMoneyEarned = earned; }
  void SetUpBonusCoins(int coins) { mBonusCoins = coins; }
  void SetUpExtraCoins(int coins) { mExtraCoins = coins; }

 private:
  LevelContext& mContext;
  const LevelData& mData;
};

}  // namespace Kiln
