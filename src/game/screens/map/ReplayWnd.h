#pragma once
// The offer to play a finished level again (dialog 1066): it slides up, shows
// the level's stored result (or the mini-game's explanation) and plays the level
// again in replay mode, where only an improvement is paid.
// Screens of other folders it reaches: board/Board.h, board/BoardInterface.h.
#include <memory>
#include <string>

#include "widgets/Dialog.h"

namespace Kiln {

class Board;
class ButtonWidget;
class MapWnd;
class ScreenHost;

class ReplayWnd : public Dialog {
 public:
  static constexpr int kPlayButtonId = 0;
  static constexpr int kCloseButtonId = 1;
  static constexpr int kSlideStep = 12;

  // The map it replays a level from, and the board that plays it.
  ReplayWnd(ScreenHost* app, MapWnd& map, Board& board);
  ~ReplayWnd() override;

  void Update() override;
  void Draw(Graphics* g) override;
  void ButtonReleased(int id) override;

  // The backdrop's alpha for a window of height h at y: 0 below the screen, 200 at rest.
  static int BackdropAlpha(int y, int h);

  int mLevel = 1;
  std::string mInlayText;
  std::string mPixelHuntText;
  ScreenHost* mApp;
  std::unique_ptr<ButtonWidget> mPlayButton;
  std::unique_ptr<ButtonWidget> mCloseButton;
  bool mClosing = false;

 private:
  MapWnd& mMap;
  Board& mBoard;
  int LevelKind() const;
  void PlayAgain();
};

}  // namespace Kiln
