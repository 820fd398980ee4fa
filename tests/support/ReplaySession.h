#pragma once
// The real game recording the test player with "-record" and playing the file
// back with "-play", headless on the virtual clock. A recording starts from a
// save folder kept aside (the replay must start from the same one), and both
// runs are summed up in the same numbers so that they can be compared.
//
//   ReplaySession prepare;
//   prepare.UseGeneratedData();
//   prepare.PrepareHome(13, home);          // a profile standing at level 13
//   ReplaySession record;                   // ... UseGeneratedData, UseHome(home)
//   record.Begin("-record", file);          // then play, Note() and CloseWindow()
//   ReplaySession replay;                   // ... UseGeneratedData, UseHome(home)
//   replay.Begin("-play", file);
//   ReplayOutcome end = replay.Replay(recorded.mUpdate);
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "support/TestPlayer.h"

namespace testsupport {

// Where a run stands, from the game's own numbers and the presented frame.
struct ReplayOutcome {
  int mUpdate = 0;
  int mMoney = 0;
  int mLevelTick = 0;
  int mLitBurners = 0;
  uint64_t mFrameHash = 0;
  bool operator==(const ReplayOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ReplayOutcome& o);

class ReplaySession : public TestPlayer {
 public:
  void TestBody() override {}
  using TestPlayer::App;
  using TestPlayer::EnterLevelFromMap;
  using TestPlayer::LitBurners;
  using TestPlayer::PlayFor;
  using TestPlayer::PlayFromTitle;
  using TestPlayer::PlayLevelToEnd;
  using TestPlayer::RunUpdates;
  using TestPlayer::UseGeneratedData;
  using TestPlayer::WalkToMap;

  // Starts the game with the mode ("-record" or "-play") and the demo file.
  bool Begin(const std::string& mode, const std::string& demoFile);
  // Writes a profile named `name` that has won every level before `level`, and
  // keeps the save folder in `home` (emptied first).
  bool PrepareHome(const std::string& name, int level, const std::filesystem::path& home);
  // The kept save folder becomes this session's; before Begin.
  void UseHome(const std::filesystem::path& home);
  // Logos, loading and the title to the world map, then into the level.
  bool EnterPreparedLevel(const std::string& name);
  // The game's numbers now and a hash of the frame presented now.
  ReplayOutcome Note();
  // Closes the window: a recording ends with the close, which its replay meets
  // at the same update (without it the replay would wait at its last event).
  // True when the game shut down at once, no update after.
  bool CloseWindow();
  // Runs the replay until the update (it waits, in real time, for its own
  // loading thread at the recorded hand-over), notes where it stands, then
  // lets it meet the recorded close. Fails the test when it does not close.
  ReplayOutcome Replay(int untilUpdate);
};

}  // namespace testsupport
