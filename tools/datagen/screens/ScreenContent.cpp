#include "../Datagen.h"

namespace datagen {

void GenerateScreenContent(Output&) {}
std::vector<ManifestEntry> ScreenManifest() { return {}; }
std::vector<LanguageText> ScreenTexts() { return {}; }

}  // namespace datagen
