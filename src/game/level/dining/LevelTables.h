#pragma once
// The dining room's tables and chairs as the level file and the table layout
// files place them, and the reader of the words that build them. Both places use
// the same words; a reading is one level element or one layout file.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/PropagateConst.h"
#include "files/XMLParser.h"

namespace Kiln {

class DishTray;
class Graphics;
class Image;
class LevelFileProblems;
class DiningRoom;
class Person;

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

// A seat: the base of a dining table and of a chair. The dining room it is
// drawn in is passed to each call, with whether the coffee cup is carried: the
// highlight depends on the pointer, the cup and the level type.
class Table {
 public:
  Table() = default;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  // The trays of the order belong to the dining room and stay.
  virtual ~Table() = default;

  void SetImageName(const std::string& name) { mImageName = name; }

  // The picture centred at the position (only the upper part when clipped),
  // then the green highlight while the carried cup hovers over this table.
  virtual void Draw(Graphics* g, const DiningRoom& room, bool coffeeCarried);
  // The five mood hearts: full ones, at most one half, then empty ones.
  virtual void DrawHearts(Graphics* g) const;

  float mX = 0.0f;  // centre of the picture, screen pixels
  float mY = 0.0f;
  int mStartX = 0;  // where the table stands when the level is built
  int mStartY = 0;
  int mShopX = 0;
  int mShopY = 0;
  int mSlotX = 0;
  int mSlotY = 0;
  Image* mImage = nullptr;       // not owned
  Image* mPlateImage = nullptr;  // not owned
  int mBill = 0;
  int mTip = 0;
  int mTipPercent = 0;
  std::string mImageName;
  bool mHovered = false;  // the result of the table's last pointer test
  bool mOccupied = false;
  bool mShowHearts = false;
  int mHalfHearts = 0;  // never below 0
  int mHeartTimer = 0;
  int mOrderTimer = 0;
  int mPayTimer = 0;
  int mTimeEat = 0;
  int mThinkTime = 1;
  int mIndex = 0;
  int mNumber = 0;  // 1-based, in the order the level built its tables
  bool mDishCooked = false;
  bool mCheerPending = false;
  bool mPaid = false;
  int mOrderState = -1;
  std::vector<PropagateConst<DishTray*>> mOrder;  // not owned; ordered and not yet served, in bubble order
  bool mCycling = false;
  bool mSlidingOut = false;
  int mGroup = -1;
  int mOrderSize = -1;
  std::array<TableOffset, kTableHearts> mHeartOffsets{};
  TableOffset mBubbleOffset;
  TableOffset mBigBubbleOffset;
  TableClip mClipTop;
  TableClip mClipBottom;
  std::array<int, kTablePlates> mPlateDx{};  // 0: mirrored chair, 1: normal chair
  std::array<int, kTablePlates> mPlateDy{};

 protected:
  bool Highlighted(const DiningRoom& room, bool coffeeCarried) const;
  // The picture centred, clipped to rectangle clip of the table when the
  // clip rectangles are used; nothing with exactly one clip height set.
  void DrawPicture(Graphics* g) const;
  void DrawClipped(Graphics* g, const TableClip& clip) const;
  bool Clipped() const { return mClipTop.mHeight != -1 && mClipBottom.mHeight != -1; }
};

class Chair : public Table {
 public:
  int mDx = 0;  // offset from the table
  int mDy = 0;
  bool mFlip = false;  // the chair and its customer are drawn mirrored
  bool mFree = true;
  PropagateConst<Person*> mPerson;  // not owned; null when free

  // The chair (highlighted with its hovered table), then its customer; a chair
  // without a picture draws neither.
  void Draw(Graphics* g, const DiningRoom& room, bool coffeeCarried) override;

 private:
  void DrawPlain(Graphics* g) const;
};

class GroupChair : public Table {
 public:
  // The chair's position was relative to the table; it becomes absolute.
  void AddChair(std::unique_ptr<Chair> chair);
  // True also for a table without chairs.
  bool AllChairsFree() const;
  // Whether (px, py) falls on the table, its bubble, its chairs, the band of
  // its row or its first two customers; the result is kept in mHovered.
  bool HitTest(int px, int py, const DiningRoom& room);
  // The table, the plates and chairs with their customers, then the front of
  // the table over them.
  void Draw(Graphics* g, const DiningRoom& room, bool coffeeCarried) override;

  // The thinking bubble with its dots (after the intro, by the level's tick),
  // and the bubble of the open dishes.
  void DrawOrderBubble(Graphics* g, const DiningRoom& room, int tick) const;
  // Places the order's trays in their bubble slots (orders of one or two).
  void LayoutOrder();
  // Where tray i of an order of `trays` shows in the bubble drawn now: the small
  // bubble's centre while one dish is open, else the slots below.
  std::pair<int, int> OrderSlot(int i, int trays) const;
  // k 1 and 2: the left and right slot of the big bubble; any other k itself.
  int BubbleSlotX(int k) const;
  // k 1: centre height of the small bubble, 2: of the big one; any other k itself.
  int BubbleSlotY(int k) const;

  // --- Service: one group's stay, tick by tick ------------------------------
  // Queue motion, mood, cheering, ordering and leaving for one tick; true
  // when the table showed its bill.
  bool UpdateService(DiningRoom& room);
  // The order's price, its tip and its count of open dishes.
  void ComputeBill(const DiningRoom& room);
  void ComputeTip();
  void AddOpenDishes();
  // Moves the table; its chairs and seated customers follow.
  void MoveTo(float x, float y, const DiningRoom& room);
  // The customers on the chairs, in chair order; a const table shows them const.
  std::vector<const Person*> SeatedCustomers() const;
  std::vector<Person*> SeatedCustomers();

  int mPartySize = 0;  // customers in the group
  std::vector<PropagateConst<std::unique_ptr<Chair>>> mChairs;
  int mOpenDishes = 0;  // ordered and not yet served
  bool mVisible = true;

 private:
  bool HitsBand(int px, int py, const DiningRoom& room) const;
  std::pair<float, float> SmallBubbleCentre() const;
  // Parts of the service tick; the queue steps return true when the table
  // moved (or may move) this tick, which skips the mood.
  bool MovePaidTable(DiningRoom& room);
  bool MoveUpQueue(DiningRoom& room);
  bool ShowBill(DiningRoom& room);
  void LoseMood(DiningRoom& room);
  void LeaveAngry(DiningRoom& room);
  void Cheer();
  void OrderAndLeave(DiningRoom& room);
  bool HitsCustomers(int px, int py) const;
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
  void AddTable(const XMLElement& element, int eatTime, const XMLParser& parser, LevelFileProblems& problems);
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
