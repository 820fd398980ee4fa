// screenshot DATA_FOLDER OUTPUT.png: the picture the installed metainfo ships,
// the game's own: a new profile's first level played by the test player for
// fifteen seconds, drawn at its window size. The game runs on the headless
// platform and the virtual clock, so the same program and data always give the
// same picture.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "support/TestPlayer.h"

namespace {

namespace fs = std::filesystem;

class ScreenshotPlayer : public testsupport::TestPlayer {
 public:
  void TestBody() override {}

  bool Shoot(const fs::path& data, const fs::path& output) {
    UseDataFolder(data);
    if (!StartNewGame("Ann") || !EnterLevelFromMap()) return false;
    PlayFor(1500);
    // SaveFrame writes "<gallery>/<name>.png".
    setenv("KILN_GALLERY", output.parent_path().string().c_str(), 1);
    return SaveFrame(output.stem().string());
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || fs::path(argv[2]).extension() != ".png") {
    std::fprintf(stderr, "usage: screenshot DATA_FOLDER OUTPUT.png\n");
    return 2;
  }
  const fs::path data = fs::absolute(argv[1]);
  const fs::path output = fs::absolute(argv[2]);
  if (!fs::exists(data / "main.pak")) {
    std::fprintf(stderr, "screenshot: no main.pak in %s\n", data.c_str());
    return 1;
  }
  bool shot = false;
  try {
    fs::create_directories(output.parent_path());
    ScreenshotPlayer player;
    shot = player.Shoot(data, output);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "screenshot: %s\n", error.what());
  }
  if (!shot) {
    std::fprintf(stderr, "screenshot: the first level could not be played to %s\n", output.c_str());
    return 1;
  }
  return 0;
}
