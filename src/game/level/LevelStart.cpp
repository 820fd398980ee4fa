// Level start: turns the level state into the start of the level the current
// player plays next, and the settling of a freshly built field.
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "graphics/Color.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"

namespace Kiln {

namespace {

constexpr const char* kGameplayFolder = "images/gameplay/";
constexpr int kRetryBonusSeconds = 20;
// The retry bonus never exceeds this many seconds in restaurants 0, 1 and 2 on.
constexpr int kRetryCaps[] = {20, 40, 60};
// A dining room beside a ten-column field moves left by this much.
constexpr int kWideFieldShift = 15;
// Picture format bit for 32-bit textures with alpha.
constexpr int kTextureFormatA8R8G8B8 = 8;
constexpr int kIntroLife = 250;
constexpr int kIntroDelay = 50;
constexpr int kIntroFadeIn = 5;

// The first column from which every row of the picture is opaque to its right
// edge (its width when no column is). A picture whose pixels are not held as
// plain words is not read: it counts as covering nothing.
int OpaqueFromColumn(const MemoryImage& picture) {
  const uint32_t* bits = picture.mBits.get();
  const int width = picture.mWidth, height = picture.mHeight;
  if (bits == nullptr || width <= 0 || height <= 0) return INT_MAX;
  int from = 0;
  for (int y = 0; y < height; ++y) from = OpaqueTail(bits + static_cast<size_t>(y) * width, width, from);
  return from;
}

constexpr int kInlayStages = 3;

}  // namespace

double LevelState::UpgradeEntryValue(EquipmentSlot item) const {
  const int table = kEquipment[item].mTable;
  const int profileSlot = kEquipment[item].mSlot;
  const PlayerProfile* player = Player();
  if (player == nullptr || table < 0 || table >= kNumUpgradeTables || profileSlot < 0 ||
      profileSlot >= kNumUpgradeSlots) {
    return 0.0;
  }
  const auto& entries = mCatalogues.mUpgradeCatalogue.mUpgradeLevels[static_cast<size_t>(table)];
  const int bought = player->mUpgradeLevels[static_cast<size_t>(profileSlot)];
  if (bought < 0 || bought >= static_cast<int>(entries.size())) return 0.0;
  return entries[static_cast<size_t>(bought)].mValue;
}

int LevelState::UpgradeValue(EquipmentSlot item) const {
  // The value comes from a file: one outside an int's range, or not a number,
  // would make the conversion undefined, so it is held to the range (NaN reads 0).
  const double value = UpgradeEntryValue(item);
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

int LevelState::RetryTimeBonus() const {
  if (mScreens.mMapReplaying) return 0;
  const PlayerProfile* player = Player();
  const int restaurant = player ? std::clamp(player->mRestaurant, 0, 2) : 0;
  return std::min(kRetryBonusSeconds * mRetryCount, kRetryCaps[restaurant]);
}

// --- The parts of the start --------------------------------------------------------

void LevelState::ApplyUpgradeValues() {
  // A field is 8 to 10 columns wide; a catalogue without the entry keeps the width.
  const int columns = UpgradeValue(EQUIP_FIELD_WIDTH);
  if (columns >= 8 && columns <= kFieldMaxColumns) mColumns = columns;
  // Cooking divides by (speed + 10) x 10: a value from the file that would make
  // that zero or negative, or overflow it, is held to the nearest safe speed.
  mCookSpeed = std::clamp(UpgradeValue(EQUIP_COOK_SPEED), kMinCookSpeed, kMaxCookSpeed);
  mCoffeeStrength = UpgradeEntryValue(EQUIP_COFFEE_STRENGTH);
  mBatteryChargeReduction = UpgradeEntryValue(EQUIP_BATTERY_REDUCTION);
  mBatteryDuration = UpgradeEntryValue(EQUIP_BATTERY_DURATION);
}

void LevelState::LoadFieldPicture() {
  if (mLevelType == LEVEL_PIXEL_HUNT) return;
  std::string name;
  if (mColumns == 8 || mLevelType == LEVEL_INLAY) {
    name = mGameField;
  } else if (mColumns == 9) {
    name = mGameField1;
    mFieldX = mFieldX9;
  } else if (mColumns == 10) {
    name = mGameField2;
    mFieldX = mFieldX10;
    ShiftDiningRoomLeft(kWideFieldShift);
  } else {
    return;
  }
  mBackgroundImage = nullptr;
  mBackgroundOpaqueFrom = INT_MAX;
  mLoadedBackground = mApp->LoadLevelPicture(kGameplayFolder + name);
  if (mLoadedBackground) {
    mLoadedBackground->mD3DFlags |= kTextureFormatA8R8G8B8;
    mBackgroundImage = mLoadedBackground.get();
    mBackgroundOpaqueFrom = OpaqueFromColumn(*mLoadedBackground);
  }
}

void LevelState::ResetAttempt() {
  static_cast<LevelAttempt&>(*this) = LevelAttempt{};
  static_cast<StoveAttempt&>(*this) = StoveAttempt{};
  static_cast<DiningAttempt&>(*this) = DiningAttempt{};
  static_cast<TutorialAttempt&>(*this) = TutorialAttempt{};
  static_cast<DevicesAttempt&>(*this) = DevicesAttempt{};
  static_cast<PurseAttempt&>(*this) = PurseAttempt{};
  static_cast<LevelClockAttempt&>(*this) = LevelClockAttempt{};
  const int reduction = static_cast<int>(mBatteryChargeReduction);
  const PlayerProfile* player = Player();
  mBatteryCharge = std::max(10 - reduction, player ? player->mCarriedCharge : 0);
  // The level that introduces the battery starts with it full.
  if (mApp->ProfileLevel() == mEnableLevels[2]) mBatteryCharge = mBatteryCapacity;
  mCoffeeCapacity = UpgradeValue(EQUIP_COFFEE_CAPACITY);
}

void LevelState::ShowIntroTexts() {
  const auto add = [](FloatingItem* item) {
    item->mAlpha = 0;
    item->mFadeInStep = kIntroFadeIn;
    item->mDelay = kIntroDelay;
  };
  const int level = mApp->ProfileLevel();
  const int w = IMAGE_W_HINT ? IMAGE_W_HINT->GetWidth() : 0;
  const int h = IMAGE_W_HINT ? IMAGE_W_HINT->GetHeight() : 0;
  add(AddFloatingItem(IMAGE_W_HINT, static_cast<float>(400 - w / 2), static_cast<float>(300 - h / 2), 0, 0,
                      kIntroLife));
  const auto text = [&](const std::string& line, Font* font, int y) {
    FloatingItem* item = AddFloatingItem(nullptr, 400, static_cast<float>(y), 0, 0, kIntroLife);
    item->SetText(line, font, Color::White);
    add(item);
  };
  text(mApp->LevelText(76) + " " + std::to_string(level), FONT_BUTTON, 300);
  text(GoalText(false), FONT_DEFAULT_BLUE, 330);
  text(GoalText(true), FONT_DEFAULT, 370);
}

// --- Start -------------------------------------------------------------------------

void LevelState::StartLevel() {
  mLevelImages.Clear();
  mTableNumberDy = 0;
  mOutbox.push_back(LevelEvent::kMapSceneDone);
  mApp->HideHint();
  ApplyUpgradeValues();

  LoadLevelFile();
  LoadFieldPicture();
  PutTablesAtIntroStart();

  if (mLevelType == LEVEL_NORMAL) {
    BuildField();
    SettleField();
    for (auto& column : mBurners) column.fill(0);
    for (auto& column : mBurnerGlow) column.fill(0);
  } else if (mLevelType == LEVEL_INLAY) {
    mInlayCoins = 0;
    mInlayReady = false;
    mInlaySkipLabel = mApp->LevelTextByMarker("Inlay_Skip");
    mInlayTicks = 0;
    mInlaySkipped = false;
  }
  // The attempt starts once the field has settled: the settling's runs pay nothing.
  ResetAttempt();
  if (mApp->ProfileLevel() == 1 && mLevelType == LEVEL_NORMAL) ApplyTutorialLayout();

  mFloatingItems.clear();
  mEffects.KillAll();
  if (mScreens.EnteringBoard()) mApp->PlayLevelMusic(mComposition);
  mOutbox.push_back(LevelEvent::kRestaurantChanged);

  // Every attempt starts from the level's own time, never from what the last
  // attempt left on the clock.
  mTimeLeft = mBaseTime + RetryTimeBonus();
  mTimeTotal = mTimeLeft;

  if (mLevelType == LEVEL_NORMAL && mScreens.IntroTextsAllowed()) ShowIntroTexts();
  if (mLevelType == LEVEL_NORMAL) {
    mWaitFirstPerson += 300;
    mHintDelay = 320;
  } else {
    mWaitFirstPerson = 150;
    mHintDelay = 150;
  }
  DropCellsIn();
}

// --- Settling ----------------------------------------------------------------------

// --- Inlay stages ------------------------------------------------------------------

void LevelState::StartInlayStage() {
  if (mInlayStageOver) {
    mInlayCoins = 0;
    mInlayStageOver = false;
  }
  if (mBoardStage == kInlayStages) mBoardStage = kInlayStages + 1;
  if (mBoardStage > kInlayStages - 1) return;
  mStopped = false;
  for (const auto& table : mTables) {
    if (table->mCycling) return;
  }
  const FieldGrid& layout = mBoardLayouts[static_cast<size_t>(mBoardStage < 0 ? 0 : mBoardStage)];
  for (size_t c = 0; c < kFieldMaxColumns; ++c) {
    for (size_t r = 0; r < kFieldRows; ++r) {
      if (layout[c][r] == 1) {
        mBurners[c][r] = 1;
        mBurnerGlow[c][r] = 0;
      } else {
        mBurners[c][r] = 0;
      }
    }
  }
  if (ArriveScriptedGroups()) mFieldHintsOn = false;
  ++mBoardStage;
}

}  // namespace Kiln
