#pragma once
// What the game reads once per run and every level looks names up in: the dish
// types, the equipment catalogue, the customer types with their animation sets,
// and the particle templates every effect is spawned from. The application owns
// one and lends it to the level; the records cache the pictures a level loads
// for them, so the loan is not read-only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/DishTypes.h"
#include "game/data/PersonTypes.h"
#include "game/data/UpgradeCatalogue.h"
#include "game/level/dining/PersonAnime.h"
#include "graphics/ParticleEmitter.h"

namespace Kiln {

struct RunCatalogues {
  // Reads every catalogue in the order the game has always read them. Returns
  // the problems met, each naming its file; none stops the others.
  std::vector<std::string> Load();
  // Reads the customer-type list and appends one animation set per type, each
  // read from its own file, then one flag (0) per set.
  std::vector<std::string> LoadPersonTypes(const std::string& fileName = kPersonTypesFile);
  // The templates not read yet; a file that cannot be read keeps the defaults.
  void LoadEffectTemplates(std::vector<std::string>* problems);

  // The first entry of that name; -1 when none.
  int FindDishType(const std::string& name) const;
  int FindPersonType(const std::string& name) const;
  // The catalogue index of the restaurant's first table set; -1 when none.
  int FirstTableSetIndex(int restaurant) const;
  // The tip percent of a decor entry; 0 for an index the catalogue lacks.
  int DecorTip(int decorIndex) const;
  // The template of that file; null when it is not loaded.
  const ParticleEmitter* EffectTemplate(std::string_view fileName) const;
  // A cell's own effect, stopped: the emitter the file constructor would read
  // from the file (records included), read from the file's bytes as they were
  // the first time a cell asked. The field makes cells by the dozen as it
  // refills, and opening and parsing the file for each was most of their cost.
  std::unique_ptr<ParticleEmitter> MakeCellEffect(const char* fileName, Image* image);

  std::vector<DishType> mDishTypes;  // index = identity
  UpgradeCatalogue mUpgradeCatalogue;
  std::vector<std::unique_ptr<PersonAnime>> mPersonAnimes;  // indexed by a person's type
  std::vector<int> mPersonTypeFlags;
  std::map<std::string, std::unique_ptr<ParticleEmitter>, std::less<>> mEffectTemplates;
  // The cell effects' files, by name; none for a file that cannot be read.
  std::map<std::string, std::optional<std::vector<uint8_t>>, std::less<>> mCellEffectFiles;
};

}  // namespace Kiln
