#include "../Datagen.h"

namespace datagen {

void GenerateScreenContent(Output&) {}
std::vector<ManifestEntry> ScreenManifest() { return {}; }
std::vector<LanguageText> ScreenTexts() { return {}; }
std::string RestaurantRoomScene(int restaurant) { return "levels/rooms/room" + std::to_string(restaurant) + ".xml"; }
std::string DecorPatch(int restaurant, int which) {
  return "levels/rooms/decor" + std::to_string(restaurant) + "_" + std::to_string(which) + ".xml";
}
std::string LevelCutScene(int) { return ""; }

}  // namespace datagen
