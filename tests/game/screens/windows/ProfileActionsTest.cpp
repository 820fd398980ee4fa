// The player list's actions on the real game: the roster, "players.dat" and the
// per-player save files stay in step, and refusals change nothing.
#include "game/screens/windows/ProfileActions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/program/GameApp.h"
#include "support/GameHarness.h"

namespace {

namespace fs = std::filesystem;
using Kiln::ProfileRefusal;

// Each test runs on a started game. StartWith must come first, because Map() and the roster
// helpers reach into the App() it has set up. The helpers change or read the roster and the save
// files directly, so what a test expects does not depend on the actions being tested.
class ProfileActionsTest : public testsupport::GameHarness {
 protected:
  // A started game with the given profiles, the first one playing.
  Kiln::MapWnd* Map() { return App().mMapWnd.get(); }
  // ASSERT_TRUE leaves this function only, and it compiles here because the function returns void.
  void StartWith(std::initializer_list<const char*> names) {
    UseFixtureData();
    ASSERT_TRUE(StartGame());
    SetRoster(names);
  }
  // Replaces the roster in memory only; nothing here writes it to disk. With an empty list the
  // current index is still 0, though no profile stands behind it.
  void SetRoster(std::initializer_list<const char*> names) {
    App().mRoster = {};
    for (const char* name : names) App().mRoster.Add(name);
    App().mRoster.mCurrentPlayer = 0;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& player : App().mRoster.mPlayers) names.push_back(player->mName);
    return names;
  }
  // Joins name and slot with no cleaning, so "Ann" and 1 give saves/Ann1.sav. Use it only with
  // names that SafeFileName leaves as they are.
  fs::path SaveFile(const std::string& name, int slot) {
    return SaveDir() / "saves" / (name + std::to_string(slot) + ".sav");
  }
  void WriteSave(const std::string& name, int slot, const std::string& bytes) {
    fs::create_directories(SaveFile(name, slot).parent_path());
    std::ofstream(SaveFile(name, slot), std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string, so a match against non-empty bytes also
  // proves that the file exists.
  std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The roster as the next start of the program reads it.
  std::vector<std::string> NamesOnDisk() {
    // The live roster is moved aside and the member emptied, so the names can come only from what
    // LoadPlayers reads. It is put back afterwards, which lets a test go on with the same roster.
    Kiln::PlayerRoster saved = std::move(App().mRoster);
    App().mRoster = {};
    App().LoadPlayers();
    std::vector<std::string> names = Names();
    App().mRoster = std::move(saved);
    return names;
  }
};

TEST_F(ProfileActionsTest, SafeFileNamesNeverLeaveTheSaveFolder) {
  const struct {
    const char* name;
    const char* file;
  } cases[] = {
      {"Ann", "Ann"},
      {"Ann Lee_2", "Ann Lee_2"},
      {"../up", "___up"},
      {"a/b\\c", "a_b_c"},
      {"tab\there", "tab_here"},
      {"..", "__"},
      {"x.y", "x.y"},
      {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
  };
  for (const auto& c : cases) EXPECT_EQ(Kiln::SafeFileName(c.name), c.file) << c.name;
  EXPECT_EQ(Kiln::ProfileSaveFile("/home/s/", "../Ann", 2), "/home/s/saves/___Ann2.sav");
}

TEST_F(ProfileActionsTest, DeleteKeepsTheRightProfilePlaying) {
  const struct {
    // Both are indexes into the three names before the deletion, while wantCurrent indexes the two
    // that remain. For {1, 0}, Bo slides from 1 to 0; for {2, 2}, index 2 no longer exists, so it
    // becomes 1.
    int current, deleted;
    int wantCurrent;
    const char* wantPlaying;
  } cases[] = {
      {1, 0, 0, "Bo"},   // a profile before the playing one
      {0, 2, 0, "Ann"},  // after it
      {0, 0, 0, "Bo"},   // the playing one at the front: the next takes over
      {2, 2, 1, "Bo"},   // the playing one at the end: the one before takes over
      {1, 1, 1, "Cy"},
  };
  StartWith({});
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "current " << c.current << " deleted " << c.deleted);
    // The game is started once and the roster rebuilt for each case, so no deletion carries over
    // into the next one.
    SetRoster({"Ann", "Bo", "Cy"});
    App().mRoster.mCurrentPlayer = c.current;
    EXPECT_EQ(Kiln::DeleteProfile(App(), Map(), c.deleted), ProfileRefusal::None);
    EXPECT_EQ(App().mRoster.mCurrentPlayer, c.wantCurrent);
    ASSERT_NE(App().CurrentPlayer(), nullptr);
    EXPECT_EQ(App().CurrentPlayer()->mName, c.wantPlaying);
    EXPECT_EQ(NamesOnDisk().size(), 2u);  // saved at once
  }
}

TEST_F(ProfileActionsTest, DeleteErasesTheProfilesFilesOnly) {
  StartWith({"Ann", "Bo"});
  WriteSave("Ann", 1, "a1");
  WriteSave("Ann", 2, "a2");
  WriteSave("Bo", 1, "b1");
  EXPECT_EQ(Kiln::DeleteProfile(App(), Map(), 0), ProfileRefusal::None);
  EXPECT_FALSE(fs::exists(SaveFile("Ann", 1)));
  EXPECT_FALSE(fs::exists(SaveFile("Ann", 2)));
  EXPECT_EQ(ReadFile(SaveFile("Bo", 1)), "b1");
  EXPECT_EQ(NamesOnDisk(), std::vector<std::string>{"Bo"});
}

TEST_F(ProfileActionsTest, RefusalsChangeNothing) {
  StartWith({"Ann"});
  WriteSave("Ann", 1, "a1");
  EXPECT_EQ(Kiln::DeleteProfile(App(), Map(), 0), ProfileRefusal::LastProfile);
  // A bad index is reported as such even while the roster holds a single profile, so the index
  // check takes precedence over LastProfile.
  EXPECT_EQ(Kiln::DeleteProfile(App(), Map(), 3), ProfileRefusal::NoSuchProfile);
  EXPECT_EQ(Kiln::DeleteProfile(App(), Map(), -1), ProfileRefusal::NoSuchProfile);
  EXPECT_EQ(Kiln::AddProfile(App(), Map(), "Ann"), ProfileRefusal::NameExists);
  EXPECT_EQ(Kiln::AddProfile(App(), Map(), ""), ProfileRefusal::EmptyName);
  // A profile's own present name counts as taken too.
  EXPECT_EQ(Kiln::RenameProfile(App(), 0, "Ann"), ProfileRefusal::NameExists);
  EXPECT_EQ(Kiln::RenameProfile(App(), 1, "Bo"), ProfileRefusal::NoSuchProfile);
  EXPECT_EQ(Kiln::SelectProfile(App(), Map(), 1), ProfileRefusal::NoSuchProfile);
  EXPECT_EQ(Names(), std::vector<std::string>{"Ann"});
  EXPECT_EQ(App().mRoster.mCurrentPlayer, 0);
  EXPECT_EQ(ReadFile(SaveFile("Ann", 1)), "a1");

  // Counts from 1 because Ann already fills one place, so the loop adds kMaxProfiles - 1 profiles.
  // Each must succeed, or the next refusal would not be about the limit.
  for (int i = 1; i < Kiln::kMaxProfiles; ++i) {
    ASSERT_EQ(Kiln::AddProfile(App(), Map(), "P" + std::to_string(i)), ProfileRefusal::None);
  }
  EXPECT_EQ(Kiln::AddProfile(App(), Map(), "Thirteen"), ProfileRefusal::TooManyProfiles);
  EXPECT_EQ(Names().size(), static_cast<size_t>(Kiln::kMaxProfiles));
}

TEST_F(ProfileActionsTest, RenameMovesOnlyTheFilesThatExist) {
  StartWith({"Ann", "Bo"});
  WriteSave("Ann", 1, "first slot");
  // Slot 2 was never written, and the rename must still report None and not create an Anna2.sav.
  EXPECT_EQ(Kiln::RenameProfile(App(), 0, "Anna"), ProfileRefusal::None);
  EXPECT_EQ(ReadFile(SaveFile("Anna", 1)), "first slot");
  EXPECT_FALSE(fs::exists(SaveFile("Ann", 1)));
  EXPECT_FALSE(fs::exists(SaveFile("Anna", 2)));
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Anna", "Bo"}));
}

TEST_F(ProfileActionsTest, ANewProfilePlaysAndKeepsItsOwnProgress) {
  StartWith({"Ann"});
  // Only the score is set here, not mLevel. The level 2 expected below has to follow from it, once
  // on selecting Ann again and once on loading.
  App().CurrentPlayer()->mLevels[0].mScore = 500;  // Ann has won level 1
  App().SavePlayers();
  EXPECT_EQ(Kiln::AddProfile(App(), Map(), "Bo"), ProfileRefusal::None);
  ASSERT_NE(App().CurrentPlayer(), nullptr);
  EXPECT_EQ(App().CurrentPlayer()->mName, "Bo");
  EXPECT_EQ(App().CurrentPlayer()->mLevel, 1);
  EXPECT_EQ(Kiln::SelectProfile(App(), Map(), 0), ProfileRefusal::None);
  EXPECT_EQ(App().CurrentPlayer()->mLevel, 2);

  // After a restart both are there, Ann still playing with her progress.
  App().mRoster = {};
  App().LoadPlayers();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bo"}));
  ASSERT_NE(App().CurrentPlayer(), nullptr);
  EXPECT_EQ(App().CurrentPlayer()->mName, "Ann");
  EXPECT_EQ(App().CurrentPlayer()->mLevel, 2);
}

}  // namespace
