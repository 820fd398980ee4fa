#pragma once
// The options: a paper scroll with the music and effects volumes, the 3-D,
// full-screen and tutorial-hint boxes, OK and the credits. Volumes change while
// the sliders move; the screen mode is applied and the profiles saved on OK.
#include "game/screens/windows/PaperScroll.h"
#include "widgets/CheckboxListener.h"
#include "widgets/Dialog.h"
#include "widgets/SliderListener.h"

namespace Kiln {

class ButtonWidget;
class Checkbox;
class ScreenHost;
class Slider;

class DemoDialog : public Dialog, public SliderListener, public CheckboxListener {
 public:
  enum { kMusicSliderId = 0, kSfxSliderId = 1, kFullscreenId = 4, k3DId = 5, kHintsId = 6 };
  enum { kOkId = 0, kCreditsId = 1 };
  static constexpr int kMessageId = 7;

  explicit DemoDialog(ScreenHost* app);
  ~DemoDialog() override;

  void Resize(int x, int y, int width, int height) override;
  void Update() override;
  void Draw(Graphics* g) override;
  void KeyDown(int keyCode) override;
  void ButtonReleased(int id) override;
  void SliderValueChanged(int id, double value) override;
  void CheckboxToggled(int id, bool checked) override;

  void StartClosing();

  ScreenHost* mApp;
  Slider* mMusicSlider;  // owned, as all below
  Slider* mSfxSlider;
  Checkbox* m3DCheckbox;
  Checkbox* mFullscreenCheckbox;
  Checkbox* mHintsCheckbox;
  ButtonWidget* mOkButton;
  ButtonWidget* mCreditsButton;
  PaperScroll mScroll;
  bool mControlsShown = false;

 private:
  void ShowControls(bool shown);
  void DrawLabels(Graphics* g);
};

}  // namespace Kiln
