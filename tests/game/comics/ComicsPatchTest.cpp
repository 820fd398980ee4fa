// Patch scripts read into commands and carried out on running scenes: every
// element and attribute, the carrying rules between parts, faults with file and
// line, and patches applied to scenes that are then stepped at key ticks.
#include <gtest/gtest.h>

#include "game/comics/ComicsFixture.h"
#include "game/comics/ComicsPatch.h"

namespace {

using Kiln::ComicsImage;
using Kiln::ComicsPatch;

// Sign moves from 10 to 110 over ticks 0 to 100, so a patch applied at tick 50 catches it halfway.
// Two nodes share the name Cloud to show what a command does when its name matches more than one.
const char kScene[] = R"(<Comics repeat="1">
  <ImagePart Name="Sign" X="10" Y="20">
    <Move><MovePart X="110" Y="20" Time="0" MoveTime="100"/></Move>
  </ImagePart>
  <ImagePart Name="Cloud" X="0" Y="0"/>
  <ImagePart Name="Cloud" X="5" Y="5" Draw="false"/>
  <ImagePart Name="Sun" X="1" Y="1"/>
</Comics>)";

class PatchTest : public comicstest::ComicsTest {
 protected:
  // Writes the patch script as "levels/<name>" and loads it into a new patch.
  std::unique_ptr<ComicsPatch> Patch(const std::string& body, bool expectOk = true,
                                     const std::string& name = "patch.xml") {
    mDir.Write("levels/" + name, body);
    // The patch reads defaults such as repeat from the scene while it loads, so a test has to load
    // its scene before calling this helper.
    auto patch = std::make_unique<ComicsPatch>(&mHost, &mScene);
    EXPECT_EQ(patch->Load("levels/" + name), expectOk) << patch->GetErrorText();
    return patch;
  }
  // Gives the node names in list order, which shows at once where Paste, Delete and Replace have
  // put or removed nodes.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (ComicsImage* image : mScene.mImages) names.push_back(image->mName);
    return names;
  }
};

// The scene is empty and supplies only its defaults of 4, 70 and 3. Parts whose header leaves out
// a value must show these.
TEST_F(PatchTest, ReadsEveryElementAndAttribute) {
  ASSERT_TRUE(Load(R"(<Comics repeat="4" restart="70" reinit="3"/>)"));
  auto patch = Patch(R"x(<Patch>
    <SetTime Time="0x20"/>
    <VarImagePart Name="Bonus" Value="6" TimeUpdate="15"/>
    <VarImagePart Name="Badge" ValueImg="pics/value.png" TimeUpdate="15"/>
    <ImagePart Name="Cook" PersonName="Waiter" SetAnime="eat" Change="true" Draw="false" MoveTime="%4+#Bonus"
        Image="pics/green.png" Rectangle="1" Type="W" Font="FONT_PLAIN" Text="Hi" LineSpacing="3" just="0x1"
        Sound="SOUND_BELL" X="12" Y="%1+#Bonus" Transparency="90" Scale="2" Time="5" Degree="1" R="1" G="2" B="3"
        Width="40" Height="9" Paste="%(Sun)" Delete="x" Replace="y">
      <Move repeat="2" restart="50" reinit="7">
        <MovePart InitX="3" InitY="4" X="30" Y="40" Time="1" MoveTime="10" Paste="begin"/>
        <MovePart X="%2+#Bonus" Paste="2"/>
      </Move>
      <Transparency><TransparencyPart Transparency="128" Time="2" MoveTime="3" Delete="1"/></Transparency>
      <Scale repeat="%1+#Bonus"><ScalePart Scale="1.5" Time="3" MoveTime="4" Replace="0"/></Scale>
      <Degree><DegreePart Degree="0.5" dX="2" dY="3" Time="4" MoveTime="5" Paste="after"/>
        <DegreePart Degree="1"/></Degree>
      <RGB><RGBPart R="10" G="20" B="30" Time="5" MoveTime="6"/></RGB>
      <Sound><SoundPart id="SOUND_DRUM" Time="6"/></Sound>
      <Anime><AnimePart SetAnime="angry" Time="7"/></Anime>
    </ImagePart>
    <ChangParamImage Name="Box" Image="%#Badge" Type="T"/>
  </Patch>)x");
  // 0x20 is read as hexadecimal.
  EXPECT_EQ(patch->mStartTime, 32);
  ASSERT_EQ(patch->mVarImageParts.size(), 2u);
  EXPECT_EQ(patch->mVarImageParts[0].mValue, 6);
  EXPECT_EQ(patch->mVarImageParts[0].mValueText, "6");
  EXPECT_EQ(patch->mVarImageParts[0].mTimeUpdate, 15);
  EXPECT_EQ(patch->mVarImageParts[1].mValue, 6);  // no Value: the previous variable's
  ASSERT_NE(patch->mVarImageParts[1].mValueImage, nullptr);
  EXPECT_EQ(patch->mVarImageParts[1].mTimeUpdate, -1);  // a picture never updates

  // ChangParamImage makes a command just as ImagePart does.
  ASSERT_EQ(patch->mCommands.size(), 2u);
  const Kiln::ComicsPatchCommand& c = *patch->mCommands[0];
  const ComicsImage& i = *c.mImage;
  EXPECT_EQ(i.mOwner, &mScene);
  EXPECT_EQ(i.mName, "Cook");
  ASSERT_NE(i.mPerson, nullptr);
  EXPECT_EQ(i.mStartAnimeName, "eat");
  EXPECT_EQ(i.mAnimeName, "eat");
  EXPECT_EQ(mHost.mFigureStates.back(), 0);
  EXPECT_EQ(mHost.mFigurePictureLoads, std::vector<bool>{false});  // a patch shows what the level loaded
  EXPECT_TRUE(c.mChange);
  EXPECT_FALSE(i.mVisible);
  // MoveTime "%4+#Bonus" is 4 + 6, with Bonus taken from the patch's own VarImagePart above it.
  EXPECT_EQ(i.mBurstInterval, 10);
  EXPECT_EQ(i.mImageFile, "pics/green.png");
  ASSERT_NE(i.mImage, nullptr);
  EXPECT_TRUE(i.mRectangle);
  EXPECT_TRUE(i.mIsWrappedText);
  EXPECT_FALSE(i.mIsText);
  EXPECT_EQ(i.mFont, &mHost.mFont);
  EXPECT_EQ(i.mText, "Hi");
  EXPECT_EQ(i.mLineSpacing, 3);
  EXPECT_EQ(i.mJustify, 1);
  EXPECT_EQ(i.mSoundId, 7);
  // An attribute sets both the current value and the start value, as the pairs of checks here show
  // for X and Transparency.
  EXPECT_DOUBLE_EQ(i.mX, 12);
  EXPECT_DOUBLE_EQ(i.mStartX, 12);
  // "%1+#Bonus" is 1 + 6.
  EXPECT_DOUBLE_EQ(i.mY, 7);
  EXPECT_EQ(i.mAlpha, 90);
  EXPECT_EQ(i.mStartAlpha, 90);
  EXPECT_DOUBLE_EQ(i.mScale, 2);
  // Writing a Scale other than the default marks the scale track as active, and Degree does the
  // same for its own track.
  EXPECT_EQ(i.mTrackActive[Kiln::kTrackScale], Kiln::kMarkScale);
  EXPECT_EQ(i.mTime, 5);
  EXPECT_DOUBLE_EQ(i.mAngle, 1);
  EXPECT_EQ(i.mTrackActive[Kiln::kTrackDegree], Kiln::kMarkDegree);
  EXPECT_EQ(i.mRed, 1);
  EXPECT_EQ(i.mStartGreen, 2);
  EXPECT_EQ(i.mBlue, 3);
  EXPECT_EQ(i.mWidth, 40);
  EXPECT_EQ(i.mHeight, 9);
  EXPECT_TRUE(i.mXText.empty());  // a patch image holds no expression texts
  EXPECT_EQ(c.mPaste, "%(Sun)");
  // A Paste that is not a number stays as text and the index stays at -1. A number goes into the
  // index and leaves the text empty.
  EXPECT_EQ(c.mPasteIndex, -1);
  // Delete="x" and Replace="y" both switch their flag on, so it is the presence of the attribute
  // that counts here and not its text.
  EXPECT_TRUE(c.mDelete);
  EXPECT_TRUE(c.mReplace);

  ASSERT_EQ(c.mMoveParts.size(), 2u);
  const Kiln::ComicsMovePart& m0 = c.mMoveParts[0];
  EXPECT_EQ(m0.mRepeat, 2);
  EXPECT_EQ(m0.mRestart, 50);
  EXPECT_EQ(m0.mReinit, 7);
  // The track clock already stands at the header's reinit value before the part has run.
  EXPECT_EQ(m0.mTrackTick, 7);
  EXPECT_DOUBLE_EQ(m0.mInitX, 3);
  EXPECT_DOUBLE_EQ(m0.mInitY, 4);
  EXPECT_DOUBLE_EQ(m0.mX, 30);
  EXPECT_EQ(m0.mTime, 1);
  EXPECT_EQ(m0.mMoveTime, 10);
  EXPECT_EQ(m0.mPaste, "begin");
  const Kiln::ComicsMovePart& m1 = c.mMoveParts[1];
  EXPECT_DOUBLE_EQ(m1.mInitX, -1.0);  // default, the previous part's text kept
  EXPECT_EQ(m1.mInitXText, "3");
  // "%2+#Bonus" is 2 + 6.
  EXPECT_DOUBLE_EQ(m1.mX, 8);
  EXPECT_EQ(m1.mXText, "%2+#Bonus");
  EXPECT_DOUBLE_EQ(m1.mY, 40);
  // Move parts in a patch carry differently from those in a scene script: here an absent Time goes
  // back to 0 and the length is carried, while a scene carries the time and resets the length.
  EXPECT_EQ(m1.mTime, 0);
  EXPECT_EQ(m1.mMoveTime, 10);
  EXPECT_EQ(m1.mPaste, "");
  EXPECT_EQ(m1.mPasteIndex, 2);
  EXPECT_EQ(m1.mDeleteIndex, -1);

  ASSERT_EQ(c.mTransparencyParts.size(), 1u);
  EXPECT_EQ(c.mTransparencyParts[0].mAlpha, 128);
  // On a part, Delete is an index into the node's list. On an ImagePart it is a flag.
  EXPECT_EQ(c.mTransparencyParts[0].mDeleteIndex, 1);
  EXPECT_EQ(c.mTransparencyParts[0].mRepeat, 4);  // no header: the scene's
  ASSERT_EQ(c.mScaleParts.size(), 1u);
  // The header says "%1+#Bonus", so 1 + 6.
  EXPECT_EQ(c.mScaleParts[0].mRepeat, 7);  // Scale headers are evaluated
  EXPECT_EQ(c.mScaleParts[0].mReplaceIndex, 0);
  EXPECT_DOUBLE_EQ(c.mScaleParts[0].mScale, 1.5);
  ASSERT_EQ(c.mDegreeParts.size(), 2u);
  EXPECT_EQ(c.mDegreeParts[0].mPaste, "after");
  EXPECT_DOUBLE_EQ(c.mDegreeParts[0].mPivotX, 2);
  EXPECT_DOUBLE_EQ(c.mDegreeParts[1].mPivotY, 0);  // default
  EXPECT_EQ(c.mDegreeParts[1].mTime, 4);           // no default: carried
  EXPECT_EQ(c.mDegreeParts[1].mMoveTime, 5);
  ASSERT_EQ(c.mRGBParts.size(), 1u);
  EXPECT_EQ(c.mRGBParts[0].mGreen, 20);
  EXPECT_EQ(c.mRGBParts[0].mMoveTime, 6);
  ASSERT_EQ(c.mSoundParts.size(), 1u);
  EXPECT_EQ(c.mSoundParts[0].mSoundId, 9);
  EXPECT_EQ(c.mSoundParts[0].mTime, 6);
  ASSERT_EQ(c.mAnimeParts.size(), 1u);
  EXPECT_EQ(c.mAnimeParts[0].mAnimeName, "angry");

  const Kiln::ComicsPatchCommand& box = *patch->mCommands[1];
  // "%#Badge" borrows the picture of the variable: both hold the same pointer and no file name is
  // set. It must therefore be released once, not once per holder.
  EXPECT_EQ(box.mImage->mImage, patch->mVarImageParts[1].mValueImage);
  EXPECT_EQ(box.mImage->mImageFile, "");
  EXPECT_TRUE(box.mImage->mIsText);
  EXPECT_EQ(box.mPaste, "");
  EXPECT_EQ(box.mPasteIndex, -1);
  EXPECT_FALSE(box.mDelete);
  // An absent coordinate reads as -1, while an absent transparency reads as fully opaque.
  EXPECT_DOUBLE_EQ(box.mImage->mX, -1.0);
  EXPECT_EQ(box.mImage->mAlpha, 255);
  EXPECT_EQ(mScene.mImages.size(), 0u);  // loading leaves the scene alone
}

TEST_F(PatchTest, SmallCasesOfTheFormat) {
  ASSERT_TRUE(Load(R"(<Comics repeat="3"/>)"));
  // The root element is itself read as a command, so a patch may consist of a single SetTime.
  auto only = Patch(R"(<SetTime Time="500"/>)");
  EXPECT_EQ(only->mStartTime, 500);
  EXPECT_TRUE(only->mCommands.empty());

  auto p = Patch(R"(<P>
    <ImagePart Name="a" Paste="3" Delete="false" Change="yes" Degree="0"/>
    <ImagePart Name="b" Paste="after" PersonName="Nobody"><AnimePart SetAnime="eat"/></ImagePart>
    <ImagePart Name="c" PersonName="Waiter">
      <Scale><ScalePart Scale="2"/></Scale><Sound><SoundPart/></Sound>
    </ImagePart>
  </P>)");
  ASSERT_EQ(p->mCommands.size(), 3u);
  EXPECT_EQ(p->mCommands[0]->mPaste, "");
  EXPECT_EQ(p->mCommands[0]->mPasteIndex, 3);
  // Delete="false" still sets its flag, whereas Change="yes" does not set the one below.
  EXPECT_TRUE(p->mCommands[0]->mDelete);
  EXPECT_FALSE(p->mCommands[0]->mChange);
  // Degree="0" is written in the script, but it leaves the track inactive.
  EXPECT_EQ(p->mCommands[0]->mImage->mTrackActive[Kiln::kTrackDegree], 0);
  EXPECT_EQ(p->mCommands[1]->mPaste, "after");
  EXPECT_TRUE(p->mCommands[1]->mAnimeParts.empty());  // no figure: no animation
  // A figure without SetAnime starts as "idle".
  EXPECT_EQ(p->mCommands[2]->mImage->mStartAnimeName, "idle");
  EXPECT_EQ(p->mCommands[2]->mScaleParts.at(0).mRepeat, 3);
  EXPECT_EQ(p->mCommands[2]->mSoundParts.at(0).mRepeat, 3);
  EXPECT_EQ(p->mCommands[2]->mSoundParts.at(0).mSoundId, -1);

  EXPECT_DOUBLE_EQ(p->EvalValue("12.5"), 12.5);
  // An unknown variable counts as 0, so this is 5 - 0.
  EXPECT_DOUBLE_EQ(p->EvalValue("%5-#missing"), 5);
  // R0 adds nothing, which makes the result exact.
  EXPECT_DOUBLE_EQ(p->EvalValue("%9+R0"), 9);
  // The percent sign starts a formula, and one without an operator gives 0, not the number.
  EXPECT_DOUBLE_EQ(p->EvalValue("%7"), 0);
  // R3 adds a random 0 to 2, so the range is tried over twenty draws.
  for (int k = 0; k < 20; ++k) {
    const double v = p->EvalValue("%10+R3");
    EXPECT_TRUE(v >= 10 && v <= 12) << v;
  }
  EXPECT_EQ(ComicsPatch::ExtractParenText("%x(Sun)"), "Sun");
  // Both brackets are there, but in the wrong order, and the result is empty.
  EXPECT_EQ(ComicsPatch::ExtractParenText("%)Sun("), "");
}

TEST_F(PatchTest, FaultsNameTheFileAndLine) {
  ASSERT_TRUE(Load(kScene));
  // The MovePart comes before any ImagePart and has no command to join. That is reported, yet
  // reading goes on to the next element.
  auto early = Patch("<P>\n<MovePart X=\"1\"/>\n<ImagePart Name=\"a\"/>\n</P>", false);
  EXPECT_NE(early->GetErrorText().find("levels/patch.xml, line 2"), std::string::npos) << early->GetErrorText();
  EXPECT_EQ(early->mCommands.size(), 1u);  // the rest is read

  auto font = Patch("<P>\n<ImagePart Name=\"a\"/>\n\n<ImagePart Name=\"b\" Font=\"FONT_NONE\"/>\n</P>", false);
  EXPECT_NE(font->GetErrorText().find("line 4"), std::string::npos) << font->GetErrorText();
  EXPECT_NE(font->GetErrorText().find("FONT_NONE"), std::string::npos);
  // The command that names the unknown font is kept too. A scene load would have stopped at that
  // point.
  EXPECT_EQ(font->mCommands.size(), 2u);

  auto broken = Patch("<P>\n<ImagePart Name=\"a\" Paste=\"end\"/>\n<ImagePart Name=\"b\" </P>", false);
  EXPECT_NE(broken->GetErrorText().find("levels/patch.xml"), std::string::npos);
  EXPECT_GE(broken->mCommands.size(), 1u);

  ComicsPatch missing(&mHost, &mScene);
  EXPECT_FALSE(missing.Load("levels/none.xml"));
  EXPECT_NE(missing.GetErrorText().find("levels/none.xml"), std::string::npos);
  missing.Apply();  // nothing loaded, nothing changes
  EXPECT_EQ(Names(), (std::vector<std::string>{"Sign", "Cloud", "Cloud", "Sun"}));
}

TEST_F(PatchTest, PasteDeleteChangeAndPartsOnARunningScene) {
  ASSERT_TRUE(Load(kScene));
  Tick(50);
  auto patch = Patch(R"x(<P>
    <VarImagePart Name="Far" Value="300"/>
    <ImagePart Name="Bird" Paste="end" X="0" Y="0">
      <Move><MovePart X="%0+#Far" Y="0" Time="10" MoveTime="10"/></Move>
    </ImagePart>
    <ImagePart Name="Cloud" Delete="1"/>
    <ImagePart Name="Sun" Change="true" X="77" G="10"/>
    <ImagePart Name="Sign">
      <Move><MovePart X="0" Y="20" Time="60" MoveTime="0" Paste="end"/></Move>
      <Transparency repeat="1"><TransparencyPart Transparency="0" Time="10" MoveTime="10"/></Transparency>
    </ImagePart>
    <ImagePart Name="Moon" Paste="%(Sun)"/>
  </P>)x");
  patch->Apply();
  // Apply uses up the commands, so a second call on the same patch cannot insert or delete again.
  EXPECT_TRUE(patch->mCommands.empty());
  // Bird goes to the end, Delete on Cloud removes both nodes of that name, and Moon lands in front
  // of Sun because "%(Sun)" names the node to insert before.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Sign", "Moon", "Sun", "Bird"}));
  EXPECT_EQ(mScene.VarImagePartValue("Far"), 300);

  ComicsImage& sun = *mScene.mImages[2];
  EXPECT_DOUBLE_EQ(sun.mX, 77);
  EXPECT_DOUBLE_EQ(sun.mY, 1);  // absent Y is not copied
  // Only G is written in the patch. Red and blue become 255 because a change copies their defaults
  // as well.
  EXPECT_EQ(sun.mRed, 255);
  EXPECT_EQ(sun.mGreen, 10);
  EXPECT_EQ(sun.mBlue, 255);

  ComicsImage& sign = *mScene.mImages[0];
  ASSERT_EQ(sign.mMoveParts.size(), 2u);
  // The script says 60 and the scene has run 50 ticks, so the part is stored at 110. The fade
  // below goes from 10 to 60 in the same way.
  EXPECT_EQ(sign.mMoveParts[1].mTime, 110);  // counted from the clock at the patch
  ASSERT_EQ(sign.mTransparencyParts.size(), 1u);
  EXPECT_EQ(sign.mTransparencyParts[0].mTime, 60);
  ComicsImage& bird = *mScene.mImages[3];
  EXPECT_EQ(bird.mMoveParts.at(0).mTime, 10);  // a pasted image's clock is 0

  Tick(55);                        // the scene at tick 105
  EXPECT_DOUBLE_EQ(sign.mX, 110);  // the first move finished at 100
  EXPECT_EQ(sign.mAlpha, 0);       // faded out over 60..70
  // Bird has run 55 ticks of its own since the patch, well past the end of its move at 20.
  // "%0+#Far" gave the target 300.
  EXPECT_DOUBLE_EQ(bird.mX, 300);  // moved over its own ticks 10..20
  Tick(6);
  // At tick 111 the appended part is due, and with a MoveTime of 0 it jumps straight to its
  // target.
  EXPECT_DOUBLE_EQ(sign.mX, 0);  // the appended part, at 110
}

TEST_F(PatchTest, ReplaceAfterBeforeAndPartPlacement) {
  ASSERT_TRUE(Load(R"(<Comics>
    <ImagePart Name="A"><Scale><ScalePart Scale="2" Time="100"/><ScalePart Scale="3" Time="200"/></Scale></ImagePart>
    <ImagePart Name="B" X="3"><Move><MovePart X="1" Time="500"/></Move></ImagePart>
    <ImagePart Name="C"/>
    <ImagePart Name="D"/>
  </Comics>)"));
  // Ten ticks put the scene's clock at 10, the amount added to part times further down.
  Tick(10);
  auto patch = Patch(R"(<P>
    <ImagePart Name="A">
      <Scale repeat="1"><ScalePart Scale="4" Time="1" Paste="begin"/><ScalePart Scale="5" Paste="begin"/>
        <ScalePart Scale="6" Paste="begin"/><ScalePart Delete="3"/><ScalePart Scale="9" Replace="1"/>
        <ScalePart Scale="7" Paste="befor"/><ScalePart Scale="8" Paste="1"/><ScalePart Delete="99"/></Scale>
    </ImagePart>
    <ImagePart Name="B" Replace="yes" X="40"/>
    <ImagePart Name="C" Paste="after" Change="true" X="9"><Move><MovePart X="2" Time="0"/></Move></ImagePart>
    <ImagePart Name="D" Paste="befor" X="8"><Move><MovePart X="2" Time="0"/></Move></ImagePart>
  </P>)");
  patch->Apply();
  // Replace keeps the slot of B, while "after" and "befor" each add a second node with the name of
  // their anchor.
  ASSERT_EQ(Names(), (std::vector<std::string>{"A", "B", "C", "C", "D", "D"}));
  const auto& scale = mScene.mImages[0]->mScaleParts;
  // Three "begin" parts end up in reverse order; then index 3 (the old Scale 2)
  // goes, index 1 is overwritten, "befor" is not used and 8 goes in at index 1.
  std::vector<double> scales;
  for (const auto& part : scale) scales.push_back(part.mScale);
  // Starting from 2, 3 the list becomes 6, 5, 4, 2, 3, then 6, 5, 4, 3 after the deletion, 6, 9,
  // 4, 3 after the replacement, and finally 8 slips in at index 1. Delete 99 is past the end and
  // changes nothing.
  EXPECT_EQ(scales, (std::vector<double>{6, 8, 9, 4, 3}));
  EXPECT_EQ(scale[0].mTrackTick, 10);
  // This is the part with Scale 4: its Time of 1 plus the clock of 10.
  EXPECT_EQ(scale[3].mTime, 11);

  ComicsImage& b = *mScene.mImages[1];
  EXPECT_DOUBLE_EQ(b.mX, 40);  // the command's own image in the slot
  // The old move belonged to the replaced node and is not handed on to the new one.
  EXPECT_TRUE(b.mMoveParts.empty());
  // The replaced node and the image of the command on A are kept, not drawn.
  ASSERT_EQ(mScene.mRetiredImages.size(), 2u);
  // Commands run in file order, so the image from A's command was retired first and the old B,
  // with its X of 3, second.
  EXPECT_DOUBLE_EQ(mScene.mRetiredImages[1]->mX, 3);

  // "after": the anchor changes and gets the parts; "befor": the inserted image does.
  EXPECT_DOUBLE_EQ(mScene.mImages[2]->mX, 9);
  // Index 2 is the original C, changed and given the part, and index 3 is the inserted one. For D
  // it is the reverse: index 4 is inserted and index 5 is the anchor.
  EXPECT_EQ(mScene.mImages[2]->mMoveParts.size(), 1u);
  EXPECT_TRUE(mScene.mImages[3]->mMoveParts.empty());
  EXPECT_EQ(mScene.mImages[4]->mMoveParts.size(), 1u);
  EXPECT_TRUE(mScene.mImages[5]->mMoveParts.empty());
  EXPECT_DOUBLE_EQ(mScene.mImages[4]->mX, 8);
}

TEST_F(PatchTest, ChangeTakesDefaultsOfAbsentAttributes) {
  ASSERT_TRUE(Load(R"(<Comics><ImagePart Name="N" X="1" Y="2" Degree="1" Scale="3" Transparency="9"
      R="1" G="2" B="3" Time="40" Draw="false"/><ImagePart Name="M" Draw="true"/></Comics>)"));
  auto patch =
      Patch(R"(<P><ImagePart Name="N" Change="true" X="50"/><ImagePart Name="M" Change="true" Draw="false"/></P>)");
  patch->Apply();
  const ComicsImage& n = *mScene.mImages[0];
  EXPECT_DOUBLE_EQ(n.mX, 50);
  // An absent Y leaves the node's 2 alone. The other absent attributes below overwrite the node
  // with their defaults, so a Change has to repeat whatever should stay.
  EXPECT_DOUBLE_EQ(n.mY, 2);
  EXPECT_DOUBLE_EQ(n.mAngle, 0);
  EXPECT_DOUBLE_EQ(n.mScale, 1);
  EXPECT_EQ(n.mAlpha, 255);
  // 765 is three times 255, the default of each colour.
  EXPECT_EQ(n.mRed + n.mGreen + n.mBlue, 765);
  EXPECT_EQ(n.mTime, 0);
  // The scene hid this node with Draw="false", and a change without Draw makes it visible.
  EXPECT_TRUE(n.mVisible);
  EXPECT_TRUE(mScene.mImages[1]->mVisible);  // "false" never hides
}

TEST_F(PatchTest, AppliedTwiceToAnUnknownSceneAndAfterARestart) {
  ASSERT_TRUE(Load(kScene));
  auto patch = Patch(R"(<P>
    <SetTime Time="200"/>
    <VarImagePart Name="Badge" ValueImg="pics/value.png"/>
    <ImagePart Name="Star" Paste="begin" Image="%#Badge"/>
    <ImagePart Name="Nothing" Delete="1"/>
    <ImagePart Name="Ghost" Change="true" X="5"><Move><MovePart X="1"/></Move></ImagePart>
  </P>)");
  // The scene runs and restarts before the patch is used.
  Tick(30);
  mScene.Restart();
  Tick(5);
  patch->Apply();
  // Star is put at the front. "Nothing" and "Ghost" match no node, so deleting or changing them
  // has no effect.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Star", "Sign", "Cloud", "Cloud", "Sun"}));
  EXPECT_EQ(mScene.mStartTime, 200);
  // The scene was at tick 5 and the patch asks for 200, which is later, so the scene restarts
  // there.
  EXPECT_EQ(mScene.mTick, 200);
  EXPECT_DOUBLE_EQ(mScene.mImages[1]->mX, 110);  // the restart put the move at its end
  EXPECT_EQ(mScene.mImages[0]->mImage, mScene.mVarImageParts.back().mValueImage);

  Tick(10);
  patch->Apply();  // commands are gone: only the variables come again
  EXPECT_EQ(Names().size(), 5u);
  // Applying a patch appends its variables without looking for an older one of the same name, so
  // Badge is now listed twice.
  EXPECT_EQ(mScene.mVarImageParts.size(), 2u);
  EXPECT_EQ(mScene.mTick, 210);  // 200 is not above the tick: no restart
  patch->Clear();
  // Destroying the scene releases the one picture once (checked under asan).
}

TEST_F(PatchTest, EventPatchesApplyAtEveryClick) {
  mDir.Write("levels/click.xml", R"(<P><ImagePart Name="Sun" Change="true" X="%0+#Step"/>
      <VarImagePart Name="Step" Value="4"/></P>)");
  // Returns a real ComicsPatch where the fixture's host would give a SkipPatch, so that a click
  // runs the whole path from event to patch commands.
  struct Host : comicstest::RecordingHost {
    std::unique_ptr<Kiln::ComicsEventPatch> LoadEventPatch(Kiln::Comics* scene, const std::string& file) override {
      auto patch = std::make_unique<ComicsPatch>(this, scene);
      patch->Load(file);
      return patch;
    }
  } host;
  // Declared after the host, and so destroyed before it, because the scene and its patches hold
  // the host's address.
  Kiln::Comics scene(&host);
  mDir.Write("levels/s.xml", R"(<Comics><Event Type="MouseDown" Value="SetTime" ScriptFileName="levels/click.xml"/>
      <ImagePart Name="Sun" X="1"/></Comics>)");
  ASSERT_TRUE(scene.LoadScript("levels/s.xml"));
  scene.MouseDown();
  // The formula was worked out while the patch was being read. Step was unknown then and counted
  // as 0, so X became 0 + 0.
  EXPECT_DOUBLE_EQ(scene.mImages[0]->mX, 0);  // "#Step" came later in the file
  scene.MouseDown();
  // Both clicks applied the patch, and each of them added its own Step entry.
  EXPECT_EQ(scene.mVarImageParts.size(), 2u);
}

}  // namespace
