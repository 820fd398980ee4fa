#include "game/data/PersonTypes.h"

#include "base/ByteSource.h"
#include "files/PakInterface.h"

namespace Kiln {

CatalogueResult ReadPersonTypes(const std::string& fileName, std::unique_ptr<ByteSource> source,
                                std::vector<PersonTypeEntry>* entries) {
  CatalogueReader reader(fileName, std::move(source));
  std::vector<PersonTypeEntry> read;
  // An Upgrade that leaves a coordinate out repeats the one before it.
  ShiftOffset working{0, 0};
  XMLElement element;
  while (reader.Next(&element)) {
    if (element.mType != XMLElement::TYPE_START) continue;
    const std::string& name = element.mValue;
    if (name == "Person") {
      read.push_back({AttributeText(element, "FileName"), AttributeText(element, "Name"), {}});
    } else if (name == "Shift") {
      // Only a Shift that names its restaurant opens a group (the name itself is
      // not used); a Shift before any Person has no type to go to.
      if (!read.empty() && !AttributeText(element, "restoran").empty()) read.back().mShiftGroups.emplace_back();
    } else if (name == "Upgrade") {
      reader.ReadInt(element, "dx", &working.first);
      reader.ReadInt(element, "dy", &working.second);
      if (!read.empty() && !read.back().mShiftGroups.empty()) read.back().mShiftGroups.back().push_back(working);
    }
  }
  CatalogueResult result = reader.Result();
  if (!result.Loaded()) return result;
  for (PersonTypeEntry& entry : read) entries->push_back(std::move(entry));
  return result;
}

CatalogueResult LoadPersonTypes(std::vector<PersonTypeEntry>* entries, const std::string& fileName) {
  return ReadPersonTypes(fileName, OpenFileSource(fileName), entries);
}

}  // namespace Kiln
