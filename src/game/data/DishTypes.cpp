/*
 * Builds dish records from an XML file and links them to each other by name. ReadDishTypes fills
 * one working record as elements arrive, stores a copy of it at each Type end tag, and touches the
 * caller's list only after the reader reports the file as loaded. Linking comes last, because the
 * links are positions in the caller's list and a type may name one that stands later in the file.
 */
#include "game/data/DishTypes.h"

#include <map>

#include "base/ByteSource.h"
#include "base/Common.h"
#include "files/PakInterface.h"
#include "graphics/Image.h"

namespace Kiln {

// Copies field by field, leaving the five picture pointers null. A data field added to DishType
// must be added here too, or ReadDishTypes loses it when it stores the record.
DishType DishType::CopyData() const {
  DishType copy;
  copy.mName = mName;
  copy.mSizeX = mSizeX;
  copy.mSizeY = mSizeY;
  copy.mCookTime = mCookTime;
  copy.mOffsetX = mOffsetX;
  copy.mOffsetY = mOffsetY;
  copy.mImageMainName = mImageMainName;
  copy.mImageIconName = mImageIconName;
  copy.mImagePlateName = mImagePlateName;
  copy.mImageActiveName = mImageActiveName;
  copy.mImageOffName = mImageOffName;
  copy.mShape = mShape;
  copy.mNextRotName = mNextRotName;
  copy.mPrevRotName = mPrevRotName;
  copy.mMainDishName = mMainDishName;
  copy.mNextRot = mNextRot;
  copy.mPrevRot = mPrevRot;
  copy.mMainDish = mMainDish;
  copy.mPrice = mPrice;
  return copy;
}

namespace {

// The rows of a shape are the text of these elements and nowhere else.
constexpr const char* kShapeRowSection = "DishTypes/Type/Grid/l";

// Index of the type of that name (the last one when several share it); -1 for none.
int LinkedIndex(const std::map<std::string, int>& byName, const std::string& name) {
  auto it = byName.find(name);
  return it == byName.end() ? -1 : it->second;
}

void LinkDishTypes(std::vector<DishType>& types) {
  std::map<std::string, int> byName;
  // A later type overwrites an earlier one of the same name, so links lead to the last.
  for (int i = 0; i < static_cast<int>(types.size()); ++i) byName[types[i].mName] = i;
  for (DishType& type : types) {
    type.mMainDish = LinkedIndex(byName, type.mMainDishName);
    type.mNextRot = LinkedIndex(byName, type.mNextRotName);
    type.mPrevRot = LinkedIndex(byName, type.mPrevRotName);
  }
}

// A size outside 1..5 would let the field read past the 5 x 5 shape.
bool ReadShapeSize(CatalogueReader& reader, const XMLElement& element, const char* name, int* size) {
  int value = 0;
  // ReadInt returns false both for an absent size and for a refused one. Asking the reader tells
  // them apart: absent is fine and keeps the size of the type before, refused stops the reading.
  if (!reader.ReadInt(element, name, &value)) return reader.Result().Loaded();
  if (value < 1 || value > kDishShapeSize) {
    reader.Refuse(StrFormat("%s \"%s\" is outside 1..%d", name, AttributeText(element, name).c_str(), kDishShapeSize));
    return false;
  }
  *size = value;
  return true;
}

}  // namespace

CatalogueResult ReadDishTypes(const std::string& fileName, std::unique_ptr<ByteSource> source,
                              std::vector<DishType>* types) {
  CatalogueReader reader(fileName, std::move(source));
  // Types gather here first, so a refusal half way leaves *types untouched.
  std::vector<DishType> read;
  // One working record for the whole file: what a type leaves out repeats the type before.
  DishType working;
  int row = 0;
  XMLElement element;
  while (reader.Next(&element)) {
    const std::string& name = element.mValue;
    if (element.mType == XMLElement::TYPE_START) {
      if (name == "Type") {
        working.mName = AttributeText(element, "Name");
        working.mNextRotName = AttributeText(element, "NextRotName");
        working.mPrevRotName = AttributeText(element, "PrevRotName");
        working.mMainDishName = AttributeText(element, "MainDishName");
        // The offsets are reset for each type, unlike sizes, shape and picture names, which carry
        // over when their element is left out.
        working.mOffsetX = -1;
        working.mOffsetY = -1;
        // The result can be ignored: an absent dx keeps the -1, and a bad one refuses the file,
        // which ends the loop at the next call of Next.
        reader.ReadInt(element, "dx", &working.mOffsetX);
        reader.ReadInt(element, "dy", &working.mOffsetY);
      } else if (name == "Images") {
        working.mImageMainName = AttributeText(element, "ImageMain");
        working.mImagePlateName = AttributeText(element, "ImagePlate");
        working.mImageIconName = AttributeText(element, "ImageIcon");
        working.mImageActiveName = AttributeText(element, "ImageActive");
        working.mImageOffName = AttributeText(element, "ImageOff");
      } else if (name == "Grid") {
        // Cleared because the row code below writes only ones; the cells of the type before would
        // otherwise show through.
        working.mShape = {};
        row = 0;
        // The refusal is already recorded in the reader, so leaving the loop is enough for Result
        // to return it.
        if (!ReadShapeSize(reader, element, "SizeX", &working.mSizeX)) break;
        if (!ReadShapeSize(reader, element, "SizeY", &working.mSizeY)) break;
      }
    } else if (element.mType == XMLElement::TYPE_TEXT) {
      // A sixth row has no place in the shape and is left out.
      if (element.mSection != kShapeRowSection) continue;
      if (row < kDishShapeSize) {
        // The row "01100" sets columns 1 and 2. Characters past the fifth are ignored, and a
        // shorter row leaves its remaining cells 0.
        for (int column = 0; column < kDishShapeSize && column < static_cast<int>(name.size()); ++column) {
          if (name[column] == '1') working.mShape[row][column] = 1;
        }
      }
      ++row;
    } else if (element.mType == XMLElement::TYPE_END && name == "Type") {
      // A copy, since the working record goes on to serve the next type.
      read.push_back(working.CopyData());
    }
  }
  CatalogueResult result = reader.Result();
  if (!result.Loaded()) return result;
  for (DishType& type : read) types->push_back(std::move(type));
  // Relinks the whole list, not just the new part. With 3 types already held, the first one
  // appended has index 3, and older types may now link to it.
  LinkDishTypes(*types);
  return result;
}

CatalogueResult LoadDishTypes(std::vector<DishType>* types, const std::string& fileName) {
  return ReadDishTypes(fileName, OpenFileSource(fileName), types);
}

}  // namespace Kiln
