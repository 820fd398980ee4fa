#pragma once
// How to play: six pages, each a small scene, turned with previous and next.
// Only the page on show runs; a page left half-way goes on from there when it
// returns.
#include <array>
#include <memory>
#include <string>

#include "widgets/Dialog.h"

namespace Kiln {

class ButtonWidget;
class Comics;
class ScreenHost;

class HowDialog : public Dialog {
 public:
  static constexpr int kCloseId = 4;
  static constexpr int kNextId = 1;
  static constexpr int kPrevId = 2;
  static constexpr int kPageCount = 6;

  explicit HowDialog(ScreenHost* app);
  ~HowDialog() override;

  void Update() override;
  void Draw(Graphics* g) override;
  void KeyDown(int keyCode) override;
  void ButtonReleased(int id) override;

  // "Page n of 6" in the language's words.
  std::string PageLine(int page) const;
  Comics& CurrentPage() { return *mPages[mPage - 1]; }
  static std::string PageFile(int page);

  ButtonWidget* mCloseButton;  // owned, as the two below
  ScreenHost* mApp;
  int mPage = 1;
  int mPageCount = kPageCount;
  ButtonWidget* mNextButton;
  ButtonWidget* mPrevButton;
  std::array<std::unique_ptr<Comics>, kPageCount> mPages;

 private:
  void TurnPage(int step);
};

}  // namespace Kiln
