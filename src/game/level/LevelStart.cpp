// Level start: turns the level state into the start of the level the current
// player plays next, and the settling of a freshly built field.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "graphics/Color.h"
#include "graphics/Image.h"

namespace Kiln {

namespace {

constexpr const char* kGameplayFolder = "images/gameplay/";
constexpr int kRetryBonusSeconds = 20;
// The retry bonus never exceeds this many seconds in restaurants 0, 1 and 2 on.
constexpr int kRetryCaps[] = {20, 40, 60};
// A dining room beside a ten-column field moves left by this much.
constexpr int kWideFieldShift = 15;
constexpr int kIntroLife = 250;
constexpr int kIntroDelay = 50;
constexpr int kIntroFadeIn = 5;

}  // namespace

double LevelState::UpgradeEntryValue(EquipmentSlot item) const {
  const int table = kEquipment[item].mTable;
  const int profileSlot = kEquipment[item].mSlot;
  const PlayerProfile* player = Player();
  if (player == nullptr || table < 0 || table >= kNumUpgradeTables || profileSlot < 0 ||
      profileSlot >= kNumUpgradeSlots) {
    return 0.0;
  }
  const auto& entries = Catalogues().mUpgradeCatalogue.mUpgradeLevels[static_cast<size_t>(table)];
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
  TakeEquipmentWidth(UpgradeValue(EQUIP_FIELD_WIDTH));
  // Cooking divides by (speed + 10) x 10: a value from the file that would make
  // that zero or negative, or overflow it, is held to the nearest safe speed.
  TakeCookSpeed(std::clamp(UpgradeValue(EQUIP_COOK_SPEED), kMinCookSpeed, kMaxCookSpeed));
  TakeEquipment(UpgradeEntryValue(EQUIP_COFFEE_STRENGTH), UpgradeEntryValue(EQUIP_BATTERY_REDUCTION),
                UpgradeEntryValue(EQUIP_BATTERY_DURATION));
}

void LevelState::LoadFieldPicture() {
  if (mLevelType == LEVEL_PIXEL_HUNT) return;
  const std::optional<std::string> name = PlaceForWidth();
  if (!name) return;
  if (WideField()) ShiftDiningRoomLeft(kWideFieldShift);
  LoadPicture(kGameplayFolder + *name);
}

void LevelState::ResetAttempt() {
  static_cast<LevelAttempt&>(*this) = LevelAttempt{};
  Stove::StartAttemptCounts();
  DiningRoom::StartAttemptCounts();
  StartTutorialAttempt();
  EmptyForAttempt();
  RestartTicks();
  const PlayerProfile* player = Player();
  StartAttempt(player ? player->mCarriedCharge : 0, UpgradeValue(EQUIP_COFFEE_CAPACITY));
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
    PutOutAllBurners();
  } else if (mLevelType == LEVEL_INLAY) {
    StartInlayCoins();
    mInlayReady = false;
    mInlaySkipLabel = mApp->LevelTextByMarker("Inlay_Skip");
    mInlayTicks = 0;
    mInlaySkipped = false;
  }
  // The attempt starts once the field has settled: the settling's runs pay nothing.
  ResetAttempt();
  if (mApp->ProfileLevel() == 1 && mLevelType == LEVEL_NORMAL) ApplyTutorialLayout();

  ClearFloatingItems();
  mEffects.KillAll();
  if (mScreens.EnteringBoard()) mApp->PlayLevelMusic(mComposition);
  mOutbox.push_back(LevelEvent::kRestaurantChanged);

  // Every attempt starts from the level's own time, never from what the last
  // attempt left on the clock.
  StartClock(mBaseTime + RetryTimeBonus());

  if (mLevelType == LEVEL_NORMAL && mScreens.IntroTextsAllowed()) ShowIntroTexts();
  WaitForFirstGroup(mLevelType == LEVEL_NORMAL);
  SetHintDelay(mLevelType == LEVEL_NORMAL ? 320 : 150);
  DropCellsIn();
}

// --- Inlay stages ------------------------------------------------------------------

void LevelState::StartInlayStage() {
  NewInlayStage();
  if (!InlayStageLeft()) return;
  mStopped = false;
  for (const GroupChair* table : Tables()) {
    if (table->mCycling) return;
  }
  LightInlayStage();
  if (ArriveScriptedGroups()) EndFieldLessons();
}

}  // namespace Kiln
