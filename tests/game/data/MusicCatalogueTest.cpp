// The music catalogue: song ids given over the whole file, tracks registered with
// the player, compositions chosen by name with a random or repeating track, and
// the track kept going, all against a player that records what it is asked.
#include "game/data/MusicCatalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "audio/MusicInterface.h"
#include "support/ResourceFixture.h"

namespace {

using Kiln::MusicCatalogue;

// Notes every load and play; a song plays until the test says it stopped.
class RecordingMusic : public Kiln::MusicInterface {
 public:
  bool LoadMusic(int songId, const std::string& fileName) override {
    mCalls.push_back("load " + std::to_string(songId) + " " + fileName);
    return fileName.find("missing") == std::string::npos;
  }
  void PlayMusic(int songId, int offset, bool noLoop) override {
    mCalls.push_back("play " + std::to_string(songId) + " " + std::to_string(offset) + (noLoop ? " once" : " loop"));
    mPlaying.insert(songId);
  }
  bool IsPlaying(int songId) override { return mPlaying.count(songId) != 0; }

  std::vector<std::string> mCalls;
  std::set<int> mPlaying;
};

class MusicCatalogueTest : public restest::ResourceTest {
 protected:
  // Draws come from a script; the test checks it used them all.
  MusicCatalogue MakeCatalogue() {
    return MusicCatalogue(&mMusic, [this] {
      EXPECT_FALSE(mDraws.empty()) << "an unexpected random draw";
      if (mDraws.empty()) return 0;
      const int draw = mDraws.front();
      mDraws.pop_front();
      return draw;
    });
  }
  // Reads the file as the game names it ("music\music.xml").
  void LoadCatalogue(MusicCatalogue& catalogue, const std::string& body) {
    mDir.Write("music/music.xml", body);
    ASSERT_TRUE(catalogue.Load()) << catalogue.GetErrorText();
    mMusic.mCalls.clear();
  }
  std::vector<std::string> TakeCalls() { return std::exchange(mMusic.mCalls, {}); }

  RecordingMusic mMusic;
  std::deque<int> mDraws;
};

const char kCatalogue[] = R"(<Music>
  <Sound file="music\stray.ogg"/>
  <Composition Name="A">
    <Sound file="music\a1.ogg"/>
    <Sound file=""/>
    <Sound/>
    <Sound file="music\missing.ogg"/>
  </Composition>
  <Composition Name="B"><Sound file="music\b1.ogg"/></Composition>
  <Group><Composition/><Sound file="music/nameless.ogg"/></Group>
  <Composition Name="Quiet"></Composition>
  <Composition Name=""><Sound file="music\c1.ogg"/></Composition>
</Music>
)";

TEST_F(MusicCatalogueTest, SongIdsCountEverySoundWithAFileOverTheWholeFile) {
  MusicCatalogue catalogue = MakeCatalogue();
  mDir.Write("music/music.xml", kCatalogue);
  ASSERT_TRUE(catalogue.Load()) << catalogue.GetErrorText();

  // The Sound before any Composition joins none and takes no id; Sounds without a
  // file take none; a file the player cannot load keeps its id.
  EXPECT_EQ(mMusic.mCalls,
            (std::vector<std::string>{"load 0 music\\a1.ogg", "load 1 music\\missing.ogg", "load 2 music\\b1.ogg",
                                      "load 3 music/nameless.ogg", "load 4 music\\c1.ogg"}));
  struct Expected {
    const char* name;
    std::vector<int> tracks;
  };
  const Expected expected[] = {{"A", {0, 1}}, {"B", {2}}, {"", {3}}, {"Quiet", {}}, {"", {4}}};
  ASSERT_EQ(catalogue.mCompositions.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(catalogue.mCompositions[i].mName, expected[i].name) << i;
    EXPECT_EQ(catalogue.mCompositions[i].mTracks, expected[i].tracks) << i;
  }
  EXPECT_EQ(catalogue.mCurrentComposition, -1);
  EXPECT_EQ(catalogue.GetCurrentTrack(), -1);
}

TEST_F(MusicCatalogueTest, ACompositionPlaysARandomTrackOnceOrItsOnlyTrackOnALoop) {
  MusicCatalogue catalogue = MakeCatalogue();
  LoadCatalogue(catalogue, kCatalogue);

  catalogue.PlayComposition("B");
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"play 2 0 loop"}));
  EXPECT_EQ(catalogue.mCurrentComposition, 1);
  EXPECT_EQ(catalogue.GetCurrentTrack(), 2);

  // The draw is taken modulo the number of tracks, whatever its sign.
  struct Case {
    int draw;
    int track;
  };
  for (const Case& c : {Case{0, 0}, Case{7, 1}, Case{RAND_MAX, RAND_MAX % 2}, Case{-1, 1}}) {
    mDraws = {c.draw};
    catalogue.PlayComposition("A");
    EXPECT_EQ(catalogue.mCurrentComposition, 0);
    EXPECT_EQ(catalogue.mCurrentTrack, c.track) << c.draw;
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"play " + std::to_string(c.track) + " 0 once"})) << c.draw;
  }

  // No track: chosen, but nothing plays and there is no current song.
  catalogue.PlayComposition("Quiet");
  EXPECT_EQ(catalogue.mCurrentComposition, 3);
  EXPECT_EQ(catalogue.GetCurrentTrack(), -1);
  EXPECT_TRUE(TakeCalls().empty());

  // An unknown name (names compare exactly) changes nothing.
  catalogue.PlayComposition("b");
  EXPECT_EQ(catalogue.mCurrentComposition, 3);
  EXPECT_TRUE(TakeCalls().empty());

  // Every composition of the name starts in turn; the last stays chosen.
  catalogue.PlayComposition("");
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"play 3 0 loop", "play 4 0 loop"}));
  EXPECT_EQ(catalogue.mCurrentComposition, 4);
  EXPECT_EQ(catalogue.GetCurrentTrack(), 4);
  EXPECT_TRUE(mDraws.empty());
}

TEST_F(MusicCatalogueTest, KeepPlayingStartsAnotherRandomTrackWhenTheCurrentOneStops) {
  MusicCatalogue catalogue = MakeCatalogue();
  LoadCatalogue(catalogue, kCatalogue);

  // Nothing chosen yet: nothing to keep going.
  catalogue.KeepPlaying();
  catalogue.PlayRandomTrack();
  EXPECT_TRUE(TakeCalls().empty());

  mDraws = {1};
  catalogue.PlayComposition("A");
  TakeCalls();
  catalogue.KeepPlaying();  // still playing
  EXPECT_TRUE(TakeCalls().empty());

  mMusic.mPlaying.clear();
  mDraws = {3};  // the same track may come again
  catalogue.KeepPlaying();
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"play 1 0 once"}));
  mMusic.mPlaying.clear();
  mDraws = {4};
  catalogue.PlayRandomTrack();
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"play 0 0 once"}));
  EXPECT_EQ(catalogue.GetCurrentTrack(), 0);

  // A chosen composition without tracks keeps silent.
  catalogue.PlayComposition("Quiet");
  mMusic.mPlaying.clear();
  catalogue.KeepPlaying();
  catalogue.PlayRandomTrack();
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_TRUE(mDraws.empty());
}

TEST_F(MusicCatalogueTest, TheDefaultDrawIsTheCRuntimeGenerator) {
  mDir.Write("music/music.xml", kCatalogue);
  MusicCatalogue catalogue(&mMusic);
  ASSERT_TRUE(catalogue.Load());
  std::srand(1234);
  const int expected = std::rand() % 2;
  std::srand(1234);
  catalogue.PlayComposition("A");
  EXPECT_EQ(catalogue.mCurrentTrack, expected);
}

TEST_F(MusicCatalogueTest, MissingAndBrokenFiles) {
  MusicCatalogue missing = MakeCatalogue();
  EXPECT_FALSE(missing.Load());
  EXPECT_EQ(missing.GetErrorText(), "music\\music.xml: cannot be opened");
  EXPECT_TRUE(missing.mCompositions.empty());
  missing.PlayComposition("Title");
  EXPECT_EQ(missing.mCurrentComposition, -1);

  // A break keeps what came before it; the player keeps the tracks it was given.
  mDir.Write("music/music.xml",
             "<Music>\n<Composition Name=\"Title\"><Sound file=\"t.ogg\"/></Composition>\n"
             "<Composition Name=\"Map\"><Sound file=\"m.ogg\"></Composition>\n"
             "<Composition Name=\"Late\"/>\n</Music>\n");
  MusicCatalogue broken = MakeCatalogue();
  EXPECT_FALSE(broken.Load());
  EXPECT_EQ(broken.GetErrorText().rfind("music\\music.xml, line 3: End 'Composition'", 0), 0u) << broken.GetErrorText();
  ASSERT_EQ(broken.mCompositions.size(), 2u);
  EXPECT_EQ(broken.mCompositions[1].mTracks, (std::vector<int>{1}));
  EXPECT_EQ(mMusic.mCalls, (std::vector<std::string>{"load 0 t.ogg", "load 1 m.ogg"}));

  // Without a player the catalogue is still read; nothing plays.
  MusicCatalogue silent(nullptr, [] { return 0; });
  ASSERT_FALSE(silent.Load());
  silent.PlayComposition("Map");
  silent.KeepPlaying();
  EXPECT_EQ(silent.GetCurrentTrack(), 1);
}

}  // namespace
