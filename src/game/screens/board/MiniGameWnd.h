#pragma once
// The word before a mini-game level: a title and an explanation fade in over
// the darkened board, and fade out again once the player presses start.
#include <string>

#include "widgets/Dialog.h"

namespace Kiln {

class ButtonWidget;
class ScreenHost;

class MiniGameWnd : public Dialog {
 public:
  static constexpr int kStartId = 4;
  static constexpr int kFadeTicks = 20;
  static constexpr int kVeilAlpha = 200;
  // The pixel hunt of this level has its own words.
  static constexpr int kOwnTextsLevel = 63;

  explicit MiniGameWnd(ScreenHost* app);
  ~MiniGameWnd() override;

  void Update() override;
  void Draw(Graphics* g) override;
  void KeyDown(int keyCode) override;
  void ButtonReleased(int id) override;

  // The title and explanation the level's type and number call for; both empty
  // for a level that is no mini-game.
  const std::string& Title() const;
  const std::string& Label() const;
  int VeilAlpha() const;

  ScreenHost* mApp;
  ButtonWidget* mStartButton;  // owned
  bool mClosing = false;
  std::string mPixelHuntTitle, mPixelHuntLabel;
  std::string mPixelHuntTitle63, mPixelHuntLabel63;
  std::string mInlayTitle, mInlayLabel;
  int mFadeTick = 0;
  int mTextAlpha = 0;

 private:
  int LevelType() const;
  bool OwnTextsLevel() const;
};

}  // namespace Kiln
