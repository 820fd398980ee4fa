// The game area's part of the generator: data and art of levels and play.
#include "../Datagen.h"
#include "Design.h"

namespace datagen {

void GenerateGameContent(Output& out) {
  game::WriteDishes(out);
  game::WriteMenuBook(out);
  game::WriteCustomers(out);
  game::WriteUpgradesAndTables(out);
  game::WriteLevels(out);
  game::WritePixelHunts(out);
  game::WriteParticles(out);
  game::WriteFonts(out);
  game::WriteLevelArt(out);
}

std::vector<ManifestEntry> GameManifest() {
  std::vector<ManifestEntry> list = game::FontManifest();
  // The returned vector is a temporary that lives until the loop ends, so its entries can be moved
  // out rather than copied. Fonts stay ahead of the pictures in the merged list.
  for (ManifestEntry& e : game::LevelArtManifest()) list.push_back(std::move(e));
  return list;
}

std::vector<LanguageText> GameTexts() {
  std::vector<LanguageText> texts = game::InterfaceTexts();
  // Holds function addresses: each list is built by the call more() in the inner loop, after the
  // interface texts.
  for (auto* more : {&game::DishTexts, &game::PixelHuntTexts})
    for (LanguageText& t : more()) texts.push_back(std::move(t));
  return texts;
}

}  // namespace datagen

namespace datagen {
void WriteGamePreviews(Output& out, const std::string& folder) { game::WriteLevelPreviews(out, folder); }
}  // namespace datagen
