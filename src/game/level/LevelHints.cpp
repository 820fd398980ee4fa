// The tutorial: which hint is due and when its wait is over.
//
// Sections: helpers; showing one hint; the groups UpdateHints tries in order
// (Inlay, pixel hunt, first level, coffee machine, battery, turning a dish,
// field items, map shops); CheckHintDone; the hover cursor; target finders.
#include <optional>

#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "game/level/Person.h"
#include "graphics/Image.h"
#include "widgets/InputCodes.h"

namespace Kiln {

namespace {

using HintClose = LevelHost::HintClose;

constexpr int kHandCursor = 1;
constexpr int kArrowCursor = 0;
constexpr int kFullGlow = 255;
constexpr float kCoffeeLessonMood = 35.0f;
constexpr int kMoneyHintWait = 120;
constexpr int kBatteryHintWait = 55;
constexpr int kMapSceneWait = 500;
constexpr int kCoffeeMachineX = 555, kCoffeeMachineY = 482;

int W(const Image* image) { return image != nullptr ? image->GetWidth() : 0; }
int H(const Image* image) { return image != nullptr ? image->GetHeight() : 0; }

// Left and top edges inside, right and bottom ones outside.
bool InRect(int x, int y, int left, int top, int width, int height) {
  return x >= left && x < left + width && y >= top && y < top + height;
}

// One hint as the tutorial shows it.
struct HintShow {
  int mNumber;
  int mX, mY, mPlacement;
  std::string mText;
  HintClose mClose;
};

}  // namespace

// ---- showing one hint --------------------------------------------------------------------------

namespace {

class HintShower {
 public:
  explicit HintShower(LevelState& level) : mLevel(level) {}

  bool Show(const HintShow& hint) {
    // Recorded before the bubble opens, so that the host can keep the record at once.
    if (PlayerProfile* player = mLevel.Player()) player->mHintShown[static_cast<size_t>(hint.mNumber)] = 1;
    mLevel.mApp->ShowHint(hint.mX, hint.mY, hint.mPlacement, hint.mText, hint.mClose);
    mLevel.mActiveHint = hint.mNumber;
    // Only the move lessons and the hints that point elsewhere keep the move arrows.
    if (hint.mNumber != 24 && hint.mNumber != 25 && hint.mNumber != 36) mLevel.mHintCell = nullptr;
    ApplyExtraEffects(hint.mNumber);
    mLevel.mApp->PlaySample(SOUND_HINT_APPEAR);
    return true;
  }

 private:
  void ApplyExtraEffects(int number) {
    LevelState& l = mLevel;
    switch (number) {
      case 0:
        l.SetMoveHint(4, 4, 4, 3);
        l.mSelectedCell = nullptr;
        break;
      case 1: l.SetMoveHint(4, 4, 4, 3); break;
      case 3:
        // The dish the player carries gets a lit square to cook on.
        for (int c = 4; c <= 5; ++c) {
          for (int r = 3; r <= 4; ++r) {
            l.mBurners[static_cast<size_t>(c)][static_cast<size_t>(r)] = 1;
            l.mBurnerGlow[static_cast<size_t>(c)][static_cast<size_t>(r)] = kFullGlow;
          }
        }
        break;
      case 29:
        l.mMoneyShown = false;
        l.mMoneyHintTicks = 0;
        break;
      case 13:
        // The guest the coffee lesson is about looks in need of one.
        if (!l.mCustomers.empty()) l.mCustomers.front()->mMood = kCoffeeLessonMood;
        break;
      case 15: l.mBatteryCharge = l.mBatteryCapacity; break;  // so that it can be fired
      case 16: l.mBatteryHintTicks = 0; break;
      case 31: l.mSideLightningHint = false; break;
      default: break;
    }
  }

  LevelState& mLevel;
};

}  // namespace

// ---- the groups, in the order they are tried --------------------------------------------------

namespace {

class HintPlanner {
 public:
  HintPlanner(LevelState& level, const PlayerProfile& player)
      : mL(level), mP(player), mTarget(level.mScreens.mTransitionTarget) {}

  // The hint due now, if any; `postpone` ends the whole decision for this call.
  std::optional<HintShow> Next(bool& postpone) {
    if (auto hint = Inlay()) return hint;
    if (auto hint = PixelHunt()) return hint;
    if (auto hint = FirstLevel()) return hint;
    if (auto hint = CoffeeMachine()) return hint;
    if (auto hint = Battery()) return hint;
    if (auto hint = TurnDish()) return hint;
    if (auto hint = FieldItems(postpone); hint || postpone) return hint;
    return MapShops();
  }

 private:
  bool Shown(int n) const { return mP.mHintShown[static_cast<size_t>(n)] == 1; }
  int Level() const { return mP.mLevel; }
  bool AtRest() const { return mL.IsFieldAtRest(); }
  bool OnBoard() const { return mTarget == ScreenTarget::kBoard; }
  bool OnMap() const { return mTarget == ScreenTarget::kMap; }
  bool NoTray() const { return mL.mCarried == nullptr; }
  bool NoCoffee() const { return !mL.mCarryingCoffee; }
  bool NoHint() const { return mL.mActiveHint == -1; }
  int Glow(int c, int r) const { return mL.mBurnerGlow[static_cast<size_t>(c)][static_cast<size_t>(r)]; }
  std::string Text(int n) const { return mL.mApp->LevelText(n); }
  std::string Marker(const char* m) const { return mL.mApp->LevelTextByMarker(m); }
  // Level 0 has no entry in the level list.
  bool ProfileLevelIsInlay() const { return Level() >= 1 && mL.mApp->InlayLevelFlag(Level() - 1) == 1; }
  const FieldCell* Cell(int c, int r) const { return mL.CellAt(c, r); }
  int CellX(int c, int r) const { return static_cast<int>(Cell(c, r)->mX); }
  int CellY(int c, int r, float dy) const { return static_cast<int>(Cell(c, r)->mY + dy); }

  std::optional<HintShow> Inlay() const {
    if (mL.mLevelType != LEVEL_INLAY || !ProfileLevelIsInlay()) return std::nullopt;
    if (!Shown(24) && Glow(4, 4) == kFullGlow) {
      return HintShow{24, mL.mFieldX + 200, mL.mFieldY + 200, 1, Text(119), HintClose::kShown};
    }
    if (!Shown(36) && mL.mHintTrayPending && Level() == 5) {
      const bool high = mL.mHintTrayY < 300;
      return HintShow{36,
                      mL.mHintTrayX,
                      high ? mL.mHintTrayY + 30 : mL.mHintTrayY - 30,
                      high ? 1 : 0,
                      Marker("hint_inlay_take_tobrel"),
                      HintClose::kHidden};
    }
    return std::nullopt;
  }

  std::optional<HintShow> PixelHunt() const {
    if (mL.mLevelType != LEVEL_PIXEL_HUNT || Shown(25)) return std::nullopt;
    // On the map the countdown runs on below zero; the hint waits for the map to let go.
    if (--mL.mHintDelay < 1 && !mL.mScreens.mMapHasFocus) {
      return HintShow{25, 711, 50, 3, Text(120), HintClose::kHidden};
    }
    return std::nullopt;
  }

  std::optional<HintShow> FirstLevel() const {
    if (Level() != 1 || !NoHint() || !OnBoard()) return std::nullopt;
    if (mL.mMoneyShown) ++mL.mMoneyHintTicks;
    const bool fieldLesson = AtRest() && mL.mFieldHintsOn && Cell(4, 4) != nullptr && Cell(4, 3) != nullptr;
    const bool lock = mL.mArrivalLock;
    const bool trays = !mL.mTrays.empty();
    if (!Shown(0) && fieldLesson) return HintShow{0, CellX(4, 4), CellY(4, 3, 30), 1, Text(87), HintClose::kHidden};
    if (!Shown(1) && fieldLesson) return HintShow{1, CellX(4, 4), CellY(4, 4, 30), 3, Text(88), HintClose::kHidden};
    if (!Shown(23) && Glow(4, 4) == kFullGlow && fieldLesson) {
      return HintShow{23, CellX(4, 4), CellY(4, 3, 30), 1, Text(89), HintClose::kShown};
    }
    if (!Shown(2) && trays && lock) {
      const DishTray& tray = *mL.mTrays.front();
      return HintShow{
          2, static_cast<int>(tray.mX + 35), static_cast<int>(tray.mY - 30), 0, Text(90), HintClose::kHidden};
    }
    if (!Shown(3) && trays && !NoTray() && lock && Cell(4, 4) != nullptr && Cell(4, 4)->mAtRest &&
        Cell(4, 3) != nullptr) {
      return HintShow{3, CellX(4, 4), CellY(4, 3, 30), 1, Text(91), HintClose::kUnchanged};
    }
    if (!Shown(29) && mL.mMoneyHintTicks > kMoneyHintWait && Shown(3) && lock && !mL.mTables.empty()) {
      const GroupChair& table = *mL.mTables.front();
      return HintShow{
          29, static_cast<int>(table.mX), static_cast<int>(table.mY - 90), 0, Marker("Money"), HintClose::kShown};
    }
    if (!Shown(6) && Shown(29) && NoTray() && lock) {
      return HintShow{6, W(IMAGE_CALENDAR) / 2 + 385, 491, 0, Text(93), HintClose::kShown};
    }
    if (!Shown(22) && mL.mTimeLeft == 0 && !mL.mCustomers.empty() && NoTray()) {
      const int celWidth = IMAGE_CLOCK != nullptr ? IMAGE_CLOCK->GetCelWidth() : 0;
      return HintShow{22, celWidth / 2, 100, 1, Text(112), HintClose::kShown};
    }
    return std::nullopt;
  }

  // The first table with a customer on a chair; -1 when none.
  int FirstTableWithCustomer() const {
    for (size_t i = 0; i < mL.mTables.size(); ++i) {
      for (const auto& chair : mL.mTables[i]->mChairs) {
        if (chair->mPerson != nullptr) return static_cast<int>(i);
      }
    }
    return -1;
  }

  std::optional<HintShow> CoffeeMachine() const {
    if (Level() != mL.mEnableLevels[1] || !NoHint() || mL.mStopped || !AtRest() || !NoTray() || mL.mTables.empty() ||
        !OnBoard()) {
      return std::nullopt;
    }
    const GroupChair& first = *mL.mTables.front();
    bool seated = false;
    for (const auto& chair : first.mChairs) seated = seated || chair->mPerson != nullptr;
    if (!seated || !first.mShowHearts) return std::nullopt;
    const bool customers = !mL.mCustomers.empty();
    if (!Shown(13)) {
      if (customers && NoCoffee() && mL.mCoffeeLevel >= mL.mCoffeeCapacity) {
        return HintShow{13, W(IMAGE_COFE_MAC) / 2 + kCoffeeMachineX, 502, 0, Text(94), HintClose::kHidden};
      }
      return std::nullopt;
    }
    if (!Shown(14) && customers && !NoCoffee()) {
      const int index = FirstTableWithCustomer();
      if (index < 0) return std::nullopt;
      mL.mCoffeeHintTable = index;
      const GroupChair& table = *mL.mTables[static_cast<size_t>(index)];
      return HintShow{14,       static_cast<int>(table.mX), static_cast<int>(table.mY - 100), 0,
                      Text(95), HintClose::kHidden};
    }
    return std::nullopt;
  }

  std::optional<HintShow> Battery() const {
    if (Level() != mL.mEnableLevels[2] || mL.mStopped || !AtRest() || !NoTray() || !NoCoffee() || !OnBoard()) {
      return std::nullopt;
    }
    const int x = W(IMAGE_AKKUM) / 2 + mL.mBatteryX, y = mL.mBatteryY;
    const bool crowd = mL.mCustomers.size() > 2;
    if (!Shown(15) && crowd && !mL.mBatteryRunning && mL.mTrays.size() > 2) {
      return HintShow{15, x, y, 0, Text(97), HintClose::kHidden};
    }
    if (Shown(15) && !Shown(16) && mL.mBatteryRunning && crowd && ++mL.mBatteryHintTicks >= kBatteryHintWait) {
      return HintShow{16, 450, 300, 0, Text(98), HintClose::kShown};
    }
    if (Shown(15) && !Shown(17) && !mL.mBatteryRunning) return HintShow{17, x, y, 0, Text(99), HintClose::kShown};
    return std::nullopt;
  }

  std::optional<HintShow> TurnDish() const {
    if (Shown(20) || NoTray() || Level() < 2 || mL.mStopped || !NoHint() || !NoCoffee() || !OnBoard()) {
      return std::nullopt;
    }
    const DishType* type = mL.DishTypeAt(mL.mCarried->mDishType);
    if (type == nullptr || type->mNextRot == type->mMainDish) return std::nullopt;
    const int x = static_cast<int>(mL.mCarried->mX), y = static_cast<int>(mL.mCarried->mY);
    return HintShow{20, x, y, y < 300 ? 1 : 0, Text(109), HintClose::kHidden};
  }

  static HintShow AtCell(int number, const FieldCell& cell, std::string text, HintClose close) {
    const int x = static_cast<int>(cell.mX);
    if (cell.mY < 300) return HintShow{number, x, static_cast<int>(cell.mY + 20), 1, std::move(text), close};
    return HintShow{number, x, static_cast<int>(cell.mY - 20), 0, std::move(text), close};
  }

  std::optional<HintShow> FieldItems(bool& postpone) const {
    if (Level() < 2 || mL.mStopped || !AtRest() || !NoHint() || !NoCoffee() || !OnBoard()) return std::nullopt;
    // A target under a dish on the stove cannot be pointed at: decide later.
    auto target = [&](int n, FieldCell* cell, int text, HintClose close) -> std::optional<HintShow> {
      if (cell == nullptr) return std::nullopt;
      if (mL.IsCellUnderTray(*cell)) {
        postpone = true;
        return std::nullopt;
      }
      return AtCell(n, *cell, Text(text), close);
    };
    const bool afterIntro = mL.mTick >= mL.mIntroEndTick;
    if (!Shown(11) && NoTray() && Level() >= 3) {
      if (auto hint = target(11, mL.FindCoinCell(), 108, HintClose::kHidden); hint || postpone) return hint;
    }
    if (!Shown(10) && NoTray() && Level() >= 3) {
      if (auto hint = target(10, mL.FindBombCell(), 107, HintClose::kHidden); hint || postpone) return hint;
    }
    if (!Shown(19) && NoTray() && afterIntro) {
      if (auto hint = target(19, mL.FindLightningCell(), 111, HintClose::kShown); hint || postpone) return hint;
    }
    if (!Shown(31) && NoTray() && mL.mSideLightningHint && afterIntro) {
      const bool high = mL.mSideLightningY < 300;
      const int y = high ? mL.mSideLightningY : mL.mSideLightningY - H(IMAGE_BURNER_ON) / 2;
      return HintShow{31, mL.mSideLightningX, y, high ? 1 : 0, Marker("SideMolnia"), HintClose::kShown};
    }
    return std::nullopt;
  }

  std::optional<HintShow> MapShops() const {
    const LevelHost::MapHintView map = mL.mApp->MapHints();
    if (map.mShopSceneTick <= kMapSceneWait || !OnMap()) return std::nullopt;
    // The tip ends only when the pointer rests on the dish, and the map's
    // buttons wait for it: a dish not drawn yet (still to come, or new and
    // still behind its question sign) could never end it, so the tip waits
    // for the dish instead.
    if (!Shown(30) && map.mBookEntryExists && !map.mBookEntryOwned && map.mBookEntryOnSale) {
      return HintShow{30, map.mBookEntryX, map.mBookEntryY + 30, 1, Marker("dish_shop"), HintClose::kHidden};
    }
    // The signs' tips wait for the signs to be drawn, as the dish's tip does.
    if (!map.mSignsShown) return std::nullopt;
    if (!Shown(34) && Level() == mL.mEnableLevels[3] + 1) {
      return HintShow{34, map.mDecorX, map.mDecorY, 2, Marker("decor_shop"), HintClose::kHidden};
    }
    if (!Shown(35) && Level() == mL.mEnableLevels[0] + 1) {
      return HintShow{35, map.mPlateX, map.mPlateY, 2, Marker("plate_shop"), HintClose::kHidden};
    }
    // The coffee and battery shop hints wait for a running stove, which the map
    // never has; they are left out rather than shown at a surprising moment.
    return std::nullopt;
  }

  LevelState& mL;
  const PlayerProfile& mP;
  ScreenTarget mTarget;
};

}  // namespace

bool LevelState::UpdateHints() {
  PlayerProfile* player = Player();
  if (player == nullptr || player->mHintsDisabled || mScreens.mScreenChanging) return false;
  bool postpone = false;
  const std::optional<HintShow> hint = HintPlanner(*this, *player).Next(postpone);
  if (!hint) return false;
  return HintShower(*this).Show(*hint);
}

// ---- waiting for the player's action -------------------------------------------------------------

bool LevelState::CheckHintDone(int x, int y, int click) {
  const bool noTray = mCarried == nullptr, noCoffee = !mCarryingCoffee;
  auto hovered = [this](int c, int r) {
    return mHoveredCell != nullptr && mHoveredCell->mColumn == c && mHoveredCell->mRow == r;
  };
  auto selected = [this](int c, int r) {
    return mSelectedCell != nullptr && mSelectedCell->mColumn == c && mSelectedCell->mRow == r;
  };
  const LevelHost::MapHintView map =
      (mActiveHint >= 30 && mActiveHint <= 35) ? mApp->MapHints() : LevelHost::MapHintView{};
  bool done = false;
  switch (mActiveHint) {
    case 36:
      done = mHintTray != nullptr && mHoveredTray == mHintTray;
      if (done) mHintTray = nullptr;
      break;
    case 25: done = InRect(x, y, 710, -1, W(IMAGE_BUTTON_HINT_ACTIVE), H(IMAGE_BUTTON_HINT_ACTIVE)); break;
    case 0: done = mSelectedCell == nullptr && hovered(4, 3); break;
    case 1: done = selected(4, 3) && hovered(4, 4); break;
    case 2: done = mHoveredTray != nullptr; break;
    case 3: done = mCarried != nullptr && mCarried->mCells.size() == 4; break;
    case 13:
      done = InRect(x, y, kCoffeeMachineX, kCoffeeMachineY, W(IMAGE_COFE_MAC), H(IMAGE_COFE_MAC)) && noCoffee && noTray;
      break;
    case 14: {
      const GroupChair* table = TableAt(mCoffeeHintTable);
      done = !mCustomers.empty() && table != nullptr && table->mHovered && !noCoffee && noTray;
      break;
    }
    case 15:
      done = mBatteryCharge >= mBatteryCapacity && InRect(x, y, mBatteryX, mBatteryY, W(IMAGE_AKKUM), H(IMAGE_AKKUM)) &&
             noCoffee && noTray;
      break;
    case 16: done = mHoveredTray != nullptr; break;
    case 20: done = click == CLICK_RIGHT; break;
    case 11: done = mHoveredCell != nullptr && mHoveredCell->mBonusCoin; break;
    case 10: done = mHoveredCell != nullptr && mHoveredCell->mBomb > 0; break;
    case 30: done = map.mBookEntryHovered; break;
    case 32: done = map.mHoverCoffee; break;
    case 33: done = map.mHoverBattery; break;
    case 34: done = map.mHoverDecor; break;
    case 35: done = map.mHoverPlate; break;
    default: break;  // hints with a close button end by it
  }
  if (!done) return false;
  mApp->HideHint();
  mActiveHint = -1;
  return true;
}

// While a dish is carried the hover stands still and every click goes to the
// dish: the cells, the coffee machine, the battery, a table and a placed dish
// that these hints wait on could never be clicked, and the click on the tray
// that the first dish's hint asks for would send the carried dish home.
bool LevelState::HintNeedsEmptyHands() const {
  switch (mActiveHint) {
    case 0:
    case 1:
    case 2:
    case 10:
    case 11:
    case 13:
    case 14:
    case 15:
    case 36: return true;
    default: return false;
  }
}

// ---- the pointer shape ----------------------------------------------------------------------------

void LevelState::UpdateHintHover(int x, int y) {
  if (mLevelType == LEVEL_PIXEL_HUNT) return;
  const bool takeable = mHoveredTray != nullptr && (!mHoveredTray->mOnField || mLevelType == LEVEL_INLAY);
  if (takeable || mCarried != nullptr || mCarryingCoffee) {
    mApp->SetCursor(kHandCursor);
    return;
  }
  const int level = mApp->ProfileLevel();
  const bool battery = level >= mEnableLevels[2] && mLevelType == LEVEL_NORMAL && mBatteryCharge >= mBatteryCapacity &&
                       InRect(x, y, mBatteryX, mBatteryY, W(IMAGE_AKKUM), H(IMAGE_AKKUM)) && mTick > mIntroEndTick;
  const bool coffee = level >= mEnableLevels[1] && mCoffeeLevel >= mCoffeeCapacity && mLevelType == LEVEL_NORMAL &&
                      InRect(x, y, kCoffeeMachineX, kCoffeeMachineY, W(IMAGE_COFE_MAC), H(IMAGE_COFE_MAC));
  const bool lesson = mHoveredCell != nullptr && mHoveredCell->mColumn == 4 &&
                      ((mActiveHint == 0 && mHoveredCell->mRow == 3) || (mActiveHint == 1 && mHoveredCell->mRow == 4));
  const int bw = W(IMAGE_W_BUTTON_INLAY), bh = H(IMAGE_W_BUTTON_INLAY);
  const bool inlay = InRect(x, y, mButtonX - bw / 2, mButtonY - bh / 2, bw, bh) && mLevelType == LEVEL_INLAY &&
                     mInlayReady && !mInlaySkipped;
  mApp->SetCursor(battery || coffee || lesson || inlay ? kHandCursor : kArrowCursor);
}

// ---- target finders -------------------------------------------------------------------------------

namespace {
template <typename Match>
FieldCell* FindCell(const std::vector<FieldColumn>& columns, Match match) {
  for (const auto& column : columns) {
    for (const auto& cell : column) {
      if (!cell->mDying && match(*cell)) return cell.get();
    }
  }
  return nullptr;
}
}  // namespace

FieldCell* LevelState::FindCoinCell() const {
  return FindCell(mGridColumns, [](const FieldCell& c) { return c.mBonusCoin; });
}
FieldCell* LevelState::FindBombCell() const {
  return FindCell(mGridColumns, [](const FieldCell& c) { return c.mBomb > 0; });
}
FieldCell* LevelState::FindLightningCell() const {
  return FindCell(mGridColumns, [](const FieldCell& c) { return c.mElectrified; });
}

}  // namespace Kiln
