// The resource manifest read into records: every kind and attribute, defaults
// carried between groups and files, duplicate ids, and the error texts with line
// and file.
#include <gtest/gtest.h>

#include <algorithm>

#include "ResourceTestHost.h"
#include "app/ResourceManager.h"
#include "base/Debug.h"
#include "support/ResourceFixture.h"

namespace restest {
namespace {

using Kiln::AnimInfo;
using Kiln::ResourceManager;

// The manager is given this backslash form, and the error texts quote it unchanged, while Parse
// stores the file under forward slashes.
const char kManifestName[] = "properties\\resources.xml";

// Fixture with one host and one manager per test. Records, defaults and the first error stay in
// mManager between Parse calls, so a test that needs a fresh state makes a ResourceManager of its
// own.
class ResourceManifestTest : public ResourceTest {
 protected:
  // Writes the text below mDir, then has mManager read it back by name. Returns the parser's own
  // result, so a caller can expect failure as well as success.
  bool Parse(const std::string& xml, const std::string& name = kManifestName) {
    std::string onDisk = name;
    // Only the name on disk is changed: "properties\resources.xml" is written as
    // "properties/resources.xml", but the manager still gets the backslash and has to find the
    // file through it.
    std::replace(onDisk.begin(), onDisk.end(), '\\', '/');
    mDir.Write(onDisk, xml);
    return mManager.ParseResourcesFile(name);
  }

  // Uses find, so asking for a missing id gives null and adds no entry to the map. The cast is
  // unchecked: T must be the record type that belongs to the map passed in.
  template <typename T>
  T* Record(ResourceManager::ResMap& map, const std::string& id) {
    auto it = map.find(id);
    return it == map.end() ? nullptr : static_cast<T*>(it->second);
  }
  ResourceManager::ImageRes* Image(const std::string& id) {
    return Record<ResourceManager::ImageRes>(mManager.mImageMap, id);
  }
  ResourceManager::SoundRes* Sound(const std::string& id) {
    return Record<ResourceManager::SoundRes>(mManager.mSoundMap, id);
  }
  ResourceManager::FontRes* Font(const std::string& id) {
    return Record<ResourceManager::FontRes>(mManager.mFontMap, id);
  }

  // Keeps the order of the group's list, which lets a test check the manifest order across kinds
  // and not just which ids are there.
  std::vector<std::string> GroupIds(const std::string& group) {
    std::vector<std::string> ids;
    for (const auto* res : mManager.mGroupLists[group]) ids.push_back(res->mId);
    return ids;
  }

  // Declared before mManager because the manager is built with its address: members are
  // constructed in this order and destroyed in reverse, so the host outlives the manager.
  TestResourceHost mHost;
  ResourceManager mManager{&mHost};
};

// One group switches its defaults three times. Each SetDefaults holds for the elements after it,
// which is why the same manifest gives images/, sounds/ and fonts/ paths with matching id
// prefixes.
TEST_F(ResourceManifestTest, EveryKindAndAttribute) {
  ASSERT_TRUE(Parse(R"(<?xml version="1.0"?>
<!-- the game's resources -->
<ResourceManifest>
  <Resources id="Game">
    <SetDefaults path="images\" idprefix="IMAGE_/"/>
    <Image id="HERO" path="hero.png" nopal="false" a4r4g4b4 a8r8g8b8 ddsurface nobits minsubdivide
           alphaimage="hero_a.png" alphacolor="FF8000" variant="Small" alphagrid="cel_a.png"
           rows="2" cols="3" anim="PingPong" framedelay="7" begindelay="20" enddelay="30"
           perframedelay="1,,3" framemap="0,1,2,1"/>
    <Image path="sub\dir\Plain.Name.jpg"></Image>
    <Image id="CODE" path="!program"/>
    <SetDefaults path="sounds/" idprefix="SOUND_"/>
    <Sound id="BEEP" path="beep.wav" volume="0.25" pan="-300"/>
    <Sound path="!literal.ogg"/>
    <SetDefaults path="fonts" idprefix="FONT_"/>
    <Font id="MAIN" path="main.txt" tags="bold, big"/>
    <Font id="SYS" path="!sys:Arial Unicode MS" size="14" bold="" italic="" shadow="" underline=""/>
    <Font id="OLD" path="old.txt" image="images/old.png"/>
    <Font id="COPY" path="!ref:FONT_MAIN"/>
  </Resources>
</ResourceManifest>
)")) << mManager.GetErrorText();
  EXPECT_FALSE(mManager.HadError());

  auto* hero = Image("IMAGE_HERO");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->mType, 0);
  EXPECT_EQ(hero->mResGroup, "Game");
  // The default path ends up with a single forward slash at its end: "images\" gives "images/",
  // and "fonts", written with no separator, gives "fonts/" further down.
  EXPECT_EQ(hero->mPath, "images/hero.png");
  EXPECT_EQ(hero->mXMLAttributes.at("variant"), "Small");
  // The map holds the attributes as written, so id and path count too, and so do the flags without
  // a value: eight up to minsubdivide, four from alphaimage to alphagrid, eight from rows to
  // framemap.
  EXPECT_EQ(hero->mXMLAttributes.size(), 20u);
  EXPECT_FALSE(hero->mFromProgram);
  EXPECT_FALSE(hero->mPalettize);  // flags count by presence, whatever their value
  EXPECT_TRUE(hero->mA4R4G4B4);
  EXPECT_TRUE(hero->mA8R8G8B8);
  EXPECT_TRUE(hero->mDDSurface);
  EXPECT_TRUE(hero->mPurgeBits);
  EXPECT_TRUE(hero->mMinimizeSubdivisions);
  // The alpha pictures get the default path just as the main picture does, unlike a font's image
  // attribute below.
  EXPECT_EQ(hero->mAlphaImage, "images/hero_a.png");
  EXPECT_EQ(hero->mAlphaColor, 0xFF8000u);
  EXPECT_EQ(hero->mVariant, "Small");
  EXPECT_EQ(hero->mAlphaGridImage, "images/cel_a.png");
  EXPECT_EQ(hero->mRows, 2);
  EXPECT_EQ(hero->mCols, 3);
  const AnimInfo& anim = hero->mAnimInfo;
  EXPECT_EQ(anim.mAnimType, AnimInfo::AnimType_PingPong);
  EXPECT_EQ(anim.mFrameDelay, 7);
  // Ping-pong over max(rows, cols) = 3 cels makes its own map: 0 1 2 1.
  EXPECT_EQ(anim.mFrameMap, (std::vector<int>{0, 1, 2, 1}));
  // Four steps in the frame map need four delays. The list "1,,3" gives 1, blank, 3; the blank
  // takes framedelay 7, begindelay 20 replaces the first, and enddelay 30 fills the last.
  EXPECT_EQ(anim.mPerFrameDelay, (std::vector<int>{20, 7, 3, 30}));

  // With no id attribute the id comes from the path: directories and the last extension go, so
  // "sub\dir\Plain.Name.jpg" leaves "Plain.Name", and the prefix is put in front.
  auto* plain = Image("IMAGE_Plain.Name");
  ASSERT_NE(plain, nullptr);
  // Only the default path has its separators changed; backslashes inside the element's own path
  // stay as written.
  EXPECT_EQ(plain->mPath, "images/sub\\dir\\Plain.Name.jpg");
  // From here on, the values an image has when the attribute is absent: palettized, bits kept, one
  // row, white alpha colour, no animation.
  EXPECT_TRUE(plain->mPalettize);
  EXPECT_FALSE(plain->mPurgeBits);
  EXPECT_EQ(plain->mRows, 1);
  EXPECT_EQ(plain->mAlphaColor, 0xFFFFFFu);
  EXPECT_EQ(plain->mAnimInfo.mAnimType, AnimInfo::AnimType_None);
  auto* code = Image("IMAGE_CODE");
  ASSERT_NE(code, nullptr);
  EXPECT_TRUE(code->mFromProgram);
  EXPECT_EQ(code->mPath, "!program");

  auto* beep = Sound("SOUND_BEEP");
  ASSERT_NE(beep, nullptr);
  EXPECT_EQ(beep->mType, 1);
  EXPECT_EQ(beep->mPath, "sounds/beep.wav");
  EXPECT_DOUBLE_EQ(beep->mVolume, 0.25);
  EXPECT_EQ(beep->mPan, -300);
  EXPECT_EQ(beep->mSoundId, -1);
  // The derived id loses the extension but keeps the '!', since only directories and the extension
  // are cut.
  auto* literal = Sound("SOUND_!literal");
  ASSERT_NE(literal, nullptr);
  EXPECT_EQ(literal->mPath, "!literal.ogg");  // a path starting with '!' is used as it is
  // -1.0 stands for a volume the manifest did not give; it lies outside what a real volume would
  // be, so it can be told from 0.
  EXPECT_DOUBLE_EQ(literal->mVolume, -1.0);

  auto* main = Font("FONT_MAIN");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->mType, 2);
  EXPECT_EQ(main->mPath, "fonts/main.txt");
  EXPECT_EQ(main->mTags, "bold, big");
  EXPECT_FALSE(main->mSysFont);
  auto* sys = Font("FONT_SYS");
  ASSERT_NE(sys, nullptr);
  EXPECT_TRUE(sys->mSysFont);
  // The "!sys:" mark is cut off and the rest, spaces included, is the font name. The default path
  // "fonts/" is not put in front.
  EXPECT_EQ(sys->mPath, "Arial Unicode MS");
  EXPECT_EQ(sys->mSize, 14);
  EXPECT_TRUE(sys->mBold && sys->mItalic && sys->mShadow && sys->mUnderline);
  auto* old = Font("FONT_OLD");
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->mImagePath, "images/old.png");  // no default path for the picture
  EXPECT_EQ(old->mPath, "fonts/old.txt");
  // Parsing keeps a reference as plain text; it is not replaced by the path of FONT_MAIN here.
  EXPECT_EQ(Font("FONT_COPY")->mPath, "!ref:FONT_MAIN");

  // Records in manifest order, kinds mixed.
  EXPECT_EQ(GroupIds("Game"),
            (std::vector<std::string>{"IMAGE_HERO", "IMAGE_Plain.Name", "IMAGE_CODE", "SOUND_BEEP", "SOUND_!literal",
                                      "FONT_MAIN", "FONT_SYS", "FONT_OLD", "FONT_COPY"}));
}

// SetDefaults appears once, in the first group. The later groups and the second file have none, so
// their "A_" prefix and "/" path can only come from what the manager kept.
TEST_F(ResourceManifestTest, DefaultsCarryOverIntoLaterGroupsAndFiles) {
  ASSERT_TRUE(Parse(R"(<ResourceManifest>
<Resources id="Init"><SetDefaults path="" idprefix="A_"/><Image path="x.png"/></Resources>
<Resources id="Game"><Image path="y.png"/></Resources>
<Resources id="Init"><Sound path="z.wav"/></Resources>
</ResourceManifest>)"));
  EXPECT_EQ(Image("A_x")->mPath, "/x.png");  // an empty default path is "/"
  EXPECT_EQ(Image("A_y")->mPath, "/y.png");
  EXPECT_EQ(Image("A_y")->mResGroup, "Game");
  EXPECT_EQ(GroupIds("Init"), (std::vector<std::string>{"A_x", "A_z"}));  // a group may come back

  // Read by the same manager, so this file starts with the defaults the first one left and adds to
  // its records.
  ASSERT_TRUE(Parse("<ResourceManifest><Resources id=\"More\"><Font path=\"f.txt\"/></Resources></ResourceManifest>",
                    "more.xml"));
  EXPECT_EQ(Font("A_f")->mPath, "/f.txt");
  // An empty group name counts over the groups together: x, y and z from the first file and f from
  // the second make 4.
  EXPECT_EQ(mManager.GetNumResources(""), 4);
}

// The three kinds may share an id because each has its own map. Within one kind the id must be
// unique across groups as well.
TEST_F(ResourceManifestTest, IdsAreUniquePerKind) {
  EXPECT_TRUE(Parse(R"(<ResourceManifest><Resources id="G">
<Image id="SAME" path="a.png"/><Sound id="SAME" path="a.wav"/><Font id="SAME" path="a.txt"/>
</Resources></ResourceManifest>)"));
  // Three ways to repeat an id: in the same group, in another group, and through an id derived
  // from a path, where "x/SAME.ogg" becomes SAME and meets the sound already defined.
  for (const char* second : {"<Resources id=\"G\"><Image id=\"SAME\" path=\"b.png\"/></Resources>",
                             "<Resources id=\"H\"><Image id=\"SAME\" path=\"b.png\"/></Resources>",
                             "<Resources id=\"H\"><Sound path=\"x/SAME.ogg\"/></Resources>"}) {
    // A new manager for each round, since an error, once set, is kept and the records of the round
    // before would themselves be duplicates.
    ResourceManager manager(&mHost);
    mDir.Write("dup.xml", std::string("<ResourceManifest>\n<Resources id=\"G\"><Image id=\"SAME\" path=\"a.png\"/>"
                                      "<Sound id=\"SAME\" path=\"a.wav\"/></Resources>\n") +
                              second + "\n</ResourceManifest>");
    EXPECT_FALSE(manager.ParseResourcesFile("dup.xml")) << second;
    EXPECT_EQ(manager.GetErrorText(), "Resource already defined. on Line 3 in File 'dup.xml'");
    // The first record stays; the group holds it once.
    ASSERT_EQ(manager.mImageMap.count("SAME"), 1u);
    EXPECT_EQ(manager.mImageMap["SAME"]->mPath, "a.png");
    // The first image and the first sound, both in G. The refused record must not be counted in
    // either group, so the sum stays 2 whichever group it was in.
    EXPECT_EQ(manager.GetNumResources("G") + manager.GetNumResources("H"), 2);
  }
}

TEST_F(ResourceManifestTest, ErrorsNameLineAndFile) {
  struct Case {
    std::string xml;
    std::string error;
  };
  // The common end of the expected texts. The name appears as it was passed in, with its
  // backslash, not as it is stored on disk.
  const std::string in = " in File 'properties\\resources.xml'";
  std::vector<Case> cases = {
      {"<Manifest/>", "Expecting ResourceManifest tag on Line 1" + in},
      {"", "Expecting ResourceManifest tag on Line 1" + in},
      {"<!-- only a comment -->\n", "Expecting ResourceManifest tag on Line 2" + in},
      {"<ResourceManifest>\n<Group id=\"x\"/>", "Invalid Section 'Group' on Line 2" + in},
      {"<ResourceManifest>\nstray text\n<Resources id=\"x\"/>", "Element Not Expected 'stray text' on Line 3" + in},
      {"<ResourceManifest>\n\n<Resources/>", "No id specified. on Line 3" + in},
      {"<ResourceManifest>\n<Resources id=\"\"/>", "No id specified. on Line 2" + in},
      {"<ResourceManifest><Resources id=\"x\">\n<Picture path=\"a\"/>", "Invalid Section 'Picture' on Line 2" + in},
      {"<ResourceManifest><Resources id=\"x\">\n<!--note-->", "Invalid Section '!--note--' on Line 2" + in},
      {"<ResourceManifest><Resources id=\"x\">\n<Image path=\"a\"><Image path=\"b\"/></Image>",
       "Unexpected element found. on Line 2" + in},
      {"<ResourceManifest><Resources id=\"x\">\n<Image path=\"a\"><?pi x?></Image>",
       "Unexpected element found. on Line 2" + in},
      {"<ResourceManifest><Resources id=\"x\">\n<Image path=\"a\">text</Image>",
       "Unexpected element found. on Line 2" + in},
      {"<ResourceManifest><Resources id=\"x\">\nwords<Image path=\"a\"/>",
       "Element Not Expected 'words' on Line 2" + in},
      {"<ResourceManifest><Resources id=\"x\">\n<Image id=\"a\"/>", "No path specified. on Line 2" + in},
      {"<ResourceManifest><Resources id=\"x\">\n<Sound id=\"a\"/>", "No path specified. on Line 2" + in},
      {"<ResourceManifest><Resources id=\"x\">\n<Image path=\"a\" anim=\"spin\"/>",
       "Invalid animation type. on Line 2" + in},
      {"<ResourceManifest><Resources id=\"x\">\n<Font path=\"!sys:Arial\"/>",
       "SysFont needs point size on Line 2" + in},
      {"<ResourceManifest><Resources id=\"x\">\n<Font path=\"!sys:Arial\" size=\"0\"/>",
       "SysFont needs point size on Line 2" + in},
      {"<ResourceManifest><Resources id=\"x\">\n<Image path=\"a\" b=\"1\"></Sound>",
       "End 'Sound' Doesn't Match Start 'Image' on Line 2" + in},
      {"<ResourceManifest>\n<Resources id=\"x\">\n<Image path=\"a\" <", "Unexpected '<' on Line 3" + in},
      // A number that is no number is named with its attribute and text.
      {"<ResourceManifest><Resources id=\"x\">\n<Image path=\"a\" cols=\"99999999999999999999\"/>",
       "cols=\"99999999999999999999\" is out of range on Line 2" + in},
      {"<ResourceManifest><Resources id=\"x\">\n<Image path=\"a\" rows=\"x\"/>",
       "rows=\"x\" is not a number on Line 2" + in},
      {"<ResourceManifest><Resources id=\"x\">\n<Image path=\"a\" cols=\"99999999\"/>",
       "cols=\"99999999\" is out of range (at most " + std::to_string(Kiln::MemoryImage::kMaxSize) + ") on Line 2" +
           in},
      // With no digit there is no number, whatever the reader makes of it.
      {"<ResourceManifest><Resources id=\"x\">\n<Image path=\"a\" cols=\"0x\"/>",
       "cols=\"0x\" is not a number on Line 2" + in},
      {"<ResourceManifest><Resources id=\"x\">\n<Image path=\"a\" rows=\"-\"/>",
       "rows=\"-\" is not a number on Line 2" + in},
      {"<ResourceManifest><Resources id=\"x\">\n<Image path=\"a\" cols=\"-0x\"/>",
       "cols=\"-0x\" is not a number on Line 2" + in},
      {"<ResourceManifest><Resources id=\"x\">\n<Image path=\"a\" anim=\"once\" framemap=\"2,x,5\"/>",
       "framemap=\"2,x,5\": \"x\" is not a number on Line 2" + in},
      {"<ResourceManifest><Resources id=\"x\">\n<Image path=\"a\" anim=\"once\" framedelay=\"3s\"/>",
       "framedelay=\"3s\" is not a number on Line 2" + in},
      {"<ResourceManifest><Resources id=\"x\">\n<Sound path=\"s\" volume=\"1e-1 loud\"/>",
       "volume=\"1e-1 loud\" is not a number on Line 2" + in},
      {"<ResourceManifest><Resources id=\"x\">\n<Sound path=\"s\" pan=\"12abc\"/>",
       "pan=\"12abc\" is not a number on Line 2" + in},
      {"<ResourceManifest><Resources id=\"x\">\n<Font path=\"!sys:Arial\" size=\"-2147483649\"/>",
       "size=\"-2147483649\" is out of range on Line 2" + in},
  };
  // A colour is hexadecimal alone, with or without its "0x".
  for (const auto& [text, problem] : std::vector<std::pair<std::string, std::string>>{
           {"zz", "is not a number"},
           {"FF8000 ", "is not a number"},
           {"#FF8000", "is not a number"},
           {"-1", "is not a number"},
           {"0x", "is not a number"},
           {"12g", "is not a number"},
           {"\xC3\x28", "is not a number"},
           {"123456789", "is out of range"},
           {"0xFFFFFFFFFF", "is out of range"},
       }) {
    // Signs, spaces and '#' are refused outright, not skipped. "123456789" consists of valid
    // digits but, read as hexadecimal, needs more than 32 bits, so it is out of range and not a
    // bad number.
    cases.push_back({"<ResourceManifest><Resources id=\"x\">\n<Image path=\"a\" alphacolor=\"" + text + "\"/>",
                     "alphacolor=\"" + text + "\" " + problem + " on Line 2" + in});
  }
  // Each case needs its own manager: the first error is kept, so a shared one would go on
  // reporting the text of the first case.
  for (const Case& c : cases) {
    ResourceManager manager(&mHost);
    mDir.Write("properties/resources.xml", c.xml);
    EXPECT_FALSE(manager.ParseResourcesFile(kManifestName)) << c.xml;
    EXPECT_TRUE(manager.HadError());
    EXPECT_EQ(manager.GetErrorText(), c.error) << c.xml;
    // A failed parse must not leave the manager pointing at a parser.
    EXPECT_EQ(manager.mParser, nullptr);
  }

  // Only the first error is kept: a missing file is not also a missing root.
  ResourceManager manager(&mHost);
  EXPECT_FALSE(manager.ParseResourcesFile("nowhere.xml"));
  // No line is named, since no text was read that could have one.
  EXPECT_EQ(manager.GetErrorText(), "Resource file not found: nowhere.xml");
  // Fail is called directly here to show that a later message neither replaces the first nor is
  // added to it.
  manager.Fail("Later");
  EXPECT_EQ(manager.GetErrorText(), "Resource file not found: nowhere.xml");
}

TEST_F(ResourceManifestTest, AFileEndingInsideAGroupKeepsWhatWasRead) {
  // A cut-short manifest is reported, with its file and line; the records read so
  // far still count.
  EXPECT_FALSE(Parse("<ResourceManifest><Resources id=\"x\">\n<Image path=\"a.png\"/>\n"));
  EXPECT_EQ(mManager.GetErrorText(), std::string("Unexpected End of File on Line 3 in File '") + kManifestName + "'");
  EXPECT_NE(Image("a"), nullptr);
}

TEST_F(ResourceManifestTest, AnimationTypesIgnoreCase) {
  struct Case {
    const char* value;
    // Compared with mAnimType as a number: 0 none, 1 once, 2 ping-pong, 3 loop.
    int type;
  };
  const Case cases[] = {{"none", 0}, {"NONE", 0}, {"Once", 1}, {"LOOP", 3}, {"loop", 3}, {"pingPONG", 2}};
  // Numbers the ids I0 to I5. Without them the six images would all derive the id "a" from the
  // same path and fail as duplicates; the count restarts below to look them up in the same order.
  int n = 0;
  std::string xml = "<ResourceManifest><Resources id=\"x\">";
  for (const Case& c : cases)
    xml += "<Image id=\"I" + std::to_string(n++) + "\" path=\"a.png\" anim=\"" + c.value + "\" framedelay=\"4\"/>";
  ASSERT_TRUE(Parse(xml + "</Resources></ResourceManifest>")) << mManager.GetErrorText();
  n = 0;
  for (const Case& c : cases) {
    auto* image = Image("I" + std::to_string(n++));
    EXPECT_EQ(image->mAnimInfo.mAnimType, c.type) << c.value;
    // The timing attributes are read only for an animation.
    EXPECT_EQ(image->mAnimInfo.mFrameDelay, c.type == 0 ? 1 : 4) << c.value;
  }
}

// KeepDebugText is a free function with no object to store into, so the text is collected here. It
// appends, which keeps several messages in the order they came.
std::string gDebugText;
void KeepDebugText(const std::string& text) { gDebugText += text; }

// And say so, with the line and the file.
TEST_F(ResourceManifestTest, CelCountsBelowOneCountAsOne) {
  gDebugText.clear();
  Kiln::SetDebugOutput(KeepDebugText);
  // The result is stored rather than asserted at once: ASSERT_TRUE leaves the test on failure, and
  // the debug output must first be set back to null.
  const bool parsed = Parse(R"(<ResourceManifest><Resources id="x">
<Image id="A" path="a.png" rows="0" cols="-4" anim="loop"/>
<Image id="C" path="c.png" rows="3" cols=""/>
</Resources></ResourceManifest>)");
  Kiln::SetDebugOutput(nullptr);
  ASSERT_TRUE(parsed);
  // Exactly two messages, rows before cols. They are warnings, so the parse still succeeds, and
  // the empty cols of image C brings no message.
  EXPECT_EQ(gDebugText,
            "rows=\"0\" is below 1; 1 is used on Line 2 in File 'properties\\resources.xml'\n"
            "cols=\"-4\" is below 1; 1 is used on Line 2 in File 'properties\\resources.xml'\n");
  EXPECT_EQ(Image("A")->mRows, 1);
  EXPECT_EQ(Image("A")->mCols, 1);
  // The cel count is worked out from the corrected numbers, 1 and 1, not from 0 and -4.
  EXPECT_EQ(Image("A")->mAnimInfo.mNumCels, 1);
  EXPECT_EQ(Image("C")->mRows, 3);
  // An empty value counts as not given and leaves the default of 1.
  EXPECT_EQ(Image("C")->mCols, 1);
}

// The same manifest is read in both display modes: nobits3d purges only when the host reports 3D,
// nobits2d only when it does not.
TEST_F(ResourceManifestTest, PurgeFlagsFollowTheDisplayMode) {
  const std::string xml = R"(<ResourceManifest><Resources id="x">
<Image id="D3" path="a.png" nobits3d /><Image id="D2" path="a.png" nobits2d />
</Resources></ResourceManifest>)";
  ASSERT_TRUE(Parse(xml));
  EXPECT_FALSE(Image("D3")->mPurgeBits);
  EXPECT_TRUE(Image("D2")->mPurgeBits);

  // Set before the second manager is made and parses. That manager reads the file Parse left on
  // disk; reading it again with mManager would fail on duplicate ids.
  mHost.mIs3D = true;
  ResourceManager accelerated(&mHost);
  ASSERT_TRUE(accelerated.ParseResourcesFile(kManifestName));
  // Image() looks only in mManager, so the other manager's map is read directly and its base
  // record cast by hand.
  EXPECT_TRUE(static_cast<ResourceManager::ImageRes*>(accelerated.mImageMap["D3"])->mPurgeBits);
  EXPECT_FALSE(static_cast<ResourceManager::ImageRes*>(accelerated.mImageMap["D2"])->mPurgeBits);
}

TEST_F(ResourceManifestTest, NumbersAndTheirLists) {
  ASSERT_TRUE(Parse(R"(<ResourceManifest><Resources id="x">
<Image id="A" path="a.png" alphacolor="0x00ff00" anim="once" perframedelay="" framemap="2, ,5"/>
<Image id="B" path="b.png" alphacolor=""/>
<Image id="C" path="c.png" alphacolor="FF8000"/>
<Sound id="S" path="s.wav" volume="0.1" pan="-12"/>
<Sound id="T" path="t.wav" volume="" pan=""/>
</Resources></ResourceManifest>)"));
  EXPECT_EQ(Image("A")->mAlphaColor, 0x00FF00u);
  // An empty colour counts as not given and leaves white, whereas "0x" with no digits is an error.
  EXPECT_EQ(Image("B")->mAlphaColor, 0xFFFFFFu);
  EXPECT_EQ(Image("C")->mAlphaColor, 0xFF8000u);
  // A blank entry in a frame map keeps its place and becomes 0, so "2, ,5" still has three steps.
  // In a delay list a blank takes the frame delay instead.
  EXPECT_EQ(Image("A")->mAnimInfo.mFrameMap, (std::vector<int>{2, 0, 5}));
  EXPECT_DOUBLE_EQ(Sound("S")->mVolume, 0.1);
  EXPECT_EQ(Sound("S")->mPan, -12);
  // Empty volume and pan give the same values as leaving them out, -1.0 and 0, and are not
  // reported as bad numbers.
  EXPECT_DOUBLE_EQ(Sound("T")->mVolume, -1.0);
  EXPECT_EQ(Sound("T")->mPan, 0);
}

}  // namespace
}  // namespace restest
