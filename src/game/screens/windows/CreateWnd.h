#pragma once
// The credits: a scene that plays in a window sliding up from below the
// screen over a darkening veil, and slides away again on its close button.
#include <memory>

#include "widgets/Dialog.h"

namespace Kiln {

class ButtonWidget;
class Comics;
class ScreenHost;

class CreateWnd : public Dialog {
 public:
  static constexpr int kCloseId = 4;
  static constexpr const char* kSceneFile = "levels/Developer/developer.xml";

  explicit CreateWnd(ScreenHost* app);
  ~CreateWnd() override;

  void Update() override;
  void Draw(Graphics* g) override;
  void KeyDown(int keyCode) override;
  void ButtonReleased(int id) override;

  // Loads the credits scene; a broken scene is noted and the window stays empty.
  void LoadScene();
  int RestY() const;

  ScreenHost* mApp;
  ButtonWidget* mCloseButton;  // owned
  bool mClosing = false;
  std::unique_ptr<Comics> mComics;
};

}  // namespace Kiln
