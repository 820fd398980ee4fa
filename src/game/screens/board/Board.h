#pragma once
// The widget on which a level is played. One board lives for the whole run; it
// owns the one level state, hands it every update and draw, readies the profile
// before a level starts and opens the in-game menu. The rules live in the level
// state; the board interface lies on top and takes the input. With every update
// and start the board hands the level what it needs to know of the screens,
// and afterwards acts on what the level left in its outbox: the result and
// mini-game windows, the map's restaurant and its shop scene. The board is the
// lowest of the screens: the result windows and the map it reaches through the
// screen host.
#include <memory>

#include "game/level/LevelDoor.h"
#include "widgets/Widget.h"

namespace Kiln {

class BoardInterface;
class Dialog;
class LevelState;
class ScreenHost;

class Board : public Widget {
 public:
  explicit Board(ScreenHost* app);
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
  // Starts the screen change that brings in the board and its interface in
  // place of `leaving`.
  void EnterFrom(Widget* leaving);
  // The interface over the board, handed over once the screens all exist.
  void Connect(BoardInterface& boardInterface);
  // What the screens do about one thing the level did.
  void ActOn(LevelEvent event);

  // The level itself, for the application and the tests; the screens go
  // through its door.
  LevelState* Level() const { return mLevel.get(); }
  LevelDoor& Door() { return mDoor; }
  // A result window darkens the level step by step up to `most`; the
  // transition and the window's end clear it.
  void Dim(int step, int most);
  void ClearDim() { mDimLevel = 0; }
  // The player left the program while a scene played on the map: the level
  // opens paused when the board comes in.
  void PauseOnEntry(bool pause) { mPauseOnEntry = pause; }
  bool PausesOnEntry() const { return mPauseOnEntry; }

 private:
  ScreenHost* mApp;
  std::unique_ptr<LevelState> mLevel;
  // What the screens above see of the level and change in it.
  LevelDoor mDoor;
  // Darkening of the level under a result window.
  int mDimLevel = 0;
  bool mPauseOnEntry = false;

  // Acts on the level's outbox, in the order the level filled it.
  void TakeOutbox();
  void OpenWindow(int dialogId, Dialog* window);

  BoardInterface* mBoardInterface = nullptr;
};

}  // namespace Kiln
