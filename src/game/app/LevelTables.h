#pragma once
// The dining room's tables and chairs as the level file and the table layout
// files place them, and the reader of the words that build them. Both places use
// the same words; a reading is one level element or one layout file.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "resources/XMLParser.h"

namespace Kiln {

class Image;
class LevelFileProblems;

struct TableOffset {
  int mDx = 0;
  int mDy = 0;
  bool operator==(const TableOffset&) const = default;
};

// Relative to the table's position; -1 means not set.
struct TableClip {
  int mLeft = -1;
  int mTop = -1;
  int mWidth = -1;
  int mHeight = -1;
  bool operator==(const TableClip&) const = default;
};

constexpr int kTableHearts = 5;
constexpr int kTablePlates = 2;

// A seat: the base of a dining table and of a chair.
class Table {
 public:
  virtual ~Table() = default;

  void SetImageName(const std::string& name) { mImageName = name; }

  float mX = 0.0f;   // centre of the picture, screen pixels
  float mY = 0.0f;
  int mStartX = 0;   // where the table stands when the level is built
  int mStartY = 0;
  int mShopX = 0;
  int mShopY = 0;
  int mSlotX = 0;
  int mSlotY = 0;
  Image* mImage = nullptr;        // not owned
  Image* mPlateImage = nullptr;   // not owned
  int mTipPercent = 0;
  std::string mImageName;
  int mTimeEat = 0;
  int mNumber = 0;   // 1-based, in the order the level built its tables
  std::array<TableOffset, kTableHearts> mHeartOffsets{};
  TableOffset mBubbleOffset;
  TableOffset mBigBubbleOffset;
  TableClip mClipTop;
  TableClip mClipBottom;
  std::array<int, kTablePlates> mPlateDx{};   // 0: mirrored chair, 1: normal chair
  std::array<int, kTablePlates> mPlateDy{};
  bool mHovered = false;   // the pointer is over the table
};

class Chair : public Table {
 public:
  int mDx = 0;   // offset from the table
  int mDy = 0;
  bool mFlip = false;
  bool mFree = true;
};

class GroupChair : public Table {
 public:
  // The chair's position was relative to the table; it becomes absolute.
  void AddChair(std::unique_ptr<Chair> chair);

  std::vector<std::unique_ptr<Chair>> mChairs;
  bool mVisible = true;
};

using TableList = std::vector<std::unique_ptr<GroupChair>>;
using TableSlot = std::pair<int, int>;

// Reads the table words of one reading into the level's tables. Hearts, bubble
// offsets and the plate counter belong to the reading.
class TableWordReader {
 public:
  struct Target {
    TableList& mTables;
    std::vector<TableSlot>& mTableSlots;
    int& mTableNumberDy;
  };
  // Plate is a word of the layout files only.
  TableWordReader(Target target, bool layoutFile, int tipPercent);

  // Handles a start element of the vocabulary (Tables excepted); false when the
  // element is not one of the words.
  bool Start(const XMLElement& element, int eatTime, const XMLParser& parser, LevelFileProblems& problems);
  // The end of a Table element: the next Plate is the new table's first.
  void TableEnded() { mPlate = 0; }

  // The reading's bubble offsets into the latest table.
  void CopyBubblesToLastTable();
  // The reading's hearts into every table.
  void CopyHeartsToAll();
  // The reading's hearts and bubble offsets into every table.
  void CopyOffsetsToAll();

  const std::array<TableOffset, kTableHearts>& Hearts() const { return mHearts; }

 private:
  void AddTable(const XMLElement& element, int eatTime);
  void AddChair(const XMLElement& element, const XMLParser& parser, LevelFileProblems& problems);
  void AddPlate(const XMLElement& element, const XMLParser& parser, LevelFileProblems& problems);
  void ReadClip(const XMLElement& element, TableClip Table::*clip, const XMLParser& parser,
                LevelFileProblems& problems);
  void AddHeart(const XMLElement& element, const XMLParser& parser, LevelFileProblems& problems);

  Target mTarget;
  bool mLayoutFile;
  int mTipPercent;
  int mPlate = 0;
  int mHeart = 0;
  std::array<TableOffset, kTableHearts> mHearts{};
  TableOffset mBubble;
  TableOffset mBigBubble;
  TableSlot mLastSlot{0, 0};
};

}  // namespace Kiln
