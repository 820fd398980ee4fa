// The tutorial: which hint is due and when its wait is over, and the pointer's shape.
//
// Sections: helpers; showing one hint; the groups UpdateHints tries in order
// (Inlay, pixel hunt, first level, coffee machine, battery, turning a dish,
// field items, map shops); CheckHintDone; the hover cursor; target finders.
#include <optional>

#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelContext.h"
#include "game/level/LevelRun.h"
#include "game/level/dining/Person.h"
#include "game/level/stove/Stove.h"
#include "game/level/tutorial/Tutorial.h"
#include "graphics/Image.h"
#include "widgets/InputCodes.h"

namespace Kiln {

namespace {

using HintClose = LevelHost::HintClose;

constexpr int kHandCursor = 1;
constexpr int kArrowCursor = 0;
constexpr int kFullGlow = StoveLive::kFullGlow;
constexpr int kMoneyHintWait = 120;
constexpr int kBatteryHintWait = 55;
constexpr int kMapSceneWait = 500;
constexpr int kCoffeeMachineX = 555, kCoffeeMachineY = 482;
constexpr int kTableHalf = 20;  // the middle of a table, which the coffee's tip points at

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

class Tutorial::HintShower {
 public:
  explicit HintShower(Tutorial& tutorial) : mTutorial(tutorial) {}

  bool Show(const HintShow& hint) {
    // Recorded before the bubble opens, so that the host can keep the record at once.
    if (PlayerProfile* player = mTutorial.mContext.mApp->Player())
      player->mHintShown[static_cast<size_t>(hint.mNumber)] = 1;
    mTutorial.mContext.mApp->ShowHint(hint.mX, hint.mY, hint.mPlacement, hint.mText, hint.mClose);
    mTutorial.mActiveHint = hint.mNumber;
    ApplyExtraEffects(hint.mNumber);
    mTutorial.mContext.mApp->PlaySample(SOUND_HINT_APPEAR);
    return true;
  }

 private:
  // The tutorial's own share; the level makes the other rooms' changes with
  // the number the tutorial hands back.
  void ApplyExtraEffects(int number) {
    Tutorial& t = mTutorial;
    switch (number) {
      case 29: t.mMoneyHintTicks = 0; break;
      case 16: t.mBatteryHintTicks = 0; break;
      default: break;
    }
  }

  Tutorial& mTutorial;
};

// ---- the groups, in the order they are tried --------------------------------------------------

class Tutorial::HintPlanner {
 public:
  HintPlanner(Tutorial& tutorial, const HintFacts& facts, const PlayerProfile& player)
      : mT(tutorial),
        mF(facts),
        mS(tutorial.mStove),
        mD(tutorial.mData),
        mR(tutorial.mRun),
        mP(player),
        mTarget(facts.mScreens.mTransitionTarget) {}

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
  bool AtRest() const { return mS.IsFieldAtRest(); }
  bool OnBoard() const { return mTarget == ScreenTarget::kBoard; }
  bool OnMap() const { return mTarget == ScreenTarget::kMap; }
  bool NoTray() const { return mF.mCarried == nullptr; }
  bool NoCoffee() const { return !mF.mCarryingCoffee; }
  bool NoHint() const { return mT.mActiveHint == -1; }
  int Glow(int c, int r) const { return mS.GlowAt(c, r); }
  std::string Text(int n) const { return mT.mContext.mApp->LevelText(n); }
  std::string Marker(const char* m) const { return mT.mContext.mApp->LevelTextByMarker(m); }
  // Level 0 has no entry in the level list.
  bool ProfileLevelIsInlay() const { return Level() >= 1 && mT.mContext.mApp->InlayLevelFlag(Level() - 1) == 1; }
  const FieldCell* Cell(int c, int r) const { return mS.CellAt(c, r); }
  int CellX(int c, int r) const { return static_cast<int>(Cell(c, r)->mX); }
  int CellY(int c, int r, float dy) const { return static_cast<int>(Cell(c, r)->mY + dy); }

  std::optional<HintShow> Inlay() const {
    if (mD.mLevelType != LEVEL_INLAY || !ProfileLevelIsInlay()) return std::nullopt;
    if (!Shown(24) && Glow(4, 4) == kFullGlow) {
      return HintShow{24, mS.FieldX() + 200, mD.mFieldY + 200, 1, Text(119), HintClose::kShown};
    }
    if (!Shown(36) && mT.mHintTrayPending && Level() == 5) {
      const bool high = mT.mHintTrayY < 300;
      return HintShow{36,
                      mT.mHintTrayX,
                      high ? mT.mHintTrayY + 30 : mT.mHintTrayY - 30,
                      high ? 1 : 0,
                      Marker("hint_inlay_take_tobrel"),
                      HintClose::kHidden};
    }
    return std::nullopt;
  }

  std::optional<HintShow> PixelHunt() const {
    if (mD.mLevelType != LEVEL_PIXEL_HUNT || Shown(25)) return std::nullopt;
    // On the map the countdown runs on below zero; the hint waits for the map to let go.
    if (--mT.mHintDelay < 1 && !mF.mScreens.mMapHasFocus) {
      return HintShow{25, 711, 50, 3, Text(120), HintClose::kHidden};
    }
    return std::nullopt;
  }

  std::optional<HintShow> FirstLevel() const {
    if (Level() != 1 || !NoHint() || !OnBoard()) return std::nullopt;
    if (mF.mMoneyShown) ++mT.mMoneyHintTicks;
    const bool fieldLesson = AtRest() && mT.mFieldHintsOn && Cell(4, 4) != nullptr && Cell(4, 3) != nullptr;
    const bool lock = mF.mArrivalLock;
    const bool trays = !mF.mTrays.empty();
    if (!Shown(0) && fieldLesson) return HintShow{0, CellX(4, 4), CellY(4, 3, 30), 1, Text(87), HintClose::kHidden};
    if (!Shown(1) && fieldLesson) return HintShow{1, CellX(4, 4), CellY(4, 4, 30), 3, Text(88), HintClose::kHidden};
    if (!Shown(23) && Glow(4, 4) == kFullGlow && fieldLesson) {
      return HintShow{23, CellX(4, 4), CellY(4, 3, 30), 1, Text(89), HintClose::kShown};
    }
    if (!Shown(2) && trays && lock) {
      const DishTray& tray = *mF.mTrays.front();
      return HintShow{
          2, static_cast<int>(tray.mX + 35), static_cast<int>(tray.mY - 30), 0, Text(90), HintClose::kHidden};
    }
    if (!Shown(3) && trays && !NoTray() && lock && Cell(4, 4) != nullptr && Cell(4, 4)->mAtRest &&
        Cell(4, 3) != nullptr) {
      return HintShow{3, CellX(4, 4), CellY(4, 3, 30), 1, Text(91), HintClose::kUnchanged};
    }
    if (!Shown(29) && mT.mMoneyHintTicks > kMoneyHintWait && Shown(3) && lock && !mF.mTables.empty()) {
      const GroupChair& table = *mF.mTables.front();
      return HintShow{
          29, static_cast<int>(table.mX), static_cast<int>(table.mY - 90), 0, Marker("Money"), HintClose::kShown};
    }
    if (!Shown(6) && Shown(29) && NoTray() && lock) {
      return HintShow{6, W(IMAGE_CALENDAR) / 2 + 385, 491, 0, Text(93), HintClose::kShown};
    }
    if (!Shown(22) && mF.mTimeLeft == 0 && !mF.mCustomers.empty() && NoTray()) {
      const int celWidth = IMAGE_CLOCK != nullptr ? IMAGE_CLOCK->GetCelWidth() : 0;
      return HintShow{22, celWidth / 2, 100, 1, Text(112), HintClose::kShown};
    }
    return std::nullopt;
  }

  std::optional<HintShow> CoffeeMachine() const {
    if (Level() != mR.mEnableLevels[1] || !NoHint() || mF.mStopped || !AtRest() || !NoTray() || mF.mTables.empty() ||
        !OnBoard()) {
      return std::nullopt;
    }
    // The first table has a guest on a chair and shows its hearts.
    if (mF.mFirstSeatedTable != 0 || !mF.mTables.front()->mShowHearts) return std::nullopt;
    const bool customers = !mF.mCustomers.empty();
    if (!Shown(13)) {
      const Rect machine(kCoffeeMachineX, kCoffeeMachineY, W(IMAGE_COFE_MAC), H(IMAGE_COFE_MAC));
      if (customers && NoCoffee() && mF.mCoffeeLevel >= mF.mCoffeeCapacity && !Covered(machine)) {
        return HintShow{13, W(IMAGE_COFE_MAC) / 2 + kCoffeeMachineX, 502, 0, Text(94), HintClose::kHidden};
      }
      return std::nullopt;
    }
    if (!Shown(14) && customers && !NoCoffee()) {
      const int index = mF.mFirstSeatedTable;
      // The level stands still under the tip: a table on its way would leave
      // the spot the tip points at as soon as the tip is put away, and the
      // cup would go down beside it. The tip waits until the table stands.
      if (index < 0 || !mF.mFirstSeatedTableStaysPut) return std::nullopt;
      const GroupChair& table = *mF.mTables[static_cast<size_t>(index)];
      if (Covered(Rect(static_cast<int>(table.mX) - kTableHalf, static_cast<int>(table.mY) - kTableHalf, 2 * kTableHalf,
                       2 * kTableHalf))) {
        return std::nullopt;
      }
      mT.mCoffeeHintTable = index;
      return HintShow{14,       static_cast<int>(table.mX), static_cast<int>(table.mY - 100), 0,
                      Text(95), HintClose::kHidden};
    }
    return std::nullopt;
  }

  std::optional<HintShow> Battery() const {
    if (Level() != mR.mEnableLevels[2] || mF.mStopped || !AtRest() || !NoTray() || !NoCoffee() || !OnBoard()) {
      return std::nullopt;
    }
    const int x = W(IMAGE_AKKUM) / 2 + mF.mBatteryX, y = mF.mBatteryY;
    // The tips that point at the battery wait for it to show whole.
    const bool batteryShows = !Covered(Rect(mF.mBatteryX, mF.mBatteryY, W(IMAGE_AKKUM), H(IMAGE_AKKUM)));
    const bool crowd = mF.mCustomers.size() > 2;
    if (!Shown(15) && crowd && !mF.mBatteryRunning && mF.mTrays.size() > 2 && batteryShows) {
      return HintShow{15, x, y, 0, Text(97), HintClose::kHidden};
    }
    if (Shown(15) && !Shown(16) && mF.mBatteryRunning && crowd && ++mT.mBatteryHintTicks >= kBatteryHintWait) {
      return HintShow{16, 450, 300, 0, Text(98), HintClose::kShown};
    }
    if (Shown(15) && !Shown(17) && !mF.mBatteryRunning && batteryShows) {
      return HintShow{17, x, y, 0, Text(99), HintClose::kShown};
    }
    return std::nullopt;
  }

  std::optional<HintShow> TurnDish() const {
    if (Shown(20) || NoTray() || Level() < 2 || mF.mStopped || !NoHint() || !NoCoffee() || !OnBoard()) {
      return std::nullopt;
    }
    const DishType* type = mF.mCarriedType;
    if (type == nullptr || type->mNextRot == type->mMainDish) return std::nullopt;
    const int x = static_cast<int>(mF.mCarried->mX), y = static_cast<int>(mF.mCarried->mY);
    return HintShow{20, x, y, y < 300 ? 1 : 0, Text(109), HintClose::kHidden};
  }

  // A cell's picture, its edge pixel included.
  Rect CellBox(const FieldCell& cell) const {
    const int half = mR.mCellSize / 2 + 1;
    return Rect(static_cast<int>(cell.mX) - half, static_cast<int>(cell.mY) - half, 2 * half, 2 * half);
  }
  bool Covered(const Rect& subject) const { return mF.mFloatingOver && mF.mFloatingOver(subject); }

  static HintShow AtCell(int number, const FieldCell& cell, std::string text, HintClose close) {
    const int x = static_cast<int>(cell.mX);
    if (cell.mY < 300) return HintShow{number, x, static_cast<int>(cell.mY + 20), 1, std::move(text), close};
    return HintShow{number, x, static_cast<int>(cell.mY - 20), 0, std::move(text), close};
  }

  std::optional<HintShow> FieldItems(bool& postpone) const {
    if (Level() < 2 || mF.mStopped || !AtRest() || !NoHint() || !NoCoffee() || !OnBoard()) return std::nullopt;
    // A target under a dish on the stove cannot be pointed at, nor one under
    // floating words or a badge, which the tip would hold there while it
    // stands: decide later.
    auto target = [&](int n, const FieldCell* cell, int text, HintClose close) -> std::optional<HintShow> {
      if (cell == nullptr) return std::nullopt;
      if (mS.IsCellUnderTray(*cell) || Covered(CellBox(*cell))) {
        postpone = true;
        return std::nullopt;
      }
      return AtCell(n, *cell, Text(text), close);
    };
    const bool afterIntro = mF.mTick >= mR.mIntroEndTick;
    if (!Shown(11) && NoTray() && Level() >= 3) {
      if (auto hint = target(11, mT.FindCoinCell(), 108, HintClose::kHidden); hint || postpone) return hint;
    }
    if (!Shown(10) && NoTray() && Level() >= 3) {
      if (auto hint = target(10, mT.FindBombCell(), 107, HintClose::kHidden); hint || postpone) return hint;
    }
    if (!Shown(19) && NoTray() && afterIntro) {
      if (auto hint = target(19, mT.FindLightningCell(), 111, HintClose::kShown); hint || postpone) return hint;
    }
    if (!Shown(31) && NoTray() && mS.SideLightningHint() && afterIntro) {
      const bool high = mS.SideLightningY() < 300;
      const int y = high ? mS.SideLightningY() : mS.SideLightningY() - H(IMAGE_BURNER_ON) / 2;
      return HintShow{31, mS.SideLightningX(), y, high ? 1 : 0, Marker("SideMolnia"), HintClose::kShown};
    }
    return std::nullopt;
  }

  std::optional<HintShow> MapShops() const {
    const LevelHost::MapHintView map = mT.mContext.mApp->MapHints();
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
    if (!Shown(34) && Level() == mR.mEnableLevels[3] + 1) {
      return HintShow{34, map.mDecorX, map.mDecorY, 2, Marker("decor_shop"), HintClose::kHidden};
    }
    if (!Shown(35) && Level() == mR.mEnableLevels[0] + 1) {
      return HintShow{35, map.mPlateX, map.mPlateY, 2, Marker("plate_shop"), HintClose::kHidden};
    }
    // The coffee and battery shop hints wait for a running stove, which the map
    // never has; they are left out rather than shown at a surprising moment.
    return std::nullopt;
  }

  Tutorial& mT;
  const HintFacts& mF;
  const Stove& mS;
  const LevelData& mD;
  const LevelRun& mR;
  const PlayerProfile& mP;
  ScreenTarget mTarget;
};

Tutorial::Tutorial(LevelContext& context, const Stove& stove, const LevelData& data, const LevelRun& run)
    : mContext(context), mStove(stove), mData(data), mRun(run) {}

void Tutorial::PointAtTray(DishTray& tray) {
  mHintTray = &tray;
  mHintTrayPending = true;
  mHintTrayX = static_cast<int>(tray.mX);
  mHintTrayY = static_cast<int>(tray.mY);
}

bool Tutorial::TakeHoverRefresh() {
  const bool pending = mHoverRefreshPending;
  mHoverRefreshPending = false;
  return pending;
}

std::optional<int> Tutorial::ShowDueHint(const HintFacts& facts) {
  PlayerProfile* player = mContext.mApp->Player();
  if (player == nullptr || player->mHintsDisabled || facts.mScreens.mScreenChanging) return std::nullopt;
  bool postpone = false;
  const std::optional<HintShow> hint = HintPlanner(*this, facts, *player).Next(postpone);
  if (!hint) return std::nullopt;
  HintShower(*this).Show(*hint);
  return hint->mNumber;
}

// ---- waiting for the player's action -------------------------------------------------------------

bool Tutorial::HintDone(const HintFacts& facts, int x, int y, int click) {
  const FieldCell* hoveredCell = mStove.HoveredCell();
  const FieldCell* selectedCell = mStove.SelectedCell();
  const DishTray* hoveredTray = facts.mHoveredTray;
  const DishTray* carried = facts.mCarried;
  const bool noTray = carried == nullptr, noCoffee = !facts.mCarryingCoffee;
  auto hovered = [&](int c, int r) {
    return hoveredCell != nullptr && hoveredCell->mColumn == c && hoveredCell->mRow == r;
  };
  auto selected = [&](int c, int r) {
    return selectedCell != nullptr && selectedCell->mColumn == c && selectedCell->mRow == r;
  };
  const LevelHost::MapHintView map =
      (mActiveHint >= 30 && mActiveHint <= 35) ? mContext.mApp->MapHints() : LevelHost::MapHintView{};
  bool done = false;
  switch (mActiveHint) {
    case 36:
      done = mHintTray != nullptr && hoveredTray == mHintTray;
      if (done) mHintTray = nullptr;
      break;
    case 25: done = InRect(x, y, 710, -1, W(IMAGE_BUTTON_HINT_ACTIVE), H(IMAGE_BUTTON_HINT_ACTIVE)); break;
    case 0: done = selectedCell == nullptr && hovered(4, 3); break;
    case 1: done = selected(4, 3) && hovered(4, 4); break;
    case 2: done = hoveredTray != nullptr; break;
    case 3: done = carried != nullptr && carried->mCells.size() == 4; break;
    case 13:
      done = InRect(x, y, kCoffeeMachineX, kCoffeeMachineY, W(IMAGE_COFE_MAC), H(IMAGE_COFE_MAC)) && noCoffee && noTray;
      break;
    case 14: done = !facts.mCustomers.empty() && facts.mCoffeeTableHovered && !noCoffee && noTray; break;
    case 15:
      done = facts.mBatteryCharge >= facts.mBatteryCapacity &&
             InRect(x, y, facts.mBatteryX, facts.mBatteryY, W(IMAGE_AKKUM), H(IMAGE_AKKUM)) && noCoffee && noTray;
      break;
    case 16: done = hoveredTray != nullptr; break;
    case 20: done = click == CLICK_RIGHT; break;
    case 11: done = hoveredCell != nullptr && hoveredCell->mBonusCoin; break;
    case 10: done = hoveredCell != nullptr && hoveredCell->mBomb > 0; break;
    case 30: done = map.mBookEntryHovered; break;
    case 32: done = map.mHoverCoffee; break;
    case 33: done = map.mHoverBattery; break;
    case 34: done = map.mHoverDecor; break;
    case 35: done = map.mHoverPlate; break;
    default: break;  // hints with a close button end by it
  }
  if (!done) return false;
  mContext.mApp->HideHint();
  mActiveHint = -1;
  return true;
}

// While a dish is carried the hover stands still and every click goes to the
// dish: the cells, the coffee machine, the battery, a table and a placed dish
// that these hints wait on could never be clicked, and the click on the tray
// that the first dish's hint asks for would send the carried dish home.
bool Tutorial::HintNeedsEmptyHands() const {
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

void Tutorial::ShowHoverCursor(const HintFacts& f, int x, int y) {
  const int levelType = mData.mLevelType;
  const DishTray* hoveredTray = f.mHoveredTray;
  const FieldCell* hoveredCell = mStove.HoveredCell();
  LevelHost* app = mContext.mApp;
  if (levelType == LEVEL_PIXEL_HUNT) return;
  const bool takeable = hoveredTray != nullptr && (!hoveredTray->mOnField || levelType == LEVEL_INLAY);
  if (takeable || f.mCarried != nullptr || f.mCarryingCoffee) {
    app->SetCursor(kHandCursor);
    return;
  }
  const int level = app->ProfileLevel();
  const bool battery =
      level >= mRun.mEnableLevels[2] && levelType == LEVEL_NORMAL && f.mBatteryCharge >= f.mBatteryCapacity &&
      InRect(x, y, f.mBatteryX, f.mBatteryY, W(IMAGE_AKKUM), H(IMAGE_AKKUM)) && f.mTick > mRun.mIntroEndTick;
  const bool coffee = level >= mRun.mEnableLevels[1] && f.mCoffeeLevel >= f.mCoffeeCapacity &&
                      levelType == LEVEL_NORMAL &&
                      InRect(x, y, kCoffeeMachineX, kCoffeeMachineY, W(IMAGE_COFE_MAC), H(IMAGE_COFE_MAC));
  const bool lesson = hoveredCell != nullptr && hoveredCell->mColumn == 4 &&
                      ((mActiveHint == 0 && hoveredCell->mRow == 3) || (mActiveHint == 1 && hoveredCell->mRow == 4));
  const int bw = W(IMAGE_W_BUTTON_INLAY), bh = H(IMAGE_W_BUTTON_INLAY);
  const bool inlay = InRect(x, y, mData.mButtonX - bw / 2, mData.mButtonY - bh / 2, bw, bh) &&
                     levelType == LEVEL_INLAY && f.mInlayReady && !f.mInlaySkipped;
  app->SetCursor(battery || coffee || lesson || inlay ? kHandCursor : kArrowCursor);
}

// ---- target finders -------------------------------------------------------------------------------

namespace {
template <typename Match>
const FieldCell* FindCell(const Stove& stove, Match match) {
  for (int c = 0; c < stove.GridWidth(); ++c) {
    for (int r = 0; r < stove.CellsInColumn(c); ++r) {
      const FieldCell* cell = stove.CellAt(c, r);
      if (!cell->mDying && match(*cell)) return cell;
    }
  }
  return nullptr;
}
}  // namespace

bool Tutorial::LessonDone(Lesson lesson) const {
  const PlayerProfile* player = mContext.mApp->Player();
  return player != nullptr && player->mHintShown[static_cast<size_t>(lesson)] == 1;
}

bool Tutorial::LessonPending(Lesson lesson) const {
  const PlayerProfile* player = mContext.mApp->Player();
  return player != nullptr && !LessonDone(lesson) && !player->mHintsDisabled;
}

const FieldCell* Tutorial::FindCoinCell() const {
  return FindCell(mStove, [](const FieldCell& c) { return c.mBonusCoin; });
}
const FieldCell* Tutorial::FindBombCell() const {
  return FindCell(mStove, [](const FieldCell& c) { return c.mBomb > 0; });
}
const FieldCell* Tutorial::FindLightningCell() const {
  return FindCell(mStove, [](const FieldCell& c) { return c.mElectrified; });
}

}  // namespace Kiln
