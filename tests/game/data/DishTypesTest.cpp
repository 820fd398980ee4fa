// "levels\Dishes.xml" read into dish types: every element and attribute, values
// carried from type to type, the shape rows, the links by name, and refused files.
#include <gtest/gtest.h>

#include "CatalogueFixture.h"
#include "game/data/DishTypes.h"
#include "graphics/Image.h"

namespace gametest {
namespace {

using Kiln::CatalogueStatus;
using Kiln::DishType;
using Shape = std::array<std::array<int, 5>, 5>;

// The loader fills mTypes through a pointer, so tests that load several times in one body clear it
// first. Their size checks then count a single load.
class DishTypesTest : public CatalogueTest {
 protected:
  // Writes the text under the name the loader itself opens, so it has to come before the
  // LoadDishTypes call.
  Kiln::CatalogueResult Load(const std::string& xml) {
    WriteNamedFile(Kiln::kDishTypesFile, xml);
    return Kiln::LoadDishTypes(&mTypes);
  }
  std::vector<DishType> mTypes;
};

TEST_F(DishTypesTest, EveryElementAndAttributeOfACycle) {
  ASSERT_TRUE(Load(R"(<?xml version="1.0"?>
<DishTypes>
  <Type Name="Pie" NextRotName="PieR" PrevRotName="PieL" MainDishName="Pie" dx="12" dy="-3">
    <Images ImageMain="dish/pie" ImagePlate="dish/pie_plate" ImageIcon="dish/pie_icon"
            ImageActive="dish/pie_on" ImageOff="dish/pie_off"/>
    <Grid SizeX="3" SizeY="2">
      <l>110</l>
      <l>011</l>
    </Grid>
  </Type>
  <Type Name="PieR" NextRotName="PieL" PrevRotName="Pie" MainDishName="Pie" dx="0x10">
    <Images ImageMain="dish/pier"/>
    <Grid SizeX="2" SizeY="3"><l>01</l><l>11</l><l>10</l></Grid>
  </Type>
  <Type Name="PieL" NextRotName="Pie" PrevRotName="PieR" MainDishName="Pie"/>
</DishTypes>
)")
                  .Loaded());
  // ASSERT rather than EXPECT, because the lines below index the vector and a short one would be
  // read past its end.
  ASSERT_EQ(mTypes.size(), 3u);

  const DishType& pie = mTypes[0];
  EXPECT_EQ(pie.mName, "Pie");
  EXPECT_EQ(pie.mSizeX, 3);
  EXPECT_EQ(pie.mSizeY, 2);
  EXPECT_EQ(pie.mOffsetX, 12);
  EXPECT_EQ(pie.mOffsetY, -3);
  EXPECT_EQ(pie.mImageMainName, "dish/pie");
  EXPECT_EQ(pie.mImagePlateName, "dish/pie_plate");
  EXPECT_EQ(pie.mImageIconName, "dish/pie_icon");
  EXPECT_EQ(pie.mImageActiveName, "dish/pie_on");
  EXPECT_EQ(pie.mImageOffName, "dish/pie_off");
  // The first index is the row, the second the column. Cells and rows left out of the braces are
  // zero, so "110" is compared as 1, 1, 0, 0, 0 and rows 2 to 4 as empty.
  EXPECT_EQ(pie.mShape, (Shape{{{1, 1, 0, 0, 0}, {0, 1, 1, 0, 0}}}));
  EXPECT_EQ(pie.mNextRotName, "PieR");
  EXPECT_EQ(pie.mPrevRotName, "PieL");
  EXPECT_EQ(pie.mMainDishName, "Pie");
  EXPECT_EQ(pie.mCookTime, 0);
  EXPECT_EQ(pie.mPrice, 0);
  // The load gives picture names only; the picture pointers are still null afterwards.
  EXPECT_EQ(pie.mImageMain, nullptr);
  EXPECT_EQ(pie.mImageOff, nullptr);

  // An Images element sets all five names; an absent one is empty.
  const DishType& right = mTypes[1];
  // "0x10" is read as hexadecimal, giving 16.
  EXPECT_EQ(right.mOffsetX, 16);
  EXPECT_EQ(right.mOffsetY, -1) << "no dy";
  EXPECT_EQ(right.mImageMainName, "dish/pier");
  EXPECT_EQ(right.mImagePlateName, "");
  EXPECT_EQ(right.mShape, (Shape{{{0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 0, 0, 0, 0}}}));

  // Without Images and Grid a type repeats the previous type's pictures and shape.
  const DishType& left = mTypes[2];
  // Offsets are not carried over as pictures and shape are: the type before has dx 16, yet a
  // missing dx gives -1 here.
  EXPECT_EQ(left.mOffsetX, -1);
  EXPECT_EQ(left.mImageMainName, "dish/pier");
  EXPECT_EQ(left.mSizeX, 2);
  EXPECT_EQ(left.mSizeY, 3);
  EXPECT_EQ(left.mShape, right.mShape);

  // One cycle: turning right from each comes back after three steps.
  for (int i = 0; i < 3; ++i) {
    // Links are indices into mTypes. Pie is at 0 and is its own main dish, so 0 is a real link and
    // -1 has to stand for none.
    EXPECT_EQ(mTypes[i].mMainDish, 0);
    // The next links run 0 to 1, 1 to 2, 2 to 0. The previous links are the same ring backwards: 0
    // to 2, 1 to 0, 2 to 1.
    EXPECT_EQ(mTypes[i].mNextRot, (i + 1) % 3);
    EXPECT_EQ(mTypes[i].mPrevRot, (i + 2) % 3);
  }
}

TEST_F(DishTypesTest, ShapeRows) {
  struct Case {
    const char* row;
    std::array<int, 5> expected;
  };
  // A character other than 1 gives an empty cell but still takes up its column, so in "2 1" the 1
  // lands in column 2. The sixth character of "111111" has no column and is dropped.
  const Case cases[] = {
      {"10101", {1, 0, 1, 0, 1}}, {"111111", {1, 1, 1, 1, 1}}, {"x1", {0, 1, 0, 0, 0}},
      {"", {0, 0, 0, 0, 0}},      {"2 1", {0, 0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    mTypes.clear();
    ASSERT_TRUE(Load(std::string("<DishTypes><Type Name=\"A\"><Grid SizeX=\"5\" SizeY=\"1\"><l>") + c.row +
                     "</l></Grid></Type></DishTypes>")
                    .Loaded())
        << c.row;
    ASSERT_EQ(mTypes.size(), 1u);
    EXPECT_EQ(mTypes[0].mShape[0], c.expected) << c.row;
  }
}

TEST_F(DishTypesTest, GridRestartsItsRowsAndKeepsOmittedSizes) {
  ASSERT_TRUE(Load(R"(<DishTypes>
  <Type Name="A"><Grid SizeX="4" SizeY="5"><l>1</l><l>01</l><l>001</l><l>0001</l><l>00001</l><l>1111</l></Grid></Type>
  <Type Name="B"><Grid SizeY="2"><l>11</l></Grid></Type>
  <Other><Type Name="C"><Grid><l>1</l></Grid></Type></Other>
</DishTypes>)")
                  .Loaded());
  ASSERT_EQ(mTypes.size(), 3u);
  // A sixth row has no place in a 5 x 5 shape.
  EXPECT_EQ(mTypes[0].mShape,
            (Shape{{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}}}));
  EXPECT_EQ(mTypes[1].mSizeX, 4) << "SizeX carried over";
  EXPECT_EQ(mTypes[1].mSizeY, 2);
  // B's single row goes into row 0 and A's rows 1 to 4 are gone, so a Grid starts from an empty
  // shape instead of writing over the carried one.
  EXPECT_EQ(mTypes[1].mShape, (Shape{{{1, 1, 0, 0, 0}}}));
  // Type C is found inside another element, but its row is not at DishTypes/Type/Grid/l.
  EXPECT_EQ(mTypes[2].mName, "C");
  // The Grid still clears the shape even though its row is not taken; otherwise B's row would show
  // up here.
  EXPECT_EQ(mTypes[2].mShape, Shape{});
}

TEST_F(DishTypesTest, FirstTypeDefaultsAndLinksThatFindNothing) {
  ASSERT_TRUE(Load(R"(<DishTypes>
  <Type Name="Soup" NextRotName="Nowhere" dx="" dy=""/>
  <Type Name="Soup" NextRotName="Soup" PrevRotName="Soup" MainDishName="Soup"/>
</DishTypes>)")
                  .Loaded());
  ASSERT_EQ(mTypes.size(), 2u);
  const DishType& first = mTypes[0];
  EXPECT_EQ(first.mSizeX, 1);
  EXPECT_EQ(first.mSizeY, 1);
  EXPECT_EQ(first.mShape, Shape{});
  EXPECT_EQ(first.mOffsetX, -1) << "empty is absent";
  EXPECT_EQ(first.mOffsetY, -1);
  // A name that matches no type is not an error: the file loads and the link is -1.
  EXPECT_EQ(first.mNextRot, -1);
  EXPECT_EQ(first.mPrevRot, -1) << "an empty name names no type";
  EXPECT_EQ(first.mMainDish, -1);
  // Two types of one name: the last one wins.
  EXPECT_EQ(mTypes[1].mNextRot, 1);
  // Both types are called Soup, and the search gives index 1 rather than 0.
  EXPECT_EQ(mTypes[1].mMainDish, 1);
}

TEST_F(DishTypesTest, MissingFileChangesNothing) {
  mTypes.emplace_back().mName = "kept";
  // Calls the loader directly, since Load would create the file. A missing file has its own status
  // and no error text, unlike a refused one.
  const Kiln::CatalogueResult result = Kiln::LoadDishTypes(&mTypes);
  EXPECT_EQ(result.mStatus, CatalogueStatus::Missing);
  EXPECT_EQ(result.mError, "");
  ASSERT_EQ(mTypes.size(), 1u);
  EXPECT_EQ(mTypes[0].mName, "kept");
}

TEST_F(DishTypesTest, BrokenFilesAreRefusedWithFileAndLine) {
  const RefusedCase cases[] = {
      {"cut short", "<DishTypes>\n<Type Name=\"A\">\n<Grid SizeX=\"2\"/>\n", 4},
      {"end does not match", "<DishTypes>\n<Type Name=\"A\">\n</Grid>\n</DishTypes>\n", 3},
      {"SizeX above 5", "<DishTypes>\n<Type Name=\"A\">\n<Grid SizeX=\"6\" SizeY=\"1\"/>\n</Type>\n</DishTypes>\n", 3},
      {"SizeY 0", "<DishTypes>\n<Type Name=\"A\"><Grid SizeX=\"1\" SizeY=\"0\"/></Type>\n</DishTypes>\n", 2},
      {"SizeX not a number", "<DishTypes>\n\n<Type><Grid SizeX=\"two\"/></Type>\n</DishTypes>\n", 3},
      {"negative SizeY", "<DishTypes><Type><Grid SizeY=\"-1\"/></Type></DishTypes>", 1},
  };
  for (const RefusedCase& c : cases) {
    mTypes.clear();
    // An entry placed beforehand tells a vector left alone from one that was emptied. Some cases
    // fail after type A has begun, and that half-read type must not appear either.
    mTypes.emplace_back().mName = "kept";
    ExpectRefused(Load(c.text), Kiln::kDishTypesFile, c);
    ASSERT_EQ(mTypes.size(), 1u) << c.what << ": nothing is added";
    EXPECT_EQ(mTypes[0].mName, "kept");
  }
}

// Every number of the file is checked: a text that is no number, or one past an
// int, refuses the file naming the line, the attribute and the text.
TEST_F(DishTypesTest, BadNumbersAreRefusedByName) {
  // Range is judged apart from form: -2147483649 is one below the smallest 32-bit int, and
  // 0x123456789 needs 33 bits. The whole text must be a number, so a leading space or a trailing
  // "px" refuses it.
  const struct {
    const char* attributes;
    const char* error;
  } cases[] = {
      {"dx=\"abc\"", "dx=\"abc\" is not a number"},
      {"dx=\"12px\"", "dx=\"12px\" is not a number"},
      {"dy=\" 3\"", "dy=\" 3\" is not a number"},
      {"dy=\"-2147483649\"", "dy=\"-2147483649\" is out of range"},
      {"dx=\"99999999999999999999\"", "dx=\"99999999999999999999\" is out of range"},
      {"dx=\"0x123456789\"", "dx=\"0x123456789\" is out of range"},
      {"dx=\"\xC3\x28\"", "dx=\"\xC3\x28\" is not a number"},
      {"dx=\"-x5\"", "dx=\"-x5\" is not a number"},
      {"dy=\"-X\"", "dy=\"-X\" is not a number"},
  };
  for (const auto& c : cases) {
    mTypes.clear();
    mTypes.emplace_back();
    const Kiln::CatalogueResult result =
        Load(std::string("<DishTypes>\n<Type Name=\"A\" ") + c.attributes + "/>\n</DishTypes>\n");
    EXPECT_EQ(result.mStatus, CatalogueStatus::Refused) << c.attributes;
    EXPECT_EQ(result.mError, std::string(Kiln::kDishTypesFile) + ", line 2: " + c.error);
    EXPECT_EQ(mTypes.size(), 1u) << c.attributes << ": nothing is added";
  }
  // 4294967299 is 2^32 + 3. Cut to 32 bits it would become 3, a valid size, so the range has to be
  // checked before the value is narrowed. "6" is a proper number and gets the message about 1..5
  // instead.
  const struct {
    const char* attributes;
    const char* error;
  } sizes[] = {
      {"SizeX=\"two\"", "SizeX=\"two\" is not a number"},
      {"SizeY=\"3 \"", "SizeY=\"3 \" is not a number"},
      {"SizeX=\"4294967299\"", "SizeX=\"4294967299\" is out of range"},
      {"SizeY=\"6\"", "SizeY \"6\" is outside 1..5"},
  };
  for (const auto& c : sizes) {
    mTypes.clear();
    const Kiln::CatalogueResult result =
        Load(std::string("<DishTypes>\n<Type Name=\"A\">\n<Grid ") + c.attributes + "/></Type>\n</DishTypes>\n");
    EXPECT_EQ(result.mError, std::string(Kiln::kDishTypesFile) + ", line 3: " + c.error);
    EXPECT_TRUE(mTypes.empty()) << c.attributes;
  }
}

// The last cell of the shape and the link index show that plain data is copied whole. The copy's
// picture is null while the source keeps its own, so copying takes nothing away from the source.
TEST_F(DishTypesTest, CopyDataLeavesThePicturesBehind) {
  DishType type;
  type.mName = "Tart";
  type.mShape[4][4] = 1;
  type.mMainDish = 3;
  type.mImageMain = std::make_unique<Kiln::Image>();
  const DishType copy = type.CopyData();
  EXPECT_EQ(copy.mName, "Tart");
  EXPECT_EQ(copy.mShape[4][4], 1);
  EXPECT_EQ(copy.mMainDish, 3);
  EXPECT_EQ(copy.mImageMain, nullptr);
  EXPECT_NE(type.mImageMain, nullptr);
}

}  // namespace
}  // namespace gametest
