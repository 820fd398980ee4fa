// Scene scripts read into nodes, part lists and scene records: every element and
// attribute, the carrying rules between part elements, reloads, and scripts that
// are missing, broken or name resources that do not exist.
#include <gtest/gtest.h>

#include "game/comics/ComicsFixture.h"

namespace {

using comicstest::ComicsTest;

// Second parts leave out attributes on purpose: what they end up with shows whether a value is
// carried from the part before, taken from the scene or reset. Bonus is declared ahead of the
// ImagePart elements because their formulas use it.
const char kEveryElement[] = R"(<?xml version="1.0"?>
<Comics repeat="2" restart="40" reinit="5" MusicComposition="Harbour">
  <Var Name="ShowProduct" Value="3"/>
  <ChangeVar Value="1" Time="20"/>
  <ChangeVar Time="30"/>
  <VarImagePart Name="Bonus" Value="4" TimeUpdate="25"/>
  <VarImagePart Name="Badge" ValueImg="pics/value.png" TimeUpdate="10"/>
  <Event Type="MouseDown" Value="SetTime" ScriptFileName="levels/skip.xml"/>
  <SetTime Time="0"/>
  <GlobalShift X="3" Y="-2"/>
  <GlobalShiftPart X="10" Y="20" Time="50" MoveTime="10"/>
  <GlobalShiftPart Time="70"/>
  <PausePart Time="200" MoveTime="30"/>
  <PausePart Time="400" MoveTime="-1"/>
  <ProceduraDraw Value="Povar"/>
  <Procedura Name="Go" Time="0x10" Parametr="Continue"/>
  <ImagePart Name="Cook" Image="pics/green.png" X="12.5" Y="%10-#Bonus" Transparency="200"
      Scale="1.5" Degree="0.25" R="10" G="20" B="30" Time="7" Width="40" Height="9"
      Sound="SOUND_BELL" Draw="False" NoPause="false" Cycle="3" MoveTime="6">
    <Move repeat="-1">
      <MovePart InitX="%1+R1" X="50" Y="60" Time="0" MoveTime="10"/>
      <MovePart X="%2+#Bonus" Time="10"/>
    </Move>
    <Transparency>
      <TransparencyPart Transparency="100" Time="0" MoveTime="20"/>
      <TransparencyPart Time="30"/>
    </Transparency>
    <Scale repeat="3"><ScalePart Scale="2" Time="1" MoveTime="4"/></Scale>
    <Degree restart="90" reinit="0"><DegreePart Degree="3.5" dX="4" dY="6" Time="2" MoveTime="8"/></Degree>
    <RGB><RGBPart R="255" G="128" B="0" Time="3" MoveTime="5"/></RGB>
    <Sound><SoundPart id="SOUND_DRUM" Time="4"/><SoundPart Time="8"/></Sound>
  </ImagePart>
  <ImagePart Name="Guest" PersonName="Waiter" SetAnime="eat" Fliped="true">
    <Anime><AnimePart SetAnime="angry" Time="5"/></Anime>
  </ImagePart>
  <ImagePart Name="Box" Rectangle="0" Image="pics/green.png" Type="W" Font="FONT_PLAIN" Text="Hello"
      LineSpacing="-3" just="1" HGE="effects/none.psi" AdditiveBlend="true"/>
  <ImagePart Name="Line" Type="T" Text="plain" just="0" Font="FONT_PLAIN"/>
</Comics>
)";

// The scene is not stepped here, so every check sees the values as the loader left them.
TEST_F(ComicsTest, ReadsEveryElementAndAttributeIntoTheScene) {
  ASSERT_TRUE(Load(kEveryElement)) << mScene.GetErrorText();
  Kiln::Comics& s = mScene;
  EXPECT_EQ(s.mRepeat, 2);
  EXPECT_EQ(s.mRestart, 40);
  EXPECT_EQ(s.mReinit, 5);
  // The text of the attribute is kept beside its number, as it is for the shift and the
  // coordinates below.
  EXPECT_EQ(s.mRepeatText, "2");
  EXPECT_EQ(s.mMusicComposition, "Harbour");
  EXPECT_EQ(s.mVarName, "ShowProduct");
  ASSERT_EQ(s.mChangeVars.size(), 2u);
  EXPECT_EQ(s.mChangeVars[1].mValue, 1);  // carried from the previous ChangeVar
  EXPECT_EQ(s.mChangeVars[1].mTime, 30);
  ASSERT_EQ(s.mVarImageParts.size(), 2u);
  EXPECT_EQ(s.mVarImageParts[0].mTimeUpdate, 25);
  EXPECT_EQ(s.mVarImageParts[1].mValue, 4);        // carried value
  EXPECT_EQ(s.mVarImageParts[1].mTimeUpdate, -1);  // a picture keeps its value
  ASSERT_NE(s.mVarImageParts[1].mValueImage, nullptr);
  EXPECT_EQ(s.mVarImageParts[1].mValueImage->mD3DFlags & 8, 8);
  ASSERT_EQ(s.mEvents.size(), 1u);
  EXPECT_EQ(s.mEvents[0].mScriptFileName, "levels/skip.xml");
  EXPECT_NE(s.mEvents[0].mPatch, nullptr);
  EXPECT_EQ(s.mShiftXText, "3");
  EXPECT_DOUBLE_EQ(s.mShiftX, 3);
  EXPECT_DOUBLE_EQ(s.mShiftY, -2);
  ASSERT_EQ(s.mShiftParts.size(), 2u);
  EXPECT_DOUBLE_EQ(s.mShiftParts[1].mX, 10);  // carried
  // MoveTime is carried from the first part, while Time 70 on the next line is the part's own.
  EXPECT_EQ(s.mShiftParts[1].mMoveTime, 10);
  EXPECT_EQ(s.mShiftParts[1].mTime, 70);
  ASSERT_EQ(s.mPauseParts.size(), 2u);
  EXPECT_EQ(s.mPauseParts[1].mMoveTime, -1);
  // One successful load clears the effects once. The failure tests below rely on this count to
  // tell that a load stopped early.
  EXPECT_EQ(mHost.mEffectClears, 1);

  // Four ImagePart elements make four nodes, and ProceduraDraw and Procedura each add one, all
  // kept in file order.
  ASSERT_EQ(s.mImages.size(), 6u);
  EXPECT_TRUE(Node(0).mProcedural);
  EXPECT_EQ(Node(0).mProceduralName, "Povar");
  EXPECT_EQ(Node(1).mName, "Go");
  // The script says 0x10, which is read as hexadecimal.
  EXPECT_EQ(Node(1).mProcedureTime, 16);
  EXPECT_EQ(Node(1).mProcedureParam, "Continue");

  Kiln::ComicsImage& cook = Node(2);
  EXPECT_EQ(cook.mName, "Cook");
  ASSERT_NE(cook.mImage, nullptr);
  EXPECT_EQ(cook.mImage->GetWidth(), 6);
  EXPECT_DOUBLE_EQ(cook.mStartX, 12.5);
  // "%10-#Bonus" is 10 minus the 4 of Bonus, so 6. The formula itself stays in mYText.
  EXPECT_DOUBLE_EQ(cook.mStartY, 6);
  EXPECT_EQ(cook.mYText, "%10-#Bonus");
  EXPECT_EQ(cook.mStartAlpha, 200);
  EXPECT_DOUBLE_EQ(cook.mStartScale, 1.5);
  EXPECT_DOUBLE_EQ(cook.mStartAngle, 0.25);
  EXPECT_EQ(cook.mStartRed, 10);
  EXPECT_EQ(cook.mStartGreen, 20);
  EXPECT_EQ(cook.mStartBlue, 30);
  EXPECT_EQ(cook.mTime, 7);
  EXPECT_EQ(cook.mWidth, 40);
  EXPECT_EQ(cook.mHeight, 9);
  EXPECT_EQ(cook.mSoundId, 7);
  EXPECT_TRUE(cook.mVisible);  // only exactly "false" hides
  EXPECT_TRUE(cook.mNoPause);  // any text sets it
  // Cycle="3" and MoveTime="6" on the ImagePart are stored in these two fields, and they do not
  // turn the node into a particle node.
  EXPECT_EQ(cook.mBurstCount, 3);
  EXPECT_EQ(cook.mBurstInterval, 6);
  EXPECT_FALSE(cook.mIsParticle);

  ASSERT_EQ(cook.mMoveParts.size(), 2u);
  // The Move header's own -1 wins over the scene's repeat of 2, while its missing restart falls
  // back to the scene.
  EXPECT_EQ(cook.mMoveParts[0].mRepeat, -1);
  EXPECT_EQ(cook.mMoveParts[0].mRestart, 40);  // the Comics element's default
  EXPECT_EQ(cook.mMoveParts[0].mInitXText, "%1+R1");
  // InitY is absent from the script and reads as -1, not 0.
  EXPECT_DOUBLE_EQ(cook.mMoveParts[0].mInitY, -1.0);
  EXPECT_EQ(cook.mMoveParts[1].mXText, "%2+#Bonus");
  // "%2+#Bonus" is 2 + 4.
  EXPECT_DOUBLE_EQ(cook.mMoveParts[1].mX, 6);
  EXPECT_DOUBLE_EQ(cook.mMoveParts[1].mY, 0);  // reset after each move part
  EXPECT_EQ(cook.mMoveParts[1].mMoveTime, 0);
  EXPECT_EQ(cook.mMoveParts[1].mTime, 10);
  ASSERT_EQ(cook.mTransparencyParts.size(), 2u);
  EXPECT_EQ(cook.mTransparencyParts[1].mAlpha, 100);  // carried
  EXPECT_EQ(cook.mTransparencyParts[1].mMoveTime, 20);
  // This header has no repeat, so the scene's 2 applies. The -1 of the Move block before it must
  // not leak into it.
  EXPECT_EQ(cook.mTransparencyParts[0].mRepeat, 2);
  ASSERT_EQ(cook.mScaleParts.size(), 1u);
  EXPECT_EQ(cook.mScaleParts[0].mRepeat, 3);
  ASSERT_EQ(cook.mDegreeParts.size(), 1u);
  EXPECT_DOUBLE_EQ(cook.mDegreeParts[0].mPivotX, 4);
  EXPECT_EQ(cook.mDegreeParts[0].mRestart, 90);
  // A written 0 counts as a value. Taking it for absent would give the scene's 5.
  EXPECT_EQ(cook.mDegreeParts[0].mReinit, 0);
  ASSERT_EQ(cook.mRGBParts.size(), 1u);
  EXPECT_EQ(cook.mRGBParts[0].mGreen, 128);
  ASSERT_EQ(cook.mSoundParts.size(), 2u);
  EXPECT_EQ(cook.mSoundParts[0].mSoundId, 9);
  // A sound id is not carried: without one the part gets -1 instead of the 9 before it.
  EXPECT_EQ(cook.mSoundParts[1].mSoundId, -1);

  Kiln::ComicsImage& guest = Node(3);
  ASSERT_NE(guest.mPerson, nullptr);
  EXPECT_TRUE(guest.mPerson->mMirrored);
  EXPECT_EQ(guest.mStartAnimeName, "eat");
  ASSERT_EQ(guest.mAnimeParts.size(), 1u);
  EXPECT_EQ(guest.mAnimeParts[0].mAnimeName, "angry");
  EXPECT_EQ(mHost.mFigureStates.front(), 0);                      // "eat"
  EXPECT_EQ(mHost.mFigurePictureLoads, std::vector<bool>{true});  // a script brings its figure's pictures

  Kiln::ComicsImage& box = Node(4);
  EXPECT_TRUE(box.mRectangle);     // the text 0 still makes a rectangle
  EXPECT_EQ(box.mImage, nullptr);  // and a rectangle loads no picture
  // Type "W" makes wrapped text and "T", on the last node, makes plain text. Any other type, such
  // as the "X" in the next test, makes neither.
  EXPECT_TRUE(box.mIsWrappedText);
  EXPECT_EQ(box.mFont, &mHost.mFont);
  EXPECT_EQ(box.mLineSpacing, -3);
  EXPECT_EQ(box.mJustify, 1);
  EXPECT_TRUE(box.mIsParticle);
  EXPECT_TRUE(box.mAdditive);
  // This test writes no effects/none.psi, yet the load succeeds and both particle objects exist.
  EXPECT_NE(box.mParticleManager, nullptr);
  EXPECT_NE(box.mParticleTemplate, nullptr);
  EXPECT_TRUE(Node(5).mIsText);
  EXPECT_EQ(Node(5).mJustify, 0);
}

// The parts here mostly stand outside any Move or Scale element and after a closed ImagePart. They
// join the latest ImagePart, and the loader's running values pass from one node to the next.
TEST_F(ComicsTest, CarryingRulesFollowTheFileOrderAcrossNodes) {
  ASSERT_TRUE(Load(R"(<Comics repeat="3">
    <ScalePart Scale="4" Time="1"/>
    <ImagePart Name="A" Type="X"/>
    <Scale><ScalePart Scale="2" Time="5" MoveTime="10"/></Scale>
    <AnimePart SetAnime="eat" Time="1"/>
    <ImagePart Name="B" X="%5+R3"/>
    <ScalePart Time="9"/>
    <MovePart X="7" MoveTime="4" Time="2"/>
    <MovePart Y="3"/>
  </Comics>)"))
      << mScene.GetErrorText();
  ASSERT_EQ(mScene.mImages.size(), 2u);
  Kiln::ComicsImage& a = Node(0);
  EXPECT_FALSE(a.mIsText || a.mIsWrappedText);
  EXPECT_TRUE(a.mAnimeParts.empty());  // no figure: the part is ignored
  // The ScalePart ahead of the first ImagePart has no node to join, so A holds just the part from
  // the Scale block.
  ASSERT_EQ(a.mScaleParts.size(), 1u);
  EXPECT_EQ(a.mScaleParts[0].mRepeat, 3);
  Kiln::ComicsImage& b = Node(1);
  // R3 adds a random amount from 0 to 2 to the 5, so the test can check only the range.
  EXPECT_GE(b.mStartX, 5);
  EXPECT_LE(b.mStartX, 7);
  ASSERT_EQ(b.mScaleParts.size(), 1u);
  EXPECT_DOUBLE_EQ(b.mScaleParts[0].mScale, 2);  // from A's part, another node
  EXPECT_EQ(b.mScaleParts[0].mMoveTime, 10);
  // Only Time is written on B's part; its scale 2 and length 10 come from A's. The part with Scale
  // 4 came earlier still and has been overwritten as the running value.
  EXPECT_EQ(b.mScaleParts[0].mTime, 9);
  ASSERT_EQ(b.mMoveParts.size(), 2u);
  EXPECT_EQ(b.mMoveParts[1].mTime, 2);      // time carries on
  EXPECT_EQ(b.mMoveParts[1].mMoveTime, 0);  // length does not
  EXPECT_DOUBLE_EQ(b.mMoveParts[1].mX, 0);
  EXPECT_DOUBLE_EQ(b.mMoveParts[1].mInitX, -1);
  // The scene says repeat 3, and A's scale part took that, but a move part without a Move header
  // ends up with -1.
  EXPECT_EQ(b.mMoveParts[1].mRepeat, -1);
}

TEST_F(ComicsTest, ASecondLoadReplacesNodesAndKeepsRecords) {
  ASSERT_TRUE(Load(R"(<Comics><Var Name="V" Value="2"/><ChangeVar Value="5" Time="3"/>
    <Event Type="MouseDown" Value="SetTime" ScriptFileName="one.xml"/><PausePart Time="50" MoveTime="5"/>
    <GlobalShift X="9"/><SetTime Time="4"/><ImagePart Name="First"/></Comics>)",
                   "one.xml"));
  ASSERT_TRUE(Load(R"(<Comics><Event Type="Other" ScriptFileName="two.xml"/>
    <ImagePart Name="Second"/><ImagePart Name="Third"/></Comics>)",
                   "two.xml"));
  // A load replaces the nodes and resets the shift and the start time. Variables, variable
  // changes, pauses and events survive, and new ones are added behind the old.
  ASSERT_EQ(mScene.mImages.size(), 2u);
  EXPECT_EQ(Node(0).mName, "Second");
  EXPECT_EQ(mScene.mVarName, "V");
  EXPECT_EQ(mScene.mChangeVars.size(), 1u);
  EXPECT_EQ(mScene.mPauseParts.size(), 1u);
  EXPECT_EQ(mScene.mEvents.size(), 2u);
  EXPECT_DOUBLE_EQ(mScene.mShiftX, 0);
  EXPECT_EQ(mScene.mStartTime, 0);
  // Every event gets a fresh patch at every load.
  EXPECT_EQ(mHost.mPatchFiles, (std::vector<std::string>{"one.xml", "one.xml", "two.xml"}));

  // Clear follows the same split as a reload: nodes go, records stay.
  mScene.Clear();
  EXPECT_TRUE(mScene.mImages.empty());
  EXPECT_EQ(mScene.mVarName, "V");
}

TEST_F(ComicsTest, AMissingFileChangesNothing) {
  ASSERT_TRUE(Load(R"(<Comics><ImagePart Name="Kept"/></Comics>)"));
  EXPECT_FALSE(mScene.LoadScript("levels/absent.xml"));
  EXPECT_NE(mScene.GetErrorText().find("levels/absent.xml"), std::string::npos);
  // The failed load must leave the old node in place, and the effect count below still shows the
  // first load alone.
  ASSERT_EQ(mScene.mImages.size(), 1u);
  EXPECT_EQ(Node(0).mName, "Kept");
  EXPECT_EQ(mHost.mEffectClears, 1);
}

TEST_F(ComicsTest, ABrokenFileKeepsWhatCameBeforeAndNamesTheLine) {
  EXPECT_FALSE(Load(
      "<Comics>\n<ImagePart Name=\"A\" Image=\"pics/green.png\"/>\n<ImagePart Name=\"B\"/>\n</Wrong>\n<ImagePart/>",
      "broken.xml"));
  EXPECT_NE(mScene.GetErrorText().find("levels/broken.xml, line 4"), std::string::npos) << mScene.GetErrorText();
  ASSERT_EQ(mScene.mImages.size(), 2u);
  EXPECT_NE(Node(0).mImage, nullptr);  // still prepared
}

TEST_F(ComicsTest, AnUnknownResourceStopsTheLoadWithFileAndLine) {
  struct Case {
    const char* attribute;
    const char* message;
  } cases[] = {
      {"<ImagePart Font=\"FONT_NONE\"/>", "Font resource not found: FONT_NONE"},
      {"<ImagePart Sound=\"SOUND_NONE\"/>", "Sound resource not found: SOUND_NONE"},
      {"<ImagePart/><SoundPart id=\"SOUND_NONE\" Time=\"1\"/>", "Sound resource not found: SOUND_NONE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    // The same host and scene serve all the cases, so the count is taken afresh in each round and
    // compared after the failure.
    const int clears = mHost.mEffectClears;
    EXPECT_FALSE(
        Load(std::string("<Comics>\n<ImagePart Name=\"A\" Image=\"pics/green.png\"/>\n") + c.attribute + "\n</Comics>",
             "res.xml"));
    EXPECT_NE(mScene.GetErrorText().find("levels/res.xml, line 3: " + std::string(c.message)), std::string::npos)
        << mScene.GetErrorText();
    ASSERT_GE(mScene.mImages.size(), 2u);
    EXPECT_EQ(Node(0).mImage, nullptr);  // not prepared
    EXPECT_EQ(mHost.mEffectClears, clears);
  }
}

}  // namespace
