#pragma once
// The main menu: four frying pans over a looping scene that swing when the mouse
// reaches them and carry the main choices (play, options, high scores, quit),
// the how-to-play text, the trophy-room corner, the player button with its
// greeting, the title logos and the portal link. On the first run it asks for
// the player's name.
// Screens of other folders it reaches: board/BoardInterface.h,
// windows/ChPlayerDialog.h, windows/DemoDialog.h, windows/HighscoresWnd.h,
// windows/HowDialog.h, windows/Cup.h, windows/DialogWithEdit.h.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/data/LogoImage.h"
#include "graphics/Rect.h"
#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Kiln {

class BoardInterface;
class ButtonWidget;
class Comics;
class MapWnd;
class DialogWithEdit;
class ScreenHost;
class Image;
class XMLParser;

inline constexpr const char* kTitleScene = "levels\\titlewnd\\titlecomics.xml";
inline constexpr const char* kPortalFileName = "properties\\KestrelButton.xml";

struct TitleSpot {
  int mX = 0, mY = 0;
  int mLabelX = 0;
  float mAngle = 0.0f;
  bool mHovered = false;
  bool mSwinging = false;
  int mSwingStart = 0;
  std::string mLabel;
};

// What the portal settings file gives: the link, the two pictures' names and
// the button's area (an empty attribute leaves its value).
struct PortalSettings {
  std::string mUrl;
  std::string mOnImage, mOffImage;
  Rect mRect;
  // Numbers that were no numbers, each with its line; they read as 0.
  std::vector<std::string> mProblems;
};
bool ReadPortalSettings(XMLParser& parser, PortalSettings* settings);

class TitleWnd : public Widget, public ButtonListener {
 public:
  enum Spot { SPOT_PLAY = 0, SPOT_OPTIONS = 1, SPOT_HIGH_SCORES = 2, SPOT_QUIT = 3, NUM_SPOTS = 4 };
  static constexpr int kPlayersButtonId = 6;
  static constexpr int kSwingTicks = 200;

  explicit TitleWnd(ScreenHost* app);
  ~TitleWnd() override;
  // The screens the title leads to, handed over once they all exist.
  void Connect(BoardInterface& boardInterface, MapWnd& map);

  void Update() override;
  void Draw(Graphics* g) override;
  void MouseMove(int x, int y) override;
  void MouseDown(int x, int y, int clickCode) override;
  void ButtonReleased(int id) override;

  void LoadLogos();
  void LoadPortalButton(const std::string& fileName = kPortalFileName);
  void OpenContinueDialog();
  // The pan whose picture holds the point, lowest number first; -1 for none.
  int SpotAt(int x, int y) const;
  void UpdateCursor();
  // A damped swing: its angle e updates after the start, 0 once it has ended.
  static float SwingAngle(int elapsed);

  ScreenHost* mApp;
  std::array<TitleSpot, NUM_SPOTS> mSpots;
  std::unique_ptr<Comics> mComics;
  std::unique_ptr<ButtonWidget> mPlayersButton;
  int mCupX = 0, mCupY = 338;
  bool mCupHovered = false;
  Rect mHowRect{595, 455, 120, 40};
  bool mHowHovered = false;
  std::unique_ptr<Image> mPortalOnImage, mPortalOffImage;
  Rect mPortalRect;
  std::string mPortalUrl;
  bool mPortalHovered = false;
  std::vector<std::unique_ptr<LogoImage>> mLogos;
  // The first-run name question while it is open; it is never opened twice.
  DialogWithEdit* mNameDialog = nullptr;

 private:
  BoardInterface* mBoardInterface = nullptr;
  MapWnd* mMap = nullptr;
  void AskFirstName();
  void NameEntered(const std::string& name);
  void Play();
  void OpenOptions();
  void OpenHighScores();
  void OpenHowToPlay();
  void OpenTrophyRoom();
  int PanWidth() const;
  int PanHeight() const;
};

}  // namespace Kiln
