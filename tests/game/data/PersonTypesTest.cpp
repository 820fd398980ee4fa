// "levels\Person_Types.xml" read into customer types and made into animation
// sets: names, seat offsets per restaurant, values carried between Upgrade
// elements, elements with nowhere to go, and refused files.
#include <gtest/gtest.h>

#include "CatalogueFixture.h"
#include "game/data/PersonTypes.h"

namespace gametest {
namespace {

using Kiln::CatalogueStatus;
using Kiln::PersonTypeEntry;
using Kiln::ShiftGroups;

class PersonTypesTest : public CatalogueTest {
 protected:
  Kiln::CatalogueResult Load(const std::string& xml) {
    WriteNamedFile(Kiln::kPersonTypesFile, xml);
    return Kiln::LoadPersonTypes(&mEntries);
  }
  std::vector<PersonTypeEntry> mEntries;
};

TEST_F(PersonTypesTest, EveryElementAndAttribute) {
  ASSERT_TRUE(Load(R"(<?xml version="1.0"?>
<Types>
  <Shift restoran="0"/>
  <Upgrade dy="4"/>
  <Person FileName="levels\anime\granny.xml" Name="Granny">
    <Upgrade dx="9" dy="9"/>
    <Shift restoran="0"><Upgrade dx="-5"/><Upgrade dx="3" dy="0x10"/></Shift>
    <Shift restoran="1"><Upgrade dy=""/><Upgrade dx="0" dy="7"/></Shift>
    <Shift restoran=""><Upgrade dx="1" dy="1"/></Shift>
    <Shift><Upgrade/></Shift>
  </Person>
  <Person FileName="levels\anime\kid.xml"/>
  <Person Name="Ghost"><Shift restoran="2"/></Person>
</Types>
)")
                  .Loaded());
  // The Shift and Upgrade before any type go nowhere; the first Upgrade that
  // leaves dx out reads 0, and dy=4 of that stray Upgrade is carried.
  const std::vector<PersonTypeEntry> expected = {
      {"levels\\anime\\granny.xml", "Granny", ShiftGroups{{{-5, 9}, {3, 16}}, {{3, 16}, {0, 7}, {1, 1}, {1, 1}}}},
      {"levels\\anime\\kid.xml", "", {}},
      {"", "Ghost", ShiftGroups{{}}},
  };
  EXPECT_EQ(mEntries, expected);
}

// An animation set as the level holds it, made by a stand-in for the set's loader.
struct StubAnime {
  std::string mName;
  std::string mLoadedFrom;
  ShiftGroups mShiftGroups;
};

TEST_F(PersonTypesTest, AnimationSetsKeepTheirFileNameUnlessRenamed) {
  ASSERT_TRUE(Load(R"(<Types>
  <Person FileName="anime/a.xml"><Shift restoran="0"><Upgrade dx="1" dy="2"/></Shift></Person>
  <Person FileName="anime/b.xml" Name="Renamed"/>
  <Person/>
</Types>)")
                  .Loaded());
  std::vector<std::unique_ptr<StubAnime>> animes;
  std::vector<int> flags;
  auto make = [](const std::string& fileName) {
    auto anime = std::make_unique<StubAnime>();
    anime->mLoadedFrom = fileName;
    if (!fileName.empty()) anime->mName = "from " + fileName;
    return anime;
  };
  Kiln::AddPersonAnimes(mEntries, make, &animes, &flags);
  ASSERT_EQ(animes.size(), 3u);
  EXPECT_EQ(animes[0]->mName, "from anime/a.xml");
  EXPECT_EQ(animes[0]->mShiftGroups, (ShiftGroups{{{1, 2}}}));
  EXPECT_EQ(animes[1]->mName, "Renamed");
  EXPECT_EQ(animes[1]->mLoadedFrom, "anime/b.xml");
  EXPECT_EQ(animes[2]->mName, "") << "an empty set still counts as a type";
  EXPECT_EQ(animes[2]->mLoadedFrom, "");
  EXPECT_EQ(flags, (std::vector<int>{0, 0, 0}));
}

TEST_F(PersonTypesTest, MissingAndBrokenFilesChangeNothing) {
  mEntries.push_back({"kept.xml", "Kept", {}});
  EXPECT_EQ(Kiln::LoadPersonTypes(&mEntries).mStatus, CatalogueStatus::Missing);

  const RefusedCase cases[] = {
      {"cut short", "<Types>\n<Person Name=\"A\">\n<Shift restoran=\"0\">", 3},
      {"unclosed attribute", "<Types>\n<Person Name=\"A/>\n</Types>\n", 4},
      {"illegal UTF-8", "\xEF\xBB\xBF<Types>\n<Person Name=\"\xC3\x28\"/>\n</Types>\n", 2},
      {"a shift that is no number",
       "<Types>\n<Person Name=\"A\">\n<Shift restoran=\"0\"><Upgrade dx=\"x\"/></Shift>\n</Person></Types>\n", 3},
      {"a shift past an int",
       "<Types>\n<Person Name=\"A\">\n<Shift restoran=\"0\"><Upgrade dy=\"-2147483649\"/></Shift>\n</Person></Types>\n",
       3},
  };
  for (const RefusedCase& c : cases) {
    ExpectRefused(Load(c.text), Kiln::kPersonTypesFile, c);
    ASSERT_EQ(mEntries.size(), 1u) << c.what;
    EXPECT_EQ(mEntries[0].mName, "Kept");
  }
}

}  // namespace
}  // namespace gametest
