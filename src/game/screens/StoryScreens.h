#pragma once
// Two full-screen windows built with the other screens but not reached by the
// game's flow: the game-mode choice, whose two buttons slide in and start a new
// game through the story window, and the story window, whose button starts the
// first level.
#include <array>
#include <memory>

#include "game/screens/MapData.h"
#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Kiln {

class ButtonWidget;
class GameApp;
class Image;

class GameModeWnd : public Widget, public ButtonListener {
 public:
  static constexpr int kSlideTicks = 100;

  explicit GameModeWnd(GameApp* app);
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

  GameApp* mApp;
  std::unique_ptr<ButtonWidget> mButtons[2];
  int mTick = 0;
  std::array<MapPoint, 2> mDecorations{};
};

class HistoryWnd : public Widget, public ButtonListener {
 public:
  explicit HistoryWnd(GameApp* app);
  ~HistoryWnd() override;

  void Update() override;
  void Draw(Graphics* g) override;
  void ButtonReleased(int id) override;
  void ReleasePicture();

  GameApp* mApp;
  std::unique_ptr<ButtonWidget> mButton;
  std::unique_ptr<Image> mPicture;
};

}  // namespace Kiln
