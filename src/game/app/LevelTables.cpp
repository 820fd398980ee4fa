/*
 * Builds tables from the words of a level or layout file, one element per Start call. Chairs,
 * plates and clip rectangles attach to the last table in the target list, so a Table element has
 * to precede them. Heart and bubble offsets gather in the reader instead and reach tables only
 * when a Copy method is called. The target holds references, so the lists it names must outlive
 * the reader.
 */
#include "game/app/LevelTables.h"

#include "game/app/LevelXml.h"

namespace Kiln {

// Adds the table's position once, so that position must be final beforehand; a later change to mX
// or mY does not carry over to the chairs. A chair at -40 on a table at 300 ends up at 260, while
// its mDx stays -40.
void GroupChair::AddChair(std::unique_ptr<Chair> chair) {
  chair->mX += mX;
  chair->mY += mY;
  mChairs.push_back(std::move(chair));
}

TableWordReader::TableWordReader(Target target, bool layoutFile, int tipPercent)
    : mTarget(target), mLayoutFile(layoutFile), mTipPercent(tipPercent) {}

namespace {

void ReadOffset(const XMLElement& element, TableOffset& offset) {
  ReadLevelNumber(element, "dx", offset.mDx);
  ReadLevelNumber(element, "dy", offset.mDy);
}

}  // namespace

bool TableWordReader::Start(const XMLElement& element, int eatTime, const XMLParser& parser,
                            LevelFileProblems& problems) {
  const std::string& name = element.mValue;
  if (name == "Table") {
    AddTable(element, eatTime);
  } else if (name == "Chair") {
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
    ReadOffset(element, mBubble);
  } else if (name == "CloudletBig") {
    ReadOffset(element, mBigBubble);
  } else if (name == "Nomer") {
    mTarget.mTableNumberDy = LevelNumber(element, "dy");
  } else {
    // Plate outside a layout file also ends here, so the caller sees it as an unknown word.
    return false;
  }
  return true;
}

void TableWordReader::AddTable(const XMLElement& element, int eatTime) {
  auto table = std::make_unique<GroupChair>();
  table->mTipPercent = mTipPercent;
  // Counted before the push and over the whole target list: with four tables already there, the
  // new one is number 5.
  table->mNumber = static_cast<int>(mTarget.mTables.size()) + 1;
  table->mTimeEat = eatTime;
  // A table without a slot coordinate lists the one of the reading's table before.
  if (HasLevelAttr(element, "GlobalX")) table->mSlotX = mLastSlot.first = LevelNumber(element, "GlobalX");
  if (HasLevelAttr(element, "GlobalY")) table->mSlotY = mLastSlot.second = LevelNumber(element, "GlobalY");
  if (HasLevelAttr(element, "GlobalX1")) {
    table->mStartX = LevelNumber(element, "GlobalX1");
    table->mX = static_cast<float>(table->mStartX);
  }
  if (HasLevelAttr(element, "GlobalY1")) {
    table->mStartY = LevelNumber(element, "GlobalY1");
    table->mY = static_cast<float>(table->mStartY);
  }
  // Falls back to the start position, so this has to follow the reading of GlobalX1 and GlobalY1.
  table->mShopX = HasLevelAttr(element, "GlobalShopX") ? LevelNumber(element, "GlobalShopX") : table->mStartX;
  table->mShopY = HasLevelAttr(element, "GlobalShopY") ? LevelNumber(element, "GlobalShopY") : table->mStartY;
  if (LevelAttr(element, "Visible") == "0") table->mVisible = false;
  // X and Y carry over separately: after (100, 200), a table giving only GlobalX 150 lists (150,
  // 200). Pushing the slot together with the table keeps one entry per table added.
  mTarget.mTableSlots.push_back(mLastSlot);
  mTarget.mTables.push_back(std::move(table));
}

void TableWordReader::AddChair(const XMLElement& element, const XMLParser& parser, LevelFileProblems& problems) {
  if (mTarget.mTables.empty()) {
    problems.Add(parser, "Chair before any Table ignored");
    return;
  }
  auto chair = std::make_unique<Chair>();
  if (HasLevelAttr(element, "dx")) {
    chair->mDx = LevelNumber(element, "dx");
    chair->mX = static_cast<float>(chair->mDx);
  }
  if (HasLevelAttr(element, "dy")) {
    chair->mDy = LevelNumber(element, "dy");
    chair->mY = static_cast<float>(chair->mDy);
  }
  if (HasLevelAttr(element, "image")) chair->SetImageName(LevelAttr(element, "image"));
  chair->mFlip = LevelAttr(element, "flip") == "true";
  mTarget.mTables.back()->AddChair(std::move(chair));
}

void TableWordReader::AddPlate(const XMLElement& element, const XMLParser& parser, LevelFileProblems& problems) {
  if (mTarget.mTables.empty()) {
    problems.Add(parser, "Plate before any Table ignored");
    return;
  }
  // The count runs until TableEnded resets it; without that call the next table's first Plate
  // would land in the second place.
  if (mPlate >= kTablePlates) {
    problems.Add(parser, "More than two Plate elements in one Table; the extra one is ignored");
    return;
  }
  GroupChair& table = *mTarget.mTables.back();
  // Without offsets the first plate goes to (-20, -20) and the second to (20, -20).
  table.mPlateDx[mPlate] = HasLevelAttr(element, "dx") ? LevelNumber(element, "dx") : (mPlate == 0 ? -20 : 20);
  table.mPlateDy[mPlate] = HasLevelAttr(element, "dy") ? LevelNumber(element, "dy") : -20;
  ++mPlate;
}

void TableWordReader::ReadClip(const XMLElement& element, TableClip Table::*clip, const XMLParser& parser,
                               LevelFileProblems& problems) {
  if (mTarget.mTables.empty()) {
    problems.Add(parser, element.mValue + " before any Table ignored");
    return;
  }
  // The pointer to member selects the top or bottom rectangle, letting both words share this code.
  TableClip& rect = (*mTarget.mTables.back()).*clip;
  ReadLevelNumber(element, "left", rect.mLeft);
  ReadLevelNumber(element, "top", rect.mTop);
  ReadLevelNumber(element, "width", rect.mWidth);
  ReadLevelNumber(element, "height", rect.mHeight);
}

void TableWordReader::AddHeart(const XMLElement& element, const XMLParser& parser, LevelFileProblems& problems) {
  // Hearts need no table and are counted across the whole reading, since TableEnded leaves mHeart
  // alone.
  if (mHeart >= kTableHearts) {
    problems.Add(parser, "More than five HeartPart elements; the extra one is ignored");
    return;
  }
  ReadOffset(element, mHearts[mHeart]);
  ++mHeart;
}

void TableWordReader::CopyBubblesToLastTable() {
  if (mTarget.mTables.empty()) return;
  GroupChair& table = *mTarget.mTables.back();
  // Copies the values as they stand now; a bubble word read later needs another copy to reach this
  // table.
  table.mBubbleOffset = mBubble;
  table.mBigBubbleOffset = mBigBubble;
}

void TableWordReader::CopyHeartsToAll() {
  for (auto& table : mTarget.mTables) table->mHeartOffsets = mHearts;
}

// Overwrites every table in the target list, including those present before this reading and any
// bubble offsets copied to a single table earlier. Hearts that were not read go out as (0, 0).
void TableWordReader::CopyOffsetsToAll() {
  for (auto& table : mTarget.mTables) {
    table->mHeartOffsets = mHearts;
    table->mBubbleOffset = mBubble;
    table->mBigBubbleOffset = mBigBubble;
  }
}

}  // namespace Kiln
