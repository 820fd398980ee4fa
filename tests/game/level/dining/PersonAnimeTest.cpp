// Customer animation sets: set files written here, read into sets, refused
// when broken, written back and read again; their pictures queued and loaded;
// the customer-type list connected to the level's sets.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "game/data/CatalogueFixture.h"
#include "game/level/LevelFile.h"
#include "game/level/RunCatalogues.h"
#include "game/level/dining/PersonAnime.h"
#include "graphics/MemoryImage.h"
#include "support/Pixels.h"

namespace gametest {
namespace {

using Kiln::CatalogueStatus;
using Kiln::PersonAnime;
using State = PersonAnime::State;

// Fixture for the tests below. Each test fills one set, mSet, from text written to disk, so the
// real file reading is exercised rather than a parser fed from memory.
class PersonAnimeTest : public CatalogueTest {
 protected:
  // Loads into the same mSet on every call, so whatever an earlier load left there is still
  // present when the next one starts.
  Kiln::CatalogueResult LoadText(const std::string& name, const std::string& xml) {
    WriteNamedFile(name, xml);
    return mSet.Load(name);
  }
  // Returns the file's raw text. A file that cannot be opened gives an empty string, so a search
  // in it fails instead of crashing.
  std::string ReadBack(const std::string& name) const {
    std::ifstream in(mDir.Path() / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  PersonAnime mSet;
};

TEST_F(PersonAnimeTest, ReadsNamesPicturesAnimationsAndFrames) {
  ASSERT_TRUE(LoadText("anime/cook.xml", R"(<?xml version="1.0"?>
<PersonAnime Name="Cook" ShiftY="-7">
  <Images>
    <Image src="anime/cook_0.png"/>
    <Image src=""/>
    <Image src="anime/cook_1.png"/>
    <Deep><Image src="anime/stray.png"/></Deep>
  </Images>
  <Image src="anime/outside.png"/>
  <Anime name="eat">
    <State img="1" time="5" ShiftX="3"/>
    <State time="0x10" ShiftY="-2"/>
  </Anime>
  <Anime>
    <State img="0"/>
  </Anime>
  <Anime name="idle"><State img="0" time="4"/></Anime>
  <Anime name=""/>
  <Anime name="angry"/>
</PersonAnime>)")
                  .Loaded());
  EXPECT_EQ(mSet.mName, "Cook");
  EXPECT_EQ(mSet.mFileName, "anime/cook.xml");
  EXPECT_EQ(mSet.mMoodDownTime, 60) << "not given: the default stays";
  EXPECT_EQ(mSet.mShiftY, -7);
  EXPECT_EQ(mSet.mShiftX, 0);
  // The empty src takes no index, so cook_1 is picture 1.
  EXPECT_EQ(mSet.mImageNames, (std::vector<std::string>{"anime/cook_0.png", "anime/cook_1.png"}));
  // Five Anime tags make three animations: the one without a name and the one with an empty name
  // start none of their own.
  ASSERT_EQ(mSet.mAnimes.size(), 3u);
  // A State repeats img and time of the one before when it leaves them out; the
  // unnamed Anime's frame joins "eat".
  EXPECT_EQ(mSet.mAnimes[0].mName, "eat");
  // The second frame has no img, so it keeps 1, and its time 0x10 is read as hexadecimal 16. The
  // third gives img 0 and keeps the 16. Shifts do not carry over: the first frame's ShiftX of 3 is
  // back to 0 in the second.
  EXPECT_EQ(mSet.mAnimes[0].mStates, (std::vector<State>{{1, 5, 3, 0}, {1, 16, 0, -2}, {0, 16, 0, 0}}));
  EXPECT_EQ(mSet.mAnimes[1].mName, "idle");
  EXPECT_EQ(mSet.mAnimes[1].mStates, (std::vector<State>{{0, 4, 0, 0}}));
  EXPECT_EQ(mSet.mAnimes[2].mName, "angry");
  EXPECT_TRUE(mSet.mAnimes[2].mStates.empty());
}

TEST_F(PersonAnimeTest, OddCornersOfTheFile) {
  // A frame before any animation has nowhere to go; a later PersonAnime tag
  // without shifts puts them back to 0 but keeps the mood time it does not give.
  ASSERT_TRUE(LoadText("a.xml", R"(<PersonAnime MoodDownTime="90" ShiftX="4" ShiftY="4">
  <State img="1" time="2"/>
  <Anime name="eat"><State/></Anime>
  <PersonAnime Name=""/>
</PersonAnime>)")
                  .Loaded());
  EXPECT_EQ(mSet.mMoodDownTime, 90);
  EXPECT_EQ(mSet.mShiftX, 0);
  EXPECT_EQ(mSet.mShiftY, 0);
  EXPECT_EQ(mSet.mName, "");
  // The inner PersonAnime tag comes after "eat" and resets the shifts, yet the animation already
  // read stays.
  ASSERT_EQ(mSet.mAnimes.size(), 1u);
  EXPECT_EQ(mSet.mAnimes[0].mStates, (std::vector<State>{{1, 2, 0, 0}})) << "the stray frame's values carry";
}

TEST_F(PersonAnimeTest, MissingAndBrokenFilesLoseNothing) {
  ASSERT_TRUE(LoadText("good.xml", R"(<PersonAnime Name="Kept" MoodDownTime="70">
  <Images><Image src="k.png"/></Images><Anime name="eat"><State img="0" time="3"/></Anime></PersonAnime>)")
                  .Loaded());
  const std::vector<RefusedCase> cases = {
      {"cut short", "<PersonAnime Name=\"New\">\n<Images>\n<Image src=\"n.png\"/>\n", 4},
      {"broken tag",
       "<PersonAnime Name=\"New\">\n<Anime name=\"x\">\n<State img=\"1\" time=\"2\"\n</Anime></PersonAnime>", 4},
      {"mismatched end", "<PersonAnime>\n<Images>\n</Anime>\n</PersonAnime>", 3},
      {"a frame time past an int",
       "<PersonAnime>\n<Anime name=\"eat\">\n<State img=\"0\" time=\"99999999999999999999\"/>\n</Anime></PersonAnime>",
       3},
      {"a shift that is no number", "<PersonAnime ShiftX=\"1O\">\n</PersonAnime>", 1},
  };
  // Every bad file is loaded over the good set. Several of them give a new name or picture before
  // the error, so a load that changed the set while still reading would show up in the checks
  // after the loop.
  for (const RefusedCase& c : cases) {
    WriteNamedFile("bad.xml", c.text);
    ExpectRefused(mSet.Load("bad.xml"), "bad.xml", c);
  }
  EXPECT_EQ(mSet.Load("nowhere.xml").mStatus, CatalogueStatus::Missing);
  EXPECT_EQ(mSet.mName, "Kept");
  // The file name has to survive too, since Save takes no name and writes to this one.
  EXPECT_EQ(mSet.mFileName, "good.xml");
  EXPECT_EQ(mSet.mMoodDownTime, 70);
  EXPECT_EQ(mSet.mImageNames, (std::vector<std::string>{"k.png"}));
  ASSERT_EQ(mSet.mAnimes.size(), 1u);
  EXPECT_EQ(mSet.mAnimes[0].mStates.size(), 1u);
}

TEST_F(PersonAnimeTest, SavedSetReadsBackEqual) {
  ASSERT_TRUE(LoadText("anime/set.xml", R"(<PersonAnime Name="A &amp; B" MoodDownTime="45" ShiftX="2" ShiftY="-3">
  <Images><Image src="p0.png"/><Image src="p1.png"/></Images>
  <Anime name="eat"><State img="1" time="5" ShiftX="-1"/><State img="0" time="7" ShiftY="6"/></Anime>
  <Anime name="idle"><State img="0" time="0"/></Anime>
  <Anime name="angry"/>
</PersonAnime>)")
                  .Loaded());
  // Save overwrites the file the set was loaded from, so the text read next is the saved form and
  // not the one written above.
  ASSERT_TRUE(mSet.Save());
  const std::string text = ReadBack("anime/set.xml");
  // ShiftY before ShiftX on the set, the other way round on a frame, and no
  // frame shift of 0.
  EXPECT_NE(text.find(R"(<PersonAnime Name="A &amp; B" MoodDownTime="45" ShiftY="-3" ShiftX="2">)"), std::string::npos)
      << text;
  EXPECT_NE(text.find(R"(<State img="1" time="5" ShiftX="-1"/>)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"(<State img="0" time="7" ShiftY="6"/>)"), std::string::npos) << text;
  // A time of 0 is still written, unlike a shift of 0: a frame without a time would take the 7 of
  // the frame before it.
  EXPECT_NE(text.find(R"(<State img="0" time="0"/>)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"(<Anime name="angry"/>)"), std::string::npos) << text;
  EXPECT_FALSE(mSet.mImagesLoaded) << "saved while the pictures are not loaded";
  // A fresh set, so nothing left over in mSet can make the two look equal.
  PersonAnime again;
  ASSERT_TRUE(again.Load("anime/set.xml").Loaded());
  EXPECT_TRUE(again.SameContent(mSet));
  EXPECT_EQ(again.mImageNames.size(), 2u);

  // A file that cannot be made leaves nothing behind and says so.
  mSet.mFileName = "no/set.xml";
  // With a plain file named "no" in the way, no/set.xml cannot be created.
  mDir.Write("no", "a file where a folder should be");
  EXPECT_FALSE(mSet.Save());
}

// Makes plain pictures from a table of colours by file name, so the queue can be tested without
// picture files.
class PictureLoader : public Kiln::LevelImageLoader {
 public:
  Kiln::Image* LoadLevelImage(const std::string& fileName) override {
    auto found = mColours.find(fileName);
    if (found == mColours.end()) return nullptr;
    // The image is released from its unique_ptr, so the loader keeps no hold on it once it is
    // returned.
    return testsupport::MakeImage(4, 2, found->second).release();
  }
  void LoadingFrameAdvanced() override {}
  void RedrawLoadingScreen() override {}
  std::map<std::string, uint32_t> mColours;
};

TEST_F(PersonAnimeTest, PicturesAreQueuedOnceAndStayUntilUnloaded) {
  mSet.mImageNames = {"a.png", "missing.png", "b.png"};
  Kiln::LevelImageQueue queue;
  mSet.LoadImages(queue);
  // The second call must add nothing: the queue stays at 3 entries, not 6.
  mSet.LoadImages(queue);
  ASSERT_EQ(queue.mImageList.size(), 3u);
  EXPECT_EQ(queue.mQueuedImageCount, 3);
  EXPECT_EQ(queue.mImageList[2].mFileName, "b.png");
  PictureLoader loader;
  loader.mColours = {{"a.png", 0xFFFF0000}, {"b.png", 0xFF0000FF}};
  queue.LoadAll(loader);
  // Pictures keep the positions of their names even when one fails to load, so a frame's img
  // number still finds the right one: b.png stays at 2.
  ASSERT_EQ(mSet.mImages.size(), 3u);
  ASSERT_NE(mSet.mImages[0], nullptr);
  EXPECT_EQ(mSet.mImages[1], nullptr) << "a picture that did not load leaves its slot empty";
  // The cast holds because PictureLoader makes only MemoryImage objects.
  EXPECT_EQ(testsupport::PixelAt(*static_cast<Kiln::MemoryImage*>(mSet.mImages[2]), 0, 0), 0xFF0000FFu);
  EXPECT_EQ(mSet.StateImage({1, 1, 0, 0}), nullptr);
  EXPECT_EQ(mSet.StateImage({7, 1, 0, 0}), nullptr) << "an index outside the set draws nothing";
  EXPECT_EQ(mSet.StateImage({-1, 1, 0, 0}), nullptr);
  mSet.UnloadImages();
  EXPECT_TRUE(mSet.mImages.empty());
  EXPECT_FALSE(mSet.mImagesLoaded);
  mSet.LoadImages(queue);
  // The count runs on through LoadAll: 3 from the first round and 3 more after unloading.
  EXPECT_EQ(queue.mQueuedImageCount, 6) << "unloaded pictures are queued again";
}

TEST_F(PersonAnimeTest, CustomerTypesMakeTheLevelsSets) {
  // Two entries share one set file, one names a missing file, one a broken file and one no file at
  // all. Backslashes stand as they are in this raw string but are doubled in the ordinary strings
  // below.
  WriteNamedFile(Kiln::kPersonTypesFile, R"(<Types>
  <Person FileName="levels\anime\cook.xml"><Shift restoran="0"><Upgrade dx="5" dy="-4"/></Shift></Person>
  <Person FileName="levels\anime\cook.xml" Name="Chef"/>
  <Person FileName="levels\anime\gone.xml" Name="Gone"/>
  <Person FileName="levels\anime\broken.xml"/>
  <Person Name="Blank"/>
</Types>)");
  WriteNamedFile("levels\\anime\\cook.xml", R"(<PersonAnime Name="Cook">
  <Images><Image src="c.png"/></Images><Anime name="eat"><State img="0" time="2"/></Anime></PersonAnime>)");
  WriteNamedFile("levels\\anime\\broken.xml", "<PersonAnime Name=\"Broken\">\n<Images>\n");
  Kiln::RunCatalogues catalogues;
  const std::vector<std::string> problems = catalogues.LoadPersonTypes();
  // Each entry keeps its place even when its file fails, so a type's index matches its position in
  // the list.
  ASSERT_EQ(catalogues.mPersonAnimes.size(), 5u);
  EXPECT_EQ(catalogues.mPersonTypeFlags, (std::vector<int>{0, 0, 0, 0, 0}));
  // This entry gives no name, so the one in the set file is used; the next entry's own "Chef"
  // replaces it.
  EXPECT_EQ(catalogues.mPersonAnimes[0]->mName, "Cook");
  EXPECT_EQ(catalogues.mPersonAnimes[0]->mShiftGroups, (Kiln::ShiftGroups{{{5, -4}}}));
  EXPECT_EQ(catalogues.mPersonAnimes[0]->mAnimes.size(), 1u);
  EXPECT_EQ(catalogues.mPersonAnimes[1]->mName, "Chef");
  EXPECT_EQ(catalogues.mPersonAnimes[1]->mImageNames, (std::vector<std::string>{"c.png"}));
  EXPECT_EQ(catalogues.mPersonAnimes[2]->mName, "Gone");
  EXPECT_TRUE(catalogues.mPersonAnimes[3]->mAnimes.empty()) << "a broken set file leaves an empty set";
  EXPECT_EQ(catalogues.mPersonAnimes[4]->mName, "Blank");
  // Only the missing and the broken file are reported; an entry without a FileName is no problem.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], "levels\\anime\\gone.xml: cannot be opened");
  EXPECT_EQ(problems[1].rfind("levels\\anime\\broken.xml, line 3: ", 0), 0u) << problems[1];
  EXPECT_EQ(catalogues.FindPersonType("Chef"), 1);
  EXPECT_EQ(catalogues.FindPersonType("Nobody"), -1);

  Kiln::LevelImageQueue queue;
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& anime : catalogues.mPersonAnimes) anime->LoadImages(queue);
  }
  // The first two sets queue c.png once each, although it is the same file; the other three have
  // no pictures, and the second pass adds nothing.
  EXPECT_EQ(queue.mQueuedImageCount, 2) << "each set's pictures are queued once";

  // A missing list is reported as a single problem and leaves no sets, rather than one empty set.
  Kiln::RunCatalogues noList;
  EXPECT_EQ(noList.LoadPersonTypes("levels\\none.xml"),
            (std::vector<std::string>{"levels\\none.xml: cannot be opened"}));
  EXPECT_TRUE(noList.mPersonAnimes.empty());
}

}  // namespace
}  // namespace gametest
