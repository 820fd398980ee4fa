/*
 * Ties each trophy index to its names, winning condition and two file paths; the table, the switch
 * and the path builders share that index, so a row and its case must move together.
 */
#include "game/level/CupTrophies.h"

namespace Kiln {

// Row order also sets priority: FirstNewTrophy scans upwards, so when several conditions hold the
// lowest index is returned.
const std::array<CupTrophy, kNumCupTrophies> kCupTrophies = {{
    {"Cup_5_coin", "5coins_contour", "Marker_cup_5coins", "Marker_cup_5coins_text"},
    {"Cup_30_coin_bonus", "3000_contour", "Marker_cup_3000", "Marker_cup_3000_text"},
    {"Cup_service_30", "service_contour", "Marker_cup_service_30", "Marker_cup_service_30_text"},
    {"Cup_3_incredibely", "incredible_contour", "Marker_cup_3incredible_caption", "Marker_cup_3incredible_text"},
    {"Cup_buy_all_recepte", "all_recept_contour", "Marker_cup_all_recept", "Marker_cup_all_recept_text"},
    {"Cup_all_coffe", "coffee_contour", "Marker_cup_cofee", "Marker_cup_cofee_text"},
    {"Cup_3_akkum_in_game", "lighting_contour", "Marker_cup_light_caption", "Marker_cup_light_text"},
    {"Cup_all_levels_expert", "expert_contour", "Marker_cup_expert", "Marker_cup_expert_text"},
    {"Cup_bomb", "bomb_contour", "Marker_cup_bomb", "Marker_cup_bomb_text"},
    {"Cup_3_inlay", "inlay_contour", "Marker_cup_inlay", "Marker_cup_inlay_text"},
}};

namespace {
constexpr int kAllLevels = 70;
constexpr int kTopSweetness = 7;
constexpr int kTopSpeed = 8;
constexpr int kInlayAllStages = 4;
}  // namespace

bool TrophyConditionHolds(int index, const TrophyFacts& f) {
  switch (index) {
    // The counters are read at TrophyCounter positions: 0 bonus coins, 1 incredible, 2 battery, 3
    // bombs.
    case 0: return f.mCounters[0] >= 5;
    case 1: return f.mExtraCoins >= 30;
    case 2: return f.mServedCount >= 30;
    case 3: return f.mCounters[1] >= 3;
    // An empty book (no menu data) must not hand out the trophy for free.
    case 4: return f.mMenuBookSize > 0 && f.mMenuBookOwned >= f.mMenuBookSize;
    // Equality, not a minimum: speed 8 with sweetness 6 fails, and so would a level above either
    // top.
    case 5: return f.mCoffeeSpeed == kTopSpeed && f.mCoffeeSweetness == kTopSweetness;
    case 6: return f.mCounters[2] >= 3;
    case 7: return f.mExpertLevels >= kAllLevels;
    case 8: return f.mCounters[3] >= 15;
    case 9: return f.mInlayStage >= kInlayAllStages;
    default: return false;
  }
}

// The index must be 0 to 9, since it goes straight into the table; 8 gives
// levels/Cup/Cup_bomb.xml.
std::string CupSceneFile(int index) {
  return std::string("levels/Cup/") + kCupTrophies[static_cast<size_t>(index)].mId + ".xml";
}

std::string CupScriptFile(int index) {
  return std::string("levels//Cup//Script//") + kCupTrophies[static_cast<size_t>(index)].mId + "_s.xml";
}

}  // namespace Kiln
