#pragma once
// The trophy room: shows the won trophies and the outlines of the others over
// the room scene, explains an outline under the mouse, plays a trophy's scene
// on a click, and awards the trophies whose conditions the player now meets.
// Screens of other folders it reaches: board/Board.h, map/MapWnd.h.
#include <array>
#include <memory>
#include <string>

#include "widgets/Dialog.h"

namespace Kiln {

class ButtonWidget;
class Comics;
class ScreenHost;
class Graphics;
struct Point;
struct TrophyFacts;

// Where the caption panel of an outline at (x, y) with picture height
// pictureHeight goes, for a panel of width w and height h.
Point TrophyPanelPlace(double x, double y, int pictureHeight, int w, int h);
// What the conditions read, from the application's level, profile and map.
TrophyFacts CurrentTrophyFacts(ScreenHost* app);

class Cup;
// Opens the room as every opener does: the monitor's size centred on the
// screen, registered as its dialog and given the keyboard.
Cup* OpenTrophyRoom(ScreenHost* app);

class Cup : public Dialog {
 public:
  static constexpr int kCloseId = 4;

  explicit Cup(ScreenHost* app);
  ~Cup() override;

  void Update() override;
  void Draw(Graphics* g) override;
  void MouseMove(int x, int y) override;
  void MouseDown(int x, int y, int clickCode) override;
  void ButtonReleased(int id) override;
  void CheckTrophies();
  void UpdateCursor();
  void DrawTrophyInfo(Graphics* g);

  ScreenHost* mApp;
  std::unique_ptr<ButtonWidget> mCloseButton;
  std::array<bool, 11> mTrophyHover{};
  std::array<bool, 11> mContourHover{};
  int mContourImage = 0;
  std::string mCaption;
  std::string mDescription;
  std::unique_ptr<Comics> mTrophyComics;

 private:
  void PlayTrophyScene(int index);
};

}  // namespace Kiln
