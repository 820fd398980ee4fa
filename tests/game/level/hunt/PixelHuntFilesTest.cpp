/*
 * Loads a hunt from two XML texts, one of persons with the objects they may want and one of groups
 * of hidden objects, and checks what is built and which problems are reported. The two meet by
 * object name: a person can only want something that a group hides. Unreadable XML or a bad number
 * discards its whole file, while an entry that merely breaks the files' rules is reported and the
 * rest is kept. Files that do not exist give no problem at all.
 */
#include "game/level/PixelHuntFixture.h"

namespace gametest {
namespace {

// Shared by the tests that need hidden objects. What is left out matters as much as what is there:
// the second Image lacks X and scale, pan has no Weight, the second group has no QuantityObject,
// and no scene picture is called "shelf".
const char kGroups[] = R"(<Groups>
  <GroupObject ScriptFileName="" QuantityObject="3">
    <PixelObject Name="cup" NameBeforeDraw="table" Weight="4" imgMain="cup.png">
      <Image X="100" Y="50" angle="0.5" scale="2" transparency="9" R="1" B="2" G="3"/>
      <Image img="pan.png" Y="70"/>
    </PixelObject>
    <PixelObject Name="pan" CheckComicsImage="wall" imgMain="pan.png"><Image X="300" Y="200"/></PixelObject>
  </GroupObject>
  <GroupObject>
    <PixelObject Name="spoon" NameBeforeDraw="shelf" imgMain="cup.png"><Image X="10" Y="20" scale="1" angle="0"/></PixelObject>
  </GroupObject>
  <PixelObject Name="stray" imgMain="cup.png"/>
</Groups>)";

TEST_F(PixelHuntTest, GroupFileSetsUpObjectsAndAttachesThemToScenePictures) {
  // The scene pictures must exist before the load, which looks them up by name. Two share the name
  // "table" with another between them, so a search that stops at the first match fails the test.
  Kiln::ComicsImage* table = mHost.AddSceneImage("table");
  mHost.AddSceneImage("floor");
  Kiln::ComicsImage* table2 = mHost.AddSceneImage("table");
  auto hunt = Load("<PixelHunt Type=\"Contur\"/>", kGroups);
  EXPECT_TRUE(hunt->Problems().empty()) << hunt->Problems().front();
  ASSERT_EQ(hunt->mGroups.size(), 2u);  // the stray object after the last group is not kept
  auto& first = hunt->mGroups[0];
  EXPECT_EQ(first.mQuantityObject, 3);
  // A group that states no quantity gets 2, even though it holds a single object.
  EXPECT_EQ(hunt->mGroups[1].mQuantityObject, 2);
  // Only cup states a weight; pan adds no entry, not even a zero, so this list does not run
  // parallel to the objects.
  EXPECT_EQ(first.mWeights, std::vector<int>{4});
  ASSERT_TRUE(first.mPatch);
  ASSERT_EQ(first.mObjects.size(), 2u);
  Kiln::PixelObject& cup = *first.mObjects[0];
  ASSERT_EQ(cup.mImages.size(), 2u);
  EXPECT_EQ(cup.mCurrentImage, 0);
  // An Image without its own img borrows the picture the object loaded from imgMain.
  EXPECT_EQ(cup.mImages[0].mImage, cup.mImage.get());
  EXPECT_EQ(cup.mImages[0].mScale, 2.0);
  EXPECT_EQ(cup.mImages[0].mAngle, 0.5);
  // The file gives R, B and G in that order with the values 1, 2 and 3, so colours read by
  // position would put 2 here.
  EXPECT_EQ(cup.mImages[0].mGreen, 3);
  // The second Image has its own picture and repeats what it leaves out.
  EXPECT_NE(cup.mImages[1].mImage, cup.mImage.get());
  EXPECT_EQ(cup.mImages[1].mImage->GetWidth(), 30);
  // X is left out and comes from the first Image; Y is given, so 70 replaces the 50.
  EXPECT_EQ(cup.mImages[1].mX, 100.0f);
  EXPECT_EQ(cup.mImages[1].mY, 70.0f);
  EXPECT_EQ(cup.mImages[1].mScale, 2.0);
  // The start place is that of the first Image, not the second with its y of 70.
  EXPECT_EQ(cup.mStartX, 100);
  EXPECT_EQ(cup.mStartY, 50);
  EXPECT_EQ(first.mObjects[1]->mCheckComicsImage, "wall");
  // Attached to both pictures named "table"; "shelf" names no picture.
  EXPECT_EQ(table->mPixelObjects, std::vector<Kiln::PixelObject*>{&cup});
  EXPECT_EQ(table2->mPixelObjects, std::vector<Kiln::PixelObject*>{&cup});
  hunt.reset();
  EXPECT_TRUE(table->mPixelObjects.empty());  // nothing dangles once the hunt is gone
}

TEST_F(PixelHuntTest, PersonFileGivesSlotsAndSetupPicksWantedObjects) {
  const char persons[] = R"(<PixelHunt Type="Contur">
    <Person Name="a" Image="cook.png" QuantityObject="2">
      <Object Name="cup" Image="cup.png" Weight="5"/><Object Name="pan" Weight="0"/><Object Name="spoon" Weight="5"/>
    </Person>
    <Person Name="b" QuantityObject="1"><Object Name="ghost" Weight="3"/></Person>
    <Person Name="c" QuantityObject="0"/><Person Name="d" QuantityObject="0"/><Person Name="e" QuantityObject="0"/>
  </PixelHunt>)";
  // Person a wants two objects and pan's weight of 0 rules it out, so cup and spoon are both taken
  // however the draw falls. That keeps the test independent of chance.
  auto hunt = Load(persons, kGroups);
  ASSERT_TRUE(hunt->mPersonList);
  EXPECT_TRUE(hunt->mPersonList->mContour);
  EXPECT_FALSE(hunt->mPersonList->mLanguage);
  const auto& list = hunt->mPersonList->mPersons;
  ASSERT_EQ(list.size(), 5u);
  std::vector<int> slots;
  for (const auto& person : list) slots.push_back(person->mSlot);
  // The first three persons get the places 0 to 2 in file order; the others wait with -1.
  EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, -1, -1}));
  EXPECT_EQ(list[0]->mImage->GetHeight(), 60);
  ASSERT_EQ(list[0]->mWanted.size(), 2u);  // indexes 0 and 2, in file order
  EXPECT_EQ(list[0]->mWanted[0]->mName, "cup");
  EXPECT_EQ(list[0]->mWanted[1]->mName, "spoon");
  EXPECT_TRUE(list[0]->mWanted[0]->mPresent);
  EXPECT_TRUE(list[1]->mWanted.empty());  // "ghost" is hidden nowhere
}

TEST_F(PixelHuntTest, LanguageModeResolvesKeysAndNoModeWantsNothing) {
  auto hunt = Load(
      R"(<PixelHunt Type="LNG"><Person QuantityObject="1"><Object Name="pan" lng="PAN_KEY" Weight="1"/></Person></PixelHunt>)",
      kGroups);
  EXPECT_TRUE(hunt->mPersonList->mLanguage);
  ASSERT_EQ(hunt->mPersonList->mPersons[0]->mWanted.size(), 1u);
  EXPECT_EQ(hunt->mPersonList->mPersons[0]->mWanted[0]->mLanguageText, "PAN_KEY");  // no table: the key stays
  // The type is neither of the two known modes. Pan is hidden and has a weight, so the mode alone
  // leaves the person wanting nothing.
  auto plain =
      Load(R"(<PixelHunt Type="Other"><Person QuantityObject="1"><Object Name="pan" Weight="1"/></Person></PixelHunt>)",
           kGroups);
  EXPECT_TRUE(plain->mPersonList->mPersons[0]->mWanted.empty());
}

TEST_F(PixelHuntTest, BrokenFilesAreReportedWithFileAndLineAndAddNothing) {
  // The persons text stops inside a tag and the groups text never closes its elements. Both have
  // already opened a person or a group by then, and those must be dropped again.
  auto hunt = Load("<PixelHunt Type=\"Contur\">\n<Person QuantityObject=\"1\">\n<Object Name=\"cup\"",
                   "<Groups>\n<GroupObject>\n<PixelObject Name=\"cup\">\n");
  ASSERT_EQ(hunt->Problems().size(), 2u);
  // Only the start of the message is compared, as the line at which broken XML is noticed depends
  // on the parser.
  EXPECT_NE(hunt->Problems()[0].find("persons.xml, line "), std::string::npos) << hunt->Problems()[0];
  EXPECT_NE(hunt->Problems()[1].find("groups.xml, line "), std::string::npos) << hunt->Problems()[1];
  EXPECT_TRUE(hunt->mPersonList->mPersons.empty());
  EXPECT_TRUE(hunt->mGroups.empty());
  // Data that breaks the files' rules is reported and left out, never a crash.
  auto odd = Load(
      "<PixelHunt Type=\"Contur\">\n<Object Name=\"cup\" Weight=\"1\"/>\n<Person QuantityObject=\"5\">"
      "<Object Name=\"cup\"/><Object Name=\"cup\" Weight=\"2\" Image=\"nothing.png\"/></Person></PixelHunt>",
      "<Groups>\n<Image X=\"1\"/>\n<GroupObject><PixelObject "
      "Name=\"cup\"><Image/></PixelObject></GroupObject></Groups>");
  // Problems are listed in loading order: the first three belong to the persons file, the last two
  // to the groups file.
  ASSERT_EQ(odd->Problems().size(), 5u);
  EXPECT_NE(odd->Problems()[0].find("persons.xml, line 2: Object before any Person"), std::string::npos)
      << odd->Problems()[0];
  EXPECT_NE(odd->Problems()[2].find("nothing.png"), std::string::npos);
  EXPECT_NE(odd->Problems()[3].find("groups.xml, line 2: Image outside"), std::string::npos) << odd->Problems()[3];
  // The person asks for 5 but only one object has a weight, so one is wanted. Its missing picture
  // is reported without costing it its place.
  ASSERT_EQ(odd->mPersonList->mPersons[0]->mWanted.size(), 1u);
  EXPECT_TRUE(odd->mPersonList->mPersons[0]->mWanted[0]->mPresent);  // the one with a weight
}

// A number that is no number, or one past an int, refuses its file, naming the
// line, the attribute and the text; nothing of that file is kept.
TEST_F(PixelHuntTest, BadNumbersRefuseTheirFileByName) {
  // Each case holds one bad number. 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits;
  // -2147483649 is one below the smallest 32-bit int. Trailing letters, exponents and a blank
  // inside a hex number are refused too, and the message repeats the text byte for byte.
  const struct {
    const char* persons;
    const char* groups;
    const char* said;
  } cases[] = {
      {"<PixelHunt>\n<Person QuantityObject=\"1x\"/></PixelHunt>", "<Groups/>",
       "persons.xml, line 2: QuantityObject=\"1x\" is not a number"},
      {"<PixelHunt>\n<Person QuantityObject=\"1\">\n<Object Weight=\"4294967297\"/></Person></PixelHunt>", "<Groups/>",
       "persons.xml, line 3: Weight=\"4294967297\" is out of range"},
      {"<PixelHunt/>", "<Groups>\n<GroupObject QuantityObject=\"\xC3\x28\"/></Groups>",
       "groups.xml, line 2: QuantityObject=\"\xC3\x28\" is not a number"},
      {"<PixelHunt/>", "<Groups><GroupObject>\n<PixelObject Weight=\"-2147483649\"/></GroupObject></Groups>",
       "groups.xml, line 2: Weight=\"-2147483649\" is out of range"},
      {"<PixelHunt/>",
       "<Groups><GroupObject><PixelObject imgMain=\"cup.png\">\n<Image "
       "X=\"abc\"/></PixelObject></GroupObject></Groups>",
       "groups.xml, line 2: X=\"abc\" is not a number"},
      {"<PixelHunt/>",
       "<Groups><GroupObject><PixelObject imgMain=\"cup.png\">\n<Image "
       "scale=\"1e3\"/></PixelObject></GroupObject></Groups>",
       "groups.xml, line 2: scale=\"1e3\" is not a number"},
      {"<PixelHunt/>",
       "<Groups><GroupObject><PixelObject imgMain=\"cup.png\">\n<Image R=\"0x1FF "
       "FF\"/></PixelObject></GroupObject></Groups>",
       "groups.xml, line 2: R=\"0x1FF FF\" is not a number"},
  };
  for (const auto& c : cases) {
    auto hunt = Load(c.persons, c.groups);
    // Exactly one problem also shows that the intact file of the pair adds none.
    ASSERT_EQ(hunt->Problems().size(), 1u) << c.said << ::testing::PrintToString(hunt->Problems());
    EXPECT_NE(hunt->Problems()[0].find(c.said), std::string::npos) << hunt->Problems()[0];
    EXPECT_TRUE(hunt->mPersonList->mPersons.empty());
    EXPECT_TRUE(hunt->mGroups.empty());
  }
}

TEST_F(PixelHuntTest, MissingFilesAreSkippedSilently) {
  Kiln::PixelHunt hunt(&mHost, &mHost);
  hunt.Load(mDir.File("none.xml"));
  hunt.LoadGroups(mDir.File("none2.xml"));
  EXPECT_TRUE(hunt.Problems().empty());
  EXPECT_TRUE(hunt.mGroups.empty());
  // The person list exists even when its file does not, so here it is empty rather than null.
  ASSERT_TRUE(hunt.mPersonList);
}

}  // namespace
}  // namespace gametest
