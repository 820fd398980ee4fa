/*
 * Builds the dining room's tables and chairs from the start elements of a level or layout file.
 * The caller passes each element to Start, which appends a table or changes the latest one, so a
 * Table has to come before its chairs, plates and clip rectangles. Hearts and bubble offsets are
 * gathered in the reader instead and reach the tables only through the Copy methods. TableEnded
 * has to be called between tables, because it alone restarts the plate count. Misplaced or surplus
 * elements are reported and skipped, and the reading goes on.
 */
#include "game/level/dining/LevelTables.h"

#include "game/data/LevelXml.h"

namespace Kiln {

// Adds the table's position as it is now, so the table must be placed first and a chair must pass
// through here only once. A chair 50 left of a table at x 400 ends at 350, while its mDx stays
// -50.
void GroupChair::AddChair(std::unique_ptr<Chair> chair) {
  chair->mX += mX;
  chair->mY += mY;
  mChairs.push_back(std::move(chair));
}

TableWordReader::TableWordReader(Target target, bool layoutFile, int tipPercent)
    : mTarget(target), mLayoutFile(layoutFile), mTipPercent(tipPercent) {}

namespace {

void ReadOffset(const XMLElement& element, TableOffset& offset, const XMLParser& parser, LevelFileProblems& problems) {
  problems.ReadNumber(parser, element, "dx", &offset.mDx);
  problems.ReadNumber(parser, element, "dy", &offset.mDy);
}

}  // namespace

bool TableWordReader::Start(const XMLElement& element, int eatTime, const XMLParser& parser,
                            LevelFileProblems& problems) {
  const std::string& name = element.mValue;
  if (name == "Table") {
    AddTable(element, eatTime, parser, problems);
  } else if (name == "Chair") {
    // In a level file Plate falls through to the last branch and returns false, like any unknown
    // word.
    AddChair(element, parser, problems);
  } else if (name == "Plate" && mLayoutFile) {
    AddPlate(element, parser, problems);
  } else if (name == "UseClipRectTop") {
    ReadClip(element, &Table::mClipTop, parser, problems);
  } else if (name == "UseClipRectBottom") {
    ReadClip(element, &Table::mClipBottom, parser, problems);
  } else if (name == "HeartPart") {
    AddHeart(element, parser, problems);
  } else if (name == "CloudletNormal") {
    ReadOffset(element, mBubble, parser, problems);
  } else if (name == "CloudletBig") {
    ReadOffset(element, mBigBubble, parser, problems);
  } else if (name == "Nomer") {
    mTarget.mTableNumberDy = problems.Number(parser, element, "dy");
  } else {
    return false;
  }
  return true;
}

void TableWordReader::AddTable(const XMLElement& element, int eatTime, const XMLParser& parser,
                               LevelFileProblems& problems) {
  auto table = std::make_unique<GroupChair>();
  table->mTipPercent = mTipPercent;
  // The table is not in the list yet, hence the + 1: with two tables present the new one gets
  // number 3. Numbering goes on across readings that share the same list.
  table->mNumber = static_cast<int>(mTarget.mTables.size()) + 1;
  table->mTimeEat = eatTime;
  // A table without a slot coordinate lists the one of the reading's table before.
  if (problems.ReadNumber(parser, element, "GlobalX", &mLastSlot.first)) table->mSlotX = mLastSlot.first;
  if (problems.ReadNumber(parser, element, "GlobalY", &mLastSlot.second)) table->mSlotY = mLastSlot.second;
  if (problems.ReadNumber(parser, element, "GlobalX1", &table->mStartX)) table->mX = static_cast<float>(table->mStartX);
  if (problems.ReadNumber(parser, element, "GlobalY1", &table->mStartY)) table->mY = static_cast<float>(table->mStartY);
  // The start position is the fallback for the shop position, so it has to be read before these
  // two lines.
  table->mShopX = problems.Number(parser, element, "GlobalShopX", table->mStartX);
  table->mShopY = problems.Number(parser, element, "GlobalShopY", table->mStartY);
  if (AttributeText(element, "Visible") == "0") table->mVisible = false;
  // One slot is added for each table, which keeps both lists in step. If the first table gives
  // GlobalX 100 and the second none, the second entry repeats 100 while that table's own mSlotX
  // stays 0.
  mTarget.mTableSlots.push_back(mLastSlot);
  mTarget.mTables.push_back(std::move(table));
}

void TableWordReader::AddChair(const XMLElement& element, const XMLParser& parser, LevelFileProblems& problems) {
  if (mTarget.mTables.empty()) {
    problems.Add(parser, "Chair before any Table ignored");
    return;
  }
  auto chair = std::make_unique<Chair>();
  // The position is only the offset at this point; GroupChair::AddChair makes it absolute.
  if (problems.ReadNumber(parser, element, "dx", &chair->mDx)) chair->mX = static_cast<float>(chair->mDx);
  if (problems.ReadNumber(parser, element, "dy", &chair->mDy)) chair->mY = static_cast<float>(chair->mDy);
  if (HasAttribute(element, "image")) chair->SetImageName(AttributeText(element, "image"));
  chair->mFlip = AttributeText(element, "flip") == "true";
  mTarget.mTables.back()->AddChair(std::move(chair));
}

void TableWordReader::AddPlate(const XMLElement& element, const XMLParser& parser, LevelFileProblems& problems) {
  if (mTarget.mTables.empty()) {
    problems.Add(parser, "Plate before any Table ignored");
    return;
  }
  // mPlate is the index to fill next and must stay below kTablePlates, the size of both arrays.
  if (mPlate >= kTablePlates) {
    problems.Add(parser, "More than two Plate elements in one Table; the extra one is ignored");
    return;
  }
  GroupChair& table = *mTarget.mTables.back();
  // Without a dx the first plate goes 20 to the left and the second 20 to the right.
  table.mPlateDx[mPlate] = problems.Number(parser, element, "dx", mPlate == 0 ? -20 : 20);
  table.mPlateDy[mPlate] = problems.Number(parser, element, "dy", -20);
  ++mPlate;
}

void TableWordReader::ReadClip(const XMLElement& element, TableClip Table::*clip, const XMLParser& parser,
                               LevelFileProblems& problems) {
  if (mTarget.mTables.empty()) {
    problems.Add(parser, element.mValue + " before any Table ignored");
    return;
  }
  // The member pointer picks the top or the bottom rectangle, so one method serves both words.
  TableClip& rect = (*mTarget.mTables.back()).*clip;
  problems.ReadNumber(parser, element, "left", &rect.mLeft);
  problems.ReadNumber(parser, element, "top", &rect.mTop);
  problems.ReadNumber(parser, element, "width", &rect.mWidth);
  problems.ReadNumber(parser, element, "height", &rect.mHeight);
}

void TableWordReader::AddHeart(const XMLElement& element, const XMLParser& parser, LevelFileProblems& problems) {
  // The count runs over the whole reading, not per table, and is never reset. No table is needed
  // yet, since the offsets wait in mHearts.
  if (mHeart >= kTableHearts) {
    problems.Add(parser, "More than five HeartPart elements; the extra one is ignored");
    return;
  }
  ReadOffset(element, mHearts[mHeart], parser, problems);
  ++mHeart;
}

void TableWordReader::CopyBubblesToLastTable() {
  if (mTarget.mTables.empty()) return;
  GroupChair& table = *mTarget.mTables.back();
  // Copies the offsets as read so far; a cloudlet word that comes later does not reach this table
  // unless a copy is made again.
  table.mBubbleOffset = mBubble;
  table.mBigBubbleOffset = mBigBubble;
}

void TableWordReader::CopyHeartsToAll() {
  // Reaches every table in the list, also those of earlier readings. Hearts that were not read are
  // copied as zero offsets.
  for (auto& table : mTarget.mTables) table->mHeartOffsets = mHearts;
}

void TableWordReader::CopyOffsetsToAll() {
  // Replaces whatever CopyBubblesToLastTable gave to single tables.
  for (auto& table : mTarget.mTables) {
    table->mHeartOffsets = mHearts;
    table->mBubbleOffset = mBubble;
    table->mBigBubbleOffset = mBigBubble;
  }
}

}  // namespace Kiln
