#pragma once
// PLACEHOLDER of the world map: it holds the state the application and the
// transition set and read, shows the player's level over a plain background and
// has a play button that starts the next level. Replace with the real map.
#include <memory>
#include <string>
#include <vector>

#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Kiln {

class ButtonWidget;
class Comics;
class GameApp;
class Image;

struct MenuBookEntry {
  bool mValid = false;
  std::string mName;
  std::string mTitle;         // display name and description from the language file
  std::string mDescription;
  int mPrice = 0;             // what the recipe costs in the shop
  int mCostBaks = 0;          // what a served dish earns
  int mX = 0, mY = 0;
  Image* mImage = nullptr;   // not owned
  bool mOwned = false;
  bool mHovered = false;
  int mLevelDish = 0;
  bool mNewHere = false;
  bool mNewSign = false;
  bool mUpcoming = false;
};

// A scene the map shows over a level's point: its file and the level.
struct MapHelpScene {
  std::string mFileName;
  int mLevel = 0;
};

class MapWnd : public Widget, public ButtonListener {
 public:
  static constexpr int kPlayButtonId = 0;
  static constexpr int kTitleButtonId = 1;
  static constexpr int kCloseHelpButtonId = 2;

  explicit MapWnd(GameApp* app);
  ~MapWnd() override;

  void Update() override;
  void Draw(Graphics* g) override;
  void ButtonReleased(int id) override;

  void ScrollToLevel() {}
  void UpdatePictures() {}
  void ResolveMenuBook() {}
  void LoadShopScene() {}
  void SetPlayCaption(const std::string& caption);
  void ShowPlayButton(bool show);
  void ShowCloseHelpButton(bool show);
  void PlaceCloseHelpButton(int x, int y, int width, int height);

  GameApp* mApp;
  std::unique_ptr<ButtonWidget> mPlayButton;
  std::unique_ptr<ButtonWidget> mTitleButton;
  std::unique_ptr<ButtonWidget> mCloseHelpButton;
  std::unique_ptr<Comics> mLevelComics;
  std::unique_ptr<Comics> mHelpComics;
  std::vector<MapHelpScene> mHelpScenes;
  std::vector<MenuBookEntry> mMenuBook;
  bool mMarkerMoving = false;
  bool mFrozen = false;
  bool mHoverCoffeeSign = false, mHoverBatterySign = false, mHoverPlateSign = false, mHoverDecorSign = false;
  bool mExpertSoundPlayed = false;
  int mTick = 0;
  bool mActive = false;
  bool mLevelScenePending = false;
  int mScrollX = 0;
  bool mEndClickArmed = false;
  bool mReplayMode = false;
  int mReplayLevel = -1;
  bool mPlayStarted = false;
  bool mShopViewRequested = false;
  bool mMapView = true;
};

}  // namespace Kiln
