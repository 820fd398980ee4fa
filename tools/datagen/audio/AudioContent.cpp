#include "../Datagen.h"

namespace datagen {

void GenerateAudio(Output&) {}
std::vector<ManifestEntry> AudioManifest() { return {}; }

}  // namespace datagen
