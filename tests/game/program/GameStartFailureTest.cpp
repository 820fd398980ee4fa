// Start-up on broken data: each failure is a message naming what is wrong and
// a non-zero exit, never a crash and never a game that runs on half its data.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "game/comics/Comics.h"
#include "game/program/GameApp.h"
#include "support/GameHarness.h"

namespace {

namespace fs = std::filesystem;

class GameStartFailureTest : public testsupport::GameHarness {
 protected:
  void SetUp() override {
    if (!UseCopyOfGeneratedData()) UseFixtureData();
  }
  fs::path Manifest() const { return DataDir() / "properties" / "resources.xml"; }
  std::string Read(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Points the manifest entry of the id at another file.
  void Repath(const std::string& id, const std::string& path) {
    const std::string text = Read(Manifest());
    const std::regex entry("(id=\"" + id + "\"[^>]*path=\")[^\"]*\"");
    const std::string changed = std::regex_replace(text, entry, "$1" + path + "\"");
    ASSERT_NE(changed, text) << id << " not in the manifest";
    std::ofstream(Manifest(), std::ios::binary) << changed;
  }
  // Writes the damaged text in place of the first value of the attribute; the
  // line it is on, or 0 when the file has no such attribute.
  int Damage(const fs::path& file, const char* attribute, const std::string& damaged) const {
    const std::string whole = Read(file);
    const std::string key = std::string(" ") + attribute + "=\"";
    const size_t at = whole.find(key);
    if (at == std::string::npos) return 0;
    const size_t valueEnd = whole.find('"', at + key.size());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << whole.substr(0, at + key.size()) << damaged << whole.substr(valueEnd);
    return static_cast<int>(std::count(whole.begin(), whole.begin() + static_cast<long>(at), '\n')) + 1;
  }
  std::string LastMessage() {
    const auto boxes = Platform().Desktop().MessageBoxes();
    return boxes.empty() ? std::string() : boxes.back().text;
  }
};

TEST_F(GameStartFailureTest, MissingManifestEndsStartUpWithItsName) {
  fs::remove(Manifest());
  EXPECT_FALSE(StartGame());
  EXPECT_EQ(ExitCode(), 1);
  EXPECT_NE(LastMessage().find("resources.xml"), std::string::npos) << LastMessage();
}

TEST_F(GameStartFailureTest, MissingInitPictureEndsStartUpWithItsName) {
  Repath("IMAGE_CUSTOM_HAND", "images/no_such_picture");
  EXPECT_FALSE(StartGame());
  EXPECT_EQ(ExitCode(), 1);
  EXPECT_NE(LastMessage().find("no_such_picture"), std::string::npos) << LastMessage();
}

TEST_F(GameStartFailureTest, BrokenGameSoundEndsTheRunAfterLoading) {
  std::ofstream(DataDir() / "broken_sound.wav", std::ios::binary) << "RIFF\x10\0\0\0WAVEjunkjunk";
  Repath("SOUND_CLICK", "broken_sound");
  ASSERT_TRUE(StartGame());
  App().WaitForLoadingThread();
  EXPECT_FALSE(RunUpdates(100));
  EXPECT_EQ(ExitCode(), 1);
  EXPECT_NE(LastMessage().find("broken_sound"), std::string::npos) << LastMessage();
  // The game never came up on half its data.
  EXPECT_EQ(App().mTitleWnd, nullptr);
}

TEST_F(GameStartFailureTest, ClosingWhileLoadingBuildsNothing) {
  ASSERT_TRUE(StartGame());
  App().mShutdownRequested = true;
  RunUpdates(10);
  App().WaitForLoadingThread();
  EXPECT_FALSE(ExitCode().has_value());
  EXPECT_EQ(App().mTitleWnd, nullptr);
  EXPECT_EQ(App().mBoard, nullptr);
}

// A file the game cannot play correctly without ends start-up with its name
// and exit code 1, missing or damaged alike: played on without it, the shops
// would be empty, dishes shapeless and a recording would not replay.
TEST_F(GameStartFailureTest, AMissingOrDamagedEssentialFileEndsStartUpWithItsName) {
  if (!testsupport::HasGeneratedData()) GTEST_SKIP() << "no generated data";
  const struct {
    const char* file;
    bool cut;  // cut in half, else deleted
  } cases[] = {
      {"levels/Upgrades.xml", false}, {"levels/Dishes.xml", false},  {"levels/Person_Types.xml", false},
      {"levels/levels.xml", false},   {"levels/map.xml", false},     {"levels/MenuBook.xml", false},
      {"properties/lng.xml", false},  {"levels/Upgrades.xml", true}, {"levels/Dishes.xml", true},
      {"levels/levels.xml", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.cut ? " cut" : " deleted"));
    const fs::path file = DataDir() / c.file;
    const std::string whole = Read(file);
    ASSERT_FALSE(whole.empty());
    if (c.cut)
      std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
    else
      fs::remove(file);
    EXPECT_FALSE(RestartGame());
    EXPECT_EQ(ExitCode(), 1);
    EXPECT_NE(LastMessage().find(file.filename().string()), std::string::npos) << LastMessage();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << whole;
  }
  EXPECT_TRUE(RestartGame());
}

// A number the game cannot take, a damaged digit or one past an int's range, is
// damage like a file cut short: an essential file ends start-up, naming the file
// and the text; a customer's animation file is left out and said.
TEST_F(GameStartFailureTest, ANumberTheGameCannotTakeIsNamedWithItsFile) {
  if (!testsupport::HasGeneratedData()) GTEST_SKIP() << "no generated data";
  const struct {
    const char* file;
    const char* attribute;  // its first occurrence is damaged
    const char* damaged;
    bool essential;
  } cases[] = {
      {"levels/map.xml", "y", "5O9", true},
      {"levels/map.xml", "x", "99999999999999999999", true},
      {"levels/Upgrades.xml", "Price", "99999999999999999999", true},
      {"levels/Upgrades.xml", "IntValue", "1e5", true},
      {"levels/Upgrades.xml", "Price", "-x5", true},
      {"levels/Person_Types.xml", "dy", "-4294967295", true},
      {"levels/MenuBook.xml", "Price", "0x100000000", true},
      // Past 32 bits the digits would wrap to a size that fits.
      {"levels/Dishes.xml", "SizeX", "4294967298", true},
      {"levels/persons/Granny.xml", "time", "99999999999999999999", false},
      // The manifest's cels and delays; a picture cut into more cels than
      // pixels is damage too.
      {"properties/resources.xml", "cols", "99999999999999999999", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.attribute + "=" + c.damaged);
    const fs::path file = DataDir() / c.file;
    const std::string whole = Read(file);
    const int line = Damage(file, c.attribute, c.damaged);
    ASSERT_GT(line, 0);
    const std::string named = std::string(c.attribute) + "=\"" + c.damaged + "\"";
    if (c.essential) {
      EXPECT_FALSE(RestartGame());
      EXPECT_EQ(ExitCode(), 1);
      EXPECT_NE(LastMessage().find(file.filename().string()), std::string::npos) << LastMessage();
      EXPECT_NE(LastMessage().find(named), std::string::npos) << LastMessage();
    } else {
      ASSERT_TRUE(RestartGame());
      ASSERT_TRUE(ClickThroughToTitle());
      std::string notes;
      for (const std::string& note : App().ProblemNotes()) notes += note + "\n";
      EXPECT_NE(notes.find(file.filename().string() + ", line"), std::string::npos) << notes;
      EXPECT_NE(notes.find(named), std::string::npos) << notes;
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << whole;
  }
  // A picture's colour is hexadecimal: no reading of its first digits alone.
  const std::string whole = Read(Manifest());
  const size_t image = whole.find("<Image ");
  ASSERT_NE(image, std::string::npos);
  std::ofstream(Manifest(), std::ios::binary | std::ios::trunc)
      << whole.substr(0, image + 7) << "alphacolor=\"FF00GG\" " << whole.substr(image + 7);
  EXPECT_FALSE(RestartGame());
  EXPECT_EQ(ExitCode(), 1);
  EXPECT_NE(LastMessage().find("resources.xml"), std::string::npos) << LastMessage();
  EXPECT_NE(LastMessage().find("alphacolor=\"FF00GG\" is not a number"), std::string::npos) << LastMessage();
  std::ofstream(Manifest(), std::ios::binary | std::ios::trunc) << whole;
  EXPECT_TRUE(RestartGame());
}

// A problem the game plays on through is said once on the debug output, naming
// its file, however often the game meets it.
TEST_F(GameStartFailureTest, AProblemTheGamePlaysOnThroughIsSaidOnceWithItsFile) {
  if (!testsupport::HasGeneratedData()) GTEST_SKIP() << "no generated data";
  const fs::path scene = DataDir() / "levels/titlewnd/titlecomics.xml";
  ASSERT_TRUE(fs::exists(scene));
  std::ofstream(scene, std::ios::binary | std::ios::trunc) << "<Comics><Scene";
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(ClickThroughToTitle());
  auto naming = [](const std::vector<std::string>& texts) {
    std::vector<std::string> found;
    for (const std::string& text : texts) {
      if (text.find("titlecomics.xml") != std::string::npos) found.push_back(text);
    }
    return found;
  };
  const std::vector<std::string> notes = naming(App().ProblemNotes());
  ASSERT_EQ(notes.size(), 1u) << ::testing::PrintToString(App().ProblemNotes());
  App().Note(notes[0]);  // met again
  EXPECT_EQ(naming(App().ProblemNotes()).size(), 1u);
  EXPECT_EQ(naming(Platform().Desktop().DebugLines()).size(), 1u)
      << ::testing::PrintToString(Platform().Desktop().DebugLines());

  // A damaged picture the game can do without is left out, and named.
  std::ofstream(DataDir() / "images/damaged.png", std::ios::binary) << "\x89PNG\r\n\x1a\n broken";
  EXPECT_EQ(App().LoadImageFile("images/damaged"), nullptr);
  const std::vector<std::string> after = App().ProblemNotes();
  EXPECT_NE(after.back().find("images/damaged"), std::string::npos) << after.back();
}

// A scene's number the game cannot take leaves that scene out, named with its
// file, line, attribute and text; the game plays on without it.
TEST_F(GameStartFailureTest, AScenesNumberTheGameCannotTakeLeavesTheSceneOut) {
  if (!testsupport::HasGeneratedData()) GTEST_SKIP() << "no generated data";
  const struct {
    const char* file;
    const char* attribute;  // its first occurrence is damaged
    const char* damaged;
  } cases[] = {
      {"levels/Comics/opening1.xml", "Y", "abc"},
      {"levels/Comics/opening1_skip.xml", "Time", "-2147483649"},
      {"levels/titlewnd/titlecomics.xml", "MoveTime", "-2147483649"},
      {"levels/Cup/Cup_All.xml", "Y", "../../../../etc/passwd"},
  };
  ASSERT_TRUE(StartGame());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.attribute + "=" + c.damaged);
    const fs::path file = DataDir() / c.file;
    const std::string whole = Read(file);
    const int line = Damage(file, c.attribute, c.damaged);
    ASSERT_GT(line, 0);

    Kiln::Comics scene(App().SceneHost());
    EXPECT_FALSE(scene.LoadScript(c.file));
    EXPECT_TRUE(scene.mImages.empty());
    const std::string said = App().ProblemNotes().empty() ? std::string() : App().ProblemNotes().back();
    EXPECT_NE(said.find(fs::path(c.file).filename().string() + ", line " + std::to_string(line) + ": " + c.attribute +
                        "=\"" + c.damaged + "\""),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("the scene is left out"), std::string::npos) << said;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << whole;
    EXPECT_TRUE(scene.LoadScript(c.file)) << scene.GetErrorText();
  }
}

// Without a byte-order mark every byte of a file is content, in a tag as
// anywhere: the files read. Behind a UTF-8 mark, bytes that are no UTF-8 end the
// file there: it is refused, named with the line and the bytes.
TEST_F(GameStartFailureTest, BytesAFileCannotHoldAreNamedWithItsLine) {
  if (!testsupport::HasGeneratedData()) GTEST_SKIP() << "no generated data";
  const fs::path person = DataDir() / "levels/persons/Student.xml";
  const fs::path scene = DataDir() / "levels/Comics/opening1.xml";
  const std::string personText = Read(person), sceneText = Read(scene);
  const std::string bom = "\xEF\xBB\xBF";

  ASSERT_GT(Damage(person, "Name", "St\xC3\x28\xFF\x85\x9F"), 0);
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(ClickThroughToTitle());
  for (const std::string& note : App().ProblemNotes()) EXPECT_EQ(note.find("Student.xml"), std::string::npos) << note;

  const int personLine = Damage(person, "Name", "St\xC3\x28");
  const std::string damaged = Read(person);
  std::ofstream(person, std::ios::binary | std::ios::trunc) << bom << damaged;
  ASSERT_TRUE(RestartGame());
  ASSERT_TRUE(ClickThroughToTitle());
  std::string notes;
  for (const std::string& note : App().ProblemNotes()) notes += note + "\n";
  EXPECT_NE(notes.find("Student.xml, line " + std::to_string(personLine) +
                       ": Unexpected End of File: the bytes C3 28 are not UTF-8"),
            std::string::npos)
      << notes;

  const int sceneLine = Damage(scene, "Y", "1\xFF");
  const std::string damagedScene = Read(scene);
  std::ofstream(scene, std::ios::binary | std::ios::trunc) << bom << damagedScene;
  Kiln::Comics comics(App().SceneHost());
  EXPECT_FALSE(comics.LoadScript("levels/Comics/opening1.xml"));
  const std::string said = App().ProblemNotes().empty() ? std::string() : App().ProblemNotes().back();
  EXPECT_NE(said.find("opening1.xml, line " + std::to_string(sceneLine) +
                      ": Unexpected End of File: the bytes FF are not UTF-8"),
            std::string::npos)
      << said;

  std::ofstream(person, std::ios::binary | std::ios::trunc) << personText;
  std::ofstream(scene, std::ios::binary | std::ios::trunc) << sceneText;
}

// The logo file's numbers are checked too: one that is no number is named with
// the file, line, attribute and text, and the sequence plays on with it read as 0.
TEST_F(GameStartFailureTest, ALogoNumberTheGameCannotTakeIsNamedWithItsLine) {
  if (!testsupport::HasGeneratedData()) GTEST_SKIP() << "no generated data";
  const fs::path logos = DataDir() / "properties/logos.xml";
  const std::string whole = Read(logos);
  const int line = Damage(logos, "time", "12x");
  ASSERT_GT(line, 0);
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(ClickThroughToTitle());
  std::string notes;
  for (const std::string& note : App().ProblemNotes()) notes += note + "\n";
  EXPECT_NE(notes.find("logos.xml, line " + std::to_string(line) + ": time=\"12x\" is not a number"), std::string::npos)
      << notes;
  std::ofstream(logos, std::ios::binary | std::ios::trunc) << whole;
}

}  // namespace
