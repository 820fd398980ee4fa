#pragma once
// The widget on which a level is played. One board lives for the whole run; it
// owns the one level state, hands it every update and draw, readies the profile
// before a level starts and opens the in-game menu. The rules live in the level
// state; the board interface lies on top and takes the input.
#include <memory>

#include "widgets/Widget.h"

namespace Kiln {

class GameApp;
class LevelState;

class Board : public Widget {
 public:
  explicit Board(GameApp* app);
  ~Board() override;

  void Update() override;
  void Draw(Graphics* g) override;

  // Readies the current profile for the next level start; always true (the
  // scene procedure that calls it tests the result).
  bool PrepareLevel();
  // Starts the level of the current profile; the transition calls it at its
  // midpoint, the level-failed window on a retry.
  void StartLevel();
  // The in-game menu (dialog 1005); refused while a tutorial hint is shown.
  void OpenMenu();

  GameApp* mApp;
  std::unique_ptr<LevelState> mLevel;
  // Darkening of the level under a result window; the transition clears it.
  int mDimLevel = 0;
};

}  // namespace Kiln
