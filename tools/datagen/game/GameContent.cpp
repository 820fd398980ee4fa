#include "../Datagen.h"

namespace datagen {

void GenerateGameContent(Output&) {}
std::vector<ManifestEntry> GameManifest() { return {}; }
std::vector<LanguageText> GameTexts() { return {}; }

}  // namespace datagen
