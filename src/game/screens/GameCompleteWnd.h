#pragma once
// PLACEHOLDER of the end-of-game screen: it plays the ending scene it is given
// and shows the total score. Replace with the real window.
#include <memory>

#include "widgets/Widget.h"

namespace Kiln {

class Comics;
class GameApp;

class GameCompleteWnd : public Widget {
 public:
  explicit GameCompleteWnd(GameApp* app);
  ~GameCompleteWnd() override;

  void Update() override;
  void Draw(Graphics* g) override;

  GameApp* mApp;
  int mTotalScore = 0;
  std::unique_ptr<Comics> mComics;   // the ending scene
};

}  // namespace Kiln
