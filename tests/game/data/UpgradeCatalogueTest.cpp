// "levels\Upgrades.xml" read into the upgrade catalogue: device tables by device
// and param, enable levels, table sets, decor entries, combo thresholds, values
// carried from element to element, extra elements, and refused files.
#include <gtest/gtest.h>

#include "CatalogueFixture.h"
#include "game/data/UpgradeCatalogue.h"

namespace Kiln {
// Tests how upgrade XML becomes an UpgradeCatalogue. The fixture's Load writes the text under the
// catalogue's file name and runs LoadUpgrades on mCatalogue, so a test can check both the returned
// result and the filled catalogue. One test compares a full document with a catalogue built by
// hand; the others cover the initial state, surplus or empty values, and files that must leave the
// catalogue as it was. PrintTo has to be in the namespace of UpgradeEntry, where GoogleTest finds
// it by argument-dependent lookup and uses it to print entries in failure messages.
void PrintTo(const UpgradeEntry& entry, std::ostream* out) {
  *out << "{\"" << entry.mName << "\", " << entry.mPrice << ", " << entry.mValue << "}";
}
}  // namespace Kiln

namespace gametest {
namespace {

using Kiln::CatalogueStatus;
using Kiln::DecorUpgrade;
using Kiln::TableUpgrade;
using Kiln::UpgradeCatalogue;
using Kiln::UpgradeEntry;

class UpgradeCatalogueTest : public CatalogueTest {
 protected:
  // LoadUpgrades is given no path, so the text must be stored under kUpgradesFile first. A test
  // that has not called this yet has written no upgrade file.
  Kiln::CatalogueResult Load(const std::string& xml) {
    WriteNamedFile(Kiln::kUpgradesFile, xml);
    return Kiln::LoadUpgrades(&mCatalogue);
  }
  UpgradeCatalogue mCatalogue;
};

TEST_F(UpgradeCatalogueTest, StartsEmptyWithFixedTableSizes) {
  for (int t = 0; t < Kiln::kNumUpgradeTables; ++t) {
    // The tables start at full length with default entries, so loading fills slots and does not
    // change the size.
    EXPECT_EQ(mCatalogue.mUpgradeLevels[t], std::vector<UpgradeEntry>(Kiln::kUpgradeTableSizes[t])) << t;
  }
  // A literal size, because the loop above compares with the same constants and would not notice
  // if one of them changed.
  EXPECT_EQ(mCatalogue.mUpgradeLevels[2].size(), 9u);
  EXPECT_EQ(mCatalogue.mEnableLevels, (std::array<int, 4>{}));
  EXPECT_EQ(mCatalogue.mComboThresholds, (std::array<int, 3>{}));
  EXPECT_TRUE(mCatalogue.mTableUpgrades.empty());
  EXPECT_TRUE(mCatalogue.mDecorUpgrades.empty());
}

TEST_F(UpgradeCatalogueTest, EveryElementAndAttribute) {
  ASSERT_TRUE(Load(R"(<?xml version="1.0"?>
<Upgrades>
  <Devices>
    <Device EnableLevel="2">
      <Param>
        <Upgrade Name="Small stove" Price="100" IntValue="8"/>
        <Upgrade Name="Big stove" Price="250" IntValue="9.5"/>
      </Param>
      <Param><Upgrade Name="Quick" IntValue="1.25"/></Param>
      <Param><Upgrade Name="third param" Price="9999" IntValue="99"/></Param>
      <Param><Upgrade Name="Again" Price="5"/></Param>
    </Device>
    <Device EnableLevel="4">
      <Param>
        <Upgrade Name="Cup" Price="10" IntValue="1"/>
        <Upgrade Name="Mug" Price="20"/>
        <Upgrade Name="Jug" IntValue="3"/>
      </Param>
    </Device>
    <Device EnableLevel="6"><Param/><Param><Upgrade Name="Long" Price="-4" IntValue="-2.5"/></Param></Device>
    <Device EnableLevel="12"><Param><Upgrade Name="Dropped" Price="1"/></Param></Device>
    <Device EnableLevel="15"/>
    <Device EnableLevel="30"/>
  </Devices>
  <Tables>
    <Table Restoran="0" Name="table_wood" NameChair="chair_wood" NameFlower="vase" Price="300"/>
    <Table Restoran="2" Name="table_oak" NameChair="chair_oak"></Table>
    <Table Name="table_x" Price="12"/>
  </Tables>
  <UpgradeDecor Restoran="-1" Tip="0" Price1="0" Price2="0" Heart="0"/>
  <UpgradeDecor Restoran="0" Tip="10" Price1="500" Price2="700" Heart="0.5" Scrip1="levels\decor\a1.xml" Scrip2="levels\decor\a2.xml"/>
  <UpgradeDecor Restoran="1" Price1="800" Heart="1.5" Scrip1="levels\decor\b1.xml"/>
  <Combo value="10"/><Combo value="20"/><Combo value="30"/><Combo value="40"/>
</Upgrades>
)")
                  .Loaded());

  UpgradeCatalogue expected;
  // Counting from 0, Param p of Device d fills table 2 * d + p, for p of 0 or 1. The second Param
  // of the third Device gives 2 * 2 + 1 = 5; its first Param is empty, so table 4 keeps its
  // defaults.
  auto& levels = expected.mUpgradeLevels;
  levels[0][0] = {"Small stove", 100, 8.0};
  levels[0][1] = {"Big stove", 250, 9.5};
  // A second Param block of Device 1 fills table 1 from entry 0; a third and a
  // fourth have no table. Price and IntValue carry over from the Upgrade before.
  levels[1][0] = {"Quick", 250, 1.25};
  levels[2][0] = {"Cup", 10, 1.0};
  // Mug has no IntValue and keeps Cup's 1; Jug has no Price and keeps Mug's 20.
  levels[2][1] = {"Mug", 20, 1.0};
  levels[2][2] = {"Jug", 20, 3.0};
  levels[5][0] = {"Long", -4, -2.5};
  // The last slot holds 15 from the fifth Device. Neither the 12 of the fourth nor the 30 of the
  // sixth remains.
  expected.mEnableLevels = {2, 4, 6, 15};
  // Nothing carries over between tables: table_oak has no Price and gets 0, not 300. The fourth
  // value counts tables through the whole file, so table_x gets 2 although it is only the second
  // one with Restoran 0.
  expected.mTableUpgrades = {
      TableUpgrade{"table_wood", "chair_wood", 0, 0, 300},
      TableUpgrade{"table_oak", "chair_oak", 2, 1, 0},
      TableUpgrade{"table_x", "", 0, 2, 12},
  };
  // Numbers carry over here but script paths do not: the last entry takes 700 and 10 from the one
  // before, while its second path is empty. Both prices come before the tip in the struct, unlike
  // in the XML.
  expected.mDecorUpgrades = {
      DecorUpgrade{-1, 0, 0, 0, 0.0, "", ""},
      DecorUpgrade{0, 500, 700, 10, 0.5, "levels\\decor\\a1.xml", "levels\\decor\\a2.xml"},
      DecorUpgrade{1, 800, 700, 10, 1.5, "levels\\decor\\b1.xml", ""},
  };
  // There are three slots, so the fourth Combo, 40, is dropped.
  expected.mComboThresholds = {10, 20, 30};
  EXPECT_EQ(mCatalogue.mUpgradeLevels, expected.mUpgradeLevels);
  EXPECT_EQ(mCatalogue.mEnableLevels, expected.mEnableLevels);
  EXPECT_EQ(mCatalogue.mTableUpgrades, expected.mTableUpgrades);
  EXPECT_EQ(mCatalogue.mDecorUpgrades, expected.mDecorUpgrades);
  EXPECT_EQ(mCatalogue.mComboThresholds, expected.mComboThresholds);
}

TEST_F(UpgradeCatalogueTest, ExtraEntriesAreDroppedAndEmptyValuesRead) {
  std::string xml = "<Upgrades><Device><Param>";
  // Five upgrades for a table of three: u0 to u2 are kept, u3 and u4 are dropped.
  for (int i = 0; i < 5; ++i)
    xml += "<Upgrade Name=\"u" + std::to_string(i) + "\" Price=\"" + std::to_string(i) + "\"/>";
  // An empty value reads as 0 and still uses up a slot, and 0x20 is read as hexadecimal, which
  // gives 0, 0, 32.
  xml += "</Param></Device><Combo value=\"\"/><Combo value=\"0\"/><Combo value=\"0x20\"/>";
  xml += "<Upgrade Name=\"outside\"/><Device EnableLevel=\"\"/></Upgrades>";
  ASSERT_TRUE(Load(xml).Loaded());
  const auto& table0 = mCatalogue.mUpgradeLevels[0];
  ASSERT_EQ(table0.size(), 3u) << "the table keeps its size";
  EXPECT_EQ(table0[2], (UpgradeEntry{"u2", 2, 0.0}));
  // Still all defaults, so the surplus did not spill into the next table and the Upgrade outside a
  // Device did not land here.
  EXPECT_EQ(mCatalogue.mUpgradeLevels[1], std::vector<UpgradeEntry>(6));
  EXPECT_EQ(mCatalogue.mComboThresholds, (std::array<int, 3>{0, 0, 32}));
  EXPECT_EQ(mCatalogue.mEnableLevels, (std::array<int, 4>{}));
}

TEST_F(UpgradeCatalogueTest, MissingAndBrokenFilesChangeNothing) {
  // Filled beforehand so that a load that empties the catalogue can be told from one that leaves
  // it alone.
  mCatalogue.mTableUpgrades.push_back({"kept", "", 1, 0, 5});
  mCatalogue.mComboThresholds = {1, 2, 3};
  const UpgradeCatalogue before = mCatalogue;
  EXPECT_EQ(Kiln::LoadUpgrades(&mCatalogue).mStatus, CatalogueStatus::Missing);
  EXPECT_EQ(mCatalogue, before);

  // The number in each case is the line of the text where reading must stop. Some cases have a
  // good Combo before the fault, and its 5 must not reach the catalogue either. The Heart case
  // shows that a fractional value is still held to the range of an int: 3000000000.5 is above
  // 2147483647.
  const RefusedCase cases[] = {
      {"cut short after good data", "<Upgrades>\n<Combo value=\"5\"/>\n<Table Name=\"t\">\n<Device>", 4},
      {"two roots' ends", "<Upgrades>\n</Upgrades>\n</Upgrades>\n", 3},
      {"stray less-than", "<Upgrades>\n<Combo value=\"5\"/>\n<<Device/>\n</Upgrades>\n", 3},
      {"a price that is no number",
       "<Upgrades>\n<Device><Param>\n<Upgrade Price=\"12a\"/>\n</Param></Device></Upgrades>\n", 3},
      {"a price past an int", "<Upgrades>\n<Table Price=\"99999999999999999999\"/>\n</Upgrades>\n", 2},
      {"a value past an int", "<Upgrades>\n<UpgradeDecor Heart=\"3000000000.5\"/>\n</Upgrades>\n", 2},
  };
  for (const RefusedCase& c : cases) {
    ExpectRefused(Load(c.text), Kiln::kUpgradesFile, c);
    // All cases share one catalogue, so each refusal must leave it intact for the next.
    EXPECT_EQ(mCatalogue, before) << c.what;
  }
}

}  // namespace
}  // namespace gametest
