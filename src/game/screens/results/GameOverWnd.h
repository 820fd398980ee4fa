#pragma once
// The window that ends a lost level (dialog 1006): it slides up from below the
// screen, shows the level's goal beside the money made, and offers to play the
// level again at once or to go back to the world map. Nothing is saved.
// Screens of other folders it reaches: board/Board.h, map/MapWnd.h.
#include <memory>
#include <string>

#include "widgets/Dialog.h"

namespace Kiln {

class Board;
class ButtonWidget;
class MapWnd;
class ScreenHost;

class GameOverWnd : public Dialog {
 public:
  static constexpr int kRetryButtonId = 0;
  static constexpr int kMapButtonId = 1;
  static constexpr int kSlideStep = 12;

  // The board a retry starts again, the map the other button returns to.
  GameOverWnd(ScreenHost* app, Board& board, MapWnd& map);
  ~GameOverWnd() override;

  void Update() override;
  void Draw(Graphics* g) override;
  void ButtonReleased(int id) override;

  // Where the window comes to rest: its top at 600 minus the monitor's height.
  static int RestY();
  // One update of the slide from y.
  static int SlideStep(int y);

  std::string mPurposeText;
  ScreenHost* mApp;
  std::unique_ptr<ButtonWidget> mRetryButton;
  std::unique_ptr<ButtonWidget> mMapButton;

 private:
  Board& mBoard;
  MapWnd& mMap;
};

}  // namespace Kiln
