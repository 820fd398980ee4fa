#pragma once
// The customer types of "levels\Person_Types.xml": for each type the file of its
// animation set, an optional name that replaces the one the animation file gives,
// and per restaurant the offsets that place a seated customer of that type at a
// chair. A type's index in the list is its identity for the level files.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/data/CatalogueFile.h"

namespace Kiln {

class ByteSource;

inline constexpr const char* kPersonTypesFile = "levels\\Person_Types.xml";

// (dx, dy) added to a chair's position.
using ShiftOffset = std::pair<int, int>;
// One group per restaurant in restaurant order, each with an offset for even and
// one for odd table levels.
using ShiftGroups = std::vector<std::vector<ShiftOffset>>;

struct PersonTypeEntry {
  std::string mFileName;  // the animation set's file; empty: an empty set
  std::string mName;      // empty: the name the animation file gives stands
  ShiftGroups mShiftGroups;

  bool operator==(const PersonTypeEntry&) const = default;
};

// Reads a type list (source null: it could not be opened) and appends its types
// to *entries. A missing or refused file leaves *entries as it was.
CatalogueResult ReadPersonTypes(const std::string& fileName, std::unique_ptr<ByteSource> source,
                                std::vector<PersonTypeEntry>* entries);
// The same for a file reached through the file layer.
CatalogueResult LoadPersonTypes(std::vector<PersonTypeEntry>* entries, const std::string& fileName = kPersonTypesFile);

// Turns the entries into animation sets, appended to *animes: make(file name)
// gives a new set, read from that file when the name is not empty; an entry's
// name replaces the set's own when given. Then *flags holds one entry per set,
// new ones 0. Anime needs the fields mName and mShiftGroups.
template <typename Anime, typename Make>
void AddPersonAnimes(std::vector<PersonTypeEntry> entries, const Make& make,
                     std::vector<std::unique_ptr<Anime>>* animes, std::vector<int>* flags) {
  for (PersonTypeEntry& entry : entries) {
    std::unique_ptr<Anime> anime = make(entry.mFileName);
    if (!entry.mName.empty()) anime->mName = entry.mName;
    anime->mShiftGroups = std::move(entry.mShiftGroups);
    animes->push_back(std::move(anime));
  }
  flags->resize(animes->size(), 0);
}

}  // namespace Kiln
