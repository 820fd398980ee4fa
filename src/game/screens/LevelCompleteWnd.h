#pragma once
// The window that ends a won level (dialog 1016): it counts the level's results
// up line by line with a sound and a star at each line, jumps to the end on a
// click, and on its continue button pays the reward into the profile, saves,
// and sends the player back to the world map (opening the trophy room when a
// trophy has just been earned).
#include <memory>
#include <string>
#include <vector>

#include "game/screens/LevelResult.h"
#include "widgets/Dialog.h"

namespace Kiln {

class ButtonWidget;
class Comics;
class GameApp;

class LevelCompleteWnd : public Dialog {
 public:
  static constexpr int kContinueButtonId = 0;
  // Updates before the count starts, and between the continue button and the end.
  static constexpr int kWaitTicks = 20;

  explicit LevelCompleteWnd(GameApp* app);
  // For tests and tools: the figures given, not read from the level.
  LevelCompleteWnd(GameApp* app, const LevelResult& result);
  ~LevelCompleteWnd() override;

  void Update() override;
  void Draw(Graphics* g) override;
  void MouseDown(int x, int y, int clickCode) override;
  void ButtonReleased(int id) override;
  void CountUpStep();

  GameApp* mApp;
  std::unique_ptr<ButtonWidget> mContinueButton;
  int mStep = 0;
  bool mClosing = false;
  int mFadeTick = 0;
  std::string mBonusCoinText;
  std::string mInlayText;
  std::string mPixelHuntText;
  LevelResult mResult;
  std::vector<ResultStage> mStages;
  CountUpState mCount;
  bool mFinished = false;
  std::unique_ptr<Comics> mLevelCompleteComics;  // the expert badge

 private:
  void Finish();
  std::string LineText(ResultLine line) const;
  int LineY(ResultLine line) const;
  void DrawLines(Graphics* g);
};

}  // namespace Kiln
