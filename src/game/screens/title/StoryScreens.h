#pragma once
// Two full-screen windows built with the other screens but not reached by the
// game's flow: the game-mode choice, whose two buttons slide in and start a new
// game through the story window, and the story window, whose button starts the
// first level.
// Screens and data of other folders it reaches: board/Board.h,
// board/BoardInterface.h, map/MapData.h.
#include <array>
#include <memory>

#include "game/screens/map/MapData.h"
#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Kiln {

class Board;
class ButtonWidget;
class HistoryWnd;
class ScreenHost;
class TitleWnd;
class Image;

class GameModeWnd : public Widget, public ButtonListener {
 public:
  static constexpr int kSlideTicks = 100;

  // The story it leads to, over the title it leaves.
  GameModeWnd(ScreenHost* app, HistoryWnd& history, TitleWnd& title);
  ~GameModeWnd() override;

  void Update() override;
  void Draw(Graphics* g) override;
  void ButtonReleased(int id) override;

  // Where buttons 0 and 1 and their decorations stand at tick t.
  struct Layout {
    MapPoint mButtons[2];
    MapPoint mDecorations[2];
  };
  static Layout LayoutAt(int t);

  ScreenHost* mApp;
  std::unique_ptr<ButtonWidget> mButtons[2];
  int mTick = 0;
  std::array<MapPoint, 2> mDecorations{};

 private:
  HistoryWnd& mHistory;
  TitleWnd& mTitle;
};

class HistoryWnd : public Widget, public ButtonListener {
 public:
  // The board it leads to.
  HistoryWnd(ScreenHost* app, Board& board);
  ~HistoryWnd() override;

  void Update() override;
  void Draw(Graphics* g) override;
  void ButtonReleased(int id) override;
  void ReleasePicture();

  ScreenHost* mApp;
  std::unique_ptr<ButtonWidget> mButton;
  std::unique_ptr<Image> mPicture;

 private:
  Board& mBoard;
};

}  // namespace Kiln
