// The end of a level: when it is over, what the player gets on the way out, and
// how customers whose leaving has finished go out of the dining room.
//
// A normal level ends once its clock has run out and the room is empty: the lit
// burners pay row by row, then the money earned decides between the result and
// the failed window. Inlay and pixel-hunt levels always complete, their time
// left turning into bonus coins first.
#include <algorithm>

#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "game/level/dining/Person.h"
#include "game/level/hunt/PixelHunt.h"
#include "game/level/trophies/TrophyCheck.h"
#include "graphics/Image.h"

namespace Kiln {

namespace {

// Time left turns into coins on this beat.
constexpr int kCoinPeriod = 15;
// Where the pixel hunt shows the purse: its coins fly there.
constexpr int kHuntPurseX = 330, kHuntPurseY = 20;
constexpr int kPayoutPeriod = 30;
constexpr int kCoffeePayout = 50;
constexpr int kCoffeeMachineLeft = 555;
constexpr int kCoffeeMachineTop = 482;

int Width(const Image* image) { return image ? image->GetWidth() : 0; }
int Height(const Image* image) { return image ? image->GetHeight() : 0; }

}  // namespace

void LevelState::CheckLevelEnd() {
  if (mResultOpened) return;
  if (mLevelType == LEVEL_INLAY) {
    CheckInlayEnd();
  } else if (mLevelType == LEVEL_PIXEL_HUNT) {
    CheckPixelHuntEnd();
  } else {
    CheckNormalEnd();
  }
}

// --- Normal levels -----------------------------------------------------------------

void LevelState::CheckNormalEnd() {
  if (TimeLeft() > 0 || !Customers().empty()) return;
  if (MoneyEarned() >= mGoal) {
    CloseLevel();
    if (!GrantEndBonuses()) return;
    BookWinCoins();
    OpenLevelComplete();
    ClearChairs();
    return;
  }
  // The input closes on this path too, so nothing can be earned after the time
  // is up while the burners pay.
  StopInput();
  if (!GrantEndBonuses()) return;
  if (!mLevelFailed && !mScreens.mMapReplaying) ++mRetryCount;
  mLevelFailed = true;
  mApp->StopAllMusic();
  mResultOpened = true;
  mOutbox.push_back(LevelEvent::kFailed);
  mApp->PlaySample(SOUND_LEVEL_FAILED);
}

bool LevelState::GrantEndBonuses() {
  CutBattery();
  if (mApp->UpdateCount() % kPayoutPeriod != 0) return false;
  // One row with lit burners pays per step, from the top down.
  for (int row = mRows - 1; row >= 0; --row) {
    if (PayBurnerRow(row)) {
      mApp->PlaySample(SOUND_GET_MONEY);
      return false;
    }
  }
  if (CashCoffee()) {
    mApp->PlaySample(SOUND_GET_MONEY);
    AddRisingText(Money(kCoffeePayout, true), FONT_BUTTON, kCoffeeMachineLeft + Width(IMAGE_COFE_MAC) / 2,
                  kCoffeeMachineTop + Height(IMAGE_COFE_MAC) / 2, 200);
    AddMoney(kCoffeePayout);
  }
  return FloatingItems().empty();
}

bool LevelState::PayBurnerRow(int row) {
  bool paid = false;
  for (int column = 0; column < Columns() && column < kFieldMaxColumns; ++column) {
    if (PutOutBurner(column, row)) {
      // The text starts half a cell above the burner's lower edge, counted on
      // the eight rows of the stove.
      const int y = mFieldY + mCellSize * (kFieldRows - row) - mCellSize / 2;
      AddRisingText(Money(1, true), FONT_DEFAULT, CellCentreX(column), y, 150);
      AddMoney(1);
      paid = true;
    }
    FieldCell* cell = CellAt(column, row);
    if (cell == nullptr || cell->mDying) continue;
    if (cell->mBonusCoin) {
      CollectBonusCoin(*cell);
      RetireCell(*cell);
    } else if (cell->mCharge) {
      SendChargeToBattery(*cell);
    }
  }
  return paid;
}

// --- Inlay and pixel-hunt levels ---------------------------------------------------

void LevelState::CheckInlayEnd() {
  if (!mStopped) {
    bool allDown = true;
    for (const DishTray* tray : Trays()) allDown = allDown && tray->mOnField;
    if (allDown) {
      CookAllFor(200);
      mStopped = true;
    }
  }
  const bool afterLastStage = BoardStage() > 3;
  const bool onBeat = mApp->UpdateCount() % kCoinPeriod == 0;
  if (Customers().empty()) {
    if (afterLastStage && TurnTimeIntoCoin(*this)) {
      FlyBonusCoin(15 - Width(IMAGE_COIN1) / 2, 15 - Height(IMAGE_COIN1) / 2, mCoinX, mCoinY);
    }
    if (TimeLeft() == 0 && afterLastStage && FloatingItems().empty() && onBeat) {
      CloseLevel();
      BookEndCoins(10);
      OpenLevelComplete();
      ClearChairs();
      ClearCustomers();
      RemoveLeavingCustomers();
      return;
    }
  }
  if (mInlaySkipped) {
    CloseLevel();
    mInlaySkipped = false;
    BookEndCoins(5);
    OpenLevelComplete();
    ClearChairs();
    ClearCustomers();
    RemoveLeavingCustomers();
  }
}

void LevelState::CheckPixelHuntEnd() {
  if (!mPixelHunt) return;
  const bool allFound = mPixelHunt->IsComplete();
  if (allFound && TurnTimeIntoCoin(*this)) FlyBonusCoin(741 - Width(IMAGE_COIN1) / 2, 40, kHuntPurseX, kHuntPurseY);
  if (TimeLeft() != 0 || mStopped || !FloatingItems().empty()) return;
  // An object still flying to its person finishes its show first.
  if (!allFound && mPixelHunt->IsObjectFlying()) return;
  CloseLevel();
  mApp->PlaySample(SOUND_GET_MONEY);
  BookEndCoins(allFound ? 10 : 5);
  OpenLevelComplete();
}

// --- Shared steps ------------------------------------------------------------------

void LevelState::StopInput() {
  mApp->SetCursor(0);
  PutDownCoffee();
  mStopped = true;
}

void LevelState::CloseLevel() {
  StopInput();
  if (!mScreens.mMapReplaying) mRetryCount = 0;
}

void LevelState::OpenLevelComplete() {
  mResultOpened = true;
  mOutbox.push_back(LevelEvent::kWon);
  mApp->StopAllMusic();
  mApp->PlaySample(SOUND_LEVEL_COMPLETE);
  StopIdleCount();
}

void LevelState::LaunchCoin(int fromX, int fromY, int toX, int toY) {
  FloatingItem* coin = AddFloatingItem(IMAGE_COIN1, 0, 0, 0, 0, 30);
  coin->mAlpha = 255;
  coin->mInFront = true;
  coin->mDelay = 0;
  coin->SetMotion(fromX, fromY, toX, toY, 200, 70);
}

void LevelState::LaunchHuntCoin(int centreX, int centreY) {
  LaunchCoin(centreX - Width(IMAGE_COIN1) / 2, centreY - Height(IMAGE_COIN1) / 2, kHuntPurseX, kHuntPurseY);
}

void LevelState::FlyBonusCoin(int fromX, int fromY, int toX, int toY) {
  LaunchCoin(fromX, fromY, toX, toY);
  mApp->PlaySample(SOUND_GET_BONUS_COIN);
}

// --- Trophies and recipes, the questions the result asks ---------------------------------------------------------

bool LevelState::HasNewTrophy() const {
  TrophyFacts facts;
  facts.mCounters = mTrophyCounters;
  facts.mExtraCoins = ExtraCoins();
  facts.mServedCount = ServedCount();
  facts.mBoardStage = BoardStage();
  facts.mMenuBookAllOwned = mScreens.mMenuBookAllOwned;
  facts.mPlayer = mApp->Player();
  return FirstNewTrophy(facts) >= 0;
}

bool LevelState::IsRecipeOwned(const std::string& name) const {
  const PlayerProfile* player = mApp->Player();
  if (player == nullptr || name.empty()) return false;
  return std::find(player->mOwnedDishes.begin(), player->mOwnedDishes.end(), name) != player->mOwnedDishes.end();
}

}  // namespace Kiln
