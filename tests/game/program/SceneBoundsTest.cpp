// A level's background scene whose one picture line is repeated many times, as
// a damaged or hostile file might: every node showing the picture shares one
// decoded copy, and a file with more elements than any scene needs is refused,
// named, while the level plays on without it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "game/comics/Comics.h"
#include "support/LevelRooms.h"
#include "support/MemoryFigures.h"
#include "support/TestPlayer.h"

namespace {

constexpr const char* kRoomScene = "levels/Decor/loc1/room.xml";

class SceneBoundsTest : public testsupport::TestPlayer {
 protected:
  // The room scene of the first level with its first picture line written
  // copies times in all.
  void RepeatFirstPictureLine(int copies) {
    const std::filesystem::path path = DataDir() / kRoomScene;
    std::ifstream in(path);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    const size_t start = text.find("<ImagePart");
    ASSERT_NE(start, std::string::npos);
    const size_t end = text.find('\n', start) + 1;
    std::string repeated;
    for (int i = 0; i < copies; ++i) repeated += "  " + text.substr(start, end - start);
    std::ofstream(path, std::ios::trunc) << text.substr(0, start) << repeated << text.substr(end);
  }

  // The pixels of every live picture once the first level is under way.
  int64_t ImageBytesInFirstLevel() {
    EXPECT_TRUE(StartNewGame("Ann"));
    EXPECT_TRUE(EnterLevelFromMap());
    PlayFor(200);
    const testsupport::MemoryFigures figures = testsupport::MeasureMemory(App().RegisteredImages());
    std::printf("    %zu room nodes: %s\n", Rooms().Comics()->mImages.size(),
                testsupport::DescribeMemory(figures).c_str());
    return figures.mImages;
  }

  std::string Notes() {
    std::string all;
    for (const std::string& note : App().ProblemNotes()) all += note + "\n";
    return all;
  }
};

TEST_F(SceneBoundsTest, NodesShowingOnePictureShareOneCopyOfIt) {
  if (!UseCopyOfGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  const int64_t whole = ImageBytesInFirstLevel();
  const size_t nodes = Rooms().Comics()->mImages.size();
  QuitGame();

  // 200 copies of an 800x600 picture would be 370 MB.
  RepeatFirstPictureLine(200);
  RenewPlatform();
  const int64_t repeated = ImageBytesInFirstLevel();
  EXPECT_EQ(Rooms().Comics()->mImages.size(), nodes + 199);
  EXPECT_LT(repeated - whole, int64_t{4} << 20);
  EXPECT_EQ(Notes(), "");
}

TEST_F(SceneBoundsTest, ASceneWithMoreElementsThanAnyNeedsIsRefusedByName) {
  if (!UseCopyOfGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  RepeatFirstPictureLine(20000);
  const int64_t bytes = ImageBytesInFirstLevel();
  // The level plays on, its background left out and said.
  EXPECT_TRUE(Rooms().Comics()->mImages.empty());
  EXPECT_LT(bytes, int64_t{200} << 20);
  const std::string notes = Notes();
  EXPECT_NE(notes.find(kRoomScene), std::string::npos) << notes;
  EXPECT_NE(notes.find("more than 4096 elements"), std::string::npos) << notes;
}

}  // namespace
