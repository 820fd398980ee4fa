/*
 * Names what the trophy room shows for each trophy and builds, from a row's id, the paths of its
 * two scene files.
 */
#include "game/level/trophies/CupTrophies.h"

namespace Kiln {

// Row i belongs to flag i and rule i of the trophy table, so a row moved here alone would pair one
// trophy's pictures with another's condition.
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

// The index must be 0 to 9, so the -1 of FirstNewTrophy has to be sorted out before.
std::string CupSceneFile(int index) {
  return std::string("levels/Cup/") + kCupTrophies[static_cast<size_t>(index)].mId + ".xml";
}

std::string CupScriptFile(int index) {
  return std::string("levels//Cup//Script//") + kCupTrophies[static_cast<size_t>(index)].mId + "_s.xml";
}

}  // namespace Kiln
