#pragma once
// The window that ends a won level (dialog 1016): it counts the level's results
// up line by line with a sound and a star at each line, jumps to the end on a
// click, and on its continue button pays the reward into the profile, saves,
// and sends the player back to the world map (opening the trophy room when a
// trophy has just been earned).
// Screens of other folders it reaches: board/Board.h, map/MapWnd.h, windows/Cup.h.
#include <memory>
#include <string>
#include <vector>

#include "game/screens/results/LevelResult.h"
#include "widgets/Dialog.h"

namespace Kiln {

class Board;
class BoardTransition;
class ButtonWidget;
class Comics;
class MapWnd;
class ScreenHost;

class LevelCompleteWnd : public Dialog {
 public:
  static constexpr int kContinueButtonId = 0;
  // Updates before the count starts, and between the continue button and the end.
  static constexpr int kWaitTicks = 20;

  // The board it dims, the map it returns to and the change it hurries along.
  LevelCompleteWnd(ScreenHost* app, Board& board, MapWnd& map, BoardTransition& transition);
  // For tests and tools: the figures given, not read from the level.
  LevelCompleteWnd(ScreenHost* app, Board& board, MapWnd& map, BoardTransition& transition, const LevelResult& result);
  ~LevelCompleteWnd() override;

  void Update() override;
  void Draw(Graphics* g) override;
  void MouseDown(int x, int y, int clickCode) override;
  void ButtonReleased(int id) override;
  void CountUpStep();

  ScreenHost* mApp;
  std::unique_ptr<ButtonWidget> mContinueButton;
  int mStep = 0;
  bool mClosing = false;
  int mFadeTick = 0;
  std::string mBonusCoinText;
  std::string mInlayText;
  std::string mPixelHuntText;
  std::string mSomeLostText;  // a normal level won with tables lost
  std::string mFoundText;     // the hunt's first line
  // A replay's word on what it pays, in place of the day's explanation; empty
  // when the level is played for the first time.
  std::string mReplayText;
  LevelResult mResult;
  std::vector<ResultStage> mStages;
  CountUpState mCount;
  bool mFinished = false;
  std::unique_ptr<Comics> mLevelCompleteComics;  // the expert badge

 private:
  Board& mBoard;
  MapWnd& mMap;
  BoardTransition& mTransition;
  void Finish();
  std::string LineText(ResultLine line) const;
  const std::string& Explanation() const;
  int LineY(ResultLine line) const;
  void DrawLines(Graphics* g);
};

}  // namespace Kiln
