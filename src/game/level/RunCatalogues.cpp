#include "game/level/RunCatalogues.h"

#include <algorithm>

#include "base/ByteSource.h"
#include "files/PakInterface.h"
#include "game/data/ResourceBindings.h"
#include "game/level/stove/FieldCell.h"

namespace Kiln {

namespace {

struct TemplateFile {
  const char* mFile;
  Image** mPicture;
};

// In order of creation. The fireworks are listed twice: the map fires two at
// once from the same file, and the catalogue keeps one template per file.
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

std::vector<std::string> RunCatalogues::Load() {
  std::vector<std::string> problems = LoadPersonTypes();
  auto note = [&problems](const CatalogueResult& result, const char* fileName) {
    if (!result.Loaded()) problems.push_back(result.Problem(fileName));
  };
  note(Kiln::LoadDishTypes(&mDishTypes), kDishTypesFile);
  note(Kiln::LoadUpgrades(&mUpgradeCatalogue), kUpgradesFile);
  LoadEffectTemplates(&problems);
  return problems;
}

std::vector<std::string> RunCatalogues::LoadPersonTypes(const std::string& fileName) {
  std::vector<std::string> problems;
  std::vector<PersonTypeEntry> entries;
  const CatalogueResult list = Kiln::LoadPersonTypes(&entries, fileName);
  if (!list.Loaded()) problems.push_back(list.Problem(fileName));
  auto make = [&problems](const std::string& animeFile) {
    auto anime = std::make_unique<PersonAnime>();
    if (animeFile.empty()) return anime;
    // A set whose file is missing or broken stays empty: its customers draw nothing.
    const CatalogueResult read = anime->Load(animeFile);
    if (!read.Loaded()) problems.push_back(read.Problem(animeFile));
    return anime;
  };
  AddPersonAnimes(std::move(entries), make, &mPersonAnimes, &mPersonTypeFlags);
  return problems;
}

void RunCatalogues::LoadEffectTemplates(std::vector<std::string>* problems) {
  const auto check = [problems](const char* file, const ParticleEmitter& emitter) {
    if (emitter.mLoadResult != ParticleFileResult::kOk)
      problems->push_back(std::string(file) + ": " + ParticleFileResultText(emitter.mLoadResult));
  };
  for (const TemplateFile& t : kTemplates) {
    if (mEffectTemplates.count(t.mFile) != 0) continue;
    // A file that cannot be read leaves the template with the defaults (or the
    // records before the damage); the game plays on and says which.
    auto emitter = std::make_unique<ParticleEmitter>(t.mFile, *t.mPicture, 20.0f, true);
    check(t.mFile, *emitter);
    mEffectTemplates[t.mFile] = std::move(emitter);
  }
  // An electrified cell reads its own effect when it is struck, deep in play:
  // the file is checked here, once, so that a damaged one is said at the start.
  check(kElectrifiedEffect, ParticleEmitter(kElectrifiedEffect, nullptr, 20.0f, true));
}

std::unique_ptr<ParticleEmitter> RunCatalogues::MakeCellEffect(const char* fileName, Image* image) {
  constexpr int64_t kMaxEffectFileBytes = 1 << 20;
  auto found = mCellEffectFiles.find(std::string_view(fileName));
  if (found == mCellEffectFiles.end()) {
    std::optional<std::vector<uint8_t>> bytes;
    if (std::unique_ptr<ByteSource> file = OpenFileSource(fileName)) bytes = ReadAllBytes(*file, kMaxEffectFileBytes);
    found = mCellEffectFiles.emplace(fileName, std::move(bytes)).first;
  }
  // No file name: the emitter starts as the file constructor's would before it
  // opens the file, and says it could not open one until the bytes are read.
  auto effect = std::make_unique<ParticleEmitter>(nullptr, image, 20.0f, true);
  if (const auto& bytes = found->second) {
    std::unique_ptr<ByteSource> source = MakeMemorySource(bytes->data(), bytes->size());
    effect->Load(*source, image, true, nullptr);
  }
  return effect;
}

int RunCatalogues::FindDishType(const std::string& name) const {
  const auto found =
      std::find_if(mDishTypes.begin(), mDishTypes.end(), [&name](const DishType& t) { return t.mName == name; });
  return found == mDishTypes.end() ? -1 : static_cast<int>(found - mDishTypes.begin());
}

int RunCatalogues::FindPersonType(const std::string& name) const {
  for (size_t i = 0; i < mPersonAnimes.size(); ++i) {
    if (mPersonAnimes[i]->mName == name) return static_cast<int>(i);
  }
  return -1;
}

int RunCatalogues::FirstTableSetIndex(int restaurant) const {
  const auto& sets = mUpgradeCatalogue.mTableUpgrades;
  for (size_t i = 0; i < sets.size(); ++i) {
    if (sets[i].mRestaurant == restaurant) return static_cast<int>(i);
  }
  return -1;
}

int RunCatalogues::DecorTip(int decorIndex) const {
  const auto& decor = mUpgradeCatalogue.mDecorUpgrades;
  if (decorIndex < 0 || decorIndex >= static_cast<int>(decor.size())) return 0;
  return decor[static_cast<size_t>(decorIndex)].mTip;
}

const ParticleEmitter* RunCatalogues::EffectTemplate(std::string_view fileName) const {
  const auto found = mEffectTemplates.find(fileName);
  return found == mEffectTemplates.end() ? nullptr : found->second.get();
}

}  // namespace Kiln
