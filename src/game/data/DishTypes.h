#pragma once
// The dish types of "levels\Dishes.xml": name, the shape a dish covers on the
// field, its five pictures and offsets, and the types it turns into. The turns of
// one dish form a cycle of types; the main dish stands for the whole cycle. A
// type's index in the catalogue is its identity everywhere else.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/data/CatalogueFile.h"
#include "graphics/Image.h"

namespace Kiln {

class ByteSource;

inline constexpr const char* kDishTypesFile = "levels\\Dishes.xml";
constexpr int kDishShapeSize = 5;  // a shape covers at most 5 x 5 cells

struct DishType {
  DishType() = default;
  DishType(DishType&&) noexcept = default;
  DishType& operator=(DishType&&) noexcept = default;
  // Each record owns its pictures, so a record is moved, never copied;
  // CopyData gives a new record with the same data and no pictures.
  DishType(const DishType&) = delete;
  DishType& operator=(const DishType&) = delete;
  DishType CopyData() const;

  std::string mName;
  int mSizeX = 1;     // columns of the shape, 1..5
  int mSizeY = 1;     // rows of the shape, 1..5
  int mCookTime = 0;  // from the menu book, not from this file
  int mOffsetX = -1;  // drawing offset; -1: the tray's default place
  int mOffsetY = -1;
  std::string mImageMainName;
  std::string mImageIconName;
  std::string mImagePlateName;
  std::string mImageActiveName;
  std::string mImageOffName;
  // Loaded per level from the names above, and freed when a level needs them no more.
  std::unique_ptr<Image> mImageMain;
  std::unique_ptr<Image> mImagePlate;
  std::unique_ptr<Image> mImageIcon;
  std::unique_ptr<Image> mImageActive;
  std::unique_ptr<Image> mImageOff;
  // 1 where the dish covers a cell: [row][column].
  std::array<std::array<int, kDishShapeSize>, kDishShapeSize> mShape{};
  std::string mNextRotName;
  std::string mPrevRotName;
  std::string mMainDishName;
  // Indices of the named types; -1 when no type has the name.
  int mNextRot = -1;
  int mPrevRot = -1;
  int mMainDish = -1;
  int mPrice = 0;  // from the menu book, not from this file
};

// Reads a dish file (source null: it could not be opened) and appends its types
// to *types, linked by name. A missing or refused file leaves *types as it was.
CatalogueResult ReadDishTypes(const std::string& fileName, std::unique_ptr<ByteSource> source,
                              std::vector<DishType>* types);
// The same for a file reached through the file layer.
CatalogueResult LoadDishTypes(std::vector<DishType>* types, const std::string& fileName = kDishTypesFile);

}  // namespace Kiln
