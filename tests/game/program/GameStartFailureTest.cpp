// Start-up on broken data: each failure is a message naming what is wrong and
// a non-zero exit, never a crash and never a game that runs on half its data.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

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

}  // namespace
