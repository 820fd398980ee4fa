#pragma once
// The end of the game: a full-screen scene plays the ending and shows the total
// of all level scores; its last step shows a button that takes the player to
// the title, where the score enters the high-score table. The profile then
// stands before the last level again, so that it can be played once more.
#include <memory>

#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Kiln {

class ButtonWidget;
class Comics;
class ScreenHost;

class GameCompleteWnd : public Widget, public ButtonListener {
 public:
  static constexpr int kButtonId = 0;

  explicit GameCompleteWnd(ScreenHost* app);
  ~GameCompleteWnd() override;

  void Update() override;
  void Draw(Graphics* g) override;
  void ButtonReleased(int id) override;
  // The scene's "GameCompleteButton".
  void ShowButton();
  // The ending scene of this end of the game; a former one is released first.
  void StartScene(std::unique_ptr<Comics> scene);

  // The sum of the scores of the levels before the profile's level.
  static int TotalScore(const struct PlayerProfile& player);

  ScreenHost* mApp;
  int mTotalScore = 0;
  std::unique_ptr<Comics> mComics;
  std::unique_ptr<ButtonWidget> mButton;
};

}  // namespace Kiln
