// Loading groups of the manifest: all at once and one per call, failures that
// stop a group, unloading, the lookups, fonts by reference, and what loading does
// to images (alpha files, palettes, purged pixels, animation and cels).
#include <functional>
#include <list>

#include "ResourceLoadingFixture.h"
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"
#include "graphics/SysFont.h"
#include "support/Pixels.h"

namespace restest {
namespace {

using Kiln::Font;
using Kiln::ImageFont;
using Kiln::ResourceManagerException;

// Takes ResourceManager from a manifest on disk to loaded images, sounds and fonts, with a test
// host that counts the calls reaching it. A test writes the files, then the manifest, parses it,
// and only then loads a group, either whole through LoadResources or step by step through
// StartLoadResources and LoadNextResource. Results are read back through the throwing lookups,
// FindLoadedFont or the records themselves. The manifest here serves the GameGroupTest cases; it
// lists FONT_MAIN ahead of FONT_COPY because a reference needs its font already loaded.
const char kGame[] = R"(<Resources id="Game">
  <SetDefaults path="images" idprefix="IMAGE_"/>
  <Image id="A" path="a.png"/>
  <Image id="CODE" path="!program"/>
  <SetDefaults path="sounds" idprefix="SOUND_"/>
  <Sound id="BEEP" path="beep" volume="0.5" pan="200"/>
  <SetDefaults path="fonts" idprefix="FONT_"/>
  <Font id="MAIN" path="main.txt" tags=" big,,  bold	"/>
  <Font id="COPY" path="!ref:FONT_MAIN"/>
</Resources>)";

// Writes the files that kGame names and parses the manifest but loads nothing, so each test
// chooses how and when to load. A failed parse in SetUp is fatal, and gtest then skips the test
// body.
class GameGroupTest : public ResourceLoadingTest {
 protected:
  void SetUp() override {
    ResourceLoadingTest::SetUp();
    WriteFlat("images/a.png", 4, 3, 0xFF336699);
    WriteSound("sounds/beep.wav");
    WriteFont("fonts/main.txt", "fonts/main.png");
    WriteManifest(kGame);
    ASSERT_TRUE(ParseManifest()) << mManager.GetErrorText();
  }

  // Turns the outcome of a lookup into a string, so that a thrown error and a normal return can
  // both be checked with one comparison. The marker text in parentheses stands for a normal
  // return.
  std::string ThrownText(const std::function<void()>& lookup) {
    try {
      lookup();
    } catch (const ResourceManagerException& e) {
      return e.mText;
    }
    return "(nothing thrown)";
  }
};

TEST_F(GameGroupTest, AGroupLoadsInOneCall) {
  ASSERT_TRUE(mManager.LoadResources("Game")) << mManager.GetErrorText();
  EXPECT_FALSE(mManager.HadError());
  EXPECT_EQ(mManager.mLoadedGroups.count("Game"), 1u);

  Kiln::SharedImageRef image = mManager.GetImageThrow("IMAGE_A");
  ASSERT_NE(image.GetMemoryImage(), nullptr);
  EXPECT_EQ(image.GetMemoryImage()->mWidth, 4);
  EXPECT_TRUE(image.GetMemoryImage()->HasPalette());  // palettised unless "nopal"
  std::vector<uint32_t> scratch;
  // The picture is 4 x 3, so index 11 is its last pixel; the palettised image must still give back
  // the exact color that was written.
  EXPECT_EQ(image.GetMemoryImage()->GetPixelsForReading(scratch)[11], 0xFF336699u);

  const int sound = mManager.GetSoundThrow("SOUND_BEEP");
  // The host's sounds start out empty, so the first sound loaded gets id 0.
  EXPECT_EQ(sound, 0);
  EXPECT_TRUE(mHost.mSounds.Holds(0));
  // The default path "sounds" and the record's "beep" are joined with a slash, and the name stays
  // without an extension, as LoadSound wants it.
  EXPECT_EQ(mHost.mSounds.mNames[0], "sounds/beep");
  EXPECT_DOUBLE_EQ(mHost.mSounds.mVolumes[0], 0.5);
  EXPECT_EQ(mHost.mSounds.mPans[0], 200);

  auto* main = dynamic_cast<ImageFont*>(mManager.GetFontThrow("FONT_MAIN"));
  ASSERT_NE(main, nullptr);
  // The manifest's tags, split at commas and white space, in order; then prepared.
  EXPECT_EQ(main->mTagVector, (std::vector<std::string>{"BIG", "BOLD"}));
  EXPECT_TRUE(main->mActiveListValid);
  // WriteFont gives 'A' a width of 3, so two make 6. Its only layer requires the tag "bold", so a
  // width other than 0 also shows that the manifest's tags took effect.
  EXPECT_EQ(main->StringWidth("AA"), 6);
  auto* copy = dynamic_cast<ImageFont*>(mManager.GetFontThrow("FONT_COPY"));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, main);
  // A reference makes a font object of its own but shares the parsed font data, so the descriptor
  // is not read a second time.
  EXPECT_EQ(copy->mFontData, main->mFontData);
  EXPECT_EQ(mManager.FindLoadedFont("FONT_COPY"), copy);
  EXPECT_EQ(mManager.FindLoadedFont("FONT_NONE"), nullptr);

  // A second load finds everything loaded and loads nothing.
  const int imageCalls = mHost.mSharedImageCalls, soundCalls = mHost.mSounds.mLoadCalls;
  EXPECT_TRUE(mManager.LoadResources("Game"));
  EXPECT_EQ(mHost.mSharedImageCalls, imageCalls);
  EXPECT_EQ(mHost.mSounds.mLoadCalls, soundCalls);
  // The same object as before: a repeated load does not replace fonts, so pointers already handed
  // out stay good.
  EXPECT_EQ(mManager.GetFontThrow("FONT_MAIN"), main);
}

TEST_F(GameGroupTest, OneResourcePerCallCountsProgress) {
  EXPECT_EQ(mManager.GetNumResources("Game"), 4);  // the program's own image is not loaded
  // CODE is counted here as well: two images, one sound and two fonts make 5.
  EXPECT_EQ(mManager.GetNumResources(""), 5);
  EXPECT_EQ(mManager.GetNumResources("Nothing"), 0);
  EXPECT_FALSE(mManager.LoadNextResource());  // no group started yet
  mManager.StartLoadResources("Game");
  int loaded = 0;
  while (mManager.LoadNextResource()) ++loaded;
  EXPECT_EQ(loaded, 4);
  // LoadNextResource returns false both at the end of a group and on a failure; HadError tells the
  // two apart.
  EXPECT_FALSE(mManager.HadError());
  EXPECT_EQ(mManager.mLoadedGroups.count("Game"), 0u);  // only LoadResources enters the name
  EXPECT_NE(mManager.FindLoadedFont("FONT_COPY"), nullptr);
  EXPECT_FALSE(mManager.LoadNextResource());
}

// A name without records loads successfully and is still entered in mLoadedGroups, so a true
// result does not prove that the group exists in the manifest.
TEST_F(GameGroupTest, AGroupNobodyDefinedLoadsNothing) {
  EXPECT_TRUE(mManager.LoadResources("Nothing"));
  EXPECT_EQ(mManager.mLoadedGroups.count("Nothing"), 1u);
  EXPECT_EQ(mHost.mSharedImageCalls, 0);
}

// Unloading acts at different speeds: the sound id is released and the fonts are gone at once,
// while the image record only drops its reference and leaves the picture to the shared-image
// cache.
TEST_F(GameGroupTest, UnloadingReleasesAndALaterLoadBringsBack) {
  ASSERT_TRUE(mManager.LoadResources("Game"));
  Kiln::MemoryImage* before = mManager.GetImageThrow("IMAGE_A").GetMemoryImage();
  mManager.DeleteResources("Game");
  EXPECT_EQ(mManager.mLoadedGroups.count("Game"), 0u);
  EXPECT_EQ(mHost.mSounds.mReleased, (std::vector<int>{0}));
  EXPECT_EQ(mManager.FindLoadedFont("FONT_MAIN"), nullptr);
  EXPECT_EQ(mManager.FindLoadedFont("FONT_COPY"), nullptr);
  EXPECT_EQ(ThrownText([&] { mManager.GetImageThrow("IMAGE_A"); }), "Image resource not found: IMAGE_A");
  // The records stay; the pictures go at the cache's next clean-up.
  EXPECT_EQ(mManager.GetNumResources("Game"), 4);
  // DeleteResources only marks the cache for cleaning. The pictures go when CleanSharedImages
  // runs, which the test calls itself.
  EXPECT_TRUE(mHost.mCache.mCleanSharedImages.load());
  mHost.mCache.CleanSharedImages();
  EXPECT_EQ(mHost.mCache.GetCount(), 0u);

  ASSERT_TRUE(mManager.LoadResources("Game")) << mManager.GetErrorText();
  EXPECT_NE(mManager.GetImageThrow("IMAGE_A").GetMemoryImage(), nullptr);
  // The id released by the unload is free again, so the reloaded sound gets 0 once more.
  EXPECT_EQ(mManager.GetSoundThrow("SOUND_BEEP"), 0);
  EXPECT_NE(mManager.FindLoadedFont("FONT_COPY"), nullptr);
  (void)before;
}

TEST_F(GameGroupTest, LookupsThrowTheFirstRecordedError) {
  EXPECT_EQ(ThrownText([&] { mManager.GetImageThrow("IMAGE_A"); }), "Image resource not found: IMAGE_A");
  // Only the first error is kept until a group starts loading.
  EXPECT_EQ(ThrownText([&] { mManager.GetSoundThrow("SOUND_BEEP"); }), "Image resource not found: IMAGE_A");
  // This group has no records, so starting it does nothing but clear the recorded error; the next
  // failed lookup can then leave its own text.
  mManager.StartLoadResources("Nothing");
  EXPECT_EQ(ThrownText([&] { mManager.GetSoundThrow("SOUND_BEEP"); }), "Sound resource not found: SOUND_BEEP");
  ASSERT_TRUE(mManager.LoadResources("Game"));
  EXPECT_EQ(ThrownText([&] { mManager.GetFontThrow("FONT_NONE"); }), "Font resource not found: FONT_NONE");
  // Everything is loaded already, but LoadResources still clears the error left by the lookup
  // before it. Without this call the next lookup would throw the font's text again.
  ASSERT_TRUE(mManager.LoadResources("Game"));
  // CODE has a record, but the manager never loads a picture for it, so the lookup fails with the
  // same text as for an unknown id.
  EXPECT_EQ(ThrownText([&] { mManager.GetImageThrow("IMAGE_CODE"); }), "Image resource not found: IMAGE_CODE");
  ASSERT_TRUE(mManager.LoadResources("Game"));
  EXPECT_EQ(ThrownText([&] { mManager.GetImageThrow("IMAGE_A"); }), "(nothing thrown)");
}

class LoadFailureTest : public ResourceLoadingTest {};

// The records load in manifest order: A and B succeed, C has no file, and D must stay untouched
// although its own file is good.
TEST_F(LoadFailureTest, AFailingRecordStopsTheGroup) {
  WriteFlat("a.png", 2, 2, 0xFF000000);
  WriteSound("b.wav");
  WriteFlat("d.png", 2, 2, 0xFF000000);
  WriteManifest(R"(<Resources id="G">
<Image id="A" path="a.png"/><Sound id="B" path="b"/><Image id="C" path="missing.png"/><Image id="D" path="d.png"/>
</Resources>)");
  ASSERT_TRUE(ParseManifest());
  mManager.StartLoadResources("G");
  EXPECT_TRUE(mManager.LoadNextResource());
  EXPECT_TRUE(mManager.LoadNextResource());
  EXPECT_FALSE(mManager.LoadNextResource());
  EXPECT_TRUE(mManager.HadError());
  EXPECT_EQ(mManager.GetErrorText(), "Failed to load image: missing.png");
  // After a failure the group stays stopped; a further call does not step over C to reach D.
  EXPECT_FALSE(mManager.LoadNextResource());
  EXPECT_EQ(Image("D")->mImage.GetImage(), nullptr);  // nothing after the failure was tried
  EXPECT_NE(Image("A")->mImage.GetImage(), nullptr);  // what loaded before stays

  // Starting the group afresh comes to C again and fails in the same way, so the group's name is
  // not entered as loaded.
  EXPECT_FALSE(mManager.LoadResources("G"));
  EXPECT_EQ(mManager.mLoadedGroups.count("G"), 0u);
  EXPECT_EQ(mManager.GetErrorText(), "Failed to load image: missing.png");
}

// Each manifest's one failing record and the text it leaves.
TEST_F(LoadFailureTest, FailureTexts) {
  // The sizes are chosen to clash. As an alphaimage, the 2 x 1 cel.png does not match the 4 x 2
  // pic.png. As an alphagrid with cols="4", each cel of pic.png is 4 / 4 = 1 pixel wide, while
  // small.png is 2 wide.
  WriteFlat("pic.png", 4, 2, 0xFF102030);
  WriteFlat("small.png", 2, 2, 0xFF000080);
  WriteFlat("cel.png", 2, 1, 0xFF000080);
  mDir.Write("noise.wav", "RIFF junk");
  WriteFont("bad.txt", "bad.png");
  // Replaces the descriptor that WriteFont has just written, leaving only its picture. The layer
  // now names an image that does not exist.
  mDir.Write("bad.txt", "CreateLayer Main;\nLayerSetImage Main 'gone.png';\n");
  // A well-formed widths file, so that the missing picture is the only thing that can fail in its
  // case.
  mDir.Write("old.txt", "3 4\nA 2\n");
  struct Case {
    std::string record;
    std::string error;
  };
  const std::vector<Case> cases = {
      {R"(<Image path="missing.png"/>)", "Failed to load image: missing.png"},
      {R"(<Image path="pic.png" alphaimage="gone.png"/>)", "Failed to load image: gone.png"},
      {R"(<Image path="pic.png" alphaimage="cel.png"/>)", "AlphaImage size mismatch between pic.png and cel.png"},
      {R"(<Image path="pic.png" alphagrid="small.png" cols="4"/>)",
       "GridAlphaImage size mismatch between pic.png and small.png"},
      {R"(<Image path="pic.png" alphagrid="gone.png"/>)", "Failed to load image: gone.png"},
      {R"(<Sound path="missing"/>)", "Failed to load sound: missing"},
      {R"(<Sound path="noise"/>)", "Failed to load sound: noise"},
      {R"(<Font path="bad.txt"/>)", "Failed to load font: bad.txt"},
      {R"(<Font path="absent.txt"/>)", "Failed to load font: absent.txt"},
      {R"(<Font path="old.txt" image="gone.png"/>)", "Failed to load image: gone.png"},
      {R"(<Font path="gone.txt" image="pic.png"/>)", "Failed to load font: gone.txt"},
      {R"(<Font path="!ref:NONE"/>)", "Ref font not found: NONE"},
  };
  for (const Case& c : cases) {
    // A new host and manager for each case: the error kept is the first one, and cached pictures
    // would let a later case skip reading its file.
    TestResourceHost host;
    ResourceManager manager(&host);
    WriteManifest("<Resources id=\"G\">" + c.record + "</Resources>");
    ASSERT_TRUE(manager.ParseResourcesFile("properties/resources.xml")) << manager.GetErrorText();
    EXPECT_FALSE(manager.LoadResources("G")) << c.record;
    EXPECT_EQ(manager.GetErrorText(), c.error) << c.record;
  }
}

TEST_F(LoadFailureTest, ADescriptorErrorReachesTheFatalErrorPath) {
  mDir.Write("bad.txt", "CreateLayer Main;\nLayerSetAscent Main x;\n");
  WriteManifest(R"(<Resources id="G"><Font id="F" path="bad.txt"/></Resources>)");
  ASSERT_TRUE(ParseManifest());
  EXPECT_FALSE(mManager.LoadResources("G"));
  ASSERT_EQ(mHost.mErrors.size(), 1u);
  EXPECT_EQ(mHost.mErrors[0],
            "Font Descriptor Error in bad.txt\r\nInvalid Paramater Type on Line 2:\r\n\r\nLayerSetAscent Main x");
  EXPECT_EQ(mManager.FindLoadedFont("F"), nullptr);
}

TEST_F(LoadFailureTest, SoundIdsRunOut) {
  WriteSound("s.wav");
  WriteManifest(R"(<Resources id="G"><Sound id="S" path="s"/></Resources>)");
  ASSERT_TRUE(ParseManifest());
  // The sound file itself is good, so the lack of a free id is the only possible cause of the
  // failure.
  mHost.mSounds.mFull = true;
  EXPECT_FALSE(mManager.LoadResources("G"));
  EXPECT_EQ(mManager.GetErrorText(), "Out of free sound ids");
  // The lookup reports the load's own failure, not a missing sound.
  try {
    // A normal return falls through to ADD_FAILURE; without it the test would pass when nothing is
    // thrown.
    mManager.GetSoundThrow("S");
    ADD_FAILURE() << "nothing thrown";
  } catch (const ResourceManagerException& e) {
    EXPECT_EQ(e.mText, "Out of free sound ids");
  }
}

TEST_F(LoadFailureTest, ARefFontNeedsItsGroupLoadedFirst) {
  WriteFont("main.txt", "main.png");
  WriteManifest(R"(<Resources id="Base"><Font id="MAIN" path="main.txt"/></Resources>
<Resources id="Later"><Font id="COPY" path="!ref:MAIN" tags="bold"/></Resources>)");
  ASSERT_TRUE(ParseManifest());
  // A reference is resolved when its record is loaded, not when the manifest is parsed, so parsing
  // succeeds while MAIN is still unloaded. The failed attempt does not block a later one: once
  // Base is in, the same call succeeds.
  EXPECT_FALSE(mManager.LoadResources("Later"));
  EXPECT_EQ(mManager.GetErrorText(), "Ref font not found: MAIN");
  ASSERT_TRUE(mManager.LoadResources("Base"));
  ASSERT_TRUE(mManager.LoadResources("Later"));
  auto* copy = dynamic_cast<ImageFont*>(mManager.FindLoadedFont("COPY"));
  auto* main = dynamic_cast<ImageFont*>(mManager.FindLoadedFont("MAIN"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->mTagVector, (std::vector<std::string>{"BOLD"}));  // the copy's tags are its own
  EXPECT_TRUE(main->mTagVector.empty());
  EXPECT_EQ(copy->StringWidth("A"), 3);
  EXPECT_EQ(main->StringWidth("A"), 0);  // its only layer wants the tag
}

class ImageLoadingTest : public ResourceLoadingTest {};

TEST_F(ImageLoadingTest, PalettisedBeforeThePixelsArePurged) {
  // Translucent pixels: the premultiplied form kept after a purge cannot give
  // them back exactly, the palette can.
  std::vector<uint32_t> pixels;
  // Twelve different translucent pixels, few enough for a palette. The alpha runs from 0x13 to
  // 0x13 + 11 * 0x11 = 0xCE, and no color byte carries into its neighbour: the first pixel is
  // 0x138A3B17, the last 0xCE955C4E.
  for (uint32_t i = 0; i < 12; ++i) pixels.push_back(((0x13 + i * 0x11) << 24) | (0x8A3B17 + i * 0x010305));
  WritePicture("p.png", 4, 3, pixels);
  WriteManifest(
      R"(<Resources id="G"><Image id="P" path="p.png" nobits /><Image id="Q" path="p.png" variant="v" nobits nopal /></Resources>)");
  ASSERT_TRUE(ParseManifest());
  ASSERT_TRUE(mManager.LoadResources("G")) << mManager.GetErrorText();

  Kiln::MemoryImage* p = Image("P")->mImage.GetMemoryImage();
  EXPECT_TRUE(p->mPurgeBits);
  EXPECT_TRUE(p->HasPalette());
  // With mBits null, the pixels read back below can only come from the palettised form. Purging
  // before the palette was made would lose their exact values.
  EXPECT_EQ(p->mBits, nullptr);  // only the palettised form is kept
  std::vector<uint32_t> scratch;
  const uint32_t* back = p->GetPixelsForReading(scratch);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::vector<uint32_t>(back, back + 12), pixels);

  Kiln::MemoryImage* q = Image("Q")->mImage.GetMemoryImage();
  // P and Q name the same file; the variant gives Q an image of its own, so its nopal and P's
  // palette do not meet on one shared image.
  EXPECT_NE(q, p);
  EXPECT_FALSE(q->HasPalette());
  EXPECT_TRUE(q->mPurgeBits);
}

TEST_F(ImageLoadingTest, AlphaImagesAndAlphaGrids) {
  WriteFlat("hero.png", 4, 2, 0xFF102030);
  // The alpha comes from the low byte of each pixel here, not from its own alpha: 0xFF000040 over
  // 0xFF102030 gives 0x40102030, and 0xFF000000 gives a fully transparent pixel.
  WritePicture("hero_a.png", 4, 2,
               {0xFF000000, 0xFF000040, 0xFF000080, 0xFF0000FF, 0xFF000010, 0xFF000020, 0xFF000030, 0xFF0000F0});
  WriteFlat("sheet.png", 4, 2, 0xFF405060);
  // The 4 x 2 sheet in 2 rows and 2 columns has cels of 2 x 1, exactly the size of this picture.
  WritePicture("cel_a.png", 2, 1, {0xFF000011, 0xFF000022});
  WriteFlat("_glow.png", 2, 1, 0xFF000099);  // an alpha file with no picture of its own
  WriteManifest(R"(<Resources id="G">
<Image id="HERO" path="hero.png" alphaimage="hero_a.png" nopal />
<Image id="AGAIN" path="hero.png" alphaimage="other.png" nopal />
<Image id="SHEET" path="sheet.png" alphagrid="cel_a.png" rows="2" cols="2" nopal />
<Image id="GLOW" path="glow.png" alphacolor="00FF00" nopal />
</Resources>)");
  ASSERT_TRUE(ParseManifest());
  ASSERT_TRUE(mManager.LoadResources("G")) << mManager.GetErrorText();

  auto pixels = [&](const std::string& id) { return testsupport::PixelsOf(*Image(id)->mImage.GetMemoryImage()); };
  EXPECT_EQ(pixels("HERO"), (std::vector<uint32_t>{0x00102030, 0x40102030, 0x80102030, 0xFF102030, 0x10102030,
                                                   0x20102030, 0x30102030, 0xF0102030}));
  // The same picture again is not new: its alpha file is not read (it does not exist).
  EXPECT_EQ(Image("AGAIN")->mImage.GetMemoryImage(), Image("HERO")->mImage.GetMemoryImage());
  // Every cel of the 2 x 2 grid gets the one cel of alpha.
  EXPECT_EQ(pixels("SHEET"), (std::vector<uint32_t>{0x11405060, 0x22405060, 0x11405060, 0x22405060, 0x11405060,
                                                    0x22405060, 0x11405060, 0x22405060}));
  // There is no glow.png, so the picture is built from _glow.png alone: its alpha 0x99 is joined
  // to the record's alphacolor 00FF00 for both pixels.
  EXPECT_EQ(pixels("GLOW"), (std::vector<uint32_t>{0x9900FF00, 0x9900FF00}));
  // The compose color is global to ImageLib. It must be white again after the load, or GLOW's
  // green would tint the next picture made from an alpha file alone.
  EXPECT_EQ(ImageLib::gAlphaComposeColor.load(), 0xFFFFFFu);
}

TEST_F(ImageLoadingTest, AnimationCelsAndHints) {
  WriteFlat("anim.png", 6, 2, 0xFF000000);
  WritePicture("soft.png", 1, 2, {0x80FFFFFF, 0xFFFFFFFF});
  WriteManifest(R"(<Resources id="G">
<Image id="ANIM" path="anim.png" rows="2" cols="3" anim="loop" framedelay="5" a4r4g4b4 a8r8g8b8 minsubdivide />
<Image id="HARD" path="anim.png" variant="x" ddsurface nopal />
<Image id="SOFT" path="soft.png" ddsurface nopal />
</Resources>)");
  ASSERT_TRUE(ParseManifest());
  ASSERT_TRUE(mManager.LoadResources("G")) << mManager.GetErrorText();
  // ANIM and HARD name the same file. HARD's variant keeps them separate images, which is why HARD
  // can have no animation and lose its pixels without touching ANIM.
  Kiln::MemoryImage* anim = Image("ANIM")->mImage.GetMemoryImage();
  EXPECT_EQ(anim->mNumRows, 2);
  EXPECT_EQ(anim->mNumCols, 3);
  ASSERT_NE(anim->mAnimInfo, nullptr);
  EXPECT_NE(anim->mAnimInfo, &Image("ANIM")->mAnimInfo);  // the image's own copy
  EXPECT_EQ(anim->mAnimInfo->mAnimType, Kiln::AnimInfo::AnimType_Loop);
  EXPECT_EQ(anim->mAnimInfo->mFrameDelay, 5);
  // This is the number of columns, although the whole sheet has 2 x 3 = 6 cels.
  EXPECT_EQ(anim->mAnimInfo->mNumCels, 3);
  // The three hint attributes add up: each leaves its bit, 13 in all, and none replaces another.
  EXPECT_EQ(anim->mD3DFlags, 4 | 8 | 1);
  // A picture without translucent pixels may lose its pixels; one with them keeps them.
  EXPECT_TRUE(Image("HARD")->mImage.GetMemoryImage()->mPurgeBits);
  EXPECT_FALSE(Image("SOFT")->mImage.GetMemoryImage()->mPurgeBits);
  EXPECT_EQ(Image("HARD")->mImage.GetMemoryImage()->mAnimInfo, nullptr);
}

class FontLoadingTest : public ResourceLoadingTest {};

TEST_F(FontLoadingTest, SystemFontsAndWidthsFonts) {
  WriteFlat("images/old.png", 6, 4, 0xFFFFFFFF);
  // The first line gives the width of a space, 2, and the ascent, 3; the lines after it give one
  // character and its width each. "AB A" is therefore 3 + 3 + 2 + 3 = 11 wide.
  mDir.Write("fonts/old.txt", "2 3\nA 3\nB 3\n");
  WriteManifest(R"(<Resources id="G">
<Font id="SYS" path="!sys:DejaVu Sans" size="12" bold shadow />
<Font id="OLD" path="fonts/old.txt" image="images/old.png" />
</Resources>)");
  ASSERT_TRUE(ParseManifest());
  ASSERT_TRUE(mManager.LoadResources("G")) << mManager.GetErrorText();

  auto* sys = dynamic_cast<Kiln::SysFont*>(mManager.FindLoadedFont("SYS"));
  ASSERT_NE(sys, nullptr);
  EXPECT_TRUE(sys->mDrawShadow);
  EXPECT_FALSE(sys->mSimulateBold);
  EXPECT_GT(sys->GetHeight(), 0);

  auto* old = dynamic_cast<ImageFont*>(mManager.FindLoadedFont("OLD"));
  ASSERT_NE(old, nullptr);
  auto* res = static_cast<ResourceManager::FontRes*>(mManager.mFontMap["OLD"]);
  ASSERT_NE(res->mImage, nullptr);
  EXPECT_EQ(res->mImage->mWidth, 6);
  EXPECT_EQ(old->StringWidth("AB A"), 3 + 3 + 2 + 3);
  EXPECT_EQ(old->GetAscent(), 3);

  // Unloading keeps the record, so res can still be read afterwards. Its font and picture pointers
  // must both be null, not left pointing at freed objects.
  mManager.DeleteResources("G");
  EXPECT_EQ(res->mImage, nullptr);
  EXPECT_EQ(res->mFont, nullptr);
}

// The copy shares the font data of OLD, and that data keeps the picture alive. Unloading Base must
// therefore leave COPY able both to measure and to draw.
TEST_F(FontLoadingTest, ACopyOutlivesTheGroupOfItsWidthsFont) {
  WriteFlat("old.png", 6, 4, 0xFFFF0000);
  // Space 2 wide, ascent 4, and A and B 3 wide each: side by side they fill the 6 x 4 picture.
  mDir.Write("old.txt", "2 4\nA 3\nB 3\n");
  WriteManifest(R"(<Resources id="Base"><Font id="OLD" path="old.txt" image="old.png"/></Resources>
<Resources id="Later"><Font id="COPY" path="!ref:OLD"/></Resources>)");
  ASSERT_TRUE(ParseManifest());
  ASSERT_TRUE(mManager.LoadResources("Base"));
  ASSERT_TRUE(mManager.LoadResources("Later"));
  mManager.DeleteResources("Base");
  // The picture went with the font data, which the copy still holds.
  Font* copy = mManager.FindLoadedFont("COPY");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->StringWidth("AB"), 6);
  auto canvas = testsupport::MakeImage(4, 4, 0xFF000000);
  Kiln::Graphics g(canvas.get());
  copy->DrawString(&g, 0, 4, "A", Kiln::Color::White, Kiln::Rect());
  // Drawn at x 0 and y 4 with an ascent of 4, the 3 x 4 glyph covers columns 0 to 2 and rows 0 to
  // 3. Its bottom right pixel must have turned from the canvas's black to the picture's red.
  EXPECT_EQ(testsupport::PixelAt(*canvas, 2, 3), 0xFFFF0000u);
}

TEST_F(FontLoadingTest, TagsSplitAtCommasAndWhiteSpace) {
  WriteFont("f.txt", "f.png");
  std::string many;
  // The 300 tags with their separators come to 2290 characters. The list ends in a comma and a
  // space, which must not add an empty tag.
  for (int i = 0; i < 300; ++i) many += "tag" + std::to_string(i) + ", ";  // well beyond 1024 characters
  WriteManifest(
      "<Resources id=\"G\"><Font id=\"A\" path=\"f.txt\" tags=\",, Bold ,  wide,\"/>"
      "<Font id=\"B\" path=\"f.txt\" tags=\"" +
      many + "\"/></Resources>");
  ASSERT_TRUE(ParseManifest());
  ASSERT_TRUE(mManager.LoadResources("G")) << mManager.GetErrorText();
  auto* a = dynamic_cast<ImageFont*>(mManager.FindLoadedFont("A"));
  ASSERT_NE(a, nullptr);
  // Empty pieces between, before and after the commas are dropped; the rest are put in upper case
  // and keep their order.
  EXPECT_EQ(a->mTagVector, (std::vector<std::string>{"BOLD", "WIDE"}));
  // BOLD turns on the layer that requires it, and the additional tag WIDE does not get in its way.
  EXPECT_EQ(a->StringWidth("A"), 3);
  auto* b = dynamic_cast<ImageFont*>(mManager.FindLoadedFont("B"));
  ASSERT_NE(b, nullptr);
  // The size is asserted, not just expected, because back() on an empty vector is undefined.
  ASSERT_EQ(b->mTagVector.size(), 300u);
  EXPECT_EQ(b->mTagVector.back(), "TAG299");
}

}  // namespace
}  // namespace restest
