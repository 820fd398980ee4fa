#pragma once
// The screen between levels. One widget, two views: the world view (a point per
// level along a path, the restaurant pictures, a cursor gliding to the next
// level, hover boxes over finished levels that open the replay dialog) and the
// restaurant view (the current restaurant's front with its menu book and four
// shop signs). Before some levels the map first plays the level's own scene.
//
// Sources: MapWnd.cpp (life, world view, buttons, clicks), MapWndEffects.cpp
// (building, fireworks and cursor effects, the scene's procedural drawing),
// MapWndRestaurant.cpp (restaurant view), MapData.* (files and rules).
// Screens of other folders it reaches: board/Board.h, board/BoardInterface.h.
// The shops above it the screen host opens; the title it knows only as the
// widget it leaves.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/level/LevelHost.h"
#include "game/screens/map/MapData.h"
#include "graphics/Rect.h"
#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Kiln {

class Board;
class BoardInterface;
class BoardTransition;
class ButtonWidget;
class Comics;
class ComicsHost;
class ScreenHost;
class Image;
class LevelDoor;

class MapWnd : public Widget, public ButtonListener {
 public:
  static constexpr int kPlayButtonId = 0;
  static constexpr int kTitleButtonId = 1;
  static constexpr int kCloseHelpButtonId = 2;
  // Hover boxes show after this many ticks and are fully opaque from the second.
  static constexpr int kHoverShowTicks = 50;
  static constexpr int kHoverOpaqueTicks = 100;

  explicit MapWnd(ScreenHost* app);
  ~MapWnd() override;
  // The screens the map leads to and waits on, handed over once they all exist.
  void Connect(Board& board, BoardInterface& boardInterface, Widget& title, const BoardTransition& transition);

  // ---- widget ----
  void Update() override;
  void Draw(Graphics* g) override;
  void MouseMove(int x, int y) override;
  void MouseDown(int x, int y, int clickCode) override;
  void KeyDown(int keyCode) override;
  void ButtonReleased(int id) override;

  // ---- data and the visit (MapWnd.cpp) ----
  void LoadMap();
  void LoadMenuBook();
  void ScrollToLevel();
  void UpdatePictures();
  void ResolveMenuBook();
  void UpdateTablePreview();
  void LoadShopScene();
  // The player's level, or the replayed one while a replay is on the map.
  int ShownLevel() const;

  // ---- what the restaurant view shows (MapWndRestaurant.cpp) ----
  // The product panel, with the menu book and the signs, is up.
  bool ProductPanelShown() const;
  // The dish's picture is drawn in the product panel, so it can be pointed at
  // and hovered: on sale or sold, and, when new at this level, once its
  // announcement has reached it.
  bool DishShown(const MenuBookEntry& entry) const;

  // ---- what the application, the transition and the windows ask of it ----
  // A new visit: the cursor set to glide to the player's level, the world view
  // afresh (no end press, no sign hovered, no fireworks yet), the pictures the
  // level has reached.
  void BeginVisit();
  // The level's own scene plays on the map before the level.
  void PlayLevelScene(ComicsHost* host, const std::string& fileName);
  // The menu book's dishes as the shown level offers them, with their texts and pictures.
  void RefreshMenuBook();
  void MarkOwnedDishes(const std::vector<std::string>& owned);
  // A replay or a new player starts with no recipe owned.
  void DisownDishes();
  // The equipment shop's recipe page: the dish bought, or the page left.
  void MarkDishBought(int index);
  void UnhoverDish(int index);
  void SetPlayCaption(const std::string& caption);
  void ShowPlayButton(bool show);
  void ShowCloseHelpButton(bool show);
  void PlaceCloseHelpButton(int x, int y, int width, int height);
  // The level scene's "Continue": as the play button, straight to the board.
  void StartLevelFromScene();
  void ReleaseHelpScene();
  void ReleaseLevelScene();
  // Back to the title: a help scene on show goes, and its close button with it.
  void LeaveForTitle();
  // The change of screen under way ends in the restaurant view (a replay of a
  // normal level), or leads to the board: no table preview, no restaurant view
  // asked for.
  void ExpectShopView();
  void PrepareToLeaveForBoard();
  // A replayed level's scene plays on the map first: the map is not left yet.
  void WaitForLevelScene();
  // The restaurant's shop scene is the level's business no more.
  void DropShopScene();
  // One of the map's floating items has arrived, in the map's list or the level's.
  void FloatingItemArrived(int kind);

  // ---- what the transition does to the map while the screen is black ----
  // The board comes in: the level's and the help scene go (the close-help
  // button stays as it is).
  void DropScenesForBoard();
  // The help scenes of the level, the last matching one kept, with the
  // close-help button placed on its "WinButton".
  void LoadHelpScenes(int level);
  // The map comes in: a replay sets the player's level and, on a level without
  // a type, turns to the restaurant; so does a restaurant view asked for.
  void EnterView();
  // A level scene waiting to play starts its music and offers the play button.
  void StartPendingScene();

  // ---- what others read ----
  bool WorldView() const { return mMapView; }
  bool ShopViewRequested() const { return mShopViewRequested; }
  bool LevelScenePending() const { return mLevelScenePending; }
  bool LeavingForBoard() const { return mLeavingForBoard; }
  bool EndArmed() const { return mEndArmed; }
  bool Replaying() const { return mReplayMode; }
  int ReplayLevel() const { return mReplayLevel; }
  const Comics* LevelScene() const { return mLevelComics.get(); }
  const Comics* HelpScene() const { return mHelpComics.get(); }
  const Comics* ShopScene() const { return mMapComics.get(); }
  const std::vector<MenuBookEntry>& MenuBook() const { return mMenuBook; }
  // Every dish of a menu book that has any.
  bool AllDishesOwned() const;
  const std::vector<MapPicture>& Pictures() const { return mPictures; }
  int HoverPoint() const { return mHoverPoint; }
  int HoverTicks() const { return mHoverTicks; }
  int ViewTicks() const { return mViewTicks; }
  bool FireworksSounded() const { return mFireworksSounded; }
  bool DecorPreview() const { return mDecorPreview; }
  float CursorX() const { return mCursorX; }
  float CursorY() const { return mCursorY; }
  int CursorSteps() const { return mCursorSteps; }
  const MapPoint& CursorTarget() const { return mCursorTarget; }
  int ProductAlpha() const { return mProductAlpha; }
  // What the tutorial's map hints look at: the second dish, the signs and their hovers.
  LevelHost::MapHintView HintView() const;

  // ---- replays ----
  // A replay rolls the profile's economy back; its real progress is kept aside
  // until the replay ends and is what any save in between writes.
  void BeginReplay(int level);
  void EndReplay();
  const PlayerProfile* RealProgress() const { return mReplayRealProgress.get(); }

  // ---- drawing the world scene asks for (MapWndEffects.cpp) ----
  void DrawProcedural(Graphics* g, const std::string& name);

  // ---- pure rules, for the tests ----
  // The finished level (1 .. lastFinished) whose point box contains (x, y); -1 none.
  static int FindHoveredLevel(const std::vector<MapPoint>& points, int lastFinished, int x, int y, int boxWidth,
                              int boxHeight);
  // Top-left of the hover box of a point; `avoid` is the close-help button when
  // the help scene shows (width 0: none).
  static MapPoint HoverBoxPosition(const MapPoint& point, int boxWidth, int boxHeight, const Rect& avoid);
  // The picture the fireworks of an expert level rise over, and their base y;
  // false when there is none.
  static bool FireworksSpot(const std::vector<MapPicture>& pictures, int level, MapPoint* spot);

  // ---- fields others read; only the map writes them ----
  std::unique_ptr<ButtonWidget> mPlayButton;
  std::unique_ptr<ButtonWidget> mTitleButton;
  std::unique_ptr<ButtonWidget> mCloseHelpButton;
  std::vector<MapPoint> mPoints;
  SignLayout mSigns;

 private:
  // Tests arrange the map's state through it.
  friend class MapWndTestAccess;
  ScreenHost* mApp;
  bool mMapView = true;
  bool mShopViewRequested = false;
  bool mLevelScenePending = false;
  bool mLeavingForBoard = false;
  bool mEndArmed = false;
  bool mReplayMode = false;
  int mReplayLevel = -1;
  std::unique_ptr<Comics> mWorldComics;
  std::unique_ptr<Comics> mLevelComics;
  std::unique_ptr<Comics> mHelpComics;
  std::unique_ptr<Comics> mMapComics;  // the restaurant's shop scene
  int mHoverPoint = -1;
  int mHoverTicks = 0;
  int mViewTicks = 0;
  bool mFireworksSounded = false;
  std::string mInlayTitle;
  std::string mPixelHuntTitle;
  bool mDecorPreview = false;
  bool mDecorPreviewApplied = false;

  // map data
  std::vector<MapHelpScene> mHelpScenes;
  std::vector<MapPicture> mPictures;
  int mCursorSteps = 0;
  MapPoint mCursorTarget;
  float mCursorX = 0, mCursorY = 0;
  bool mCursorGliding = false;
  bool mPlayBlinkBlue = false;
  MenuBookRestaurant mMenuBookRecord;
  std::vector<MenuBookEntry>& mMenuBook = mMenuBookRecord.mDishes;

  // restaurant view
  bool mCoffeeSignHovered = false, mBatterySignHovered = false, mPlateSignHovered = false, mDecorSignHovered = false;
  int mProductAlpha = 0;
  int mProductTicks = 0;

  Board* mBoard = nullptr;
  BoardInterface* mBoardInterface = nullptr;
  Widget* mTitle = nullptr;  // left behind when the restaurant view comes in
  const BoardTransition* mTransition = nullptr;
  // A replayed level's scene waits for the change of screen to fade in.
  bool SceneWaitsForFade() const;
  LevelDoor* Door() const;
  int PlayerLevel() const;
  bool HintShown() const;
  bool IsMiniGameLevel(int level) const;

  // world view
  void UpdateWorldView();
  void UpdateCursor(int x, int y);
  void UpdatePlayBlink();
  void DrawWorldView(Graphics* g);
  void DrawHoverBox(Graphics* g);
  void DrawFrame(Graphics* g);
  void MouseMoveWorld(int x, int y);
  void MouseDownWorld(int x, int y, int clickCode);
  void OpenReplay(int level);
  void PressPlay();
  void PressPlayAtEnd();
  void RequestShopView();
  void LeaveForBoard();
  void ClearFloatingItems();

  // effects (MapWndEffects.cpp)
  void UpdateMapEffects();
  void UpdateFloatingItems();
  void SpawnEffect(const std::string& name, int x, int y, bool additive);
  void DrawPath(Graphics* g);
  void DrawRestaurantPictures(Graphics* g, int restaurant);
  void DrawFloatingItems(Graphics* g, bool inFront);
  void AddExpertBadge(int x, int y);
  void AnnounceDish(const MenuBookEntry& dish);

  // restaurant view (MapWndRestaurant.cpp)
  struct Sign;
  std::vector<Sign> Signs();
  bool SignAvailable(int threshold) const;
  void UpdateRestaurantView();
  void AnnounceNewDishes();
  void DrawRestaurantView(Graphics* g);
  void DrawProductPanel(Graphics* g);
  void DrawSigns(Graphics* g);
  void MouseMoveRestaurant(int x, int y);
  void MouseDownRestaurant(int x, int y, int clickCode);
  void OpenEquipmentShop(int kind, int restaurant, int dish);
  void OpenDecorShop();

  std::map<std::string, std::unique_ptr<Image>> mDishPictures;  // menu-book pictures by file
  std::unique_ptr<PlayerProfile> mReplayRealProgress;
};

}  // namespace Kiln
