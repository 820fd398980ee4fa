#pragma once
// A level host with no application behind it, for tests, fuzzers and
// benchmarks that drive a level state on its own: no sounds, no texts, no
// windows, no pictures, no scenes, no player unless one is given. A test
// overrides what it watches.
#include <memory>
#include <string>
#include <vector>

#include "game/level/LevelHost.h"

namespace testsupport {

class QuietLevelHost : public Kiln::LevelHost {
 public:
  int UpdateCount() const override { return mUpdateCount; }
  void PlaySample(int) override {}
  int ProfileLevel() const override { return mProfileLevel; }
  void SetPointer(int x, int y) override {
    mPointerX = x;
    mPointerY = y;
  }
  int PointerX() const override { return mPointerX; }
  int PointerY() const override { return mPointerY; }
  void SetCursor(int) override {}
  Kiln::PlayerProfile* Player() override { return mCurrentPlayer; }
  const Kiln::PlayerProfile* Player() const override { return mCurrentPlayer; }
  std::string LevelText(int) const override { return {}; }
  std::string LevelTextByMarker(const std::string&) const override { return {}; }
  void Note(const std::string& problem) override { mNotes.push_back(problem); }
  Kiln::ComicsHost* SceneHost() override { return nullptr; }
  Kiln::PixelHuntHost* HuntHost() override { return nullptr; }
  Kiln::Image* LoadLevelImage(const std::string&) override { return nullptr; }
  void LoadingFrameAdvanced() override {}
  void RedrawLoadingScreen() override {}
  std::unique_ptr<Kiln::MemoryImage> LoadLevelPicture(const std::string&) override { return nullptr; }
  void HideHint() override {}
  void PlayLevelMusic(const std::string&) override {}
  void KeepMusicPlaying() override {}
  void StopAllMusic() override {}
  void ShowHint(int, int, int, const std::string&, HintClose) override {}
  int InlayLevelFlag(int) const override { return 0; }
  MapHintView MapHints() const override { return {}; }
  void FloatingItemArrived(int, int) override {}

  int mUpdateCount = 0;
  int mProfileLevel = 1;
  int mPointerX = 0, mPointerY = 0;
  Kiln::PlayerProfile* mCurrentPlayer = nullptr;  // not owned
  std::vector<std::string> mNotes;                // the problems the level noted
};

}  // namespace testsupport
