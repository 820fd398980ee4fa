// The level's particle layer: the sixteen effect templates every part of the
// game spawns its effects from. A template is a parameter block read once; it is
// never drawn itself.
#include "game/data/ResourceBindings.h"
#include "game/level/FieldCell.h"
#include "game/level/LevelState.h"
#include "graphics/ParticleEmitter.h"

namespace Kiln {

namespace {

struct TemplateFile {
  const char* mFile;
  Image** mPicture;
};

// In order of creation. The fireworks are listed twice: the map fires two at
// once from the same file, and the layer keeps one template per file.
const TemplateFile kTemplates[] = {
    {"effects/star.psi", &IM_BONUS_PARTICLE1},
    {"effects/PH_hint.psi", &IM_BONUS_PARTICLE1},
    {"effects/electro5.psi", &IMAGE_AKKUM_LIGHT},
    {"effects/fog.psi", &IM_BONUS_PARTICLE2},
    {"effects/fog1.psi", &IM_BONUS_PARTICLE2},
    {"effects/collaps.psi", &IM_BONUS_PARTICLE3},
    {"effects/collaps2.psi", &IMAGE_AKKUM_LIGHT},
    {"effects/drink_appear.psi", &IMAGE_STAR_FULL},
    {"effects/electro1.psi", &IMAGE_AKKUM_LIGHT},
    {"effects/electro_small.psi", &IMAGE_AKKUM_LIGHT},
    {"effects/salut1.psi", &IMAGE_STAR_FULL},
    {"effects/salut1.psi", &IMAGE_STAR_FULL},
    {"effects/map_build.psi", &IM_BONUS_INSTR},
    {"effects/map_cursor.psi", &IM_BONUS_PARTICLE1},
    {"effects/upgrade_up.psi", &IM_BONUS_UPGRADE_ARROWS},
    {"effects/level_complete_stars.psi", &IM_BONUS_PARTICLE1},
};

}  // namespace

void LevelState::LoadEffectTemplates(std::vector<std::string>* problems) {
  for (const TemplateFile& t : kTemplates) {
    if (mEffectTemplates.count(t.mFile) != 0) continue;
    // A file that cannot be read leaves the template with the defaults (or the
    // records before the damage); the game plays on and says which.
    auto emitter = std::make_unique<ParticleEmitter>(t.mFile, *t.mPicture, 20.0f, true);
    if (emitter->mLoadResult != ParticleFileResult::kOk)
      problems->push_back(std::string(t.mFile) + ": " + ParticleFileResultText(emitter->mLoadResult));
    mEffectTemplates[t.mFile] = std::move(emitter);
  }
  // An electrified cell reads its own effect when it is struck, deep in play:
  // the file is checked here, once, so that a damaged one is said at the start.
  const ParticleEmitter lightning(kElectrifiedEffect, nullptr, 20.0f, true);
  if (lightning.mLoadResult != ParticleFileResult::kOk)
    problems->push_back(std::string(kElectrifiedEffect) + ": " + ParticleFileResultText(lightning.mLoadResult));
}

}  // namespace Kiln
