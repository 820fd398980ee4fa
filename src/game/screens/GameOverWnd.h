#pragma once
// The window that ends a lost level (dialog 1006): it slides up from below the
// screen, shows the level's goal beside the money made, and offers to play the
// level again at once or to go back to the world map. Nothing is saved.
#include <memory>
#include <string>

#include "widgets/Dialog.h"

namespace Kiln {

class ButtonWidget;
class GameApp;

class GameOverWnd : public Dialog {
 public:
  static constexpr int kRetryButtonId = 0;
  static constexpr int kMapButtonId = 1;
  static constexpr int kSlideStep = 12;

  explicit GameOverWnd(GameApp* app);
  ~GameOverWnd() override;

  void Update() override;
  void Draw(Graphics* g) override;
  void ButtonReleased(int id) override;

  // Where the window comes to rest: its top at 600 minus the monitor's height.
  static int RestY();
  // One update of the slide from y.
  static int SlideStep(int y);

  std::string mPurposeText;
  GameApp* mApp;
  std::unique_ptr<ButtonWidget> mRetryButton;
  std::unique_ptr<ButtonWidget> mMapButton;
};

}  // namespace Kiln
